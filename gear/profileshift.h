#pragma once

// How the tooth-root figures of pinion and wheel change when the sum of the
// rack shift coefficients x1 + x2 is split differently with the same tools:
// the curve over x1, the ranges in which a warning fires, and the balance
// point where neither root is the weak one. Every point is one Calculate of
// the input set with the tool held (see WithToolHeld) and other shifts.
// Plain C++, no Qt.

#include "gear/calculation.h"
#include "gear/rating.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// What is compared between pinion and wheel.
enum class TShiftFigure : unsigned char {
    RootStress,    // YF · YS · Yβ / b, 1/mm: the nominal root stress per Ft / mn
    FormFactorISO, // YF (ISO 6336-3)
    FormFactorJIS, // YF (JIS B 1759)
    FormAndStress, // YF · YS
    // SF of ISO 6336-3 under a load case (gear/rating.h); higher is better,
    // unlike the others. Only a curve with a load case has it.
    SafetyFactor
};
// The figures of the geometry alone, which every curve has.
inline constexpr std::array<TShiftFigure, 4> ShiftFigures = {TShiftFigure::RootStress, TShiftFigure::FormFactorISO,
                                                            TShiftFigure::FormFactorJIS, TShiftFigure::FormAndStress};
inline constexpr std::size_t ShiftFigureCount = ShiftFigures.size() + 1;

// The figure of one gear of a successful calculation; b is its own facewidth.
// Not for SafetyFactor, which needs the load case.
double ShiftFigureOf(const TGearResult &gear, TShiftFigure figure);

// The input set with the pinion's and the wheel's rack shift coefficients
// replaced, nothing else changed.
TInputSet WithRackShifts(const TInputSet &input, double x1, double x2);

// What stays as the design has it while x changes, besides x1 + x2 and an
// entered centre distance or backlash. Tool: each gear's basic rack addendum
// and dedendum, so that both diameters follow the shift (a generated root is
// made by the tool). TipDiameters: an entered tip diameter stays as entered,
// for given blanks; the roots still follow the tool.
enum class TShiftHold : unsigned char { Tool, TipDiameters };

// The input set the curve varies: each gear's dedendum, and its addendum
// unless hold keeps its entered tip diameter, entered as the calculation at
// the input's own shifts has them, an entered diameter turned into the rack's
// value once. Where that calculation fails before a gear's value is known,
// the value is left as entered.
TInputSet WithToolHeld(const TInputSet &input, TShiftHold hold);

// The design at shifts x1, x2 of a curve of input, in input's own
// alternatives: an entered tip or root diameter becomes the one the held tool
// (or blank) gives there, an entered addendum or dedendum the rack's value.
// With the shifts only changed when the calculation there fails.
TInputSet DesignAtShifts(const TInputSet &input, TShiftHold hold, double x1, double x2);

// The warnings whose ranges the curve marks, in this order.
inline constexpr std::array<const char *, 4> ShiftWarningCodes = {"undercut", "pointed-tip", "interference",
                                                                 "tip-clearance"};

struct TShiftPoint
{
    double X1 = 0, X2 = 0;
    bool Ok = false; // both gears computed
    // By TShiftFigure, of the pinion and of the wheel; meaningful when Ok.
    // SafetyFactor is NaN where the gear is not rated: a curve without a load
    // case, an internal wheel, a load case that cannot be rated with.
    static constexpr double NotRated = std::numeric_limits<double>::quiet_NaN();
    std::array<double, ShiftFigureCount> Pinion{0, 0, 0, 0, NotRated}, Wheel{0, 0, 0, 0, NotRated};
    // Bit i set: ShiftWarningCodes[i] fires for either gear.
    unsigned Warnings = 0;
};

struct TShiftBalance
{
    double X1 = 0, X2 = 0;
    // The figure, the same for both gears there.
    double Value = 0;
};

// Why the curve ends where it does.
enum class TShiftEnd : unsigned char {
    Range,         // at the end of the range asked for
    Fails,         // beyond it the pair cannot be computed
    PinionPointed, // beyond it the pinion's normal tip thickness san is not above 0
    WheelPointed,  // the same of the wheel (an internal wheel's tip does not count)
};

struct TShiftCurve
{
    double Sum = 0; // x1 + x2 of the input
    // The input set whose shifts the curve varies (WithToolHeld).
    TInputSet Held;
    // The x1 range where both gears compute and both teeth exist (san > 0),
    // within [From, To]; empty curve when there is no such x1 there.
    double Low = 0, High = 0;
    TShiftEnd LowEnd = TShiftEnd::Range, HighEnd = TShiftEnd::Range;
    std::vector<TShiftPoint> Points; // evenly spaced from Low to High
    // The load case of the safety factors; none: the curve has no SF.
    std::optional<TLoadCase> Load;
};

// The gears whose teeth are pointed, normal tip thickness san <= 0, in a
// computed result set: an internal wheel's tip does not count, as for the
// pointed-tip warning. First the pinion, second the wheel.
std::array<bool, 2> PointedTeeth(const TResultSet &result);
// Why there are no teeth at the shifts of a computed result set: the
// pointed-tip warnings of the pointed gears; empty when neither is pointed.
std::string PointedTeethError(const TResultSet &result);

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

// The point at one x1, x2 = Sum - x1, of the input set as it is (give it a
// curve's Held). Not Ok where a geometric figure of either gear is not a
// finite number. With a load case, also the safety factors.
TShiftPoint ShiftPointAt(const TInputSet &input, double x1, const std::optional<TLoadCase> &load = std::nullopt);

// `points` points between the smallest and the largest x1 in [from, to] at
// which both gears compute and both teeth exist, the tool held as hold says
// (ends found to 1e-9; looked for at the points of the whole range first, so
// a range narrower than their spacing can be missed).
TShiftCurve ProfileShiftCurve(const TInputSet &input, TShiftHold hold = TShiftHold::Tool, int points = 201,
                              double from = ShiftFrom, double to = ShiftTo);
// The same with the safety factors of both gears under load at each point
// (Rate of the point's result set); without a load case the curve above.
TShiftCurve ProfileShiftCurve(const TInputSet &input, const std::optional<TLoadCase> &load,
                              TShiftHold hold = TShiftHold::Tool, int points = 201, double from = ShiftFrom,
                              double to = ShiftTo);

// The balance point of one figure on a curve: the crossing of pinion and
// wheel nearest the design's own x1, refined by bisection on the calculation
// to 1e-9 in x1 (inside the curve's range); nothing when the curves do not
// cross. SafetyFactor: where both gears are rated and their SF are equal;
// nothing on a curve without a load case.
std::optional<TShiftBalance> BalanceOnCurve(const TShiftCurve &curve, TShiftFigure figure);

// The balance point of one figure on the curve over [from, to].
std::optional<TShiftBalance> BalancePoint(const TInputSet &input, TShiftFigure figure,
                                          TShiftHold hold = TShiftHold::Tool, double from = ShiftFrom,
                                          double to = ShiftTo);
// The same on the curve with the load case's safety factors.
std::optional<TShiftBalance> BalancePoint(const TInputSet &input, TShiftFigure figure,
                                          const std::optional<TLoadCase> &load, TShiftHold hold = TShiftHold::Tool,
                                          double from = ShiftFrom, double to = ShiftTo);
