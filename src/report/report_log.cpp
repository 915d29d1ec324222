// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_log.h"

#include "report/number_text.h"

#include <stdexcept>
#include <system_error>

namespace modalsynth {

namespace {

// Any empty text from numberText is treated as a failed conversion and raised as
// std::invalid_argument, so a line never comes back with a number silently left out.
void appendNumber(std::string& out, double value, NumberNotation notation, int precision) {
  const std::string text = numberText(value, notation, precision);
  if (text.empty()) throw std::invalid_argument("report value does not fit its conversion");
  out += text;
}

}  // namespace

std::string formatReportLine(std::string_view format, std::span<const double> values) {
  std::string out;
  out.reserve(format.size() + 16 * values.size());
  std::size_t next = 0;
  // Hands out the values in order, one per conversion, and throws before reading past the end when
  // they run out.
  auto take = [&]() {
    if (next >= values.size()) throw std::invalid_argument("report format has more conversions than values");
    return values[next++];
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out.push_back(format[i]);
      continue;
    }
    std::string_view rest = format.substr(i);
    // "%%" is tested first; a '%' followed by anything else, or standing at the end of the format,
    // throws.
    if (rest.starts_with("%%")) {
      out.push_back('%');
      i += 1;
    } else if (rest.starts_with("%.3f")) {
      appendNumber(out, take(), NumberNotation::Fixed, 3);
      // i += 3 plus the loop's ++i steps over all four characters of "%.3f".
      i += 3;
    } else if (rest.starts_with("%.5f")) {
      appendNumber(out, take(), NumberNotation::Fixed, 5);
      i += 3;
    } else if (rest.starts_with("%g")) {
      // Precision 6 is printf's default for %g.
      appendNumber(out, take(), NumberNotation::General, 6);
      i += 1;
    } else {
      throw std::invalid_argument("unsupported conversion in report format");
    }
  }
  // Values left over after the last conversion also throw, so format and values must match
  // exactly.
  if (next != values.size()) throw std::invalid_argument("report format has fewer conversions than values");
  return out;
}

void AddReportLine(ReportSink& sink, std::string_view format, std::initializer_list<double> values) {
  sink.appendLine(formatReportLine(format, std::span<const double>(values.begin(), values.size())));
}

std::string errorBoxText(std::string_view message) {
  std::string text(message);
  // The comparison is on unsigned bytes. A message ending in '.', '!', ')' or a blank stays as it
  // is; one ending in a letter, a digit or a UTF-8 byte gets a full stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text.push_back('.');
  return text;
}

}  // namespace modalsynth
