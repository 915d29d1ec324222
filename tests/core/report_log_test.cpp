// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_log.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <stdexcept>
#include <vector>

#include "report/messages.h"
#include "support.h"

namespace modalsynth {
namespace {

// A printf-style format, the doubles it consumes in order, and the expected text.
struct FormatCase {
  const char* format;
  std::vector<double> values;
  const char* expected;
};

class FormatReportLine : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatReportLine, FormatsLikePrintfWithExactTies) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(formatReportLine(c.format, c.values), c.expected);
}

// 0.0625 and 0.1875 are exact in binary, so they are true ties and go to the even digit: 0.062 and
// 0.188. 0.1f widened to double is 0.100000001490116…, which still prints 0.100. A negative zero,
// or a negative value that rounds to zero, keeps its sign as "-0.000". %g drops trailing zeros.
INSTANTIATE_TEST_SUITE_P(
    Conversions, FormatReportLine,
    ::testing::Values(FormatCase{"Результаты синтеза:", {}, "Результаты синтеза:"},
                      FormatCase{"%.3f", {0.0625}, "0.062"},  // an exact half goes to the even digit
                      FormatCase{"%.3f", {0.1875}, "0.188"},
                      FormatCase{"%.3f", {0.0005}, "0.001"},  // 0.0005 as a double lies above the half
                      FormatCase{"%.3f", {static_cast<double>(0.1f)}, "0.100"},
                      FormatCase{"%.5f", {static_cast<double>(0.1f)}, "0.10000"},
                      FormatCase{"%.3f", {-0.0001}, "-0.000"}, FormatCase{"%.3f", {-0.0}, "-0.000"},
                      FormatCase{"%.5f", {-74.0}, "-74.00000"},
                      FormatCase{"%.3f",
                                 {static_cast<double>(3.4028234663852886e38f)},
                                 "340282346638528859811704183484516925440.000"},
                      FormatCase{"%g", {0.0}, "0"}, FormatCase{"%g", {static_cast<double>(0.02f)}, "0.02"},
                      FormatCase{"%g", {-0.5}, "-0.5"}, FormatCase{"%g", {static_cast<double>(1e-6f)}, "1e-06"},
                      FormatCase{"100%% at %.3f", {1.0}, "100% at 1.000"},
                      FormatCase{"e(%.3f)=%.3f", {1.46, 1.603}, "e(1.460)=1.603"}));

TEST(FormatReportLineErrors, MismatchedFormatsThrow) {
  const std::vector<double> one{1.0};
  // Too many values, too few, or a conversion such as %d all throw std::invalid_argument.
  EXPECT_THROW(formatReportLine("%.3f %.3f", one), std::invalid_argument);
  EXPECT_THROW(formatReportLine("plain", one), std::invalid_argument);
  EXPECT_THROW(formatReportLine("%d", one), std::invalid_argument);
}

TEST(FormatReportLineLength, LongestValuesLineIsNeverCut) {
  // The largest single as a double; ten negative copies give the longest possible echo line.
  const double big = 3.4028234663852886e38;
  std::vector<double> values(10, -big);
  std::string line = formatReportLine(msg::kEchoValues, values);
  // The line is kept whole past 255 bytes, up to the last value.
  EXPECT_GT(line.size(), 255u);
  EXPECT_TRUE(line.ends_with("a1=-340282346638528859811704183484516925440.000")) << line;
}

TEST(FormatReportLineLocale, AlwaysWritesAPoint) {
  MODALSYNTH_NEED_COMMA_LOCALE();
  // The locale name is copied into a string because the text setlocale returns may be overwritten
  // by the next call.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, testing::kCommaLocale), nullptr);
  const std::vector<double> half{0.5};
  std::string line = formatReportLine("%.3f %g", std::vector<double>{0.5, 0.25});
  // Restored before the check, so a failure cannot leave the comma locale for later tests.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(line, "0.500 0.25");
}

TEST(ReportSink, AddReportLineAppendsOneFormattedLine) {
  testing::CapturedReport report;
  AddReportLine(report, msg::kResults);
  // The values are floats: 1.603f and 1.46f widen to doubles slightly off those decimals yet still
  // print 1.603 and 1.460.
  AddReportLine(report, msg::kMinimum, {1.603f, 1.46f});
  ASSERT_EQ(report.lines.size(), 2u);
  EXPECT_EQ(report.lastLine(), "Минимум e=1.603 достигнут при alfa*=1.460");
}

TEST(ErrorBoxText, AppendsAFullStopAfterACharacterAboveIt) {
  // A full stop is added only when the last byte sorts above '.'. ')' sorts below and gets none;
  // '2' and the last byte of a Cyrillic letter in UTF-8 sort above and get one. Text already
  // ending in '.' and empty text stay as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"Invalid floating point operation", "Invalid floating point operation."},
      {"Ends with a stop.", "Ends with a stop."},
      {"", ""},
      {"code 42", "code 42."},
      {"(bracket)", "(bracket)"},  // ')' lies below '.'
      {"ошибка", "ошибка."},
  };
  for (auto [message, shown] : cases) EXPECT_EQ(errorBoxText(message), shown) << message;
}

}  // namespace
}  // namespace modalsynth
