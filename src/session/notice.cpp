// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/notice.h"

#include "params/number_syntax.h"
#include "report/messages.h"
#include "report/shown_text.h"

namespace modalsynth {

namespace {

namespace text = msg::notice;

std::string inQuotes(std::string_view s) { return std::string(text::kOpenQuote) + std::string(s) + text::kCloseQuote; }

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
    if (value[i] == ' ' && !out.empty() && out.back() != ' ') cutAtBlank = out.size();
    i = appendShownCharacter(out, value, i);
    ++chars;
  }
  return out;
}

// "[Data] x2 = «0.5»", kept on one line by no-break spaces.
std::string item(const ValueNotRead& value) {
  const std::string space = "\u00a0";
  return "[" + value.section + "]" + space + value.key + space + "=" + space +
         inQuotes(shownValue(value.text.value_or(std::string())));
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

std::string fileNotice(const SessionResult& result) {
  const ParameterOrigin& origin = result.origin;
  if (origin.kind == ParameterOrigin::Kind::Missing) {
    std::string out = origin.perUser.empty()
                          ? text::kMissingOnly + origin.beside.string()
                          : text::kMissing + origin.beside.string() + text::kMissingNor + origin.perUser.string();
    return out + text::kNotMade + problemReason(origin.notMade, kProblemWords) + text::kEveryValueDefault;
  }
  if (result.unreadable) {
    return text::kUnreadableFile + origin.path.string() + text::kUnreadableFileWhy + " (" +
           problemReason(result.unreadable, kProblemWords) + ")" + text::kEveryValueDefault;
  }
  if (origin.kind == ParameterOrigin::Kind::Created)
    return text::kCreated + origin.path.string() + text::kCreatedSeparator + inQuotes(result.decimalSeparator) +
           text::kCreatedAdvice;
  return {};
}

std::string valuesNotice(const std::vector<ValueNotRead>& unreadable, std::string_view sep) {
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
    for (const ValueNotRead& value : unreadable)
      if (value.text && parseNumber(*value.text, other)) ++readable;
    if (readable * 2 > n)
      out += text::kOtherSeparator + inQuotes(other) + text::kOtherSeparatorNeeded + inQuotes(sep) + ".";
  }
  return out;
}

}  // namespace

std::string sessionNotice(const SessionResult& result) {
  const std::string file = fileNotice(result);
  const std::string values = valuesNotice(result.valuesNotRead, result.decimalSeparator);
  if (file.empty() || values.empty()) return file + values;
  return file + " " + values;
}

}  // namespace modalsynth
