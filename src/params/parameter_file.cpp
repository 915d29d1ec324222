// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/parameter_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <streambuf>
#include <system_error>

#include "arith/float_model.h"
#include "params/number_syntax.h"
#include "platform/platform.h"

namespace modalsynth {

namespace {

// Blanks are space, tab and vertical tab; a CR is the first half of a CR LF
// line end.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNames(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// Splits a stream into lines, each cut to its first kMaxLineBytes bytes,
// reading no more than kMaxFileBytes of the stream in all. A stream that
// starts with a UTF-16 byte-order mark is decoded to UTF-8 (the mark
// dropped); its first chunk of bytes is kept in view for telling what the
// text looks like.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}

  bool next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
      if (pos_ == end_ && !refill()) return any;
      any = true;
      const char* begin = data_ + pos_;
      const char* stop = data_ + end_;
      const char* newline = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(stop - begin)));
      const char* chunkEnd = newline != nullptr ? newline : stop;
      std::size_t room = kMaxLineBytes - std::min(kMaxLineBytes, line.size());
      line.append(begin, std::min(room, static_cast<std::size_t>(chunkEnd - begin)));
      pos_ = static_cast<std::size_t>(chunkEnd - data_);
      if (newline != nullptr) {
        ++pos_;
        endedInNewline_ = true;
        return true;
      }
      endedInNewline_ = false;
    }
  }

  // Whether the line next() gave last ended in a newline.
  bool endedInNewline() const { return endedInNewline_; }

  // The shape the first bytes alone tell (UTF-16 without its mark, binary);
  // nullopt for what looks like text.
  std::optional<IniShape> byteShape() const {
    if (utf16_ != Utf16::None || firstBytes_ == 0) return std::nullopt;
    const std::size_t pairs = firstBytes_ / 2;
    // Mostly-ASCII UTF-16 has a NUL in every other byte.
    if (pairs > 0 && (nulEven_ * 10 >= pairs * 4 || nulOdd_ * 10 >= pairs * 4) && (nulEven_ == 0 || nulOdd_ == 0))
      return IniShape::Utf16WithoutMark;
    if (nulEven_ + nulOdd_ > 0 || controls_ * 10 > firstBytes_) return IniShape::Binary;
    return std::nullopt;
  }

 private:
  enum class Utf16 { Undecided, None, Little, Big };

  bool refill() {
    if (utf16_ == Utf16::Undecided) {
      if (!readRaw()) return false;
      noteFirstBytes();
      const auto* b = reinterpret_cast<const unsigned char*>(buffer_.data());
      if (end_ >= 2 && b[0] == 0xff && b[1] == 0xfe) {
        utf16_ = Utf16::Little;
      } else if (end_ >= 2 && b[0] == 0xfe && b[1] == 0xff) {
        utf16_ = Utf16::Big;
      } else {
        utf16_ = Utf16::None;
        return true;
      }
      decode(2);
      return true;
    }
    if (!readRaw()) {
      if (utf16_ == Utf16::None || !flushDecoder()) return false;
      return true;
    }
    if (utf16_ != Utf16::None) decode(0);
    return true;
  }

  // Reads the next bytes of the stream into buffer_, as the lines' view.
  bool readRaw() {
    if (total_ >= kMaxFileBytes || !in_) return false;
    std::size_t want = std::min(buffer_.size(), kMaxFileBytes - total_);
    in_.read(buffer_.data(), static_cast<std::streamsize>(want));
    end_ = static_cast<std::size_t>(in_.gcount());
    pos_ = 0;
    total_ += end_;
    data_ = buffer_.data();
    return end_ > 0;
  }

  void noteFirstBytes() {
    firstBytes_ = end_;
    for (std::size_t i = 0; i < end_; ++i) {
      const auto c = static_cast<unsigned char>(buffer_[i]);
      if (c == 0) {
        ++(i % 2 == 0 ? nulEven_ : nulOdd_);
      } else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') || c == 0x7f) {
        ++controls_;
      }
    }
  }

  void appendUtf8(char32_t c) {
    if (c < 0x80) {
      decoded_ += static_cast<char>(c);
    } else if (c < 0x800) {
      decoded_ += static_cast<char>(0xc0 | (c >> 6));
      decoded_ += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      decoded_ += static_cast<char>(0xe0 | (c >> 12));
      decoded_ += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      decoded_ += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      decoded_ += static_cast<char>(0xf0 | (c >> 18));
      decoded_ += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      decoded_ += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      decoded_ += static_cast<char>(0x80 | (c & 0x3f));
    }
  }

  // One UTF-16 code unit; a surrogate without its partner becomes U+FFFD.
  void takeUnit(char16_t unit) {
    if (high_ != 0) {
      if (unit >= 0xdc00 && unit <= 0xdfff) {
        appendUtf8(0x10000 + ((static_cast<char32_t>(high_) - 0xd800) << 10) + (unit - 0xdc00));
        high_ = 0;
        return;
      }
      appendUtf8(0xfffd);
      high_ = 0;
    }
    if (unit >= 0xd800 && unit <= 0xdbff) {
      high_ = unit;
    } else if (unit >= 0xdc00 && unit <= 0xdfff) {
      appendUtf8(0xfffd);
    } else {
      appendUtf8(unit);
    }
  }

  // Decodes buffer_'s bytes from `from` on into decoded_, as the lines' view.
  void decode(std::size_t from) {
    decoded_.clear();
    for (std::size_t i = from; i < end_; ++i) {
      const auto byte = static_cast<unsigned char>(buffer_[i]);
      if (odd_ < 0) {
        odd_ = byte;
        continue;
      }
      const auto first = static_cast<unsigned>(odd_);
      odd_ = -1;
      takeUnit(static_cast<char16_t>(utf16_ == Utf16::Little ? (byte << 8) | first : (first << 8) | byte));
    }
    data_ = decoded_.data();
    pos_ = 0;
    end_ = decoded_.size();
  }

  // At the end of the stream: a high surrogate left alone; whether it gave
  // anything to read. A lone last byte is dropped.
  bool flushDecoder() {
    if (high_ == 0) return false;
    decoded_.clear();
    appendUtf8(0xfffd);
    high_ = 0;
    data_ = decoded_.data();
    pos_ = 0;
    end_ = decoded_.size();
    return true;
  }

  std::istream& in_;
  std::array<char, 64 * 1024> buffer_{};
  std::string decoded_;
  const char* data_ = nullptr;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::size_t total_ = 0;
  Utf16 utf16_ = Utf16::Undecided;
  int odd_ = -1;       // a code unit's first byte, waiting for its second
  char16_t high_ = 0;  // a high surrogate, waiting for its low one
  std::size_t firstBytes_ = 0, nulEven_ = 0, nulOdd_ = 0, controls_ = 0;
  bool endedInNewline_ = false;
};

// A regular file opened for reading, as a stream. Opening does not block on
// a FIFO or a device, and anything but a regular file is refused: the
// stream is then closed and `problem` says why.
class RegularFile : public std::streambuf {
 public:
  explicit RegularFile(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
      problem = {FileProblem::System, errno};
      return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
      problem = {FileProblem::System, errno};
    } else if (S_ISDIR(info.st_mode)) {
      problem = {FileProblem::Folder, 0};
    } else if (!S_ISREG(info.st_mode)) {
      problem = {FileProblem::NotRegular, 0};
    }
    if (problem) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RegularFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  std::optional<FileProblem> problem;

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (fd_ < 0) return traits_type::eof();
    ssize_t n;
    do {
      n = ::read(fd_, buffer_.data(), buffer_.size());
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  int fd_ = -1;
  std::array<char, 64 * 1024> buffer_{};
};

// A text held in memory as a stream, without a copy.
class TextBuffer : public std::streambuf {
 public:
  explicit TextBuffer(const std::string& text) {
    char* begin = const_cast<char*>(text.data());  // only ever read
    setg(begin, begin, begin + text.size());
  }
};

// What one line of the text is to a lookup (the byte-order mark already
// left out of the first line).
struct IniLine {
  enum class Kind { Blank, Comment, Section, Entry, Other };
  Kind kind = Kind::Blank;
  std::string_view name;   // Section: its name; Entry: the key as written
  std::string_view value;  // Entry: the value, blanks around it left out, quotes kept
};

IniLine classify(std::string_view line) {
  const std::string_view view = trim(line);
  if (view.empty()) return {};
  if (view.front() == ';' || view.front() == '#') return {IniLine::Kind::Comment, {}, {}};
  if (view.front() == '[') {
    // Without its closing bracket the name runs to the end of the line.
    const std::size_t close = view.find(']');
    return {IniLine::Kind::Section, trim(view.substr(1, close == std::string_view::npos ? close : close - 1)), {}};
  }
  const std::size_t equals = view.find('=');
  if (equals == std::string_view::npos) return {IniLine::Kind::Other, {}, {}};
  return {IniLine::Kind::Entry, trim(view.substr(0, equals)), trim(view.substr(equals + 1))};
}

std::string_view unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

IniLookup lookupIni(std::istream& in, std::string_view section, std::string_view key) {
  LineReader reader(in);
  std::string line;
  bool first = true;
  bool inSection = false;  // inside the first occurrence of the section
  bool sectionSeen = false;
  bool anySection = false, anyText = false;
  IniLookup result;
  result.entry.key = key;
  while (reader.next(line)) {
    std::string_view view = line;
    if (first && view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    first = false;
    const IniLine read = classify(view);
    if (read.kind == IniLine::Kind::Blank) continue;
    anyText = true;
    if (read.kind == IniLine::Kind::Section) {
      // A section line ends the section above it.
      if (inSection) {  // the section ended without the key
        result.found = IniLookup::Found::MissingKey;
        return result;
      }
      anySection = true;
      if (!sectionSeen && equalNames(read.name, section)) {
        inSection = true;
        sectionSeen = true;
        result.entry.section = read.name;
      }
      continue;
    }
    if (!inSection || read.kind != IniLine::Kind::Entry || !equalNames(read.name, key)) continue;
    result.found = IniLookup::Found::Entry;
    result.entry.key = read.name;
    result.entry.value = unquoted(read.value).substr(0, kMaxValueLength);
    return result;
  }
  result.found = sectionSeen ? IniLookup::Found::MissingKey : IniLookup::Found::MissingSection;
  if (!sectionSeen) result.entry.section = section;
  if (std::optional<IniShape> shape = reader.byteShape())
    result.shape = shape;
  else
    result.shape = !anyText ? IniShape::Empty : anySection ? IniShape::Ini : IniShape::NoSections;
  return result;
}

std::optional<IniEntry> lookupEntry(std::istream& in, std::string_view section, std::string_view key) {
  IniLookup lookup = lookupIni(in, section, key);
  if (lookup.found != IniLookup::Found::Entry) return std::nullopt;
  return std::move(lookup.entry);
}

std::string lookupValue(std::istream& in, std::string_view section, std::string_view key) {
  std::optional<IniEntry> entry = lookupEntry(in, section, key);
  return entry ? std::move(entry->value) : std::string();
}

IniPlace placeInText(std::string_view text, std::string_view section, std::string_view key) {
  IniPlace place;
  text = text.substr(0, kMaxFileBytes);
  place.insert = text.size();
  bool inSection = false;  // inside the first occurrence of the section
  std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (start < text.size()) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
    const IniLine read = classify(text.substr(start, std::min(end - start, kMaxLineBytes)));
    const std::size_t lineStart = start;
    start = next;
    if (read.kind == IniLine::Kind::Blank || read.kind == IniLine::Kind::Comment) continue;
    if (read.kind == IniLine::Kind::Section) {
      if (inSection) {  // the section ends here without the key
        place.insert = lineStart;
        return place;
      }
      if (!place.sectionFound && equalNames(read.name, section)) {
        inSection = true;
        place.sectionFound = true;
        place.insert = next;
      }
      continue;
    }
    if (!inSection) continue;
    place.insert = next;
    if (read.kind == IniLine::Kind::Entry && equalNames(read.name, key)) {
      place.found = true;
      place.valueBegin = static_cast<std::size_t>(read.value.data() - text.data());
      place.valueEnd = place.valueBegin + read.value.size();
      return place;
    }
  }
  return place;
}

std::string textWithValue(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view value) {
  std::string line(value);
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  const IniPlace place = placeInText(text, section, key);
  std::string out(text);
  if (place.found) return out.replace(place.valueBegin, place.valueEnd - place.valueBegin, line);
  // A new line, with the line ending the text already uses.
  const std::size_t lf = text.find('\n');
  const std::string eol = lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
  const bool open = !text.empty() && text.back() != '\n';  // the last line has no line ending
  if (place.sectionFound) {
    const std::string before = place.insert == text.size() && open ? eol : "";
    return out.insert(place.insert, before + std::string(key) + "=" + line + eol);
  }
  const std::string before = (open ? eol : "") + (text.empty() ? "" : eol);
  return out + before + "[" + std::string(section) + "]" + eol + std::string(key) + "=" + line + eol;
}

std::string parameterTextAsUtf8(const std::string& bytes) {
  if (!bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF")) return bytes;
  TextBuffer buffer(bytes);
  std::istream in(&buffer);
  LineReader reader(in);
  std::string out, line;
  while (reader.next(line)) {
    out += line;
    if (reader.endedInNewline()) out += '\n';
  }
  return out;
}

ParameterFile ParameterFile::fromText(std::string text, std::filesystem::path name) {
  ParameterFile file(std::move(name));
  file.text_ = std::make_shared<const std::string>(std::move(text));
  return file;
}

std::optional<FileProblem> ParameterFile::problem() const {
  if (text_) return std::nullopt;
  RegularFile file(path_);
  return file.problem;
}

IniLookup ParameterFile::lookup(std::string_view section, std::string_view key) const {
  if (text_) {
    TextBuffer buffer(*text_);
    std::istream in(&buffer);
    return lookupIni(in, section, key);
  }
  RegularFile file(path_);
  if (!file.isOpen()) {
    IniLookup missing;
    missing.entry = {std::string(section), std::string(key), {}};
    return missing;
  }
  std::istream in(&file);
  return lookupIni(in, section, key);
}

std::optional<IniEntry> ParameterFile::readEntry(std::string_view section, std::string_view key) const {
  IniLookup found = lookup(section, key);
  if (found.found != IniLookup::Found::Entry) return std::nullopt;
  return std::move(found.entry);
}

std::string ParameterFile::readString(std::string_view section, std::string_view key) const {
  std::optional<IniEntry> entry = readEntry(section, key);
  return entry ? std::move(entry->value) : std::string();
}

double readNumber(const std::string& text, double defaultValue, std::string_view sep, bool& unreadable) {
  unreadable = false;
  if (text.empty()) return defaultValue;
  std::optional<extended> value = parseNumber(text, sep);
  if (!value) {
    unreadable = true;
    return defaultValue;
  }
  return storeDouble(*value);
}

double ParameterFile::readFloat(std::string_view section, std::string_view key, double defaultValue,
                                std::string_view decimalSeparator) const {
  bool unreadable;
  return readNumber(readString(section, key), defaultValue, decimalSeparator, unreadable);
}

std::filesystem::path parameterFilePathFor(const std::string& exe) {
  std::size_t mark = exe.find_last_of("./");
  std::string base = (mark != std::string::npos && exe[mark] == '.') ? exe.substr(0, mark) : exe;
  return base + ".txt";
}

std::string executablePath() { return platform::executablePath(); }

}  // namespace modalsynth
