// SPDX-License-Identifier: GPL-3.0-or-later
// The notice about the parameter file under the command buttons, as text.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "session/notice.h"

namespace modalsynth {
namespace {

using Source = ParameterOrigin::Kind;
using Problem = FileTrouble::Kind;

// A no-break space in UTF-8, placed between the parts of a name so a line break cannot fall inside
// it.
const std::string kNbsp = "\u00a0";

// The notice's spelling of one value: the section in brackets, the key, "=" and the value in
// guillemets, joined by no-break spaces.
std::string item(const std::string& section, const std::string& key, const std::string& value) {
  return "[" + section + "]" + kNbsp + key + kNbsp + "=" + kNbsp + "«" + value + "»";
}

// Both places are always filled so notices can name them. path is set only when a file was found
// or made, and a Created origin points at the per-user file.
ParameterOrigin at(Source source) {
  ParameterOrigin origin;
  origin.kind = source;
  origin.beside = "/opt/m/bin/modalsynth.txt";
  origin.perUser = "/home/u/.config/modalsynth/modalsynth.txt";
  if (source != Source::Missing) origin.path = source == Source::Beside ? origin.beside : origin.perUser;
  return origin;
}

// The notice after a command that found the parameters there, could not
// read the file for that reason, and could not read these values.
std::string loadNotice(const ParameterOrigin& origin, const FileTrouble& unreadable,
                       const std::vector<ValueNotRead>& values, const std::string& separator) {
  // Only the fields these tests vary are set; the rest of SessionResult keeps its defaults.
  SessionResult result;
  result.origin = origin;
  result.unreadable = unreadable;
  result.valuesNotRead = values;
  result.decimalSeparator = separator;
  return sessionNotice(result);
}

TEST(SessionNotice, ValuesThatAreNotNumbers) {
  // Seven values, all written with a point, each a number when the separator is ".".
  const std::vector<ValueNotRead> seven = {{"Data", "x2", "0.5"},       {"Data", "x3", "0.2"}, {"Data", "Ku", "2.78"},
                                           {"Data", "part", "0.05"},    {"L1P", "a2", "0.76"}, {"L1P", "a1", "2.02"},
                                           {"alfa", "alfastep", "0.02"}};
  struct Case {
    const char* name;
    std::vector<ValueNotRead> values;
    std::string separator;
    std::string expected;
  };
  // One value gets the singular sentence and several the plural; past three, three are named and
  // "и ещё" counts the rest, so 7 gives 3 named and 4. The separator hint appears only when every
  // listed value is a number with the other separator, so "zwei" suppresses it. Control and
  // non-UTF-8 bytes show as \xNN. Long texts end in "…": the cut falls at a blank when there is
  // one, dropping the blanks, otherwise after a whole character, never inside the two-byte "ё".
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
      {"bytes that are not UTF-8 escaped (Windows-1251)",
       {{"Data", "x1", "\xc1\xe0\xe9\xf2 \xd0\xb6"}},
       ".",
       "Значение " + item("Data", "x1", "\\xc1\\xe0\\xe9\\xf2 ж") +
           " — не число при десятичном разделителе «.»; вместо него взято 0.1."},
      {"a long word cut after a whole character",
       {{"Data", "x1", std::string(39, 'x') + "ёёё"}},
       ".",
       "Значение " + item("Data", "x1", std::string(39, 'x') + "ё…") +
           " — не число при десятичном разделителе «.»; вместо него взято 0.1."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row uses an origin beside the program with no file trouble, so the notice holds only
    // the sentence about values.
    EXPECT_EQ(loadNotice(at(Source::Beside), FileTrouble{}, c.values, c.separator), c.expected);
  }
  // Counted forms of the word.
  for (const auto& [n, form] : std::vector<std::pair<std::size_t, std::string>>{
           {4, "4 значения"}, {5, "5 значений"}, {11, "11 значений"}, {13, "13 значений"}, {111, "111 значений"}}) {
    // n copies of one unreadable value, so the count alone decides the word form.
    std::vector<ValueNotRead> values(n, ValueNotRead{"Data", "x1", "z"});
    EXPECT_TRUE(loadNotice(at(Source::PerUser), FileTrouble{}, values, ".").starts_with(form + " — ")) << n;
  }
}

TEST(SessionNotice, WhereTheFileIs) {
  struct Case {
    const char* name;
    ParameterOrigin location;
    FileTrouble problem;
    std::string expected;
  };
  // A Missing origin carrying what could not be made: the problem, the path involved and the error
  // code.
  auto missing = [](Problem problem, const char* path, int error) {
    ParameterOrigin location = at(Source::Missing);
    location.notMade = {problem, path, error};
    return location;
  };
  // Both places are named as not found, followed by the reason creation failed.
  const std::string nowhere =
      "Файл параметров не найден: нет ни /opt/m/bin/modalsynth.txt, ни /home/u/.config/modalsynth/modalsynth.txt. "
      "Создать его из примера не удалось: ";
  const std::string everyValue = ". Все значения приняты равными 0.1.";
  // "found" gives no notice at all. A created file names its separator, here ",". A failure names
  // its path and the platform text strerror gives for its code, so the expected text matches
  // wherever the test runs. A file that exists but cannot be read, here a folder, gets its own
  // sentence with no mention of creating one.
  const Case cases[] = {
      {"found", at(Source::PerUser), FileTrouble{}, ""},
      {"made now", at(Source::Created), FileTrouble{},
       "Файл параметров создан из примера: /home/u/.config/modalsynth/modalsynth.txt. Числа в нём записаны с "
       "десятичным разделителем «,». Расчет выполнен по данным примера: впишите в файл данные своего объекта и "
       "повторите команду."},
      {"no example", missing(Problem::NoExample, "/opt/m/share/modalsynth/examples/modalsynth.txt", ENOENT),
       FileTrouble{},
       nowhere + "не читается пример /opt/m/share/modalsynth/examples/modalsynth.txt (" + std::strerror(ENOENT) + ")" +
           everyValue},
      {"no folder", missing(Problem::FolderNotMade, "/home/u/.config", ENOTDIR), FileTrouble{},
       nowhere + "не удаётся создать папку /home/u/.config (" + std::strerror(ENOTDIR) + ")" + everyValue},
      {"there but unreadable", at(Source::Beside), FileTrouble{Problem::IsFolder, {}, 0},
       "Файл параметров /opt/m/bin/modalsynth.txt не читается (это папка)" + everyValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loadNotice(c.location, c.problem, {}, ","), c.expected);
  }
  ParameterOrigin noHome = missing(Problem::NoHome, "", 0);
  // With no home folder there is no per-user place, so only the beside path is named and the
  // reason points at HOME.
  noHome.perUser.clear();
  EXPECT_EQ(loadNotice(noHome, FileTrouble{}, {}, "."),
            "Файл параметров не найден: нет /opt/m/bin/modalsynth.txt. Создать его из примера не удалось: "
            "неизвестна домашняя папка (HOME)" +
                everyValue);
}

TEST(SessionNotice, ValuesNotGiven) {
  using Reason = ValueNotRead::Reason;
  // A missing key or section has no value, hence nullopt; an empty value is present but "".
  const ValueNotRead noKey{"Data", "Ku", std::nullopt, Reason::MissingKey};
  const ValueNotRead noSection{"L1P", "a2", std::nullopt, Reason::MissingSection};
  const ValueNotRead empty{"Data", "x1", "", Reason::Empty};
  const ValueNotRead notANumber{"Data", "x2", "0.5", Reason::NotANumber};
  auto name = [](const char* section, const char* key) { return "[" + std::string(section) + "]" + kNbsp + key; };
  struct Case {
    const char* name;
    std::vector<ValueNotRead> values;
    std::string expected;
  };
  // One value not given gets its own sentence with the reason, and several are listed with a short
  // reason each. Once any value is not a number, the heading covers both kinds: five values are
  // counted and three are named in order. The separator hint follows because the only non-number,
  // "0.5", is a number with ".".
  const Case cases[] = {
      {"a missing key",
       {noKey},
       "Значение " + name("Data", "Ku") + " не задано: в разделе нет такого ключа; вместо него взято 0.1."},
      {"a missing section",
       {noSection},
       "Значение " + name("L1P", "a2") + " не задано: в файле нет раздела [L1P]; вместо него взято 0.1."},
      {"an empty value",
       {empty},
       "Значение " + name("Data", "x1") + " не задано: значение пустое; вместо него взято 0.1."},
      {"several not given",
       {noKey, noSection, empty},
       "Не заданы значения: " + name("Data", "Ku") + " (нет ключа), " + name("L1P", "a2") + " (нет раздела [L1P]), " +
           name("Data", "x1") + " (пусто); вместо них взято 0.1."},
      {"mixed with one that is not a number, counted",
       {notANumber, noKey, noSection, empty, noKey},
       "Не заданы или не являются числами 5 значений; вместо них взято 0.1: " + item("Data", "x2", "0.5") +
           " (не число при разделителе «,»), " + name("Data", "Ku") + " (нет ключа), " + name("L1P", "a2") +
           " (нет раздела [L1P]) и ещё 2. Похоже, числа в файле записаны с разделителем «.», а региональные "
           "настройки требуют «,»."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row passes "," as the separator, which the not-a-number reason quotes.
    EXPECT_EQ(loadNotice(at(Source::Beside), FileTrouble{}, c.values, ","), c.expected);
  }
}

TEST(SessionNotice, AFileWithoutAnyKeyOverflowAndTheDegree) {
  SessionResult result;
  result.origin = at(Source::Beside);
  result.decimalSeparator = ",";
  // Thirteen missing values. Once noValueFound is set, the notice replaces the per-value list with
  // one sentence giving the file's shape.
  result.valuesNotRead.assign(13, ValueNotRead{"Data", "x1", std::nullopt, ValueNotRead::Reason::MissingSection});
  const std::string head = "В файле параметров /opt/m/bin/modalsynth.txt не найдено ни одного значения: ";
  // Each TextShape has its own reason, from an empty file to UTF-16 without a mark or binary data.
  // Ini means sections may be present, but none of the wanted sections holds a key.
  for (const auto& [shape, words] : std::vector<std::pair<TextShape, std::string>>{
           {TextShape::Empty, "файл пуст"},
           {TextShape::NoSections, "в нём нет ни одного раздела INI вида [Data]"},
           {TextShape::Utf16WithoutMark,
            "похоже, он записан в кодировке UTF-16 без метки порядка байтов (сохраните его в UTF-8)"},
           {TextShape::Binary, "похоже, это не текстовый файл"},
           {TextShape::Ini, "в нём нет ключей разделов [Data], [L1P] и [alfa]"}}) {
    result.noValueFound = shape;
    EXPECT_EQ(sessionNotice(result), head + words + ". Все значения приняты равными 0.1.");
  }

  SessionResult overflow;
  overflow.origin = at(Source::Beside);
  // The overflowing value is named as the file spells it, and the notice says the calculation
  // stopped.
  overflow.overflowingValue = ValueText{"DATA", "Ku", "1e39"};
  EXPECT_EQ(sessionNotice(overflow),
            "Значение " + item("DATA", "Ku", "1e39") + " выходит за пределы чисел одинарной точности; расчет прерван.");

  SessionResult degree;
  degree.origin = at(Source::Beside);
  degree.decimalSeparator = ",";
  // The degree typed with a point is shown next to the same text with the session's comma, so the
  // user sees the expected form.
  degree.typedDegree = "1.46";
  degree.degreeWithSeparator = "1,46";
  EXPECT_EQ(sessionNotice(degree), "Десятичный разделитель здесь — «,»: «1.46» → «1,46».");
}

}  // namespace
}  // namespace modalsynth
