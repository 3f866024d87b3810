#pragma once

// Where a successful calculation's data leave the range in which the method
// holds, in plain words. Warnings never stop a run; each has a stable code for
// scripts, the gear it concerns and a message that names the quantity, its
// value and the limit. Plain C++, no Qt.

#include "gear/calculation.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TWarning
{
    // negative-backlash, interference, rack-tip-radius,
    // negative-residual-undercut (the pair cannot be made or cannot mesh as
    // the method assumes), then contact-ratio, reduced-contact, pointed-tip, undercut,
    // stress-correction-range, helix-angle-range, tip-clearance,
    // virtual-contact-ratio
    std::string Code;
    // "pinion", "wheel" or "pair"
    std::string Gear;
    std::string Message;
};

// In the order of the codes above, pinion before wheel.
std::vector<TWarning> CheckValidity(const TResultSet &result);

// The two kinds of warning: a pair that cannot be made, assembled or meshed
// (the first four codes), and data outside the range of the method (the rest).
// Every output tells them apart; CheckValidity gives the first kind first.
enum class TWarningKind : unsigned char { CannotBeMadeOrMeshed, OutsideMethod };
TWarningKind WarningKind(std::string_view code);
// The words before the message where the kind is told in text:
// "Cannot be made or meshed" or "Outside the range of the method".
const char *WarningKindTitle(TWarningKind kind);

struct TWarningCode
{
    const char *Code;
    const char *Gear;
};

// The codes and gears of CheckValidity without their messages, in the same
// order and with no allocation: for a curve that checks hundreds of points.
struct TWarningCodes
{
    // Each check fires at most once per gear or once for the pair.
    static constexpr std::size_t Capacity = 19;
    std::array<TWarningCode, Capacity> Items{};
    std::size_t Size = 0;

    const TWarningCode *begin() const { return Items.data(); }
    const TWarningCode *end() const { return Items.data() + Size; }
};
// All: every code. WithoutContact: all but contact-ratio and
// reduced-contact, whose usable contact ratio is dear at every point of a
// profile-shift curve, which shades none of them.
enum class TWarningSet : bool { All, WithoutContact };
TWarningCodes ValidityCodes(const TResultSet &result, TWarningSet set = TWarningSet::All);

// The centre distances and the largest backlash at which the pair's gears can
// be assembled and mesh (gear/limits.h MeshingRangeOf), as a sentence: for a
// pair that does not mesh as entered. Rounded inwards, so that the values
// shown lie inside the range.
std::string MeshingRangeMessage(const TResultSet &result);

// The rack-tip-radius warning's message for the pinion or the wheel: also the
// reason why its tooth cannot be drawn.
std::string RackTipRadiusMessage(const TResultSet &result, bool wheel);
