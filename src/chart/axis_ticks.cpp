// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/axis_ticks.h"

#include <algorithm>
#include <cmath>

namespace modalsynth {

// Takes raw = span / 6 and power = 10^floor(log10 raw), then returns the first of 1, 2 and 5 times
// power that is not below raw. For a span of 7, raw is about 1.17, power is 1 and the step is 2.
double tickStep(const Range& range) {
  const double raw = range.span() / 6;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw) return m * power;
  // Reached when raw lies above five times power: a raw of 7 gives a step of 10.
  return 10 * power;
}

AxisRange automaticRange(const Range& values) {
  double lo = 0, hi = 1;
  if (values.valid()) {
    lo = values.min;
    hi = values.max;
    if (lo == hi) {
      // A single value v is padded by a tenth of |v|, or by 1 at zero: 5 becomes [4.5, 5.5].
      const double pad = lo == 0 ? 1 : std::abs(lo) * 0.1;
      lo -= pad;
      hi += pad;
    }
  }
  const double step = tickStep({lo, hi});
  // Rounds the ends outward to multiples of the step: values [0.3, 7.2] get step 2 and become [0,
  // 8], with 8 / 2 + 1 = 5 ticks.
  const double niceLo = std::floor(lo / step) * step;
  const double niceHi = std::ceil(hi / step) * step;
  // If rounding overflows to infinity or leaves no width, the unrounded ends stay.
  if (std::isfinite(niceLo) && std::isfinite(niceHi) && niceHi > niceLo) {
    lo = niceLo;
    hi = niceHi;
  }
  return {{lo, hi}, static_cast<int>(std::lround((hi - lo) / step)) + 1};
}

// A step of 0.05 gives -floor(-1.3) = 2 decimals. A step of 20 gives -1, which is clamped to 0.
int tickDecimals(double step) { return std::clamp(static_cast<int>(-std::floor(std::log10(step))), 0, 15); }

std::string tickLabelFormat(const Range& range, double step) {
  const double largest = std::max(std::abs(range.min), std::abs(range.max));
  // A non-finite range, or a step that is NaN, zero, negative or infinite, falls back to %g.
  if (!std::isfinite(largest) || !(step > 0) || !std::isfinite(step)) return "%g";
  if (largest >= 1e6 || (largest > 0 && largest < 1e-3)) {
    // The mantissa shows the step's digit: as many decimals as the step lies
    // powers of ten below the largest value.
    const int digits = static_cast<int>(std::floor(std::log10(largest)) - std::floor(std::log10(step)));
    // Largest 3e6 with step 5e5 gives 6 - 5 = 1 digit, so "%.1e" prints 3.0e+06 and 3.5e+06.
    return "%." + std::to_string(std::clamp(digits, 0, 15)) + "e";
  }
  return "%." + std::to_string(tickDecimals(step)) + "f";
}

Range fittedRange(const Range& values) {
  if (!values.valid()) return {0, 1};
  if (values.min == values.max) {
    const double pad = values.min == 0 ? 1 : std::abs(values.min) * 0.1;
    return {values.min - pad, values.max + pad};
  }
  // [0, 100] gets a margin of 5 and becomes [-5, 105].
  const double margin = values.span() / 20;
  return {values.min - margin, values.max + margin};
}

}  // namespace modalsynth
