// SPDX-License-Identifier: GPL-3.0-or-later
// modalsynth-example-copy SOURCE TARGET
// Makes TARGET from the example parameter file SOURCE, its numbers written
// with the decimal separator in force now, as the programs make the user's
// own file (parameter_location.h): whole or not at all, and never over a file
// that is there already. Used by the build for the copy beside the programs
// in its bin/ folder; not installed (installed programs make the user's own
// file from the example themselves).

#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: modalsynth-example-copy SOURCE TARGET\n";
    return 2;
  }
  return modalsynth::cli::makeExampleCopy(argv[1], argv[2], std::cerr);
}
