/*
 * Computes one gear pair: Calculate builds a basic rack, two gears that refer to it and a pair
 * that refers to both, copies the inputs into them, and runs the model's steps in a fixed order
 * while recording which step is running. Each gear's facewidth and cutter inputs are checked just
 * before that gear's geometry, using the same error functions the front ends call, so both refuse
 * the same values. When a step throws TCalculationError, every model field is copied into a
 * TResultSet by RackResult, GearResult and PairResult, and the error is thrown again as
 * TCalculationFailure with that step and those partial values. A failed arrangement with no
 * contact gets a sentence appended saying where the teeth would mesh.
 */
#include "gear/calculation.h"

#include "gear/warnings.h"

#include <charconv>
#include <cmath>

namespace {

// The value as typed or read, whatever its size: 2.5, 0, 1e+308.
std::string Shortest(double v)
{
    // With no format given, to_chars writes the shortest text that reads back as the same double,
    // such as 2.5 or 1e+308; 32 characters hold any such text. If it fails, the range is empty and
    // an empty string is returned.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

// The checks of one gear's inputs, in the order a user reads them.
std::string GearInputError(const TGearInput &in, const char *gear)
{
    // Only the first problem is reported: the cutter is checked only when the facewidth passes,
    // and its shift only when its teeth pass.
    std::string error = FacewidthError(in.Facewidth, gear);
    // Only an internal gear is cut by the cutter; an external one ignores it.
    const bool cutterGiven = in.NumberOfTeethCutter != UnsetValue || in.RackShiftCoefficientCutter != UnsetValue;
    // A negative number of teeth marks an internal gear, as CutterTeethError also assumes.
    if (error.empty() && in.NumberOfTeeth < 0 && cutterGiven) {
        error = CutterTeethError(in.NumberOfTeethCutter, in.NumberOfTeeth);
        if (error.empty())
            error = CutterShiftError(in.RackShiftCoefficientCutter);
    }
    return error;
}

void SetGear(TGear &gear, const TGearInput &in)
{
    // The values are copied here unchecked; Calculate checks them through GearInputError before
    // the gear's geometry step.
    gear.SetNumberOfTeeth(in.NumberOfTeeth);
    gear.SetRackShiftCoefficient(in.RackShiftCoefficient);
    gear.SetFacewidth(in.Facewidth);
    gear.SetRootFilletRadius(in.RootFilletRadius);
    gear.SetResidualFilletUndercut(in.ResidualFilletUndercut);
    gear.SetNumberOfTeethCutter(in.NumberOfTeethCutter);
    gear.SetRackShiftCoefficientCutter(in.RackShiftCoefficientCutter);
    // The alternative not entered is the one the geometry computes: the model
    // takes an unset diameter as the sign that the other one is the input.
    if (in.Tip == TEntered::First) {
        gear.SetTipDiameter(in.TipDiameter);
        gear.ResetAddendum();
    } else {
        gear.ResetTipDiameter();
        gear.SetAddendum(in.Addendum);
    }
    if (in.Root == TEntered::First) {
        gear.SetRootDiameter(in.RootDiameter);
        gear.ResetDeddendum();
    } else {
        gear.ResetRootDiameter();
        gear.SetDeddendum(in.Deddendum);
    }
}

// This is called after success and also from the failure handler, so it reads whatever the rack
// holds at that moment, computed or not.
TBasicRackResult RackResult(const TBasicRack &rack)
{
    TBasicRackResult r;
    r.NormalModule = rack.GetNormalModule();
    r.NormalPressureAngle = rack.GetNormalPressureAngle();
    r.HelixAngle = rack.GetHelixAngle();
    r.TransverseModule = rack.GetTransverseModule();
    r.TransversePressureAngle = rack.GetTransversePressureAngle();
    r.BaseHelixAngle = rack.GetBaseHelixAngle();
    r.TransversePitch = rack.GetTransversePitch();
    r.NormalPitch = rack.GetNormalPitch();
    r.TransverseBasePitch = rack.GetTransverseBasePitch();
    r.NormalBasePitch = rack.GetNormalBasePitch();
    return r;
}

// CopyTo is a member function, so it can read every field of the gear directly.
TGearResult GearResult(const TGear &gear)
{
    TGearResult r;
    gear.CopyTo(r);
    return r;
}

TGearPairResult PairResult(const TGearPair &pair)
{
    TGearPairResult r;
    r.CenterDistance = pair.GetCenterDistance();
    r.NormalBaseBacklash = pair.GetNormalBaseBacklash();
    r.TransverseBaseBacklash = pair.GetTransverseBaseBacklash();
    // The arrangement values are fetched once as a struct; the other pair values come from
    // separate getters.
    const TGearPair::TArrangement a = pair.Arrangement();
    r.CircumferentialBacklash = a.CircumferentialBacklash;
    r.WorkingPitchDiameterPinion = a.WorkingPitchDiameterPinion;
    r.WorkingPitchDiameterWheel = a.WorkingPitchDiameterWheel;
    r.WorkingPressureAngle = pair.GetWorkingPressureAngle();
    r.WorkingDepth = a.WorkingDepth;
    r.EffectiveFacewidth = a.EffectiveFacewidth;
    r.WorkingCircumferentialBacklash = a.WorkingCircumferentialBacklash;
    r.GearRatio = a.GearRatio;
    r.LengthOfPathOfContact = a.LengthOfPathOfContact;
    r.TransverseContactRatio = a.TransverseContactRatio;
    r.OverlapRatio = pair.GetOverlapRatio();
    r.TotalContactRatio = a.TotalContactRatio;
    r.VirtualContactRatio = pair.GetVirtualContactRatio();
    return r;
}

} // namespace

// `facewidth > 0` is false for NaN too, so NaN is refused. Example: -2 for the pinion gives "The
// facewidth of the pinion b = -2 mm must be greater than 0."
std::string FacewidthError(double facewidth, const char *gear)
{
    // A facewidth of 0 would divide the root stress by 0; a negative one has no meaning.
    if (facewidth > 0)
        return {};
    return "The facewidth of the " + std::string(gear) + " b = " + Shortest(facewidth) +
           " mm must be greater than 0.";
}

std::string CutterTeethError(double z0, double z)
{
    // This refuses NaN, infinities, fractions such as 12.5, and anything below 1.
    if (!(std::isfinite(z0) && z0 >= 1 && std::floor(z0) == z0))
        return "The number of teeth of the cutter z0 = " + Shortest(z0) + " must be a whole number of at least 1.";
    // The limit is strict: for z = -60, z0 = 60 is refused and z0 = 59 passes. An unset or
    // non-negative z skips this check.
    if (z != UnsetValue && z < 0 && !(z0 < -z))
        return "The number of teeth of the cutter z0 = " + Shortest(z0) +
               " must be smaller than the number of teeth of the internal wheel it cuts, " + Shortest(-z) + ".";
    return {};
}

std::string CutterShiftError(double x0)
{
    // Both bounds are inclusive, so -1 and 1.5 pass; NaN fails both comparisons and is refused.
    if (x0 >= RackShiftLow && x0 <= RackShiftHigh)
        return {};
    return "The rack shift coefficient of the cutter x0 = " + Shortest(x0) + " must lie within " +
           Shortest(RackShiftLow) + " ... " + Shortest(RackShiftHigh) + ".";
}

void TGear::CopyTo(TGearResult &r) const
{
    r.NumberOfTeeth = NumberOfTeeth;
    r.NumberOfTeethCutter = NumberOfTeethCutter;
    r.RackShiftCoefficient = RackShiftCoefficient;
    r.RackShiftCoefficientCutter = RackShiftCoefficientCutter;
    r.TipDiameter = TipDiameter;
    r.Addendum = Addendum;
    r.RootDiameter = RootDiameter;
    r.Deddendum = Deddendum;
    r.Facewidth = Facewidth;
    r.ReferenceDiameter = ReferenceDiameter;
    r.BaseDiameter = BaseDiameter;
    r.ProfileShiftDiameter = ProfileShiftDiameter;
    r.ProfileShiftPressureAngle = ProfileShiftPressureAngle;
    r.TipPressureAngle = TipPressureAngle;
    r.RootPressureAngle = RootPressureAngle;
    r.ToothDepth = ToothDepth;
    r.ToothThicknessHalfAngle = ToothThicknessHalfAngle;
    r.TransverseToothThickness = TransverseToothThickness;
    r.NormalToothThickness = NormalToothThickness;
    r.BaseToothThicknessHalfAngle = BaseToothThicknessHalfAngle;
    r.BaseTransverseToothThickness = BaseTransverseToothThickness;
    r.BaseNormalToothThickness = BaseNormalToothThickness;
    r.TipToothThicknessHalfAngle = TipToothThicknessHalfAngle;
    r.TipToothThickness = TipToothThickness;
    r.ProfileShiftToothThicknessHalfAngle = ProfileShiftToothThicknessHalfAngle;
    r.ProfileShiftToothThickness = ProfileShiftToothThickness;
    r.RootToothThicknessHalfAngle = RootToothThicknessHalfAngle;
    r.RootToothThickness = RootToothThickness;
    r.SpaceWidthHalfAngle = SpaceWidthHalfAngle;
    r.TransverseSpaceWidth = TransverseSpaceWidth;
    r.NormalSpaceWidth = NormalSpaceWidth;
    r.BaseSpaceWidthHalfAngle = BaseSpaceWidthHalfAngle;
    r.BaseTransverseSpaceWidth = BaseTransverseSpaceWidth;
    r.TipSpaceWidthHalfAngle = TipSpaceWidthHalfAngle;
    r.TipSpaceWidth = TipSpaceWidth;
    r.ProfileShiftSpaceWidthHalfAngle = ProfileShiftSpaceWidthHalfAngle;
    r.ProfileShiftSpaceWidth = ProfileShiftSpaceWidth;
    r.RootSpaceWidthHalfAngle = RootSpaceWidthHalfAngle;
    r.RootSpaceWidth = RootSpaceWidth;
    r.RootFilletRadius = RootFilletRadius;
    r.ResidualFilletUndercut = ResidualFilletUndercut;
    r.VirtualNumberOfTeeth = VirtualNumberOfTeeth;
    r.VirtualReferenceDiameter = VirtualReferenceDiameter;
    r.VirtualBaseDiameter = VirtualBaseDiameter;
    r.VirtualTipDiameter = VirtualTipDiameter;
    r.ToothFormFactorISO = ToothFormFactorISO;
    r.ToothFormFactorJIS = ToothFormFactorJIS;
    r.StressCorrectionFactor = StressCorrectionFactor;
    r.HelixAngleFactor = HelixAngleFactor;
    r.ToothRootChord = ToothRootChord;
    r.CriticalFilletRadius = CriticalFilletRadius;
    r.BendingMomentArm = BendingMomentArm;
    // The model's RootValues is the only field copied under a different name.
    r.ToothRoot = RootValues;
}

TResultSet Calculate(const TInputSet &input)
{
    // The objects are built in this order because the gears take the rack and the pair takes both
    // gears.
    TBasicRack rack;
    TGear pinion(rack);
    TGear wheel(rack);
    TGearPair pair(pinion, wheel);

    rack.SetNormalModule(input.NormalModule);
    rack.SetNormalPressureAngle(input.NormalPressureAngle);
    rack.SetHelixAngle(input.HelixAngle);
    SetGear(pinion, input.Pinion);
    SetGear(wheel, input.Wheel);
    // The alternative that was not entered is reset, so the model computes it instead of reading a
    // stale value.
    if (input.Arrangement == TEntered::First) {
        pair.SetCenterDistance(input.CenterDistance);
        pair.ResetNormalBaseBacklash();
    } else {
        pair.ResetCenterDistance();
        pair.SetNormalBaseBacklash(input.NormalBaseBacklash);
    }
    pair.SetTransverseBaseBacklash(input.TransverseBaseBacklash);

    // A single lambda builds the snapshot for both the success path and the failure path, so both
    // report the same fields.
    const auto results = [&] { return TResultSet{RackResult(rack), GearResult(pinion), GearResult(wheel), PairResult(pair)}; };
    // The stage is advanced before each step. A throw therefore reports the step that was running,
    // and the input checks count as part of their gear's geometry step.
    TCalculationStage stage = TCalculationStage::TransverseValues;
    try {
        rack.CalculateTransverseValues();
        stage = TCalculationStage::PinionGeometry;
        // The check throws the model's own error type, so it goes through the same handler and
        // keeps the partial values of the earlier steps.
        if (std::string error = GearInputError(input.Pinion, "pinion"); !error.empty())
            throw TCalculationError(error);
        pinion.CalculateGeometry();
        stage = TCalculationStage::WheelGeometry;
        if (std::string error = GearInputError(input.Wheel, "wheel"); !error.empty())
            throw TCalculationError(error);
        wheel.CalculateGeometry();
        stage = TCalculationStage::Arrangement;
        pair.CalculateArrangement();
        stage = TCalculationStage::PinionToothRoot;
        pinion.CalculateToothRootFactors();
        stage = TCalculationStage::WheelToothRoot;
        wheel.CalculateToothRootFactors();
    } catch (const TCalculationError &error) {
        const TResultSet partial = results();
        // Teeth that do not reach each other at the entered centre distance or
        // backlash: the message says where they would.
        const double contact = partial.GearPair.TransverseContactRatio;
        // A zero or negative contact ratio after the arrangement step means the teeth do not reach
        // each other. The meshing range is only appended when both gears have teeth; the message
        // is joined to the model's with one space.
        if (stage == TCalculationStage::Arrangement && contact <= 0 && partial.Pinion.NumberOfTeeth != 0 &&
            partial.Wheel.NumberOfTeeth != 0)
            throw TCalculationFailure(TCalculationError(error.what() + (" " + MeshingRangeMessage(partial))),
                                      stage, partial);
        // Every other model error is passed on with its message unchanged; exceptions of other
        // types leave uncaught.
        throw TCalculationFailure(error, stage, partial);
    }
    return results();
}
