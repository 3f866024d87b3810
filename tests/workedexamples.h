#pragma once

// The worked examples as input sets, for every test that computes: a spur
// pair at a centre distance, a helical pair with a normal base backlash, a
// shifted pair with a transverse base backlash, and an internal wheel.

#include "gear/calculation.h"

namespace WorkedExamples {

inline TGearInput Gear(double z, double x, double b)
{
    TGearInput gear;
    gear.NumberOfTeeth = z;
    gear.RackShiftCoefficient = x;
    gear.Facewidth = b;
    gear.Tip = TEntered::Second;
    gear.Addendum = 2;
    gear.Root = TEntered::Second;
    gear.Deddendum = 2.5;
    gear.RootFilletRadius = 0.76;
    gear.ResidualFilletUndercut = 0;
    return gear;
}

inline TInputSet Rack(double betaDegrees)
{
    TInputSet input;
    input.NormalModule = 2;
    input.NormalPressureAngle = DegreesToRadians(20);
    input.HelixAngle = DegreesToRadians(betaDegrees);
    return input;
}

inline TInputSet SpurCentreDistance()
{
    TInputSet input = Rack(0);
    input.Pinion = Gear(20, 0, 20);
    input.Wheel = Gear(40, 0, 20);
    input.CenterDistance = 60;
    return input;
}

inline TInputSet HelicalBacklash()
{
    TInputSet input = Rack(15);
    input.Pinion = Gear(20, 0, 20);
    input.Wheel = Gear(40, 0, 25);
    input.Arrangement = TEntered::Second;
    input.NormalBaseBacklash = 0.1;
    return input;
}

inline TInputSet ShiftedTransverseBacklash()
{
    TInputSet input = Rack(15);
    input.Pinion = Gear(20, 0.3, 20);
    input.Wheel = Gear(40, -0.1, 25);
    input.Arrangement = TEntered::Second;
    input.TransverseBaseBacklash = 0.12;
    return input;
}

inline TInputSet InternalWheel()
{
    TInputSet input = Rack(0);
    input.Pinion = Gear(20, 0, 20);
    input.Wheel = Gear(-60, 0, 20);
    input.Wheel.NumberOfTeethCutter = 25;
    input.Wheel.RackShiftCoefficientCutter = 0;
    input.Arrangement = TEntered::Second;
    input.NormalBaseBacklash = 0;
    return input;
}

} // namespace WorkedExamples
