// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading the parameters for a command: the thirteen inputs read from the
// parameter file and echoed in two report lines.

#include <string_view>

#include "params/parameter_file.h"
#include "params/parameter_set.h"
#include "report/report_log.h"

namespace modalsynth {

// What a caller of LoadParameters may want to hear of beyond the echo: the
// command-line tool warns about values it could not read.
class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  // A value that could not be read, so that the default stands in for it:
  // the file, the section or the key is missing, the value is empty, or it is
  // not a number (or lies beyond the extended range; then `notANumber`).
  virtual void valueNotRead(const IniLookup& /*lookup*/, bool /*notANumber*/, double /*defaultValue*/) {}
  // A number beyond the double or single-precision range: the load ends
  // with a FloatError (overflow) right after this.
  virtual void overflowingValue(const IniEntry& /*entry*/) {}
  // The thirteen values are read, and the echo comes next.
  virtual void valuesRead() {}
  // The load is complete: the thirteen inputs are in the set and echoed.
  virtual void loaded(const ParameterSet& /*ps*/) {}
};

// Reads the thirteen inputs into the set and echoes ten of them as two report
// lines: one lookup in the file for each. An overflow ends it (FloatError)
// before the values line.
void LoadParameters(ParameterSet& ps, const ParameterFile& file, std::string_view decimalSeparator, ReportSink& report,
                    LoadObserver* observer = nullptr);

}  // namespace modalsynth
