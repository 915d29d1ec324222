// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parameter file: an INI text read afresh at every lookup.
//
// Lookup rules: a section starts at a line "[name]" and runs to the next
// section line; a section line without its "]" still opens its section, the
// name running to the end of the line. Section and key names match without
// regard to ASCII letter case. Blanks (space, tab, vertical tab) before a
// section line's "[", inside its brackets, and around key names and values
// are ignored. A value in one pair of matching single or double quotes loses
// them; the value is the text after the first '=' of the line, at most 2047
// characters of it. Also: a UTF-8 byte-order mark at the start is skipped, a
// line whose first non-blank character is ';' or '#' is a comment, the first
// occurrence of a section and of a key wins, and lines may end in LF or CR LF.
// A text that starts with a UTF-16 byte-order mark (little or big endian) is
// read as the text it encodes, converted to UTF-8 as it is read.
//
// Reading is bounded on any input: a line counts with its first 64 KiB only,
// and only the first 64 MiB of a file are looked at (counted in the file's
// own bytes). Only a regular file is
// read: a path that names a FIFO, a device or a folder reads as a missing
// file, and opening it never blocks.

#include <cstddef>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "params/parameter_set.h"

namespace modalsynth {

inline constexpr std::size_t kMaxValueLength = 2047;
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;
inline constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;
inline constexpr double kDefaultValue = 0.1;

// A key found in an INI text: the section and key names as the file spells
// them, and the value text (quotes removed, at most kMaxValueLength bytes).
struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
};

// What a text that a lookup read to its end looks like, for telling why no
// value was found in it.
enum class IniShape {
  Ini,               // a text with section lines (none of them held the value)
  Empty,             // nothing but blanks and line ends
  NoSections,        // a text without a single section line
  Utf16WithoutMark,  // UTF-16 text without a byte-order mark
  Binary,            // NUL or other control bytes: not a text
};

// The outcome of looking section/key up in an INI text.
struct IniLookup {
  enum class Found {
    Entry,           // the key is there: `entry` (its value may be empty)
    MissingSection,  // no such section
    MissingKey,      // the section is there (entry.section spells it), not the key
    NoFile,          // the file cannot be opened
  };
  Found found = Found::NoFile;
  IniEntry entry;
  // What the text looks like, when the lookup read all of it (a missing
  // section, or a key missing from the last section).
  std::optional<IniShape> shape;
};

// Looks section/key up in an INI text.
IniLookup lookupIni(std::istream& in, std::string_view section, std::string_view key);

// The entry of section/key in an INI text; nullopt when the section or the
// key is missing.
std::optional<IniEntry> lookupEntry(std::istream& in, std::string_view section, std::string_view key);

// The value text of section/key in an INI text; empty when the file, the
// section or the key is missing.
std::string lookupValue(std::istream& in, std::string_view section, std::string_view key);

// Where section/key stands in a UTF-8 parameter text, by the lookup rules:
// the value's bytes as written (quotes kept, blanks around it left out) when
// the key is there; otherwise where a line for it belongs: the end of its
// section (after its last line that is not blank or a comment, or before
// the next section's line) when the section is there, else the end of the
// text.
struct IniPlace {
  bool found = false;  // the key is there: its value is [valueBegin, valueEnd)
  bool sectionFound = false;
  std::size_t valueBegin = 0, valueEnd = 0;
  std::size_t insert = 0;  // the key is not there: where its line goes
};
IniPlace placeInText(std::string_view text, std::string_view section, std::string_view key);

// A UTF-8 parameter text with section/key set to `value` (line ends in it
// become blanks): the value in its line replaced, all else kept; or, when the
// key is not there, a line "key=value" added at the end of its section (the
// section added at the end of the text when it is not there either), with
// the line ending the text already uses.
std::string textWithValue(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view value);

// A parameter text as UTF-8, the form the two above work on: a text with a
// UTF-16 byte-order mark converted as a lookup reads it (the mark dropped,
// a line cut to its first kMaxLineBytes bytes); any other unchanged.
std::string parameterTextAsUtf8(const std::string& bytes);

// Why a file cannot be read: the system's error number, or that the path
// names a folder or something else that is not a regular file.
struct FileProblem {
  enum Kind { System, Folder, NotRegular };
  Kind kind;
  int error;  // errno, for System
};

// The number a value text gives, rounded to double: the default for an empty
// text and for one that is not a number (or lies beyond the extended range;
// then `unreadable` is set); a FloatError (overflow) beyond the double range.
double readNumber(const std::string& text, double defaultValue, std::string_view decimalSeparator, bool& unreadable);

// A parameter file on disk, read afresh at every lookup; or a parameter text
// held in memory (the browser page's), read with the same rules.
class ParameterFile {
 public:
  explicit ParameterFile(std::filesystem::path path) : path_(std::move(path)) {}
  // A text held in memory; `name` is its path() for whoever shows it.
  static ParameterFile fromText(std::string text, std::filesystem::path name);
  const std::filesystem::path& path() const { return path_; }

  // Why the file cannot be read now; nullopt when it can (a text always
  // can). Never blocks.
  std::optional<FileProblem> problem() const;

  // The lookup of section/key in the file as it is on disk now.
  IniLookup lookup(std::string_view section, std::string_view key) const;
  // The entry as the file on disk holds it now; nullopt when missing.
  std::optional<IniEntry> readEntry(std::string_view section, std::string_view key) const;
  // The value text as the file on disk holds it now; empty when missing.
  std::string readString(std::string_view section, std::string_view key) const;

  // The number in section/key rounded to double; the default for a missing,
  // empty or malformed value (or one beyond the extended range); a
  // FloatError (overflow) for a number beyond the double range.
  double readFloat(std::string_view section, std::string_view key, double defaultValue,
                   std::string_view decimalSeparator) const;

 private:
  std::filesystem::path path_;
  std::shared_ptr<const std::string> text_;  // null for a file on disk
};

// The parameter file of an executable: its full path with the extension (the
// name's part from its last point on) replaced by ".txt"; a name without a
// point gets ".txt" appended.
std::filesystem::path parameterFilePathFor(const std::string& executablePath);

// The full path of the running executable (under node, of its script).
std::string executablePath();

}  // namespace modalsynth
