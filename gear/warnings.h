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
    // contact-ratio, pointed-tip, undercut, stress-correction-range,
    // helix-angle-range, tip-clearance, virtual-contact-ratio
    std::string Code;
    // "pinion", "wheel" or "pair"
    std::string Gear;
    std::string Message;
};

// In the order of the codes above, pinion before wheel.
std::vector<TWarning> CheckValidity(const TResultSet &result);
