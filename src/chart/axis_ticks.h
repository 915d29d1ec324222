// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ticks of a chart axis: a round step, the automatic range around the
// values shown, and the decimals a label needs.

#include "chart/range.h"

namespace modalsynth {

// A tick step of 1, 2 or 5 times a power of ten giving at most 6 intervals
// over the range.
double tickStep(const Range& range);

// An axis range with its tick lines, both ends on a tick.
struct AxisRange {
  Range range{0, 1};
  int ticks = 2;
};

// The automatic range of an axis for the values' extent: widened to round
// tick numbers; a single value gets room around it, no value gives [0, 1].
AxisRange automaticRange(const Range& values);

// The decimals a tick label needs to show multiples of the step, 0 to 15.
int tickDecimals(double step);

}  // namespace modalsynth
