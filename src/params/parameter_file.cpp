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
// reading no more than kMaxFileBytes in all.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}

  bool next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
      if (pos_ == end_ && !refill()) return any;
      any = true;
      const char* begin = buffer_.data() + pos_;
      const char* stop = buffer_.data() + end_;
      const char* newline = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(stop - begin)));
      const char* chunkEnd = newline != nullptr ? newline : stop;
      std::size_t room = kMaxLineBytes - std::min(kMaxLineBytes, line.size());
      line.append(begin, std::min(room, static_cast<std::size_t>(chunkEnd - begin)));
      pos_ = static_cast<std::size_t>(chunkEnd - buffer_.data());
      if (newline != nullptr) {
        ++pos_;
        return true;
      }
    }
  }

 private:
  bool refill() {
    if (total_ >= kMaxFileBytes || !in_) return false;
    std::size_t want = std::min(buffer_.size(), kMaxFileBytes - total_);
    in_.read(buffer_.data(), static_cast<std::streamsize>(want));
    end_ = static_cast<std::size_t>(in_.gcount());
    pos_ = 0;
    total_ += end_;
    return end_ > 0;
  }

  std::istream& in_;
  std::array<char, 64 * 1024> buffer_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::size_t total_ = 0;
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

}  // namespace

std::optional<IniEntry> lookupEntry(std::istream& in, std::string_view section, std::string_view key) {
  LineReader reader(in);
  std::string line;
  bool first = true;
  bool inSection = false;  // inside the first occurrence of the section
  bool sectionSeen = false;
  std::string sectionSpelling;
  while (reader.next(line)) {
    std::string_view view = line;
    if (first && view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    first = false;
    view = trim(view);
    if (view.empty() || view.front() == ';' || view.front() == '#') continue;
    if (view.front() == '[') {
      // A section line; without its closing bracket the name runs to the
      // end of the line. Either way it ends the section above it.
      if (inSection) return std::nullopt;  // the section ended without the key
      const std::size_t close = view.find(']');
      const std::string_view name = trim(view.substr(1, close == std::string_view::npos ? close : close - 1));
      if (!sectionSeen && equalNames(name, section)) {
        inSection = true;
        sectionSeen = true;
        sectionSpelling = name;
      }
      continue;
    }
    if (!inSection) continue;
    std::size_t equals = view.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = trim(view.substr(0, equals));
    if (!equalNames(name, key)) continue;
    std::string_view value = trim(view.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return IniEntry{std::move(sectionSpelling), std::string(name), std::string(value.substr(0, kMaxValueLength))};
  }
  return std::nullopt;
}

std::string lookupValue(std::istream& in, std::string_view section, std::string_view key) {
  std::optional<IniEntry> entry = lookupEntry(in, section, key);
  return entry ? std::move(entry->value) : std::string();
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

std::optional<IniEntry> ParameterFile::readEntry(std::string_view section, std::string_view key) const {
  if (text_) {
    TextBuffer buffer(*text_);
    std::istream in(&buffer);
    return lookupEntry(in, section, key);
  }
  RegularFile file(path_);
  if (!file.isOpen()) return std::nullopt;
  std::istream in(&file);
  return lookupEntry(in, section, key);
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
