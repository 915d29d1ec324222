// SPDX-License-Identifier: GPL-3.0-or-later
// modalsynth-example-copy SOURCE TARGET
// Makes TARGET from the example parameter file SOURCE, its numbers written
// with the decimal separator in force now, as the programs make the user's
// own file (parameter_location.h): whole or not at all, and never over a file
// that is there already. Used by the build for the copy beside the programs
// in its bin/ folder; not installed (installed programs make the user's own
// file from the example themselves).

#include <cstdio>
#include <filesystem>

#include "cli/cli.h"
#include "params/number_syntax.h"
#include "params/parameter_location.h"

int main(int argc, char** argv) {
  using modalsynth::ParameterLocation;
  if (argc != 3) {
    std::fprintf(stderr, "usage: modalsynth-example-copy SOURCE TARGET\n");
    return 2;
  }
  modalsynth::ParameterPlaces places;
  places.example = std::filesystem::absolute(argv[1]);
  places.perUser = std::filesystem::absolute(argv[2]);
  const ParameterLocation location = modalsynth::locateParameterFile(places, modalsynth::regionalDecimalSeparator());
  if (location.source != ParameterLocation::Source::Missing) return 0;
  std::fprintf(stderr, "modalsynth-example-copy: %s\n",
               modalsynth::problemReason(location, modalsynth::cli::kProblemWords).c_str());
  return 1;
}
