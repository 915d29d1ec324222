// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the programs find their parameter file, in this order:
//   1. modalsynth.txt beside the program, when it is there (the portable way:
//      a build or an unpacked folder of its own);
//   2. $XDG_CONFIG_HOME/modalsynth/modalsynth.txt, or
//      ~/.config/modalsynth/modalsynth.txt when that variable is unset, empty
//      or not an absolute path.
// Anything at (2), a folder or a FIFO too, is taken for the per-user file:
// it is never replaced, and reading it tells why it cannot be read.
// When neither is there, (2) is first made from the example that ships with
// the program (<prefix>/share/modalsynth/examples/modalsynth.txt beside
// <prefix>/bin), its numbers written with the decimal separator in force.
// An existing file is never changed, and the new one appears whole or not at
// all: it is written to a temporary file in the same folder and then moved
// into place only if no file is there, so that two programs starting at
// once, or a crash, never leave a half-written or replaced file (but under
// node, whose file system can neither link nor rename without replacing, two
// programs starting in the same instant may each put the same copy there).
// When (2) cannot be made, the command reads as with a missing file (every
// value 0.1) and the location says why.

#include <filesystem>
#include <string>
#include <string_view>

#include "params/parameter_file.h"

namespace modalsynth {

inline constexpr const char* kParameterFileName = "modalsynth.txt";

struct ParameterPlaces {
  std::filesystem::path beside;   // the file beside the program
  std::filesystem::path perUser;  // the per-user file; empty when no home folder is known
  std::filesystem::path example;  // the example that ships with the program
};

// The per-user file for these values of XDG_CONFIG_HOME and HOME (either may
// be null); empty when neither gives an absolute folder.
std::filesystem::path perUserParameterFile(const char* xdgConfigHome, const char* home);

// The places for a program whose file beside it is `beside`, under the
// environment now (the home folder from the user database when HOME is not
// an absolute path).
ParameterPlaces parameterPlaces(const std::filesystem::path& beside);

struct ParameterLocation {
  enum class Source {
    Beside,   // the file beside the program
    PerUser,  // the per-user file, there already
    Created,  // the per-user file, made now from the example
    Missing,  // none: the command reads as with a missing file
  };
  // Why a missing per-user file could not be made.
  enum class Problem {
    None,
    NoHome,          // no home folder is known
    NoExample,       // the example cannot be read (problemPath, error)
    FolderNotMade,   // a folder on the way cannot be made (problemPath, error)
    FileNotWritten,  // the file cannot be written there (problemPath, error)
  };

  Source source = Source::Missing;
  std::filesystem::path path;  // the file to read; empty when Missing
  ParameterPlaces places;
  Problem problem = Problem::None;
  std::filesystem::path problemPath;
  int error = 0;  // errno of the failing call
};

// Finds the parameter file, making the per-user one from the example when
// neither is there. Never throws for a file-system problem.
ParameterLocation locateParameterFile(const ParameterPlaces& places, std::string_view decimalSeparator);

}  // namespace modalsynth
