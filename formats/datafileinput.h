#pragma once

// The 24 items of a data file as quantities of an input set, in one table
// that both directions walk. No Qt.

#include "gear/calculation.h"
#include "formats/datafile.h"

#include <array>

// The five choices between two alternatives, and the items that belong to none.
enum class TDataFileChoice : unsigned char { None, PinionTip, PinionRoot, WheelTip, WheelRoot, Arrangement };

struct TDataFileItem
{
    // The quantity in the input set (radians for an angle).
    double &(*Quantity)(TInputSet &);
    // Degrees in the file.
    bool Angle;
    // The choice the item is an alternative of, and which one.
    TDataFileChoice Choice;
    TEntered Alternative;
    // False for the transverse base backlash: read, but written as UnsetValue,
    // since the arrangement is always the centre distance or the normal base
    // backlash when the file is written.
    bool Written;
};

// Item i of the file is row i.
extern const std::array<TDataFileItem, DataFileItemCount> DataFileTable;

// Which alternative of the choice the input set has entered (the arrangement's
// for TDataFileChoice::None, which no caller asks for).
TEntered &EnteredOf(TInputSet &input, TDataFileChoice choice);

// Of each choice only the entered alternative is written, the other as
// UnsetValue; the arrangement as {a, U, U} or {U, jbn, U}. The cutter is not
// stored.
TDataFileItems DataFileItemsOf(const TInputSet &input);

// Each choice is decided by its first alternative alone: First when that item
// is not UnsetValue, else Second. The transverse base backlash is taken as
// read; the cutter values are UnsetValue.
TInputSet InputSetOf(const TDataFileItems &items);
