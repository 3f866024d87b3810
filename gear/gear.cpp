/*
 * Computes the involute geometry of a basic rack, its two gears and their mesh, then the
 * tooth-root factors of each gear. When a value comes out non-finite or meaningless, it throws
 * TCalculationError with a readable reason. The steps share state and must run in order: first the
 * rack's transverse values and trigonometric cache, then each gear's geometry, then the pair's
 * arrangement, and last each gear's root factors, which read the pair's working pressure angle,
 * overlap ratio and virtual contact ratio. A negative number of teeth marks an internal gear and
 * flips signs through Sign. TGearPair links both gears back to itself for these lookups and for
 * role names in messages.
 */
#include "gear/gear.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Relative change between two steps below which Settled counts an iteration as converged.
constexpr double Tolerance = 1e-12;
// Both iterations settle within a few dozen steps on real gears; data on which
// they do not settle is reported instead of running on.
constexpr int MaxSteps = 500;
constexpr double Pi9 = 0.349065850398865915384738153697722545; // 20 degrees
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// The involute inv a = tan a − a of a pressure angle in radians; inv 20° ≈ 0.014904.
double Involute(double a) { return std::tan(a) - a; }

// tan a - a loses its digits to cancellation for small a; the series keeps
// them (its first dropped term is below 1e-17 relative for a < 0.01).
double PreciseInvolute(double a)
{
    if (a >= 0.01)
        return Involute(a);
    const double a2 = a * a;
    // Horner form of a³/3 + 2a⁵/15 + 17a⁷/315 + 62a⁹/2835; for a = 0.005 the first term alone is
    // about 4.17e-8.
    return a * a2 * (1.0 / 3 + a2 * (2.0 / 15 + a2 * (17.0 / 315 + a2 * (62.0 / 2835))));
}

// Below this angle (0.06 degrees) Newton on tan a - a can stop on a false
// root, where tan a - a rounds to 0.
constexpr double SmallestNewtonRoot = 1e-3;

// Gives 0 for zero and also for NaN, since both comparisons fail; the gear code uses it as +1 for
// external teeth and −1 for internal ones.
double Sign(double v) { return v < 0 ? -1.0 : (v > 0 ? 1.0 : 0.0); }

// A previous value of 0 makes the ratio infinite or NaN, which never counts as settled.
bool Settled(double current, double previous) { return std::fabs(1 - current / previous) <= Tolerance; }

std::string Number(double v)
{
    // A message is read by people and parsed by scripts: neither wants "inf".
    if (!std::isfinite(v))
        return std::isnan(v) ? "not a number" : (v > 0 ? "infinitely large" : "infinitely small");
    // Fixed notation of a huge value does not fit in 64 characters (1e100 needs over 100), so
    // to_chars fails and to_string writes the value instead; otherwise three decimals are kept, so
    // 2.5 gives "2.500".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
    if (result.ec != std::errc())
        return std::to_string(v);
    return std::string(buffer, result.ptr);
}

std::string Mm(double v) { return Number(v) + " mm"; }

// Stores nothing itself: returns the value, or throws with the message the
// diagnosis gives when the value is not a finite number. The diagnosis runs
// only on failure, so a sound calculation does not allocate.
template <class Diagnose> [[gnu::always_inline]] inline double Finite(double value, Diagnose diagnose)
{
    if (!std::isfinite(value))
        throw TCalculationError(diagnose());
    return value;
}

std::string Capitalised(std::string text)
{
    // Only an ASCII lower-case first letter is raised, so "the pinion" becomes "The pinion" and
    // any other text is left as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace

double InverseInvolute(double x)
{
    // NaN and negative arguments are rejected first, because the involute takes only values from 0
    // upwards on the branch searched below.
    if (std::isnan(x))
        throw TCalculationError("The involute of the working pressure angle is not a number.");
    if (x < 0)
        throw TCalculationError("The involute of the working pressure angle would be negative (" + Number(x) +
                                "), so no working pressure angle exists.");

    // Newton's method from 20 degrees, the usual way.
    double previous = Pi6;
    double current = Pi9;
    for (int step = 0; step < MaxSteps && std::fabs(1 - current / previous) > Tolerance; ++step) {
        previous = current;
        const double tangent = std::tan(previous);
        // Newton step for f(a) = tan a − a − x, with f′(a) = tan² a. For x = 0.02, starting at 20°
        // gives f ≈ −0.0051 and f′ ≈ 0.1325, so the next angle is about 22.2°; further steps
        // settle near 22.0°.
        current = previous - (tangent - previous - x) / (tangent * tangent);
    }
    // The plain Newton result is kept only if it settled, is at least SmallestNewtonRoot and lies
    // below π/2; every other case goes to the bracketed search.
    if (Settled(current, previous) && current >= SmallestNewtonRoot && current < Pi2)
        return current;

    // Newton from 20 degrees overflows or jumps to another branch of tan for
    // large arguments and crawls towards small roots: fall back to Newton
    // safeguarded by bisection on [0, pi/2), where the involute is monotonic.
    if (x == 0)
        return 0;
    double low = 0;
    // The largest double below π/2 keeps tan finite while still covering the whole branch on which
    // the involute increases.
    double high = std::nextafter(Pi2, 0.0);
    // If even that angle does not reach x, or the involute there is NaN, the root would lie at 90
    // degrees or beyond.
    if (!(PreciseInvolute(high) >= x))
        throw TCalculationError("The involute of the working pressure angle (" + Number(x) +
                                ") is too large: the working pressure angle would be 90 degrees.");
    // For x = 1e-9 the guess is cbrt(3e-9) ≈ 1.44e-3 rad, already close to the root.
    double angle = std::cbrt(3 * x); // inv(a) is about a^3 / 3 for small a
    if (!(angle > low && angle < high))
        angle = low + (high - low) / 2;
    for (int step = 0; step < MaxSteps; ++step) {
        const double residual = PreciseInvolute(angle) - x;
        if (residual == 0)
            return angle;
        (residual < 0 ? low : high) = angle;
        const double tangent = std::tan(angle);
        const double slope = tangent * tangent;
        double next = angle - residual / slope;
        // A Newton step that leaves the bracket is replaced by the bracket's midpoint, so the next
        // angle always stays inside it.
        if (!(next > low && next < high))
            next = low + (high - low) / 2;
        if (Settled(next, angle))
            return next;
        angle = next;
    }
    throw TCalculationError("The working pressure angle cannot be found: the iteration does not settle.");
}

// Derives the transverse module and pressure angle, the base helix angle and the four pitches from
// the normal module, normal pressure angle and helix angle, and fills Trig with cached
// trigonometric values and involutes. For mn = 2, αn = 20° and β = 15°: mt ≈ 2.0706, αt =
// atan(0.36397/0.96593) ≈ 20.65°, βb ≈ 14.08°, pt ≈ 6.505 and pbt ≈ 6.087. The diagnosis blames
// non-finite input first, then a helix angle whose cosine vanishes.
void TBasicRack::CalculateTransverseValues()
{
    const auto diagnose = [this] {
        if (!std::isfinite(NormalModule) || !std::isfinite(NormalPressureAngle) || !std::isfinite(HelixAngle))
            return std::string("The basic rack holds a value that is not a finite number.");
        return std::string("The normal module, normal pressure angle and helix angle give no finite transverse "
                           "values (a helix angle of 90 degrees?).");
    };
    const double cosHelix = std::cos(HelixAngle);
    const double tanNormalPressure = std::tan(NormalPressureAngle);
    const double cosNormalPressure = std::cos(NormalPressureAngle);
    Trig.CosHelix = cosHelix;
    Trig.SinAbsHelix = std::sin(std::fabs(HelixAngle));
    Trig.TanNormalPressure = tanNormalPressure;
    Trig.CosNormalPressure = cosNormalPressure;
    Trig.SinNormalPressure = std::sin(NormalPressureAngle);
    Trig.InvoluteNormalPressure = tanNormalPressure - NormalPressureAngle;
    TransverseModule = Finite(NormalModule / cosHelix, diagnose);
    TransversePressureAngle = Finite(std::atan(tanNormalPressure / cosHelix), diagnose);
    const double cosTransversePressure = std::cos(TransversePressureAngle);
    Trig.CosTransversePressure = cosTransversePressure;
    Trig.InvoluteTransversePressure = Involute(TransversePressureAngle);
    // The base helix angle needs cos αt, so it can only follow the transverse pressure angle.
    BaseHelixAngle = Finite(std::atan(std::tan(HelixAngle) * cosTransversePressure), diagnose);
    Trig.CosBaseHelix = std::cos(BaseHelixAngle);
    TransversePitch = Finite(Pi * TransverseModule, diagnose);
    NormalPitch = Finite(Pi * NormalModule, diagnose);
    TransverseBasePitch = Finite(cosTransversePressure * TransversePitch, diagnose);
    NormalBasePitch = Finite(cosNormalPressure * NormalPitch, diagnose);
}

const char *TGear::RoleName() const
{
    // The role is found by comparing addresses with the pair's pinion and wheel; an unpaired gear,
    // or one its pair holds in neither place, is called "gear" in messages.
    if (GearPair != nullptr) {
        if (&GearPair->GetPinion() == this)
            return "pinion";
        if (&GearPair->GetWheel() == this)
            return "wheel";
    }
    return "gear";
}

// Computes the circles, the tooth thicknesses and space widths at the reference, base, tip,
// profile-shift and root circles, and the virtual spur gear. It takes the gear's teeth and rack
// shift, plus either given tip and root diameters or an addendum and dedendum. The rack's
// transverse values must already be computed. For z = 20, mn = 2, β = 0, x = 0.5 and an addendum
// of 2 mm it gives d = 40 and da = 2·(1 + 2) + 40 = 46. With z = −60 the same data give d = 120
// and da = 120 − 6 = 114, inside the reference circle.
void TGear::CalculateGeometry()
{
    const TBasicRack &rack = *BasicRack;
    const double mn = rack.GetNormalModule();
    const double mt = rack.GetTransverseModule();
    const double z = NumberOfTeeth;
    const double x = RackShiftCoefficient;
    const double s = Sign(z);
    const double az = std::fabs(z);
    const TBasicRack::TTrigonometry &trig = rack.Trigonometry();
    const double tanAn = trig.TanNormalPressure;
    const double cosBeta = trig.CosHelix;
    const double cosBetab = trig.CosBaseHelix;

    const auto fails = [this](const char *what) {
        return [this, what] {
            return std::string("The ") + what + " of the " + RoleName() +
                   " cannot be computed from its data: it is not a finite number.";
        };
    };

    // Circles
    ReferenceDiameter = Finite(az * mt, fails("reference diameter"));
    BaseDiameter = Finite(trig.CosTransversePressure * ReferenceDiameter, fails("base diameter"));
    // Through s, the term 2·s·x·mn moves this circle outward from d for external teeth and inward
    // for internal ones.
    ProfileShiftDiameter = 2 * s * x * mn + ReferenceDiameter;
    ProfileShiftPressureAngle = std::acos(BaseDiameter / ProfileShiftDiameter);

    // Tip alternative
    if (TipDiameter == UnsetValue)
        TipDiameter = Finite(2 * s * (x * mn + Addendum) + ReferenceDiameter, fails("tip diameter"));
    else
        Addendum = Finite(0.5 * std::fabs(TipDiameter - ReferenceDiameter) - x * mn, fails("addendum"));
    // A given tip diameter is taken as it stands in the branch above, so it is checked here; the
    // addendum then comes from |da − d|/2 − x·mn, so 46 and 40 with x·mn = 1 give 2.
    Finite(TipDiameter, fails("tip diameter"));
    TipPressureAngle = std::acos(BaseDiameter / TipDiameter);

    // Root alternative
    if (RootDiameter == UnsetValue)
        RootDiameter = Finite(ReferenceDiameter - 2 * s * (Deddendum - x * mn), fails("root diameter"));
    else
        Deddendum = Finite(0.5 * std::fabs(ReferenceDiameter - RootDiameter) + x * mn, fails("dedendum"));
    // The same check for a given root diameter; its dedendum comes from |d − df|/2 + x·mn.
    Finite(RootDiameter, fails("root diameter"));
    // Below the base circle there is no involute, so the root pressure angle is set to 0 and the
    // root thickness and root space width take their base-circle values further down.
    const bool rootOutsideBase = RootDiameter >= BaseDiameter;
    RootPressureAngle = rootOutsideBase ? std::acos(BaseDiameter / RootDiameter) : 0;

    ToothDepth = Addendum + Deddendum;

    // Tooth thickness
    const double invAt = trig.InvoluteTransversePressure;
    const double invAa = Involute(TipPressureAngle);
    const double invAx = Involute(ProfileShiftPressureAngle);
    const double invAf = Involute(RootPressureAngle);
    // Half the angle one tooth spans at the reference circle. For z = 20, x = 0.5 and tan αn ≈
    // 0.36397 it is 0.5·(π + 0.728)/20 ≈ 0.0967 rad, so st ≈ 40·0.0967 ≈ 3.870 mm: half the pitch,
    // π·2/2, plus 2·x·mn·tan αn.
    ToothThicknessHalfAngle = 0.5 * (Pi + 4 * x * tanAn) / az;
    TransverseToothThickness = ReferenceDiameter * ToothThicknessHalfAngle;
    NormalToothThickness = cosBeta * TransverseToothThickness;
    // Each other circle adds s·(inv αt − inv α) to the reference half angle, and each space width
    // half angle subtracts the same amount; for an external tooth the tip term is negative, so the
    // tooth narrows towards its tip.
    BaseToothThicknessHalfAngle = s * invAt + ToothThicknessHalfAngle;
    BaseTransverseToothThickness = BaseDiameter * BaseToothThicknessHalfAngle;
    BaseNormalToothThickness = cosBetab * BaseTransverseToothThickness;
    TipToothThicknessHalfAngle = s * (invAt - invAa) + ToothThicknessHalfAngle;
    TipToothThickness = TipDiameter * TipToothThicknessHalfAngle;
    ProfileShiftToothThicknessHalfAngle = s * (invAt - invAx) + ToothThicknessHalfAngle;
    ProfileShiftToothThickness = ProfileShiftDiameter * ProfileShiftToothThicknessHalfAngle;
    if (rootOutsideBase) {
        RootToothThicknessHalfAngle = s * (invAt - invAf) + ToothThicknessHalfAngle;
        RootToothThickness = RootDiameter * RootToothThicknessHalfAngle;
    } else {
        RootToothThicknessHalfAngle = BaseToothThicknessHalfAngle;
        RootToothThickness = BaseTransverseToothThickness;
    }

    // Space width
    SpaceWidthHalfAngle = 0.5 * (Pi - 4 * x * tanAn) / az;
    TransverseSpaceWidth = ReferenceDiameter * SpaceWidthHalfAngle;
    NormalSpaceWidth = cosBeta * TransverseSpaceWidth;
    BaseSpaceWidthHalfAngle = SpaceWidthHalfAngle - s * invAt;
    BaseTransverseSpaceWidth = BaseDiameter * BaseSpaceWidthHalfAngle;
    TipSpaceWidthHalfAngle = SpaceWidthHalfAngle - s * (invAt - invAa);
    TipSpaceWidth = TipDiameter * TipSpaceWidthHalfAngle;
    ProfileShiftSpaceWidthHalfAngle = SpaceWidthHalfAngle - s * (invAt - invAx);
    ProfileShiftSpaceWidth = ProfileShiftDiameter * ProfileShiftSpaceWidthHalfAngle;
    if (rootOutsideBase) {
        RootSpaceWidthHalfAngle = SpaceWidthHalfAngle - s * (invAt - invAf);
        RootSpaceWidth = RootDiameter * RootSpaceWidthHalfAngle;
    } else {
        RootSpaceWidthHalfAngle = BaseSpaceWidthHalfAngle;
        RootSpaceWidth = BaseTransverseSpaceWidth;
    }

    // Virtual spur gear
    VirtualNumberOfTeeth =
        Finite(z / (cosBetab * cosBetab) / cosBeta, fails("virtual number of teeth"));
    // zn keeps the sign of z, so an internal gear has a negative virtual number of teeth, and the
    // diameters use its magnitude. For z = 20 and β = 15°: zn = 20/(0.9700²·0.9659) ≈ 22.0, and dn
    // ≈ 44.0 with mn = 2.
    VirtualReferenceDiameter = Finite(std::fabs(VirtualNumberOfTeeth) * mn, fails("virtual reference diameter"));
    VirtualBaseDiameter = Finite(trig.CosNormalPressure * VirtualReferenceDiameter, fails("virtual base diameter"));
    // The virtual tip circle keeps the real gear's difference da − d, so the virtual addendum
    // equals the real one.
    VirtualTipDiameter =
        Finite(VirtualReferenceDiameter + TipDiameter - ReferenceDiameter, fails("virtual tip diameter"));
}

TGear::TGeometry TGear::Geometry() const
{
    return {ReferenceDiameter,
            BaseDiameter,
            ProfileShiftDiameter,
            ProfileShiftPressureAngle,
            TipPressureAngle,
            RootPressureAngle,
            ToothDepth,
            ToothThicknessHalfAngle,
            TransverseToothThickness,
            NormalToothThickness,
            BaseToothThicknessHalfAngle,
            BaseTransverseToothThickness,
            BaseNormalToothThickness,
            TipToothThicknessHalfAngle,
            TipToothThickness,
            ProfileShiftToothThicknessHalfAngle,
            ProfileShiftToothThickness,
            RootToothThicknessHalfAngle,
            RootToothThickness,
            SpaceWidthHalfAngle,
            TransverseSpaceWidth,
            NormalSpaceWidth,
            BaseSpaceWidthHalfAngle,
            BaseTransverseSpaceWidth,
            TipSpaceWidthHalfAngle,
            TipSpaceWidth,
            ProfileShiftSpaceWidthHalfAngle,
            ProfileShiftSpaceWidth,
            RootSpaceWidthHalfAngle,
            RootSpaceWidth,
            VirtualNumberOfTeeth,
            VirtualReferenceDiameter,
            VirtualBaseDiameter,
            VirtualTipDiameter};
}

// Finds the load point, the critical section of the root fillet with its chord sFn and moment arm
// hFe, and the critical fillet radius. From these it computes two tooth form factors, the stress
// correction factor and the helix angle factor. The gear's geometry and the pair's arrangement
// must already be computed. Intermediate values go into RootValues as they are found. Any step
// that gives no finite or meaningful value throws, and diagnose picks the first matching reason:
// zero module, zero teeth, a degenerate pressure angle or a virtual tip inside the virtual base
// circle.
void TGear::CalculateToothRootFactors()
{
    if (GearPair == nullptr)
        throw TCalculationError(std::string("The ") + RoleName() + " belongs to no gear pair.");
    const double awt = GearPair->GetWorkingPressureAngle();
    const double overlap = GearPair->GetOverlapRatio();
    const double virtualContact = GearPair->GetVirtualContactRatio();
    const TBasicRack &rack = *BasicRack;
    const double mn = rack.GetNormalModule();
    const double an = rack.GetNormalPressureAngle();
    const double beta = rack.GetHelixAngle();
    const TBasicRack::TTrigonometry &trig = rack.Trigonometry();
    const double cosAn = trig.CosNormalPressure;
    const double tanAn = trig.TanNormalPressure;

    const double z = NumberOfTeeth;
    const double x = RackShiftCoefficient;
    const double hfP = Deddendum;
    const double rfP = RootFilletRadius;
    const double spr = ResidualFilletUndercut;
    const double d = ReferenceDiameter;
    const double zn = VirtualNumberOfTeeth;
    const double dbn = VirtualBaseDiameter;
    const double dan = VirtualTipDiameter;
    const bool external = z > 0;
    const char *role = RoleName();

    const auto diagnose = [&] {
        const std::string gear = std::string("the ") + role;
        if (mn == 0)
            return std::string("The normal module is 0.");
        if (z == 0)
            return Capitalised(gear) + " has 0 teeth.";
        if (cosAn == 0 || an == 0)
            return std::string("The normal pressure angle gives no tooth form (0 or 90 degrees).");
        if (dan < dbn)
            return "The virtual tip circle of " + gear + " (" + Mm(dan) + ") lies inside its virtual base circle (" +
                   Mm(dbn) + "): the tip diameter is too small for these teeth.";
        return "The tooth-root factors of " + gear +
               " cannot be computed from these data: the load point or the critical section of the root fillet "
               "does not exist.";
    };

    // 1. Load point on the virtual gear
    const double pb = cosAn * (trig.CosHelix * Pi * d) / z;
    // q is the distance along the line of action from the virtual base circle's tangent point to
    // the load point; with εαn = 1 the pitch term vanishes, and den below equals dan.
    const double q = std::sqrt((dan / 2) * (dan / 2) - (dbn / 2) * (dbn / 2)) - pb * (virtualContact - 1);
    const double den = Finite(2 * std::sqrt(q * q + (dbn / 2) * (dbn / 2)), diagnose);
    const double aen = Finite(std::acos(dbn / den), diagnose);
    // Half the angle the tooth spans at the load point; the load direction angle is the pressure
    // angle there less this half angle.
    const double ge = Finite((Pi2 + 2 * x * tanAn) / zn + trig.InvoluteNormalPressure - Involute(aen), diagnose);
    const double aFen = aen - ge;
    // Kept as they are found, like the fields: a failure leaves the later ones as they were.
    TToothRootValues &kept = RootValues;
    kept.LoadPointDiameter = den;
    kept.LoadPointPressureAngle = aen;
    kept.LoadPointHalfAngle = ge;
    kept.LoadDirectionAngle = aFen;

    // 2. Kind of gear
    double rho = rfP;
    // These are the values for external teeth; an internal gear replaces T and the first θ below
    // and also enlarges the fillet radius.
    double T = Pi3;
    double theta0 = Pi6;
    if (!external) {
        const double z0 = NumberOfTeethCutter;
        const double x0 = RackShiftCoefficientCutter;
        const double qc = hfP / mn + x0 - rfP / mn;
        // For 103 cutter teeth or more the power leaves the range of a double
        // and the correction is 0, its limit.
        const double correction = Finite(mn * std::pow(qc, 1.95) / 3156 / std::pow(1036.0, z0), [&] {
            if (qc < 0)
                return "The fillet correction of the internal " + std::string(role) +
                       " cannot be computed: dedendum / module + cutter rack shift coefficient - fillet radius / "
                       "module is negative (" +
                       Number(qc) + ").";
            return diagnose();
        });
        rho = rfP + correction;
        T = Pi6;
        theta0 = Pi3;
    }
    kept.FilletRadius = rho;

    // 3. Auxiliary values
    const double E = Pi4 * mn - hfP * tanAn + spr / cosAn - (1 - trig.SinNormalPressure) * rfP / cosAn;
    // G and H, with E entering through H, set up the fixed-point equation for θ below; H also
    // depends on T, so internal and external teeth differ from here on.
    const double G = rho / mn - hfP / mn + x;
    const double H = (2 / zn) * (Pi2 - E / mn) - T;
    kept.AuxiliaryE = E;
    kept.AuxiliaryG = G;
    kept.AuxiliaryH = H;

    // 4. Auxiliary angle of the critical section
    double thetaPrevious = Pi;
    double theta = theta0;
    int step = 0;
    for (; step < MaxSteps && std::fabs(1 - theta / thetaPrevious) > Tolerance; ++step) {
        thetaPrevious = theta;
        // Fixed-point step θ = (2G/zn)·tan θ − H, repeated until two steps agree within the
        // tolerance or MaxSteps runs out.
        theta = (2 * G / zn) * std::tan(thetaPrevious) - H;
    }
    // Stored before the checks, so even a failing angle is kept for display.
    kept.CriticalSectionAngle = theta;
    // The iteration can settle on a root of its equation that lies on no
    // fillet (a huge or negative residual undercut, say): a critical section
    // lies between the centre line and the root, 0 to 90 degrees.
    if (!(theta >= 0 && theta <= Pi2)) {
        // With a zero module or zero teeth, diagnose is forced through Finite on NaN, so its
        // plainer reason replaces the message about θ.
        if (mn == 0 || z == 0)
            Finite(NotANumber, diagnose);
        throw TCalculationError("No critical section was found in the root fillet of the " + std::string(role) +
                                ": the iteration for its angle \u03B8 ended " +
                                (std::isfinite(RadiansToDegrees(theta)) ? "at " + Number(RadiansToDegrees(theta)) + "\u00B0"
                                                      : std::string("at no finite value")) +
                                ", outside 0\u00B0 to 90\u00B0. Are the residual fillet undercut, the fillet radius "
                                "and the dedendum of its basic rack profile real?");
    }
    // The range is checked before convergence, so an angle outside 0° to 90° is reported as such
    // even when the loop did not settle.
    if (!Settled(theta, thetaPrevious))
        throw TCalculationError("The critical section of the root fillet of the " + std::string(role) +
                                " cannot be found: the iteration does not settle for these data.");

    // 5. Chord and moment arm
    const double cosTheta = std::cos(theta);
    // w enters both the chord and the moment arm: √3 multiplies it in the chord for external teeth
    // and in the moment arm for internal ones, whose section angle is also measured from another
    // value.
    const double w = G / cosTheta - rho / mn;
    const double sqrt3 = std::sqrt(3.0);
    double sinGe, cosGe, sinSection, cosSection;
    ::sincos(ge, &sinGe, &cosGe);
    ::sincos((external ? Pi3 : Pi6) - theta, &sinSection, &cosSection);
    const double tanAFen = std::tan(aFen);
    double sFn;
    double hFe;
    if (external) {
        sFn = mn * (zn * sinSection + sqrt3 * w);
        hFe = (mn / 2) * ((cosGe - sinGe * tanAFen) * den / mn - zn * cosSection - w);
    } else {
        sFn = mn * (zn * sinSection + w);
        hFe = (mn / 2) * ((sinGe * tanAFen - cosGe) * den / mn - zn * cosSection - sqrt3 * w);
    }
    ToothRootChord = Finite(sFn, diagnose);
    BendingMomentArm = Finite(hFe, diagnose);
    // Where the load point lies at or below the critical section the formulas
    // still give numbers, but negative or meaningless factors.
    if (!(ToothRootChord > 0 && BendingMomentArm > 0))
        throw TCalculationError("The load point of the " + std::string(role) +
                                " does not lie above the critical section of its root fillet (tooth root chord sFn = " +
                                Mm(ToothRootChord) + ", bending moment arm hFe = " + Mm(BendingMomentArm) +
                                "): these data give no tooth form factor. Is the dedendum too small for the root "
                                "fillet radius?");

    // 6. Critical fillet radius
    const double c = cosTheta;
    CriticalFilletRadius = Finite(mn * (rho / mn + 2 * G * G / (c * (zn * (c * c) - 2 * G))), diagnose);

    // 7. Tooth form factors
    const double N = 6 * (BendingMomentArm / mn) * std::cos(aFen);
    const double chord2 = (ToothRootChord / mn) * (ToothRootChord / mn);
    // YF = 6·(hFe/mn)·cos αFen / ((sFn/mn)²·cos αn); the JIS variant below divides by the cosine
    // of the pair's working pressure angle instead, so the two differ whenever that angle differs
    // from αn.
    ToothFormFactorISO = Finite(N / chord2 / cosAn, diagnose);
    ToothFormFactorJIS = Finite(N / chord2 / GearPair->GetCosWorkingPressureAngle(), [&] {
        if (!std::isfinite(awt))
            return std::string("The working pressure angle of the pair is not a finite number.");
        return diagnose();
    });

    // 8. Stress correction factor
    const double L = ToothRootChord / BendingMomentArm;
    const double qs = ToothRootChord / (2 * CriticalFilletRadius);
    kept.ChordToMomentArm = L;
    kept.NotchParameter = qs;
    // For L = 1 and qs = 2 the exponent is 1/3.51 ≈ 0.285, so YS ≈ 1.33·1.219 ≈ 1.62.
    StressCorrectionFactor = Finite(1.33 * std::pow(qs, 1 / (1.21 + 2.3 / L)), diagnose);

    // 9. Helix angle factor; a left-hand helix counts like a right-hand one
    const double betaDegrees = RadiansToDegrees(std::fabs(beta));
    // The overlap ratio counts only up to 1: β = 15° gives 1 − 0.5·15/120 = 0.9375 at εβ = 0.5,
    // and 1 − 15/120 = 0.875 for any εβ above 1.
    HelixAngleFactor = Finite(overlap > 1 ? 1 - betaDegrees / 120 : 1 - overlap * betaDegrees / 120, [&] {
        return std::string("The overlap ratio or the helix angle of the pair is not a finite number.");
    });
}

// Each gear gets a back-pointer to this pair, which RoleName and CalculateToothRootFactors use; a
// link the gear had to another pair is overwritten.
TGearPair::TGearPair(TGear &pinion, TGear &wheel) : Pinion(&pinion), Wheel(&wheel)
{
    pinion.GearPair = this;
    wheel.GearPair = this;
}

TGearPair::~TGearPair()
{
    // A link is cleared only while it still points here, so a gear relinked to a newer pair keeps
    // that link.
    for (TGear *gear : {Pinion, Wheel})
        if (gear->GearPair == this)
            gear->GearPair = nullptr;
}

// Sets the mesh from one of two inputs. A given centre distance yields the working pressure angle
// and the backlashes; otherwise a given normal or transverse base backlash yields the working
// pressure angle through InverseInvolute, and from it the centre distance. Both gears' geometry
// must already be computed. Afterwards it derives the working pitch diameters, the working depth,
// the path of contact and the contact ratios, and rejects a pair with a toothless gear or an empty
// path of contact.
void TGearPair::CalculateArrangement()
{
    const TBasicRack &rack = Pinion->GetBasicRack();
    const double mn = rack.GetNormalModule();
    const double an = rack.GetNormalPressureAngle();
    const double pbt = rack.GetTransverseBasePitch();
    const double z1 = Pinion->GetNumberOfTeeth();
    const double x1 = Pinion->GetRackShiftCoefficient();
    const double db1 = Pinion->GetBaseDiameter();
    const double da1 = Pinion->GetTipDiameter();
    const double z2 = Wheel->GetNumberOfTeeth();
    const double x2 = Wheel->GetRackShiftCoefficient();
    const double db2 = Wheel->GetBaseDiameter();
    const double da2 = Wheel->GetTipDiameter();
    const double sumZ = z1 + z2;
    const double sumX = x1 + x2;
    const TBasicRack::TTrigonometry &trig = rack.Trigonometry();
    const double cosAt = trig.CosTransversePressure;
    const double cosBeta = trig.CosHelix;
    const double cosBetab = trig.CosBaseHelix;
    const double sinAn = trig.SinNormalPressure;
    const double tanAn = trig.TanNormalPressure;
    const double invAt = trig.InvoluteTransversePressure;

    // Reasons shared by every quantity's diagnosis; general falls back to a plain message naming
    // the quantity when none of them applies.
    const auto common = [&]() -> std::string {
        if (mn == 0)
            return "The normal module is 0.";
        if (an == 0)
            return "The normal pressure angle is 0.";
        if (sumZ == 0)
            return "The numbers of teeth of pinion and wheel add up to 0, so the pair has no centre distance.";
        return {};
    };
    const auto general = [&](const char *what) {
        const std::string reason = common();
        return reason.empty() ? std::string("The ") + what + " of the pair cannot be computed from these data." : reason;
    };

    double awt;
    double jbn;
    if (CenterDistance != UnsetValue) {
        const double a = CenterDistance;
        // A negative centre distance would give an angle above 90 degrees.
        if (a < 0)
            throw TCalculationError("The centre distance " + Mm(a) +
                                    " is negative, so no working pressure angle exists.");
        // cos αwt = (|Σz|·mt/2)·cos αt / a. For z = 20 and 40, mn = 2, β = 0, αt = 20° and a = 61:
        // 60·0.9397/61 ≈ 0.9243, so αwt ≈ 22.4°.
        awt = Finite(std::acos((std::fabs(sumZ) * mn / 2 / a) * cosAt / cosBeta), [&] {
            std::string reason = common();
            if (!reason.empty())
                return reason;
            if (a == 0)
                return std::string("The centre distance is 0.");
            // Centre distance at which the base circles would touch (working pressure angle 0).
            const double baseDistance = std::fabs(sumZ) * mn / 2 * cosAt / cosBeta;
            if (a < baseDistance)
                return "The centre distance " + Mm(a) + " is smaller than the smallest possible one for these gears (" +
                       Mm(baseDistance) + "), so no working pressure angle exists.";
            return general("working pressure angle");
        });
        // The backlash is zero when Σx = (inv αwt − inv αt)·Σz/(2·tan αn); any smaller sum of rack
        // shifts leaves positive backlash.
        jbn = Finite(sinAn * 2 * mn * ((Involute(awt) - invAt) * sumZ / 2 / tanAn - sumX),
                     [&] { return general("normal base backlash"); });
        WorkingPressureAngle = awt;
        CosWorkingPressureAngle = std::cos(awt);
        NormalBaseBacklash = jbn;
        TransverseBaseBacklash = Finite(jbn / cosBetab, [&] { return general("transverse base backlash"); });
    } else {
        // Without a normal base backlash, the transverse one is converted with cos βb and stored
        // as the normal one.
        const bool fromTransverse = NormalBaseBacklash == UnsetValue;
        if (fromTransverse)
            NormalBaseBacklash = Finite(cosBetab * TransverseBaseBacklash,
                                        [&] { return general("normal base backlash"); });
        jbn = NormalBaseBacklash;
        // The backlash formula solved for inv αwt: with jbn = 0 and Σx = 0 the argument is inv αt,
        // so αwt = αt and the centre distance below is the reference one.
        const double argument = invAt + (2 * tanAn / sumZ) * (jbn / 2 / mn / sinAn + sumX);
        if (std::isnan(argument))
            throw TCalculationError(general("working pressure angle"));
        if (argument < 0)
            throw TCalculationError("The normal base backlash " + Mm(jbn) +
                                    " is too small for these gears: the working pressure angle would be negative.");
        // The inverse involute's own message is kept, after a prefix naming the backlash that led
        // to it.
        try {
            awt = InverseInvolute(argument);
        } catch (const TCalculationError &error) {
            throw TCalculationError("No working pressure angle exists for the normal base backlash " + Mm(jbn) +
                                    ": " + error.what());
        }
        WorkingPressureAngle = awt;
        CosWorkingPressureAngle = std::cos(awt);
        CenterDistance = Finite((std::fabs(sumZ) * mn / 2 * cosAt / cosBeta) / CosWorkingPressureAngle,
                                [&] { return general("centre distance"); });
        // A given transverse backlash is left as entered; only a derived one is written here.
        if (!fromTransverse)
            TransverseBaseBacklash = jbn / cosBetab;
    }
    const double a = CenterDistance;
    // s is −1 for an internal wheel, whose tip diameter and centre distance then enter the working
    // depth and the path of contact with opposite sign.
    const double s = Sign(z2);
    const double cosAwt = CosWorkingPressureAngle;

    CircumferentialBacklash = jbn / cosBeta / trig.CosNormalPressure;
    WorkingPitchDiameterPinion = db1 / cosAwt;
    WorkingPitchDiameterWheel = db2 / cosAwt;
    WorkingDepth = (s * da2 + da1) / 2 - s * a;
    // The smaller facewidth counts, and on a tie the pinion's.
    EffectiveFacewidth = Pinion->GetFacewidth() <= Wheel->GetFacewidth() ? Pinion->GetFacewidth()
                                                                         : Wheel->GetFacewidth();
    WorkingCircumferentialBacklash = jbn / cosAwt / cosBetab;
    // Negative for an internal wheel, since z2 keeps its sign.
    GearRatio = z2 / z1;
    // Half the sum of the pinion's tip segment sqrt(da1² − db1²) and the wheel's segment less
    // 2a·sin αwt, with the wheel's terms taking the sign s; a tip circle inside its base circle
    // makes a root NaN, and the message then names that gear.
    LengthOfPathOfContact = Finite(
        (std::sqrt(da1 * da1 - db1 * db1) + s * (std::sqrt(da2 * da2 - db2 * db2) - 2 * a * std::sin(awt))) / 2, [&] {
            for (const TGear *gear : {Pinion, Wheel})
                if (gear->GetTipDiameter() < gear->GetBaseDiameter())
                    return "The tip circle of the " + std::string(gear->RoleName()) + " (" +
                           Mm(gear->GetTipDiameter()) + ") lies inside its base circle (" +
                           Mm(gear->GetBaseDiameter()) + ").";
            return general("length of the path of contact");
        });
    TransverseContactRatio =
        Finite(LengthOfPathOfContact / pbt, [&] { return general("transverse contact ratio"); });
    // A gear without teeth still gives the pair numbers, but no tooth to compute.
    for (const TGear *gear : {Pinion, Wheel})
        if (gear->GetNumberOfTeeth() == 0)
            throw TCalculationError(Capitalised(std::string("the ") + gear->RoleName()) + " has 0 teeth.");
    // Beyond this the tooth-root factors would be numbers for teeth that never touch.
    if (TransverseContactRatio <= 0) {
        // The shared reasons come first, since a zero module or a zero tooth sum also empties the
        // path.
        if (const std::string reason = common(); !reason.empty())
            throw TCalculationError(reason);
        throw TCalculationError("The gears do not mesh at the centre distance " + Mm(a) +
                                ": the path of contact is empty (its length would be " + Mm(LengthOfPathOfContact) +
                                ", the transverse contact ratio " + Number(TransverseContactRatio) + ").");
    }
    // εβ = sin|β|·b/(π·mn): b = 20 mm, β = 15° and mn = 2 give 0.2588·20/6.283 ≈ 0.824.
    OverlapRatio = Finite(trig.SinAbsHelix * EffectiveFacewidth / Pi / mn, [&] {
        return general("overlap ratio");
    });
    TotalContactRatio = TransverseContactRatio + OverlapRatio;
    // The root factors read this as the virtual gear's ratio, εαn = εα/cos² βb.
    VirtualContactRatio = Finite(TransverseContactRatio / (cosBetab * cosBetab),
                                 [&] { return general("virtual contact ratio"); });
}

TGearPair::TArrangement TGearPair::Arrangement() const
{
    return {CircumferentialBacklash, WorkingPitchDiameterPinion,     WorkingPitchDiameterWheel,
            WorkingDepth,            EffectiveFacewidth,             WorkingCircumferentialBacklash,
            GearRatio,               LengthOfPathOfContact,          TransverseContactRatio,
            TotalContactRatio};
}
