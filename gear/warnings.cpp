#include "gear/warnings.h"

#include "gear/details.h"
#include "gear/limits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// A tip corner that only grazes the fillet, within this share of mn, does
// not cut into it: the searches find the depth far closer.
constexpr double FilletClearance = 1e-6;
// Contact ratios are shown to three decimals: a usable one that shows the
// same as the full one is no reduction.
constexpr double ContactRatioShown = 5e-4;

// Whether the rack's tip rounding undercuts the flank: its straight flank
// ends below the line through T, hfP - rhofP (1 - sin alpha n) - r sin^2 alpha t
// above the rack shift.
double UndercutLimit(const TResultSet &result, const TGearResult &gear)
{
    const TBasicRackResult &rack = result.BasicRack;
    const double sinAt = std::sin(rack.TransversePressureAngle);
    return gear.Deddendum - gear.RootFilletRadius * (1 - std::sin(rack.NormalPressureAngle)) -
           gear.ReferenceDiameter / 2 * sinAt * sinAt;
}

bool UndercutByRack(const TResultSet &result, const TGearResult &gear)
{
    return gear.RackShiftCoefficient * result.BasicRack.NormalModule < UndercutLimit(result, gear);
}

std::string Number(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

std::string Mm(double value) { return Number(value) + " mm"; }

// A bound the user may type as shown: rounded towards the side on which it
// holds, so that the value shown itself clears the warning.
double RoundedUp(double value, double decimals) { return std::ceil(value * decimals) / decimals; }
double RoundedDown(double value, double decimals) { return std::floor(value * decimals) / decimals; }

// A backlash is a matter of micrometres: three decimals would show a small
// negative one as -0.000.
std::string Backlash(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    return (ec == std::errc() ? std::string(buffer, end) : std::to_string(value)) + " mm";
}

struct TGearOf
{
    const char *Name;
    const TGearResult &Gear;
};

// The mate's tip diameter that clears interference on a gear's flank, where
// the mate's tip meets the flank at its root form circle (at T where that
// lies inside the base circle), and the lever on the gear itself. On the line
// of action a flank point u from its own T lies |T1 T2| - u from the other T
// outside, |T1 T2| + u from T2 inside (the pinion's flank) and u - |T1 T2|
// from T1 (the internal wheel's).
std::string InterferenceRemedy(const TResultSet &result, std::size_t i)
{
    const bool internal = result.Wheel.NumberOfTeeth < 0;
    const TGearResult &gear = i == 0 ? result.Pinion : result.Wheel;
    const TGearResult &mate = i == 0 ? result.Wheel : result.Pinion;
    const TLimits limits = LimitsOf(result);
    const double dFf = (i == 0 ? limits.Pinion : limits.Wheel).RootFormDiameter;
    const double rb = std::fabs(gear.BaseDiameter) / 2, rbMate = std::fabs(mate.BaseDiameter) / 2;
    const double formRoll = std::isfinite(dFf) ? std::sqrt(std::max(0.0, dFf * dFf / 4 - rb * rb)) : 0.0;
    const double path = result.GearPair.CenterDistance * std::sin(result.GearPair.WorkingPressureAngle);
    const double roll = !internal ? path - formRoll : i == 0 ? path + formRoll : formRoll - path;
    const std::string name = i == 0 ? "pinion" : "wheel", mateName = i == 0 ? "wheel" : "pinion";
    const char *da = i == 0 ? "da2" : "da1";
    std::string text = " To clear it:";
    if (roll >= 0) {
        const double d = 2 * std::sqrt(rbMate * rbMate + roll * roll);
        // The internal wheel's tip circle clears the pinion's flank from the inside.
        const bool atLeast = internal && i == 0;
        text += std::string(" ") + da + (atLeast ? " \u2265 " : " \u2264 ") +
                Mm(atLeast ? RoundedUp(d, 1000) : RoundedDown(d, 1000)) + " (the " + mateName +
                "'s tip then meets the flank at " + (formRoll > 0 ? "dFf)" : "T)") + ", or";
    }
    if (internal && i == 1)
        text += " a cutter (z0 or x0) whose root form circle lies beyond dNf.";
    else
        text += std::string(" a rack shift ") + (i == 0 ? "x1" : "x2") + " that brings dFf below dNf.";
    return text;
}

// Every check in the order of the codes; warn(code, gear, message) gets
// the message as a callable, so that a caller wanting only the codes (a
// profile-shift curve, at each of its points) never builds the texts.
template <class Report>
void Check(const TResultSet &result, Report &&warn, TWarningSet set = TWarningSet::All)
{
    const bool contact = set == TWarningSet::All;
    const TBasicRackResult &rack = result.BasicRack;
    const TGearPairResult &pair = result.GearPair;
    const double mn = rack.NormalModule;
    const TGearOf gears[] = {{"pinion", result.Pinion}, {"wheel", result.Wheel}};
    const TLimits limits = LimitsOf(result, contact ? TLimitsScope::Meshing : TLimitsScope::Interference);
    const TGearLimits *gearLimits[] = {&limits.Pinion, &limits.Wheel};

    // Can the pair be assembled, meshed and made at all: these come first.
    // The arccosine of the arrangement leaves a rounding error of a few
    // 1e-15 mm on a backlash that is 0.
    if (pair.NormalBaseBacklash < -1e-9 * mn) {
        warn("negative-backlash", "pair", [&] {
            return "The normal base backlash jbn = " + Backlash(pair.NormalBaseBacklash) +
                   " is negative: the flanks overlap and the pair cannot be assembled at the centre distance a = " +
                   Mm(pair.CenterDistance) + ". " + MeshingRangeMessage(result);
        });
    }

    for (std::size_t i = 0; i < 2; ++i) {
        const auto &[name, gear] = gears[i];
        const char *mate = i == 0 ? "wheel" : "pinion";
        const TGearLimits &l = *gearLimits[i];
        const double dNf = l.StartOfActiveProfileDiameter, dFf = l.RootFormDiameter;
        // An internal wheel's flank starts at its root side: contact there
        // lies outside its form circle.
        const bool inside = gear.NumberOfTeeth < 0;
        const double depth = l.MateTipDepthInFillet;
        if (!std::isnan(depth)) {
            // The mate's tip reaches below the form circle of a rack-cut gear,
            // or past T: it interferes where its corner enters the tooth the
            // rack left. Where the rack did not undercut the flank its fillet
            // lies outside the involute's continuation, so any tip below dFf
            // enters it, if only by a hair the search cannot resolve.
            const bool cuts = depth > FilletClearance * mn || (!UndercutByRack(result, gear) && dNf < dFf);
            if (cuts)
                warn("interference", name, [&] {
                    const TGearLimits shown = i == 0 ? LimitsOf(result).Pinion : LimitsOf(result).Wheel;
                    const std::string into =
                        shown.MateTipDepthInFillet > FilletClearance * mn
                            ? " and its tip corner cuts into the " + std::string(name) + "'s generated root fillet by " +
                                  Mm(shown.MateTipDepthInFillet)
                            : " and its tip corner cuts into the " + std::string(name) + "'s generated root fillet";
                    if (l.MateTipPastTangentPoint > 0)
                        return std::string("The tip of the ") + mate + " passes the point of tangency T" +
                               (i == 0 ? "1" : "2") + " of the " + name + "'s base circle by " +
                               Mm(l.MateTipPastTangentPoint) + into +
                               " (meshing interference): the teeth cannot turn through each other as cut." +
                               InterferenceRemedy(result, i);
                    return std::string("The tip of the ") + mate + " meets the " + name +
                           "'s flank below its involute: the start of the active profile dNf = " + Mm(dNf) +
                           " lies inside the root form circle dFf = " + Mm(shown.RootFormDiameter) + into +
                           " (meshing interference)." + InterferenceRemedy(result, i);
                });
        } else if (l.MateTipPastTangentPoint > 0)
            warn("interference", name, [&] {
                return std::string("The tip of the ") + mate + " passes the point of tangency T" + (i == 0 ? "1" : "2") +
                       " of the " + name + "'s base circle on the line of action by " +
                       Mm(l.MateTipPastTangentPoint) + ": it cuts into the " + name +
                       "'s root fillet (meshing interference); the factors assume an involute flank there." +
                       InterferenceRemedy(result, i);
            });
        else if (inside ? dNf > dFf : dNf < dFf)
            warn("interference", name, [&] {
                // The checked dFf may be a bound: the message shows the circle itself.
                const TLimits shown = LimitsOf(result);
                const double form = (i == 0 ? shown.Pinion : shown.Wheel).RootFormDiameter;
                return std::string("The tip of the ") + mate + " meets the " + name +
                       "'s flank below its involute: the start of the active profile dNf = " + Mm(dNf) +
                       (inside ? " lies outside" : " lies inside") + " the root form circle dFf = " + Mm(form) +
                       " (meshing interference)." + InterferenceRemedy(result, i);
            });
    }

    for (std::size_t i = 0; i < 2; ++i) {
        const auto &[name, gear] = gears[i];
        if (gear.ToothRoot.AuxiliaryE < 0)
            warn("rack-tip-radius", name, [&] { return RackTipRadiusMessage(result, i == 1); });
    }

    for (const auto &[name, gear] : gears)
        if (gear.ResidualFilletUndercut < 0)
            warn("negative-residual-undercut", name, [&] {
                return std::string("The residual fillet undercut of the ") + name + " spr = " +
                       Mm(gear.ResidualFilletUndercut) +
                       " is negative: a grinding notch (more stock removed than the protuberance left) is outside "
                       "the method, which assumes spr \u2265 0.";
            });

    const double usable = limits.GearPair.UsableTransverseContactRatio;
    if (contact) {
        if (pair.TransverseContactRatio < 1)
            warn("contact-ratio", "pair", [&] {
                return "The transverse contact ratio \u03B5\u03B1 = " + Number(pair.TransverseContactRatio) +
                       " is below 1 at the centre distance a = " + Mm(pair.CenterDistance) +
                       " (normal base backlash jbn = " + Backlash(pair.NormalBaseBacklash) +
                       "): the load is not transmitted continuously. " + MeshingRangeMessage(result);
            });
        else if (usable < 1)
            // Past the involutes' ends the flanks do not touch: what is left of
            // the path of contact decides whether one pair of teeth hands over to
            // the next.
            warn("contact-ratio", "pair", [&] {
                return "The usable transverse contact ratio \u03B5\u03B1,u = " + Number(usable) +
                       " is below 1 (\u03B5\u03B1 = " + Number(pair.TransverseContactRatio) +
                       " counts flanks that are no involutes): the load is not transmitted continuously.";
            });

        if (pair.TransverseContactRatio - usable > ContactRatioShown)
            warn("reduced-contact", "pair", [&] {
                return "Only part of the path of contact meets involute flanks: the usable transverse contact ratio "
                       "\u03B5\u03B1,u = " +
                       Number(usable) + " is below \u03B5\u03B1 = " + Number(pair.TransverseContactRatio) +
                       " (contact starts at T or the root form circle, whichever is higher); the factors assume the "
                       "full \u03B5\u03B1.";
            });
    }

    for (const auto &[name, gear] : gears) {
        if (gear.NumberOfTeeth <= 0)
            continue; // an internal wheel's tip is no tooth tip of this kind
        const double san = NormalTipThickness(result, gear);
        const double limit = 0.2 * mn;
        if (san <= 0)
            warn("pointed-tip", name, [&] {
                return std::string("The teeth of the ") + name + " are pointed: the normal tip thickness san = " + Mm(san) +
                       " is not above 0 (at least 0.2 \u00B7 mn = " + Mm(limit) + " is usual).";
            });
        else if (san < limit)
            warn("pointed-tip", name, [&] {
                return std::string("The normal tip thickness of the ") + name + " san = " + Mm(san) +
                       " is below 0.2 \u00B7 mn = " + Mm(limit) + ".";
            });
    }

    for (const auto &[name, gear] : gears) {
        if (gear.NumberOfTeeth <= 0)
            continue; // generated by a pinion-type cutter, not by the rack
        const double limit = UndercutLimit(result, gear);
        const double shift = gear.RackShiftCoefficient * mn;
        if (shift < limit)
            warn("undercut", name, [&] {
                const char *x = std::string_view(name) == "pinion" ? "x1" : "x2";
                return std::string("The ") + name + " is undercut by the rack: the rack shift x \u00B7 mn = " + Mm(shift) +
                       " is below the " + Mm(limit) + " that avoids undercut; raise " + x + " to at least " +
                       Number(RoundedUp(limit / mn, 1000)) + ".";
            });
    }

    for (const auto &[name, gear] : gears) {
        const double qs = gear.ToothRoot.NotchParameter;
        if (!(qs >= 1 && qs < 8))
            warn("stress-correction-range", name, [&] {
                return std::string("The notch parameter of the ") + name + " qs = " + Number(qs) +
                       " is outside 1 \u2264 qs < 8, the range of the stress correction formula.";
            });
    }

    const double beta = RadiansToDegrees(std::fabs(rack.HelixAngle));
    if (beta > 30)
        warn("helix-angle-range", "pair", [&] {
            return "The helix angle \u03B2 = " + Number(beta) +
                   "\u00B0 is above 30\u00B0: the helix angle factor is used beyond the range of its formula.";
        });

    const double a = pair.CenterDistance;
    const bool internal = result.Wheel.NumberOfTeeth < 0;
    const double ra1 = result.Pinion.TipDiameter / 2, rf1 = result.Pinion.RootDiameter / 2;
    const double ra2 = result.Wheel.TipDiameter / 2, rf2 = result.Wheel.RootDiameter / 2;
    const struct
    {
        const char *Tip, *Root;
        double Clearance;
    } clearances[] = {{"pinion", "wheel", internal ? rf2 - a - ra1 : a - ra1 - rf2},
                      {"wheel", "pinion", internal ? ra2 - a - rf1 : a - ra2 - rf1}};
    for (const auto &c : clearances) {
        const double limit = 0.1 * mn;
        if (c.Clearance <= 0)
            warn("tip-clearance", c.Tip, [&] {
                return std::string("The tip of the ") + c.Tip + " touches the root of the " + c.Root +
                       ": the tip clearance is " + Mm(c.Clearance) + " (at least 0.1 \u00B7 mn = " + Mm(limit) +
                       " is needed).";
            });
        else if (c.Clearance < limit)
            warn("tip-clearance", c.Tip, [&] {
                return std::string("The tip clearance between the tip of the ") + c.Tip + " and the root of the " + c.Root +
                       " is " + Mm(c.Clearance) + ", below 0.1 \u00B7 mn = " + Mm(limit) + ".";
            });
    }

    if (pair.VirtualContactRatio >= 2)
        warn("virtual-contact-ratio", "pair", [&] {
            return "The virtual contact ratio \u03B5\u03B1n = " + Number(pair.VirtualContactRatio) +
                   " is 2 or more: the load point of the method assumes \u03B5\u03B1n < 2.";
        });
}

} // namespace

std::vector<TWarning> CheckValidity(const TResultSet &result)
{
    std::vector<TWarning> warnings;
    Check(result, [&warnings](const char *code, const char *gear, const auto &message) {
        warnings.push_back({code, gear, message()});
    });
    return warnings;
}

TWarningCodes ValidityCodes(const TResultSet &result, TWarningSet set)
{
    TWarningCodes codes;
    const auto add = [&codes](const char *code, const char *gear, const auto &) {
        codes.Items[codes.Size++] = {code, gear};
    };
    Check(result, add, set);
    return codes;
}

std::string RackTipRadiusMessage(const TResultSet &result, bool wheel)
{
    const TGearResult &gear = wheel ? result.Wheel : result.Pinion;
    const TLimits limits = LimitsOf(result);
    const char *name = wheel ? "wheel" : "pinion";
    return std::string("The root fillet radius of the basic rack profile of the ") + name + " \u03C1fP = " +
           Mm(gear.RootFilletRadius) + " is larger than its tooth space allows, \u03C1fP,max = " +
           Mm((wheel ? limits.Wheel : limits.Pinion).MaximumRackTipRadius) +
           " (auxiliary value E = " + Mm(gear.ToothRoot.AuxiliaryE) +
           "): a tip rounding touching one flank of the rack would reach through the other.";
}

TWarningKind WarningKind(std::string_view code)
{
    return code == "negative-backlash" || code == "interference" || code == "rack-tip-radius" ||
                   code == "negative-residual-undercut"
               ? TWarningKind::CannotBeMadeOrMeshed
               : TWarningKind::OutsideMethod;
}

const char *WarningKindTitle(TWarningKind kind)
{
    return kind == TWarningKind::CannotBeMadeOrMeshed ? "Cannot be made or meshed" : "Outside the range of the method";
}

std::string MeshingRangeMessage(const TResultSet &result)
{
    const TMeshingRange range = MeshingRangeOf(result);
    const double lo = RoundedUp(range.SmallestCenterDistance, 1000);
    const double hi = RoundedDown(range.LargestCenterDistance, 1000);
    if (!(lo <= hi))
        return "No centre distance gives these gears both jbn \u2265 0 and \u03B5\u03B1 \u2265 1" +
               std::string(std::isfinite(range.SmallestCenterDistance) && std::isfinite(range.LargestCenterDistance)
                               ? ": their tips are too short."
                               : ".");
    return "The pair meshes with jbn \u2265 0 and \u03B5\u03B1 \u2265 1 from a = " + Number(lo) + " to " + Mm(hi) +
           " (jbn up to " + Backlash(RoundedDown(range.LargestNormalBaseBacklash, 10000)) + ").";
}
