#include "gear/profileshift.h"

#include "gear/warnings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double Precision = 1e-9;

double SumOfShifts(const TInputSet &input) { return input.Pinion.RackShiftCoefficient + input.Wheel.RackShiftCoefficient; }

bool Computes(const TInputSet &input, double sum, double x1)
{
    try {
        Calculate(WithRackShifts(input, x1, sum - x1));
        return true;
    } catch (const TCalculationFailure &) {
        return false;
    }
}

// Bisects between ok (where the gears compute) and failing to Precision;
// returns the last x found where they compute.
double EdgeOfComputing(const TInputSet &input, double sum, double ok, double failing)
{
    while (std::fabs(failing - ok) > Precision) {
        const double middle = 0.5 * (ok + failing);
        (Computes(input, sum, middle) ? ok : failing) = middle;
    }
    return ok;
}

double Difference(const TShiftPoint &p, TShiftFigure figure)
{
    const auto i = static_cast<std::size_t>(figure);
    return p.Pinion[i] - p.Wheel[i];
}

} // namespace

double ShiftFigureOf(const TGearResult &gear, TShiftFigure figure)
{
    switch (figure) {
    case TShiftFigure::RootStress:
        return gear.ToothFormFactorISO * gear.StressCorrectionFactor * gear.HelixAngleFactor / gear.Facewidth;
    case TShiftFigure::FormFactorISO:
        return gear.ToothFormFactorISO;
    case TShiftFigure::FormFactorJIS:
        return gear.ToothFormFactorJIS;
    case TShiftFigure::FormAndStress:
        return gear.ToothFormFactorISO * gear.StressCorrectionFactor;
    }
    return 0;
}

TInputSet WithRackShifts(const TInputSet &input, double x1, double x2)
{
    TInputSet shifted = input;
    shifted.Pinion.RackShiftCoefficient = x1;
    shifted.Wheel.RackShiftCoefficient = x2;
    return shifted;
}

namespace {

// The figures of both gears at x1, with the warning codes or without (a
// bisection needs only the figures).
TShiftPoint PointAt(const TInputSet &input, double x1, bool warnings)
{
    TShiftPoint point;
    point.X1 = x1;
    point.X2 = SumOfShifts(input) - x1;
    TResultSet result;
    try {
        result = Calculate(WithRackShifts(input, point.X1, point.X2));
    } catch (const TCalculationFailure &) {
        return point;
    }
    for (std::size_t i = 0; i < ShiftFigures.size(); ++i) {
        point.Pinion[i] = ShiftFigureOf(result.Pinion, ShiftFigures[i]);
        point.Wheel[i] = ShiftFigureOf(result.Wheel, ShiftFigures[i]);
        // A figure that is not a number is no point of the curve.
        if (!std::isfinite(point.Pinion[i]) || !std::isfinite(point.Wheel[i]))
            return point;
    }
    point.Ok = true;
    if (!warnings)
        return point;
    for (const TWarningCode &warning : ValidityCodes(result))
        for (std::size_t i = 0; i < ShiftWarningCodes.size(); ++i)
            if (std::strcmp(warning.Code, ShiftWarningCodes[i]) == 0)
                point.Warnings |= 1u << i;
    return point;
}

} // namespace

TShiftPoint ShiftPointAt(const TInputSet &input, double x1) { return PointAt(input, x1, true); }

TRoundedShifts RoundedShifts(double x1, double sum, int decimals)
{
    // In whole units of the last decimal, where the subtraction is exact.
    const double unit = std::pow(10.0, decimals);
    const double units1 = std::round(x1 * unit);
    const double unitsSum = std::round(sum * unit);
    TRoundedShifts shifts;
    shifts.X1 = units1 / unit;
    shifts.X2 = (unitsSum - units1) / unit;
    // A sum read from fields or a file carries the error of its binary digits.
    shifts.SumKept = std::fabs(sum * unit - unitsSum) <= 1e-6;
    return shifts;
}

TShiftCurve ProfileShiftCurve(const TInputSet &input, int points, double from, double to)
{
    TShiftCurve curve;
    curve.Sum = SumOfShifts(input);
    const int count = std::max(points, 2);
    // Evenly from low to high, the ends exactly.
    const auto sample = [&](double low, double high) {
        curve.Points.clear();
        curve.Points.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            curve.Points.push_back(ShiftPointAt(input, i == count - 1 ? high : low + (high - low) * i / (count - 1)));
    };
    // Usually the gears compute over the whole range: one pass then.
    sample(from, to);
    int first = -1, last = -1;
    for (int i = 0; i < count; ++i)
        if (curve.Points[static_cast<std::size_t>(i)].Ok) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0) {
        curve.Points.clear();
        return curve;
    }
    const auto x = [&](int i) { return curve.Points[static_cast<std::size_t>(i)].X1; };
    curve.Low = first == 0 ? from : EdgeOfComputing(input, curve.Sum, x(first), x(first - 1));
    curve.High = last == count - 1 ? to : EdgeOfComputing(input, curve.Sum, x(last), x(last + 1));
    if (first != 0 || last != count - 1) {
        if (curve.High > curve.Low)
            sample(curve.Low, curve.High);
        else
            curve.Points = {ShiftPointAt(input, curve.Low)};
    }
    return curve;
}

std::optional<TShiftBalance> BalanceOnCurve(const TInputSet &input, const TShiftCurve &curve, TShiftFigure figure)
{
    // The change of sign nearest the input's own x1.
    const double own = input.Pinion.RackShiftCoefficient;
    const TShiftPoint *left = nullptr;
    const TShiftPoint *right = nullptr;
    for (std::size_t i = 0; i + 1 < curve.Points.size(); ++i) {
        const TShiftPoint &a = curve.Points[i];
        const TShiftPoint &b = curve.Points[i + 1];
        if (!a.Ok || !b.Ok)
            continue;
        const double da = Difference(a, figure), db = Difference(b, figure);
        if (!((da <= 0 && db >= 0) || (da >= 0 && db <= 0)))
            continue;
        const double distance = std::fabs(0.5 * (a.X1 + b.X1) - own);
        if (left == nullptr || distance < std::fabs(0.5 * (left->X1 + right->X1) - own)) {
            left = &a;
            right = &b;
        }
    }
    if (left == nullptr)
        return std::nullopt;
    double a = left->X1, b = right->X1;
    const bool risingAtA = Difference(*left, figure) < Difference(*right, figure);
    while (b - a > 2 * Precision) {
        const double middle = 0.5 * (a + b);
        const TShiftPoint p = PointAt(input, middle, false);
        if (!p.Ok)
            return std::nullopt;
        const double d = Difference(p, figure);
        if (d == 0) {
            a = b = middle;
            break;
        }
        ((d < 0) == risingAtA ? a : b) = middle;
    }
    TShiftBalance balance;
    balance.X1 = 0.5 * (a + b);
    balance.X2 = curve.Sum - balance.X1;
    const TShiftPoint at = ShiftPointAt(input, balance.X1);
    if (!at.Ok)
        return std::nullopt;
    balance.Value = at.Pinion[static_cast<std::size_t>(figure)];
    return balance;
}

std::optional<TShiftBalance> BalancePoint(const TInputSet &input, TShiftFigure figure, double from, double to)
{
    return BalanceOnCurve(input, ProfileShiftCurve(input, 201, from, to), figure);
}
