// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/chart_words.h"

#include "report/messages.h"
#include "report/report_log.h"

namespace modalsynth {

ChartTexts chartTexts() {
  ChartTexts texts;
  texts.heading = msg::kChartHeading;
  texts.axisAlfa = msg::kAxisAlfa;
  texts.axisError = msg::kAxisError;
  texts.axisControl = msg::kAxisControl;
  texts.accessibleName = msg::kChartAccessibleName;
  // The first line gives the angle. Then comes one line for each present value, in the order
  // error, control, level; an absent value leaves no line, so {1.5, none, 2} gives three lines.
  // Each format must hold exactly one conversion, or formatReportLine throws.
  texts.readout = [](double alfa, const std::array<std::optional<double>, 3>& values) {
    std::string text = formatReportLine(msg::kReadoutDegree, std::array{alfa});
    static constexpr std::array<const char*, 3> kFormats{msg::kReadoutError, msg::kReadoutControl, msg::kReadoutLevel};
    for (std::size_t i = 0; i < kFormats.size(); ++i)
      if (values[i]) text += '\n' + formatReportLine(kFormats[i], std::array{*values[i]});
    return text;
  };
  return texts;
}

}  // namespace modalsynth
