// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/parameter_location.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "params/localized_copy.h"
#include "params/parameter_file.h"

namespace modalsynth {

namespace {

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Something other than a folder is at the path (a file, or a link to one).
bool isThere(const std::filesystem::path& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Anything at all is at the path (a file, a folder, a FIFO, a device, or a
// link to one).
bool isAnything(const std::filesystem::path& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string homeFromUserDatabase() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
  return isAbsolute(found->pw_dir) ? std::string(found->pw_dir) : std::string();
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; the errno of a failed close, else 0.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The example's text; an errno when it cannot be read.
int readExample(const std::filesystem::path& path, std::string& text) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return errno;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxFileBytes) return EFBIG;
  }
}

// Makes the folder and those above it that are missing, each readable by
// its owner only (as the base directory rules ask for). The folder that
// could not be made and the errno, or an empty path.
std::filesystem::path makeFolders(const std::filesystem::path& folder, int& error) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    error = ENOTDIR;
    return folder;
  }
  if (errno != ENOENT) {
    error = errno;
    return folder;
  }
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    std::filesystem::path failed = makeFolders(folder.parent_path(), error);
    if (!failed.empty()) return failed;
  }
  if (::mkdir(folder.c_str(), 0700) != 0 &&
      !(errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
    error = errno;
    return folder;
  }
  return {};
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

enum class Placed { Created, WasThere, Failed };

// Errors by which a link or a rename says the file system or the C library
// cannot do it at all (WebAssembly's, under node, refuses every hard link
// with EMLINK), as opposed to a fault of this folder or file.
bool cannotDoIt(int error) {
  return error == EPERM || error == EMLINK || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
         error == ENOTSUP;
}

// Moves the finished `temporary` to `target` without replacing a file there:
// a hard link where the file system has them, else a rename that never
// replaces, else (a C library with neither) a look at the target and a plain
// rename. Only that last way can replace a file made in the moment between,
// and such a file can only be another copy of the same example.
Placed moveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& target, int& error) {
  if (::link(temporary.c_str(), target.c_str()) == 0) return Placed::Created;
  if (errno == EEXIST) return Placed::WasThere;
  const int linkError = errno;
  if (!cannotDoIt(linkError)) {
    error = linkError;
    return Placed::Failed;
  }
#if defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return Placed::Created;
  if (errno == EEXIST) return Placed::WasThere;
  if (!cannotDoIt(errno)) {
    error = errno;
    return Placed::Failed;
  }
#endif
  struct stat there {};
  if (::lstat(target.c_str(), &there) == 0) return Placed::WasThere;
  if (errno != ENOENT) {
    error = errno;
    return Placed::Failed;
  }
  if (::rename(temporary.c_str(), target.c_str()) == 0) return Placed::Created;
  error = errno;
  return Placed::Failed;
}

// Puts `text` at `target` unless a file is there: a temporary file in the
// same folder, written and synced, then moved into place without replacing
// anything. An existing file is left alone.
Placed placeNewFile(const std::filesystem::path& target, const std::string& text, int& error) {
  const std::filesystem::path folder = target.parent_path();
  std::filesystem::path temporary;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    std::string name(1, '.');
    name.append(target.filename().string()).append(1, '.').append(std::to_string(::getpid()));
    name.append(1, '.').append(std::to_string(attempt)).append(".tmp");
    temporary = folder / name;
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) {
    error = errno;
    return Placed::Failed;
  }
  Descriptor fd(raw);
  if (!writeAll(fd.get(), text) || ::fsync(fd.get()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    return Placed::Failed;
  }
  if (const int closeError = fd.close(); closeError != 0) {
    error = closeError;
    ::unlink(temporary.c_str());
    return Placed::Failed;
  }

  const Placed placed = moveIntoPlace(temporary, target, error);
  ::unlink(temporary.c_str());
  if (placed == Placed::Created) {
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
  }
  return placed;
}

}  // namespace

std::filesystem::path perUserParameterFile(const char* xdgConfigHome, const char* home) {
  std::filesystem::path config;
  if (isAbsolute(xdgConfigHome))
    config = xdgConfigHome;
  else if (isAbsolute(home))
    config = std::filesystem::path(home) / ".config";
  else
    return {};
  return config / "modalsynth" / kParameterFileName;
}

ParameterPlaces parameterPlaces(const std::filesystem::path& beside) {
  ParameterPlaces places;
  places.beside = beside;
  const char* home = std::getenv("HOME");
  std::string databaseHome;
  if (!isAbsolute(home)) {
    databaseHome = homeFromUserDatabase();
    home = databaseHome.empty() ? nullptr : databaseHome.c_str();
  }
  places.perUser = perUserParameterFile(std::getenv("XDG_CONFIG_HOME"), home);
  // <prefix>/bin/program and <prefix>/share/modalsynth/examples/.
  places.example = beside.parent_path().parent_path() / "share" / "modalsynth" / "examples" / kParameterFileName;
  return places;
}

ParameterLocation locateParameterFile(const ParameterPlaces& places, std::string_view decimalSeparator) {
  ParameterLocation location;
  location.places = places;
  auto found = [&](ParameterLocation::Source source, const std::filesystem::path& path) {
    location.source = source;
    location.path = path;
    return location;
  };
  auto missing = [&](ParameterLocation::Problem problem, const std::filesystem::path& path, int error) {
    location.source = ParameterLocation::Source::Missing;
    location.problem = problem;
    location.problemPath = path;
    location.error = error;
    return location;
  };
  if (isThere(places.beside)) return found(ParameterLocation::Source::Beside, places.beside);
  if (places.perUser.empty()) return missing(ParameterLocation::Problem::NoHome, {}, 0);
  // Whatever is at the per-user place is the per-user file: a folder or a
  // FIFO there is never replaced, and reading it says why it cannot be read.
  if (isAnything(places.perUser)) return found(ParameterLocation::Source::PerUser, places.perUser);

  std::string example;
  if (const int error = readExample(places.example, example); error != 0)
    return missing(ParameterLocation::Problem::NoExample, places.example, error);
  int error = 0;
  if (std::filesystem::path folder = makeFolders(places.perUser.parent_path(), error); !folder.empty())
    return missing(ParameterLocation::Problem::FolderNotMade, folder, error);
  switch (placeNewFile(places.perUser, withDecimalSeparator(example, decimalSeparator), error)) {
    case Placed::Created:
      return found(ParameterLocation::Source::Created, places.perUser);
    case Placed::WasThere:
      // Another program made it a moment ago: it is whole, read it.
      // Whatever is at the per-user place is the per-user file: a folder or a
      // FIFO there is never replaced, and reading it says why it cannot be read.
      if (isAnything(places.perUser)) return found(ParameterLocation::Source::PerUser, places.perUser);
      return missing(ParameterLocation::Problem::FileNotWritten, places.perUser, EEXIST);
    case Placed::Failed:
      break;
  }
  return missing(ParameterLocation::Problem::FileNotWritten, places.perUser, error);
}

}  // namespace modalsynth
