// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program from its command line to its end: --help and --version
// print and exit before any display is needed; other arguments go to the
// toolkit; a display that cannot be opened is one line and status 1; then
// the one window until it closes.

namespace modalsynth {

int runWindowProgram(int argc, char** argv, const char* version);

}  // namespace modalsynth
