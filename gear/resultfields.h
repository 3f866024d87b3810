#pragma once

// The fields of a result set as tables: name (the model's), symbol and kind,
// in the model's order. Every front end that lists results walks these tables
// instead of naming the fields again.

#include "gear/calculation.h"
#include "gear/limits.h"

// Held in mm, in radians (shown in degrees), or a plain number.
enum class TQuantityKind : unsigned char { Length, Angle, Number };

template <class TResult> struct TResultField
{
    const char *Name;
    double TResult::*Member;
    TQuantityKind Kind;
    const char *Symbol; // UTF-8
};

namespace ResultFields {

using K = TQuantityKind;

inline constexpr TResultField<TBasicRackResult> BasicRack[] = {
    {"NormalModule", &TBasicRackResult::NormalModule, K::Length, "mn"},
    {"NormalPressureAngle", &TBasicRackResult::NormalPressureAngle, K::Angle, "αn"},
    {"HelixAngle", &TBasicRackResult::HelixAngle, K::Angle, "β"},
    {"TransverseModule", &TBasicRackResult::TransverseModule, K::Length, "mt"},
    {"TransversePressureAngle", &TBasicRackResult::TransversePressureAngle, K::Angle, "αt"},
    {"BaseHelixAngle", &TBasicRackResult::BaseHelixAngle, K::Angle, "βb"},
    {"TransversePitch", &TBasicRackResult::TransversePitch, K::Length, "pt"},
    {"NormalPitch", &TBasicRackResult::NormalPitch, K::Length, "pn"},
    {"TransverseBasePitch", &TBasicRackResult::TransverseBasePitch, K::Length, "pbt"},
    {"NormalBasePitch", &TBasicRackResult::NormalBasePitch, K::Length, "pbn"},
};

inline constexpr TResultField<TGearResult> Gear[] = {
    {"NumberOfTeeth", &TGearResult::NumberOfTeeth, K::Number, "z"},
    {"NumberOfTeethCutter", &TGearResult::NumberOfTeethCutter, K::Number, "z0"},
    {"RackShiftCoefficient", &TGearResult::RackShiftCoefficient, K::Number, "x"},
    {"RackShiftCoefficientCutter", &TGearResult::RackShiftCoefficientCutter, K::Number, "x0"},
    {"TipDiameter", &TGearResult::TipDiameter, K::Length, "da"},
    {"Addendum", &TGearResult::Addendum, K::Length, "ha"},
    {"RootDiameter", &TGearResult::RootDiameter, K::Length, "df"},
    {"Deddendum", &TGearResult::Deddendum, K::Length, "hf"},
    {"Facewidth", &TGearResult::Facewidth, K::Length, "b"},
    {"ReferenceDiameter", &TGearResult::ReferenceDiameter, K::Length, "d"},
    {"BaseDiameter", &TGearResult::BaseDiameter, K::Length, "db"},
    {"ProfileShiftDiameter", &TGearResult::ProfileShiftDiameter, K::Length, "dx"},
    {"ProfileShiftPressureAngle", &TGearResult::ProfileShiftPressureAngle, K::Angle, "αx"},
    {"TipPressureAngle", &TGearResult::TipPressureAngle, K::Angle, "αa"},
    {"RootPressureAngle", &TGearResult::RootPressureAngle, K::Angle, "αf"},
    {"ToothDepth", &TGearResult::ToothDepth, K::Length, "h"},
    {"ToothThicknessHalfAngle", &TGearResult::ToothThicknessHalfAngle, K::Angle, "ψ"},
    {"TransverseToothThickness", &TGearResult::TransverseToothThickness, K::Length, "st"},
    {"NormalToothThickness", &TGearResult::NormalToothThickness, K::Length, "sn"},
    {"BaseToothThicknessHalfAngle", &TGearResult::BaseToothThicknessHalfAngle, K::Angle, "ψb"},
    {"BaseTransverseToothThickness", &TGearResult::BaseTransverseToothThickness, K::Length, "sbt"},
    {"BaseNormalToothThickness", &TGearResult::BaseNormalToothThickness, K::Length, "sbn"},
    {"TipToothThicknessHalfAngle", &TGearResult::TipToothThicknessHalfAngle, K::Angle, "ψa"},
    {"TipToothThickness", &TGearResult::TipToothThickness, K::Length, "sat"},
    {"ProfileShiftToothThicknessHalfAngle", &TGearResult::ProfileShiftToothThicknessHalfAngle, K::Angle, "ψx"},
    {"ProfileShiftToothThickness", &TGearResult::ProfileShiftToothThickness, K::Length, "sxt"},
    {"RootToothThicknessHalfAngle", &TGearResult::RootToothThicknessHalfAngle, K::Angle, "ψf"},
    {"RootToothThickness", &TGearResult::RootToothThickness, K::Length, "sft"},
    {"SpaceWidthHalfAngle", &TGearResult::SpaceWidthHalfAngle, K::Angle, "η"},
    {"TransverseSpaceWidth", &TGearResult::TransverseSpaceWidth, K::Length, "et"},
    {"NormalSpaceWidth", &TGearResult::NormalSpaceWidth, K::Length, "en"},
    {"BaseSpaceWidthHalfAngle", &TGearResult::BaseSpaceWidthHalfAngle, K::Angle, "ηb"},
    {"BaseTransverseSpaceWidth", &TGearResult::BaseTransverseSpaceWidth, K::Length, "ebt"},
    {"TipSpaceWidthHalfAngle", &TGearResult::TipSpaceWidthHalfAngle, K::Angle, "ηa"},
    {"TipSpaceWidth", &TGearResult::TipSpaceWidth, K::Length, "eat"},
    {"ProfileShiftSpaceWidthHalfAngle", &TGearResult::ProfileShiftSpaceWidthHalfAngle, K::Angle, "ηx"},
    {"ProfileShiftSpaceWidth", &TGearResult::ProfileShiftSpaceWidth, K::Length, "ext"},
    {"RootSpaceWidthHalfAngle", &TGearResult::RootSpaceWidthHalfAngle, K::Angle, "ηf"},
    {"RootSpaceWidth", &TGearResult::RootSpaceWidth, K::Length, "eft"},
    {"RootFilletRadius", &TGearResult::RootFilletRadius, K::Length, "ρfP"},
    {"ResidualFilletUndercut", &TGearResult::ResidualFilletUndercut, K::Length, "spr"},
    {"VirtualNumberOfTeeth", &TGearResult::VirtualNumberOfTeeth, K::Number, "zn"},
    {"VirtualReferenceDiameter", &TGearResult::VirtualReferenceDiameter, K::Length, "dn"},
    {"VirtualBaseDiameter", &TGearResult::VirtualBaseDiameter, K::Length, "dbn"},
    {"VirtualTipDiameter", &TGearResult::VirtualTipDiameter, K::Length, "dan"},
    {"ToothFormFactorISO", &TGearResult::ToothFormFactorISO, K::Number, "YF"},
    {"ToothFormFactorJIS", &TGearResult::ToothFormFactorJIS, K::Number, "YF,JIS"},
    {"StressCorrectionFactor", &TGearResult::StressCorrectionFactor, K::Number, "YS"},
    {"HelixAngleFactor", &TGearResult::HelixAngleFactor, K::Number, "Yβ"},
    {"ToothRootChord", &TGearResult::ToothRootChord, K::Length, "sFn"},
    {"CriticalFilletRadius", &TGearResult::CriticalFilletRadius, K::Length, "ρF"},
    {"BendingMomentArm", &TGearResult::BendingMomentArm, K::Length, "hFe"},
};

inline constexpr TResultField<TToothRootValues> ToothRoot[] = {
    {"LoadPointDiameter", &TToothRootValues::LoadPointDiameter, K::Length, "den"},
    {"LoadPointPressureAngle", &TToothRootValues::LoadPointPressureAngle, K::Angle, "αen"},
    {"LoadPointHalfAngle", &TToothRootValues::LoadPointHalfAngle, K::Angle, "γe"},
    {"LoadDirectionAngle", &TToothRootValues::LoadDirectionAngle, K::Angle, "αFen"},
    {"FilletRadius", &TToothRootValues::FilletRadius, K::Length, "ρ"},
    {"AuxiliaryE", &TToothRootValues::AuxiliaryE, K::Length, "E"},
    {"AuxiliaryG", &TToothRootValues::AuxiliaryG, K::Number, "G"},
    {"AuxiliaryH", &TToothRootValues::AuxiliaryH, K::Number, "H"},
    {"CriticalSectionAngle", &TToothRootValues::CriticalSectionAngle, K::Angle, "θ"},
    {"ChordToMomentArm", &TToothRootValues::ChordToMomentArm, K::Number, "L"},
    {"NotchParameter", &TToothRootValues::NotchParameter, K::Number, "qs"},
};

inline constexpr TResultField<TGearPairResult> GearPair[] = {
    {"CenterDistance", &TGearPairResult::CenterDistance, K::Length, "a"},
    {"NormalBaseBacklash", &TGearPairResult::NormalBaseBacklash, K::Length, "jbn"},
    {"TransverseBaseBacklash", &TGearPairResult::TransverseBaseBacklash, K::Length, "jbt"},
    {"CircumferentialBacklash", &TGearPairResult::CircumferentialBacklash, K::Length, "jt"},
    {"WorkingPitchDiameterPinion", &TGearPairResult::WorkingPitchDiameterPinion, K::Length, "dw1"},
    {"WorkingPitchDiameterWheel", &TGearPairResult::WorkingPitchDiameterWheel, K::Length, "dw2"},
    {"WorkingPressureAngle", &TGearPairResult::WorkingPressureAngle, K::Angle, "αwt"},
    {"WorkingDepth", &TGearPairResult::WorkingDepth, K::Length, "hw"},
    {"EffectiveFacewidth", &TGearPairResult::EffectiveFacewidth, K::Length, "b"},
    {"WorkingCircumferentialBacklash", &TGearPairResult::WorkingCircumferentialBacklash, K::Length, "jwt"},
    {"GearRatio", &TGearPairResult::GearRatio, K::Number, "u"},
    {"LengthOfPathOfContact", &TGearPairResult::LengthOfPathOfContact, K::Length, "gα"},
    {"TransverseContactRatio", &TGearPairResult::TransverseContactRatio, K::Number, "εα"},
    {"OverlapRatio", &TGearPairResult::OverlapRatio, K::Number, "εβ"},
    {"TotalContactRatio", &TGearPairResult::TotalContactRatio, K::Number, "εγ"},
    {"VirtualContactRatio", &TGearPairResult::VirtualContactRatio, K::Number, "εαn"},
};

inline constexpr TResultField<TGearLimits> GearLimits[] = {
    {"StartOfActiveProfileDiameter", &TGearLimits::StartOfActiveProfileDiameter, K::Length, "dNf"},
    {"RootFormDiameter", &TGearLimits::RootFormDiameter, K::Length, "dFf"},
    {"MaximumRackTipRadius", &TGearLimits::MaximumRackTipRadius, K::Length, "ρfP,max"},
    {"SmallestShiftWithoutUndercut", &TGearLimits::SmallestShiftWithoutUndercut, K::Number, "xmin"},
    {"MateTipPastT", &TGearLimits::MateTipPastTangentPoint, K::Length, "gT"},
    {"RootDiameterByCutter", &TGearLimits::RootDiameterByCutter, K::Length, "df,0"},
};

inline constexpr TResultField<TPairLimits> PairLimits[] = {
    {"CenterDistanceAtZeroBacklash", &TPairLimits::CenterDistanceAtZeroBacklash, K::Length, "a0"},
    {"SumOfShiftsAtZeroBacklash", &TPairLimits::SumOfShiftsAtZeroBacklash, K::Number, "Σx0"},
    {"UsableTransverseContactRatio", &TPairLimits::UsableTransverseContactRatio, K::Number, "εα,u"},
};

} // namespace ResultFields
