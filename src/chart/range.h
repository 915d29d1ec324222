// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A closed range of values, [min, max], and the three ranges a chart shows.
// A default range holds nothing (both ends NaN): it stands for "not in the
// plot" and for an extent that has met no finite value yet.

#include <algorithm>
#include <cmath>
#include <limits>

namespace modalsynth {

struct Range {
  double min = std::numeric_limits<double>::quiet_NaN();
  double max = std::numeric_limits<double>::quiet_NaN();

  // Whether the range holds a value: min <= max, neither of them NaN.
  bool valid() const { return min <= max; }
  double span() const { return max - min; }
  bool contains(double v) const { return min <= v && v <= max; }
  // The value a fraction of the way from min to max.
  double at(double fraction) const { return min + (max - min) * fraction; }
  Range shifted(double by) const { return {min + by, max + by}; }
  // Whether the ends are finite and far enough apart for the numbers to tell
  // values inside the range apart.
  bool resolvable() const {
    return std::isfinite(min) && std::isfinite(max) &&
           max - min > 1e-9 * std::max({std::abs(min), std::abs(max), 1e-300});
  }
  // Widens the range to hold v; values that are not finite are left out.
  void include(double v) {
    if (!std::isfinite(v)) return;
    if (!valid()) {
      min = max = v;
      return;
    }
    min = std::min(min, v);
    max = std::max(max, v);
  }
  friend bool operator==(const Range&, const Range&) = default;
};

// What a chart shows: alfa along the bottom axis, e on the left axis, u and
// u0 on the right one.
struct PlotRanges {
  Range x, left, right;
  bool valid() const { return x.valid() && left.valid() && right.valid(); }
  bool resolvable() const { return x.resolvable() && left.resolvable() && right.resolvable(); }
};

}  // namespace modalsynth
