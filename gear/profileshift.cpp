#include "gear/profileshift.h"

#include "gear/details.h"
#include "gear/warnings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double Precision = 1e-9;

double SumOfShifts(const TInputSet &input) { return input.Pinion.RackShiftCoefficient + input.Wheel.RackShiftCoefficient; }

// Whether the pair exists at x1: computes, with finite figures and teeth
// that are not pointed; why not otherwise.
struct TExistence
{
    bool Exists = false;
    TShiftEnd Why = TShiftEnd::Fails;
};

TExistence ExistenceAt(const TInputSet &held, double x1);

// Bisects between ok (where the pair exists) and beyond (where it does not)
// to Precision; returns the last x found where it exists and why it does not
// just beyond.
double EdgeOfExistence(const TInputSet &held, double ok, double beyond, TShiftEnd &why)
{
    why = ExistenceAt(held, beyond).Why;
    while (std::fabs(beyond - ok) > Precision) {
        const double middle = 0.5 * (ok + beyond);
        const TExistence at = ExistenceAt(held, middle);
        if (at.Exists) {
            ok = middle;
        } else {
            beyond = middle;
            why = at.Why;
        }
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
    case TShiftFigure::SafetyFactor:
        return TShiftPoint::NotRated;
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

// The result set at the input's shifts, or what a failing calculation knew.
TResultSet ResultOrPartial(const TInputSet &input)
{
    try {
        return Calculate(input);
    } catch (const TCalculationFailure &failure) {
        return failure.Partial;
    }
}

bool Known(double value) { return value != UnsetValue && std::isfinite(value); }

} // namespace

TInputSet WithToolHeld(const TInputSet &input, TShiftHold hold)
{
    const TResultSet base = ResultOrPartial(input);
    TInputSet held = input;
    for (const auto &[gear, result] : {std::pair{&held.Pinion, &base.Pinion}, std::pair{&held.Wheel, &base.Wheel}}) {
        if (Known(result->Deddendum)) {
            gear->Root = TEntered::Second;
            gear->Deddendum = result->Deddendum;
        }
        // Given blanks: an entered tip diameter stays as it is.
        if (hold == TShiftHold::TipDiameters && gear->Tip == TEntered::First)
            continue;
        if (Known(result->Addendum)) {
            gear->Tip = TEntered::Second;
            gear->Addendum = result->Addendum;
        }
    }
    return held;
}

TInputSet DesignAtShifts(const TInputSet &input, TShiftHold hold, double x1, double x2)
{
    TInputSet design = WithRackShifts(input, x1, x2);
    TResultSet at;
    try {
        at = Calculate(WithRackShifts(WithToolHeld(input, hold), x1, x2));
    } catch (const TCalculationFailure &) {
        return design;
    }
    for (const auto &[gear, result] : {std::pair{&design.Pinion, &at.Pinion}, std::pair{&design.Wheel, &at.Wheel}}) {
        (gear->Tip == TEntered::First ? gear->TipDiameter : gear->Addendum) =
            gear->Tip == TEntered::First ? result->TipDiameter : result->Addendum;
        (gear->Root == TEntered::First ? gear->RootDiameter : gear->Deddendum) =
            gear->Root == TEntered::First ? result->RootDiameter : result->Deddendum;
    }
    return design;
}

std::array<bool, 2> PointedTeeth(const TResultSet &result)
{
    std::array<bool, 2> pointed{};
    for (const auto &[i, gear] : {std::pair{0, &result.Pinion}, std::pair{1, &result.Wheel}})
        // An internal wheel's tip is no tooth tip of this kind.
        pointed[std::size_t(i)] = gear->NumberOfTeeth > 0 && !(NormalTipThickness(result, *gear) > 0);
    return pointed;
}

std::string PointedTeethError(const TResultSet &result)
{
    const std::array<bool, 2> pointed = PointedTeeth(result);
    std::string error;
    if (!pointed[0] && !pointed[1])
        return error;
    for (const TWarning &warning : CheckValidity(result))
        if (warning.Code == "pointed-tip" && pointed[warning.Gear == "pinion" ? 0 : 1])
            error += (error.empty() ? "" : " ") + warning.Message;
    return error;
}

namespace {

// SF of a gear rated at one point; NotRated where it is not.
double SafetyFactorOf(const TRating &rating, const TGearRating &gear)
{
    return rating.Failure.empty() && gear.Failure.empty() && std::isfinite(gear.SafetyFactor) ? gear.SafetyFactor
                                                                                                : TShiftPoint::NotRated;
}

// The figures of both gears at x1, with the warning codes or without (a
// bisection needs only the figures); pointed, when given, says which teeth
// are pointed there; with load, when given, the safety factors too.
TShiftPoint PointAt(const TInputSet &input, double x1, bool warnings, std::array<bool, 2> *pointed = nullptr,
                    const TLoadCase *load = nullptr)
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
    if (pointed != nullptr)
        *pointed = PointedTeeth(result);
    for (std::size_t i = 0; i < ShiftFigures.size(); ++i) {
        point.Pinion[i] = ShiftFigureOf(result.Pinion, ShiftFigures[i]);
        point.Wheel[i] = ShiftFigureOf(result.Wheel, ShiftFigures[i]);
        // A figure that is not a number is no point of the curve.
        if (!std::isfinite(point.Pinion[i]) || !std::isfinite(point.Wheel[i]))
            return point;
    }
    point.Ok = true;
    if (load != nullptr) {
        const TRating rating = RateSafetyFactors(result, *load);
        const auto sf = static_cast<std::size_t>(TShiftFigure::SafetyFactor);
        point.Pinion[sf] = SafetyFactorOf(rating, rating.Pinion);
        point.Wheel[sf] = SafetyFactorOf(rating, rating.Wheel);
    }
    if (!warnings)
        return point;
    for (const TWarningCode &warning : ValidityCodes(result, TWarningSet::WithoutContact))
        for (std::size_t i = 0; i < ShiftWarningCodes.size(); ++i)
            if (std::strcmp(warning.Code, ShiftWarningCodes[i]) == 0)
                point.Warnings |= 1u << i;
    return point;
}

TExistence ExistenceAt(const TInputSet &held, double x1)
{
    std::array<bool, 2> pointed{};
    if (!PointAt(held, x1, false, &pointed).Ok)
        return {false, TShiftEnd::Fails};
    if (pointed[0])
        return {false, TShiftEnd::PinionPointed};
    if (pointed[1])
        return {false, TShiftEnd::WheelPointed};
    return {true, TShiftEnd::Range};
}

} // namespace

TShiftPoint ShiftPointAt(const TInputSet &input, double x1, const std::optional<TLoadCase> &load)
{
    return PointAt(input, x1, true, nullptr, load ? &*load : nullptr);
}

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

TShiftCurve ProfileShiftCurve(const TInputSet &input, TShiftHold hold, int points, double from, double to)
{
    return ProfileShiftCurve(input, std::nullopt, hold, points, from, to);
}

TShiftCurve ProfileShiftCurve(const TInputSet &input, const std::optional<TLoadCase> &load, TShiftHold hold,
                              int points, double from, double to)
{
    TShiftCurve curve;
    curve.Load = load;
    const TLoadCase *rated = curve.Load ? &*curve.Load : nullptr;
    curve.Held = WithToolHeld(input, hold);
    curve.Sum = SumOfShifts(curve.Held);
    const int count = std::max(points, 2);
    // Evenly from low to high, the ends exactly.
    std::vector<bool> exists;
    const auto sample = [&](double low, double high) {
        curve.Points.clear();
        curve.Points.reserve(static_cast<std::size_t>(count));
        exists.clear();
        for (int i = 0; i < count; ++i) {
            const double x1 = i == count - 1 ? high : low + (high - low) * i / (count - 1);
            std::array<bool, 2> pointed{};
            curve.Points.push_back(PointAt(curve.Held, x1, true, &pointed, rated));
            exists.push_back(curve.Points.back().Ok && !pointed[0] && !pointed[1]);
        }
    };
    // Usually the pair exists over the whole range: one pass then.
    sample(from, to);
    int first = -1, last = -1;
    for (int i = 0; i < count; ++i)
        if (exists[static_cast<std::size_t>(i)]) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0) {
        curve.Points.clear();
        return curve;
    }
    const auto x = [&](int i) { return curve.Points[static_cast<std::size_t>(i)].X1; };
    curve.Low = first == 0 ? from : EdgeOfExistence(curve.Held, x(first), x(first - 1), curve.LowEnd);
    curve.High = last == count - 1 ? to : EdgeOfExistence(curve.Held, x(last), x(last + 1), curve.HighEnd);
    if (first != 0 || last != count - 1) {
        if (curve.High > curve.Low)
            sample(curve.Low, curve.High);
        else
            curve.Points = {PointAt(curve.Held, curve.Low, true, nullptr, rated)};
    }
    return curve;
}

std::optional<TShiftBalance> BalanceOnCurve(const TShiftCurve &curve, TShiftFigure figure)
{
    const TInputSet &input = curve.Held;
    const TLoadCase *rated = curve.Load ? &*curve.Load : nullptr;
    if (figure == TShiftFigure::SafetyFactor && rated == nullptr)
        return std::nullopt;
    // The change of sign nearest the input's own x1 (a safety factor that is
    // not there compares false either way).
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
        const TShiftPoint p = PointAt(input, middle, false, nullptr, rated);
        if (!p.Ok)
            return std::nullopt;
        const double d = Difference(p, figure);
        if (std::isnan(d))
            return std::nullopt;
        if (d == 0) {
            a = b = middle;
            break;
        }
        ((d < 0) == risingAtA ? a : b) = middle;
    }
    TShiftBalance balance;
    balance.X1 = 0.5 * (a + b);
    balance.X2 = curve.Sum - balance.X1;
    const TShiftPoint at = PointAt(input, balance.X1, true, nullptr, rated);
    if (!at.Ok)
        return std::nullopt;
    balance.Value = at.Pinion[static_cast<std::size_t>(figure)];
    return balance;
}

std::optional<TShiftBalance> BalancePoint(const TInputSet &input, TShiftFigure figure, TShiftHold hold, double from,
                                          double to)
{
    return BalanceOnCurve(ProfileShiftCurve(input, hold, 201, from, to), figure);
}

std::optional<TShiftBalance> BalancePoint(const TInputSet &input, TShiftFigure figure,
                                          const std::optional<TLoadCase> &load, TShiftHold hold, double from,
                                          double to)
{
    return BalanceOnCurve(ProfileShiftCurve(input, load, hold, 201, from, to), figure);
}
