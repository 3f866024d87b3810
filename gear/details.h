#pragma once

// The intermediate values of a calculation as an engineer reads them, in
// groups of rows with symbol, name, value and unit: the one list the Details
// window, the command line and the report show. Plain C++, no Qt.

#include "gear/calculation.h"
#include "gear/rating.h"

#include <string>
#include <utility>
#include <vector>

// A note, static or built from the results (a distance in it); none when empty.
struct TDetailNote
{
    std::string Text;
    TDetailNote(const char *text = nullptr) : Text(text != nullptr ? text : "") {}
    TDetailNote(std::string text) : Text(std::move(text)) {}
};

struct TDetailRow
{
    const char *Symbol; // UTF-8
    const char *Name;
    // In the unit shown: millimetres, degrees, a plain number, or a unit of
    // the strength rating.
    double Value;
    const char *Unit; // "mm", "°", "", or "N/mm²", "N", "N·m", "kW", "1/min", "h", "m/s", "µm"
    // Where Value is not a number: why the quantity is not known, in a few
    // words shown beside its name.
    TDetailNote Note = {};
};

// The name with the note of a value that is not known.
std::string DetailName(const TDetailRow &row);

struct TDetailGroup
{
    std::string Title;
    std::vector<TDetailRow> Rows;
};

// Whether the list ends with the ISO 6336-3 comparison of each gear; the
// report shows those values as a table of pinion and wheel instead.
enum class TIso6336Groups : bool { Listed, Omitted };

// Basic rack, pinion, wheel, gear pair, tooth root of the pinion, tooth root
// of the wheel, the ISO 6336-3 comparison of each gear, for a successful
// run's result set.
std::vector<TDetailGroup> DetailsOf(const TResultSet &result, TIso6336Groups iso6336 = TIso6336Groups::Listed);

// The normal tip thickness san = sat · cos βa, tan βa = tan β · da / d.
double NormalTipThickness(const TResultSet &result, const TGearResult &gear);

// The tooth-root strength rating: the load and its factors, then the root
// strength of the pinion and of the wheel, each ending with whether SF
// reaches SFmin in words. What is not rated has one row whose note says why.
std::vector<TDetailGroup> RatingDetailsOf(const TRating &rating);
