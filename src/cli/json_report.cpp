// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_report.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace modalsynth::cli {

namespace {

// Numbers as single-precision floats: the serializer then writes the
// shortest text that reads back as the same float.
using Json =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// True for a minus sign or a digit. withDecimalPoints uses it both to start a number and to keep
// extending one, so the minus after an exponent mark stays inside the run.
bool isNumberStart(char c) { return c == '-' || (c >= '0' && c <= '9'); }

}  // namespace

// Each enumerator has its own name; the trailing return is reached only by a value outside the
// enumeration.
std::string_view endName(SweepResult::End end) {
  switch (end) {
    case SweepResult::End::Completed:
      return "completed";
    case SweepResult::End::NotApplicable:
      return "not_applicable";
    case SweepResult::End::StepStalled:
      return "step_stalled";
    case SweepResult::End::DegreeLimit:
      return "degree_limit";
    case SweepResult::End::NoDegree:
      return "no_degree";
    case SweepResult::End::Error:
      return "error";
    case SweepResult::End::Stopped:
      return "stopped";
  }
  return "error";
}

std::string withDecimalPoints(std::string_view json) {
  std::string out;
  out.reserve(json.size() + 16);
  // Tracks whether the scan is inside a JSON string, so digits in keys or text such as "x1" are
  // copied unchanged.
  bool inString = false;
  for (std::size_t i = 0; i < json.size();) {
    const char c = json[i];
    if (inString) {
      out += c;
      // A backslash copies the escaped character with it, so an escaped quote (\") does not end
      // the string.
      if (c == '\\' && i + 1 < json.size())
        out += json[++i];
      else if (c == '"')
        inString = false;
      ++i;
    } else if (c == '"') {
      inString = true;
      out += c;
      ++i;
    } else if (isNumberStart(c)) {
      std::size_t end = i;
      // The run takes digits, '-', '.', 'e', 'E' and '+'; the dump's own separators (',' ']' '}'
      // or whitespace) end it.
      while (end < json.size() &&
             (isNumberStart(json[end]) || json[end] == '.' || json[end] == 'e' || json[end] == 'E' || json[end] == '+'))
        ++end;
      std::string_view number = json.substr(i, end - i);
      const std::size_t exponent = number.find_first_of("eE");
      // Only a number with an exponent and no point changes: "1e+20" has its exponent at 1, so it
      // becomes "1" + ".0" + "e+20" = "1.0e+20". "2.5e-07" and a plain integer such as the degree
      // count "3" pass unchanged.
      if (exponent != std::string_view::npos && number.find('.') == std::string_view::npos) {
        out += number.substr(0, exponent);
        out += ".0";
        out += number.substr(exponent);
      } else {
        out += number;
      }
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string_view reasonName(ValueNotRead::Reason reason) {
  switch (reason) {
    case ValueNotRead::Reason::MissingSection:
      return "missing_section";
    case ValueNotRead::Reason::MissingKey:
      return "missing_key";
    case ValueNotRead::Reason::Empty:
      return "empty";
    case ValueNotRead::Reason::NotANumber:
      // NotANumber falls through to the shared return below, and so does any value outside the
      // enumeration.
      break;
  }
  return "not_a_number";
}

std::string JsonReport::document() const {
  Json doc;
  doc["command"] = command;
  // An empty optional becomes JSON null, so the key is present either way.
  doc["parameter_file"] = parameterFile ? Json(*parameterFile) : Json(nullptr);
  doc["decimal_separator"] = decimalSeparator;
  if (parameters) {
    const ParameterSet& p = *parameters;
    // The Json alias uses ordered_map, so the thirteen keys are written in this order and not
    // sorted.
    doc["parameters"] = Json{{"x1", p.x1},
                             {"x2", p.x2},
                             {"x3", p.x3},
                             {"f0", p.f0},
                             {"Ku", p.Ku},
                             {"Kf", p.Kf},
                             {"part", p.part},
                             {"u0", p.u0},
                             {"a2", p.a2},
                             {"a1", p.a1},
                             {"alfa1", p.alfa1},
                             {"alfa2", p.alfa2},
                             {"alfastep", p.alfastep}};
  } else {
    doc["parameters"] = nullptr;
  }
  // Starts as an empty array, so the document holds [] rather than null when every value was read.
  Json notRead = Json::array();
  for (const ValueNotRead& value : valuesNotRead)
    notRead.push_back({{"section", value.section},
                       {"key", value.key},
                       {"text", value.text ? Json(*value.text) : Json(nullptr)},
                       {"reason", reasonName(value.reason)}});
  doc["values_not_read"] = notRead;
  doc["report"] = report;
  const bool isSweep = command == "sweep";
  // A sweep's end is named from sweep.end; any other command writes the end field as it was set.
  doc["end"] = isSweep ? std::string(endName(sweep.end)) : end;
  doc["error"] = error ? Json(*error) : Json(nullptr);
  if (isSweep) {
    doc["degrees"] = sweep.degrees;
    doc["minimum"] = sweep.minimum ? Json{{"alfa", sweep.minimum->alfa}, {"e", sweep.minimum->e}} : Json(nullptr);
    doc["limit"] =
        sweep.limit ? Json{{"alfa", sweep.limit->alfa}, {"u", sweep.limit->u}, {"e", sweep.limit->e}} : Json(nullptr);
    doc["optimum"] = sweep.optimum ? Json{{"alfa", sweep.optimum->alfa},
                                          {"e", sweep.optimum->e},
                                          {"Ke", sweep.optimum->Ke},
                                          {"b2", sweep.optimum->b2},
                                          {"b1", sweep.optimum->b1}}
                                   : Json(nullptr);
  } else {
    // The four keys are set to null first so they exist and keep this place in the ordered map;
    // assigning them below changes only their values.
    for (const char* name : {"alfa", "Ke", "b2", "b1"}) doc[name] = nullptr;
    if (coefficients) {
      doc["alfa"] = coefficients->alfa;
      doc["Ke"] = coefficients->Ke;
      doc["b2"] = coefficients->b2;
      doc["b1"] = coefficients->b1;
    }
  }
  // Indents by two spaces and keeps non-ASCII text as it is (ensure_ascii false). Invalid UTF-8 is
  // replaced instead of throwing. Points are then added to exponent numbers, and a newline ends
  // the text.
  return withDecimalPoints(doc.dump(2, ' ', false, Json::error_handler_t::replace)) + "\n";
}

}  // namespace modalsynth::cli
