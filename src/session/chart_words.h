// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's texts from the message catalogue, for the window's chart and
// the command-line tool's chart file.

#include "chart/chart_texts.h"

namespace modalsynth {

ChartTexts chartTexts();

}  // namespace modalsynth
