// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_data.h"

#include <algorithm>
#include <stdexcept>

namespace modalsynth {

Colour SeriesData::colourAt(std::size_t i) const {
  // Finds the first run that starts after i; the run before it covers i. With runs at 0 and 5, i =
  // 4 takes the first run's colour and i = 5 the second's.
  auto run = std::upper_bound(colours.begin(), colours.end(), i,
                              [](std::size_t index, const ColourRun& r) { return index < r.first; });
  // Happens when colours is empty or its first run starts after i.
  if (run == colours.begin()) throw std::out_of_range("no colour for this point");
  return std::prev(run)->colour;
}

SeriesData& RecordingChart::at(int series) {
  // Only positions 0 to kSeriesCount - 1 are accepted.
  if (series < 0 || series >= kSeriesCount)
    throw std::out_of_range("List index out of bounds (" + std::to_string(series) + ")");
  return data_.series[static_cast<std::size_t>(series)];
}

void RecordingChart::clearSeries(int series) { at(series).clear(); }

void RecordingChart::addPoint(int series, double x, double y, Colour colour) { at(series).add(x, y, colour); }

}  // namespace modalsynth
