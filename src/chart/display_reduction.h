// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a chart draws of a series with many points, and where a series' x
// values lie. The series' points are in ascending x.
//
// The display reduction keeps, per pixel column of the plot, the first,
// lowest, highest and last point of a series within the visible x range: a
// line through them covers the same pixels as the line through all points,
// and painting stays fast for a million points per series. A block index of
// each series' extremes lets the reduction read a few points per column
// instead of all of them.

#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "chart/chart_data.h"
#include "chart/range.h"

namespace modalsynth {

// The lowest and highest y of every run of kBlockPoints points of a series,
// kept as the points come in, while they are at hand. It serves only series
// whose points are all finite.
class BlockIndex {
 public:
  static constexpr std::size_t kBlockPoints = 64;
  struct Block {
    double low, high;
    std::size_t lowAt, highAt;  // the first point with that y
  };

  static BlockIndex of(std::span<const ChartPoint> points);
  void clear() {
    blocks_.clear();
    count_ = 0;
    finite_ = true;
  }
  void add(double x, double y) {
    const std::size_t at = count_++;
    if (!std::isfinite(x) || !std::isfinite(y)) finite_ = false;
    if (at % kBlockPoints == 0) {
      blocks_.push_back({y, y, at, at});
      return;
    }
    Block& b = blocks_.back();
    if (y < b.low) b.low = y, b.lowAt = at;
    if (y > b.high) b.high = y, b.highAt = at;
  }
  // Whether the index describes these points (as many, all finite).
  bool serves(std::span<const ChartPoint> points) const { return finite_ && count_ == points.size(); }
  const std::vector<Block>& blocks() const { return blocks_; }

 private:
  std::vector<Block> blocks_;
  std::size_t count_ = 0;
  bool finite_ = true;
};

// The points to draw for the points [first, last) of a series, so that a line
// through them, drawn over the x range `visible` in `columns` pixel columns,
// covers the same pixels as the line through all of them: per column the
// first, lowest, highest and last point, in their order. Points that are not
// finite are left out. An index that serves the series gives the same points,
// sooner.
std::vector<ChartPoint> reduceForDisplay(std::span<const ChartPoint> points, const Range& visible, int columns);
std::vector<ChartPoint> reduceForDisplay(std::span<const ChartPoint> points, std::size_t first, std::size_t last,
                                         const Range& visible, int columns, const BlockIndex* index);

// The points a line over the x range `visible` needs, as [first, last): those
// inside and one neighbour on either side, whose segments cross the edges.
std::pair<std::size_t, std::size_t> visiblePart(std::span<const ChartPoint> points, const Range& visible);

// The index of the point whose x is nearest to x (the lower one on a tie),
// found by bisection. points is not empty.
std::size_t nearestPoint(std::span<const ChartPoint> points, double x);

// The index of the point at exactly x, if there is one.
std::optional<std::size_t> pointAt(std::span<const ChartPoint> points, double x);

// The y extent of the finite points whose x lies in the range.
Range valueExtent(std::span<const ChartPoint> points, const Range& x);

// Widens x to the x extent of the finite points: the first and the last of
// them.
void includeXExtent(std::span<const ChartPoint> points, Range& x);

}  // namespace modalsynth
