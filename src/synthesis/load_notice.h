// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window tells after a command about the parameter file, beside
// the echo: each value present but not a number (and that 0.1 was used),
// that no parameter file could be found or made, or that one was just made
// from the example. The same facts the command-line tool writes as warnings.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "params/parameter_file.h"
#include "params/parameter_location.h"
#include "synthesis/load.h"

namespace modalsynth {

// Gathers what a load found, for the notice.
class LoadFindings : public LoadObserver {
 public:
  void unreadableValue(const IniEntry& entry, double /*defaultValue*/) override { unreadable.push_back(entry); }
  void loaded(const ParameterSet& /*ps*/) override { complete = true; }

  std::vector<IniEntry> unreadable;
  bool complete = false;
};

// Values named one by one in the notice; more are counted.
inline constexpr std::size_t kNoticeValuesNamed = 3;
// Characters of a value text shown; a longer one is shortened at a blank.
inline constexpr std::size_t kNoticeValueChars = 40;

// The notice in the window's language; empty when there is nothing to tell.
// `fileProblem` is why the located file cannot be read (it is there but is
// a folder, or unreadable), when it cannot.
std::string loadNotice(const ParameterLocation& location, const std::optional<FileProblem>& fileProblem,
                       const std::vector<IniEntry>& unreadable, std::string_view decimalSeparator);

}  // namespace modalsynth
