// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ticks of a chart axis: a round step, the automatic range around the
// values shown, and the decimals a label needs.

#include <string>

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

// The printf format of an axis' tick labels, one notation for the whole
// range: plain decimals, or scientific notation where the values are too
// large or too small for them (beyond a million, or under a thousandth with
// no larger value). Either way with enough digits to tell ticks a step apart.
std::string tickLabelFormat(const Range& range, double step);

// A value axis fitted to the values' extent with a margin of a twentieth of
// it at either end; a single value gets room around it as in
// automaticRange().
Range fittedRange(const Range& values);

}  // namespace modalsynth
