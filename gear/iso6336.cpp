#include "gear/iso6336.h"

#include <algorithm>
#include <cmath>

namespace {

// Both editions substitute these for larger overlap ratios and helix angles.
constexpr double OverlapLimit = 1;
constexpr double HelixLimitDegrees = 30;

double LimitedHelixDegrees(double helixAngle)
{
    // A left-hand helix counts like a right-hand one.
    return std::min(RadiansToDegrees(std::fabs(helixAngle)), HelixLimitDegrees);
}

// The 2019 edition builds an internal gear's root from the shaper cutter that
// generates it (clause 6.2.5: formulae 33 to 61 with the 60° tangent). This
// program computes an internal wheel's sFn, hFe and ρF with the rack formulae,
// the 60° tangent and a fillet correction ΔρF of its own, and the 2006
// edition's internal-gear construction could not be checked against a public
// description; a YF or YS from them would look like the standard's without
// being it, so those and the products stay empty. Yβ and fε depend only on the
// pair (β, εβ, εαn), defined alike for internal pairs, so they are given.
constexpr const char *InternalReason =
    "internal gear: this program's root of an internal wheel (rack formulae with the 60° tangent and its own "
    "fillet correction) is not the standard's shaper-cutter construction, so YF, YS and their products are not "
    "comparable";

TIso6336Gear ComparisonOf(const TResultSet &result, const TGearResult &gear)
{
    const TGearPairResult &pair = result.GearPair;
    const double beta = result.BasicRack.HelixAngle;
    const double overlap = pair.OverlapRatio;

    TIso6336Gear out;
    out.RootFactorProduct = gear.ToothFormFactorISO * gear.StressCorrectionFactor * gear.HelixAngleFactor;
    out.Iso2006.HelixAngleFactor = Iso6336HelixAngleFactor2006(overlap, beta);
    out.Iso2019.HelixAngleFactor = Iso6336HelixAngleFactor2019(overlap, beta);
    out.Iso2019.ContactRatioFactor = Iso6336ContactRatioFactor(overlap, pair.VirtualContactRatio);
    if (gear.NumberOfTeeth < 0) {
        out.NotComparableReason = InternalReason;
        return out;
    }

    const double ys = Iso6336StressCorrectionFactor(gear.ToothRoot.ChordToMomentArm, gear.ToothRoot.NotchParameter);
    // Method B of both editions: this program's YF (load at the outer point of
    // single pair contact of the virtual spur gear); 2019 multiplies it by fε.
    const double yf2006 = gear.ToothFormFactorISO;
    const double yf2019 = yf2006 * out.Iso2019.ContactRatioFactor;
    out.Iso2006.ToothFormFactor = yf2006;
    out.Iso2006.StressCorrectionFactor = ys;
    out.Iso2006.Product = yf2006 * ys * out.Iso2006.HelixAngleFactor;
    out.Iso2019.ToothFormFactor = yf2019;
    out.Iso2019.StressCorrectionFactor = ys;
    out.Iso2019.Product = yf2019 * ys * out.Iso2019.HelixAngleFactor;
    return out;
}

} // namespace

double Iso6336StressCorrectionFactor(double chordToMomentArm, double notchParameter)
{
    const double L = chordToMomentArm;
    return (1.2 + 0.13 * L) * std::pow(notchParameter, 1 / (1.21 + 2.3 / L));
}

double Iso6336HelixAngleFactor2006(double overlapRatio, double helixAngle)
{
    return 1 - std::min(overlapRatio, OverlapLimit) * LimitedHelixDegrees(helixAngle) / 120;
}

double Iso6336HelixAngleFactor2019(double overlapRatio, double helixAngle)
{
    const double c = std::cos(DegreesToRadians(LimitedHelixDegrees(helixAngle)));
    return Iso6336HelixAngleFactor2006(overlapRatio, helixAngle) / (c * c * c);
}

double Iso6336ContactRatioFactor(double overlapRatio, double virtualContactRatio)
{
    const double eb = overlapRatio;
    const double ean = virtualContactRatio;
    // A spur pair has εβ exactly 0 (sin 0 = 0), so the test is exact.
    if (eb == 0)
        return ean < 2 ? 1 : 0.7; // (10), (11)
    if (eb >= 1)
        return 1 / std::sqrt(ean); // (14)
    if (ean < 2)
        return std::sqrt(1 - eb + eb / ean);       // (12)
    return std::sqrt((1 - eb) / 2 + eb / ean); // (13)
}

TIso6336Comparison Iso6336ComparisonOf(const TResultSet &result)
{
    return {ComparisonOf(result, result.Pinion), ComparisonOf(result, result.Wheel)};
}
