// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks a command-line tool's JSON document against the report the same
// command wrote: the "report" array is the report, and every number the
// document holds gives back, through the report's own formats, the line
// that shows it. Shared by the command-line tests and the sweep fuzz target.

#include <string>
#include <vector>

namespace modalsynth::hardening {

// What is wrong with the document, or an empty text.
std::string checkJsonDocument(const std::string& document, const std::vector<std::string>& report);

}  // namespace modalsynth::hardening
