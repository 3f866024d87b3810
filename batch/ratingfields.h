#pragma once

// The fields of a strength rating as kelvo-batch's records give them: name,
// kind and where each value comes from, in the records' order. The writers
// walk these tables instead of naming the fields again.

#include "gear/calculation.h"
#include "gear/rating.h"

#include <cmath>

// One gear's rating with what it shares with its mate.
struct TRatedGear
{
    const TRating &Pair;
    const TGearRating &Gear;
    const TLoadCase &Load;
    double Speed; // of this gear, 1/min
};

// The speed of a gear of the pair, 1/min, from the pinion's.
inline double RatedGearSpeed(const TResultSet &results, const TGearResult &gear, const TLoadCase &load)
{
    return load.Speed * std::fabs(results.Pinion.NumberOfTeeth / gear.NumberOfTeeth);
}

enum class TRatingFieldKind : unsigned char {
    Number,
    Edition,  // "2019" or "2006"
    Verdict,  // true when the gear holds
    LifeKind, // "finite", "unlimited" or "exceeded"
};

struct TGearRatingField
{
    const char *Name;
    TRatingFieldKind Kind;
    double (*Value)(const TRatedGear &);
};

struct TPairRatingField
{
    const char *Name;
    TRatingFieldKind Kind;
    double (*Value)(const TRating &, const TLoadCase &);
};

namespace RatingFields {

#define KELVO_GEAR(Name, Expression)                                                                                 \
    {                                                                                                                \
        Name, TRatingFieldKind::Number, [](const TRatedGear &g) { return Expression; }                              \
    }
inline constexpr TGearRatingField Gear[] = {
    {"Edition", TRatingFieldKind::Edition, nullptr},
    KELVO_GEAR("TangentialLoad", g.Pair.TangentialForce),
    KELVO_GEAR("Speed", g.Speed),
    KELVO_GEAR("SigmaF0", g.Gear.NominalStress),
    KELVO_GEAR("SigmaF", g.Gear.Stress),
    KELVO_GEAR("SigmaFP", g.Gear.PermissibleStress),
    KELVO_GEAR("SigmaFG", g.Gear.LimitStress),
    KELVO_GEAR("SafetyFactor", g.Gear.SafetyFactor),
    KELVO_GEAR("MinimumSafetyFactor", g.Pair.MinimumSafetyFactor),
    {"Holds", TRatingFieldKind::Verdict, nullptr},
    KELVO_GEAR("ToothFormFactor", g.Gear.ToothFormFactor),
    KELVO_GEAR("StressCorrectionFactor", g.Gear.StressCorrectionFactor),
    KELVO_GEAR("HelixAngleFactor", g.Gear.HelixAngleFactor),
    KELVO_GEAR("RimThicknessFactor", g.Gear.RimThicknessFactor),
    KELVO_GEAR("DeepToothFactor", g.Gear.DeepToothFactor),
    KELVO_GEAR("ApplicationFactor", g.Pair.ApplicationFactor),
    KELVO_GEAR("MeshLoadFactor", g.Pair.MeshLoadFactor),
    KELVO_GEAR("DynamicFactor", g.Pair.DynamicFactor),
    KELVO_GEAR("FaceLoadFactor", g.Pair.FaceLoadFactor),
    KELVO_GEAR("TransverseLoadFactor", g.Pair.TransverseLoadFactor),
    KELVO_GEAR("LoadCycles", g.Gear.LoadCycles),
    KELVO_GEAR("LifeFactor", g.Gear.LifeFactor),
    KELVO_GEAR("RelativeNotchSensitivityFactor", g.Gear.NotchSensitivityFactor),
    KELVO_GEAR("RelativeSurfaceFactor", g.Gear.SurfaceFactor),
    KELVO_GEAR("SizeFactor", g.Gear.SizeFactor),
};
#undef KELVO_GEAR

// Life: the hours at which the weaker rated gear reaches SFmin under this
// load; null unless LifeKind is "finite".
#define KELVO_PAIR(Name, Expression)                                                                                 \
    {                                                                                                                \
        Name, TRatingFieldKind::Number, [](const TRating &r, const TLoadCase &l) {                                  \
            static_cast<void>(r);                                                                                    \
            static_cast<void>(l);                                                                                    \
            return Expression;                                                                                       \
        }                                                                                                            \
    }
inline constexpr TPairRatingField Pair[] = {
    KELVO_PAIR("Torque", r.Torque),
    KELVO_PAIR("Power", r.Power),
    KELVO_PAIR("Speed", l.Speed),
    KELVO_PAIR("Life", r.PermissibleLife.Kind == TRatingLife::Finite ? r.PermissibleLife.Hours : UnsetValue),
    {"LifeKind", TRatingFieldKind::LifeKind, nullptr},
    KELVO_PAIR("PermissibleTorque", r.PermissibleTorque),
    KELVO_PAIR("PermissiblePower", r.PermissiblePower),
};
#undef KELVO_PAIR

inline const char *LifeKindName(TRatingLife::TKind kind)
{
    switch (kind) {
    case TRatingLife::Finite:
        return "finite";
    case TRatingLife::Unlimited:
        return "unlimited";
    case TRatingLife::Exceeded:
        break;
    }
    return "exceeded";
}

} // namespace RatingFields
