// SPDX-License-Identifier: GPL-3.0-or-later
// modalsynth-example-copy SOURCE TARGET
// Puts the example parameter file SOURCE at TARGET, its numbers written with
// the decimal separator in force now (localized_copy.h), unless TARGET is
// there already: a user's own file is never replaced. Used by the build for
// the copy beside the programs in its bin/ folder; not installed (installed
// programs make the user's own file from the example themselves).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "params/localized_copy.h"
#include "params/number_syntax.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: modalsynth-example-copy SOURCE TARGET\n");
    return 2;
  }
  const std::filesystem::path source = argv[1];
  const std::filesystem::path target = argv[2];
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) return 0;

  std::ifstream in(source, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "modalsynth-example-copy: cannot read %s\n", source.c_str());
    return 1;
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << modalsynth::withDecimalSeparator(text.str(), modalsynth::regionalDecimalSeparator());
  out.close();
  if (!out) {
    std::fprintf(stderr, "modalsynth-example-copy: cannot write %s\n", target.c_str());
    return 1;
  }
  return 0;
}
