#include "gear/calculation.h"

namespace {

void SetGear(TGear &gear, const TGearInput &in)
{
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

TGearResult GearResult(const TGear &gear)
{
    TGearResult r;
    r.NumberOfTeeth = gear.GetNumberOfTeeth();
    r.NumberOfTeethCutter = gear.GetNumberOfTeethCutter();
    r.RackShiftCoefficient = gear.GetRackShiftCoefficient();
    r.RackShiftCoefficientCutter = gear.GetRackShiftCoefficientCutter();
    r.TipDiameter = gear.GetTipDiameter();
    r.Addendum = gear.GetAddendum();
    r.RootDiameter = gear.GetRootDiameter();
    r.Deddendum = gear.GetDeddendum();
    r.Facewidth = gear.GetFacewidth();

    const TGear::TGeometry g = gear.Geometry();
    r.ReferenceDiameter = g.ReferenceDiameter;
    r.BaseDiameter = g.BaseDiameter;
    r.ProfileShiftDiameter = g.ProfileShiftDiameter;
    r.ProfileShiftPressureAngle = g.ProfileShiftPressureAngle;
    r.TipPressureAngle = g.TipPressureAngle;
    r.RootPressureAngle = g.RootPressureAngle;
    r.ToothDepth = g.ToothDepth;
    r.ToothThicknessHalfAngle = g.ToothThicknessHalfAngle;
    r.TransverseToothThickness = g.TransverseToothThickness;
    r.NormalToothThickness = g.NormalToothThickness;
    r.BaseToothThicknessHalfAngle = g.BaseToothThicknessHalfAngle;
    r.BaseTransverseToothThickness = g.BaseTransverseToothThickness;
    r.BaseNormalToothThickness = g.BaseNormalToothThickness;
    r.TipToothThicknessHalfAngle = g.TipToothThicknessHalfAngle;
    r.TipToothThickness = g.TipToothThickness;
    r.ProfileShiftToothThicknessHalfAngle = g.ProfileShiftToothThicknessHalfAngle;
    r.ProfileShiftToothThickness = g.ProfileShiftToothThickness;
    r.RootToothThicknessHalfAngle = g.RootToothThicknessHalfAngle;
    r.RootToothThickness = g.RootToothThickness;
    r.SpaceWidthHalfAngle = g.SpaceWidthHalfAngle;
    r.TransverseSpaceWidth = g.TransverseSpaceWidth;
    r.NormalSpaceWidth = g.NormalSpaceWidth;
    r.BaseSpaceWidthHalfAngle = g.BaseSpaceWidthHalfAngle;
    r.BaseTransverseSpaceWidth = g.BaseTransverseSpaceWidth;
    r.TipSpaceWidthHalfAngle = g.TipSpaceWidthHalfAngle;
    r.TipSpaceWidth = g.TipSpaceWidth;
    r.ProfileShiftSpaceWidthHalfAngle = g.ProfileShiftSpaceWidthHalfAngle;
    r.ProfileShiftSpaceWidth = g.ProfileShiftSpaceWidth;
    r.RootSpaceWidthHalfAngle = g.RootSpaceWidthHalfAngle;
    r.RootSpaceWidth = g.RootSpaceWidth;
    r.RootFilletRadius = gear.GetRootFilletRadius();
    r.ResidualFilletUndercut = gear.GetResidualFilletUndercut();
    r.VirtualNumberOfTeeth = g.VirtualNumberOfTeeth;
    r.VirtualReferenceDiameter = g.VirtualReferenceDiameter;
    r.VirtualBaseDiameter = g.VirtualBaseDiameter;
    r.VirtualTipDiameter = g.VirtualTipDiameter;

    r.ToothFormFactorISO = gear.GetToothFormFactorISO();
    r.ToothFormFactorJIS = gear.GetToothFormFactorJIS();
    r.StressCorrectionFactor = gear.GetStressCorrectionFactor();
    r.HelixAngleFactor = gear.GetHelixAngleFactor();
    const TGear::TToothRoot root = gear.ToothRoot();
    r.ToothRootChord = root.ToothRootChord;
    r.CriticalFilletRadius = root.CriticalFilletRadius;
    r.BendingMomentArm = root.BendingMomentArm;
    r.ToothRoot = gear.ToothRootValues();
    return r;
}

TGearPairResult PairResult(const TGearPair &pair)
{
    TGearPairResult r;
    r.CenterDistance = pair.GetCenterDistance();
    r.NormalBaseBacklash = pair.GetNormalBaseBacklash();
    r.TransverseBaseBacklash = pair.GetTransverseBaseBacklash();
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

TResultSet Calculate(const TInputSet &input)
{
    TBasicRack rack;
    TGear pinion(rack);
    TGear wheel(rack);
    TGearPair pair(pinion, wheel);

    rack.SetNormalModule(input.NormalModule);
    rack.SetNormalPressureAngle(input.NormalPressureAngle);
    rack.SetHelixAngle(input.HelixAngle);
    SetGear(pinion, input.Pinion);
    SetGear(wheel, input.Wheel);
    if (input.Arrangement == TEntered::First) {
        pair.SetCenterDistance(input.CenterDistance);
        pair.ResetNormalBaseBacklash();
    } else {
        pair.ResetCenterDistance();
        pair.SetNormalBaseBacklash(input.NormalBaseBacklash);
    }
    pair.SetTransverseBaseBacklash(input.TransverseBaseBacklash);

    const auto results = [&] { return TResultSet{RackResult(rack), GearResult(pinion), GearResult(wheel), PairResult(pair)}; };
    TCalculationStage stage = TCalculationStage::TransverseValues;
    try {
        rack.CalculateTransverseValues();
        stage = TCalculationStage::PinionGeometry;
        pinion.CalculateGeometry();
        stage = TCalculationStage::WheelGeometry;
        wheel.CalculateGeometry();
        stage = TCalculationStage::Arrangement;
        pair.CalculateArrangement();
        stage = TCalculationStage::PinionToothRoot;
        pinion.CalculateToothRootFactors();
        stage = TCalculationStage::WheelToothRoot;
        wheel.CalculateToothRootFactors();
    } catch (const TCalculationError &error) {
        throw TCalculationFailure(error, stage, results());
    }
    return results();
}
