// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_check.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "report/messages.h"
#include "report/report_log.h"

namespace modalsynth::hardening {

namespace {

using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// The fixed text of a format before its first conversion.
std::string_view lead(std::string_view format) { return format.substr(0, format.find('%')); }

// A report line is taken as written from a format when it starts with the format's fixed text
// before the first '%'; a format with no '%' must appear whole as the prefix, because find gives
// npos and substr then keeps everything.
bool startsLike(const std::string& line, const char* format) { return line.starts_with(lead(format)); }

// Renders the numbers through formatReportLine, the formatter whose formats are named msg::k*
// here, so the document's values can be compared with report lines as exact text.
std::string formatted(const char* format, std::initializer_list<double> values) {
  const std::vector<double> v(values);
  return formatReportLine(format, v);
}

// Json stores floating values as float, so a document number is already single precision; it is
// widened to double only for the formatter. A missing key throws, and checkJsonDocument turns that
// into a lacking-field message.
double number(const Json& object, const char* key) { return static_cast<double>(object.at(key).get<float>()); }

// Every number except the count of degrees carries a decimal point.
std::string checkDecimalPoints(std::string_view text) {
  // Scans the raw text rather than the parsed tree, because parsing would lose whether a number
  // was written with a point.
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // A backslash skips the next character, so an escaped quote inside a string does not end it.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    // A number token starts at '-' or a digit outside strings and runs over digits, points,
    // exponent letters and signs; for example "1e+05" has no point and is rejected unless the text
    // right before it is exactly "degrees" followed by a colon and one space.
    if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i;
      while (end < text.size() && std::string_view("0123456789.eE+-").find(text[end]) != std::string_view::npos) ++end;
      const std::string_view token = text.substr(i, end - i);
      const bool isDegrees = text.substr(0, i).ends_with("\"degrees\": ");
      if (!isDegrees && token.find('.') == std::string_view::npos)
        return "a number without a decimal point: " + std::string(token);
      // Set to the token's last character, so the loop's increment resumes just after the token.
      i = end - 1;
    }
  }
  return {};
}

std::string checkSweep(const Json& doc, const std::vector<std::string>& report) {
  auto has = [&](const std::string& line) { return std::find(report.begin(), report.end(), line) != report.end(); };
  auto anyLike = [&](const char* format) {
    return std::any_of(report.begin(), report.end(), [&](const std::string& l) { return startsLike(l, format); });
  };
  const std::string end = doc.at("end").get<std::string>();
  const Json& error = doc.at("error");
  // The end is "error" exactly when the error field is not null.
  if ((end == "error") != !error.is_null()) return "end and error disagree";

  const Json& limit = doc.at("limit");
  // A limit object must exist exactly when some line starts like the crossing format; when
  // present, the exact crossing line must be followed directly by the exact limit-error line.
  if (limit.is_null() == anyLike(msg::kLimitCrossed)) return "limit and the crossing line disagree";
  if (!limit.is_null()) {
    const Json& p = doc.at("parameters");
    const std::string crossed =
        formatted(msg::kLimitCrossed, {number(limit, "alfa"), number(limit, "u"), number(p, "u0")});
    const auto at = std::find(report.begin(), report.end(), crossed);
    // The at + 1 test keeps the following line from being read past the end.
    if (at == report.end() || at + 1 == report.end() ||
        *(at + 1) != formatted(msg::kLimitError, {number(limit, "alfa"), number(limit, "e")}))
      return "limit does not give the crossing lines";
  }
  const Json& minimum = doc.at("minimum");
  if (minimum.is_null() == anyLike(msg::kMinimum)) return "minimum and its line disagree";
  if (!minimum.is_null() && !has(formatted(msg::kMinimum, {number(minimum, "e"), number(minimum, "alfa")})))
    return "minimum does not give its line";
  const Json& optimum = doc.at("optimum");
  // The optimum must exist exactly when the last line starts like the optimum format; the empty
  // check keeps back() from running on an empty report, and a present optimum therefore implies a
  // non-empty report below.
  if (optimum.is_null() == (!report.empty() && startsLike(report.back(), msg::kOptimumCoefficients)))
    return "optimum and the last line disagree";
  if (!optimum.is_null()) {
    const double alfa = number(optimum, "alfa");
    if (report.back() != formatted(msg::kOptimumCoefficients,
                                   {alfa, number(optimum, "Ke"), number(optimum, "b2"), number(optimum, "b1")}))
      return "optimum does not give the last line";
    if (!has(formatted(msg::kLeastError, {alfa, number(optimum, "e")}))) return "optimum does not give its error line";
  }

  const std::uint64_t degrees = doc.at("degrees").get<std::uint64_t>();
  const bool noDegree = anyLike(msg::kNoDegree);
  if ((end == "no_degree") != noDegree) return "end and the no-degree line disagree";
  if (noDegree) {
    const Json& p = doc.at("parameters");
    // A no-degree end needs zero degrees, and its line, built from the sweep range and step, must
    // be the last one.
    if (degrees != 0 ||
        report.back() != formatted(msg::kNoDegree, {number(p, "alfa1"), number(p, "alfa2"), number(p, "alfastep")}))
      return "no_degree does not give its line";
  }
  if (end == "not_applicable" && !anyLike(msg::kNotApplicable)) return "not_applicable without its line";
  if (end == "step_stalled") {
    const Json& p = doc.at("parameters");
    // The stalled line is built with 0.0 in place of its second value, then cut before the phrase
    // that follows the step, so any line with that head and a space is accepted whatever the
    // second value is.
    const std::string stalled = formatted(msg::kStepStalled, {number(p, "alfastep"), 0.0});
    const std::string head = stalled.substr(0, stalled.find(" не увеличивает"));
    if (!anyLike(msg::kStepStalled) ||
        std::none_of(report.begin(), report.end(), [&](const std::string& l) { return l.starts_with(head + " "); }))
      return "step_stalled does not give its line";
  }
  if ((end == "degree_limit") != anyLike(msg::kStepLimit)) return "end and the degree-limit line disagree";
  // A degree-limit end must have counted exactly 1000000 degrees.
  if (end == "degree_limit" && degrees != 1000000) return "degree_limit after " + std::to_string(degrees);
  // A completed sweep must have an optimum object and no not-applicable or stalled line.
  if (end == "completed" && (anyLike(msg::kNotApplicable) || anyLike(msg::kStepStalled) || !optimum.is_object()))
    return "completed, but the report says otherwise";
  return {};
}

std::string checkCoefficients(const Json& doc, const std::vector<std::string>& report) {
  const std::string end = doc.at("end").get<std::string>();
  const Json& error = doc.at("error");
  // Whether the result values are present is judged by alfa alone.
  const bool haveValues = !doc.at("alfa").is_null();
  if (end == "completed") {
    if (!error.is_null() || !haveValues) return "completed without its values";
    // A completed run's last line must be the coefficients line built from alfa, Ke, b2 and b1.
    if (report.back() != formatted(msg::kDegreeCoefficients,
                                   {number(doc, "alfa"), number(doc, "Ke"), number(doc, "b2"), number(doc, "b1")}))
      return "the coefficients do not give the last line";
  } else if (end == "not_a_number") {
    // A degree that is not a number gives no values, the degree-required text as the error, and an
    // empty report.
    if (haveValues || error != msg::kDegreeRequired || !report.empty()) return "not_a_number is not as reported";
  } else if (end == "error") {
    if (haveValues || !error.is_string()) return "error without its text";
  } else {
    // Any end other than these three is a failure.
    return "end is \"" + end + "\"";
  }
  return {};
}

// Each value read as 0.1 instead: its names, its text where there is one,
// and a reason; in the order the load reads them, each key once; the input
// is 0.1 where the load completed.
std::string checkValuesNotRead(const Json& doc) {
  static constexpr const char* kKeys[] = {"x1", "x2", "x3", "f0",    "Ku",    "Kf",      "part",
                                          "u0", "a2", "a1", "alfa1", "alfa2", "alfastep"};
  const Json& values = doc.at("values_not_read");
  if (!values.is_array()) return "values_not_read is not a list";
  // Values can go unread only when a parameter file was given.
  if (doc.at("parameter_file").is_null() && !values.empty()) return "values not read without a parameter file";
  // Lowers ASCII letters only, so key names match whatever their letter case.
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
  };
  // The search for each key starts just after the previous match, so a repeated or earlier key is
  // not found: for example "f0" then "x1" finds f0 at 3, sets next to 4, and x1 is never reached.
  std::size_t next = 0;  // the first key a value may name
  for (const Json& value : values) {
    // Exactly four members: section, key, text and reason.
    if (!value.is_object() || value.size() != 4) return "a value not read is not {section, key, text, reason}";
    const std::string key = lower(value.at("key").get<std::string>());
    (void)value.at("section").get<std::string>();
    std::size_t at = next;
    while (at < std::size(kKeys) && lower(kKeys[at]) != key) ++at;
    if (at == std::size(kKeys)) return "values_not_read names \"" + key + "\" out of order or twice";
    next = at + 1;
    const std::string reason = value.at("reason").get<std::string>();
    const Json& text = value.at("text");
    // A missing section or key has a null text, an empty value has the empty text, and a
    // non-number has its non-empty text.
    if (reason == "missing_section" || reason == "missing_key") {
      if (!text.is_null()) return "a missing value with a text";
    } else if (reason == "empty") {
      if (text != "") return "an empty value with a text";
    } else if (reason == "not_a_number") {
      if (!text.is_string() || text == "") return "a value that is not a number without its text";
    } else {
      return "a value not read for the reason \"" + reason + "\"";
    }
    // When the load completed, the parameter must be exactly 0.1f, looked up by the key's own
    // spelling.
    if (const Json& p = doc.at("parameters"); !p.is_null() && p.at(kKeys[at]).get<float>() != 0.1f)
      return "a value not read is not 0.1";
  }
  return {};
}

}  // namespace

std::string checkJsonDocument(const std::string& document, const std::vector<std::string>& report) {
  // Parses without throwing; a failed parse yields a discarded value.
  const Json doc = Json::parse(document, nullptr, false);
  if (doc.is_discarded()) return "the document does not parse";
  // Checked on the raw text before any field, so a point-less number fails even in an otherwise
  // valid document.
  if (std::string problem = checkDecimalPoints(document); !problem.empty()) return problem;
  try {
    // The "report" array must equal the captured lines in order.
    if (doc.at("report") != Json(report)) return "\"report\" differs from the report";
    const std::string command = doc.at("command").get<std::string>();
    if (command != "sweep" && command != "coefficients") return "command is \"" + command + "\"";
    if (!doc.at("decimal_separator").is_string()) return "no decimal_separator";
    if (const Json& file = doc.at("parameter_file");
        !file.is_null() && (!file.is_string() || file.get<std::string>().empty()))
      return "parameter_file is neither a path nor null";

    const Json& p = doc.at("parameters");
    // A load counts as done when there are at least two lines; the second line echoes the first
    // ten parameters.
    const bool loaded = report.size() >= 2;
    if (p.is_null() == loaded) return "parameters and the echo disagree";
    if (loaded) {
      if (p.size() != 13) return "not thirteen parameters";
      const std::string echo = formatted(
          msg::kEchoValues, {number(p, "x1"), number(p, "x2"), number(p, "x3"), number(p, "f0"), number(p, "Ku"),
                             number(p, "Kf"), number(p, "part"), number(p, "u0"), number(p, "a2"), number(p, "a1")});
      if (report[1] != echo) return "parameters do not give the echo line";
      // The sweep range and step are only required to be present and numeric here.
      for (const char* key : {"alfa1", "alfa2", "alfastep"}) (void)number(p, key);
    } else if (doc.at("error").is_null()) {
      // When nothing was loaded, an error must be given.
      return "a failed load without an error";
    }
    if (std::string problem = checkValuesNotRead(doc); !problem.empty()) return problem;
    // The values-not-read list is checked first; then the command decides which end rules apply.
    return command == "sweep" ? checkSweep(doc, report) : checkCoefficients(doc, report);
  } catch (const nlohmann::json::exception& e) {
    return std::string("the document lacks a field: ") + e.what();
  }
}

}  // namespace modalsynth::hardening
