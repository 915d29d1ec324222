// SPDX-License-Identifier: GPL-3.0-or-later
// The first run of modalsynth-cli as a user meets it: the program copied into
// a tree of its own (bin/ and share/), with a home folder of its own, and no
// parameter file beside it unless a case puts one there.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "params/localized_copy.h"
#include "support.h"

namespace modalsynth {
namespace {

using testing::TempDir;

using Result = testing::CommandResult;

const std::string kExample = std::string(MODALSYNTH_SOURCE_DIR) + "/examples/modalsynth.txt";
const std::string kGolden = std::string(MODALSYNTH_SOURCE_DIR) + "/tests/golden/modalsynth.txt";

// bin/modalsynth-cli, share/modalsynth/examples/modalsynth.txt and home/.
struct Installed {
  TempDir dir;
  std::filesystem::path bin = dir.path() / "bin";
  std::filesystem::path home = dir.path() / "home";
  std::filesystem::path perUser = home / ".config/modalsynth/modalsynth.txt";
  Installed() {
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(dir.path() / "share/modalsynth/examples");
    std::filesystem::copy_file(MODALSYNTH_CLI, bin / "modalsynth-cli");
    std::filesystem::copy_file(kExample, dir.path() / "share/modalsynth/examples/modalsynth.txt");
  }
  // The tool with this home folder, XDG_CONFIG_HOME unset unless `env` sets it.
  Result run(const std::string& args, const std::string& env = "LC_ALL=C.UTF-8") const {
    return testing::runShell("env -u XDG_CONFIG_HOME HOME=" + home.string() + " " + env + " " +
                             (bin / "modalsynth-cli").string() + " " + args);
  }
};

std::string echoLine(const std::string& report) {
  const auto lines = testing::splitLines(report);
  return lines.size() >= 2 ? lines[1] : std::string();
}

// A parameter file with every key, x2 as given.
std::string everyKeyWithX2(const std::string& x2) {
  return "[Data]\nx2=" + x2 +
         "\nx1=1\nx3=1\nf0=1\nKu=1\nKf=1\npart=1\nu0=1\n[L1P]\na2=1\na1=1\n[alfa]\nalfa1=1\nalfa2=1\nalfastep=1\n";
}

TEST(FirstRun, StartSituations) {
  const std::string commaLocale = std::string("LC_ALL=") + testing::kCommaLocale;
  const bool haveComma = testing::commaLocaleAvailable();
  if (!haveComma && std::getenv("MODALSYNTH_REQUIRE_TEST_LOCALE")) FAIL() << "locale ru_RU.UTF-8 missing";
  const std::string example = testing::readText(kExample);
  struct Case {
    const char* name;
    std::function<void(Installed&)> setUp;
    std::string env;
    std::string x2;    // in the echo
    std::string err;   // the start of standard error
    std::string file;  // what the per-user file holds afterwards ("" none)
    bool jsonFile;     // "parameter_file" is a path
  };
  const std::string created = "modalsynth-cli: created ";
  const Case cases[] = {
      {"beside the program", [](Installed& t) { t.dir.write("bin/modalsynth.txt", everyKeyWithX2("0.25")); },
       "LC_ALL=C.UTF-8", "x2=0.250", "", "", true},
      {"per-user only, never changed",
       [](Installed& t) {
         std::filesystem::create_directories(t.perUser.parent_path());
         std::ofstream(t.perUser) << everyKeyWithX2("0.75");
       },
       "LC_ALL=C.UTF-8", "x2=0.750", "", everyKeyWithX2("0.75"), true},
      {"per-user file under XDG_CONFIG_HOME",
       [](Installed& t) {
         std::filesystem::create_directories(t.dir.path() / "xdg/modalsynth");
         t.dir.write("xdg/modalsynth/modalsynth.txt", everyKeyWithX2("0.125"));
       },
       "", "x2=0.125", "", "", true},
      {"neither, points", [](Installed&) {}, "LC_ALL=C.UTF-8", "x2=0.500", created, example, true},
      {"neither, commas", [](Installed&) {}, commaLocale, "x2=0.500", created, withDecimalSeparator(example, ","),
       true},
      {"a relative XDG_CONFIG_HOME is ignored", [](Installed&) {}, "XDG_CONFIG_HOME=config LC_ALL=C.UTF-8", "x2=0.500",
       created, example, true},
      {"example missing",
       [](Installed& t) { std::filesystem::remove(t.dir.path() / "share/modalsynth/examples/modalsynth.txt"); },
       "LC_ALL=C.UTF-8", "x2=0.100", "modalsynth-cli: no parameter file: neither ", "", false},
      {"folder not creatable", [](Installed& t) { t.dir.write("home/.config", "a file, not a folder"); },
       "LC_ALL=C.UTF-8", "x2=0.100", "modalsynth-cli: no parameter file: neither ", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.env == commaLocale && !haveComma) continue;
    Installed tree;
    c.setUp(tree);
    std::string env = c.env.empty() ? "XDG_CONFIG_HOME=" + (tree.dir.path() / "xdg").string() : c.env;
    const Result r = tree.run("sweep", env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(echoLine(r.out).substr(9, 8), c.x2) << r.out;
    EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    }
    if (c.err == created) {
      EXPECT_EQ(r.err, created + tree.perUser.string() + " from the example\n");
      EXPECT_EQ(r.out, testing::readText(kGolden));
    }
    if (c.err.starts_with("modalsynth-cli: no parameter file")) {
      EXPECT_NE(r.err.find((tree.bin / "modalsynth.txt").string()), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(tree.perUser.string()), std::string::npos) << r.err;
      EXPECT_TRUE(r.err.ends_with("; every value is 0.1\n")) << r.err;
      EXPECT_EQ(testing::splitLines(r.err).size(), 1u);
      EXPECT_EQ(tree.run("path", env).status, 1);
    }
    std::error_code ec;
    EXPECT_EQ(std::filesystem::is_regular_file(tree.perUser, ec) ? testing::readText(tree.perUser) : "", c.file);

    // Once there, the file is read in silence and never changed; --quiet
    // silences the notes; path prints the file read.
    const Result again = tree.run("--json - coefficients 2", env);
    const auto doc = nlohmann::json::parse(again.out);
    EXPECT_EQ(doc["parameter_file"].is_string(), c.jsonFile) << again.out;
    if (c.err == created) {
      EXPECT_EQ(again.err, "");
      EXPECT_EQ(tree.run("path", env).out, tree.perUser.string() + "\n");
      EXPECT_EQ(testing::readText(tree.perUser), c.file);
    }
    if (!c.err.empty()) {
      EXPECT_EQ(tree.run("-q sweep", env).err, "");
    }
  }
}

// path prints the file the programs read: the one --params names, else the
// one found or made; --json does not go with it.
TEST(FirstRun, PathPrintsTheFileInUse) {
  Installed tree;
  const Result made = tree.run("path");
  EXPECT_EQ(made.status, 0);
  EXPECT_EQ(made.out, tree.perUser.string() + "\n");
  EXPECT_EQ(made.err, "modalsynth-cli: created " + tree.perUser.string() + " from the example\n");
  const std::string other = tree.dir.write("other.txt", "[Data]\n").string();
  EXPECT_EQ(tree.run("--params " + other + " path").out, other + "\n");
  const Result json = tree.run("--json - path");
  EXPECT_EQ(json.status, 2);
  EXPECT_EQ(json.out, "");
}

// Whatever stands where the per-user file should be is never replaced: a
// command reads every value as 0.1 and says why in one line, and path
// refuses it with that reason, as it does when there is no file at all.
TEST(FirstRun, APlaceThatIsNoFile) {
  struct Case {
    const char* name;
    std::function<void(Installed&)> setUp;
    std::string reason;  // the end of the line on standard error
  };
  const Case cases[] = {
      {"a folder", [](Installed& t) { std::filesystem::create_directories(t.perUser); }, ": Is a directory"},
      {"a FIFO",
       [](Installed& t) {
         std::filesystem::create_directories(t.perUser.parent_path());
         ASSERT_EQ(mkfifo(t.perUser.c_str(), 0600), 0);
       },
       ": Not a regular file"},
      {"no example to make it from",
       [](Installed& t) { std::filesystem::remove(t.dir.path() / "share/modalsynth/examples/modalsynth.txt"); },
       ": No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installed tree;
    c.setUp(tree);
    const Result sweep = tree.run("sweep", "LC_ALL=C.UTF-8");
    EXPECT_EQ(sweep.status, 0);
    EXPECT_EQ(testing::splitLines(sweep.err).size(), 1u) << sweep.err;
    EXPECT_TRUE(sweep.err.ends_with(c.reason + "; every value is 0.1\n")) << sweep.err;
    EXPECT_NE(sweep.err.find(tree.perUser.string()), std::string::npos) << sweep.err;
    for (const char* quiet : {"", "-q "}) {
      const Result path = tree.run(std::string(quiet) + "path", "LC_ALL=C.UTF-8");
      EXPECT_EQ(path.status, 1);
      EXPECT_EQ(path.out, "");
      EXPECT_EQ(path.err, sweep.err.substr(0, sweep.err.size() - std::string("; every value is 0.1\n").size()) + "\n");
    }
    EXPECT_FALSE(std::filesystem::is_regular_file(tree.perUser));
  }
}

// Programs that start at the same moment: one makes the file, every one
// reads it whole.
TEST(FirstRun, ProgramsStartingTogetherMakeOneFile) {
  for (int round = 0; round < 3; ++round) {
    Installed tree;
    std::string command;
    for (int i = 0; i < 4; ++i) {
      const std::string out = (tree.dir.path() / ("out" + std::to_string(i))).string();
      command += "env -u XDG_CONFIG_HOME HOME=" + tree.home.string() + " LC_ALL=C.UTF-8 " +
                 (tree.bin / "modalsynth-cli").string() + " sweep >" + out + " 2>" + out + ".err & ";
    }
    ASSERT_EQ(testing::runShell(command + "wait").status, 0);
    int created = 0;
    for (int i = 0; i < 4; ++i) {
      const std::filesystem::path out = tree.dir.path() / ("out" + std::to_string(i));
      EXPECT_EQ(testing::readText(out), testing::readText(kGolden)) << "round " << round << " program " << i;
      const std::string err = testing::readText(out.string() + ".err");
      if (!err.empty()) {
        EXPECT_EQ(err, "modalsynth-cli: created " + tree.perUser.string() + " from the example\n");
        ++created;
      }
    }
    EXPECT_EQ(created, 1) << "round " << round;
    EXPECT_EQ(testing::readText(tree.perUser), testing::readText(kExample));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.perUser.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

}  // namespace
}  // namespace modalsynth
