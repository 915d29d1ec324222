// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/sweep_csv.h"

#include "report/number_text.h"

namespace modalsynth {

namespace {

// Nine significant digits in general notation are enough for a float to read back as the same
// value. An empty text from numberText is written as "nan", so no field is left blank.
std::string shortest(double value) {
  const std::string text = numberText(value, NumberNotation::General, 9);
  return text.empty() ? std::string("nan") : text;
}

}  // namespace

std::string sweepCsv(const ChartData& data) {
  std::string csv = "alfa,e,u,u0\n";
  const auto& e = data.series[kSeriesError].points;
  const auto& u = data.series[kSeriesControl].points;
  const auto& level = data.series[kSeriesLevel].points;
  // Rows stop at the shortest of the three series, and each row's alfa is the error series' x.
  for (std::size_t i = 0; i < e.size() && i < u.size() && i < level.size(); ++i) {
    csv += shortest(e[i].x);
    csv += ',';
    csv += shortest(e[i].y);
    csv += ',';
    csv += shortest(u[i].y);
    csv += ',';
    csv += shortest(level[i].y);
    csv += '\n';
  }
  return csv;
}

}  // namespace modalsynth
