#pragma once

// Where the texts of a tooth drawing go, for the painter and the SVG alike:
// a column of circle labels kept apart, and labels set near what they name
// but clear of each other and of the marks. Plain C++, no Qt. Any
// coordinates whose axes are at right angles; "top" is the smaller y.

#include "gear/toothform.h"

#include <cmath>
#include <optional>
#include <vector>

struct TLabelBox
{
    double Left = 0, Top = 0, Right = 0, Bottom = 0;

    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
    TLabelBox Grown(double by) const { return {Left - by, Top - by, Right + by, Bottom + by}; }
    // Boxes that only touch do not overlap.
    bool Overlaps(const TLabelBox &other) const
    {
        return Left < other.Right && other.Left < Right && Top < other.Bottom && other.Top < Bottom;
    }
    bool Contains(const TLabelBox &other) const
    {
        return other.Left >= Left && other.Right <= Right && other.Top >= Top && other.Bottom <= Bottom;
    }
};

// Centres for labels of the given height that want to sit at the given
// heights (any order), between low and high, none overlapping another, each
// as near its own as the others allow, in the order given. When the column
// is too short for all of them they are spaced evenly over it.
std::vector<double> SpreadLabels(const std::vector<double> &wanted, double height, double low, double high);

// Where the upper half of a circle about centre (y up) comes into the
// rectangle [left, right] x [low, high] from the left: on its left edge, or
// else through its bottom or its top. Nothing when it stays outside.
std::optional<TPoint> CircleEntry(TPoint centre, double radius, double left, double right, double low, double high);

// Finds room for one label after another near the point it names, inside
// the bounds, at least gap clear of the labels placed before and of the
// marks to avoid.
class TLabelPlacer
{
public:
    TLabelPlacer(TLabelBox bounds, double gap) : Bounds(bounds), Gap(gap) {}

    void AvoidSegment(TPoint a, TPoint b) { Segments.push_back({a, b}); }
    // A circle with its inside.
    void AvoidDisc(TPoint centre, double radius) { Discs.push_back({centre, radius}); }
    void AvoidBox(const TLabelBox &box) { Taken.push_back(box); }
    // A line that only the labels asked to keep clear of it avoid, such as
    // the outline, which a label of a point on it would hide.
    void AvoidOnRequest(TPoint a, TPoint b) { Optional.push_back({a, b}); }

    // A box of the given size as near the anchor as there is room: tried in
    // the directions given first (radians, 0 along +x, pi/2 along +y), then
    // all round, nearest the first direction first, at growing distances.
    // With clearOfAll it keeps clear of the lines avoided on request too; it
    // never reaches above notAbove (smaller y). It then counts as taken.
    // Nothing when no room was found.
    std::optional<TLabelBox> Place(TPoint anchor, double width, double height, const std::vector<double> &directions,
                                   bool clearOfAll = false, double notAbove = -INFINITY);
    // The label of a point on a flank, clear of the lines avoided on request
    // where there is room: the first of two level with its point, the second
    // (whose point lies lower) below the first one's label, so that the two
    // do not cross. Where there is no room at all, beside its point.
    TLabelBox PlaceOnFlank(TPoint anchor, double width, double height, const std::optional<TLabelBox> &first);
    bool IsFree(const TLabelBox &box, bool clearOfAll = false) const;

private:
    struct TSegmentMark
    {
        TPoint A, B;
    };
    struct TDisc
    {
        TPoint Centre;
        double Radius;
    };
    TLabelBox Bounds;
    double Gap;
    std::vector<TLabelBox> Taken;
    std::vector<TSegmentMark> Segments, Optional;
    std::vector<TDisc> Discs;
};
