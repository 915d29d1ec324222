// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the programs ask of the system they run on, one source file a
// platform: platform_posix.cpp (Linux and the like) and platform_wasm.cpp
// (WebAssembly under node); the build takes the one for its target. Nothing
// here depends on the rest of the program.

#include <string>

namespace modalsynth::platform {

// The full path of the running executable (under node, of the script node
// runs); empty when it cannot be found.
std::string executablePath();

// The decimal separator of the locale with the given name (such as
// "ru_RU.UTF-8"); empty when the system does not know the locale or it names
// no separator.
std::string decimalSeparator(const std::string& localeName);

}  // namespace modalsynth::platform
