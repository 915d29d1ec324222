// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool, run as a separate process.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "json_check.h"
#include "support.h"

namespace modalsynth {
namespace {

using testing::TempDir;

using Result = testing::CommandResult;

Result runCli(const std::string& args, const std::string& env = "") {
  return testing::runShell(env + " " + MODALSYNTH_CLI + " " + args);
}

const std::string kExamples = std::string(MODALSYNTH_SOURCE_DIR) + "/examples/";

// Every key, 0.1 written without a decimal separator so that every locale
// reads it alike; the [Data] keys after `data`, which a case sets as it
// needs (the first of a key wins).
std::string withEveryKey(const std::string& data = "") {
  return "[Data]\n" + data +
         "x1=1e-1\nx2=1e-1\nx3=1e-1\nf0=1e-1\nKu=1e-1\nKf=1e-1\npart=1e-1\nu0=1e-1\n[L1P]\na2=1e-1\na1=1e-1\n"
         "[alfa]\nalfa1=1e-1\nalfa2=1e-1\nalfastep=1e-1\n";
}
const std::string kEveryKeyFile = withEveryKey("Ku=1\n");

TEST(Cli, SweepPrintsTheReportExactly) {
  for (const char* name : {"modalsynth", "servo"}) {
    Result r = runCli("--params " + kExamples + name + ".txt sweep");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, testing::readText(std::string(MODALSYNTH_SOURCE_DIR) + "/tests/golden/" + name + ".txt"));
    EXPECT_EQ(r.err, "");
  }
}

TEST(Cli, ExitStatusAndMessages) {
  TempDir dir;
  const std::string file = dir.write("p.txt", kEveryKeyFile).string();
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folderPng = (dir.path() / "folder.png").string();
  std::filesystem::create_directory(folderPng);
  struct Case {
    std::string args;
    int status;
    std::string err;       // the start of standard error
    std::size_t outLines;  // report lines that stay on stdout
    std::string folder{};  // the current folder, when not the test's
  };
  const Case cases[] = {
      {"--params " + file + " coefficients 2", 0, "", 3},
      {"--params " + file + " coefficients -1", 0, "", 3},
      {"coefficients 2 --params " + file, 0, "", 3},
      // A degree that is not a number: exit status 2, and nothing ran, not
      // even the load with its echo.
      {"--params " + file + " coefficients abc", 2, "Надо указать степень устойчивости\n", 0},
      {"--params " + file + " coefficients ''", 2, "Надо указать степень устойчивости\n", 0},
      {"--params " + dir.write("bad.txt", "[Data]\nx1=1e39\n").string() + " coefficients abc", 2,
       "Надо указать степень устойчивости\n", 0},
      {"--params " + file + " coefficients 0", 1, "Floating point division by zero.\n", 2},
      // --quiet silences warnings, never a command's error; an output that
      // cannot be written never turns exit status 2 into 1.
      {"-q --params " + file + " coefficients 0", 1, "Floating point division by zero.\n", 2},
      {"--quiet --params " + file + " --json /dev/full coefficients abc", 2, "Надо указать степень устойчивости\n", 0},
      {"--params " + file + " --json /dev/full coefficients 2", 1, "modalsynth-cli: cannot write /dev/full", 3},
      {"--params " + file + " sweep --csv /dev/full", 1, "modalsynth-cli: cannot write /dev/full", 3},
      {"--params " + file + " coefficients 1e39", 1, "Floating point overflow.\n", 2},
      // An overflowing value is named after the error, which stays as it is.
      {"-q --params " + dir.write("big.txt", "[Data]\nx1=1e400\n").string() + " sweep", 1,
       "Floating point overflow.\nmodalsynth-cli: [Data] x1 = \"1e400\" is beyond the single-precision range\n", 0},
      {"-q --params " + dir.write("single.txt", "[DATA]\nx1=1\nKu = 1e39\n").string() + " coefficients 1", 1,
       "Floating point overflow.\nmodalsynth-cli: [DATA] Ku = \"1e39\" is beyond the single-precision range\n", 0},
      // An option given twice is a usage error, whatever its values.
      {"--params " + file + " sweep --plot a.svg --plot b.png", 2, "modalsynth-cli: --plot is given twice\n", 0},
      {"--params " + file + " sweep --csv c1.csv --csv c2.csv", 2, "modalsynth-cli: --csv is given twice\n", 0},
      {"--params " + file + " --params " + file + " sweep", 2, "modalsynth-cli: --params is given twice\n", 0},
      {"-q --params " + file + " --quiet sweep", 2, "modalsynth-cli: --quiet is given twice\n", 0},
      {"--params " + file + " --json a.json --json - sweep", 2, "modalsynth-cli: --json is given twice\n", 0},
      {"", 2, "modalsynth-cli: no command given", 0},
      {"frobnicate", 2, "modalsynth-cli: unexpected argument", 0},
      {"sweep path", 2, "modalsynth-cli: unexpected argument 'path'", 0},
      {"coefficients", 2, "modalsynth-cli: coefficients needs a degree", 0},
      {"sweep --csv", 2, "modalsynth-cli: --csv needs a file", 0},
      // A parameter file that cannot be read, given by --params: nothing runs.
      {"--params " + (dir.path() / "missing.txt").string() + " sweep", 2,
       "modalsynth-cli: cannot read the parameter file " + (dir.path() / "missing.txt").string() +
           ": No such file or directory\n",
       0},
      {"--params " + dir.path().string() + " coefficients 2", 2, "modalsynth-cli: cannot read the parameter file ", 0},
      // A path that is not UTF-8 is shown with escapes, never raw.
      {"--params " + (dir.path() / "d\xe9.txt").string() + " sweep", 2,
       "modalsynth-cli: cannot read the parameter file " + (dir.path() / "d\\xe9.txt").string() + ": No such file", 0},
      {"--params " + fifo + " sweep", 2, "modalsynth-cli: cannot read the parameter file " + fifo + ": Not a regular",
       0},
      {"--params /dev/zero sweep", 2, "modalsynth-cli: cannot read the parameter file /dev/zero: Not a regular", 0},
      // Output paths are checked before anything runs.
      {"--params " + file + " sweep --plot " + (dir.path() / "chart.jpg").string(), 2,
       "modalsynth-cli: --plot writes .png or .svg files, not .jpg", 0},
      {"--params " + file + " sweep --plot " + (dir.path() / "chart").string(), 2, "modalsynth-cli: --plot writes", 0},
      {"--params " + file + " sweep --csv out.csv", 0, "", 3, dir.path().string()},
      {"--params " + file + " sweep --csv " + (dir.path() / "no/such/dir.csv").string(), 2,
       "modalsynth-cli: no such folder for --csv ", 0},
      {"--params " + file + " sweep --json " + (dir.path() / "no/out.json").string(), 2,
       "modalsynth-cli: no such folder for --json ", 0},
      {"--params " + file + " --json " + (dir.path() / "no/out.json").string() + " coefficients 2", 2,
       "modalsynth-cli: no such folder for --json ", 0},
      {"--json", 2, "modalsynth-cli: --json needs a file", 0},
      // A path that is a folder is refused before anything runs.
      {"--params " + file + " sweep --csv " + dir.path().string(), 2,
       "modalsynth-cli: --csv " + dir.path().string() + " is a folder; give a file name\n", 0},
      {"--params " + file + " sweep --csv " + dir.path().string() + "/", 2, "modalsynth-cli: --csv ", 0},
      {"--params " + file + " sweep --json " + dir.path().string(), 2,
       "modalsynth-cli: --json " + dir.path().string() + " is a folder", 0},
      {"--params " + file + " sweep --plot " + folderPng, 2, "modalsynth-cli: --plot " + folderPng + " is a folder", 0},
      // Standard output takes one of the CSV and the JSON document.
      {"--params " + file + " sweep --csv - --json -", 2,
       "modalsynth-cli: --csv - and --json - cannot both write to standard output\n", 0},
      // --help and --version stand alone.
      {"--version extra", 2, "modalsynth-cli: --version takes no other arguments\n", 0},
      {"--help extra", 2, "modalsynth-cli: --help takes no other arguments\n", 0},
      {"--params " + file + " --help", 2, "modalsynth-cli: --help takes no other arguments\n", 0},
      {"sweep --version", 2, "modalsynth-cli: --version takes no other arguments\n", 0},
      // The options of sweep belong after it.
      {"--plot x.png sweep", 2, "modalsynth-cli: --plot belongs after sweep, as in: modalsynth-cli sweep ", 0},
      {"--csv x.csv sweep", 2, "modalsynth-cli: --csv belongs after sweep", 0},
      {"coefficients 2 --csv x.csv", 2, "modalsynth-cli: --csv goes only with sweep\n", 0},
      // One range of sizes for PNG and SVG alike, named in the error.
      {"sweep --plot x.svg --size 20000x20000", 2, "modalsynth-cli: --size takes WxH from 200x150 to 8192x8192 pixels",
       0},
      {"sweep --plot x.png --size 50x30", 2, "modalsynth-cli: --size takes WxH from 200x150 to 8192x8192 pixels", 0},
      {"sweep --plot x.png --size 199x150", 2, "modalsynth-cli: --size takes WxH from 200x150", 0},
      {"sweep --plot x.png --size 200x149", 2, "modalsynth-cli: --size takes WxH from 200x150", 0},
      {"sweep --plot x.png --size 8193x337", 2, "modalsynth-cli: --size takes WxH from 200x150", 0},
  // The upper end is taken: the chart is drawn, or where this build has
  // no chart view that is the one complaint.
#ifdef MODALSYNTH_WINDOW
      {"--params " + file + " sweep --plot " + (dir.path() / "wide.png").string() + " --size 8192x150", 0, "", 3},
#else
      {"--params " + file + " sweep --plot " + (dir.path() / "wide.png").string() + " --size 8192x150", 2,
       "modalsynth-cli: this build has no chart view", 0},
#endif
      // An alfa range for the chart: FROM below TO, with --plot only.
      {"sweep --alfa 1:2", 2, "modalsynth-cli: --alfa goes with --plot\n", 0},
      {"sweep --plot x.png --alfa 2:1", 2, "modalsynth-cli: --alfa takes FROM:TO, FROM below TO", 0},
      {"sweep --plot x.png --alfa 1:1", 2, "modalsynth-cli: --alfa takes FROM:TO", 0},
      {"sweep --plot x.png --alfa 1", 2, "modalsynth-cli: --alfa takes FROM:TO", 0},
      {"sweep --plot x.png --alfa 1:abc", 2, "modalsynth-cli: --alfa takes FROM:TO", 0},
      {"sweep --plot x.png --alfa :2", 2, "modalsynth-cli: --alfa takes FROM:TO", 0},
      {"sweep --plot x.png --alfa 1:1e400", 2, "modalsynth-cli: --alfa takes FROM:TO", 0},
      {"--alfa 1:2 sweep", 2, "modalsynth-cli: --alfa belongs after sweep", 0},
      {"coefficients 2 --alfa 1:2", 2, "modalsynth-cli: --alfa goes only with sweep\n", 0},
  };
  for (const Case& c : cases) {
    Result r = runCli(c.args, c.folder.empty() ? "" : "cd " + c.folder + " &&");
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_TRUE(r.err.starts_with(c.err)) << c.args << "\n" << r.err;
    EXPECT_EQ(testing::splitLines(r.out).size(), c.outLines) << c.args << "\n" << r.out;
  }
}

// A degree written with the other of the two separators: one more line
// says which separator is in force, and the degree written with it.
TEST(Cli, ADegreeWithTheOtherSeparator) {
  TempDir dir;
  const std::string params = "--params " + dir.write("p.txt", kEveryKeyFile).string();
  std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"LC_ALL=C", "1,46", "modalsynth-cli: the decimal separator here is \".\"; write 1.46 for 1,46\n"},
      {"LC_ALL=C", "abc", ""},
      {"LC_ALL=C", "1,2,3", ""},
  };
  if (testing::commaLocaleAvailable())
    cases.emplace_back(std::string("LC_ALL=") + testing::kCommaLocale, "1.46",
                       "modalsynth-cli: the decimal separator here is \",\"; write 1,46 for 1.46\n");
  for (const auto& [env, degree, hint] : cases) {
    SCOPED_TRACE(env + " " + degree);
    const Result r = runCli(params + " coefficients " + degree, env);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Надо указать степень устойчивости\n" + hint);
  }
}

// With --csv - standard output holds the CSV and nothing else; the report
// lines still reach a --json file.
TEST(Cli, CsvToStandardOutput) {
  TempDir dir;
  const std::string base = "--params " + kExamples + "modalsynth.txt ";
  const std::string csv = (dir.path() / "out.csv").string();
  const std::string json = (dir.path() / "out.json").string();
  Result file = runCli(base + "sweep --csv " + csv, "LC_ALL=C");
  Result out = runCli(base + "--json " + json + " sweep --csv -", "LC_ALL=C");
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(out.out, testing::readText(csv));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "-"));
  EXPECT_EQ(nlohmann::json::parse(testing::readText(json))["report"].get<std::vector<std::string>>(),
            testing::splitLines(file.out));
}

TEST(Cli, HelpAndVersion) {
  Result help = runCli("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"coefficients DEGREE", "--json FILE", "--quiet", "Exit status:", "[Data]"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  Result version = runCli("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("modalsynth-cli ")) << version.out;
}

TEST(Cli, CsvHasOneRowPerDegreeWithNineDigits) {
  TempDir dir;
  const std::string csv = (dir.path() / "out.csv").string();
  Result r = runCli("--params " + kExamples + "modalsynth.txt sweep --csv " + csv, "LC_ALL=C");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> rows = testing::splitLines(testing::readText(csv));
  ASSERT_EQ(rows.size(), 105u);
  EXPECT_EQ(rows[0], "alfa,e,u,u0");
  EXPECT_TRUE(rows[1].starts_with("1,")) << rows[1];
  EXPECT_TRUE(rows[1].ends_with(",5")) << rows[1];
  // 1.02 in single precision needs nine digits to come back exactly.
  EXPECT_TRUE(rows[2].starts_with("1.01999998,")) << rows[2];
}

TEST(Cli, CommaLocaleEndToEnd) {
  MODALSYNTH_NEED_COMMA_LOCALE();
  TempDir dir;
  const std::string file = dir.write("p.txt", "[Data]\nx1=0,5\nx2=0.5\n").string();
  const std::string env = std::string("LC_ALL=") + testing::kCommaLocale;
  Result r = runCli("--params " + file + " coefficients 0,5", env);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = testing::splitLines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[1].starts_with("x1=0.500 x2=0.100 ")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("Для степени устойчивости alfa=0.50000 ")) << lines[2];
  EXPECT_EQ(runCli("--params " + file + " coefficients 0.5", env).status, 2);
  // With a point the same file reads the other way round.
  Result point = runCli("--params " + file + " coefficients 0.5", "LC_ALL=C");
  EXPECT_TRUE(testing::splitLines(point.out).at(1).starts_with("x1=0.100 x2=0.500 ")) << point.out;
}

TEST(Cli, DefaultParameterFileLiesBesideTheProgram) {
  Result r = runCli("sweep");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.out.empty());
}

}  // namespace
}  // namespace modalsynth

namespace modalsynth {
namespace {

using testing::TempDir;

// A value present but unreadable draws one warning line, with the names as
// the file spells them; nothing else changes.
TEST(CliWarnings, OneLinePerUnreadableValue) {
  struct Case {
    const char* name;
    std::string file;
    std::string locale;  // empty: C
    std::string options;
    std::string err;
  };
  const std::string warning = "modalsynth-cli: warning: ";
  const Case cases[] = {
      {"point file under a comma locale", withEveryKey("x2=0.5\n"), testing::kCommaLocale, "",
       warning + "[Data] x2 = \"0.5\" is not a number with the decimal separator \",\"; 0.1 is used\n"},
      {"comma file under a point locale",
       "[data]\nX2 = '0,5'\nx1=1e-1\nx3=1e-1\nf0=1e-1\nKu=1e-1\nKf=1e-1\npart=1e-1\nu0=1e-1\n[L1P]\na2=1e-1\n"
       "a1=1e-1\n[alfa]\nalfa1=1e-1\nalfa2=1e-1\nalfastep=1e-1\n",
       "", "", warning + "[data] X2 = \"0,5\" is not a number with the decimal separator \".\"; 0.1 is used\n"},
      {"one line each, in reading order",
       "[alfa]\nalfastep=fast\nalfa1=1e-1\nalfa2=1e-1\n[L1P]\na1=1e5000\na2=1e-1\n" + withEveryKey("Ku=5 m\n"), "", "",
       warning + "[Data] Ku = \"5 m\" is not a number with the decimal separator \".\"; 0.1 is used\n" + warning +
           "[L1P] a1 = \"1e5000\" is not a number with the decimal separator \".\"; 0.1 is used\n" + warning +
           "[alfa] alfastep = \"fast\" is not a number with the decimal separator \".\"; 0.1 is used\n"},
      {"control characters are escaped", withEveryKey("x1=1\x1b[2J\"\\\n"), "", "",
       warning + "[Data] x1 = \"1\\x1b[2J\\\"\\\\\" is not a number with the decimal separator \".\"; 0.1 is used\n"},
      {"DEL is escaped like the other control characters", withEveryKey("x1=1\x7f\n"), "", "",
       warning + "[Data] x1 = \"1\\x7f\" is not a number with the decimal separator \".\"; 0.1 is used\n"},
      {"quiet", withEveryKey("x2=abc\n"), "", "--quiet", ""},
      {"quiet, short", withEveryKey("x2=abc\n"), "", "-q", ""},
      {"empty and missing values are named too", "[Data]\nx1=\nx2=\"\"\nx3=1\nf0=1\nKu=1\nKf=1\nu0=1\n[alfa]\n", "", "",
       warning + "[Data] x1: the value is empty; 0.1 is used\n" + warning +
           "[Data] x2: the value is empty; 0.1 is used\n" + warning +
           "[Data] part: no such key in the section; 0.1 is used\n" + warning +
           "[L1P] a2: no section [L1P] in the file; 0.1 is used\n" + warning +
           "[L1P] a1: no section [L1P] in the file; 0.1 is used\n" + warning +
           "[alfa] alfa1: no such key in the section; 0.1 is used\n" + warning +
           "[alfa] alfa2: no such key in the section; 0.1 is used\n" + warning +
           "[alfa] alfastep: no such key in the section; 0.1 is used\n"},
      {"bytes that are not UTF-8 are escaped (Windows-1251)", withEveryKey("x1=\xc1\xe0\xe9\xf2\n"), "", "",
       warning +
           "[Data] x1 = \"\\xc1\\xe0\\xe9\\xf2\" is not a number with the decimal separator \".\"; 0.1 is used\n"},
      // Not a single key: one line that says what the file looks like.
      {"an empty file", "", "", "", warning + "no parameter found in FILE: it is empty; every value is 0.1\n"},
      {"no sections", "x1=1\nKu=2\n", "", "",
       warning + "no parameter found in FILE: it has no INI sections such as [Data]; every value is 0.1\n"},
      {"UTF-16 without its mark", std::string("[\0D\0a\0t\0a\0]\0\n\0x\0\x31\0=\0\x31\0\n\0", 24), "", "",
       warning +
           "no parameter found in FILE: it looks like UTF-16 text without a byte-order mark (save it as UTF-8); every "
           "value is 0.1\n"},
      {"binary",
       std::string("\x7f"
                   "ELF\2\1\1\0\0\0\0\0\0\0\0\0\3\0>\0",
                   20),
       "", "", warning + "no parameter found in FILE: it does not look like a text file; every value is 0.1\n"},
      {"another INI file", "[General]\nname=x\n", "", "",
       warning + "no parameter found in FILE: none of its sections holds the keys of [Data], [L1P] or [alfa]; every "
                 "value is 0.1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.locale.empty() && !testing::commaLocaleAvailable()) {
      if (std::getenv("MODALSYNTH_REQUIRE_TEST_LOCALE")) FAIL() << "locale ru_RU.UTF-8 missing";
      continue;
    }
    TempDir dir;
    const std::string file = dir.write("p.txt", c.file).string();
    const std::string env = "LC_ALL=" + (c.locale.empty() ? std::string("C") : c.locale);
    std::string expected = c.err;
    if (const std::size_t at = expected.find("FILE"); at != std::string::npos) expected.replace(at, 4, file);
    for (const std::string command : {"sweep", "coefficients 1"}) {
      Result r = runCli(c.options + " --params " + file + " " + command, env);
      Result quiet = runCli("--quiet --params " + file + " " + command, env);
      EXPECT_EQ(r.err, expected) << command;
      EXPECT_EQ(quiet.err, "");
      EXPECT_EQ(r.status, quiet.status);
      EXPECT_EQ(r.out, quiet.out);
    }
  }
}

// For every example and failure fixture and both commands: the document on
// standard output parses, its "report" is what standard output gets without
// --json, its numbers give back the lines that show them, and the exit
// status and standard error stay the same. --json FILE writes the same
// document and leaves the report on standard output.
TEST(CliJson, DocumentAgreesWithTheReport) {
  TempDir dir;
  std::vector<std::filesystem::path> fixtures;
  for (const char* folder : {"/examples", "/fuzz/corpus/sweep"})
    for (const auto& entry : std::filesystem::directory_iterator(std::string(MODALSYNTH_SOURCE_DIR) + folder))
      fixtures.push_back(entry.path());
  std::string limitFile = testing::readText(kExamples + "modalsynth.txt");
  limitFile.replace(limitFile.find("alfastep=0.02"), 13, "alfastep=0.000001");
  fixtures.push_back(dir.write("degree_limit.txt", limitFile));
  // The formula stops applying at the first degree: no degree evaluated.
  std::string firstNotApplicable = testing::readText(kExamples + "modalsynth.txt");
  firstNotApplicable.replace(firstNotApplicable.find("part=0.05"), 9, "part=5");
  fixtures.push_back(dir.write("first_not_applicable.txt", firstNotApplicable));
  std::sort(fixtures.begin(), fixtures.end());

  std::set<std::string> ends;
  for (const auto& fixture : fixtures) {
    for (const std::string command : {"sweep", "coefficients 2", "coefficients abc", "coefficients 0"}) {
      SCOPED_TRACE(fixture.filename().string() + " " + command);
      const std::string base = "--params " + fixture.string() + " ";
      Result plain = runCli(base + command, "LC_ALL=C");
      Result json = runCli(base + command + " --json -", "LC_ALL=C");
      EXPECT_EQ(json.status, plain.status);
      EXPECT_EQ(json.err, plain.err);
      EXPECT_EQ(hardening::checkJsonDocument(json.out, testing::splitLines(plain.out)), "") << json.out;
      const auto doc = nlohmann::json::parse(json.out, nullptr, false);
      ASSERT_FALSE(doc.is_discarded());
      EXPECT_EQ(doc.value("command", ""), command.substr(0, command.find(' ')));
      EXPECT_EQ(doc.value("decimal_separator", ""), ".");
      if (doc.value("error", nlohmann::json()).is_string()) {
        // The error is the last line on standard error, after any warnings,
        // but for the line that names a value that overflowed.
        std::vector<std::string> lines = testing::splitLines(plain.err);
        if (lines.back().ends_with(" is beyond the single-precision range")) lines.pop_back();
        EXPECT_EQ(lines.back(), doc["error"].get<std::string>());
      }
      if (command == "sweep") {
        ends.insert(doc.value("end", ""));
        // The evaluated degrees are the rows of the CSV.
        const std::string csv = (dir.path() / "degrees.csv").string();
        runCli(base + "sweep --csv " + csv, "LC_ALL=C");
        EXPECT_EQ(doc.value("degrees", 0u) + 1, testing::splitLines(testing::readText(csv)).size());
      }
      if (fixture.filename() == "modalsynth.txt") {
        const std::string path = (dir.path() / "out.json").string();
        Result toFile = runCli(base + "--json " + path + " " + command, "LC_ALL=C");
        EXPECT_EQ(toFile.out, plain.out);
        EXPECT_EQ(toFile.status, plain.status);
        EXPECT_EQ(testing::readText(path), json.out);
      }
    }
  }
  EXPECT_EQ(ends, (std::set<std::string>{"completed", "not_applicable", "step_stalled", "degree_limit", "no_degree",
                                         "error"}));
}

TEST(CliJson, ExampleDocument) {
  Result r = runCli("--params " + kExamples + "modalsynth.txt sweep --json -", "LC_ALL=C");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["end"], "not_applicable");
  EXPECT_EQ(doc["degrees"], 104);
  // An integer in the text too, never 104.0.
  EXPECT_NE(r.out.find("\n  \"degrees\": 104,\n"), std::string::npos) << r.out;
  EXPECT_EQ(doc["parameters"]["Ku"].get<float>(), 2.78f);
  EXPECT_EQ(doc["optimum"]["alfa"].get<float>(), doc["minimum"]["alfa"].get<float>());
  EXPECT_NE(r.out.find("\n  \"limit\": {\n    \"alfa\": 2.4599986,\n"), std::string::npos) << r.out;
  // The same file read under a comma locale: every decimal falls back.
  if (testing::commaLocaleAvailable()) {
    Result comma = runCli("--quiet --params " + kExamples + "modalsynth.txt coefficients 2 --json -",
                          std::string("LC_ALL=") + testing::kCommaLocale);
    const auto commaDoc = nlohmann::json::parse(comma.out);
    EXPECT_EQ(commaDoc["decimal_separator"], ",");
    EXPECT_EQ(commaDoc["parameters"]["Ku"].get<float>(), 0.1f);
    EXPECT_EQ(commaDoc["parameters"]["u0"].get<float>(), 5.0f);
  }
}

#ifdef MODALSYNTH_WINDOW
// The window without a display: one line on standard error, exit status 1,
// no abort. --help and --version need no display at all.
TEST(WindowStartUp, WithoutADisplay) {
  const std::string bare = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
  struct Case {
    std::string env;
    std::string args;
    int status;
    std::string out;  // start of standard output
    std::string err;  // start of the one line on standard error
  };
  const Case cases[] = {
      {bare, "", 1, "", "modalsynth: no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {bare + "DISPLAY=:1023", "", 1, "", "modalsynth: cannot open a display for the window: DISPLAY=\":1023\""},
      {bare + "WAYLAND_DISPLAY=nowhere-0", "", 1, "", "modalsynth: cannot open a display for the window: "},
      {bare + "QT_QPA_PLATFORM=nowhere", "", 1, "", "modalsynth: cannot open a display for the window: "},
      {bare, "--help", 0, "Usage: modalsynth ", ""},
      {bare, "--version", 0, "modalsynth ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env + " " + c.args);
    const Result r = testing::runShell(c.env + " " + MODALSYNTH_WINDOW + " " + c.args);
    ASSERT_NE(r.status, -1) << "ended by a signal";
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
    const std::string& err = r.err;
    if (c.err.empty()) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_TRUE(err.starts_with(c.err)) << err;
      EXPECT_EQ(testing::splitLines(err).size(), 1u) << err;
    }
  }
}
#endif

}  // namespace
}  // namespace modalsynth
