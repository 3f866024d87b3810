#pragma once

// One calculation of a gear pair from a complete input set: the only place
// that knows the order of the model's calculations and which alternatives are
// reset before them. Every front end (window, command line, benchmarks, tests)
// calls Calculate. Plain C++, no user interface and no I/O.

#include "gear/gear.h"

// Which of two alternative quantities the user entered; the other one is computed.
enum class TEntered : unsigned char { First, Second };

// Angles in radians, lengths in mm; UnsetValue for anything not entered.
struct TGearInput
{
    double NumberOfTeeth = UnsetValue, RackShiftCoefficient = UnsetValue, Facewidth = UnsetValue,
           TipDiameter = UnsetValue, Addendum = UnsetValue, RootDiameter = UnsetValue, Deddendum = UnsetValue,
           RootFilletRadius = UnsetValue, ResidualFilletUndercut = UnsetValue,
           NumberOfTeethCutter = UnsetValue, RackShiftCoefficientCutter = UnsetValue;
    TEntered Tip = TEntered::First;  // First: TipDiameter entered, Second: Addendum
    TEntered Root = TEntered::First; // First: RootDiameter, Second: Deddendum
};

struct TInputSet
{
    double NormalModule = UnsetValue, NormalPressureAngle = UnsetValue /*rad*/, HelixAngle = UnsetValue /*rad*/;
    TGearInput Pinion, Wheel;
    double CenterDistance = UnsetValue, NormalBaseBacklash = UnsetValue, TransverseBaseBacklash = UnsetValue;
    // First: CenterDistance, Second: NormalBaseBacklash (or, when that is
    // UnsetValue, TransverseBaseBacklash). TransverseBaseBacklash is passed on as given.
    TEntered Arrangement = TEntered::First;
};

// Every field of the model objects after a run, by the model's names; a field
// never set holds UnsetValue. Angles in radians, lengths in mm.
struct TBasicRackResult
{
    double NormalModule = UnsetValue, NormalPressureAngle = UnsetValue, HelixAngle = UnsetValue,
           TransverseModule = UnsetValue, TransversePressureAngle = UnsetValue, BaseHelixAngle = UnsetValue,
           TransversePitch = UnsetValue, NormalPitch = UnsetValue, TransverseBasePitch = UnsetValue,
           NormalBasePitch = UnsetValue;
};

struct TGearResult
{
    // Inputs, with the computed alternative filled in.
    double NumberOfTeeth = UnsetValue, NumberOfTeethCutter = UnsetValue, RackShiftCoefficient = UnsetValue,
           RackShiftCoefficientCutter = UnsetValue, TipDiameter = UnsetValue, Addendum = UnsetValue,
           RootDiameter = UnsetValue, Deddendum = UnsetValue, Facewidth = UnsetValue;
    // Geometry.
    double ReferenceDiameter = UnsetValue, BaseDiameter = UnsetValue, ProfileShiftDiameter = UnsetValue,
           ProfileShiftPressureAngle = UnsetValue, TipPressureAngle = UnsetValue, RootPressureAngle = UnsetValue,
           ToothDepth = UnsetValue, ToothThicknessHalfAngle = UnsetValue, TransverseToothThickness = UnsetValue,
           NormalToothThickness = UnsetValue, BaseToothThicknessHalfAngle = UnsetValue,
           BaseTransverseToothThickness = UnsetValue, BaseNormalToothThickness = UnsetValue,
           TipToothThicknessHalfAngle = UnsetValue, TipToothThickness = UnsetValue,
           ProfileShiftToothThicknessHalfAngle = UnsetValue, ProfileShiftToothThickness = UnsetValue,
           RootToothThicknessHalfAngle = UnsetValue, RootToothThickness = UnsetValue,
           SpaceWidthHalfAngle = UnsetValue, TransverseSpaceWidth = UnsetValue, NormalSpaceWidth = UnsetValue,
           BaseSpaceWidthHalfAngle = UnsetValue, BaseTransverseSpaceWidth = UnsetValue,
           TipSpaceWidthHalfAngle = UnsetValue, TipSpaceWidth = UnsetValue,
           ProfileShiftSpaceWidthHalfAngle = UnsetValue, ProfileShiftSpaceWidth = UnsetValue,
           RootSpaceWidthHalfAngle = UnsetValue, RootSpaceWidth = UnsetValue;
    // Basic rack profile of this gear.
    double RootFilletRadius = UnsetValue, ResidualFilletUndercut = UnsetValue;
    // Virtual spur gear.
    double VirtualNumberOfTeeth = UnsetValue, VirtualReferenceDiameter = UnsetValue,
           VirtualBaseDiameter = UnsetValue, VirtualTipDiameter = UnsetValue;
    // Tooth-root factors and the section they are taken at.
    double ToothFormFactorISO = UnsetValue, ToothFormFactorJIS = UnsetValue, StressCorrectionFactor = UnsetValue,
           HelixAngleFactor = UnsetValue, ToothRootChord = UnsetValue, CriticalFilletRadius = UnsetValue,
           BendingMomentArm = UnsetValue;
    // den, alpha en, gamma e, alpha Fen, rho, E, G, H, theta, L, qs (see gear.h).
    TToothRootValues ToothRoot;
};

struct TGearPairResult
{
    double CenterDistance = UnsetValue, NormalBaseBacklash = UnsetValue, TransverseBaseBacklash = UnsetValue,
           CircumferentialBacklash = UnsetValue, WorkingPitchDiameterPinion = UnsetValue,
           WorkingPitchDiameterWheel = UnsetValue, WorkingPressureAngle = UnsetValue, WorkingDepth = UnsetValue,
           EffectiveFacewidth = UnsetValue, WorkingCircumferentialBacklash = UnsetValue, GearRatio = UnsetValue,
           LengthOfPathOfContact = UnsetValue, TransverseContactRatio = UnsetValue, OverlapRatio = UnsetValue,
           TotalContactRatio = UnsetValue, VirtualContactRatio = UnsetValue;
};

struct TResultSet
{
    TBasicRackResult BasicRack;
    TGearResult Pinion;
    TGearResult Wheel;
    TGearPairResult GearPair;
};

// The steps of a calculation, in the order they run.
enum class TCalculationStage : unsigned char {
    TransverseValues,
    PinionGeometry,
    WheelGeometry,
    Arrangement,
    PinionToothRoot,
    WheelToothRoot
};

// A calculation that ended in a step: what() is the model's message
// unchanged; Partial holds every value the model objects held when the step
// failed (the steps before it complete), Stage the failing step.
class TCalculationFailure : public TCalculationError
{
public:
    TCalculationFailure(const TCalculationError &error, TCalculationStage stage, const TResultSet &partial)
        : TCalculationError(error), Stage(stage), Partial(partial)
    {
    }
    TCalculationStage Stage;
    TResultSet Partial;
};

// Resets the alternative of each of the five pairs that was not entered (its
// input value is ignored), then runs the transverse values, the pinion's and
// the wheel's geometry, the arrangement and the pinion's and the wheel's
// tooth-root factors on model objects of its own. Keeps no state; allocates
// nothing unless it fails. Throws TCalculationFailure.
TResultSet Calculate(const TInputSet &input);
