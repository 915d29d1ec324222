// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program: one window.

#include "gui/application.h"

int main(int argc, char** argv) { return modalsynth::runWindowProgram(argc, argv, MODALSYNTH_VERSION); }
