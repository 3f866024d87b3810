#include "formats/datafileinput.h"

namespace {

using C = TDataFileChoice;
constexpr TEntered First = TEntered::First;
constexpr TEntered Second = TEntered::Second;

} // namespace

#define KELVO_ITEM(Path, Angle, Choice, Alternative, Written)                                                        \
    TDataFileItem { [](TInputSet &s) -> double & { return s.Path; }, Angle, Choice, Alternative, Written }
#define KELVO_PLAIN(Path) KELVO_ITEM(Path, false, C::None, First, true)

const std::array<TDataFileItem, DataFileItemCount> DataFileTable = {
    // Line 1
    KELVO_PLAIN(NormalModule),
    KELVO_ITEM(NormalPressureAngle, true, C::None, First, true),
    KELVO_ITEM(HelixAngle, true, C::None, First, true),
    // Line 2
    KELVO_PLAIN(Pinion.RootFilletRadius),
    KELVO_PLAIN(Wheel.RootFilletRadius),
    KELVO_PLAIN(Pinion.ResidualFilletUndercut),
    KELVO_PLAIN(Wheel.ResidualFilletUndercut),
    // Line 3
    KELVO_PLAIN(Pinion.NumberOfTeeth),
    KELVO_PLAIN(Pinion.RackShiftCoefficient),
    KELVO_PLAIN(Pinion.Facewidth),
    // Line 4
    KELVO_ITEM(Pinion.TipDiameter, false, C::PinionTip, First, true),
    KELVO_ITEM(Pinion.Addendum, false, C::PinionTip, Second, true),
    KELVO_ITEM(Pinion.RootDiameter, false, C::PinionRoot, First, true),
    KELVO_ITEM(Pinion.Deddendum, false, C::PinionRoot, Second, true),
    // Line 5
    KELVO_PLAIN(Wheel.NumberOfTeeth),
    KELVO_PLAIN(Wheel.RackShiftCoefficient),
    KELVO_PLAIN(Wheel.Facewidth),
    // Line 6
    KELVO_ITEM(Wheel.TipDiameter, false, C::WheelTip, First, true),
    KELVO_ITEM(Wheel.Addendum, false, C::WheelTip, Second, true),
    KELVO_ITEM(Wheel.RootDiameter, false, C::WheelRoot, First, true),
    KELVO_ITEM(Wheel.Deddendum, false, C::WheelRoot, Second, true),
    // Line 7
    KELVO_ITEM(CenterDistance, false, C::Arrangement, First, true),
    KELVO_ITEM(NormalBaseBacklash, false, C::Arrangement, Second, true),
    KELVO_ITEM(TransverseBaseBacklash, false, C::None, First, false),
};

#undef KELVO_PLAIN
#undef KELVO_ITEM

TEntered &EnteredOf(TInputSet &input, TDataFileChoice choice)
{
    switch (choice) {
    case C::PinionTip:
        return input.Pinion.Tip;
    case C::PinionRoot:
        return input.Pinion.Root;
    case C::WheelTip:
        return input.Wheel.Tip;
    case C::WheelRoot:
        return input.Wheel.Root;
    case C::None:
    case C::Arrangement:
        break;
    }
    return input.Arrangement;
}

TDataFileItems DataFileItemsOf(const TInputSet &input)
{
    // The table hands out references to a set it may change: give it a copy.
    TInputSet set = input;
    TDataFileItems items;
    for (std::size_t i = 0; i < DataFileTable.size(); ++i) {
        const TDataFileItem &row = DataFileTable[i];
        const bool written =
            row.Written && (row.Choice == C::None || EnteredOf(set, row.Choice) == row.Alternative);
        const double value = row.Quantity(set);
        items[i] = !written ? UnsetValue : row.Angle ? RadiansToDegrees(value) : value;
    }
    return items;
}

TInputSet InputSetOf(const TDataFileItems &items)
{
    TInputSet input;
    for (std::size_t i = 0; i < DataFileTable.size(); ++i) {
        const TDataFileItem &row = DataFileTable[i];
        row.Quantity(input) = row.Angle ? DegreesToRadians(items[i]) : items[i];
    }
    for (std::size_t i = 0; i < DataFileTable.size(); ++i) {
        const TDataFileItem &row = DataFileTable[i];
        if (row.Choice != C::None && row.Alternative == TEntered::First)
            EnteredOf(input, row.Choice) = items[i] != UnsetValue ? TEntered::First : TEntered::Second;
    }
    return input;
}
