// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/notice.h"

#include "params/number_syntax.h"
#include "report/messages.h"
#include "report/shown_text.h"

namespace modalsynth {

namespace {

namespace text = msg::notice;

// Wraps s in the catalogue's opening and closing quote marks and adds no escaping of its own.
std::string inQuotes(std::string_view s) { return std::string(text::kOpenQuote) + std::string(s) + text::kCloseQuote; }

// A value text as the file spells it, control characters shown as \xNN; one
// longer than kNoticeValueChars characters is cut after its last blank
// within them (or, a single long word, after the last whole character) and
// ends in an ellipsis.
std::string shownValue(std::string_view value) {
  std::string out;
  // chars counts shown characters, with an escape or a whole UTF-8 sequence counting as one.
  // cutAtBlank is out's length just before the latest blank that follows a non-blank, so a run of
  // blanks is cut at its first blank.
  std::size_t chars = 0, cutAtBlank = std::string::npos;
  for (std::size_t i = 0; i < value.size();) {
    // This is tested before each character, so a value of exactly kNoticeValueChars characters is
    // shown whole. With a limit of 5, "ab cd ef" stops after "ab cd", resizes out to "ab" and
    // returns "ab" with the ellipsis.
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

const std::string kNoBreakSpace = "\u00a0";

// "[Data]", as it is shown.
std::string bracketed(std::string_view section) {
  std::string out = "[";
  out += shownText(section);
  out += ']';
  return out;
}

// "[Data] x2", kept on one line by a no-break space.
std::string name(std::string_view section, std::string_view key) {
  return bracketed(section) + kNoBreakSpace + shownText(key);
}
std::string name(const ValueNotRead& value) { return name(value.section, value.key); }

// "[Data] x2 = «0.5»", kept on one line by no-break spaces.
std::string item(const ValueNotRead& value) {
  // A value with no text is shown as empty quotes.
  return name(value) + kNoBreakSpace + "=" + kNoBreakSpace + inQuotes(shownValue(value.text.value_or(std::string())));
}

// A value among others with its reason: "[Data] Ku (нет ключа)",
// "[Data] x2 = «0.5» (не число при разделителе «,»)".
std::string itemWithReason(const ValueNotRead& value, std::string_view sep) {
  using Reason = ValueNotRead::Reason;
  switch (value.reason) {
    case Reason::MissingKey:
      return name(value) + " (" + text::kMissingKey + ")";
    case Reason::MissingSection:
      // A missing section is named twice, once in the name and once in the reason.
      return name(value) + " (" + text::kMissingSection + bracketed(value.section) + ")";
    case Reason::Empty:
      return name(value) + " (" + text::kEmpty + ")";
    case Reason::NotANumber:
      break;
  }
  // Only NotANumber reaches this line, and it shows the value itself and the separator it was read
  // with.
  return item(value) + " (" + text::kNotANumberWith + inQuotes(sep) + ")";
}

// The Russian form of "value" for a count: 1, 21 значение; 2-4, 22 значения;
// 5-20, 25 значений.
const char* valueForm(std::size_t n) {
  // The form is chosen by the last digit and the last two digits. For example, 21 and 101 take
  // form 0 and 11 takes form 2; 22 takes form 1, while 12 to 14 and 112 take form 2; 0 takes form
  // 2.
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

// " Похоже, числа в файле записаны с разделителем «.», …" when most values
// that are not numbers would be numbers with the other of the two common
// separators; empty otherwise.
std::string otherSeparator(const std::vector<ValueNotRead>& values, std::string_view sep) {
  // Only "," and "." have a counterpart; any other separator gives no hint.
  const std::string other = sep == "," ? "." : sep == "." ? "," : "";
  if (other.empty()) return {};
  std::size_t notNumbers = 0, readable = 0;
  for (const ValueNotRead& value : values) {
    if (value.reason != ValueNotRead::Reason::NotANumber) continue;
    ++notNumbers;
    if (value.text && parseNumber(*value.text, other)) ++readable;
  }
  // The hint needs a strict majority. Three readable out of five not-numbers gives one, two out of
  // four does not, and with no not-numbers 0 <= 0 returns empty.
  if (readable * 2 <= notNumbers) return {};
  return text::kOtherSeparator + inQuotes(other) + text::kOtherSeparatorNeeded + inQuotes(sep) + ".";
}

const char* shapeWords(TextShape shape) {
  switch (shape) {
    case TextShape::Empty:
      return text::kShapeEmpty;
    case TextShape::NoSections:
      return text::kShapeNoSections;
    case TextShape::Utf16WithoutMark:
      return text::kShapeUtf16;
    case TextShape::Binary:
      return text::kShapeBinary;
    case TextShape::Ini:
      break;
  }
  return text::kShapeIni;
}

// The checks run in the order missing, unreadable, created, so at most one of these sentences
// appears. Any other origin with a readable file gives an empty string, which sessionNotice's add
// skips.
std::string fileNotice(const SessionResult& result) {
  const ParameterOrigin& origin = result.origin;
  if (origin.kind == ParameterOrigin::Kind::Missing) {
    // Without a per-user path only origin.beside is named; otherwise both are named, beside first.
    std::string out = origin.perUser.empty() ? text::kMissingOnly + shownText(origin.beside.string())
                                             : text::kMissing + shownText(origin.beside.string()) + text::kMissingNor +
                                                   shownText(origin.perUser.string());
    return out + text::kNotMade + problemReason(origin.notMade, kProblemWords) + text::kEveryValueDefault;
  }
  if (result.unreadable) {
    // FileTrouble's bool operator makes this true for every kind except None.
    return text::kUnreadableFile + shownText(origin.path.string()) + text::kUnreadableFileWhy + " (" +
           problemReason(result.unreadable, kProblemWords) + ")" + text::kEveryValueDefault;
  }
  if (origin.kind == ParameterOrigin::Kind::Created)
    return text::kCreated + shownText(origin.path.string()) + text::kCreatedSeparator +
           inQuotes(result.decimalSeparator) + text::kCreatedAdvice;
  return {};
}

// Values among which some were not given, each with its reason.
std::string notGivenNotice(const std::vector<ValueNotRead>& values, std::string_view sep) {
  using Reason = ValueNotRead::Reason;
  const std::size_t n = values.size();
  // Only valuesNotice calls this, and only when some value has a reason other than NotANumber. A
  // single value here is therefore a missing key, a missing section or an empty value; why starts
  // as the empty wording and is overwritten for the other two.
  if (n == 1) {
    const ValueNotRead& value = values[0];
    std::string why = value.reason == Reason::MissingKey ? text::kOneMissingKey : text::kOneEmpty;
    if (value.reason == Reason::MissingSection) why = text::kOneMissingSection + bracketed(value.section);
    return text::kOneValue + name(value) + why + text::kOneDefault;
  }
  bool anyNotANumber = false;
  for (const ValueNotRead& value : values) anyNotANumber = anyNotANumber || value.reason == Reason::NotANumber;
  // At most kNoticeValuesNamed values are listed, each with its reason; the rest are only counted.
  const std::size_t named = n <= kNoticeValuesNamed ? n : kNoticeValuesNamed;
  std::string items;
  for (std::size_t i = 0; i < named; ++i) items += (i == 0 ? "" : ", ") + itemWithReason(values[i], sep);
  std::string out = anyNotANumber ? text::kNotGivenOrNotNumbers : text::kNotGiven;
  // When every value is listed, the count is left out and the plural kValueForms[1] is used.
  // Otherwise the count, its form from valueForm, and the number of values not listed are given.
  if (n == named) return out + text::kValueForms[1] + ": " + items + text::kSomeDefault + ".";
  return out + std::to_string(n) + " " + valueForm(n) + text::kSomeDefault + ": " + items + text::kAndMore +
         std::to_string(n - named) + ".";
}

std::string valuesNotice(const std::vector<ValueNotRead>& unreadable, std::string_view sep) {
  if (unreadable.empty()) return {};
  // One value with any other reason is enough to switch to the not-given wording. Only a list made
  // wholly of non-numbers gets the not-a-number sentences below.
  for (const ValueNotRead& value : unreadable)
    if (value.reason != ValueNotRead::Reason::NotANumber)
      return notGivenNotice(unreadable, sep) + otherSeparator(unreadable, sep);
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
  return out + otherSeparator(unreadable, sep);
}

}  // namespace

// Sentences are joined with single blanks in a fixed order: file, then values (or no value found,
// which takes their place), then an overflowing value, then the degree. Empty sentences are
// dropped, so the result is empty when nothing needs saying.
std::string sessionNotice(const SessionResult& result) {
  std::string out;
  auto add = [&out](const std::string& sentence) {
    if (sentence.empty()) return;
    if (!out.empty()) out += " ";
    out += sentence;
  };
  add(fileNotice(result));
  if (result.noValueFound) {
    add(text::kNoValueIn + shownText(result.origin.path.string()) + text::kNoValueFound +
        shapeWords(*result.noValueFound) + text::kEveryValueDefault);
  } else {
    add(valuesNotice(result.valuesNotRead, result.decimalSeparator));
  }
  if (const std::optional<ValueText>& value = result.overflowingValue) {
    add(text::kOverflowValue + name(value->section, value->key) + kNoBreakSpace + "=" + kNoBreakSpace +
        inQuotes(shownValue(value->value)) + text::kOverflowBeyond);
  }
  // Shows the degree as typed and, after the arrow, as written with the separator, both escaped
  // and shortened by shownValue.
  if (!result.degreeWithSeparator.empty()) {
    add(text::kDegreeSeparator + inQuotes(result.decimalSeparator) + ": " + inQuotes(shownValue(result.typedDegree)) +
        text::kDegreeArrow + inQuotes(shownValue(result.degreeWithSeparator)) + ".");
  }
  return out;
}

}  // namespace modalsynth
