#pragma once

// How the tooth-root figures of pinion and wheel change when the sum of the
// rack shift coefficients x1 + x2 is split differently, everything else as
// entered: the curve over x1, the ranges in which a warning fires, and the
// balance point where neither root is the weak one. Every point is one
// Calculate of the input set with other shifts. Plain C++, no Qt.

#include "gear/calculation.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// What is compared between pinion and wheel.
enum class TShiftFigure : unsigned char {
    RootStress,    // YF · YS · Yβ / b, 1/mm: the nominal root stress per Ft / mn
    FormFactorISO, // YF (ISO 6336-3)
    FormFactorJIS, // YF (JIS B 1759)
    FormAndStress  // YF · YS
};
inline constexpr std::array<TShiftFigure, 4> ShiftFigures = {TShiftFigure::RootStress, TShiftFigure::FormFactorISO,
                                                            TShiftFigure::FormFactorJIS, TShiftFigure::FormAndStress};

// The figure of one gear of a successful calculation; b is its own facewidth.
double ShiftFigureOf(const TGearResult &gear, TShiftFigure figure);

// The input set with the pinion's and the wheel's rack shift coefficients
// replaced, nothing else changed.
TInputSet WithRackShifts(const TInputSet &input, double x1, double x2);

// The warnings whose ranges the curve marks, in this order.
inline constexpr std::array<const char *, 4> ShiftWarningCodes = {"undercut", "pointed-tip", "interference",
                                                                 "tip-clearance"};

struct TShiftPoint
{
    double X1 = 0, X2 = 0;
    bool Ok = false; // both gears computed
    // By TShiftFigure, of the pinion and of the wheel; meaningful when Ok.
    std::array<double, 4> Pinion{}, Wheel{};
    // Bit i set: ShiftWarningCodes[i] fires for either gear.
    unsigned Warnings = 0;
};

struct TShiftBalance
{
    double X1 = 0, X2 = 0;
    // The figure, the same for both gears there.
    double Value = 0;
};

struct TShiftCurve
{
    double Sum = 0; // x1 + x2 of the input
    // The x1 range where both gears compute, within [From, To]; empty curve
    // when they compute nowhere there.
    double Low = 0, High = 0;
    std::vector<TShiftPoint> Points; // evenly spaced from Low to High
};

inline constexpr double ShiftFrom = RackShiftLow;
inline constexpr double ShiftTo = RackShiftHigh;

// Shifts as fields of `decimals` decimals hold them, for a pinion's x1 with
// the sum x1 + x2 held: x1 rounded, x2 the rounded sum less x1, so that they
// add up to the sum exactly as the fields can hold it. SumKept is false when
// the sum itself has more decimals than that: x1 + x2 is then the sum rounded.
struct TRoundedShifts
{
    double X1 = 0, X2 = 0;
    bool SumKept = true;
};
TRoundedShifts RoundedShifts(double x1, double sum, int decimals);

// The point at one x1, x2 = Sum - x1. Not Ok where a figure of either gear is
// not a finite number.
TShiftPoint ShiftPointAt(const TInputSet &input, double x1);

// `points` points between the smallest and the largest x1 in [from, to] at
// which both gears compute (found to 1e-9; looked for at the points of the
// whole range first, so a range narrower than their spacing can be missed).
TShiftCurve ProfileShiftCurve(const TInputSet &input, int points = 201, double from = ShiftFrom,
                              double to = ShiftTo);

// The balance point of one figure on a curve of the input: the crossing of
// pinion and wheel nearest the input's own x1, refined by bisection on the
// calculation to 1e-9 in x1; nothing when the curves do not cross.
std::optional<TShiftBalance> BalanceOnCurve(const TInputSet &input, const TShiftCurve &curve, TShiftFigure figure);

// The balance point of one figure on the curve over [from, to].
std::optional<TShiftBalance> BalancePoint(const TInputSet &input, TShiftFigure figure, double from = ShiftFrom,
                                          double to = ShiftTo);
