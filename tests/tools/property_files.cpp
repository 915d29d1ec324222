// SPDX-License-Identifier: GPL-3.0-or-later
// Writes generated parameter files (the property tests' generator) into a
// folder, for comparing whole program runs between builds:
//   modalsynth-property-files FOLDER COUNT
// Files read with a comma as decimal separator are named *-comma.txt, the
// others *-point.txt.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "file_generator.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: modalsynth-property-files FOLDER COUNT\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int count = std::atoi(argv[2]);
  std::filesystem::create_directories(folder);
  modalsynth::hardening::FileGenerator generator(20261212);
  for (int n = 0; n < count; ++n) {
    const modalsynth::hardening::GeneratedFile f = generator.file(2000);
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%s.txt", n, f.separator == "," ? "comma" : "point");
    std::ofstream(folder / name, std::ios::binary) << f.text;
  }
  return 0;
}
