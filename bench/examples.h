#pragma once

// The two examples every calculation benchmark runs: the helical pair with a
// normal base backlash, and the spur pair with an internal wheel of 60 teeth
// and a 25-tooth cutter.

#include "gear/calculation.h"

inline TInputSet Example(double betaDegrees, double z2, double b2, double backlash)
{
    TInputSet input;
    input.NormalModule = 2;
    input.NormalPressureAngle = DegreesToRadians(20);
    input.HelixAngle = DegreesToRadians(betaDegrees);
    for (TGearInput *gear : {&input.Pinion, &input.Wheel}) {
        gear->RackShiftCoefficient = 0;
        gear->Tip = TEntered::Second;
        gear->Addendum = 2;
        gear->Root = TEntered::Second;
        gear->Deddendum = 2.5;
        gear->RootFilletRadius = 0.76;
        gear->ResidualFilletUndercut = 0;
    }
    input.Pinion.NumberOfTeeth = 20;
    input.Pinion.Facewidth = 20;
    input.Wheel.NumberOfTeeth = z2;
    input.Wheel.Facewidth = b2;
    input.Wheel.NumberOfTeethCutter = 25;
    input.Wheel.RackShiftCoefficientCutter = 0;
    input.Arrangement = TEntered::Second;
    input.NormalBaseBacklash = backlash;
    return input;
}

inline TInputSet HelicalExample() { return Example(15, 40, 25, 0.1); }
inline TInputSet InternalExample() { return Example(0, -60, 20, 0); }
