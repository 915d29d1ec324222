// SPDX-License-Identifier: GPL-3.0-or-later
// One command through the session: where the parameters come from, what the
// load could not read, the typed degree, and how the command ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "chart/chart_data.h"
#include "session/session.h"
#include "support.h"

namespace modalsynth {
namespace {

using testing::CapturedReport;
using testing::TempDir;
using End = SessionResult::End;

// The bytes of a literal, NULs included.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
  // N counts the NUL that ends the literal, so N - 1 keeps every byte of the text, embedded NULs
  // included, and drops only that final one; building from a plain const char* would stop at the
  // first NUL.
  return std::string(text, N - 1);
}

// Reads the shipped example parameter file whole, in binary mode, so line endings and any
// byte-order mark reach the tests unchanged.
std::string example() {
  std::ifstream in(MODALSYNTH_SOURCE_DIR "/examples/modalsynth.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What one session run leaves behind: the result it returned, every line the report captured, and
// everything the chart was told to draw.
struct Outcome {
  SessionResult result;
  std::vector<std::string> lines;
  ChartData chart;
};

// Only the source and a '.' decimal separator are set; every other field keeps its default, so
// callers fill in the command and options they need.
SessionRequest requestFor(const ParameterSource& source) {
  SessionRequest request;
  request.source = source;
  request.decimalSeparator = std::string(1, '.');  // (GCC 12 warns of a false overlap at = ".")
  return request;
}

// Each call uses a fresh ParameterSet, capture report and recording chart, so no state carries
// from one run to the next. By default there is no typed degree, the degree is checked after the
// load, and sweep options are left at their defaults.
Outcome run(const ParameterSource& source, SessionCommand command, const std::string& degree = {},
            bool refuseDegreeBeforeLoad = false, const SweepOptions& sweepOptions = {}) {
  SessionRequest request = requestFor(source);
  request.command = command;
  request.typedDegree = degree;
  request.refuseDegreeBeforeLoad = refuseDegreeBeforeLoad;
  request.sweepOptions = sweepOptions;
  Outcome r;
  CapturedReport report;
  // The recording chart writes into r.chart, so the chart data is filled in place inside the
  // Outcome that is returned.
  RecordingChart chart(r.chart);
  ParameterSet ps;
  r.result = runSession(request, ps, report, chart);
  r.lines = report.lines;
  return r;
}

// A text held in memory computes as the same bytes in a file: every lookup
// rule, the byte-order mark, comments and odd values.
TEST(Session, ATextComputesAsTheSameFile) {
  // Four texts: the example; one with a UTF-8 byte-order mark, CRLF endings, a comment, a
  // lower-case section, a quoted value, a non-number and a section header without its closing
  // bracket; one whose explicit length keeps an embedded NUL in a value; and an empty text.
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
    // Every text is written under the same name, replacing the one before, so the file run and the
    // text run see the same bytes and the same name "p.txt".
    const std::filesystem::path file = dir.write("p.txt", text);
    // Each text runs twice: once as a sweep with no degree, and once as a coefficients command
    // with degree 1.5. This compares both the sweep path and the typed-degree path.
    for (const auto& [command, degree] :
         {std::pair{SessionCommand::Sweep, ""}, {SessionCommand::Coefficients, "1.5"}}) {
      const Outcome fromFile = run(ParameterSource::namedFile(file), command, degree);
      const Outcome fromText = run(ParameterSource::text(text, "p.txt"), command, degree);
      EXPECT_EQ(fromText.lines, fromFile.lines);
      EXPECT_EQ(fromText.result.end, fromFile.result.end);
      // Only the count of unread values and the count of error-series points are compared here,
      // not their contents.
      EXPECT_EQ(fromText.result.valuesNotRead.size(), fromFile.result.valuesNotRead.size());
      EXPECT_EQ(fromText.chart.series[kSeriesError].points.size(), fromFile.chart.series[kSeriesError].points.size());
      // Although its lines match the file run, a text run keeps its own origin kind, and
      // fileRead() gives the name passed with the text rather than a path on disk.
      EXPECT_EQ(fromText.result.origin.kind, ParameterOrigin::Kind::Text);
      EXPECT_EQ(fromText.result.fileRead(), std::filesystem::path("p.txt"));
    }
  }
}

TEST(Session, HowACommandEnds) {
  TempDir dir;
  const std::filesystem::path good = dir.write("good.txt", example());
  // 1e39 lies beyond the single-precision range, so reading Ku overflows during the load itself
  // and no inputs are kept.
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
  // '1,5' uses a comma while the request's separator is '.', so it is not a number. With
  // refuseBeforeLoad it is rejected before anything is read or written. Otherwise the two echo
  // lines come first and the inputs are loaded. A missing file or a folder ends as Unreadable and
  // writes nothing, and Locate loads nothing either.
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
    // Coefficients exist exactly when a coefficients command completed; a sweep, or any other end,
    // leaves them empty.
    EXPECT_EQ(r.result.coefficients.has_value(), c.end == End::Completed && c.command == SessionCommand::Coefficients);
    // The error text is set only for the Error end; every other end, Unreadable and NotANumber
    // included, leaves it empty.
    EXPECT_EQ(r.result.error.empty(), c.end != End::Error);
  }
  // The overflow case runs again to check its wording: the session's error text has no full stop,
  // while the chart's status line wraps the same text with a prefix and a full stop.
  const Outcome r = run(ParameterSource::namedFile(overflow), SessionCommand::Sweep);
  EXPECT_EQ(r.result.error, "Floating point overflow");
  EXPECT_EQ(r.chart.status, "Расчет прерван: Floating point overflow.");
}

TEST(Session, ValuesNotReadAreNamedAsTheFileSpellsThem) {
  using Reason = ValueNotRead::Reason;
  // The text covers each way a value can go unread: a quoted non-number, a comma decimal, an empty
  // value, an empty quoted value, an absent key (u0) and a whole absent section (L1P). f0, Kf,
  // part and all the [alfa] keys read cleanly.
  const Outcome r = run(ParameterSource::text("[DATA]\nx1 = 'abc'\nKU=1,5\nx2=\nx3=''\nf0=1\nKf=1\npart=0.05\n"
                                              "[alfa]\nalfa1=1\nalfa2=1.05\nalfastep=0.01\n",
                                              "t"),
                        SessionCommand::Sweep);
  struct Expected {
    std::string section, key;
    std::optional<std::string> text;
    Reason reason;
  };
  // Entries are compared by index, so this is the order the session lists them in. Section and key
  // keep the file's spelling ("DATA", "KU"). An absent key or section has no text at all, while an
  // empty value has the empty text.
  const std::vector<Expected> expected = {
      {"DATA", "x1", "abc", Reason::NotANumber},
      {"DATA", "x2", "", Reason::Empty},
      {"DATA", "x3", "", Reason::Empty},
      {"DATA", "KU", "1,5", Reason::NotANumber},
      {"DATA", "u0", std::nullopt, Reason::MissingKey},  // the section as the file spells it
      {"L1P", "a2", std::nullopt, Reason::MissingSection},
      {"L1P", "a1", std::nullopt, Reason::MissingSection},
  };
  ASSERT_EQ(r.result.valuesNotRead.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].key);
    const ValueNotRead& value = r.result.valuesNotRead[i];
    EXPECT_EQ(value.section, expected[i].section);
    EXPECT_EQ(value.key, expected[i].key);
    EXPECT_EQ(value.text, expected[i].text);
    EXPECT_EQ(value.reason, expected[i].reason);
    EXPECT_EQ(value.standIn, 0.1);
  }
  // Some keys were read, so no text shape is reported, and the command still completes.
  EXPECT_FALSE(r.result.noValueFound.has_value());
  EXPECT_EQ(r.result.end, End::Completed);
  // Values not given still read as 0.1, and the report shows it.
  EXPECT_EQ(r.lines.at(1),
            "x1=0.100 x2=0.100 x3=0.100 f0=1.000 Ku=0.100 Kf=1.000 part=0.050 u0=0.100 a2=0.100 a1=0.100");
}

// A file without a single one of the keys: what it looks like, once.
TEST(Session, AFileWithoutAnyKeySaysWhatItLooksLike) {
  // A shape of nullopt means at least one key was found, so no shape is reported.
  struct Case {
    const char* name;
    std::string text;
    std::optional<TextShape> shape;
  };
  const Case cases[] = {
      {"empty", "", TextShape::Empty},
      {"blank lines", "\n \r\n\t\n", TextShape::Empty},
      {"no sections", "x1=1\nKu=2\n", TextShape::NoSections},
      {"other sections", "[General]\nname=x\n", TextShape::Ini},
      {"our sections without keys", "[Data]\n[L1P]\n[alfa]\n", TextShape::Ini},
      {"UTF-16 without its mark", bytes("[\0D\0a\0t\0a\0]\0\n\0x\0\x31\0=\0\x31\0\n\0"), TextShape::Utf16WithoutMark},
      {"UTF-16 big endian without its mark", bytes("\0[\0D\0a\0t\0a\0]\0\n"), TextShape::Utf16WithoutMark},
      {"binary",
       bytes("\x7f"
             "ELF\2\1\1\0\0\0\0\0\0\0\0\0\3\0>\0"),
       TextShape::Binary},
      {"one key is enough", "[alfa]\nalfa1=1\n", std::nullopt},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rewrites the same file before its sweep.
    const Outcome r = run(ParameterSource::namedFile(dir.write("p.txt", c.text)), SessionCommand::Sweep);
    EXPECT_EQ(r.result.noValueFound, c.shape);
    // Thirteen keys are looked up: eight in Data, two in L1P and three in alfa. With no key found,
    // all 13 are listed; with only alfa1 read, the other 12 are.
    EXPECT_EQ(r.result.valuesNotRead.size(), c.shape ? 13u : 12u);
  }
  // No file at all: its own trouble tells, and no value is listed.
  const Outcome none =
      run(ParameterSource::copyOfExample(dir.path() / "no-example.txt", dir.path() / "nowhere" / "x" / "m.txt"),
          SessionCommand::Sweep);
  // The example source does not exist and the destination folder cannot be reached, so no text is
  // obtained at all. The origin is Missing, and neither unread values nor a shape are reported.
  EXPECT_EQ(none.result.origin.kind, ParameterOrigin::Kind::Missing);
  EXPECT_TRUE(none.result.valuesNotRead.empty());
  EXPECT_FALSE(none.result.noValueFound.has_value());
}

// A file with a UTF-16 byte-order mark computes as the same text in UTF-8.
TEST(Session, AUtf16FileComputesAsTheSameTextInUtf8) {
  // The byte-order mark goes first in the chosen byte order. Then each byte becomes one 16-bit
  // code unit, with its zero byte after it (little endian) or before it (big endian). That matches
  // the text only where it is ASCII.
  auto utf16 = [](const std::string& ascii, bool little) {
    std::string out = little ? std::string("\xff\xfe") : std::string("\xfe\xff");
    for (char c : ascii) {
      out += little ? c : '\0';
      out += little ? '\0' : c;
    }
    return out;
  };
  const std::string text = example();
  TempDir dir;
  // This UTF-8 run is the reference that both UTF-16 runs must match line for line.
  const Outcome utf8 = run(ParameterSource::namedFile(dir.write("u8.txt", text)), SessionCommand::Sweep);
  for (bool little : {true, false}) {
    SCOPED_TRACE(little ? "little endian" : "big endian");
    const Outcome r = run(ParameterSource::namedFile(dir.write("u16.txt", utf16(text, little))), SessionCommand::Sweep);
    EXPECT_EQ(r.lines, utf8.lines);
    // The example reads with no value missed, so a decode that lost or garbled a key would show up
    // here too.
    EXPECT_TRUE(r.result.valuesNotRead.empty());
  }
  // A value in UTF-16 keeps its characters: Cyrillic, and a pair of
  // surrogates.
  const std::string cyrillic = bytes("\xff\xfe[\0D\0a\0t\0a\0]\0\n\0x\0\x31\0=\0\x41\x04\x3d\xd8\x00\xde\n\0");
  // x1's value here is not a number, so it is listed first among the unread values. Its text,
  // converted to UTF-8, is what the comparison checks.
  const Outcome r = run(ParameterSource::namedFile(dir.write("c.txt", cyrillic)), SessionCommand::Sweep);
  ASSERT_FALSE(r.result.valuesNotRead.empty());
  EXPECT_EQ(r.result.valuesNotRead[0].text, "\xd1\x81\xf0\x9f\x98\x80");
}

TEST(Session, WhatEndedACommandIsNamed) {
  TempDir dir;
  // Both values overflow single precision. The second follows a section that read cleanly and has
  // spaces around its '='. The recorded value is the text without those spaces, and section and
  // key keep the file's spelling.
  for (const auto& [text, section, key, value] : {std::tuple{"[Data]\nKu=1e39\n", "Data", "Ku", "1e39"},
                                                  {"[data]\nx1=2\n[L1P]\na2 = 1e400\n", "L1P", "a2", "1e400"}}) {
    SCOPED_TRACE(text);
    const Outcome r = run(ParameterSource::namedFile(dir.write("p.txt", text)), SessionCommand::Sweep);
    ASSERT_TRUE(r.result.overflowingValue.has_value());
    EXPECT_EQ(r.result.overflowingValue->section, section);
    EXPECT_EQ(r.result.overflowingValue->key, key);
    EXPECT_EQ(r.result.overflowingValue->value, value);
    EXPECT_EQ(r.result.error, "Floating point overflow");
  }
  // A typed degree written with the other separator.
  const std::filesystem::path good = dir.write("good.txt", example());
  // A single comma typed where the separator is '.' yields a suggestion with that comma replaced,
  // whether the degree is checked before or after the load, and an exponent is kept. More than one
  // comma, letters or an empty text yield no suggestion. The typed text is kept as given in every
  // case.
  for (const auto& [typed, before, suggestion] : {std::tuple{"1,46", true, "1.46"},
                                                  {"1,46", false, "1.46"},
                                                  {"-1,5e1", true, "-1.5e1"},
                                                  {"1,2,3", true, ""},
                                                  {"abc", true, ""},
                                                  {"", true, ""}}) {
    SCOPED_TRACE(typed);
    const Outcome r = run(ParameterSource::namedFile(good), SessionCommand::Coefficients, typed, before);
    EXPECT_EQ(r.result.end, End::NotANumber);
    EXPECT_EQ(r.result.degreeWithSeparator, suggestion);
    EXPECT_EQ(r.result.typedDegree, typed);
  }
}

// A long sweep shared out (the page's workers): its first share runs as a
// sweep that stops after its degrees, the others are evaluated on their own,
// and a sweep given them all writes what the sweep alone writes.
Outcome sweepText(const std::string& text, const SweepOptions& options = {}) {
  // Runs a sweep on a text named p.txt, with the given options and no typed degree.
  return run(ParameterSource::text(text, "p.txt"), SessionCommand::Sweep, {}, false, options);
}

// What a sweep found, in one text.
std::string found(const Outcome& r) {
  // Folds into one string the session end and error, the sweep's own end and degree count, the
  // minimum, limit and optimum when present, the chart status and every point of every series. Two
  // runs compare equal only if all of these agree; the ends print as their integer values.
  std::ostringstream out;
  const SweepResult& s = r.result.sweep;
  out << static_cast<int>(r.result.end) << ' ' << r.result.error << " end " << static_cast<int>(s.end) << " degrees "
      << s.degrees;
  if (s.minimum) out << " min " << s.minimum->alfa << ' ' << s.minimum->e;
  if (s.limit) out << " limit " << s.limit->alfa << ' ' << s.limit->u << ' ' << s.limit->e;
  if (s.optimum)
    out << " opt " << s.optimum->alfa << ' ' << s.optimum->e << ' ' << s.optimum->Ke << ' ' << s.optimum->b2 << ' '
        << s.optimum->b1;
  out << " status " << r.chart.status;
  for (const SeriesData& series : r.chart.series) {
    out << " |";
    for (const ChartPoint& p : series.points) out << ' ' << p.x << ',' << p.y;
  }
  return out.str();
}

// A full Data and L1P section with fixed plant values, followed by the [alfa] keys the caller
// gives.
std::string plantWithDegrees(const std::string& alfa) {
  return "[Data]\nx1=1\nx2=0.5\nx3=0.2\nf0=1\nKu=2.78\nKf=1\npart=0.05\nu0=5\n[L1P]\na2=0.76\na1=2.02\n[alfa]\n" + alfa;
}

TEST(Session, ASweepSharedOutWritesWhatTheSweepAloneWrites) {
  const std::pair<const char*, std::string> texts[] = {
      {"the example (u crosses u0)", example()},
      {"e stops applying midway", testing::readText(MODALSYNTH_SOURCE_DIR "/examples/drive_tight.txt")},
      {"u0 crossed late", plantWithDegrees("alfa1=1\nalfa2=3\nalfastep=0.01\n")},
      {"an error midway",
       "[Data]\nx1=0\nx2=1\nx3=1\nf0=0\nKu=1\nKf=1\npart=0\nu0=1e30\n[L1P]\na2=1\na1=1\n"
       "[alfa]\nalfa1=5e12\nalfa2=1e13\nalfastep=1e12\n"},
      {"an error at the first degree", plantWithDegrees("alfa1=0\nalfa2=1\nalfastep=0.25\n")},
      {"a step that stalls", plantWithDegrees("alfa1=1000\nalfa2=2000\nalfastep=1e-6\n")},
      {"no degree", ""},
  };
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what);
    const Outcome alone = sweepText(text);
    // A text either loads, giving inputs, or its load fails with an error. With no inputs, the
    // degree count is taken as 1 so the share loop still runs.
    ASSERT_TRUE(alone.result.inputs || alone.result.end == End::Error);
    // n is the number of degrees the sweep is expected to evaluate for these inputs.
    const std::uint32_t n = alone.result.inputs ? expectedSweepDegrees(*alone.result.inputs) : 1;
    // The first share stops after 1, 2, about a third, about half, and all but one of the degrees.
    // For example, n = 100 gives 1, 2, 34, 51 and 99; for n of 1 or less, the last entry falls
    // back to 1.
    for (const std::uint32_t stopAfter : {1u, 2u, n / 3 + 1, n / 2 + 1, n > 1 ? n - 1 : 1u}) {
      SCOPED_TRACE(stopAfter);
      SweepOptions first;
      first.stopAfter = stopAfter;
      const Outcome share = sweepText(text, first);
      // Any end other than Stopped means the sweep finished or failed within the share, so the
      // share must be identical to the unshared sweep.
      if (share.result.sweep.end != SweepResult::End::Stopped) {
        // The sweep ended within the first share: that is the sweep.
        EXPECT_EQ(share.lines, alone.lines);
        EXPECT_EQ(found(share), found(alone));
        continue;
      }
      // A stopped share wrote a prefix of the unshared report: no more lines, and each one equal
      // to the line at the same place.
      ASSERT_LE(share.lines.size(), alone.lines.size());
      EXPECT_TRUE(std::equal(share.lines.begin(), share.lines.end(), alone.lines.begin()));
      const SessionRequest request = requestFor(ParameterSource::text(text, "p.txt"));
      // The degrees left after the share are split at middle, halfway through them. For example,
      // stopAfter 34 and n 100 give middle 67: one share of 33 degrees from 34 and one of 33 from
      // 67.
      const std::uint32_t middle = stopAfter + (n - stopAfter) / 2;
      SweepOptions rest;
      // The known degrees are the first share's charted points plus the two evaluated halves, with
      // the later half listed before the earlier one. The merged sweep must therefore place each
      // by its degree, not by its position in the list.
      rest.known = {knownDegreesOf(share.chart, *share.result.inputs), evaluateSweepShare(request, middle, n - middle),
                    evaluateSweepShare(request, stopAfter, middle - stopAfter)};
      // Given every degree ahead, the sweep must write exactly the unshared report and find
      // exactly the same results.
      const Outcome merged = sweepText(text, rest);
      EXPECT_EQ(merged.lines, alone.lines);
      EXPECT_EQ(found(merged), found(alone));
    }
  }
}

// Degrees known ahead are taken only from the same inputs, at the same
// degree; every other degree is evaluated.
TEST(Session, KnownDegreesAreTakenOnlyWhereTheyMatch) {
  const std::string text = plantWithDegrees("alfa1=1\nalfa2=1.1\nalfastep=0.01\n");
  const Outcome alone = sweepText(text);
  const SessionRequest request = requestFor(ParameterSource::text(text, "p.txt"));
  // Four degrees are evaluated from index 3, so the first of them has the alfa of the fourth point
  // in the unshared error series.
  const KnownDegrees known = evaluateSweepShare(request, 3, 4);
  ASSERT_EQ(known.alfa.size(), 4u);
  EXPECT_EQ(known.alfa[0], alone.chart.series[kSeriesError].points[3].x);

  // Marking e of the first known degree makes its use visible at point 3. otherInputs changes u0,
  // and otherDegree moves the start to index 4 while keeping the alfa values, so both must be
  // ignored.
  KnownDegrees marked = known;
  marked.e[0] = 1e-3f;  // a value no degree here has: it shows where it was taken
  KnownDegrees otherInputs = marked;
  otherInputs.inputs.u0 = 6;
  KnownDegrees otherDegree = marked;
  otherDegree.first = 4;
  for (const auto& [what, part, taken] : {std::tuple{"the same inputs and degree", marked, true},
                                          {"other inputs", otherInputs, false},
                                          {"another degree", otherDegree, false}}) {
    SCOPED_TRACE(what);
    SweepOptions options;
    options.known = {part};
    const Outcome r = sweepText(text, options);
    // Point 3 is the first degree of the share; it carries the marked e exactly when the share was
    // taken.
    const double e3 = r.chart.series[kSeriesError].points.at(3).y;
    EXPECT_EQ(e3 == 1e-3f, taken) << e3;
    // An ignored share must leave the sweep exactly as the unshared one, so nothing from a
    // mismatched share leaks in.
    if (!taken) {
      EXPECT_EQ(found(r), found(alone));
    }
  }
}

}  // namespace
}  // namespace modalsynth
