// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line tool's JSON document: what a command read, reported and
// found, for scripts that should not parse report lines.
//
//   command            "sweep" or "coefficients"
//   parameter_file     the path of the parameter file read, or null when none
//   decimal_separator  the separator the numbers were read with
//   parameters         the thirteen inputs by key name, or null when the load failed
//   values_not_read    each value read as 0.1 instead: {section, key, text,
//                      reason}, reason missing_section, missing_key, empty
//                      or not_a_number, text null where there is none
//   report             the report lines, as standard output gets them
//   end                sweep: completed, not_applicable, step_stalled,
//                      degree_limit, no_degree or error;
//                      coefficients: completed, not_a_number or error
//   error              the error text, or null
//   sweep:         degrees, minimum {alfa, e}, limit {alfa, u, e},
//                  optimum {alfa, e, Ke, b2, b1} (each object or null)
//   coefficients:  alfa, Ke, b2, b1 (or nulls)
// Numbers are single-precision values written with the fewest digits that
// give them back exactly, always with a decimal point; the count of degrees
// is an integer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "params/parameter_set.h"
#include "session/session.h"

namespace modalsynth::cli {

struct JsonReport {
  using Coefficients = SessionResult::Coefficients;

  std::string command;  // "sweep" or "coefficients"
  std::optional<std::string> parameterFile;
  std::string decimalSeparator;
  std::optional<ParameterSet> parameters;
  std::vector<ValueNotRead> valuesNotRead;
  std::vector<std::string> report;
  std::string end;  // coefficients only; a sweep's comes from its result
  std::optional<std::string> error;
  SweepResult sweep;
  std::optional<Coefficients> coefficients;

  // The document, indented, ending in a newline.
  std::string document() const;
};

// The name a reason for a value not read has in the document.
std::string_view reasonName(ValueNotRead::Reason reason);

// The name a sweep's ending has in the document.
std::string_view endName(SweepResult::End end);

// Gives every number in a JSON text that has an exponent but no decimal
// point one ("1e+20" becomes "1.0e+20"); strings are left alone.
std::string withDecimalPoints(std::string_view json);

}  // namespace modalsynth::cli
