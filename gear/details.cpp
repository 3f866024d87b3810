/*
 * Turns a calculation's results and a tooth-root strength rating into titled groups of display
 * rows. Each row holds a symbol, a name, a value in its shown unit and an optional note. DetailsOf
 * computes the limits once and hands them, with the result set, to the builders for pinion and
 * wheel. It then adds the pair, both tooth roots and, when asked, the ISO 6336-3 comparison of
 * each gear. RatingDetailsOf adds a load group and one root-strength group per gear. A value that
 * is not known becomes NaN, and DetailName shows a row's note beside its name only in that case.
 */
#include "gear/details.h"

#include "gear/iso6336.h"
#include "gear/limits.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

// Unit strings placed in the rows; an empty unit marks a plain number, and the rating rows write
// their other units inline.
constexpr const char *Mm = "mm";
constexpr const char *Degrees = "°";
constexpr const char *None = "";
constexpr const char *Stress = "N/mm\u00B2";

// Rows show angles in degrees, while the results hold them in radians.
double Deg(double radians) { return RadiansToDegrees(radians); }

// Gives no note while the value is finite; otherwise it tells a gear with no cutter tooth count
// (UnsetValue) apart from one that the given cutter cannot cut.
const char *CutterNote(const TGearResult &g, double value)
{
    if (std::isfinite(value))
        return nullptr;
    return g.NumberOfTeethCutter == UnsetValue ? "no cutter given" : "the cutter cannot cut this wheel";
}

TDetailNote ActiveProfileNote(const TGearLimits &l, bool wheel)
{
    // A note is made only when dNf is not finite and the mate's tip runs past the tangent point by
    // a positive distance; a NaN distance fails the test and gives no note.
    if (std::isfinite(l.StartOfActiveProfileDiameter) || !(l.MateTipPastTangentPoint > 0))
        return {};
    char past[32];
    // Three decimals, so 0.1234 becomes "0.123" and the wheel's note reads "none: the mate's tip
    // passes T2 by 0.123 mm"; if to_chars fails, the number comes out empty.
    const auto [end, ec] =
        std::to_chars(past, past + sizeof past, l.MateTipPastTangentPoint, std::chars_format::fixed, 3);
    return std::string("none: the mate's tip passes T") + (wheel ? "2" : "1") + " by " +
           std::string(past, ec == std::errc() ? end : past) + " mm";
}

TDetailGroup GearGroup(const char *title, const TResultSet &result, const TGearResult &g, const TGearLimits &l,
                       bool wheel)
{
    // The san row is derived here through NormalTipThickness rather than read from the results;
    // the notes on dNf, dFf and xmin appear only when DetailName finds their value not finite.
    TDetailGroup group{title,
            {{"d", "Reference diameter", g.ReferenceDiameter, Mm},
             {"db", "Base diameter", g.BaseDiameter, Mm},
             {"da", "Tip diameter", g.TipDiameter, Mm},
             {"df", "Root diameter", g.RootDiameter, Mm},
             {"ha", "Addendum", g.Addendum, Mm},
             {"hf", "Dedendum", g.Deddendum, Mm},
             {"h", "Tooth depth", g.ToothDepth, Mm},
             {"st", "Transverse tooth thickness", g.TransverseToothThickness, Mm},
             {"sn", "Normal tooth thickness", g.NormalToothThickness, Mm},
             {"sat", "Transverse tip thickness", g.TipToothThickness, Mm},
             {"san", "Normal tip thickness", NormalTipThickness(result, g), Mm},
             {"zn", "Virtual number of teeth", g.VirtualNumberOfTeeth, None},
             {"dn", "Virtual reference diameter", g.VirtualReferenceDiameter, Mm},
             {"dbn", "Virtual base diameter", g.VirtualBaseDiameter, Mm},
             {"dan", "Virtual tip diameter", g.VirtualTipDiameter, Mm},
             {"dNf", "Start of active profile diameter", l.StartOfActiveProfileDiameter, Mm,
              ActiveProfileNote(l, wheel)},
             {"dFf", "Root form diameter", l.RootFormDiameter, Mm, CutterNote(g, l.RootFormDiameter)},
             {"ρfP,max", "Largest tip radius of the basic rack", l.MaximumRackTipRadius, Mm},
             {"xmin", "Least rack shift without undercut", l.SmallestShiftWithoutUndercut, None,
              std::isfinite(l.SmallestShiftWithoutUndercut) ? nullptr : "internal wheel"}}};
    // Only an internal wheel is cut by a pinion-type cutter here.
    if (g.NumberOfTeeth < 0)
        group.Rows.push_back({"df,0", "Root diameter cut by the cutter", l.RootDiameterByCutter, Mm,
                              CutterNote(g, l.RootDiameterByCutter)});
    return group;
}

TDetailGroup RootGroup(const char *title, const TGearResult &g)
{
    // Angles of the load point and of the critical section are held in radians and turned into
    // degrees; the two YF rows share a symbol and differ by the standard named in the row.
    const TToothRootValues &r = g.ToothRoot;
    return {title,
            {{"den", "Diameter of the load point", r.LoadPointDiameter, Mm},
             {"αen", "Pressure angle at the load point", Deg(r.LoadPointPressureAngle), Degrees},
             {"γe", "Half angle of the tooth at the load point", Deg(r.LoadPointHalfAngle), Degrees},
             {"αFen", "Load direction angle", Deg(r.LoadDirectionAngle), Degrees},
             {"ρ", "Fillet radius of the generating tool", r.FilletRadius, Mm},
             {"E", "Auxiliary value E", r.AuxiliaryE, Mm},
             {"G", "Auxiliary value G", r.AuxiliaryG, None},
             {"H", "Auxiliary value H", r.AuxiliaryH, None},
             {"θ", "Auxiliary angle of the critical section", Deg(r.CriticalSectionAngle), Degrees},
             {"sFn", "Tooth root chord", g.ToothRootChord, Mm},
             {"hFe", "Bending moment arm", g.BendingMomentArm, Mm},
             {"ρF", "Fillet radius at the critical section", g.CriticalFilletRadius, Mm},
             {"L", "sFn / hFe", r.ChordToMomentArm, None},
             {"qs", "Notch parameter sFn / (2 ρF)", r.NotchParameter, None},
             {"YF", "Tooth form factor (ISO 6336-3)", g.ToothFormFactorISO, None},
             {"YF", "Tooth form factor (JIS B 1759)", g.ToothFormFactorJIS, None},
             {"YS", "Stress correction factor", g.StressCorrectionFactor, None},
             {"Yβ", "Helix angle factor", g.HelixAngleFactor, None}}};
}

// The factors of ISO 6336-3 as its 2006 and 2019 editions publish them,
// beside this program's product, to compare with the four results.
TDetailGroup Iso6336Group(const char *title, const TIso6336Gear &iso)
{
    // The model leaves a value empty only where an internal wheel makes it not
    // comparable; its reason says why at length, too long for a row.
    const char *note = iso.NotComparableReason != nullptr ? "not comparable" : nullptr;
    // An empty optional becomes NaN, so its row shows as not known, with the note; the helix angle
    // factors, fε and this program's product are plain doubles and carry no note.
    const auto value = [](const std::optional<double> &v) {
        return v.value_or(std::numeric_limits<double>::quiet_NaN());
    };
    const TIso6336Factors &e2006 = iso.Iso2006;
    const TIso6336Factors2019 &e2019 = iso.Iso2019;
    return {title,
            {{"YF", "Tooth form factor (2006)", value(e2006.ToothFormFactor), None, note},
             {"YS", "Stress correction factor (2006)", value(e2006.StressCorrectionFactor), None, note},
             {"Yβ", "Helix angle factor (2006)", e2006.HelixAngleFactor, None},
             {"YF·YS·Yβ", "Product (2006)", value(e2006.Product), None, note},
             {"YF", "Tooth form factor with fε (2019)", value(e2019.ToothFormFactor), None, note},
             {"YS", "Stress correction factor (2019)", value(e2019.StressCorrectionFactor), None, note},
             {"Yβ", "Helix angle factor (2019)", e2019.HelixAngleFactor, None},
             {"fε", "Contact ratio factor, in YF (2019)", e2019.ContactRatioFactor, None},
             {"YF·YS·Yβ", "Product (2019)", value(e2019.Product), None, note},
             {"YF·YS·Yβ", "Product of this program's factors", iso.RootFactorProduct, None}}};
}

// The rating's fields are UnsetValue where not known; a row's are NaN.
double Known(double value)
{
    // Infinities are folded in too, so only finite rating values reach a row: UnsetValue and +inf
    // both come out NaN.
    return value == UnsetValue || !std::isfinite(value) ? std::numeric_limits<double>::quiet_NaN() : value;
}

// The rating keeps T1 and P, tied by T1 = P·30000/(π·n1).
double RatingSpeedOf(const TRating &rating)
{
    const double p = Known(rating.Power), t = Known(rating.Torque);
    // With P in kW and T1 in N·m, P = 10 and T1 = 100 give 10·30000/(π·100) ≈ 954.9 1/min; a
    // torque that is zero, negative or not known gives NaN, and so does an unknown power.
    return t > 0 ? p * 30000 / (std::numbers::pi * t) : std::numeric_limits<double>::quiet_NaN();
}

TDetailGroup GearRatingGroup(const char *title, const TGearRating &g, double minimumSafetyFactor)
{
    // A gear that could not be rated gets a single safety factor row whose note is the failure
    // text, in place of the full list.
    if (!g.Failure.empty())
        return {title, {{"SF", "Safety factor", Known(UnsetValue), None, g.Failure}}};
    // The last row's name follows g.Holds, while its value is SF divided by SFmin: SF 1.6 with
    // SFmin 1.4 gives about 1.143, and an unknown SFmin makes it NaN.
    return {title,
            {{"b", "Facewidth", Known(g.Facewidth), Mm},
             {"YF", "Tooth form factor", Known(g.ToothFormFactor), None},
             {"YS", "Stress correction factor", Known(g.StressCorrectionFactor), None},
             {"Y\u03B2", "Helix angle factor", Known(g.HelixAngleFactor), None},
             {"YB", "Rim thickness factor", Known(g.RimThicknessFactor), None},
             {"YDT", "Deep tooth factor", Known(g.DeepToothFactor), None},
             {"\u03C3F0", "Nominal tooth-root stress", Known(g.NominalStress), Stress},
             {"\u03C3F", "Tooth-root stress", Known(g.Stress), Stress},
             {"NL", "Number of load cycles", Known(g.LoadCycles), None},
             {"YNT", "Life factor", Known(g.LifeFactor), None},
             {"Y\u03B4relT", "Relative notch sensitivity factor", Known(g.NotchSensitivityFactor), None},
             {"YRrelT", "Relative surface factor", Known(g.SurfaceFactor), None},
             {"YX", "Size factor", Known(g.SizeFactor), None},
             {"\u03C3FG", "Tooth-root stress limit", Known(g.LimitStress), Stress},
             {"\u03C3FP", "Permissible tooth-root stress", Known(g.PermissibleStress), Stress},
             {"SF", "Safety factor", Known(g.SafetyFactor), None},
             {"SF/SFmin", g.Holds ? "Holds: SF \u2265 SFmin" : "Does not hold: SF < SFmin",
              Known(g.SafetyFactor) / Known(minimumSafetyFactor), None}}};
}

} // namespace

double NormalTipThickness(const TResultSet &result, const TGearResult &gear)
{
    // For a spur gear, β = 0 gives βa = 0 and san = sat. With β = 15° and da/d = 1.1, tan βa =
    // 0.2679·1.1 ≈ 0.295, so βa ≈ 16.4° and san ≈ 0.959·sat.
    const double beta = result.BasicRack.HelixAngle;
    const double betaA = std::atan(std::tan(beta) * gear.TipDiameter / gear.ReferenceDiameter);
    return gear.TipToothThickness * std::cos(betaA);
}

std::string DetailName(const TDetailRow &row)
{
    std::string name = row.Name;
    // A note on a finite value stays hidden; a NaN root form diameter with no cutter given reads
    // "Root form diameter (no cutter given)".
    if (!row.Note.Text.empty() && !std::isfinite(row.Value))
        name.append(" (").append(row.Note.Text).append(")");
    return name;
}

std::vector<TDetailGroup> DetailsOf(const TResultSet &result, TIso6336Groups iso6336)
{
    const TBasicRackResult &rack = result.BasicRack;
    const TGearPairResult &pair = result.GearPair;
    // The limits are computed once and shared by both gear groups and the pair group, whose a0 row
    // gets a note when the distance is NaN.
    const TLimits limits = LimitsOf(result);
    const double a0 = limits.GearPair.CenterDistanceAtZeroBacklash;
    std::vector<TDetailGroup> groups{
        {"Basic rack",
         {{"mt", "Transverse module", rack.TransverseModule, Mm},
          {"αt", "Transverse pressure angle", Deg(rack.TransversePressureAngle), Degrees},
          {"βb", "Base helix angle", Deg(rack.BaseHelixAngle), Degrees},
          {"pbt", "Transverse base pitch", rack.TransverseBasePitch, Mm}}},
        GearGroup("Pinion", result, result.Pinion, limits.Pinion, false),
        GearGroup("Wheel", result, result.Wheel, limits.Wheel, true),
        {"Gear pair",
         {{"a", "Centre distance", pair.CenterDistance, Mm},
          {"jbn", "Normal base backlash", pair.NormalBaseBacklash, Mm},
          {"jbt", "Transverse base backlash", pair.TransverseBaseBacklash, Mm},
          {"a0", "Centre distance at zero backlash", a0, Mm, std::isfinite(a0) ? nullptr : "no such distance"},
          {"Σx0", "Sum of rack shifts for zero backlash at a", limits.GearPair.SumOfShiftsAtZeroBacklash, None},
          {"αwt", "Working pressure angle", Deg(pair.WorkingPressureAngle), Degrees},
          {"dw1", "Working pitch diameter of the pinion", pair.WorkingPitchDiameterPinion, Mm},
          {"dw2", "Working pitch diameter of the wheel", pair.WorkingPitchDiameterWheel, Mm},
          {"gα", "Length of path of contact", pair.LengthOfPathOfContact, Mm},
          {"εα", "Transverse contact ratio", pair.TransverseContactRatio, None},
          {"εα,u", "Usable transverse contact ratio", limits.GearPair.UsableTransverseContactRatio, None},
          {"εβ", "Overlap ratio", pair.OverlapRatio, None},
          {"εγ", "Total contact ratio", pair.TotalContactRatio, None},
          {"εαn", "Virtual contact ratio", pair.VirtualContactRatio, None}}},
        RootGroup("Tooth root of the pinion", result.Pinion),
        RootGroup("Tooth root of the wheel", result.Wheel),
    };
    // Iso6336ComparisonOf runs only on this branch, so passing Omitted skips that computation.
    if (iso6336 == TIso6336Groups::Listed) {
        const TIso6336Comparison iso = Iso6336ComparisonOf(result);
        groups.push_back(Iso6336Group("ISO 6336-3 comparison, pinion", iso.Pinion));
        groups.push_back(Iso6336Group("ISO 6336-3 comparison, wheel", iso.Wheel));
    }
    return groups;
}

std::vector<TDetailGroup> RatingDetailsOf(const TRating &rating)
{
    constexpr const char *load = "Load";
    constexpr const char *pinion = "Root strength of the pinion";
    constexpr const char *wheel = "Root strength of the wheel";
    // A load that is not rated yields just one group with one row, whose note is the failure text;
    // both gear groups are then left out.
    if (!rating.Failure.empty())
        return {{load, {{"SF", "Safety factor", Known(UnsetValue), None, rating.Failure}}}};
    const TRatingLife &life = rating.PermissibleLife;
    // Unlimited and exceeded lives have no hours to show; their note appears because the value in
    // the last row is then NaN.
    const char *lifeNote = life.Kind == TRatingLife::Unlimited  ? "unlimited"
                           : life.Kind == TRatingLife::Exceeded ? "not even statically"
                                                                : nullptr;
    return {{load,
             {{"T1", "Pinion torque", Known(rating.Torque), "N\u00B7m"},
              {"P", "Power", Known(rating.Power), "kW"},
              {"n1", "Pinion speed", Known(RatingSpeedOf(rating)), "1/min"},
              {"v", "Pitch line velocity", Known(rating.PitchLineVelocity), "m/s"},
              {"Ft", "Nominal tangential force", Known(rating.TangentialForce), "N"},
              {"u", "Gear ratio", Known(rating.GearRatio), None},
              {"KA", "Application factor", Known(rating.ApplicationFactor), None},
              {"K\u03B3", "Mesh load factor", Known(rating.MeshLoadFactor), None},
              {"Kv", "Dynamic factor", Known(rating.DynamicFactor), None},
              {"KF\u03B2", "Face load factor", Known(rating.FaceLoadFactor), None},
              {"KF\u03B1", "Transverse load factor", Known(rating.TransverseLoadFactor), None},
              {"SFmin", "Minimum safety factor", Known(rating.MinimumSafetyFactor), None},
              {"T1,perm", "Permissible pinion torque", Known(rating.PermissibleTorque), "N\u00B7m"},
              {"Pperm", "Permissible power", Known(rating.PermissiblePower), "kW"},
              {"Lh,perm", "Permissible life", life.Kind == TRatingLife::Finite ? Known(life.Hours) : Known(UnsetValue),
               "h", lifeNote}}},
            GearRatingGroup(pinion, rating.Pinion, rating.MinimumSafetyFactor),
            GearRatingGroup(wheel, rating.Wheel, rating.MinimumSafetyFactor)};
}
