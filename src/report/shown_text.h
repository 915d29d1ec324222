// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text from a parameter file as the programs show it on one line (a
// warning, the window's notice): control characters as \xNN escapes, every
// other character as it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace modalsynth {

// Appends the character of `text` that starts at byte `at` as it is shown,
// and returns where the next one starts. A UTF-8 sequence is one character.
std::size_t appendShownCharacter(std::string& out, std::string_view text, std::size_t at);

}  // namespace modalsynth
