// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window (and the page) tells under its command buttons after a
// command, beside the echo: each value that could not be read (and that 0.1
// was used), that no parameter file could be found or made, that the one
// found cannot be read, or that one was just made from the example. The
// same facts the command-line tool writes as warnings, in the window's
// language.

#include <cstddef>
#include <string>

#include "session/session.h"

namespace modalsynth {

// Values named one by one in the notice; more are counted.
inline constexpr std::size_t kNoticeValuesNamed = 3;
// Characters of a value text shown; a longer one is shortened at a blank.
inline constexpr std::size_t kNoticeValueChars = 40;

// The notice for a command's result; empty when there is nothing to tell.
std::string sessionNotice(const SessionResult& result);

}  // namespace modalsynth
