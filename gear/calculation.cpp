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
    gear.CopyTo(r);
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
    r.ToothRoot = RootValues;
}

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
