// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/file_trouble.h"

#include <cstring>

namespace modalsynth {

std::string problemReason(const FileTrouble& trouble, const ProblemWords& words) {
  // Only the three kinds that name a path set this; every other kind has already returned.
  const char* what = nullptr;  // before the path of a file or folder that could not be made
  switch (trouble.kind) {
    case FileTrouble::Kind::None:
      return {};
    case FileTrouble::Kind::NoHome:
      return words.noHome;
    case FileTrouble::Kind::IsFolder:
      return words.isFolder;
    case FileTrouble::Kind::NotRegularFile:
      return words.notRegularFile;
    case FileTrouble::Kind::System:
      return std::strerror(trouble.error);
    case FileTrouble::Kind::NoExample:
      what = words.noExample;
      break;
    case FileTrouble::Kind::FolderNotMade:
      what = words.folderNotMade;
      break;
    case FileTrouble::Kind::FileNotWritten:
      what = words.fileNotWritten;
      break;
  }
  // With the window's words this reads as the lead words, the path, then the system's reason for
  // trouble.error in parentheses, since systemBefore is " (" and systemAfter is ")".
  return what + trouble.path.string() + words.systemBefore + std::strerror(trouble.error) + words.systemAfter;
}

}  // namespace modalsynth
