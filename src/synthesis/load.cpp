// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/load.h"

#include <optional>
#include <string>

#include "arith/float_model.h"
#include "report/messages.h"

namespace modalsynth {

void LoadParameters(ParameterSet& ps, const ParameterFile& file, std::string_view sep, ReportSink& report,
                    LoadObserver* observer) {
  // A key that is not found is read as an empty text, so readNumber returns kDefaultValue. A
  // storeSingle overflow is reported to the observer and rethrown, which ends the load with the
  // later fields left as they were.
  auto read = [&](const char* section, const char* key, float& field) {
    const IniLookup lookup = file.lookup(section, key);
    const bool found = lookup.found == IniLookup::Found::Entry;
    bool unreadable = false;
    try {
      const double value = readNumber(found ? lookup.entry.value : std::string(), kDefaultValue, sep, unreadable);
      field = storeSingle(value);
    } catch (const FloatError&) {
      if (observer != nullptr) observer->overflowingValue(lookup.entry);
      throw;
    }
    // This comes after the field is stored, so a value reported as missing, empty or unreadable
    // already holds the default.
    if ((!found || lookup.entry.value.empty() || unreadable) && observer != nullptr)
      observer->valueNotRead(lookup, unreadable, kDefaultValue);
  };
  read("Data", "x1", ps.x1);
  read("Data", "x2", ps.x2);
  read("Data", "x3", ps.x3);
  read("Data", "f0", ps.f0);
  read("Data", "Ku", ps.Ku);
  read("Data", "Kf", ps.Kf);
  read("Data", "part", ps.part);
  read("Data", "u0", ps.u0);
  read("L1P", "a2", ps.a2);
  read("L1P", "a1", ps.a1);
  read("alfa", "alfa1", ps.alfa1);
  read("alfa", "alfa2", ps.alfa2);
  read("alfa", "alfastep", ps.alfastep);
  // The observer hears valuesRead before the echo, so a listener's warnings come before the echo
  // lines.
  if (observer != nullptr) observer->valuesRead();
  AddReportLine(report, msg::kEchoHeading);
  AddReportLine(report, msg::kEchoValues, {ps.x1, ps.x2, ps.x3, ps.f0, ps.Ku, ps.Kf, ps.part, ps.u0, ps.a2, ps.a1});
  // loaded comes only after the echo, and never when an overflow ended the load.
  if (observer != nullptr) observer->loaded(ps);
}

}  // namespace modalsynth
