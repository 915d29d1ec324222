// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's display reduction and x lookups on an arbitrary series, visible
// range and plot width: every point drawn is a point of the series, in
// order; the first, last, lowest and highest drawable points of the visible
// part are drawn; the block index gives the same points as the plain scan;
// the lookups find what a scan of every point finds.
//
// The input: byte 0 the plot width in columns (signed), byte 1 how the
// visible range is chosen, then either two fractions of the series' x extent
// (bytes 2 and 3) or two raw doubles (bytes 2 to 17), then a point per 3
// bytes: the x step from the point before (0 repeats its x) and y as a signed
// 16-bit number, of which the lowest stands for NaN and the highest for
// infinity.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "chart/axis_ticks.h"
#include "chart/display_reduction.h"
#include "fuzz_target.h"

namespace modalsynth::fuzz {

namespace {

bool drawable(const ChartPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool samePoint(const ChartPoint& a, const ChartPoint& b) {
  return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0;
}

// Whether shown is made of drawable points of points[first, last), in order.
bool subsequence(const std::vector<ChartPoint>& shown, std::span<const ChartPoint> points, std::size_t first,
                 std::size_t last) {
  std::size_t k = first;
  for (const ChartPoint& s : shown) {
    while (k < last && !(drawable(points[k]) && samePoint(points[k], s))) ++k;
    if (k == last) return false;
    ++k;
  }
  return true;
}

void checkReduction(std::span<const ChartPoint> points, std::size_t first, std::size_t last, const Range& visible,
                    int columns, const BlockIndex& index, const std::string& where) {
  const std::vector<ChartPoint> shown = reduceForDisplay(points, first, last, visible, columns, nullptr);
  require(subsequence(shown, points, first, last), where + ": a drawn point is not a point of the series, in order");

  // The drawable points of the part: the first, the last and the extremes
  // are drawn.
  const ChartPoint* firstDrawable = nullptr;
  const ChartPoint* lastDrawable = nullptr;
  Range y;
  for (std::size_t i = first; i < last; ++i) {
    if (!drawable(points[i])) continue;
    if (!firstDrawable) firstDrawable = &points[i];
    lastDrawable = &points[i];
    y.include(points[i].y);
  }
  if (firstDrawable) {
    require(!shown.empty() && samePoint(shown.front(), *firstDrawable), where + ": the first point is not drawn");
    require(samePoint(shown.back(), *lastDrawable), where + ": the last point is not drawn");
    const auto hasY = [&](double v) {
      return std::any_of(shown.begin(), shown.end(), [&](const ChartPoint& p) { return p.y == v; });
    };
    require(hasY(y.min) && hasY(y.max), where + ": an extreme is not drawn");
  } else {
    require(shown.empty(), where + ": drew points that cannot be drawn");
  }

  if (index.serves(points)) {
    const std::vector<ChartPoint> indexed = reduceForDisplay(points, first, last, visible, columns, &index);
    require(std::equal(indexed.begin(), indexed.end(), shown.begin(), shown.end(), samePoint),
            where + ": the block index gives other points than the plain scan");
  }
}

void checkLookups(std::span<const ChartPoint> points, double x) {
  if (points.empty()) return;
  const std::size_t nearest = nearestPoint(points, x);
  require(nearest < points.size(), "the nearest point lies outside the series");
  // Far from the points, distances to neighbouring points round to the same
  // number: the tie rule speaks of exact distances.
  if (std::abs(x) < 1e6) {
    const double distance = std::abs(points[nearest].x - x);
    for (const ChartPoint& p : points) {
      require(std::abs(p.x - x) >= distance, "a point nearer than the nearest point");
      if (p.x < points[nearest].x) require(std::abs(p.x - x) > distance, "the tie did not go to the lower x");
    }
  }
  const auto at = pointAt(points, x);
  const auto scan = std::find_if(points.begin(), points.end(), [&](const ChartPoint& p) { return p.x == x; });
  if (scan == points.end())
    require(!at, "a point found at an x no point has");
  else
    require(at && *at == static_cast<std::size_t>(scan - points.begin()), "not the first point at that x");
}

}  // namespace

int chartDisplayInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int columns = static_cast<std::int8_t>(data[0]);
  const bool rawRange = data[1] & 1;
  std::size_t at = 2;
  double from = 0, to = 1, rawMin = 0, rawMax = 0;
  if (rawRange) {
    if (size < at + 16) return 0;
    std::memcpy(&rawMin, data + at, 8);
    std::memcpy(&rawMax, data + at + 8, 8);
    at += 16;
  } else {
    if (size < at + 2) return 0;
    from = data[at] / 255.0;
    to = data[at + 1] / 255.0;
    at += 2;
  }
  std::vector<ChartPoint> points;
  double x = -3;
  for (; at + 3 <= size; at += 3) {
    x += data[at] / 16.0;
    const auto raw = static_cast<std::int16_t>(data[at + 1] | data[at + 2] << 8);
    const double y = raw == std::numeric_limits<std::int16_t>::min()   ? std::numeric_limits<double>::quiet_NaN()
                     : raw == std::numeric_limits<std::int16_t>::max() ? std::numeric_limits<double>::infinity()
                                                                       : raw / 64.0;
    points.push_back({x, y});
  }

  Range extent;
  includeXExtent(points, extent);
  if (!points.empty()) {
    const Range all{points.front().x, points.back().x};
    require(!extent.valid() || (all.contains(extent.min) && all.contains(extent.max)), "an x extent beyond the series");
  }
  const Range visible = rawRange         ? Range{rawMin, rawMax}
                        : extent.valid() ? Range{extent.at(from), extent.at(to)}
                                         : Range{0, 1};

  const auto [first, last] = visiblePart(points, visible);
  require(first <= last && last <= points.size(), "the visible part lies outside the series");
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (visible.contains(points[i].x)) require(first <= i && i < last, "a visible point outside the visible part");
    // The line runs to the plot's edges: the nearest point beyond each end
    // belongs to the part.
    if (points[i].x < visible.min && (i + 1 == points.size() || !(points[i + 1].x < visible.min)))
      require(first <= i, "the point before the visible range is left out");
    if (points[i].x > visible.max && (i == 0 || !(points[i - 1].x > visible.max)))
      require(i < last, "the point after the visible range is left out");
  }

  const BlockIndex index = BlockIndex::of(points);
  checkReduction(points, 0, points.size(), visible, columns, index, "whole series");
  checkReduction(points, first, last, visible, columns, index, "visible part");

  for (double q : {visible.min, visible.max, visible.at(0.5), x}) checkLookups(points, q);

  Range y;
  for (const ChartPoint& p : points) y.include(p.y);
  const AxisRange axis = automaticRange(y);
  require(axis.range.valid() && axis.ticks >= 2, "an automatic range without ticks");
  if (y.valid()) require(axis.range.contains(y.min) && axis.range.contains(y.max), "an automatic range misses values");
  return 0;
}

}  // namespace modalsynth::fuzz

MODALSYNTH_FUZZ_ENTRY(chartDisplayInput)
