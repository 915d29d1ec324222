// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's size in pixels: its place in the window's stored layout and the
// default size of a chart drawn into an image file.

namespace modalsynth {

inline constexpr int kChartWidth = 748;
inline constexpr int kChartHeight = 337;

}  // namespace modalsynth
