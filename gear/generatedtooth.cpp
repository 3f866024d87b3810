#include "gear/generatedtooth.h"

#include <algorithm>
#include <utility>

namespace GeneratedTooth {

namespace {

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// Bisects between a, where inside(a) holds, and b, where it does not, to the
// last bit or until done(a, b); returns the last point found where it holds.
template <class Inside, class Done> double Bisect(Inside inside, double a, double b, Done done)
{
    for (int i = 0; i < 200 && !done(a, b); ++i) {
        const double m = 0.5 * (a + b);
        if (m == a || m == b)
            break;
        (inside(m) ? a : b) = m;
    }
    return a;
}

template <class Inside> double Bisect(Inside inside, double a, double b)
{
    return Bisect(inside, a, b, [](double, double) { return false; });
}

// The parameter theta at which the fillet ends at the flank. Given a radius
// to compare with (not a number: none), the search may stop at a bound of the
// form radius that lies on the same side of it, farther than margin; that
// bound is then stored in settled.
double JoinAngle(const TTooth &f, double comparedWith, double margin, double &settled)
{
    // The rack flank generates the involute down to where its straight part
    // ends above the tip rounding, at depth vK below the rolling line: there
    // it touches the line of action t = -vK / sin(alpha n) from the pitch
    // point. Past the base circle's point of tangency (an undercut flank) it
    // generates the involute down to the base circle.
    const double an = f.An;
    const bool internal = f.Internal;
    const double significant = 1e-9 * f.Mn;
    const double alongFromBase = f.R * std::sin(an) + (f.VM - f.Rho * std::sin(an)) / std::sin(an);
    const double flankEnd = !internal && alongFromBase <= 0 ? f.Rb : std::hypot(f.Rb, alongFromBase);
    // Signed distance of a fillet point outside the flank (positive: in the
    // tooth space) where the two lie at one radius; elsewhere the fillet
    // cuts no flank.
    const auto outside = [&](double t) {
        const TPolar p = Polar(f.Fillet(t));
        if (p.R < f.Rb || (internal ? p.R > flankEnd + significant : p.R < flankEnd - significant))
            return -std::numeric_limits<double>::infinity();
        return p.R * (p.A - f.FlankAngle(p.R));
    };
    // The fillet ends at the flank: where the straight part of the rack flank
    // meets its tip rounding (the fillet then touches the flank), or higher
    // up the fillet where it crosses the flank. That happens when the
    // rounding undercuts the flank of a small pinion, and inside an internal
    // wheel, where the rack rolling along the curved pitch circle lets the
    // fillet fold back across the flank just below its end. Scanning down
    // from that end, the first change of side is the crossing.
    const double thetaMax = Pi / 2 - an;
    constexpr int Steps = 400;
    double previous = outside(thetaMax);
    double previousTheta = thetaMax;
    for (int i = 1; i <= Steps; ++i) {
        const double t = thetaMax * (1 - double(i) / Steps);
        const double v = outside(t);
        if (std::fabs(v) <= significant)
            continue;
        if (std::fabs(previous) > significant && (v > 0) != (previous > 0)) {
            const auto inside = [&](double s) { return (outside(s) > 0) == (v > 0); };
            // The fillet's radius grows with theta while the rounding's
            // centre lies inside the rolling circle (VM < 0: r^2 then has a
            // positive derivative on 0 < theta < pi/2 as long as the root
            // circle is positive), so the crossing's radius lies between the
            // radii at the ends of each bracket: a comparison may stop the
            // bisection once they are both clearly on one side of the radius
            // compared with.
            const bool comparing = !std::isnan(comparedWith) && !internal && f.VM < 0 && f.Rho >= 0;
            const auto radius = [&](double s) { return std::max(Polar(f.Fillet(s)).R, f.Rb); };
            double low = NotANumber, lowRadius = 0, high = NotANumber, highRadius = 0;
            const auto onOneSide = [&](double a, double b) {
                if (!comparing)
                    return false;
                if (a != low)
                    low = a, lowRadius = radius(a);
                if (b != high)
                    high = b, highRadius = radius(b);
                if (lowRadius > comparedWith + margin)
                    settled = lowRadius;
                else if (highRadius < comparedWith - margin)
                    settled = highRadius;
                return !std::isnan(settled);
            };
            return Bisect(inside, t, previousTheta, onOneSide);
        }
        previous = v;
        previousTheta = t;
    }
    return thetaMax;
}

TFormJoin JoinAt(const TTooth &f, double theta)
{
    const TPoint top = f.Fillet(theta);
    return {theta, top, std::max(Polar(top).R, f.Rb)};
}

} // namespace

std::variant<TTooth, TNoTooth> Generate(const TResultSet &result, bool wheel)
{
    const TGearResult &gear = wheel ? result.Wheel : result.Pinion;
    const TToothRootValues &root = gear.ToothRoot;
    const auto no = [](std::string why) { return TNoTooth{false, std::move(why)}; };
    // The values in the order in which a missing one is named.
    const std::pair<double, const char *> values[] = {
        {result.BasicRack.NormalModule, "the normal module"},
        {result.BasicRack.NormalPressureAngle, "the normal pressure angle"},
        {gear.RackShiftCoefficient, "its rack shift coefficient"},
        {gear.Deddendum, "its dedendum"},
        {gear.VirtualNumberOfTeeth, "its virtual number of teeth"},
        {gear.VirtualReferenceDiameter, "its virtual reference diameter"},
        {gear.VirtualBaseDiameter, "its virtual base diameter"},
        {gear.VirtualTipDiameter, "its virtual tip diameter"},
        {root.LoadPointDiameter, "its load point diameter"},
        {root.LoadDirectionAngle, "its load direction angle"},
        {root.FilletRadius, "its fillet radius"},
        {root.AuxiliaryE, "its auxiliary value E"},
        {root.AuxiliaryG, "its auxiliary value G"},
        {root.CriticalSectionAngle, "its critical section angle"},
        {gear.CriticalFilletRadius, "its critical fillet radius"},
        {gear.ToothRootChord, "its tooth root chord"},
        {gear.BendingMomentArm, "its bending moment arm"},
    };
    for (const auto &[v, what] : values)
        if (v == UnsetValue || !std::isfinite(v))
            return no(std::string(what) + " has not been computed.");
    const double mn = result.BasicRack.NormalModule;
    const double an = result.BasicRack.NormalPressureAngle;
    const double x = gear.RackShiftCoefficient;
    const double hfP = gear.Deddendum;
    const double zn = gear.VirtualNumberOfTeeth;
    const double dn = gear.VirtualReferenceDiameter;
    const double dbn = gear.VirtualBaseDiameter;
    const double dan = gear.VirtualTipDiameter;
    const double den = root.LoadPointDiameter;
    const double E = root.AuxiliaryE;
    const bool internal = !(gear.NumberOfTeeth > 0);
    if (mn <= 0)
        return no("the normal module is not positive.");
    if (zn == 0 || (zn < 0) != internal)
        return no("its virtual number of teeth does not fit its number of teeth.");
    if (!(dbn > 0) || !(dan > dbn) || !(den >= dbn))
        return no("its virtual tip circle or load point lies inside its virtual base circle.");

    TTooth f{};
    f.Internal = internal;
    f.R = zn * mn / 2;
    f.Sigma = internal ? -1 : 1;
    f.UM = Pi / 2 * mn - E;
    f.VM = root.AuxiliaryG * mn;
    f.Rho = root.FilletRadius;
    f.Rb = dbn / 2;
    f.Ra = dan / 2;
    f.Rf = dn / 2 + f.Sigma * (x * mn - hfP);
    f.Psi0 = (Pi / 2 + 2 * x * std::tan(an)) / std::fabs(zn);
    f.InvAn = Involute(an);
    f.HalfPitch = Pi / std::fabs(zn);
    f.Mn = mn;
    f.An = an;
    f.Dn = dn;
    f.Den = den;
    f.AFen = root.LoadDirectionAngle;
    f.Theta = root.CriticalSectionAngle;
    f.RhoF = gear.CriticalFilletRadius;
    if (!(f.Rf > 0))
        return no("its root circle has no positive radius.");
    // E is how far the centre of a tip rounding lies from the middle of the
    // rack tooth. Below 0, a rounding touching one flank would reach through
    // the other.
    if (E < 0)
        return TNoTooth{true, {}};
    return f;
}

TFormJoin FormJoin(const TTooth &tooth)
{
    double settled = NotANumber;
    return JoinAt(tooth, JoinAngle(tooth, NotANumber, 0, settled));
}

double PointRadius(const TTooth &tooth, double formRadius)
{
    return Bisect([&](double r) { return tooth.FlankAngle(r) > 0; }, formRadius, tooth.Ra);
}

} // namespace GeneratedTooth

double GeneratedFormRadius(const TResultSet &result, bool wheel, double comparedWith, double margin)
{
    using namespace GeneratedTooth;
    const std::variant<TTooth, TNoTooth> generated = Generate(result, wheel);
    const TTooth *tooth = std::get_if<TTooth>(&generated);
    if (tooth == nullptr)
        return NotANumber;
    double settled = NotANumber;
    const double theta = JoinAngle(*tooth, comparedWith, margin, settled);
    return std::isnan(settled) ? JoinAt(*tooth, theta).Radius : settled;
}
