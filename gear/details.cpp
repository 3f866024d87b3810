#include "gear/details.h"

#include "gear/limits.h"

#include <cmath>

namespace {

constexpr const char *Mm = "mm";
constexpr const char *Degrees = "°";
constexpr const char *None = "";

double Deg(double radians) { return RadiansToDegrees(radians); }

const char *RootFormNote(const TGearResult &g, const TGearLimits &l)
{
    if (std::isfinite(l.RootFormDiameter))
        return nullptr;
    return g.NumberOfTeethCutter == UnsetValue ? "no cutter given" : "the cutter cannot cut this wheel";
}

TDetailGroup GearGroup(const char *title, const TResultSet &result, const TGearResult &g, const TGearLimits &l)
{
    return {title,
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
             {"dNf", "Start of active profile diameter", l.StartOfActiveProfileDiameter, Mm},
             {"dFf", "Root form diameter", l.RootFormDiameter, Mm, RootFormNote(g, l)},
             {"ρfP,max", "Largest tip radius of the basic rack", l.MaximumRackTipRadius, Mm},
             {"xmin", "Smallest rack shift without undercut", l.SmallestShiftWithoutUndercut, None,
              std::isfinite(l.SmallestShiftWithoutUndercut) ? nullptr : "not cut by a rack"}}};
}

TDetailGroup RootGroup(const char *title, const TGearResult &g)
{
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

} // namespace

double NormalTipThickness(const TResultSet &result, const TGearResult &gear)
{
    const double beta = result.BasicRack.HelixAngle;
    const double betaA = std::atan(std::tan(beta) * gear.TipDiameter / gear.ReferenceDiameter);
    return gear.TipToothThickness * std::cos(betaA);
}

std::string DetailName(const TDetailRow &row)
{
    std::string name = row.Name;
    if (row.Note != nullptr && !std::isfinite(row.Value))
        name.append(" (").append(row.Note).append(")");
    return name;
}

std::vector<TDetailGroup> DetailsOf(const TResultSet &result)
{
    const TBasicRackResult &rack = result.BasicRack;
    const TGearPairResult &pair = result.GearPair;
    const TLimits limits = LimitsOf(result);
    const double a0 = limits.GearPair.CenterDistanceAtZeroBacklash;
    return {
        {"Basic rack",
         {{"mt", "Transverse module", rack.TransverseModule, Mm},
          {"αt", "Transverse pressure angle", Deg(rack.TransversePressureAngle), Degrees},
          {"βb", "Base helix angle", Deg(rack.BaseHelixAngle), Degrees},
          {"pbt", "Transverse base pitch", rack.TransverseBasePitch, Mm}}},
        GearGroup("Pinion", result, result.Pinion, limits.Pinion),
        GearGroup("Wheel", result, result.Wheel, limits.Wheel),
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
          {"εβ", "Overlap ratio", pair.OverlapRatio, None},
          {"εγ", "Total contact ratio", pair.TotalContactRatio, None},
          {"εαn", "Virtual contact ratio", pair.VirtualContactRatio, None}}},
        RootGroup("Tooth root of the pinion", result.Pinion),
        RootGroup("Tooth root of the wheel", result.Wheel),
    };
}
