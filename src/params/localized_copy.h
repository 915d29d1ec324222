// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A copy of the example parameter file (the build's beside its programs, and
// the per-user file the programs make on a first run) is written for the
// user who makes it: its numbers use the decimal separator in force at that
// moment, so that the programs read it as written under that user's
// regional settings.

#include <string>
#include <string_view>

namespace modalsynth {

// An INI text with the decimal points of its values replaced by the given
// separator. Comment lines, section lines and key names stay as they are.
std::string withDecimalSeparator(std::string_view text, std::string_view decimalSeparator);

}  // namespace modalsynth
