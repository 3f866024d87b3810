#pragma once

// Load cases the tests rate the example pairs under.

#include "gear/rating.h"

// Both gears case-hardened (σFlim 500, Rz 8) at 40 kW, 1450 1/min for
// 10000 h, KA 1.25, KHβ 1.1; Kv entered (SF then proportional to 1/Ft) or
// from grade 6 (Kv then changes with the line load).
inline TLoadCase CaseHardenedLoad(bool dynamicEntered)
{
    TLoadCase load;
    load.Power = 40;
    load.Speed = 1450;
    load.Life = 10000;
    load.ApplicationFactor = 1.25;
    if (dynamicEntered)
        load.DynamicFactor = 1.05;
    else
        load.AccuracyGrade = 6;
    load.FaceLoadFactorContact = 1.1;
    for (TRatingGearInput *gear : {&load.Pinion, &load.Wheel}) {
        gear->Material = TMaterialClass::Eh;
        gear->BendingStrength = 500;
        gear->RootRoughness = 8;
    }
    return load;
}

// A case-hardened pinion (σFlim 500) and a through-hardened wheel (σFlim 300),
// Rz 10, at `power` kW, 1500 1/min for 20000 h, KA 1.25, grade 6, KHβ 1.3.
inline TLoadCase MixedMaterialLoad(double power)
{
    TLoadCase load;
    load.Power = power;
    load.Speed = 1500;
    load.Life = 20000;
    load.ApplicationFactor = 1.25;
    load.AccuracyGrade = 6;
    load.FaceLoadFactorContact = 1.3;
    load.Pinion = {TMaterialClass::Eh, 500, 10, UnsetValue};
    load.Wheel = {TMaterialClass::V, 300, 10, UnsetValue};
    return load;
}
