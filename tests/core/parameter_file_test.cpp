// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/parameter_file.h"
#include "synthesis/load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string_view>
#include <tuple>

#include "arith/float_model.h"
#include "report/messages.h"
#include "support.h"

namespace modalsynth {
namespace {

using testing::CapturedReport;
using testing::TempDir;

// Wraps the text in a stream because lookupValue reads from a stream. The result is lookupValue's
// string, which is empty in every row below where nothing should be found.
std::string lookup(const std::string& text, const char* section, const char* key) {
  std::istringstream in(text);
  return lookupValue(in, section, key);
}

// The four-iterator std::equal returns false when the lengths differ, so "Data" and "Dat" differ
// while "Data" and "DATA" match. Casting to unsigned char keeps bytes above 0x7F out of the
// negative range that std::tolower does not accept.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// One lookup row. file is a std::string so rows can carry NUL bytes and long generated text. name
// doubles as the gtest name suffix, so it must stay letters, digits and underscores.
struct LookupCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  std::string expected;
};

// gtest finds this overload by argument-dependent lookup. Printing only the name keeps rows with
// kilobytes of text out of failure messages.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class LookupValue : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupValue, FollowsTheLookupRules) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(lookup(c.file, c.section, c.key), c.expected);
}

// Rows to note: quotes are removed only when both ends carry the same kind, and blanks inside them
// stay. Names match regardless of letter case, and the first "=" splits key from value. The first
// section of a name decides, so a key only in a later same-named section is not found. A "[" line
// without "]" still opens a section named by its trimmed rest. Values longer than 2047 bytes are
// cut after trimming and unquoting.
INSTANTIATE_TEST_SUITE_P(
    Rules, LookupValue,
    ::testing::Values(
        LookupCase{"plain", "[Data]\nx1=5\n", "Data", "x1", "5"},
        LookupCase{"letter_case", "[DATA]\nKU=2\n", "Data", "Ku", "2"},
        LookupCase{"blanks", "  [ Data ]  \n \t x1 \t=  7.5 \t\n", "Data", "x1", "7.5"},
        LookupCase{"double_quotes", "[Data]\nx1=\"0.25\"\n", "Data", "x1", "0.25"},
        LookupCase{"single_quotes", "[Data]\nx1=' 3 '\n", "Data", "x1", " 3 "},
        LookupCase{"unmatched_quotes", "[Data]\nx1=\"3'\n", "Data", "x1", "\"3'"},
        LookupCase{"first_equals", "[Data]\nx1=a=b\n", "Data", "x1", "a=b"},
        LookupCase{"empty_value", "[Data]\nx1=\n", "Data", "x1", ""},
        LookupCase{"missing_key", "[Data]\nx2=1\n", "Data", "x1", ""},
        LookupCase{"key_in_other_section", "[L1P]\nx1=1\n[Data]\nx2=2\n", "Data", "x1", ""},
        LookupCase{"key_before_any_section", "x1=1\n[Data]\n", "Data", "x1", ""},
        LookupCase{"missing_section", "[Other]\nx1=1\n", "Data", "x1", ""},
        LookupCase{"order_free", "[alfa]\nalfa2=4\n[Data]\nx1=9\n", "alfa", "alfa2", "4"},
        LookupCase{"crlf", "[Data]\r\nx1=1.5\r\nx2=2\r\n", "Data", "x1", "1.5"},
        LookupCase{"byte_order_mark", "\xEF\xBB\xBF[Data]\nx1=4\n", "Data", "x1", "4"},
        LookupCase{"comments", "; [Data]\n[Data]\n# x1=1\n  ;x1=2\nx1=3\n", "Data", "x1", "3"},
        LookupCase{"first_key_wins", "[Data]\nx1=1\nx1=2\n", "Data", "x1", "1"},
        LookupCase{"first_section_wins", "[Data]\nx2=1\n[Data]\nx1=2\n", "Data", "x1", ""},
        LookupCase{"no_final_newline", "[Data]\nx1=8", "Data", "x1", "8"},
        LookupCase{"vertical_tab_blanks", "\v[\vData\v]\n\vx1\v=\v7.5\v\n", "Data", "x1", "7.5"},
        LookupCase{"vertical_tab_inside_a_name", "[Data]\nx\v1=2\n", "Data", "x1", ""},
        LookupCase{"unclosed_section_line_opens_it", "[L1P\na2=0.76\n", "L1P", "a2", "0.76"},
        LookupCase{"unclosed_section_name_trimmed", "[ alfa \t\r\nalfa1=1\n", "alfa", "alfa1", "1"},
        LookupCase{"unclosed_section_line_ends_the_one_above", "[Data]\nx1=5\n[L1P\nx2=7\n", "Data", "x2", ""},
        LookupCase{"unclosed_other_section_hides_keys", "[Data]\n[L1P x\nx1=6\n", "Data", "x1", ""},
        LookupCase{"nul_bytes",
                   std::string("[Data]\nx1=1\0"
                               "2\n",
                               14),
                   "Data", "x1",
                   std::string("1\0"
                               "2",
                               3)},
        LookupCase{"long_value", "[Data]\nx1=" + std::string(3000, '7') + "\n", "Data", "x1", std::string(2047, '7')},
        // The cut comes after the blanks and quotes are gone.
        LookupCase{"long_quoted_value", "[Data]\nx1= \"" + std::string(3000, '7') + "\" \n", "Data", "x1",
                   std::string(2047, '7')}),
    [](const auto& param) { return std::string(param.param.name); });

// Placing a value (the page's edits of a field) follows the same rules: it
// finds the value the lookup reads, and a value set there is the one the
// lookup then reads, every other value as it was.
TEST_P(LookupValue, PlacingAValueFollowsTheSameRules) {
  const LookupCase& c = GetParam();
  // placeInText reports whether the key exists and, if it does, the byte offsets of its raw value
  // in the text, quotes included.
  const IniPlace place = placeInText(c.file, c.section, c.key);
  std::istringstream in(c.file);
  // lookupEntry tells a present empty value from an absent key, which the plain lookup's empty
  // string cannot. So empty_value must count as found and missing_key must not.
  const std::optional<IniEntry> entry = lookupEntry(in, c.section, c.key);
  ASSERT_EQ(place.found, entry.has_value());
  if (place.found) {
    std::string_view value = std::string_view(c.file).substr(place.valueBegin, place.valueEnd - place.valueBegin);
    // Strips one pair of matching quotes as the lookup does. A single-quoted value keeps its inner
    // blanks, while one opened with a double quote and closed with a single quote stays whole.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // The cut comes after unquoting, so in long_quoted_value 3000 quoted digits still give the
    // 2047 the row expects.
    EXPECT_EQ(value.substr(0, kMaxValueLength), c.expected);
  }
  // The edit must work for every row, including missing sections, unclosed section lines and NUL
  // bytes. The lookup must then read exactly "12.5"; the edited text is printed on failure.
  const std::string edited = textWithValue(c.file, c.section, c.key, "12.5");
  EXPECT_EQ(lookup(edited, c.section, c.key), "12.5") << edited;
  // These four pairs cover the sections and keys the rows use. Each must read as before the edit,
  // so an edit never touches another key or moves one into another section.
  for (const auto& [section, key] : {std::pair{"Data", "x1"}, {"Data", "x2"}, {"L1P", "a2"}, {"alfa", "alfa1"}}) {
    // The pair being set is skipped, compared without letter case just as the lookup compares
    // names.
    if (equalsIgnoringCase(section, c.section) && equalsIgnoringCase(key, c.key)) continue;
    EXPECT_EQ(lookup(edited, section, key), lookup(c.file, section, key)) << section << '/' << key;
  }
}

TEST(TextWithValue, ChangesOneLineOrAddsOne) {
  // Each row gives a description, the text before, and the text after setting [Data] x1 to 7. A
  // replaced value loses its quotes but keeps the blanks around and after it. A missing key goes
  // just above the next section header, after any blank line. A last line lacking its newline gets
  // one first, and with two [Data] sections the first takes the key. A missing section is appended
  // after a blank line using the file's own line ending, and empty text gets just the section and
  // key.
  const std::tuple<const char*, std::string, std::string> cases[] = {
      {"the value replaced, quotes and all", "; c\n[Data]\nx1 = '5'\t\nx2=1\n", "; c\n[Data]\nx1 = 7\t\nx2=1\n"},
      {"the key added before the next section", "[Data]\nx2=1\n\n[L1P]\na2=1\n", "[Data]\nx2=1\n\nx1=7\n[L1P]\na2=1\n"},
      {"the key added after a last line without its end", "[Data]\nx2=1", "[Data]\nx2=1\nx1=7\n"},
      {"the key added in the first of two such sections", "[Data]\n[Data]\nx1=1\n", "[Data]\nx1=7\n[Data]\nx1=1\n"},
      {"the section added, with CR LF", "[L1P]\r\na2=1\r\n", "[L1P]\r\na2=1\r\n\r\n[Data]\r\nx1=7\r\n"},
      {"the section added to nothing", "", "[Data]\nx1=7\n"},
  };
  for (const auto& [what, text, expected] : cases) EXPECT_EQ(textWithValue(text, "Data", "x1", "7"), expected) << what;
  // Each of the CR and LF in the new value becomes a blank, so "1\r\n2" turns into "1  2" and
  // cannot split the line or start a new key.
  EXPECT_EQ(textWithValue("[Data]\nx1=1\n", "Data", "x1", "1\r\n2"), "[Data]\nx1=1  2\n");
}

TEST(LookupEntry, GivesTheNamesAsTheFileSpellsThem) {
  // Names match without letter case but come back as the file spells them. The second row has a
  // section line with no "]" ended by CR LF and a vertical tab before the key, and still gives
  // "data", "KU" and the unquoted 3.
  const std::tuple<std::string, const char*, const char*, IniEntry> cases[] = {
      {"[DATA]\n  Ku \t= 2\n", "Data", "ku", {"DATA", "Ku", "2"}},
      {"[ data \r\n\vKU='3'\r\n", "Data", "Ku", {"data", "KU", "3"}},
  };
  for (const auto& [file, section, key, expected] : cases) {
    std::istringstream in(file);
    const std::optional<IniEntry> entry = lookupEntry(in, section, key);
    ASSERT_TRUE(entry.has_value()) << file;
    EXPECT_EQ(entry->section, expected.section) << file;
    EXPECT_EQ(entry->key, expected.key) << file;
    EXPECT_EQ(entry->value, expected.value) << file;
  }
  // The section holds only x1, even with an empty value, so asking for x2 gives no entry.
  std::istringstream missing("[Data]\nx1=\n");
  EXPECT_FALSE(lookupEntry(missing, "Data", "x2").has_value());
}

// What a lookup tells beside the value: which part was missing.
TEST(LookupIni, TellsAMissingSectionFromAMissingKeyAndAnEmptyValue) {
  using Found = IniLookup::Found;
  // Rows cover Entry, MissingKey and MissingSection; a key before any section counts as a missing
  // section. entry.section is spelled as the file spells it when the section exists and as asked
  // otherwise. entry.key is the asked "x1" in every row, even where the file lacks it.
  const std::tuple<const char*, std::string, Found, std::string> cases[] = {
      {"found", "[data]\nx1=2\n", Found::Entry, "data"},
      {"empty value", "[Data]\nx1=\n", Found::Entry, "Data"},
      {"missing key, section spelled as in the file", "[DATA]\nx2=1\n[L1P]\n", Found::MissingKey, "DATA"},
      {"missing key in the last section", "[L1P]\n[Data]\nx2=1\n", Found::MissingKey, "Data"},
      {"missing section, spelled as asked", "[Other]\nx1=1\n", Found::MissingSection, "Data"},
      {"a key outside any section", "x1=1\n", Found::MissingSection, "Data"},
  };
  for (const auto& [name, file, found, section] : cases) {
    SCOPED_TRACE(name);
    std::istringstream in(file);
    const IniLookup lookup = lookupIni(in, "Data", "x1");
    EXPECT_EQ(lookup.found, found);
    EXPECT_EQ(lookup.entry.section, section);
    EXPECT_EQ(lookup.entry.key, "x1");
  }
  TempDir dir;
  // A ParameterFile whose path does not exist answers NoFile, an outcome only checked here through
  // a ParameterFile.
  EXPECT_EQ(ParameterFile(dir.path() / "none.txt").lookup("Data", "x1").found, Found::NoFile);
}

// A text with a UTF-16 byte-order mark reads as the text it encodes.
TEST(LookupValue, Utf16WithItsMarkReadsAsItsText) {
  // Builds the bytes of a UTF-16 file: the two-byte mark for the chosen order, then each code unit
  // as two bytes in that order. For example, u'[' (0x005B) gives 5B 00 little-endian and 00 5B
  // big-endian.
  auto utf16 = [](std::u16string_view text, bool little) {
    std::string out = little ? "\xff\xfe" : "\xfe\xff";
    for (char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xff);
      out += little ? low : high;
      out += little ? high : low;
    }
    return out;
  };
  // Each expected value is the UTF-8 for the same text. A lone surrogate, whether in the middle or
  // at the very end, comes out as one three-byte sequence in its place, and the rest of the value
  // is kept.
  const std::tuple<const char*, std::u16string, std::string> cases[] = {
      {"plain", u"[Data]\r\nx1=2.5\r\n", "2.5"},
      {"Cyrillic and a pair of surrogates", u"[Data]\nx1=\u0436\U0001F600\n", "\xd0\xb6\xf0\x9f\x98\x80"},
      {"a lone surrogate", u"[Data]\nx1=a" + std::u16string(1, char16_t(0xd800)) + u"b\n",
       "a\xef\xbf\xbd"
       "b"},
      {"a lone high surrogate at the end", u"[Data]\nx1=a" + std::u16string(1, char16_t(0xd800)), "a\xef\xbf\xbd"},
  };
  for (const auto& [name, text, expected] : cases) {
    for (bool little : {true, false}) {
      SCOPED_TRACE(std::string(name) + (little ? ", little endian" : ", big endian"));
      EXPECT_EQ(lookup(utf16(text, little), "Data", "x1"), expected);
      EXPECT_EQ(lookup(utf16(text, little) + "x", "Data", "x1"), expected);  // an odd last byte is dropped
    }
  }
  // As UTF-8, the text a lookup reads.
  for (bool little : {true, false}) {
    EXPECT_EQ(parameterTextAsUtf8(utf16(u"[Data]\r\nx1=\u0436\r\n", little)), "[Data]\r\nx1=\xd0\xb6\r\n");
    EXPECT_EQ(parameterTextAsUtf8(utf16(u"[Data]\nx1=2", little) + "x"), "[Data]\nx1=2");
  }
  // UTF-8 input passes through unchanged, its own mark included, so only a UTF-16 mark leads to
  // conversion.
  EXPECT_EQ(parameterTextAsUtf8("\xEF\xBB\xBF[Data]\r\n"), "\xEF\xBB\xBF[Data]\r\n");
  // Bounded by the file's own bytes: a key past 64 MiB is not read.
  const std::u16string filler(kMaxFileBytes / 2, u'\n');
  // kMaxFileBytes/2 units fill kMaxFileBytes bytes. The mark (2 bytes), "[Data]" (12 bytes) and
  // the filler therefore already reach 2 + 12 + kMaxFileBytes bytes before "x1=5" starts, past the
  // bound.
  EXPECT_EQ(lookup(utf16(u"[Data]" + filler + u"x1=5\n", true), "Data", "x1"), "");
  // Dropping 16 units frees 32 bytes: 2 + 12 + (kMaxFileBytes − 32) + 10 = kMaxFileBytes − 8. The
  // whole key line therefore lies inside the bound, which is counted in the file's UTF-16 bytes,
  // not in the shorter UTF-8 text.
  EXPECT_EQ(lookup(utf16(u"[Data]" + filler.substr(0, filler.size() - 16) + u"x1=5\n", true), "Data", "x1"), "5");
}

// A line counts with its first 64 KiB, and only the first 64 MiB of a file
// are read: each bound from both sides.
TEST(LookupValueBounds, LinesAndFilesAreReadUpToTheirBounds) {
  // "[Data]\n" and one comment line, `size` bytes in all.
  auto sectionOfSize = [](std::size_t size) { return "[Data]\n;" + std::string(size - 9, 'a') + "\n"; };
  // "x1=" plus kMaxLineBytes blanks plus "5" is kMaxLineBytes + 4 bytes and reads nothing.
  // kMaxLineBytes − 4 blanks make the line exactly kMaxLineBytes and give 5.
  // sectionOfSize(kMaxFileBytes − 5) plus the five bytes "x1=5\n" ends exactly at kMaxFileBytes.
  const std::tuple<const char*, std::string, std::string> cases[] = {
      {"a line of 64 KiB and 4 bytes", "[Data]\nx1=" + std::string(kMaxLineBytes, ' ') + "5\nx2=2\n", ""},
      {"a line of exactly 64 KiB", "[Data]\nx1=" + std::string(kMaxLineBytes - 4, ' ') + "5\nx2=2\n", "5"},
      {"a key that ends at 64 MiB", sectionOfSize(kMaxFileBytes - 5) + "x1=5\n", "5"},
      {"a key after the first 64 MiB", sectionOfSize(kMaxFileBytes) + "x1=5\n", ""},
  };
  for (const auto& [name, file, expected] : cases) EXPECT_EQ(lookup(file, "Data", "x1"), expected) << name;
  // The over-long line loses only itself: x2 on the next line is still read, so scanning resumes
  // after that line's newline.
  EXPECT_EQ(lookup(std::get<1>(cases[0]), "Data", "x2"), "2");
}

TEST(LookupValueBounds, BinaryNoiseGivesNoValue) {
  std::string noise;
  // A fixed stream of byte values below 251, the same on every run.
  for (int i = 0; i < 200000; ++i) noise.push_back(static_cast<char>((i * 7919) % 251));
  EXPECT_EQ(lookup(noise, "Data", "x1"), "");
  // Junk before a real section does not stop the scan; the section after it still gives its value.
  EXPECT_EQ(lookup(noise + "\n[Data]\nx1=3\n", "Data", "x1"), "3");
}

// Thirteen keys in three sections, each with a distinct value, so the echo and the fields show
// which key went where.
constexpr const char* kDriveFile =
    "[Data]\nx1=1\nx2=0.5\nx3=0.2\nf0=1\nKu=2.78\nKf=1\npart=0.05\nu0=5\n"
    "[L1P]\na2=0.76\na1=2.02\n[alfa]\nalfa1=1\nalfa2=4\nalfastep=0.02\n";

TEST(LoadParameters, EchoesTenInputsAfterReadingAllThirteen) {
  TempDir dir;
  ParameterFile file(dir.write("p.txt", kDriveFile));
  ParameterSet ps;
  CapturedReport report;
  // "." is the separator the values are written with. The echo holds only the ten [Data] and [L1P]
  // values with three decimals each, while the three [alfa] values are checked on ps.
  LoadParameters(ps, file, ".", report);
  EXPECT_EQ(report.lines,
            (std::vector<std::string>{msg::kEchoHeading,
                                      "x1=1.000 x2=0.500 x3=0.200 f0=1.000 Ku=2.780 Kf=1.000 part=0.050 u0=5.000 "
                                      "a2=0.760 a1=2.020"}));
  EXPECT_EQ(ps.Ku, 2.78f);
  EXPECT_EQ(ps.alfa1, 1.0f);
  EXPECT_EQ(ps.alfa2, 4.0f);
  EXPECT_EQ(ps.alfastep, 0.02f);
}

TEST(LoadParameters, MissingFileGivesTheDefaultEverywhere) {
  TempDir dir;
  ParameterFile file(dir.path() / "absent.txt");
  ParameterSet ps;
  // Set before loading to show the load leaves this field as it was.
  ps.Ke = 7;  // loading leaves the coefficients alone
  CapturedReport report;
  LoadParameters(ps, file, ".", report);
  // Entry 0 is the heading; with no file, every echoed value is the default 0.1.
  EXPECT_EQ(report.lines.at(1),
            "x1=0.100 x2=0.100 x3=0.100 f0=0.100 Ku=0.100 Kf=0.100 part=0.100 u0=0.100 a2=0.100 a1=0.100");
  EXPECT_EQ(ps.alfastep, 0.1f);
  EXPECT_EQ(ps.Ke, 7.0f);
}

// A value text, the decimal separator handed to LoadParameters, and the float x1 must hold
// afterwards.
struct ValueCase {
  const char* text;
  const char* separator;
  float expected;
};

TEST(LoadParameters, ValuesThatAreNotNumbersTakeTheDefault) {
  // Only the matching separator parses, so "0,5" needs "," and "0.5" needs ".". A trailing unit or
  // an inner blank makes the whole text fail and give 0.1, while outer blanks and quotes are
  // removed first. "-1e-50" underflows to negative zero, "1e-40" stays as a subnormal float, and
  // empty text takes the default.
  const ValueCase cases[] = {
      {"0,5", ",", 0.5f},     {"0.5", ",", 0.1f},     {"0,5", ".", 0.1f},       {"0.5", ".", 0.5f},
      {"5 m", ".", 0.1f},     {"1 000", ".", 0.1f},   {" \"2.5\" ", ".", 2.5f}, {"1e5000", ".", 0.1f},
      {"-1e-50", ".", -0.0f}, {"1e-40", ".", 1e-40f}, {"", ".", 0.1f},
  };
  TempDir dir;
  for (const ValueCase& c : cases) {
    ParameterFile file(dir.write("p.txt", std::string("[Data]\nx1=") + c.text + "\n"));
    ParameterSet ps;
    CapturedReport report;
    LoadParameters(ps, file, c.separator, report);
    EXPECT_EQ(ps.x1, c.expected) << c.text << " with " << c.separator;
    // EXPECT_EQ treats -0.0f and 0.0f as equal, so the sign is compared separately.
    EXPECT_EQ(std::signbit(ps.x1), std::signbit(c.expected)) << c.text;
  }
}

TEST(LoadParameters, NumbersBeyondDoubleOrSingleEndTheLoadWithOverflow) {
  TempDir dir;
  // Beyond single range (1e39 and -1e39), beyond double range (1e400), and just past the largest
  // single (3.4028236e38): each stops the load with FloatFault::Overflow, which faultOf reports
  // from the call.
  for (const char* text : {"1e39", "-1e39", "1e400", "3.4028236e38"}) {
    ParameterFile file(dir.write("p.txt", std::string("[alfa]\nalfastep=") + text + "\n"));
    ParameterSet ps;
    CapturedReport report;
    EXPECT_EQ(testing::faultOf([&] { LoadParameters(ps, file, ".", report); }), FloatFault::Overflow) << text;
    EXPECT_TRUE(report.lines.empty()) << text;  // the echo comes after all reads
  }
  // The largest single, and a value that rounds to it, load.
  ParameterFile file(dir.write("p.txt", "[Data]\nx1=3.4028235e38\n"));
  ParameterSet ps;
  CapturedReport report;
  LoadParameters(ps, file, ".", report);
  EXPECT_EQ(ps.x1, 3.4028234663852886e38f);
}

TEST(LoadParameters, EveryCommandSeesTheFileAsItIsNow) {
  TempDir dir;
  // The first text holds a value beyond single range, so the first load throws FloatError.
  ParameterFile file(dir.write("p.txt", "[Data]\nx1=1e39\n"));
  ParameterSet ps;
  CapturedReport report;
  EXPECT_THROW(LoadParameters(ps, file, ".", report), FloatError);
  // The same ParameterFile object then reads the rewritten file, so nothing from the failed load
  // carries over between calls.
  dir.write("p.txt", "[Data]\nx1=2\n");
  LoadParameters(ps, file, ".", report);
  EXPECT_EQ(ps.x1, 2.0f);
  // The failed load wrote no lines, so index 1 is this load's echo after its heading.
  EXPECT_TRUE(report.lines.at(1).starts_with("x1=2.000 ")) << report.lines.at(1);
}

TEST(ParameterFilePath, ReplacesTheExtensionOfTheExecutable) {
  // Only the last extension of the file name is replaced, or ".txt" is added when there is none. A
  // dot in a folder name stays, and "a.b.c" becomes "a.b.txt".
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/modalsynth", "/usr/bin/modalsynth.txt"},
      {"/opt/tool/modalsynth.exe", "/opt/tool/modalsynth.txt"},
      {"/opt/tool.d/modalsynth", "/opt/tool.d/modalsynth.txt"},
      {"/opt/a.b.c", "/opt/a.b.txt"},
      {"modalsynth", "modalsynth.txt"},
  };
  for (auto [exe, expected] : cases) EXPECT_EQ(parameterFilePathFor(exe).string(), expected) << exe;
}

}  // namespace
}  // namespace modalsynth
