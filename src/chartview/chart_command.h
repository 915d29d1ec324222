// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart side of one command: a ChartSink that collects what the command
// draws and hands it to the view in finish(), once. What the command has not
// touched stays as it was.

#include <array>
#include <string>

#include "chart/chart_data.h"
#include "chart/chart_sink.h"
#include "chart/display_reduction.h"

namespace modalsynth {

class ChartView;

class ChartCommand : public ChartSink {
 public:
  explicit ChartCommand(ChartView& view) : view_(view) {}
  ChartCommand(const ChartCommand&) = delete;
  ChartCommand& operator=(const ChartCommand&) = delete;

  void clearSeries(int series) override;
  void addPoint(int series, double x, double y, Colour colour) override;
  void setStatusLine(const std::string& text) override;

  // Shows the collected points and status on the view. A command ended by an
  // error calls it too, so the view shows what it had drawn so far.
  void finish();

 private:
  SeriesData& at(int series);

  ChartView& view_;
  ChartData data_;
  std::array<BlockIndex, kSeriesCount> indexes_;  // of the series cleared by the command
  std::array<bool, kSeriesCount> touched_{};
  std::array<bool, kSeriesCount> indexed_{};
  bool statusSet_ = false;
};

}  // namespace modalsynth
