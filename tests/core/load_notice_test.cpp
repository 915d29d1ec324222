// SPDX-License-Identifier: GPL-3.0-or-later
// The window's notice about the parameter file, as text.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "synthesis/load_notice.h"

namespace modalsynth {
namespace {

using Source = ParameterLocation::Source;
using Problem = ParameterLocation::Problem;

// Checks loadNotice, which turns the parameter file's location, an optional read problem and the
// entries that failed to parse into the one notice text the window shows, or an empty string when
// there is nothing to tell. at builds a location with fixed paths for the three places and chooses
// path from the source. item rebuilds how the notice quotes one entry, so the expected texts are
// assembled from the same pieces. kNbsp joins the section, key, sign and value with non-breaking
// spaces, so a quoted entry stays on one line when the notice wraps.
const std::string kNbsp = "\u00a0";

std::string item(const std::string& section, const std::string& key, const std::string& value) {
  return "[" + section + "]" + kNbsp + key + kNbsp + "=" + kNbsp + "«" + value + "»";
}

ParameterLocation at(Source source) {
  ParameterLocation location;
  location.source = source;
  location.places = {"/opt/m/bin/modalsynth.txt", "/home/u/.config/modalsynth/modalsynth.txt",
                     "/opt/m/share/modalsynth/examples/modalsynth.txt"};
  // Missing leaves path empty. Beside takes the beside place, and both PerUser and Created take
  // the per-user place; the "made now" case expects exactly that path.
  if (source != Source::Missing)
    location.path = source == Source::Beside ? location.places.beside : location.places.perUser;
  return location;
}

TEST(LoadNotice, ValuesThatAreNotNumbers) {
  const std::vector<IniEntry> seven = {{"Data", "x2", "0.5"},       {"Data", "x3", "0.2"}, {"Data", "Ku", "2.78"},
                                       {"Data", "part", "0.05"},    {"L1P", "a2", "0.76"}, {"L1P", "a1", "2.02"},
                                       {"alfa", "alfastep", "0.02"}};
  struct Case {
    const char* name;
    std::vector<IniEntry> values;
    std::string separator;
    std::string expected;
  };
  // One value gets singular wording. Two are listed. Seven show the first three and count the rest
  // as "и ещё 4". The hint about the other separator is added only when every failing value is
  // written for it; the "zwei" case gets none. Long values are cut at a blank, with any run of
  // blanks dropped before the ellipsis, or else after a whole UTF-8 character, so "ё" is never
  // split. Control characters are shown escaped, as \x1b.
  const Case cases[] = {
      {"nothing to tell", {}, ",", ""},
      {"one, as the file spells it",
       {{"DATA", "KU", "5 m"}},
       ",",
       "Значение " + item("DATA", "KU", "5 m") + " — не число при десятичном разделителе «,»; вместо него взято 0.1."},
      {"two, written for the other separator",
       {{"Data", "x2", "0.5"}, {"L1P", "a1", "2.02"}},
       ",",
       "Значения " + item("Data", "x2", "0.5") + ", " + item("L1P", "a1", "2.02") +
           " — не числа при десятичном разделителе «,»; вместо них взято 0.1. Похоже, числа в файле записаны с "
           "разделителем «.», а региональные настройки требуют «,»."},
      {"many: three named, the rest counted", seven, ",",
       "7 значений — не числа при десятичном разделителе «,»; вместо них взято 0.1: " + item("Data", "x2", "0.5") +
           ", " + item("Data", "x3", "0.2") + ", " + item("Data", "Ku", "2.78") +
           " и ещё 4. Похоже, числа в файле записаны с разделителем «.», а региональные настройки требуют «,»."},
      {"control characters shown, a long text cut at a blank",
       {{"Data", "x1",
         "a\x1b"
         "b " +
             std::string(30, 'c') + " dddddddddd"}},
       ".",
       "Значение " + item("Data", "x1", "a\\x1bb " + std::string(30, 'c') + "…") +
           " — не число при десятичном разделителе «.»; вместо него взято 0.1."},
      {"half of them written for the other separator: no hint",
       {{"Data", "x2", "0.5"}, {"L1P", "a1", "zwei"}},
       ",",
       "Значения " + item("Data", "x2", "0.5") + ", " + item("L1P", "a1", "zwei") +
           " — не числа при десятичном разделителе «,»; вместо них взято 0.1."},
      {"a long text cut at a run of blanks, none kept",
       {{"Data", "x1", std::string(20, 'a') + "   " + std::string(30, 'b')}},
       ".",
       "Значение " + item("Data", "x1", std::string(20, 'a') + "…") +
           " — не число при десятичном разделителе «.»; вместо него взято 0.1."},
      {"a long word cut after a whole character",
       {{"Data", "x1", std::string(39, 'x') + "ёёё"}},
       ".",
       "Значение " + item("Data", "x1", std::string(39, 'x') + "ё…") +
           " — не число при десятичном разделителе «.»; вместо него взято 0.1."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses a location where the file was found, so the notice comes only from the
    // values.
    EXPECT_EQ(loadNotice(at(Source::Beside), std::nullopt, c.values, c.separator), c.expected);
  }
  // Counted forms of the word.
  for (const auto& [n, form] : std::vector<std::pair<std::size_t, std::string>>{
           {4, "4 значения"}, {5, "5 значений"}, {11, "11 значений"}, {13, "13 значений"}, {111, "111 значений"}}) {
    std::vector<IniEntry> values(n, IniEntry{"Data", "x1", "z"});
    EXPECT_TRUE(loadNotice(at(Source::PerUser), std::nullopt, values, ".").starts_with(form + " — ")) << n;
  }
}

TEST(LoadNotice, WhereTheFileIs) {
  struct Case {
    const char* name;
    ParameterLocation location;
    std::optional<FileProblem> problem;
    std::string expected;
  };
  auto missing = [](Problem problem, const char* path, int error) {
    ParameterLocation location = at(Source::Missing);
    location.problem = problem;
    location.problemPath = path;
    location.error = error;
    return location;
  };
  const std::string nowhere =
      "Файл параметров не найден: нет ни /opt/m/bin/modalsynth.txt, ни /home/u/.config/modalsynth/modalsynth.txt. "
      "Создать его из примера не удалось: ";
  const std::string everyValue = ". Все значения приняты равными 0.1.";
  // A found file with no problem gives no text. A created file gives its path and asks for the
  // object's data. Each missing case names both searched places, then the reason with the system's
  // strerror text. A FileProblem on a found file names that file. Every failure ends with all
  // values taken as 0.1.
  const Case cases[] = {
      {"found", at(Source::PerUser), std::nullopt, ""},
      {"made now", at(Source::Created), std::nullopt,
       "Файл параметров создан из примера: /home/u/.config/modalsynth/modalsynth.txt. Числа в нём записаны с "
       "десятичным разделителем «,». Расчет выполнен по данным примера: впишите в файл данные своего объекта и "
       "повторите команду."},
      {"no example", missing(Problem::NoExample, "/opt/m/share/modalsynth/examples/modalsynth.txt", ENOENT),
       std::nullopt,
       nowhere + "не читается пример /opt/m/share/modalsynth/examples/modalsynth.txt (" + std::strerror(ENOENT) + ")" +
           everyValue},
      {"no folder", missing(Problem::FolderNotMade, "/home/u/.config", ENOTDIR), std::nullopt,
       nowhere + "не удаётся создать папку /home/u/.config (" + std::strerror(ENOTDIR) + ")" + everyValue},
      {"there but unreadable", at(Source::Beside), FileProblem{FileProblem::Folder, 0},
       "Файл параметров /opt/m/bin/modalsynth.txt не читается (это папка)" + everyValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loadNotice(c.location, c.problem, {}, ","), c.expected);
  }
  // With no home folder the per-user place is empty. The notice then names only the beside path,
  // in the single "нет X" form rather than "нет ни X, ни Y".
  ParameterLocation noHome = missing(Problem::NoHome, "", 0);
  noHome.places.perUser.clear();
  EXPECT_EQ(loadNotice(noHome, std::nullopt, {}, "."),
            "Файл параметров не найден: нет /opt/m/bin/modalsynth.txt. Создать его из примера не удалось: "
            "неизвестна домашняя папка (HOME)" +
                everyValue);
}

}  // namespace
}  // namespace modalsynth
