// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/axis_ticks.h"

#include <algorithm>
#include <cmath>

namespace modalsynth {

double tickStep(const Range& range) {
  const double raw = range.span() / 6;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

AxisRange automaticRange(const Range& values) {
  double lo = 0, hi = 1;
  if (values.valid()) {
    lo = values.min;
    hi = values.max;
    if (lo == hi) {
      const double pad = lo == 0 ? 1 : std::abs(lo) * 0.1;
      lo -= pad;
      hi += pad;
    }
  }
  const double step = tickStep({lo, hi});
  const double niceLo = std::floor(lo / step) * step;
  const double niceHi = std::ceil(hi / step) * step;
  if (std::isfinite(niceLo) && std::isfinite(niceHi) && niceHi > niceLo) {
    lo = niceLo;
    hi = niceHi;
  }
  return {{lo, hi}, static_cast<int>(std::lround((hi - lo) / step)) + 1};
}

int tickDecimals(double step) { return std::clamp(static_cast<int>(-std::floor(std::log10(step))), 0, 15); }

}  // namespace modalsynth
