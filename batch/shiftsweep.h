#pragma once

// The points of a sweep of the rack shift split, as --sweep-shift FROM:TO:STEP
// gives them.

#include "gear/profileshift.h"

#include <cstddef>
#include <string>

// A sweep's FROM and TO lie in the range of x1 of the Profile Shift window,
// its STEP is at least the 0.0001 a data file tells apart, and it has at most
// MostSweepPoints points.
inline constexpr double SweepLowest = ShiftFrom;
inline constexpr double SweepHighest = ShiftTo;
inline constexpr double SweepSmallestStep = 0.0001;
inline constexpr std::size_t MostSweepPoints = 100000;

// The number of points x1 = from + i · step, i = 0, 1, ..., that do not pass
// to (by more than a billionth of a step, so that rounding keeps a last point
// that lands on to), counted before any is computed; MostSweepPoints + 1 for
// any number beyond the limit, also for a sweep that never passes to. step > 0.
std::size_t SweepPointCount(double from, double to, double step);

// Why a sweep cannot be run (for its usage message), empty when it can.
std::string SweepProblem(double from, double to, double step);
