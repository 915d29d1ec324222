// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chart drawn into an image file, as the window shows it.

#include <string>

#include "chart/chart_data.h"

namespace modalsynth {

// Draws the chart of chartData at a size into an image file: PNG or SVG,
// chosen by the extension. Returns an error text, empty on success. Needs a
// QApplication.
std::string renderChartToFile(const ChartData& chartData, const std::string& path, int width, int height);

}  // namespace modalsynth
