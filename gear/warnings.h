#pragma once

// Where a successful calculation's data leave the range in which the method
// holds, in plain words. Warnings never stop a run; each has a stable code for
// scripts, the gear it concerns and a message that names the quantity, its
// value and the limit. Plain C++, no Qt.

#include "gear/calculation.h"

#include <string>
#include <vector>

struct TWarning
{
    // negative-backlash, interference, rack-tip-radius,
    // negative-residual-undercut (the pair cannot be made or cannot mesh as
    // the method assumes), then contact-ratio, pointed-tip, undercut,
    // stress-correction-range, helix-angle-range, tip-clearance,
    // virtual-contact-ratio
    std::string Code;
    // "pinion", "wheel" or "pair"
    std::string Gear;
    std::string Message;
};

// In the order of the codes above, pinion before wheel.
std::vector<TWarning> CheckValidity(const TResultSet &result);

// The rack-tip-radius warning's message for the pinion or the wheel: also the
// reason why its tooth cannot be drawn.
std::string RackTipRadiusMessage(const TResultSet &result, bool wheel);
