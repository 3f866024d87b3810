/*
 * Rates the tooth-root bending strength of a computed gear pair under a load case, with the
 * factors of ISO 6336-3. RateWith checks the load case, derives torque, tangential force, Kv and
 * KFβ once for the pair, then forms each gear's root stress from its tooth factors and its limit
 * stress from σFlim and the material-dependent life, notch, surface and size factors. The safety
 * factor is their ratio. Rate also searches the permissible torque and inverts the life curve for
 * the permissible life, while RateSafetyFactors stops after the safety factors. The Rating*
 * functions expose the single factors.
 */
#include "gear/rating.h"

#include "gear/iso6336.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The limit stress multiplies σFlim by YST; the life curve bends at ReferenceCycles, where YNT is
// 1, and is flat beyond LongLifeCycles.
constexpr double ReferenceStressCorrection = 2.0; // YST
constexpr double ReferenceCycles = 3e6;
constexpr double LongLifeCycles = 1e10;
constexpr double ReferenceNotchParameter = 2.5; // qsT

// A value counts as given only when it is not the UnsetValue marker and is finite, so NaN and
// infinity read as not entered.
bool Set(double value) { return value != UnsetValue && std::isfinite(value); }

std::string Number(double value)
{
    std::string text = std::to_string(value);
    // to_string gives six decimals; a message reads better without the zeros.
    if (text.find('.') != std::string::npos) {
        // Only text with a decimal point is trimmed: "2.500000" becomes "2.5", and "3.000000"
        // becomes "3" once the bare dot goes.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

enum class TLifeGroup : unsigned char { Steels, SurfaceHardened, Nitrided, Nitrocarburized };

// Groups the material classes by life curve; NVNitrocarburized, and any value outside the listed
// enumerators, lands in Nitrocarburized.
TLifeGroup LifeGroupOf(TMaterialClass m)
{
    switch (m) {
    case TMaterialClass::St:
    case TMaterialClass::V:
    case TMaterialClass::GGG:
    case TMaterialClass::GTS:
        return TLifeGroup::Steels;
    case TMaterialClass::Eh:
    case TMaterialClass::IF:
        return TLifeGroup::SurfaceHardened;
    case TMaterialClass::NT:
    case TMaterialClass::NVNitrided:
    case TMaterialClass::GG:
        return TLifeGroup::Nitrided;
    case TMaterialClass::NVNitrocarburized:
        break;
    }
    return TLifeGroup::Nitrocarburized;
}

// Table 3: the static YNT and the number of cycles up to which it holds.
struct TStaticLife
{
    double Factor, Cycles;
};

// Each group's static YNT and the cycles up to which it holds: steels keep 2.5 up to 1e4 cycles.
TStaticLife StaticLifeOf(TMaterialClass m)
{
    switch (LifeGroupOf(m)) {
    case TLifeGroup::Steels:
        return {2.5, 1e4};
    case TLifeGroup::SurfaceHardened:
        return {2.5, 1e3};
    case TLifeGroup::Nitrided:
        return {1.6, 1e3};
    case TLifeGroup::Nitrocarburized:
        break;
    }
    return {1.1, 1e3};
}

// The cycles at which YNT falls to ynt: infinity where it never does
// (the long-life value reached), negative where ynt exceeds the static value.
double CyclesForLifeFactor(TMaterialClass material, double ynt, double yntAt1e10)
{
    const TStaticLife s = StaticLifeOf(material);
    if (ynt > s.Factor)
        return -1;
    // Inverse of the sloped part of RatingLifeFactor below ReferenceCycles: for steels, ynt 2.5
    // gives 3e6 / 300 = 1e4 cycles.
    if (ynt > 1)
        return ReferenceCycles * std::exp(-std::log(ReferenceCycles / s.Cycles) * std::log(ynt) / std::log(s.Factor));
    if (ynt <= yntAt1e10)
        return std::numeric_limits<double>::infinity();
    // Only reached with yntAt1e10 below 1, so its log is not 0. With 0.85 and ynt = √0.85, N =
    // 3e6·(1e10/3e6)^0.5 ≈ 1.73e8.
    return ReferenceCycles * std::exp(std::log(LongLifeCycles / ReferenceCycles) * std::log(ynt) / std::log(yntAt1e10));
}

// Slip-layer thickness per material class for the notch sensitivity; GG, and anything unlisted,
// gets the last value.
double SlipLayerThickness(TMaterialClass m)
{
    switch (m) {
    case TMaterialClass::St:
        return 0.0445;
    case TMaterialClass::V:
    case TMaterialClass::GGG:
    case TMaterialClass::GTS:
        return 0.0281;
    case TMaterialClass::Eh:
    case TMaterialClass::IF:
        return 0.003;
    case TMaterialClass::NT:
    case TMaterialClass::NVNitrided:
    case TMaterialClass::NVNitrocarburized:
        return 0.1005;
    case TMaterialClass::GG:
        break;
    }
    return 0.3124;
}

// K1 of the simplified dynamic factor for grades 3 ... 11, spur and helical.
constexpr std::array<double, 9> K1Spur = {2.1, 3.9, 7.5, 14.9, 26.8, 39.1, 52.8, 76.6, 102.6};
constexpr std::array<double, 9> K1Helical = {1.9, 3.5, 6.7, 13.3, 23.9, 34.8, 47.0, 68.2, 91.4};
constexpr double K2Spur = 0.0193, K2Helical = 0.0087;
// Above this value of v·z1/100·√(u²/(1 + u²)) (m/s) the simplified method does not hold.
constexpr double SimplifiedDynamicLimit = 10;

// The quantity the simplified Kv is limited by and scales with, x = v·z1/100·√(u²/(1 + u²)).
double SpeedTerm(double v, double z1, double u) { return v * z1 / 100 * std::sqrt(u * u / (1 + u * u)); }

const char *GearName(bool pinion) { return pinion ? "pinion" : "wheel"; }

// Why the load case cannot be rated with, naming the value; empty when it can.
std::string LoadCaseProblem(const TLoadCase &l)
{
    // The checks run in order, and only the first problem found is reported.
    if (!Set(l.Speed) || l.Speed <= 0)
        return "the pinion speed is not given or not greater than 0 1/min";
    // Exactly one of power and torque: equal Set results mean both or neither.
    if (Set(l.Power) == Set(l.Torque))
        return Set(l.Power) ? "both power and torque are given; give one of them" : "neither power nor torque is given";
    if (Set(l.Power) && l.Power <= 0)
        return "the power " + Number(l.Power) + " kW is not greater than 0";
    if (Set(l.Torque) && l.Torque <= 0)
        return "the torque " + Number(l.Torque) + " N·m is not greater than 0";
    if (!Set(l.Life) || l.Life <= 0)
        return Set(l.Life) ? "the life " + Number(l.Life) + " h is not greater than 0" : "the life is not given";
    if (!Set(l.ApplicationFactor) || l.ApplicationFactor < 1)
        return "the application factor KA is not given or less than 1";
    if (Set(l.DynamicFactor) && l.DynamicFactor < 1)
        return "the dynamic factor Kv " + Number(l.DynamicFactor) + " is less than 1";
    // The grade must be a whole number from 3 to 11 because it indexes the K1 tables (grade − 3).
    if (Set(l.AccuracyGrade) && (l.AccuracyGrade < 3 || l.AccuracyGrade > 11 || l.AccuracyGrade != std::floor(l.AccuracyGrade)))
        return "the accuracy grade " + Number(l.AccuracyGrade) + " is not a whole number from 3 to 11";
    // When both are given, the entered Kv is used and the grade only feeds YDT.
    if (!Set(l.DynamicFactor) && !Set(l.AccuracyGrade))
        return "neither the dynamic factor Kv nor the accuracy grade is given";
    // Exactly one of KFβ and KHβ; a KHβ is turned into KFβ by RatingFaceLoadFactorRoot.
    if (Set(l.FaceLoadFactor) == Set(l.FaceLoadFactorContact))
        return Set(l.FaceLoadFactor) ? "both KFβ and KHβ are given; give one of them"
                                     : "neither the face load factor KFβ nor KHβ is given";
    if ((Set(l.FaceLoadFactor) && l.FaceLoadFactor < 1) || (Set(l.FaceLoadFactorContact) && l.FaceLoadFactorContact < 1))
        return "the face load factor is less than 1";
    if (!Set(l.TransverseLoadFactor) || l.TransverseLoadFactor < 1)
        return "the transverse load factor KFα is not given or less than 1";
    if (!Set(l.MeshLoadFactor) || l.MeshLoadFactor < 1)
        return "the mesh load factor Kγ is not given or less than 1";
    if (!Set(l.MinimumSafetyFactor) || l.MinimumSafetyFactor <= 0)
        return "the minimum safety factor SFmin is not given or not greater than 0";
    if (l.LifeFactorAt1e10 != 1 && l.LifeFactorAt1e10 != 0.85)
        return "the life factor at 10^10 cycles is neither 1 nor 0.85";
    return {};
}

std::string GearProblem(const TRatingGearInput &g, bool pinion)
{
    const std::string name = GearName(pinion);
    if (!g.Material)
        return name + ": the material class is not given";
    if (!Set(g.BendingStrength) || g.BendingStrength <= 0)
        return name + ": the nominal stress number σFlim is not given or not greater than 0";
    if (!Set(g.RootRoughness) || g.RootRoughness < 0 || g.RootRoughness > 40)
        return name + ": the root roughness Rz is not given or not within 0 ... 40 µm";
    // Unset rim thickness means a solid gear; a NaN fails here because !(NaN > 0) is true.
    if (g.RimThickness != UnsetValue && !(g.RimThickness > 0))
        return name + ": the rim thickness sR is not greater than 0";
    return {};
}

// What one gear contributes, whatever the load.
struct TGearPart
{
    TGearRating Rating;
    double Speed = UnsetValue;    // 1/min
    // Multiplied by T1·Kv this gives σF, so the permissible torque can be searched without
    // re-rating.
    double StressPerLoad = 0;     // σF / (T1·Kv), N/mm² per N·m
};

} // namespace

// YNT over log cycles: static value up to the group's cycles, log-linear down to 1 at 3e6, then to
// yntAt1e10 at 1e10, flat beyond. Steels at 1e5 cycles: exp(ln 2.5·ln 30/ln 300) ≈ 1.73.
double RatingLifeFactor(TMaterialClass material, double cycles, double yntAt1e10)
{
    const TStaticLife s = StaticLifeOf(material);
    if (cycles <= s.Cycles)
        return s.Factor;
    if (cycles <= ReferenceCycles)
        return std::exp(std::log(s.Factor) * std::log(ReferenceCycles / cycles) / std::log(ReferenceCycles / s.Cycles));
    if (cycles <= LongLifeCycles)
        return std::exp(std::log(yntAt1e10) * std::log(cycles / ReferenceCycles) /
                        std::log(LongLifeCycles / ReferenceCycles));
    return yntAt1e10;
}

double RatingNotchSensitivityFactor(TMaterialClass material, double notchParameter)
{
    // χ* = (1 + 2·qs)/5 mm⁻¹.
    const double rho = SlipLayerThickness(material);
    const double chi = (1 + 2 * notchParameter) / 5;
    const double chiT = (1 + 2 * ReferenceNotchParameter) / 5;
    // At the reference qs of 2.5 the two χ* are both 1.2, so the factor is exactly 1.
    return (1 + std::sqrt(rho * chi)) / (1 + std::sqrt(rho * chiT));
}

double RatingSurfaceFactor(TMaterialClass material, double roughness)
{
    const bool smooth = roughness < 1;
    switch (material) {
    case TMaterialClass::St:
        // Below Rz 1 a fixed value; steel at Rz 10 gives 5.306 − 4.203·11^0.01 ≈ 1.00.
        return smooth ? 1.07 : 5.306 - 4.203 * std::pow(roughness + 1, 0.01);
    case TMaterialClass::V:
    case TMaterialClass::GGG:
    case TMaterialClass::GTS:
    case TMaterialClass::Eh:
    case TMaterialClass::IF:
        return smooth ? 1.12 : 1.674 - 0.529 * std::pow(roughness + 1, 0.1);
    case TMaterialClass::NT:
    case TMaterialClass::NVNitrided:
    case TMaterialClass::NVNitrocarburized:
    case TMaterialClass::GG:
        break;
    }
    return smooth ? 1.025 : 4.299 - 3.259 * std::pow(roughness + 1, 0.005);
}

double RatingSizeFactor(TMaterialClass material, double module)
{
    // Modules up to 5 carry no size effect; steel at module 10 gives 1.03 − 0.06 = 0.97.
    if (module <= 5)
        return 1;
    switch (material) {
    case TMaterialClass::St:
    case TMaterialClass::V:
    case TMaterialClass::GGG:
    case TMaterialClass::GTS:
        return module < 30 ? 1.03 - 0.006 * module : 0.85;
    case TMaterialClass::GG:
        return module < 25 ? 1.075 - 0.015 * module : 0.7;
    case TMaterialClass::Eh:
    case TMaterialClass::IF:
    case TMaterialClass::NT:
    case TMaterialClass::NVNitrided:
    case TMaterialClass::NVNitrocarburized:
        break;
    }
    return module < 25 ? 1.05 - 0.01 * module : 0.8;
}

double RatingRimThicknessFactor(double rimThickness, double toothDepth)
{
    const double ratio = rimThickness / toothDepth;
    // At a ratio of 1 this is 1.6·ln 2.242 ≈ 1.29; RateWith rejects ratios of 0.5 or less before
    // calling it.
    return ratio >= 1.2 ? 1 : 1.6 * std::log(2.242 / ratio);
}

double RatingDeepToothFactor(double virtualContactRatio, double accuracyGrade)
{
    // YDT departs from 1 only for a given grade of 4 or finer and a virtual contact ratio above
    // 2.05; the line meets 1 at 2.05 and 0.7 at 2.5.
    if (!Set(accuracyGrade) || accuracyGrade > 4 || virtualContactRatio <= 2.05)
        return 1;
    if (virtualContactRatio <= 2.5)
        return -0.666 * virtualContactRatio + 2.366;
    return 0.7;
}

double RatingFaceLoadFactorRoot(double faceLoadFactorContact, double widthToDepth)
{
    // b/h is taken as at least 3; there NF = 9/13 ≈ 0.69, so KHβ = 1.5 gives KFβ ≈ 1.32.
    const double r = std::max(widthToDepth, 3.0);
    const double nf = r * r / (1 + r + r * r);
    return std::pow(faceLoadFactorContact, nf);
}

namespace {

// Kv of the simplified method as 1 + A/w + B for the line load w (at least
// 100 N/mm): what does not depend on the load, worked out once.
struct TDynamicTerms
{
    double A, B;
    double At(double lineLoad) const { return 1 + A / std::max(lineLoad, 100.0) + B; }
};

TDynamicTerms DynamicTermsOf(double accuracyGrade, double pitchLineVelocity, double pinionTeeth, double gearRatio,
                             double overlapRatio)
{
    // LoadCaseProblem keeps the grade a whole 3 to 11, so the index runs 0 to 8.
    const auto grade = static_cast<std::size_t>(accuracyGrade) - 3;
    const double x = SpeedTerm(pitchLineVelocity, pinionTeeth, gearRatio);
    // K3 is 2 up to x = 0.2 and falls linearly above, meeting 2 there (−0.0714 + 2.071).
    const double k3 = x <= 0.2 ? 2.0 : -0.357 * x + 2.071;
    // Formula (35) interpolates Kv itself between spur and helical; both are
    // linear in K1 and K2, so their weighted sum is the same.
    const double helical = std::clamp(overlapRatio, 0.0, 1.0);
    const double k1 = (1 - helical) * K1Spur[grade] + helical * K1Helical[grade];
    const double k2 = (1 - helical) * K2Spur + helical * K2Helical;
    return {k1 * x * k3, k2 * x * k3};
}

} // namespace

double RatingDynamicFactor(double accuracyGrade, double pitchLineVelocity, double pinionTeeth, double gearRatio,
                           double lineLoad, double overlapRatio)
{
    return DynamicTermsOf(accuracyGrade, pitchLineVelocity, pinionTeeth, gearRatio, overlapRatio).At(lineLoad);
}

namespace {

TRating RateWith(const TResultSet &r, const TLoadCase &l, bool permissible)
{
    TRating out;
    if (std::string problem = LoadCaseProblem(l); !problem.empty()) {
        out.Failure = std::move(problem);
        return out;
    }
    const double z1 = r.Pinion.NumberOfTeeth, z2 = r.Wheel.NumberOfTeeth;
    const double d1 = r.Pinion.ReferenceDiameter;
    const double mn = r.BasicRack.NormalModule;
    const double n1 = l.Speed;
    // An internal wheel has a negative tooth count, so u is negative; the Kv terms use |u|.
    const double u = z2 / z1;
    // m/s from d1 in mm and n1 in 1/min: d1 100, n1 1500 gives about 7.85 m/s.
    const double v = Pi * d1 * n1 / 60000;
    const double overlap = r.GearPair.OverlapRatio;
    const bool dynamicEntered = Set(l.DynamicFactor);
    // Written as !(x < limit) so that a NaN speed term is refused too.
    if (!dynamicEntered && !(SpeedTerm(v, z1, std::fabs(u)) < SimplifiedDynamicLimit)) {
        out.Failure = "the dynamic factor Kv by the simplified method needs v·z1/100·√(u²/(1 + u²)) below 10 m/s; "
                      "this pair has " +
                      Number(SpeedTerm(v, z1, std::fabs(u))) + " m/s: enter Kv";
        return out;
    }

    // T = P·30000/(π·n) in N·m from kW: 10 kW at 1500 1/min gives about 63.7 N·m; power is then
    // recomputed so both agree.
    out.Torque = Set(l.Torque) ? l.Torque : l.Power * 30000 / (Pi * n1);
    out.Power = out.Torque * Pi * n1 / 30000;
    out.TangentialForce = 2000 * out.Torque / d1;
    out.PitchLineVelocity = v;
    out.GearRatio = u;
    out.ApplicationFactor = l.ApplicationFactor;
    out.MeshLoadFactor = l.MeshLoadFactor;
    out.TransverseLoadFactor = l.TransverseLoadFactor;
    out.MinimumSafetyFactor = l.MinimumSafetyFactor;

    const double narrow = std::min(r.Pinion.Facewidth, r.Wheel.Facewidth);
    // Each gear's width counts at most the narrower width plus 2·mn: widths 20 and 30 at mn 2 give
    // 20 and 24.
    const auto widthOf = [&](const TGearResult &g) { return std::min(g.Facewidth, narrow + 2 * mn); };
    // b/h of KFβ: the smaller of the two gears'.
    const double widthToDepth =
        std::min(widthOf(r.Pinion) / r.Pinion.ToothDepth, widthOf(r.Wheel) / r.Wheel.ToothDepth);
    out.FaceLoadFactor = Set(l.FaceLoadFactor) ? l.FaceLoadFactor
                                               : RatingFaceLoadFactorRoot(l.FaceLoadFactorContact, widthToDepth);

    const double absU = std::fabs(u);
    // The line load Ft·KA·Kγ/b per N·m of pinion torque, b the narrower width; Kv depends on it,
    // hence on the torque.
    const double loadPerTorque = 2000 / d1 * l.ApplicationFactor * l.MeshLoadFactor / narrow; // line load per N·m
    const TDynamicTerms terms =
        dynamicEntered ? TDynamicTerms{} : DynamicTermsOf(l.AccuracyGrade, v, z1, absU, overlap);
    const auto dynamicAt = [&](double torque) {
        return dynamicEntered ? l.DynamicFactor : terms.At(loadPerTorque * torque);
    };
    out.DynamicFactor = dynamicAt(out.Torque);

    const TIso6336Comparison comparison = Iso6336ComparisonOf(r);
    // Kv is left out so that it can be applied per torque in the permissible search.
    const double loadFactors = l.ApplicationFactor * l.MeshLoadFactor * out.FaceLoadFactor * l.TransverseLoadFactor;
    const auto partOf = [&](const TGearResult &g, const TIso6336Gear &iso, const TRatingGearInput &in, bool pinion) {
        TGearPart part;
        TGearRating &gr = part.Rating;
        const std::string name = GearName(pinion);
        // Each gear turns at n1·|z1/z|; the cycles and permissible hours use it.
        part.Speed = n1 * std::fabs(z1 / g.NumberOfTeeth);
        const TIso6336Factors &f =
            l.Edition == TRatingEdition::Iso2019 ? static_cast<const TIso6336Factors &>(iso.Iso2019) : iso.Iso2006;
        if (g.NumberOfTeeth < 0) {
            gr.Failure = name + " not rated: it is an internal gear, and its YF is not comparable with the standard's";
            return part;
        }
        if (!f.ToothFormFactor || !f.StressCorrectionFactor) {
            gr.Failure = name + " not rated: " + (iso.NotComparableReason ? iso.NotComparableReason : "YF or YS missing");
            return part;
        }
        if (std::string problem = GearProblem(in, pinion); !problem.empty()) {
            gr.Failure = std::move(problem);
            return part;
        }
        // Half the tooth depth is the lowest rim the YB formula is used for here.
        if (Set(in.RimThickness) && in.RimThickness / g.ToothDepth <= 0.5) {
            gr.Failure = name + ": the rim thickness sR = " + Number(in.RimThickness) +
                         " mm is not more than half the tooth depth (" + Number(g.ToothDepth) + " mm)";
            return part;
        }
        const TMaterialClass m = *in.Material;
        gr.Facewidth = widthOf(g);
        gr.ToothFormFactor = *f.ToothFormFactor;
        gr.StressCorrectionFactor = *f.StressCorrectionFactor;
        gr.HelixAngleFactor = f.HelixAngleFactor;
        gr.RimThicknessFactor = Set(in.RimThickness) ? RatingRimThicknessFactor(in.RimThickness, g.ToothDepth) : 1;
        gr.DeepToothFactor = RatingDeepToothFactor(r.GearPair.VirtualContactRatio, l.AccuracyGrade);
        const double shape = gr.ToothFormFactor * gr.StressCorrectionFactor * gr.HelixAngleFactor *
                             gr.RimThicknessFactor * gr.DeepToothFactor;
        // σF0 per N·m: Ft per N·m (2000/d1) over b·mn, times YF·YS·Yβ·YB·YDT.
        const double nominalPerTorque = 2000 / d1 / (gr.Facewidth * mn) * shape;
        part.StressPerLoad = nominalPerTorque * loadFactors;
        gr.NominalStress = nominalPerTorque * out.Torque;
        gr.Stress = part.StressPerLoad * out.Torque * out.DynamicFactor;
        // Cycles are 60·n·hours: 1500 1/min for 1000 h gives 9e7.
        gr.LoadCycles = 60 * part.Speed * l.Life;
        gr.LifeFactor = RatingLifeFactor(m, gr.LoadCycles, l.LifeFactorAt1e10);
        gr.NotchSensitivityFactor = RatingNotchSensitivityFactor(m, g.ToothRoot.NotchParameter);
        gr.SurfaceFactor = RatingSurfaceFactor(m, in.RootRoughness);
        gr.SizeFactor = RatingSizeFactor(m, mn);
        gr.LimitStress = in.BendingStrength * ReferenceStressCorrection * gr.LifeFactor *
                         gr.NotchSensitivityFactor * gr.SurfaceFactor * gr.SizeFactor;
        gr.PermissibleStress = gr.LimitStress / l.MinimumSafetyFactor;
        gr.SafetyFactor = gr.LimitStress / gr.Stress;
        gr.Holds = gr.SafetyFactor >= l.MinimumSafetyFactor;
        return part;
    };
    const TGearPart parts[2] = {partOf(r.Pinion, comparison.Pinion, l.Pinion, true),
                                partOf(r.Wheel, comparison.Wheel, l.Wheel, false)};
    out.Pinion = parts[0].Rating;
    out.Wheel = parts[1].Rating;
    // RateSafetyFactors ends here, without permissible torque, power or life.
    if (!permissible)
        return out;

    // σFG/(σF/(T1·Kv)) of the weaker rated gear: its SF is this over T1·Kv.
    double strength = std::numeric_limits<double>::infinity();
    for (const TGearPart &p : parts)
        if (p.Rating.Failure.empty())
            strength = std::min(strength, p.Rating.LimitStress / p.StressPerLoad);
    // No rated gear leaves the permissible values as initialised.
    if (!std::isfinite(strength))
        return out;
    const auto weakestAt = [&](double torque) { return strength / (torque * dynamicAt(torque)); };
    const double sfMin = l.MinimumSafetyFactor;
    if (dynamicEntered) {
        // σF proportional to the torque.
        out.PermissibleTorque = out.Torque * weakestAt(out.Torque) / sfMin;
    } else {
        // Kv falls with the line load, σF still rises with the torque.
        // SF > SFmin multiplied out (strength·w > SFmin·T1·(w·(1 + B) + A)):
        // no division in the loop.
        const auto holds = [&](double torque) {
            const double w = std::max(loadPerTorque * torque, 100.0);
            return strength * w > sfMin * torque * (w * (1 + terms.B) + terms.A);
        };
        // hi doubles until SF ≥ SFmin fails there, then bisection to a relative 1e-13, at most 200
        // steps.
        double lo = 0, hi = out.Torque;
        while (holds(hi))
            hi *= 2;
        for (int i = 0; i < 200 && hi - lo > 1e-13 * hi; ++i) {
            const double mid = (lo + hi) / 2;
            (holds(mid) ? lo : hi) = mid;
        }
        out.PermissibleTorque = (lo + hi) / 2;
    }
    out.PermissiblePower = out.PermissibleTorque * Pi * n1 / 30000;

    // σFG is proportional to YNT: the life factor needed for SF = SFmin.
    out.PermissibleLife.Kind = TRatingLife::Unlimited;
    double hours = std::numeric_limits<double>::infinity();
    for (const TGearPart &p : parts) {
        const TGearRating &g = p.Rating;
        if (!g.Failure.empty())
            continue;
        // The gear's own material, picked by whether p is the pinion's part.
        const TMaterialClass m = *(&p == &parts[0] ? l.Pinion : l.Wheel).Material;
        // σFG is proportional to YNT: YNT 1.2 at SF 2 with SFmin 1.4 needs 0.84.
        const double needed = g.LifeFactor * sfMin / g.SafetyFactor;
        const double cycles = CyclesForLifeFactor(m, needed, l.LifeFactorAt1e10);
        // Needing more than the static YNT means no life reaches SFmin; that ends the search for
        // both gears.
        if (cycles < 0) {
            out.PermissibleLife = {TRatingLife::Exceeded, UnsetValue};
            return out;
        }
        // The shorter life of the two rated gears, cycles over 60·n.
        hours = std::min(hours, cycles / (60 * p.Speed));
    }
    // Infinite for every rated gear keeps the life Unlimited.
    if (std::isfinite(hours))
        out.PermissibleLife = {TRatingLife::Finite, hours};
    return out;
}

} // namespace

TRating Rate(const TResultSet &result, const TLoadCase &load) { return RateWith(result, load, true); }

TRating RateSafetyFactors(const TResultSet &result, const TLoadCase &load) { return RateWith(result, load, false); }
