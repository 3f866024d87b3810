/*
 * Geometry that keeps the tooth drawing's texts apart, without drawing anything itself.
 * SpreadLabels stacks a column of labels by merging runs that would overlap. CircleEntry finds
 * where a circle's upper half enters a rectangle from the left. TLabelPlacer collects the marks to
 * avoid, then searches directions and growing distances for each label and tests every candidate
 * box against the bounds, the boxes already taken, the segments and the discs. Each placed box
 * joins Taken, so labels placed earlier win and later ones keep clear of them.
 */
#include "report/toothlabels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Whether the segment a-b enters the box (Liang-Barsky clipping).
bool Crosses(const TLabelBox &box, TPoint a, TPoint b)
{
    // [t0, t1] is the part of a-b, as a fraction from a to b, still inside the box; each edge's
    // condition p*t <= q narrows it.
    double t0 = 0, t1 = 1;
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.X - box.Left, box.Right - a.X, a.Y - box.Top, box.Bottom - a.Y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so lying outside it (q < 0) means it never
        // enters.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Whether the disc reaches into the box: the box's nearest point lies in it.
bool Reaches(const TLabelBox &box, TPoint centre, double radius)
{
    // Example: box 0..10 by 0..10 and centre (13, 5) give nearest point (10, 5) at distance 3, so
    // a radius of 3 reaches it, since touching counts.
    const double nx = std::clamp(centre.X, box.Left, box.Right) - centre.X;
    const double ny = std::clamp(centre.Y, box.Top, box.Bottom) - centre.Y;
    return std::hypot(nx, ny) <= radius;
}

} // namespace

std::optional<TPoint> CircleEntry(TPoint centre, double radius, double left, double right, double low, double high)
{
    const double dx = left - centre.X;
    // The left edge is hit only when the circle spans x = left; the upper crossing is taken.
    // Example: centre (0, 0), radius 5, left -3 gives y = 4.
    if (radius > std::fabs(dx)) {
        const double y = centre.Y + std::sqrt(radius * radius - dx * dx);
        if (y >= low && y <= high)
            return TPoint{left, y};
    }
    for (const double edge : {low, high}) {
        const double dy = edge - centre.Y;
        // Edges below the centre are skipped, which keeps to the upper half, and so are edges the
        // circle only touches or misses; x is the left crossing.
        if (dy < 0 || radius <= dy)
            continue;
        const double x = centre.X - std::sqrt(radius * radius - dy * dy);
        if (x >= left && x <= right)
            return TPoint{x, edge};
    }
    return std::nullopt;
}

std::vector<double> SpreadLabels(const std::vector<double> &wanted, double height, double low, double high)
{
    const std::size_t n = wanted.size();
    std::vector<double> result(n);
    if (n == 0)
        return result;
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // at[] is indexed by rank in this order and mapped back at the end; being stable, the sort
    // keeps equal wishes in the given order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return wanted[a] < wanted[b]; });
    // From here low and high bound the centres, not the boxes' edges.
    low += height / 2;
    high -= height / 2;
    std::vector<double> at(n);
    // With a single label this holds only when the column is shorter than one label, which then
    // sits in the middle.
    if (double(n - 1) * height > high - low) {
        for (std::size_t k = 0; k < n; ++k)
            at[k] = n == 1 ? (low + high) / 2 : low + (high - low) * double(k) / double(n - 1);
    } else {
        // Runs of labels that would overlap sit side by side, centred on the
        // mean of what they want: the least squared displacement.
        struct TRun
        {
            std::size_t First, Count;
            double Sum; // of wanted[k] - (k - First) * height
            double Start() const { return Sum / double(Count); }
        };
        std::vector<TRun> runs;
        for (std::size_t k = 0; k < n; ++k) {
            runs.push_back({k, 1, wanted[order[k]]});
            while (runs.size() > 1) {
                TRun &last = runs.back();
                const TRun &before = runs[runs.size() - 2];
                // A run stays separate when it starts at or beyond the end of the run before it.
                if (last.Start() >= before.Start() + double(before.Count) * height)
                    break;
                TRun merged = before;
                // Each of last's labels now sits before.Count heights further down the merged run.
                // Example: wishes 10 and 12 with height 5 merge into Sum 17 and start 8.5, giving
                // centres 8.5 and 13.5, each 1.5 away from its wish.
                merged.Sum += last.Sum - double(last.Count) * double(before.Count) * height;
                merged.Count += last.Count;
                runs.pop_back();
                runs.back() = merged;
            }
        }
        for (const TRun &run : runs)
            for (std::size_t j = 0; j < run.Count; ++j)
                at[run.First + j] = run.Start() + double(j) * height;
        // Into the column, keeping them apart.
        for (std::size_t k = n; k-- > 0;)
            at[k] = std::min(at[k], k + 1 < n ? at[k + 1] - height : high);
        // The backward pass pulled the labels under high; this one pushes them above low. The
        // check at 119 means both passes leave every gap at least one height.
        for (std::size_t k = 0; k < n; ++k)
            at[k] = std::max(at[k], k > 0 ? at[k - 1] + height : low);
    }
    for (std::size_t k = 0; k < n; ++k)
        result[order[k]] = at[k];
    return result;
}

bool TLabelPlacer::IsFree(const TLabelBox &box, bool clearOfAll) const
{
    if (!Bounds.Contains(box))
        return false;
    // Growing the candidate by Gap keeps it Gap clear of every mark; a distance of exactly Gap
    // still passes, since Overlaps ignores touching boxes.
    const TLabelBox clear = box.Grown(Gap);
    for (const TLabelBox &taken : Taken)
        if (clear.Overlaps(taken))
            return false;
    for (const TSegmentMark &s : Segments)
        if (Crosses(clear, s.A, s.B))
            return false;
    if (clearOfAll)
        for (const TSegmentMark &s : Optional)
            if (Crosses(clear, s.A, s.B))
                return false;
    for (const TDisc &c : Discs)
        if (Reaches(clear, c.Centre, c.Radius))
            return false;
    return true;
}

std::optional<TLabelBox> TLabelPlacer::Place(TPoint anchor, double width, double height,
                                             const std::vector<double> &directions, bool clearOfAll, double notAbove)
{
    // All round, the directions nearest the first one asked for first.
    std::vector<double> all = directions;
    constexpr int Round = 16;
    std::vector<double> round;
    for (int i = 0; i < Round; ++i)
        round.push_back(2 * Pi * i / Round);
    const double first = directions.empty() ? 0 : directions.front();
    // std::remainder maps the difference into [-pi, pi], so its size is the angle between the two
    // directions.
    const auto away = [first](double a) { return std::fabs(std::remainder(a - first, 2 * Pi)); };
    std::stable_sort(round.begin(), round.end(), [&](double a, double b) { return away(a) < away(b); });
    all.insert(all.end(), round.begin(), round.end());
    // Out to the far side of the bounds, if need be.
    const double farthest = std::hypot(Bounds.Width(), Bounds.Height()) / (height / 2);
    if (!(farthest >= 0 && farthest < 1e6))
        return std::nullopt;
    const int steps = int(std::ceil(farthest)) + 1;
    // Within the directions asked for first, nearer beats further; the others
    // only when none of those has room nearby.
    for (const bool preferredOnly : {true, false}) {
        for (int step = 0; step < steps; ++step) {
            const double distance = Gap + step * height / 2;
            const std::size_t from = preferredOnly ? 0 : directions.size();
            const std::size_t to = preferredOnly ? directions.size() : all.size();
            for (std::size_t i = from; i < to; ++i) {
                const double dx = std::cos(all[i]), dy = std::sin(all[i]);
                // The box's edge that faces the anchor lies distance from it.
                const double reach = distance + std::fabs(dx) * width / 2 + std::fabs(dy) * height / 2;
                const double cx = anchor.X + dx * reach, cy = anchor.Y + dy * reach;
                const TLabelBox box{cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
                if (box.Top >= notAbove && IsFree(box, clearOfAll)) {
                    Taken.push_back(box);
                    return box;
                }
            }
            // The preferred directions are tried only out to Gap + 1.5 heights; after that the
            // second pass starts again from step 0 with the other directions.
            if (preferredOnly && step >= 3)
                break;
        }
    }
    return std::nullopt;
}

TLabelBox TLabelPlacer::PlaceOnFlank(TPoint anchor, double width, double height, const std::optional<TLabelBox> &first)
{
    // Negative angles point toward smaller y, the top, so the level list leans upward first and
    // the lower list downward.
    const std::vector<double> level{0, -Pi / 6, Pi / 6, -Pi / 3, Pi, -5 * Pi / 6, -2 * Pi / 3};
    const std::vector<double> lower{Pi / 6, 0, Pi / 3, 5 * Pi / 6, Pi, 2 * Pi / 3};
    const std::vector<double> &directions = first ? lower : level;
    const double anywhere = -std::numeric_limits<double>::infinity();
    const double notAbove = first ? first->Bottom : anywhere;
    // The passes relax in turn: first clear of the lines avoided on request and kept below the
    // first label, then crossing those lines, then at any height.
    for (const auto &[clearOfAll, limit] :
         {std::pair{true, notAbove}, std::pair{false, notAbove}, std::pair{false, anywhere}})
        if (const std::optional<TLabelBox> box = Place(anchor, width, height, directions, clearOfAll, limit))
            return *box;
    // This box is recorded without any check, so it may overlap other labels or marks.
    const TLabelBox beside{anchor.X + Gap, anchor.Y - height / 2, anchor.X + Gap + width, anchor.Y + height / 2};
    Taken.push_back(beside);
    return beside;
}
