// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs find their parameter file, and how the per-user file is
// made from the example when there is none.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "params/localized_copy.h"
#include "params/parameter_location.h"
#include "support.h"

namespace modalsynth {
namespace {

using testing::TempDir;
using Source = ParameterLocation::Source;
using Problem = ParameterLocation::Problem;

// The per-user file for the environment's values, and as the programs find
// it under that environment: without an absolute HOME, in the home folder the
// user database gives ("~"), never in the current folder or nowhere.
TEST(ParameterLocation, PerUserFileFollowsTheBaseDirectoryRules) {
  // xdg and home are the environment values, with nullptr meaning unset. expected is what
  // perUserParameterFile gives, empty when neither yields an absolute base. found is what
  // parameterPlaces gives under that environment, where "~" stands for the user database's home.
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
    std::string found;
  };
  // XDG_CONFIG_HOME counts only when absolute and non-empty; otherwise HOME with .config is used.
  // A relative, empty or unset HOME with no usable XDG_CONFIG_HOME gives perUserParameterFile
  // nothing, and parameterPlaces then falls back to the database home.
  const Case cases[] = {
      {"/x/config", "/home/u", "/x/config/modalsynth/modalsynth.txt", "/x/config/modalsynth/modalsynth.txt"},
      {nullptr, "/home/u", "/home/u/.config/modalsynth/modalsynth.txt", "/home/u/.config/modalsynth/modalsynth.txt"},
      {"", "/home/u", "/home/u/.config/modalsynth/modalsynth.txt", "/home/u/.config/modalsynth/modalsynth.txt"},
      {"config", "/home/u", "/home/u/.config/modalsynth/modalsynth.txt",  // not absolute: ignored
       "/home/u/.config/modalsynth/modalsynth.txt"},
      {"/x/config", nullptr, "/x/config/modalsynth/modalsynth.txt", "/x/config/modalsynth/modalsynth.txt"},
      {nullptr, "home", "", "~/.config/modalsynth/modalsynth.txt"},
      {nullptr, "", "", "~/.config/modalsynth/modalsynth.txt"},
      {nullptr, nullptr, "", "~/.config/modalsynth/modalsynth.txt"},
  };
  const struct passwd* user = getpwuid(getuid());
  // Empty when the database has no entry or no home folder for the running user.
  const std::string databaseHome = user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(perUserParameterFile(c.xdg, c.home).string(), c.expected);
    // Without an absolute home from the database, the fallback rows have no path to expect, so
    // only the pure function is checked for them.
    if (c.found.starts_with("~") && !databaseHome.starts_with("/")) continue;  // no home folder known
    // parameterPlaces reads the environment, so both variables take the row's values for this
    // iteration.
    const testing::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
    // "~" is replaced with the database home; other rows expect the path as written.
    EXPECT_EQ(parameterPlaces("/opt/m/bin/modalsynth.txt").perUser.string(),
              c.found.starts_with("~") ? databaseHome + c.found.substr(1) : c.found);
  }
}

TEST(ParameterLocation, ExampleIsFoundBesideTheBinFolder) {
  // beside is the given path unchanged; example is looked for under share/modalsynth/examples in
  // the folder above bin.
  const ParameterPlaces places = parameterPlaces("/opt/m/bin/modalsynth.txt");
  EXPECT_EQ(places.beside, "/opt/m/bin/modalsynth.txt");
  EXPECT_EQ(places.example, "/opt/m/share/modalsynth/examples/modalsynth.txt");
}

// A program's tree in a temporary folder: bin/, the example in share/, and a
// home folder of its own.
struct Tree {
  // Each Tree has its own temporary folder, so no case sees files left by another.
  TempDir dir;
  ParameterPlaces places;
  // The comment line holding "1.5" shows that localising a copy changes only values: with a comma
  // separator "0.5" becomes "0,5" while the comment stays.
  std::string example = "[Data]\nx2=0.5\n; 1.5 stays\n";
  Tree() {
    std::filesystem::create_directories(dir.path() / "bin");
    std::filesystem::create_directories(dir.path() / "share/modalsynth/examples");
    dir.write("share/modalsynth/examples/modalsynth.txt", example);
    places.beside = dir.path() / "bin/modalsynth.txt";
    // The home folder is not made here, so a Created case also has to create the folders above the
    // per-user file.
    places.perUser = dir.path() / "home/.config/modalsynth/modalsynth.txt";
    places.example = dir.path() / "share/modalsynth/examples/modalsynth.txt";
  }
};

TEST(ParameterLocation, StartSituations) {
  struct Case {
    const char* name;
    std::function<void(Tree&)> setUp;
    std::string separator;
    Source source;
    Problem problem;
    std::string perUserText;  // afterwards; empty: no per-user file
  };
  // A regular file beside the program wins, even over a per-user one, but a folder beside does not
  // count. With neither, the example is copied to the per-user place with the requested separator.
  // A missing example, a file blocking the home folder, or no home path each give Missing with its
  // own problem. Whatever already stands at the per-user place, folder or FIFO, is taken as
  // PerUser and left alone.
  const Case cases[] = {
      {"beside the program", [](Tree& t) { t.dir.write("bin/modalsynth.txt", "mine"); }, ",", Source::Beside,
       Problem::None, ""},
      {"per-user only, never changed",
       [](Tree& t) {
         std::filesystem::create_directories(t.places.perUser.parent_path());
         t.dir.write("home/.config/modalsynth/modalsynth.txt", "x2=7");
       },
       ",", Source::PerUser, Problem::None, "x2=7"},
      {"both: the one beside wins",
       [](Tree& t) {
         t.dir.write("bin/modalsynth.txt", "mine");
         std::filesystem::create_directories(t.places.perUser.parent_path());
         t.dir.write("home/.config/modalsynth/modalsynth.txt", "x2=7");
       },
       ",", Source::Beside, Problem::None, "x2=7"},
      {"a folder beside does not count", [](Tree& t) { std::filesystem::create_directory(t.places.beside); }, ".",
       Source::Created, Problem::None, "[Data]\nx2=0.5\n; 1.5 stays\n"},
      {"neither, comma", [](Tree&) {}, ",", Source::Created, Problem::None, "[Data]\nx2=0,5\n; 1.5 stays\n"},
      {"neither, point", [](Tree&) {}, ".", Source::Created, Problem::None, "[Data]\nx2=0.5\n; 1.5 stays\n"},
      {"example missing", [](Tree& t) { std::filesystem::remove(t.places.example); }, ".", Source::Missing,
       Problem::NoExample, ""},
      {"folder not creatable", [](Tree& t) { t.dir.write("home", "a file where the home folder should be"); }, ".",
       Source::Missing, Problem::FolderNotMade, ""},
      // Whatever stands at the per-user place is taken, never replaced:
      // reading it then says why it cannot be read.
      {"per-user path is a folder", [](Tree& t) { std::filesystem::create_directories(t.places.perUser); }, ".",
       Source::PerUser, Problem::None, ""},
      {"per-user path is a FIFO",
       [](Tree& t) {
         std::filesystem::create_directories(t.places.perUser.parent_path());
         // mkfifo needs the parent folder, made just before; mode 0600 limits the FIFO to its
         // owner.
         ASSERT_EQ(mkfifo(t.places.perUser.c_str(), 0600), 0);
       },
       ".", Source::PerUser, Problem::None, ""},
      {"no home folder", [](Tree& t) { t.places.perUser.clear(); }, ".", Source::Missing, Problem::NoHome, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree;
    c.setUp(tree);
    const ParameterLocation location = locateParameterFile(tree.places, c.separator);
    EXPECT_EQ(location.source, c.source);
    EXPECT_EQ(location.problem, c.problem);
    // The path is the beside file for Beside, empty for Missing, and the per-user file for PerUser
    // and Created.
    EXPECT_EQ(location.path, c.source == Source::Beside    ? tree.places.beside
                             : c.source == Source::Missing ? std::filesystem::path()
                                                           : tree.places.perUser);
    if (c.source == Source::Beside) {
      EXPECT_EQ(testing::readText(tree.places.beside), "mine");
    }
    // NoExample and FolderNotMade carry the failing path and a non-zero error code for the notice;
    // NoHome has no path to report.
    if (c.problem != Problem::None && c.problem != Problem::NoHome) {
      EXPECT_FALSE(location.problemPath.empty());
      EXPECT_NE(location.error, 0);
    }
    std::error_code ec;
    if (c.perUserText.empty()) {
      // Called with an error code, is_regular_file returns false without throwing for a missing
      // path, and also in the folder and FIFO rows, where something does exist.
      EXPECT_FALSE(std::filesystem::is_regular_file(tree.places.perUser, ec));
    } else {
      EXPECT_EQ(testing::readText(tree.places.perUser), c.perUserText);
      // Nothing but the file is left in its folder.
      std::size_t entries = 0;
      // Counting entries shows that making the file left no temporary file beside it.
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(tree.places.perUser.parent_path()))
        ++entries;
      EXPECT_EQ(entries, 1u);
    }
    // A second command finds the file as it was left.
    if (c.source == Source::Created) {
      // The second call finds the created file and reports PerUser instead of copying again.
      EXPECT_EQ(locateParameterFile(tree.places, c.separator).source, Source::PerUser);
      // The created folder is open to its owner only.
      EXPECT_EQ(std::filesystem::status(tree.places.perUser.parent_path()).permissions() & std::filesystem::perms::all,
                std::filesystem::perms::owner_all);
    }
  }
}

// Programs starting at the same moment: one makes the file, the others find
// it whole, and no temporary file is left behind.
TEST(ParameterLocation, RacingStartsMakeOneWholeFile) {
  // Twenty rounds, each in a fresh tree, give the threads many chances to interleave.
  for (int round = 0; round < 20; ++round) {
    Tree tree;
    // 200000 comment bytes make the copy long, widening the time in which another start could meet
    // a part-written file.
    tree.example = std::string(200000, ';') + "\n[Data]\nx2=0.5\n";
    tree.dir.write("share/modalsynth/examples/modalsynth.txt", tree.example);
    // The text every start must see: the example localised to a comma.
    const std::string expected = withDecimalSeparator(tree.example, ",");
    std::atomic<bool> go{false};
    std::atomic<int> created{0}, found{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
      threads.emplace_back([&] {
        while (!go) std::this_thread::yield();
        const ParameterLocation location = locateParameterFile(tree.places, ",");
        if (location.source == Source::Created) ++created;
        // A start counts as finding only if it read the complete expected text, so meeting a
        // partial file fails the round.
        if (location.source == Source::PerUser && testing::readText(location.path) == expected) ++found;
      });
    go = true;
    for (std::thread& t : threads) t.join();
    // Of six starts, exactly one creates and the other five find the finished file.
    ASSERT_EQ(created, 1) << "round " << round;
    ASSERT_EQ(found, 5) << "round " << round;
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(tree.places.perUser.parent_path()))
      ++entries;
    ASSERT_EQ(entries, 1u);
  }
}

}  // namespace
}  // namespace modalsynth
