#pragma once

// Gear model: basic rack, gear geometry, pair arrangement and tooth-root
// factors of a cylindrical involute gear pair. Lengths in millimetres, angles
// in radians. Plain C++, no user interface and no I/O.

#include <stdexcept>
#include <string>

// Stored in every input that has not been entered and in the alternative a
// calculation is to compute. Always compared by exact equality.
inline constexpr double UnsetValue = 9999.999;

// The nearest doubles of pi and its fractions (pi / 3 computed in double would
// be one unit in the last place too small).
inline constexpr double Pi = 3.14159265358979323846264338327950288;
inline constexpr double Pi2 = 1.57079632679489661923132169163975144;
inline constexpr double Pi3 = 1.04719755119659774615421446109316763;
inline constexpr double Pi4 = 0.78539816339744830961566084581987572;
inline constexpr double Pi6 = 0.52359877559829887307710723054658381;

// The window and the data file give angles in degrees; the model holds radians.
inline double DegreesToRadians(double degrees) { return degrees * Pi / 180; }
inline double RadiansToDegrees(double radians) { return radians * 180 / Pi; }

// A calculation met data for which its result does not exist (a circle inside
// another, a division by zero) or an iteration that does not settle. The
// message says in an engineer's words what is impossible.
class TCalculationError : public std::runtime_error
{
public:
    explicit TCalculationError(const std::string &message) : std::runtime_error(message) {}
};

// The angle whose involute tan(a) - a equals x, in [0, pi/2).
// Throws TCalculationError when there is none.
double InverseInvolute(double x);

class TGearPair;
struct TGearResult;

class TBasicRack
{
public:
    TBasicRack() = default;

    void ResetNormalModule() { NormalModule = UnsetValue; }
    void SetNormalModule(double value) { NormalModule = value; }
    double GetNormalModule() const { return NormalModule; }
    void ResetNormalPressureAngle() { NormalPressureAngle = UnsetValue; }
    void SetNormalPressureAngle(double value) { NormalPressureAngle = value; }
    double GetNormalPressureAngle() const { return NormalPressureAngle; }
    void ResetHelixAngle() { HelixAngle = UnsetValue; }
    void SetHelixAngle(double value) { HelixAngle = value; }
    double GetHelixAngle() const { return HelixAngle; }

    void CalculateTransverseValues();

    double GetTransverseModule() const { return TransverseModule; }
    double GetTransversePressureAngle() const { return TransversePressureAngle; }
    double GetBaseHelixAngle() const { return BaseHelixAngle; }
    double GetTransverseBasePitch() const { return TransverseBasePitch; }
    double GetTransversePitch() const { return TransversePitch; }
    double GetNormalPitch() const { return NormalPitch; }
    double GetNormalBasePitch() const { return NormalBasePitch; }

    // The functions of the rack's angles that every later step needs, found
    // with its transverse values so that each is evaluated once a run.
    struct TTrigonometry
    {
        double CosHelix, SinAbsHelix, CosBaseHelix, TanNormalPressure, CosNormalPressure, SinNormalPressure,
            InvoluteNormalPressure, CosTransversePressure, InvoluteTransversePressure;
    };
    const TTrigonometry &Trigonometry() const { return Trig; }

private:
    TTrigonometry Trig{};
    double NormalModule = UnsetValue;
    double NormalPressureAngle = UnsetValue;
    double HelixAngle = UnsetValue;
    double TransverseModule = UnsetValue;
    double TransversePressureAngle = UnsetValue;
    double BaseHelixAngle = UnsetValue;
    double TransversePitch = UnsetValue;
    double NormalPitch = UnsetValue;
    double TransverseBasePitch = UnsetValue;
    double NormalBasePitch = UnsetValue;
};

// The intermediate values of one gear's tooth-root calculation, kept so that
// they can be shown beside the factors. Angles in radians, lengths in mm.
struct TToothRootValues
{
    double LoadPointDiameter = UnsetValue;         // den, mm: circle through the outer point of single contact
    double LoadPointPressureAngle = UnsetValue;    // alpha en, rad
    double LoadPointHalfAngle = UnsetValue;        // gamma e, rad: tooth thickness half angle at the load point
    double LoadDirectionAngle = UnsetValue;        // alpha Fen, rad
    double FilletRadius = UnsetValue;              // rho, mm: the basic rack's, plus the cutter's correction if internal
    double AuxiliaryE = UnsetValue;                // E, mm
    double AuxiliaryG = UnsetValue;                // G, -
    double AuxiliaryH = UnsetValue;                // H, -
    double CriticalSectionAngle = UnsetValue;      // theta, rad: auxiliary angle of the critical section
    double ChordToMomentArm = UnsetValue;          // L = sFn / hFe, -
    double NotchParameter = UnsetValue;            // qs = sFn / (2 rhoF), -
};

class TGear
{
public:
    explicit TGear(TBasicRack &basicRack) : BasicRack(&basicRack) {}
    // A gear is attached to its pair by address: copies would leave the pair
    // reading the wrong object.
    TGear(const TGear &) = delete;
    TGear &operator=(const TGear &) = delete;

    void SetBasicRack(TBasicRack &basicRack) { BasicRack = &basicRack; }
    TBasicRack &GetBasicRack() const { return *BasicRack; }

#define KELVO_GEAR_INPUT(Name)                                                                                      \
    void Reset##Name() { Name = UnsetValue; }                                                                      \
    void Set##Name(double value) { Name = value; }                                                                 \
    double Get##Name() const { return Name; }
    KELVO_GEAR_INPUT(NumberOfTeeth)
    KELVO_GEAR_INPUT(NumberOfTeethCutter)
    KELVO_GEAR_INPUT(RackShiftCoefficient)
    KELVO_GEAR_INPUT(RackShiftCoefficientCutter)
    KELVO_GEAR_INPUT(TipDiameter)
    KELVO_GEAR_INPUT(Addendum)
    KELVO_GEAR_INPUT(RootDiameter)
    KELVO_GEAR_INPUT(Deddendum)
    KELVO_GEAR_INPUT(Facewidth)
    KELVO_GEAR_INPUT(RootFilletRadius)
    KELVO_GEAR_INPUT(ResidualFilletUndercut)
#undef KELVO_GEAR_INPUT

    double GetBaseDiameter() const { return BaseDiameter; }
    double GetToothFormFactorISO() const { return ToothFormFactorISO; }
    double GetToothFormFactorJIS() const { return ToothFormFactorJIS; }
    double GetStressCorrectionFactor() const { return StressCorrectionFactor; }
    double GetHelixAngleFactor() const { return HelixAngleFactor; }

    void CalculateGeometry();
    // Reads the working pressure angle, the overlap ratio and the virtual
    // contact ratio of the pair this gear belongs to.
    void CalculateToothRootFactors();

    // "pinion" or "wheel" once a pair holds the gear, for messages.
    const char *RoleName() const;

    // Read-only views of the computed values, for tests and diagnostics.
    struct TGeometry
    {
        double ReferenceDiameter, BaseDiameter, ProfileShiftDiameter, ProfileShiftPressureAngle, TipPressureAngle,
            RootPressureAngle, ToothDepth, ToothThicknessHalfAngle, TransverseToothThickness, NormalToothThickness,
            BaseToothThicknessHalfAngle, BaseTransverseToothThickness, BaseNormalToothThickness,
            TipToothThicknessHalfAngle, TipToothThickness, ProfileShiftToothThicknessHalfAngle,
            ProfileShiftToothThickness, RootToothThicknessHalfAngle, RootToothThickness, SpaceWidthHalfAngle,
            TransverseSpaceWidth, NormalSpaceWidth, BaseSpaceWidthHalfAngle, BaseTransverseSpaceWidth,
            TipSpaceWidthHalfAngle, TipSpaceWidth, ProfileShiftSpaceWidthHalfAngle, ProfileShiftSpaceWidth,
            RootSpaceWidthHalfAngle, RootSpaceWidth, VirtualNumberOfTeeth, VirtualReferenceDiameter,
            VirtualBaseDiameter, VirtualTipDiameter;
    };
    TGeometry Geometry() const;
    struct TToothRoot
    {
        double ToothRootChord, CriticalFilletRadius, BendingMomentArm;
    };
    TToothRoot ToothRoot() const { return {ToothRootChord, CriticalFilletRadius, BendingMomentArm}; }
    const TToothRootValues &ToothRootValues() const { return RootValues; }
    // Every field into a result set's gear, in one pass (calculation.cpp).
    void CopyTo(TGearResult &result) const;

private:
    friend class TGearPair;

    TBasicRack *BasicRack;
    double NumberOfTeeth = UnsetValue;
    double NumberOfTeethCutter = UnsetValue;
    double RackShiftCoefficient = UnsetValue;
    double RackShiftCoefficientCutter = UnsetValue;
    double TipDiameter = UnsetValue;
    double Addendum = UnsetValue;
    double RootDiameter = UnsetValue;
    double Deddendum = UnsetValue;
    double Facewidth = UnsetValue;
    double ReferenceDiameter = UnsetValue;
    double BaseDiameter = UnsetValue;
    double ProfileShiftDiameter = UnsetValue;
    double ProfileShiftPressureAngle = UnsetValue;
    double TipPressureAngle = UnsetValue;
    double RootPressureAngle = UnsetValue;
    double ToothDepth = UnsetValue;
    double ToothThicknessHalfAngle = UnsetValue;
    double TransverseToothThickness = UnsetValue;
    double NormalToothThickness = UnsetValue;
    double BaseToothThicknessHalfAngle = UnsetValue;
    double BaseTransverseToothThickness = UnsetValue;
    double BaseNormalToothThickness = UnsetValue;
    double TipToothThicknessHalfAngle = UnsetValue;
    double TipToothThickness = UnsetValue;
    double ProfileShiftToothThicknessHalfAngle = UnsetValue;
    double ProfileShiftToothThickness = UnsetValue;
    double RootToothThicknessHalfAngle = UnsetValue;
    double RootToothThickness = UnsetValue;
    double SpaceWidthHalfAngle = UnsetValue;
    double TransverseSpaceWidth = UnsetValue;
    double NormalSpaceWidth = UnsetValue;
    double BaseSpaceWidthHalfAngle = UnsetValue;
    double BaseTransverseSpaceWidth = UnsetValue;
    double TipSpaceWidthHalfAngle = UnsetValue;
    double TipSpaceWidth = UnsetValue;
    double ProfileShiftSpaceWidthHalfAngle = UnsetValue;
    double ProfileShiftSpaceWidth = UnsetValue;
    double RootSpaceWidthHalfAngle = UnsetValue;
    double RootSpaceWidth = UnsetValue;
    double RootFilletRadius = UnsetValue;
    double ResidualFilletUndercut = UnsetValue;
    double VirtualNumberOfTeeth = UnsetValue;
    double VirtualReferenceDiameter = UnsetValue;
    double VirtualBaseDiameter = UnsetValue;
    double VirtualTipDiameter = UnsetValue;
    double ToothFormFactorISO = UnsetValue;
    double ToothFormFactorJIS = UnsetValue;
    double StressCorrectionFactor = UnsetValue;
    double HelixAngleFactor = UnsetValue;
    double ToothRootChord = UnsetValue;
    double CriticalFilletRadius = UnsetValue;
    double BendingMomentArm = UnsetValue;
    TToothRootValues RootValues;

    // Set by the pair that holds this gear.
    const TGearPair *GearPair = nullptr;
};

class TGearPair
{
public:
    // Attaches itself to both gears, whose tooth-root calculation reads it.
    TGearPair(TGear &pinion, TGear &wheel);
    ~TGearPair();
    TGearPair(const TGearPair &) = delete;
    TGearPair &operator=(const TGearPair &) = delete;

    TGear &GetPinion() const { return *Pinion; }
    TGear &GetWheel() const { return *Wheel; }

    void ResetCenterDistance() { CenterDistance = UnsetValue; }
    void SetCenterDistance(double value) { CenterDistance = value; }
    double GetCenterDistance() const { return CenterDistance; }
    void ResetNormalBaseBacklash() { NormalBaseBacklash = UnsetValue; }
    void SetNormalBaseBacklash(double value) { NormalBaseBacklash = value; }
    double GetNormalBaseBacklash() const { return NormalBaseBacklash; }
    void ResetTransverseBaseBacklash() { TransverseBaseBacklash = UnsetValue; }
    void SetTransverseBaseBacklash(double value) { TransverseBaseBacklash = value; }
    double GetTransverseBaseBacklash() const { return TransverseBaseBacklash; }

    void CalculateArrangement();

    double GetWorkingPressureAngle() const { return WorkingPressureAngle; }
    // cos of the working pressure angle, found with it.
    double GetCosWorkingPressureAngle() const { return CosWorkingPressureAngle; }
    double GetOverlapRatio() const { return OverlapRatio; }
    double GetVirtualContactRatio() const { return VirtualContactRatio; }

    // Read-only view of the other computed values, for tests and diagnostics.
    struct TArrangement
    {
        double CircumferentialBacklash, WorkingPitchDiameterPinion, WorkingPitchDiameterWheel, WorkingDepth,
            EffectiveFacewidth, WorkingCircumferentialBacklash, GearRatio, LengthOfPathOfContact,
            TransverseContactRatio, TotalContactRatio;
    };
    TArrangement Arrangement() const;

private:
    TGear *Pinion;
    TGear *Wheel;
    double CenterDistance = UnsetValue;
    double NormalBaseBacklash = UnsetValue;
    double TransverseBaseBacklash = UnsetValue;
    double CircumferentialBacklash = UnsetValue;
    double WorkingPitchDiameterPinion = UnsetValue;
    double WorkingPitchDiameterWheel = UnsetValue;
    double WorkingPressureAngle = UnsetValue;
    double CosWorkingPressureAngle = UnsetValue;
    double WorkingDepth = UnsetValue;
    double EffectiveFacewidth = UnsetValue;
    double WorkingCircumferentialBacklash = UnsetValue;
    double GearRatio = UnsetValue;
    double LengthOfPathOfContact = UnsetValue;
    double TransverseContactRatio = UnsetValue;
    double OverlapRatio = UnsetValue;
    double TotalContactRatio = UnsetValue;
    double VirtualContactRatio = UnsetValue;
};
