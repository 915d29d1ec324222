// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why the parameter file could not be made or read, as plain data, and the
// one mapping from it to words: each front end gives its own words.

#include <filesystem>
#include <string>

namespace modalsynth {

struct FileTrouble {
  enum class Kind {
    None,
    NoHome,          // no home folder is known
    NoExample,       // the example cannot be read (path, error)
    FolderNotMade,   // a folder on the way cannot be made (path, error)
    FileNotWritten,  // the file cannot be written there (path, error)
    IsFolder,        // the file is a folder
    NotRegularFile,  // the file is there but is no regular file
    System,          // the file cannot be opened (error)
  };
  Kind kind = Kind::None;
  std::filesystem::path path;
  int error = 0;  // errno of the failing call

  explicit operator bool() const { return kind != Kind::None; }
};

// The words in which a program says why the parameter file could not be
// made or read; the system's reason for a file that could not be made
// stands between systemBefore and systemAfter, after the path.
struct ProblemWords {
  const char* noHome;
  const char* noExample;       // before the example's path
  const char* folderNotMade;   // before the folder's path
  const char* fileNotWritten;  // before the file's path
  const char* isFolder;
  const char* notRegularFile;
  const char* systemBefore;
  const char* systemAfter;
};

// The reason in these words; empty for None. A file that cannot be opened
// gives the system's reason alone.
std::string problemReason(const FileTrouble& trouble, const ProblemWords& words);

}  // namespace modalsynth
