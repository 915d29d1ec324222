// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file's path rules, the load's observer, the localized copy
// of the example, and the JSON writer's numbers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli.h"
#include "cli/json_report.h"
#include "json_check.h"
#include "params/localized_copy.h"
#include "params/parameter_file.h"
#include "support.h"
#include "synthesis/load.h"

namespace modalsynth {
namespace {

using testing::TempDir;

// A point as the decimal separator for the tool run in this process.
class ScopedLocale {
 public:
  ScopedLocale() : all_("LC_ALL", "C") {}

 private:
  testing::ScopedEnv all_;
};

// Only a regular file is read; anything else reads as a missing file at
// once, whoever might write to it later.
TEST(ParameterPath, OnlyRegularFilesAreRead) {
  TempDir dir;
  const std::string fifo = (dir.path() / "fifo").string();
  // A FIFO with no writer would block a plain open for reading; the time bound at the end of the
  // loop turns such a block into a failure rather than a hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string value;
    std::string reason;
  };
  // Only the first path is a regular file, holding x1=2. Every other path must read as empty, and
  // its reason column is the text the session reports for it, which is empty when the file was
  // read.
  const Case cases[] = {
      {dir.write("p.txt", "[Data]\nx1=2\n").string(), "2", ""},
      {(dir.path() / "missing.txt").string(), "", "No such file or directory"},
      {dir.path().string(), "", "Is a directory"},
      {fifo, "", "Not a regular file"},
      {"/dev/zero", "", "Not a regular file"},
      {"/dev/null", "", "Not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ParameterFile file(c.path);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(file.readString("Data", "x1"), c.value);
    // Every unreadable path gives back the default 0.1, while the readable file gives 2.0 with '.'
    // as the separator.
    EXPECT_EQ(file.readFloat("Data", "x1", 0.1, "."), c.value.empty() ? 0.1 : 2.0);
    SessionRequest request;
    // The same path goes through a whole Locate session, so the reason runSession reports is
    // checked as well as ParameterFile's reading.
    request.source = ParameterSource::namedFile(c.path);
    request.command = SessionCommand::Locate;
    ParameterSet ps;
    LastLineReport report;
    NullChart chart;
    EXPECT_EQ(problemReason(runSession(request, ps, report, chart).unreadable, cli::kProblemWords), c.reason);
    // Five seconds per case catches a blocking open on the FIFO or an endless read of /dev/zero.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

class RecordingObserver : public LoadObserver {
 public:
  void valueNotRead(const IniLookup& lookup, bool notANumber, double defaultValue) override {
    // This table is indexed by the IniLookup::Found value, so its order must follow that enum.
    static const char* const kFound[] = {"=", " no section", " no key", " no file"};  // as IniLookup::Found
    const IniEntry& entry = lookup.entry;
    // Builds section/key followed by the kind of miss. For a found entry the raw value follows
    // '=', and ' empty' is added when notANumber is false: an empty a2 gives 'l1p/a2= empty',
    // while 'l1p/a1=x' has notANumber set.
    unreadable.push_back(entry.section + "/" + entry.key + kFound[static_cast<int>(lookup.found)] +
                         (lookup.found == IniLookup::Found::Entry ? entry.value + (notANumber ? "" : " empty") : ""));
    EXPECT_EQ(defaultValue, kDefaultValue);
  }
  void overflowingValue(const IniEntry& entry) override {
    overflow = entry.section + "/" + entry.key + "=" + entry.value;
  }
  // Counts completed loads and keeps x1, so it can be compared with the ParameterSet the load
  // filled.
  void loaded(const ParameterSet& ps) override {
    ++loads;
    x1 = ps.x1;
  }
  std::vector<std::string> unreadable;
  std::string overflow;
  int loads = 0;
  float x1 = 0;
};

TEST(LoadObserver, HearsOfUnreadableValuesAndTheCompleteLoad) {
  TempDir dir;
  struct Case {
    std::string text;
    std::vector<std::string> unreadable;  // beyond the missing keys of [Data], missing sections [L1P] and [alfa]
    int loads;
    std::string overflow;
  };
  // Whole vectors are compared, so these entries must stand in the order the load asks for the
  // keys.
  const std::vector<std::string> missingL1pAlfa = {"L1P/a2 no section", "L1P/a1 no section", "alfa/alfa1 no section",
                                                   "alfa/alfa2 no section", "alfa/alfastep no section"};
  auto with = [&](std::vector<std::string> data) {
    data.insert(data.end(), missingL1pAlfa.begin(), missingL1pAlfa.end());
    return data;
  };
  // In the first case, sections and keys match whatever their case and with spaces trimmed, and
  // the quoted '2,5' is no number under '.'. The records keep the file's own spelling. In the
  // second case, 1e5000 counts as unreadable, not as an overflow. In the third, zz is recorded
  // before 1e39 overflows.
  const Case cases[] = {
      {"[DATA]\n  X1 = 3\nx2=3\nx3=3\nf0=1\nKU='2,5'\nKf=1\npart=1\nu0=1\n[l1p]\na2=\na1=x\n[alfa]\nalfa1=1\n"
       "alfa2=2\nalfastep=1\n",
       {"DATA/KU=2,5", "l1p/a2= empty", "l1p/a1=x"},
       1,
       ""},
      {"[Data]\nx1=1e5000\n",
       with({"Data/x1=1e5000", "Data/x2 no key", "Data/x3 no key", "Data/f0 no key", "Data/Ku no key", "Data/Kf no key",
             "Data/part no key", "Data/u0 no key"}),
       1, ""},
      // An overflow ends the load: no completed load to hear of.
      {"[Data]\nx1=zz\nx2=1e39\n", {"Data/x1=zz"}, 0, "Data/x2=1e39"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParameterFile file(dir.write("p.txt", c.text));
    ParameterSet ps;
    testing::CapturedReport report;
    RecordingObserver observer;
    // An overflow leaves LoadParameters as a FloatError. It is caught so that what the observer
    // recorded up to that point can still be checked.
    try {
      LoadParameters(ps, file, ".", report, &observer);
    } catch (const FloatError&) {
    }
    EXPECT_EQ(observer.unreadable, c.unreadable);
    EXPECT_EQ(observer.loads, c.loads);
    EXPECT_EQ(observer.overflow, c.overflow);
    // The observer changes nothing the load does.
    ParameterSet plain;
    testing::CapturedReport plainReport;
    try {
      LoadParameters(plain, file, ".", plainReport);
    } catch (const FloatError&) {
    }
    EXPECT_EQ(report.lines, plainReport.lines);
    // x1 is compared only after a completed load, since a case that overflows hears of no
    // completed load.
    if (c.loads == 1) {
      EXPECT_EQ(observer.x1, ps.x1);
    }
  }
}

TEST(LocalizedCopy, ValuesTakeTheSeparatorCommentsAndNamesStay) {
  const std::string text =
      "; a comment with 2.5 in it\n[Data.1]\nx1=0.5\n  x2 = 1.5e-3 ; not a comment\n# 3.5\nf0=1\r\nKu=.5\r\n";
  // With '.' as the separator, the text comes back unchanged.
  EXPECT_EQ(withDecimalSeparator(text, "."), text);
  // Only values after '=' change, and '.5' becomes ',5'. Comment lines starting with ';' or '#'
  // and the section name Data.1 keep their points, and CRLF endings survive.
  EXPECT_EQ(withDecimalSeparator(text, ","),
            "; a comment with 2.5 in it\n[Data.1]\nx1=0,5\n  x2 = 1,5e-3 ; not a comment\n# 3.5\nf0=1\r\nKu=,5\r\n");
  // The separator may be more than one byte; it takes the place of the single point.
  EXPECT_EQ(withDecimalSeparator("x=1.5", "\xd9\xab"),
            "x=1\xd9\xab"
            "5");
}

// The copy beside the programs reads under the locale it was made in as the
// shipped example reads with a point.
TEST(LocalizedCopy, CopyProgramWritesForTheLocaleInForce) {
  MODALSYNTH_NEED_COMMA_LOCALE();
  const std::string source = std::string(MODALSYNTH_SOURCE_DIR) + "/examples/modalsynth.txt";
  struct Case {
    std::string locale;
    bool commas;
  };
  for (const Case& c : {Case{"C", false}, Case{"en_US.UTF-8", false}, Case{testing::kCommaLocale, true}}) {
    SCOPED_TRACE(c.locale);
    TempDir dir;
    const std::filesystem::path target = dir.path() / "modalsynth.txt";
    const std::string copy =
        "LC_ALL=" + c.locale + " " + MODALSYNTH_EXAMPLE_COPY + " " + source + " " + target.string();
    ASSERT_EQ(std::system(copy.c_str()), 0);
    const std::string text = testing::readText(target);
    // The copy is rewritten only under the comma locale, so Ku=2,78 appears there. Under every
    // other locale the copy equals the source byte for byte.
    EXPECT_EQ(text.find("Ku=2,78") != std::string::npos, c.commas);
    EXPECT_EQ(text == testing::readText(source), !c.commas);

    ParameterSet fromCopy, fromSource;
    testing::CapturedReport copyReport, sourceReport;
    // Each file loads with the separator it was written for. Equal report lines and equal alfastep
    // show that both files hold the same values.
    LoadParameters(fromCopy, ParameterFile(target), c.commas ? "," : ".", copyReport);
    LoadParameters(fromSource, ParameterFile(source), ".", sourceReport);
    EXPECT_EQ(copyReport.lines, sourceReport.lines);
    EXPECT_EQ(fromCopy.alfastep, fromSource.alfastep);

    // A file already there is the user's: it stays.
    dir.write("modalsynth.txt", "[Data]\nx1=7\n");
    // Running the copy again over an existing file must succeed and leave its content untouched.
    ASSERT_EQ(std::system(copy.c_str()), 0);
    EXPECT_EQ(testing::readText(target), "[Data]\nx1=7\n");
  }
}

// Every single-precision value comes back exactly from the document and is
// written with a decimal point, in the exponent form too.
TEST(JsonNumbers, RoundTripWithAPoint) {
  // The values include powers of ten that print in exponent form, the largest finite float, the
  // smallest denormal, negative zero, and values that need every digit to round-trip.
  const float values[] = {5.0f,  0.1f,         1.02f,      2.78f,           1e-5f,
                          1e7f,  1e20f,        -1e20f,     3.4028235e38f,   std::numeric_limits<float>::denorm_min(),
                          -0.0f, 123456789.0f, 1.4599996f, 9999999827968.0f};
  for (float value : values) {
    SCOPED_TRACE(value);
    cli::JsonReport report;
    report.command = "coefficients";
    report.end = "completed";
    report.coefficients = cli::JsonReport::Coefficients{value, value, value, value};
    const std::string text = report.document();
    const auto doc = nlohmann::json::parse(text);
    const float back = doc["Ke"].get<float>();
    // memcmp compares bits, so -0.0 must come back with its sign; == would not tell it from 0.0.
    EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    // The text after the first '"Ke": ', up to a comma or newline, is the number as written, and
    // it must contain a point.
    const std::string line = text.substr(text.find("\"Ke\": ") + 6);
    const std::string number = line.substr(0, line.find_first_of(",\n"));
    EXPECT_NE(number.find('.'), std::string::npos) << number;
  }
}

TEST(JsonNumbers, PointsGoOnlyIntoNumbers) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {R"({"a": 1e+20, "b": -1e-45, "c": 1.5e+20, "d": 5.0, "n": 104})",
       R"({"a": 1.0e+20, "b": -1.0e-45, "c": 1.5e+20, "d": 5.0, "n": 104})"},
      {R"(["1e+20", "x\"1e5", 2e-07])", R"(["1e+20", "x\"1e5", 2.0e-07])"},
  };
  for (const Case& c : cases) EXPECT_EQ(cli::withDecimalPoints(c.in), c.out);
}

// The check the command-line tests and the sweep fuzz target rely on finds
// a document that disagrees with its report.
TEST(JsonCheck, FindsDocumentsThatDisagreeWithTheReport) {
  ScopedLocale pointLocale;
  std::ostringstream plain, json, err;
  const std::string params = std::string(MODALSYNTH_SOURCE_DIR) + "/examples/modalsynth.txt";
  // The same sweep runs twice, as plain text and as JSON on standard output, so the document can
  // be checked against the report lines.
  ASSERT_EQ(cli::run({"--params", params, "sweep"}, plain, err), 0);
  ASSERT_EQ(cli::run({"--params", params, "sweep", "--json", "-"}, json, err), 0);
  const std::vector<std::string> report = testing::splitLines(plain.str());
  const std::string document = json.str();
  // An empty string means the document agrees with the report, and the untouched document must
  // pass before any case changes it.
  ASSERT_EQ(hardening::checkJsonDocument(document, report), "");

  struct Case {
    const char* name;
    std::string from, to;
  };
  // Each case changes one spot: a number by one digit, a section to null, the end state, a
  // number's written form, a copied report line, or the JSON syntax. The check must catch every
  // one.
  const Case cases[] = {
      {"minimum moved", "\"e\": 1.6033542\n  },\n  \"limit\"", "\"e\": 1.6043542\n  },\n  \"limit\""},
      {"limit dropped", "\"limit\": {\n    \"alfa\": 2.4599986,\n    \"u\": 5.055893,\n    \"e\": 2.9626868\n  }",
       "\"limit\": null"},
      {"optimum coefficient", "\"Ke\": 0.850799", "\"Ke\": 0.851799"},
      {"parameter", "\"x2\": 0.5", "\"x2\": 0.25"},
      {"end", "\"end\": \"not_applicable\"", "\"end\": \"completed\""},
      {"number without a point", "\"u0\": 5.0", "\"u0\": 5"},
      {"report line", "Результаты синтеза:", "Результаты:"},
      {"not JSON", "\"command\":", "\"command\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tampered = document;
    // The search text must occur in the genuine document; otherwise the case would test nothing,
    // and the assert stops it.
    const std::size_t at = tampered.find(c.from);
    ASSERT_NE(at, std::string::npos);
    tampered.replace(at, c.from.size(), c.to);
    EXPECT_NE(hardening::checkJsonDocument(tampered, report), "");
  }
}

}  // namespace
}  // namespace modalsynth
