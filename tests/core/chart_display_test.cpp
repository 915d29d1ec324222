// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's Qt-free logic: the display reduction and its block index, the
// x lookups, the automatic axis ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chart/axis_ticks.h"
#include "chart/display_reduction.h"
#include "chart/range.h"

namespace modalsynth {
namespace {

std::vector<ChartPoint> flatLine(int n) {
  std::vector<ChartPoint> points;
  for (int i = 0; i < n; ++i) points.push_back({i / double(n - 1), 0.0});
  return points;
}

bool contains(const std::vector<ChartPoint>& shown, ChartPoint p) {
  return std::any_of(shown.begin(), shown.end(), [&](const ChartPoint& q) { return q.x == p.x && q.y == p.y; });
}

bool same(const std::vector<ChartPoint>& a, const std::vector<ChartPoint>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const ChartPoint& p, const ChartPoint& q) { return p.x == q.x && p.y == q.y; });
}

TEST(DisplayReduction, FewPointsAreShownAsTheyAre) {
  const std::vector<ChartPoint> points{{0, 1}, {0.5, 3}, {1, 2}};
  const std::vector<ChartPoint> shown = reduceForDisplay(points, {0, 1}, 1);
  EXPECT_TRUE(same(shown, points));
}

TEST(DisplayReduction, KeepsEveryColumnsExtremesInOrder) {
  std::vector<ChartPoint> points = flatLine(10001);
  points[5000].y = 10;  // a spike
  points[5001].y = -4;  // and a dip right after it, in the same column
  points[7000].y = -5;
  const int columns = 20;
  const std::vector<ChartPoint> shown = reduceForDisplay(points, {0, 1}, columns);
  EXPECT_LE(shown.size(), 4u * columns);
  EXPECT_GE(shown.size(), std::size_t{columns});
  for (ChartPoint p : {points.front(), points.back(), points[5000], points[5001], points[7000]})
    EXPECT_TRUE(contains(shown, p)) << "missing (" << p.x << ", " << p.y << ")";
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1].x, shown[i].x);
}

TEST(DisplayReduction, LeavesOutPointsThatCannotBeDrawn) {
  std::vector<ChartPoint> points = flatLine(1000);
  points[10].y = INFINITY;
  points[20].x = NAN;
  const std::vector<ChartPoint> few = reduceForDisplay(std::span(points).first(100), {0, 1}, 100);
  EXPECT_EQ(few.size(), 98u);
  const std::vector<ChartPoint> many = reduceForDisplay(points, {0, 1}, 10);
  for (const ChartPoint& p : many) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// The block index must not change what is drawn: the same points as the
// reduction that reads every point, whatever the blocks' borders.
struct BlockCase {
  const char* what;
  int count;
  int columns;
  std::string shape;
  double from, to;  // the visible x range, as fractions of the points' range
};

class BlockIndexGivesTheSamePoints : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockIndexGivesTheSamePoints, AsTheReductionThatReadsEveryPoint) {
  const auto& [what, count, columns, shape, from, to] = GetParam();
  std::vector<ChartPoint> points;
  unsigned noise = 12345;
  for (int i = 0; i < count; ++i) {
    noise = noise * 1103515245u + 12345u;
    const double t = i / double(count - 1);
    const double x = shape == "widening" ? 1 + t * t * 3 : 1 + t * 3;
    const double y = shape == "plateaus" ? double((i / 500) % 3) : std::sin(9 * t) + (noise >> 16) / 65536.0;
    points.push_back({x, y});
  }
  const double xMin = points.front().x + (points.back().x - points.front().x) * from;
  const double xMax = points.front().x + (points.back().x - points.front().x) * to;
  std::size_t first = 0, last = points.size();
  while (first + 1 < points.size() && points[first + 1].x < xMin) ++first;
  while (last > first + 1 && points[last - 2].x > xMax) --last;
  const BlockIndex index = BlockIndex::of(points);
  ASSERT_TRUE(index.serves(points));
  const std::vector<ChartPoint> read = reduceForDisplay(points, first, last, {xMin, xMax}, columns, nullptr);
  EXPECT_LT(read.size(), last - first);  // the case reduces
  EXPECT_TRUE(same(reduceForDisplay(points, first, last, {xMin, xMax}, columns, &index), read));
}

INSTANTIATE_TEST_SUITE_P(Shapes, BlockIndexGivesTheSamePoints,
                         testing::Values(BlockCase{"noise", 100000, 700, "noise", 0.0, 1.0},
                                         BlockCase{"plateaus_ties_everywhere", 100000, 333, "plateaus", 0.0, 1.0},
                                         BlockCase{"spacing_that_widens", 60000, 500, "widening", 0.0, 1.0},
                                         BlockCase{"a_zoomed_part", 200000, 700, "noise", 0.31, 0.62},
                                         BlockCase{"few_points_per_column", 3000, 700, "noise", 0.0, 1.0},
                                         BlockCase{"a_block_per_column", 64 * 300, 300, "noise", 0.0, 1.0}),
                         [](const testing::TestParamInfo<BlockCase>& param) { return std::string(param.param.what); });

TEST(BlockIndex, ServesOnlyFinitePoints) {
  std::vector<ChartPoint> points = flatLine(1000);
  EXPECT_TRUE(BlockIndex::of(points).serves(points));
  EXPECT_FALSE(BlockIndex::of(points).serves(std::span(points).first(999)));
  points[500].y = INFINITY;
  EXPECT_FALSE(BlockIndex::of(points).serves(points));
}

// Automatic axis ranges: round ends on a tick step of 1, 2 or 5 times a
// power of ten, room around a single value.
TEST(AxisTicks, AutomaticRanges) {
  struct Case {
    const char* what;
    Range values;
    double min, max;
    int ticks;
  };
  const Case cases[] = {
      {"no values", Range{}, 0, 1, 6},
      {"a single zero", {0, 0}, -1, 1, 5},
      {"a single value", {5, 5}, 4.4, 5.6, 7},
      {"widened to round ends", {0.13, 9.7}, 0, 10, 6},
      {"negative values", {-7.5, -0.2}, -8, 0, 5},
  };
  for (const Case& c : cases) {
    const AxisRange axis = automaticRange(c.values);
    EXPECT_DOUBLE_EQ(axis.range.min, c.min) << c.what;
    EXPECT_DOUBLE_EQ(axis.range.max, c.max) << c.what;
    EXPECT_EQ(axis.ticks, c.ticks) << c.what;
  }
}

// The x lookups by bisection. The read-out's rule: the degree nearest to the
// pointer, the lower one exactly half-way between two.
TEST(Lookups, NearestPoint) {
  const std::vector<ChartPoint> points{{1.0, 0}, {1.5, 0}, {2.0, 0}, {2.0, 1}, {3.0, 0}};
  struct Case {
    const char* what;
    double x;
    std::size_t nearest;
  };
  const Case cases[] = {
      {"before the first", 0.2, 0},
      {"on a point", 1.5, 1},
      {"just below half-way", 1.2499, 0},
      {"exactly half-way takes the lower", 1.25, 0},
      {"just above half-way", 1.2501, 1},
      {"half-way to a repeated x takes the lower", 1.75, 1},
      {"on a repeated x takes its first", 2.0, 2},
      {"half-way after a repeated x takes its last", 2.5, 3},
      {"after the last", 7.0, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(nearestPoint(points, c.x), c.nearest) << c.what;
  EXPECT_EQ(pointAt(points, 2.0), std::optional<std::size_t>(2));
  EXPECT_EQ(pointAt(points, 2.5), std::nullopt);
}

// The part of a series a line over the visible range needs: the points in it
// and the first point beyond each end, so that the line runs to the plot's
// edges when zoomed.
TEST(Lookups, VisiblePart) {
  const std::vector<ChartPoint> points{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
  struct Case {
    const char* what;
    Range visible;
    std::size_t first, last;
  };
  const Case cases[] = {
      {"all", {1, 5}, 0, 5},
      {"inside, between points", {2.5, 3.5}, 1, 4},
      {"ends on points", {2, 4}, 0, 5},
      {"wider than the points", {0, 9}, 0, 5},
      {"before every point", {-3, 0.5}, 0, 1},
      {"after every point", {6, 7}, 4, 5},
  };
  for (const Case& c : cases) {
    const auto [first, last] = visiblePart(points, c.visible);
    EXPECT_EQ(first, c.first) << c.what;
    EXPECT_EQ(last, c.last) << c.what;
  }
}

// Tick labels keep one notation over a range and its zooms, with enough
// digits that neighbouring ticks read differently.
TEST(AxisTicks, LabelFormats) {
  struct Case {
    const char* what;
    Range range;
    double step;
    const char* format;
  };
  const Case cases[] = {
      {"large values", {0, 8e7}, 2e7, "%.0e"},
      {"a largest value of a million", {0, 1e6}, 2e5, "%.1e"},
      {"large values zoomed", {6.0e7, 6.5e7}, 1e6, "%.1e"},
      {"large values zoomed far", {6.01e7, 6.02e7}, 2e4, "%.3e"},
      {"whole numbers", {0, 1200}, 200, "%.0f"},
      {"halves", {0, 1.5}, 0.5, "%.1f"},
      {"hundredths", {1.45, 1.55}, 0.02, "%.2f"},
      {"negative", {-3, 0.5}, 0.5, "%.1f"},
      {"tiny values", {0, 4e-5}, 1e-5, "%.0e"},
  };
  for (const Case& c : cases) {
    const std::string format = tickLabelFormat(c.range, c.step);
    EXPECT_EQ(format, c.format) << c.what;
    // Neighbouring ticks read differently.
    std::string previous;
    for (double tick = std::ceil(c.range.min / c.step) * c.step; tick <= c.range.max; tick += c.step) {
      char label[64];
      std::snprintf(label, sizeof label, format.c_str(), tick);
      EXPECT_NE(label, previous) << c.what;
      previous = label;
    }
  }
}

// The wheel's zoom fits a value axis to the points in sight with a margin.
TEST(AxisTicks, FittedRanges) {
  const std::vector<ChartPoint> points{{1, 5}, {2, 3}, {3, INFINITY}, {4, 9}, {5, 1}};
  EXPECT_EQ(valueExtent(points, {1.5, 4.5}), (Range{3, 9}));
  EXPECT_EQ(valueExtent(points, {2, 2}), (Range{3, 3}));
  EXPECT_FALSE(valueExtent(points, {5.5, 6}).valid());
  const struct {
    Range values, fitted;
  } cases[] = {{{3, 9}, {2.7, 9.3}}, {{5, 5}, {4.5, 5.5}}, {{0, 0}, {-1, 1}}, {{}, {0, 1}}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(fittedRange(c.values).min, c.fitted.min);
    EXPECT_DOUBLE_EQ(fittedRange(c.values).max, c.fitted.max);
  }
}

}  // namespace
}  // namespace modalsynth
