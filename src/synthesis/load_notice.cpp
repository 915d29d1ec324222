// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/load_notice.h"

#include <cstdio>

#include "params/number_syntax.h"
#include "report/messages.h"

namespace modalsynth {

namespace {

namespace text = msg::notice;

std::string inQuotes(std::string_view s) { return std::string(text::kOpenQuote) + std::string(s) + text::kCloseQuote; }

// The length of the UTF-8 sequence that starts with this byte (1 for a
// stray continuation byte, so that a broken text still advances).
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

// A value text as the file spells it, control characters shown as \xNN; one
// longer than kNoticeValueChars characters is cut after its last blank
// within them (or, a single long word, after the last whole character) and
// ends in an ellipsis.
std::string shownValue(std::string_view value) {
  std::string out;
  std::size_t chars = 0, cutAtBlank = std::string::npos;
  for (std::size_t i = 0; i < value.size();) {
    if (chars == kNoticeValueChars) {
      if (cutAtBlank != std::string::npos) out.resize(cutAtBlank);
      return out + text::kEllipsis;
    }
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
      ++i;
    } else {
      if (c == ' ' && !out.empty() && out.back() != ' ') cutAtBlank = out.size();
      const std::size_t length = std::min(sequenceLength(c), value.size() - i);
      out.append(value.substr(i, length));
      i += length;
    }
    ++chars;
  }
  return out;
}

// "[Data] x2 = «0.5»", kept on one line by no-break spaces.
std::string item(const IniEntry& entry) {
  const std::string space = "\u00a0";
  return "[" + entry.section + "]" + space + entry.key + space + "=" + space + inQuotes(shownValue(entry.value));
}

// The Russian form of "value" for a count: 1, 21 значение; 2-4, 22 значения;
// 5-20, 25 значений.
const char* valueForm(std::size_t n) {
  if (n % 10 == 1 && n % 100 != 11) return text::kValueForms[0];
  if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return text::kValueForms[1];
  return text::kValueForms[2];
}

// Why the parameter file could not be made or read, in the window's words.
constexpr ProblemWords kProblemWords{text::kNoHome,
                                     text::kNoExample,
                                     text::kFolderNotMade,
                                     text::kFileNotWritten,
                                     text::kIsFolder,
                                     text::kNotRegularFile,
                                     " (",
                                     ")"};

std::string fileNotice(const ParameterLocation& location, const std::optional<FileProblem>& fileProblem,
                       std::string_view sep) {
  using Source = ParameterLocation::Source;
  if (location.source == Source::Missing) {
    const ParameterPlaces& places = location.places;
    std::string out = places.perUser.empty()
                          ? text::kMissingOnly + places.beside.string()
                          : text::kMissing + places.beside.string() + text::kMissingNor + places.perUser.string();
    return out + text::kNotMade + problemReason(location, kProblemWords) + text::kEveryValueDefault;
  }
  if (fileProblem) {
    return text::kUnreadableFile + location.path.string() + text::kUnreadableFileWhy + " (" +
           problemReason(*fileProblem, kProblemWords) + ")" + text::kEveryValueDefault;
  }
  if (location.source == Source::Created)
    return text::kCreated + location.path.string() + text::kCreatedSeparator + inQuotes(sep) + text::kCreatedAdvice;
  return {};
}

std::string valuesNotice(const std::vector<IniEntry>& unreadable, std::string_view sep) {
  if (unreadable.empty()) return {};
  const std::size_t n = unreadable.size();
  std::string out;
  if (n == 1) return text::kOneValue + item(unreadable[0]) + text::kOneNotANumber + inQuotes(sep) + text::kOneDefault;
  const std::size_t named = n <= kNoticeValuesNamed ? n : kNoticeValuesNamed;
  std::string items;
  for (std::size_t i = 0; i < named; ++i) items += (i == 0 ? "" : ", ") + item(unreadable[i]);
  if (n == named) {
    out = text::kSomeValues + items + text::kSomeNotNumbers + inQuotes(sep) + text::kSomeDefault + ".";
  } else {
    out = std::to_string(n) + " " + valueForm(n) + text::kSomeNotNumbers + inQuotes(sep) + text::kSomeDefault + ": " +
          items + text::kAndMore + std::to_string(n - named) + ".";
  }
  // Numbers written for the other of the two common separators.
  const std::string other = sep == "," ? "." : sep == "." ? "," : "";
  if (!other.empty()) {
    std::size_t readable = 0;
    for (const IniEntry& entry : unreadable)
      if (parseNumber(entry.value, other)) ++readable;
    if (readable * 2 > n)
      out += text::kOtherSeparator + inQuotes(other) + text::kOtherSeparatorNeeded + inQuotes(sep) + ".";
  }
  return out;
}

}  // namespace

std::string loadNotice(const ParameterLocation& location, const std::optional<FileProblem>& fileProblem,
                       const std::vector<IniEntry>& unreadable, std::string_view decimalSeparator) {
  const std::string file = fileNotice(location, fileProblem, decimalSeparator);
  const std::string values = valuesNotice(unreadable, decimalSeparator);
  if (file.empty() || values.empty()) return file + values;
  return file + " " + values;
}

}  // namespace modalsynth
