// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the sweep draws on: the chart's series by position, their points'
// colours and the status line.

#include <cstdint>
#include <string>

namespace modalsynth {

// Colours in 0x00BBGGRR order.
using Colour = std::uint32_t;
inline constexpr Colour kBlue = 0xFF0000;
inline constexpr Colour kGreen = 0x008000;
inline constexpr Colour kRed = 0x0000FF;

// Series positions on the chart.
inline constexpr int kSeriesError = 0;    // e, left axis
inline constexpr int kSeriesControl = 1;  // u, right axis
inline constexpr int kSeriesLevel = 2;    // u0, right axis

// What the sweep draws on.
class ChartSink {
 public:
  virtual ~ChartSink() = default;
  virtual void clearSeries(int series) = 0;
  virtual void addPoint(int series, double x, double y, Colour colour) = 0;
  virtual void setStatusLine(const std::string& text) = 0;
};

}  // namespace modalsynth
