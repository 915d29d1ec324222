// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartview/chart_command.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "chartview/chart_view.h"

namespace modalsynth {

SeriesData& ChartCommand::at(int series) {
  if (series < 0 || series >= kSeriesCount)
    throw std::out_of_range("List index out of bounds (" + std::to_string(series) + ")");
  const auto i = static_cast<std::size_t>(series);
  if (!touched_[i]) {
    // A series drawn on without being cleared first continues from its points.
    data_.series[i] = view_.content().series[i];
    touched_[i] = true;
  }
  return data_.series[i];
}

void ChartCommand::clearSeries(int series) {
  if (series < 0 || series >= kSeriesCount)
    throw std::out_of_range("List index out of bounds (" + std::to_string(series) + ")");
  const auto i = static_cast<std::size_t>(series);
  // The series is refilled in the room of its last points: a long sweep
  // needs neither twice the memory nor fresh pages for every press.
  SeriesData held = view_.takePoints(series);
  if (held.points.capacity() > data_.series[i].points.capacity()) data_.series[i] = std::move(held);
  data_.series[i].clear();
  // A sweep adds at most kMaxSeriesPoints points to a series: room for them
  // from the start spares the copies of a growing list. Room never written to
  // takes no memory.
  data_.series[i].points.reserve(kMaxSeriesPoints);
  touched_[i] = true;
  indexes_[i].clear();
  indexed_[i] = true;
}

void ChartCommand::addPoint(int series, double x, double y, Colour colour) {
  // Three calls a degree, a million degrees: the usual case first.
  const auto i = static_cast<std::size_t>(series);
  if (i < kSeriesCount && touched_[i]) [[likely]] {
    data_.series[i].add(x, y, colour);
    if (indexed_[i]) indexes_[i].add(x, y);
    return;
  }
  at(series).add(x, y, colour);
}

void ChartCommand::setStatusLine(const std::string& text) {
  data_.status = text;
  statusSet_ = true;
}

void ChartCommand::finish() {
  if (!statusSet_ && std::none_of(touched_.begin(), touched_.end(), [](bool t) { return t; })) return;
  if (!statusSet_) data_.status = view_.content().status;
  view_.takeContent(data_, touched_, &indexes_);
  touched_.fill(false);
  indexed_.fill(false);
  statusSet_ = false;
}

}  // namespace modalsynth
