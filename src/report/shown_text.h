// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text from a parameter file as the programs show it on one line (a
// warning, the window's notice): control characters and bytes that are not
// part of a well-formed UTF-8 character as \xNN escapes, every other
// character as it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace modalsynth {

// Appends the character of `text` that starts at byte `at` as it is shown,
// and returns where the next one starts. A well-formed UTF-8 sequence is one
// character; any other byte is one character of its own, escaped.
std::size_t appendShownCharacter(std::string& out, std::string_view text, std::size_t at);

// The whole text as it is shown.
std::string shownText(std::string_view text);

}  // namespace modalsynth
