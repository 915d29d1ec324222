// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <fstream>

#include "fuzz_target.h"

namespace modalsynth::fuzz {

// The path joins the temporary directory, the process id and the name, so two processes running at
// once use different files; nothing is written until write is called.
ScratchFile::ScratchFile(const char* name)
    : path_(std::filesystem::temp_directory_path() /
            ("modalsynth-fuzz-" + std::to_string(::getpid()) + "-" + name + ".txt")) {}

ScratchFile::~ScratchFile() {
  // The error_code overload keeps the destructor from throwing when the file was never written or
  // cannot be removed.
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

const std::filesystem::path& ScratchFile::write(const std::uint8_t* data, std::size_t size) {
  // Truncating means a shorter input fully replaces a longer earlier one.
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing before the check makes a failure to flush the buffered bytes show in the stream state.
  out.close();
  require(static_cast<bool>(out), "cannot write the scratch file " + path_.string());
  return path_;
}

}  // namespace modalsynth::fuzz
