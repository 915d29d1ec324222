// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chart drawn into an image file, as the window shows it.

#include <optional>
#include <string>

#include "chart/chart_data.h"
#include "chart/chart_texts.h"
#include "chart/range.h"

namespace modalsynth {

// Draws the chart of chartData at a size into an image file: PNG or SVG,
// chosen by the extension; with an alfa range, that range with the value axes
// fitted to it as the window's zoom does. Returns an error text, empty on
// success. Needs a QApplication.
std::string renderChartToFile(const ChartData& chartData, const ChartTexts& texts, const std::string& path, int width,
                              int height, const std::optional<Range>& alfa = std::nullopt);

}  // namespace modalsynth
