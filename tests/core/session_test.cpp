// SPDX-License-Identifier: GPL-3.0-or-later
// One command through the session: where the parameters come from, what the
// load could not read, the typed degree, and how the command ended.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart_data.h"
#include "session/session.h"
#include "support.h"

namespace modalsynth {
namespace {

using testing::CapturedReport;
using testing::TempDir;
using End = SessionResult::End;

std::string example() {
  std::ifstream in(MODALSYNTH_SOURCE_DIR "/examples/modalsynth.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  SessionResult result;
  std::vector<std::string> lines;
  ChartData chart;
};

Outcome run(const ParameterSource& source, SessionCommand command, const std::string& degree = {},
            bool refuseDegreeBeforeLoad = false) {
  SessionRequest request;
  request.source = source;
  request.decimalSeparator = ".";
  request.command = command;
  request.typedDegree = degree;
  request.refuseDegreeBeforeLoad = refuseDegreeBeforeLoad;
  Outcome r;
  CapturedReport report;
  RecordingChart chart(r.chart);
  ParameterSet ps;
  r.result = runSession(request, ps, report, chart);
  r.lines = report.lines;
  return r;
}

// A text held in memory computes as the same bytes in a file: every lookup
// rule, the byte-order mark, comments and odd values.
TEST(Session, ATextComputesAsTheSameFile) {
  const std::string texts[] = {
      example(),
      "\xEF\xBB\xBF; comment\r\n[data]\r\nKU = '2.5'\r\nx1=abc\r\n[L1P\r\na2=0.5\r\n[alfa]\r\nalfa1=1\r\nalfa2=1.1\r\n"
      "alfastep=0.01\r\n",
      std::string("[Data]\nx1=1\0 2\n[alfa]\nalfa2=2\n", 28),
      "",
  };
  TempDir dir;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::filesystem::path file = dir.write("p.txt", text);
    for (const auto& [command, degree] :
         {std::pair{SessionCommand::Sweep, ""}, {SessionCommand::Coefficients, "1.5"}}) {
      const Outcome fromFile = run(ParameterSource::namedFile(file), command, degree);
      const Outcome fromText = run(ParameterSource::text(text, "p.txt"), command, degree);
      EXPECT_EQ(fromText.lines, fromFile.lines);
      EXPECT_EQ(fromText.result.end, fromFile.result.end);
      EXPECT_EQ(fromText.result.valuesNotRead.size(), fromFile.result.valuesNotRead.size());
      EXPECT_EQ(fromText.chart.series[kSeriesError].points.size(), fromFile.chart.series[kSeriesError].points.size());
      EXPECT_EQ(fromText.result.origin.kind, ParameterOrigin::Kind::Text);
      EXPECT_EQ(fromText.result.fileRead(), std::filesystem::path("p.txt"));
    }
  }
}

TEST(Session, HowACommandEnds) {
  TempDir dir;
  const std::filesystem::path good = dir.write("good.txt", example());
  const std::filesystem::path overflow = dir.write("overflow.txt", "[Data]\nKu=1e39\n");
  struct Case {
    const char* name;
    ParameterSource source;
    SessionCommand command;
    std::string degree;
    bool refuseBeforeLoad;
    End end;
    std::size_t lines;  // report lines written
    bool loaded;
  };
  const Case cases[] = {
      {"named file missing: nothing runs", ParameterSource::namedFile(dir.path() / "none.txt"), SessionCommand::Sweep,
       "", false, End::Unreadable, 0, false},
      {"named folder: nothing runs", ParameterSource::namedFile(dir.path()), SessionCommand::Sweep, "", false,
       End::Unreadable, 0, false},
      {"locate reads nothing", ParameterSource::namedFile(good), SessionCommand::Locate, "", false, End::Located, 0,
       false},
      {"a degree", ParameterSource::namedFile(good), SessionCommand::Coefficients, "1.5", false, End::Completed, 3,
       true},
      {"not a number after the echo", ParameterSource::namedFile(good), SessionCommand::Coefficients, "1,5", false,
       End::NotANumber, 2, true},
      {"not a number before the load", ParameterSource::namedFile(good), SessionCommand::Coefficients, "1,5", true,
       End::NotANumber, 0, false},
      {"an overflowing value ends the load", ParameterSource::namedFile(overflow), SessionCommand::Sweep, "", false,
       End::Error, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = run(c.source, c.command, c.degree, c.refuseBeforeLoad);
    EXPECT_EQ(r.result.end, c.end);
    EXPECT_EQ(r.lines.size(), c.lines);
    EXPECT_EQ(r.result.inputs.has_value(), c.loaded);
    EXPECT_EQ(r.result.coefficients.has_value(), c.end == End::Completed && c.command == SessionCommand::Coefficients);
    EXPECT_EQ(r.result.error.empty(), c.end != End::Error);
  }
  const Outcome r = run(ParameterSource::namedFile(overflow), SessionCommand::Sweep);
  EXPECT_EQ(r.result.error, "Floating point overflow");
  EXPECT_EQ(r.chart.status, "Расчет прерван: Floating point overflow.");
}

TEST(Session, ValuesNotReadAreNamedAsTheFileSpellsThem) {
  const Outcome r =
      run(ParameterSource::text("[DATA]\nx1 = 'abc'\nKU=1,5\n[alfa]\nalfa1=1\nalfa2=1.05\nalfastep=0.01\n", "t"),
          SessionCommand::Sweep);
  ASSERT_EQ(r.result.valuesNotRead.size(), 2u);
  EXPECT_EQ(r.result.valuesNotRead[0].section, "DATA");
  EXPECT_EQ(r.result.valuesNotRead[0].key, "x1");
  EXPECT_EQ(r.result.valuesNotRead[0].text, "abc");
  EXPECT_EQ(r.result.valuesNotRead[1].key, "KU");
  EXPECT_EQ(r.result.valuesNotRead[1].text, "1,5");
  EXPECT_EQ(r.result.valuesNotRead[1].reason, ValueNotRead::Reason::NotANumber);
  EXPECT_EQ(r.result.end, End::Completed);
}

}  // namespace
}  // namespace modalsynth
