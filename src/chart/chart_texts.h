// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts a chart shows, given by whoever puts it on screen or in a file
// (from the message catalogue): the chart itself knows no words.

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace modalsynth {

struct ChartTexts {
  std::string heading;  // the title's first line; the status line follows it
  std::string axisAlfa, axisError, axisControl;
  std::string accessibleName;
  // The read-out of a degree: its alfa, and the values e, u and u0 of the
  // series that have a point there.
  std::function<std::string(double alfa, const std::array<std::optional<double>, 3>& values)> readout;
};

}  // namespace modalsynth
