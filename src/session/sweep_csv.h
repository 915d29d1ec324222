// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sweep's points as CSV: "alfa,e,u,u0" and one line a degree, each number
// the shortest text that reads back as the same single-precision value.

#include <string>

#include "chart/chart_data.h"

namespace modalsynth {

std::string sweepCsv(const ChartData& data);

}  // namespace modalsynth
