#pragma once

// The tooth-root strength rating of ISO 6336-3 (method B) on top of a
// successful calculation: the stress at the root of each gear, the stress it
// may carry, the safety factor and whether it holds; beyond the standard, the
// torque, the power and the life at which the weaker gear reaches the minimum
// safety factor. Plain C++, no user interface and no I/O.
//
// Where the formulae and numbers come from (public descriptions):
// - σF0, σF, σFP, σFG, SF, the facewidth of the wider gear, YB (68, 69),
//   YDT (72 to 74), YNT (table 3), YδrelT (75 to 77 with the slip-layer
//   thicknesses of table 4), YRrelT (84 to 89), YX (table 5): the theory page
//   of the public library efirvida/python-gearbox, docs/theory/iso6336-3.md
//   (commit 7c2772a39d5e); the slip-layer thicknesses of the rows that page
//   does not print, and the module steps of table 5, from the same library's
//   src/gearbox/standards/iso6336/bending.py (commit 039c92b36616).
// - Kv by the simplified method (ISO 6336-1 formulae 35 to 38, K1 and K2 of
//   table 11 for ISO 1328-1 grades 3 to 11) and KFβ = KHβ^NF (71, 72): the
//   same library's docs/theory/iso6336-1.md (commit 7c2772a39d5e).
// - YF, YS and Yβ of each edition: gear/iso6336.h (its sources are cited there).
// The edition chooses YF, YS and Yβ; the other factors are the same for both
// editions here (the public descriptions found give one form of each).
//
// Choices where the standard leaves one to the user:
// - T1 = P·30000/(π·n1) (N·m from kW and 1/min; 9549.3·P/n1).
// - One slip-layer thickness per material class: St the row σS = 400 N/mm²
//   (0.0445 mm), V, GGG (pearlitic, bainitic) and GTS (pearlitic) the row
//   σ0.2 = 500 N/mm² (0.0281 mm), Eh and IF 0.003 mm, NT and NV 0.1005 mm,
//   GG the row σB = 150 N/mm² (0.3124 mm). GGG counts as pearlitic or
//   bainitic nodular iron, GTS as pearlitic malleable iron.
// - Between the static range and 3·10⁶ cycles only YNT is interpolated; YδrelT,
//   YRrelT and YX keep their values for the reference stress.
// - Beyond 10¹⁰ cycles YNT keeps its value at 10¹⁰.
// - Without an accuracy grade YDT = 1 (no profile modification assumed).

#include "gear/calculation.h"

#include <optional>
#include <string>

enum class TRatingEdition : unsigned char { Iso2019, Iso2006 };

enum class TMaterialClass : unsigned char {
    St,                // normalised steel
    V,                 // through-hardened steel
    GGG,               // nodular cast iron, pearlitic or bainitic
    GTS,               // black malleable cast iron, pearlitic
    Eh,                // case-hardened steel
    IF,                // flame or induction hardened steel
    NT,                // nitriding steel, nitrided
    NVNitrided,        // through-hardened steel, nitrided
    NVNitrocarburized, // through-hardened steel, nitrocarburised
    GG                 // grey cast iron
};

// UnsetValue for anything not entered.
struct TRatingGearInput
{
    std::optional<TMaterialClass> Material;
    double BendingStrength = UnsetValue; // σFlim, N/mm²
    double RootRoughness = UnsetValue;   // Rz of the fillet, µm
    double RimThickness = UnsetValue;    // sR, mm; UnsetValue: solid disc
    bool operator==(const TRatingGearInput &) const = default;
};

struct TLoadCase
{
    double Power = UnsetValue;  // kW; or
    double Torque = UnsetValue; // N·m at the pinion
    double Speed = UnsetValue;  // pinion, 1/min
    double Life = UnsetValue;   // h
    double ApplicationFactor = UnsetValue;      // KA
    double DynamicFactor = UnsetValue;          // Kv entered; else from
    double AccuracyGrade = UnsetValue;          // ISO 1328-1 grade 3 ... 11 (worse gear)
    double FaceLoadFactor = UnsetValue;         // KFβ entered; else from
    double FaceLoadFactorContact = UnsetValue;  // KHβ
    double TransverseLoadFactor = 1;            // KFα
    double MeshLoadFactor = 1;                  // Kγ
    double MinimumSafetyFactor = 1.4;           // SFmin
    TRatingEdition Edition = TRatingEdition::Iso2019;
    double LifeFactorAt1e10 = 1;                // YNT at 10¹⁰ cycles: 1 or 0.85
    TRatingGearInput Pinion, Wheel;
    bool operator==(const TLoadCase &) const = default;
};

struct TGearRating
{
    // Empty when the gear is rated; otherwise why not, naming the value.
    std::string Failure;
    double Facewidth = UnsetValue; // b of σF0, mm
    double ToothFormFactor = UnsetValue, StressCorrectionFactor = UnsetValue, HelixAngleFactor = UnsetValue;
    double RimThicknessFactor = UnsetValue, DeepToothFactor = UnsetValue;
    double NominalStress = UnsetValue; // σF0, N/mm²
    double Stress = UnsetValue;        // σF
    double LoadCycles = UnsetValue;    // NL
    double LifeFactor = UnsetValue, NotchSensitivityFactor = UnsetValue, SurfaceFactor = UnsetValue,
           SizeFactor = UnsetValue;
    double PermissibleStress = UnsetValue; // σFP
    double LimitStress = UnsetValue;       // σFG
    double SafetyFactor = UnsetValue;      // SF
    bool Holds = false;                    // SF ≥ SFmin
};

// The life at which the weaker gear reaches SFmin under the given load.
struct TRatingLife
{
    enum TKind { Finite, Unlimited, Exceeded /* not even the static strength */ };
    TKind Kind = Exceeded;
    double Hours = UnsetValue; // when Finite
};

struct TRating
{
    // Empty when at least the load factors are known; otherwise why not,
    // naming the value; every other field is then unset.
    std::string Failure;
    double Torque = UnsetValue, Power = UnsetValue; // T1 (N·m), P (kW)
    double TangentialForce = UnsetValue;             // Ft, N
    double PitchLineVelocity = UnsetValue;           // v, m/s
    double GearRatio = UnsetValue;                   // u = z2/z1
    double ApplicationFactor = UnsetValue, MeshLoadFactor = UnsetValue, DynamicFactor = UnsetValue,
           FaceLoadFactor = UnsetValue, TransverseLoadFactor = UnsetValue;
    double MinimumSafetyFactor = UnsetValue;
    TGearRating Pinion, Wheel;
    // Where at least one gear is rated: the pinion torque and power at which
    // the weaker rated gear reaches SF = SFmin, and its life at the load given.
    double PermissibleTorque = UnsetValue, PermissiblePower = UnsetValue;
    TRatingLife PermissibleLife;
};

// Rates both gears of a successful run's result set under the load case.
// Keeps no state and throws nothing.
TRating Rate(const TResultSet &result, const TLoadCase &load);
// The same without the permissible torque, power and life (left unset): the
// safety factors of many designs, as a profile-shift curve asks for them.
TRating RateSafetyFactors(const TResultSet &result, const TLoadCase &load);

// The single factors (public for the tests).
// YNT for NL load cycles; yntAt1e10 is 1 or 0.85.
double RatingLifeFactor(TMaterialClass material, double cycles, double yntAt1e10);
// YδrelT for the notch parameter qs.
double RatingNotchSensitivityFactor(TMaterialClass material, double notchParameter);
// YRrelT for the fillet roughness Rz (µm, up to 40).
double RatingSurfaceFactor(TMaterialClass material, double roughness);
// YX for the normal module (mm).
double RatingSizeFactor(TMaterialClass material, double module);
// YB of an external gear, sR/ht > 0.5.
double RatingRimThicknessFactor(double rimThickness, double toothDepth);
// YDT from εαn and the grade (UnsetValue: none given).
double RatingDeepToothFactor(double virtualContactRatio, double accuracyGrade);
// KFβ = KHβ^NF for the ratio b/h (at least 3 is taken).
double RatingFaceLoadFactorRoot(double faceLoadFactorContact, double widthToDepth);
// Kv by the simplified method of ISO 6336-1 for grade 3 ... 11; lineLoad is
// Ft·KA·Kγ/b (N/mm, at least 100 is taken); overlapRatio εβ.
double RatingDynamicFactor(double accuracyGrade, double pitchLineVelocity, double pinionTeeth, double gearRatio,
                           double lineLoad, double overlapRatio);
