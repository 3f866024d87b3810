#pragma once

// Whether a computed pair can be made and can mesh: where each flank's
// contact starts against where its involute starts above the root fillet,
// the largest tip radius the rack's tooth space allows, and the centre
// distance at which the flanks would close the backlash. Derived from a
// result set, so that the calculation itself stays as it is. Plain C++, no Qt.

#include "gear/calculation.h"

struct TGearLimits
{
    // dNf, mm: the start of the active profile, where the mate's tip meets
    // this gear's flank (for an internal wheel the point nearest its root).
    // Not a number where the mate's tip passes T: no point of the flank
    // is met there (MateTipPastTangentPoint says by how much).
    double StartOfActiveProfileDiameter = UnsetValue;
    // dFf, mm: the root form diameter, where the involute flank the tool
    // generates meets the root fillet. Not a number where it cannot be known:
    // an internal wheel without a cutter that can cut it.
    double RootFormDiameter = UnsetValue;
    // rhofP,max, mm: the largest tip radius of the basic rack whose rounding
    // still fits its tooth space (the auxiliary value E is then 0).
    double MaximumRackTipRadius = UnsetValue;
    // mm along the line of action: how far the mate's tip passes this gear's
    // point of tangency T with its base circle (positive: past T, into the
    // flank below the base circle), negative while it stays short of T.
    double MateTipPastTangentPoint = UnsetValue;
    // mm: where the mate's tip reaches below the root form circle (dNf < dFf)
    // or passes T, how deep its tip corner reaches into the tooth the rack
    // left, along the circle through it in the transverse section (positive:
    // it cuts in; otherwise how close it comes). Not a number where that is
    // not judged: the tip stays above dFf, or the gear or its mate is an
    // internal wheel, or the rack's tip roundings overlap (E < 0).
    double MateTipDepthInFillet = UnsetValue;
    // x min: the smallest rack shift coefficient at which the rack does not
    // undercut the gear. Not a number for an internal wheel, which no rack cuts.
    double SmallestShiftWithoutUndercut = UnsetValue;
    // mm: the root diameter the gear's pinion-type cutter cuts, 2 (a0 + ra0)
    // inside an internal wheel. Not a number for a gear the rack cuts or an
    // internal wheel without a cutter that can cut it.
    double RootDiameterByCutter = UnsetValue;
};

struct TPairLimits
{
    // a0, mm: the centre distance at which the normal base backlash is 0.
    // Not a number where no working pressure angle gives zero backlash.
    double CenterDistanceAtZeroBacklash = UnsetValue;
    // The sum of the rack shift coefficients x1 + x2 that gives zero
    // backlash at the pair's centre distance.
    double SumOfShiftsAtZeroBacklash = UnsetValue;
    // epsilon alpha,u: the part of the path of contact on which both flanks
    // are involutes (from T or the root form circle, whichever is higher, to
    // the mate's tip), over the transverse base pitch.
    double UsableTransverseContactRatio = UnsetValue;
};

// The centre distances at which a pair's teeth can be assembled and keep
// at least one pair of teeth in contact: jbn >= 0 and the transverse contact
// ratio at least 1, for the pair's gears as they are. For an external pair the
// backlash grows and the path of contact shrinks as the centre distance grows,
// so the range runs from a0 (zero backlash) to where the contact ratio falls
// to 1; for an internal pair both turn the other way. Not a number where a
// bound cannot be found; Smallest > Largest where no centre distance gives both.
struct TMeshingRange
{
    double SmallestCenterDistance = UnsetValue;
    double LargestCenterDistance = UnsetValue;
    // jbn, mm, at the end of the range with the larger backlash.
    double LargestNormalBaseBacklash = UnsetValue;
};

// For a result set whose gears are computed (the arrangement may have failed).
TMeshingRange MeshingRangeOf(const TResultSet &result);

// The normal base backlash of the pair's gears at the centre distance a.
double NormalBaseBacklashAt(const TResultSet &result, double a);

struct TLimits
{
    TGearLimits Pinion;
    TGearLimits Wheel;
    TPairLimits GearPair;
};

// What a caller needs: everything, or only what decides meshing
// interference and the usable contact (dNf, how far the mate's tip passes T,
// how deep it reaches into the fillet below dFf or past T, dFf where the tip
// stays short of T, the usable contact ratio; the rest not a number), which the validity checks ask
// for at every point of a profile-shift curve. There an undercut gear's dFf
// may be a bound of it that lies on the same side of dNf: right for the
// comparison, not for showing. Interference: Meshing without the usable
// contact ratio (not a number), for a caller that asks about interference alone.
enum class TLimitsScope : unsigned char { All, Meshing, Interference };

// For the result set of a successful calculation.
TLimits LimitsOf(const TResultSet &result, TLimitsScope scope = TLimitsScope::All);

// The root form diameter of a gear generated by a pinion-type cutter with z0
// teeth and rack shift coefficient x0, both cut from the gear's own basic
// rack profile (the cutter's addendum is the profile's dedendum hfP, its tip
// rounding rhofP). z and x of the gear are signed as the pair's: an internal
// gear has z < 0. Not a number where that cutter cannot cut the gear.
double RootFormDiameterByCutter(const TResultSet &result, const TGearResult &gear, double z0, double x0);

// The root diameter the same cutter cuts: its tip circle, of radius
// r0 + x0 mn + hfP, at the cutting centre distance a0 (2 (a0 + ra0) for an
// internal gear, 2 (a0 - ra0) for an external one). Not a number where that
// cutter cannot cut the gear.
double RootDiameterByCutter(const TResultSet &result, const TGearResult &gear, double z0, double x0);
