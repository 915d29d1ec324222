// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/display_reduction.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace modalsynth {

namespace {

bool finite(const ChartPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The first point of an ascending series at or after x.
std::span<const ChartPoint>::iterator firstAtOrAfter(std::span<const ChartPoint> points, double x) {
  // Bisection on x, which holds only because the series is in ascending x.
  return std::lower_bound(points.begin(), points.end(), x, [](const ChartPoint& p, double v) { return p.x < v; });
}

// Appends a column's first, lowest, highest and last point in their order,
// each once.
void appendColumn(std::vector<ChartPoint>& out, const ChartPoint* p, std::size_t first, std::size_t low,
                  std::size_t high, std::size_t last) {
  std::array<std::size_t, 4> keep{first, low, high, last};
  // Sorting puts the four indexes in series order and makes duplicates adjacent. A column whose
  // first point is also its lowest thus adds at most three points.
  std::sort(keep.begin(), keep.end());
  // Starts at the largest size_t, so the first index is always kept.
  std::size_t previous = static_cast<std::size_t>(-1);
  for (std::size_t k : keep) {
    if (k == previous) continue;
    out.push_back(p[k]);
    previous = k;
  }
}

// The first index in [from, end) whose x is not below limit (end if none),
// all x before from being below it. guess is where it probably is: a few
// steps from there settle it, else a binary search.
std::size_t firstNotBelow(const ChartPoint* p, std::size_t from, std::size_t end, double limit, std::size_t guess) {
  const auto below = [&](std::size_t k) { return p[k].x < limit; };
  // Walks at most 16 steps from the guess. If the walk does not settle, it bisects only the side
  // it was heading towards: after k if p[k] is still below limit, else before k.
  std::size_t k = std::clamp(guess, from, end);
  for (int step = 0; step < 16; ++step) {
    if (k < end && below(k)) {
      ++k;
    } else if (k > from && !below(k - 1)) {
      --k;
    } else {
      return k;
    }
  }
  const auto notBelow = [&](const ChartPoint* from_, const ChartPoint* to) {
    return static_cast<std::size_t>(std::partition_point(from_, to, [&](const ChartPoint& q) { return q.x < limit; }) -
                                    p);
  };
  return k < end && below(k) ? notBelow(p + k + 1, p + end) : notBelow(p + from, p + k);
}

}  // namespace

BlockIndex BlockIndex::of(std::span<const ChartPoint> points) {
  BlockIndex index;
  index.blocks_.reserve(points.size() / kBlockPoints + 1);
  for (const ChartPoint& p : points) index.add(p.x, p.y);
  return index;
}

std::vector<ChartPoint> reduceForDisplay(std::span<const ChartPoint> points, const Range& visible, int columns) {
  return reduceForDisplay(points, 0, points.size(), visible, columns, nullptr);
}

std::vector<ChartPoint> reduceForDisplay(std::span<const ChartPoint> points, std::size_t firstPoint,
                                         std::size_t lastPoint, const Range& visible, int columns,
                                         const BlockIndex* index) {
  std::vector<ChartPoint> out;
  const double xMin = visible.min, xMax = visible.max;
  lastPoint = std::min(lastPoint, points.size());
  firstPoint = std::min(firstPoint, lastPoint);
  const std::size_t count = lastPoint - firstPoint;
  const ChartPoint* p = points.data();
  // With at most four points per column, or no usable range or columns, reducing would drop
  // nothing, so only non-finite points are filtered out.
  if (columns < 1 || !(xMax > xMin) || count <= 4 * static_cast<std::size_t>(columns)) {
    out.reserve(count);
    for (std::size_t i = firstPoint; i < lastPoint; ++i)
      if (finite(p[i])) out.push_back(p[i]);
    return out;
  }
  out.reserve(4 * static_cast<std::size_t>(columns) + 8);
  // Columns per unit of x. For x in [0, 10] over 5 columns, scale is 0.5 and columnWidth is 2.
  const double scale = columns / (xMax - xMin);
  const double columnWidth = (xMax - xMin) / columns;

  if (index && index->serves(points)) {
    // Every point is finite. A column's points are found by their x; its
    // extremes come from the blocks it covers whole and from the points of
    // the blocks it covers in part.
    constexpr std::size_t B = BlockIndex::kBlockPoints;
    const std::vector<BlockIndex::Block>& blocks = index->blocks();
    std::size_t perColumn = 1;
    for (std::size_t i = firstPoint; i < lastPoint;) {
      // The right edge of the column holding p[i]. With the numbers above, x = 3.1 gives
      // floor(1.55) = 1 and end = 4.
      const double end = xMin + (std::floor((p[i].x - xMin) * scale) + 1) * columnWidth;
      // The previous column's point count is the guess, so evenly spaced points settle within a
      // few steps.
      const std::size_t next = firstNotBelow(p, i + 1, lastPoint, end, i + perColumn);
      perColumn = next - i;
      std::size_t low = i, high = i;
      double lowY = p[i].y, highY = p[i].y;
      const auto scan = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
          if (p[k].y < lowY) lowY = p[k].y, low = k;
          if (p[k].y > highY) highY = p[k].y, high = k;
        }
      };
      // wholeFrom rounds i + 1 up to a block boundary, and wholeTo rounds next down to one. With B
      // = 64, i = 10 and next = 200, blocks 1 and 2 (points 64 to 191) are read whole. Points 11
      // to 63 and 192 to 199 are scanned.
      const std::size_t wholeFrom = (i + 1 + B - 1) / B, wholeTo = next / B;  // blocks inside (i, next)
      if (wholeFrom >= wholeTo) {
        scan(i + 1, next);
      } else {
        scan(i + 1, wholeFrom * B);
        for (std::size_t b = wholeFrom; b < wholeTo; ++b) {
          // Strict comparisons keep the earlier index on equal y, as the plain scan does. The
          // reduction therefore picks the same points with or without the index.
          if (blocks[b].low < lowY) lowY = blocks[b].low, low = blocks[b].lowAt;
          if (blocks[b].high > highY) highY = blocks[b].high, high = blocks[b].highAt;
        }
        scan(wholeTo * B, next);
      }
      appendColumn(out, p, i, low, high, next - 1);
      i = next;
    }
    return out;
  }

  std::size_t i = firstPoint;
  while (i < lastPoint) {
    // A column begins only at a finite point.
    if (!finite(p[i])) {
      ++i;
      continue;
    }
    // One column: the run of points that fall into it.
    const double end = xMin + (std::floor((p[i].x - xMin) * scale) + 1) * columnWidth;
    std::size_t first = i, last = i, low = i, high = i;
    double lowY = p[i].y, highY = p[i].y;
    // The loop stops at the first point at or past the column's edge, and that point starts the
    // next column.
    for (++i; i < lastPoint && p[i].x < end; ++i) {
      const double y = p[i].y;
      // A point with a non-finite y counts neither as the column's last point nor as an extreme.
      if (!std::isfinite(y)) continue;
      last = i;
      if (y < lowY) lowY = y, low = i;
      if (y > highY) highY = y, high = i;
    }
    appendColumn(out, p, first, low, high, last);
  }
  return out;
}

std::pair<std::size_t, std::size_t> visiblePart(std::span<const ChartPoint> points, const Range& visible) {
  auto first = firstAtOrAfter(points, visible.min);
  auto last = std::upper_bound(points.begin(), points.end(), visible.max,
                               [](double x, const ChartPoint& p) { return x < p.x; });
  // Adds one neighbour on each side, or none at an end of the series. For x = 0 to 9 and visible
  // [2.5, 5.5], the indexes 3 to 5 widen to [2, 7).
  if (first != points.begin()) --first;
  if (last != points.end()) ++last;
  // For an inverted visible range, last can fall before first; this keeps the pair from being
  // reversed.
  if (last < first) last = first;
  return {static_cast<std::size_t>(first - points.begin()), static_cast<std::size_t>(last - points.begin())};
}

std::size_t nearestPoint(std::span<const ChartPoint> points, double x) {
  const auto after = firstAtOrAfter(points, x);
  if (after == points.begin()) return 0;
  if (after == points.end()) return points.size() - 1;
  const auto before = std::prev(after);
  const std::size_t i = static_cast<std::size_t>(before - points.begin());
  // On an equal distance the lower index wins: for x values 1 and 3, a query of 2 gives the point
  // at 1.
  return x - before->x <= after->x - x ? i : i + 1;
}

std::optional<std::size_t> pointAt(std::span<const ChartPoint> points, double x) {
  const auto at = firstAtOrAfter(points, x);
  // Only an exact match counts; a near x gives nullopt.
  if (at == points.end() || at->x != x) return std::nullopt;
  return static_cast<std::size_t>(at - points.begin());
}

Range valueExtent(std::span<const ChartPoint> points, const Range& x) {
  Range y;
  // An invalid x range gives the default range, which holds nothing.
  if (!x.valid()) return y;
  const auto first = firstAtOrAfter(points, x.min);
  for (auto p = first; p != points.end() && p->x <= x.max; ++p)
    if (std::isfinite(p->x)) y.include(p->y);
  return y;
}

void includeXExtent(std::span<const ChartPoint> points, Range& x) {
  // As x ascends, the first and last finite points hold the smallest and largest x.
  const auto first = std::find_if(points.begin(), points.end(), finite);
  if (first == points.end()) return;
  const auto last = std::find_if(points.rbegin(), points.rend(), finite);
  x.include(first->x);
  x.include(last->x);
}

}  // namespace modalsynth
