#pragma once

// One calculation of a gear pair from a complete input set: the only place
// that knows the order of the model's calculations and which alternatives are
// reset before them. Every front end (window, command line, benchmarks, tests)
// calls Calculate. Plain C++, no user interface and no I/O.

#include "gear/gear.h"

#include <string>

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

// The rack shift coefficients this program takes for a pinion-type cutter:
// the range the profile-shift chart spans.
inline constexpr double RackShiftLow = -1.0;
inline constexpr double RackShiftHigh = 1.5;

// Why an input cannot be calculated with, as one sentence naming the
// quantity and its value; empty when it can. Every front end asks these
// before it takes a value, and Calculate refuses what they refuse.
// A facewidth must be greater than 0; `gear` is "pinion" or "wheel".
std::string FacewidthError(double facewidth, const char *gear);
// A cutter has a whole number of teeth of at least 1 and, cutting an internal
// gear of z teeth (z < 0), fewer than |z|; z UnsetValue: not yet known.
std::string CutterTeethError(double z0, double z = UnsetValue);
// Within RackShiftLow ... RackShiftHigh.
std::string CutterShiftError(double x0);

// Resets the alternative of each of the five pairs that was not entered (its
// input value is ignored), then runs the transverse values, the pinion's and
// the wheel's geometry, the arrangement and the pinion's and the wheel's
// tooth-root factors on model objects of its own. A gear's facewidth, and the
// cutter of an internal gear when one is given, are checked as the functions
// above check them before its geometry. Keeps no state; allocates nothing
// unless it fails. Throws TCalculationFailure.
TResultSet Calculate(const TInputSet &input);
