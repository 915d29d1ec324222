// SPDX-License-Identifier: GPL-3.0-or-later
// The page's commands: one session run over a parameter text, its report
// lines and progress handed to JavaScript as they come, and its result as a
// plain object the page renders; the CSV of a sweep's points; the report
// line that tells a sweep was cancelled.

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_data.h"
#include "chart/chart_sink.h"
#include "params/parameter_set.h"
#include "report/messages.h"
#include "report/report_log.h"
#include "session/notice.h"
#include "session/session.h"
#include "session/sweep_csv.h"

namespace modalsynth {
namespace {

using emscripten::val;

// A JavaScript Float64Array holding a copy of the values.
val float64Array(const std::vector<double>& values) {
  val copy = val::global("Float64Array").new_(values.size());
  copy.call<void>("set", val(emscripten::typed_memory_view(values.size(), values.data())));
  return copy;
}

// A Uint8Array holding a copy of the bytes.
val uint8Array(const std::string& bytes) {
  val copy = val::global("Uint8Array").new_(bytes.size());
  copy.call<void>(
      "set", val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()))));
  return copy;
}

// The bytes of a JavaScript Uint8Array.
std::string bytesOf(const val& array) {
  std::string bytes(array["length"].as<std::size_t>(), '\0');
  val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<std::uint8_t*>(bytes.data())))
      .call<void>("set", array);
  return bytes;
}

// Report lines go to onLine as they are written.
class CallbackReport : public ReportSink {
 public:
  explicit CallbackReport(val onLine) : onLine_(std::move(onLine)) {}
  void appendLine(const std::string& line) override {
    last_ = line;
    if (!onLine_.isUndefined()) onLine_(line);
  }
  std::string lastLine() const override { return last_; }

 private:
  val onLine_;
  std::string last_;
};

// Points of one series from index `from` on, as the page's chart takes them.
struct SeriesArrays {
  std::vector<double> alfa, e, u, u0;
};

SeriesArrays arraysOf(const ChartData& data, std::size_t from) {
  const auto& error = data.series[kSeriesError].points;
  const auto& control = data.series[kSeriesControl].points;
  const auto& level = data.series[kSeriesLevel].points;
  const std::size_t n = std::min({error.size(), control.size(), level.size()});
  SeriesArrays arrays;
  for (std::size_t i = from; i < n; ++i) {
    arrays.alfa.push_back(error[i].x);
    arrays.e.push_back(error[i].y);
    arrays.u.push_back(control[i].y);
    arrays.u0.push_back(level[i].y);
  }
  return arrays;
}

val seriesObject(const SeriesArrays& arrays) {
  val series = val::object();
  series.set("alfa", float64Array(arrays.alfa));
  series.set("e", float64Array(arrays.e));
  series.set("u", float64Array(arrays.u));
  series.set("u0", float64Array(arrays.u0));
  return series;
}

// Collects the sweep's points and, about every tenth of a second, tells
// onProgress how many degrees are done of how many the inputs ask for, with
// the points made since it last told.
class ProgressChart : public ChartSink {
 public:
  ProgressChart(ChartData& data, const ParameterSet& ps, val onProgress)
      : recording_(data), data_(data), ps_(ps), onProgress_(std::move(onProgress)), last_(emscripten_get_now()) {}

  void clearSeries(int series) override {
    recording_.clearSeries(series);
    sent_ = 0;
  }
  void addPoint(int series, double x, double y, Colour colour) override {
    recording_.addPoint(series, x, y, colour);
    if (series != kSeriesLevel || onProgress_.isUndefined()) return;
    if (++degrees_ % 1024 != 0) return;
    const double now = emscripten_get_now();
    if (now - last_ < 100) return;
    last_ = now;
    tell();
  }
  void setStatusLine(const std::string& text) override { recording_.setStatusLine(text); }

 private:
  void tell() {
    const std::size_t done = data_.series[kSeriesLevel].points.size();
    onProgress_(val(static_cast<double>(done)), val(expectedDegrees()), seriesObject(arraysOf(data_, sent_)));
    sent_ = done;
  }
  double expectedDegrees() const { return expectedSweepDegrees(ps_); }

  RecordingChart recording_;
  ChartData& data_;
  const ParameterSet& ps_;
  val onProgress_;
  double last_;
  std::size_t degrees_ = 0;
  std::size_t sent_ = 0;
};

const char* endName(SessionResult::End end) {
  switch (end) {
    case SessionResult::End::Located:
      return "located";
    case SessionResult::End::Unreadable:
      return "unreadable";
    case SessionResult::End::NotANumber:
      return "not_a_number";
    case SessionResult::End::Completed:
      return "completed";
    case SessionResult::End::Error:
      return "error";
  }
  return "error";
}

val float32Array(const std::vector<float>& values) {
  val copy = val::global("Float32Array").new_(values.size());
  copy.call<void>("set", val(emscripten::typed_memory_view(values.size(), values.data())));
  return copy;
}

std::vector<float> floatsOf(const val& array) { return emscripten::convertJSArrayToNumberVector<float>(array); }

// Degrees known ahead as the page hands them between workers:
// {first, inputs, alfa, e, u}, the arrays Float32Arrays.
val shareObject(const KnownDegrees& known) {
  std::vector<float> inputs;
  for (const auto input : kInputs) inputs.push_back(known.inputs.*input);
  val share = val::object();
  share.set("first", static_cast<double>(known.first));
  share.set("inputs", float32Array(inputs));
  share.set("alfa", float32Array(known.alfa));
  share.set("e", float32Array(known.e));
  share.set("u", float32Array(known.u));
  return share;
}

KnownDegrees knownOf(const val& share) {
  KnownDegrees known;
  known.first = share["first"].as<std::uint32_t>();
  const std::vector<float> inputs = floatsOf(share["inputs"]);
  if (inputs.size() != std::size(kInputs)) return {};
  for (std::size_t i = 0; i < inputs.size(); ++i) known.inputs.*kInputs[i] = inputs[i];
  known.alfa = floatsOf(share["alfa"]);
  known.e = floatsOf(share["e"]);
  known.u = floatsOf(share["u"]);
  return known;
}

SessionRequest sessionRequest(const val& request) {
  const bool sweep = request["command"].as<std::string>() == "sweep";
  SessionRequest session;
  session.source = ParameterSource::text(bytesOf(request["text"]), request["name"].as<std::string>());
  session.decimalSeparator = request["separator"].as<std::string>();
  session.command = sweep ? SessionCommand::Sweep : SessionCommand::Coefficients;
  if (!sweep) session.typedDegree = request["degree"].as<std::string>();
  return session;
}

// Runs a command over a parameter text. request: {command: "sweep" or
// "coefficients", text: Uint8Array (the file's bytes), name, separator,
// degree}; a sweep's request may add stopAfter (stop after that many
// degrees, without the final report) and known (degrees known ahead: shares
// from sweepShare, or from a stopped sweep). callbacks: {line(text),
// progress(done, expected, points)}. The result: {end, error (the dialog's
// text, or ""), notice, status (the chart's status line), swept, series:
// {alfa, e, u, u0} (a sweep's points)}; a stopped sweep's has stopped: true
// and share: its degrees, as known degrees for the sweep that goes on.
val runCommand(val request, val callbacks) {
  SessionRequest session = sessionRequest(request);
  const bool sweep = session.command == SessionCommand::Sweep;
  if (sweep && !request["stopAfter"].isUndefined())
    session.sweepOptions.stopAfter = request["stopAfter"].as<std::uint32_t>();
  if (sweep && !request["known"].isUndefined()) {
    const val known = request["known"];
    for (std::size_t i = 0, n = known["length"].as<std::size_t>(); i < n; ++i)
      session.sweepOptions.known.push_back(knownOf(known[i]));
  }

  ParameterSet ps;
  ChartData data;
  CallbackReport report(callbacks["line"]);
  ProgressChart chart(data, ps, callbacks["progress"]);
  const SessionResult result = runSession(session, ps, report, chart);

  val out = val::object();
  out.set("end", std::string(endName(result.end)));
  // The window's texts: its message for a degree that is not a number, the
  // error box's for an error.
  if (result.end == SessionResult::End::NotANumber)
    out.set("error", std::string(msg::kDegreeRequired));
  else
    out.set("error", result.error.empty() ? std::string() : errorBoxText(result.error));
  out.set("notice", sessionNotice(result));
  out.set("status", data.status);
  out.set("swept", sweep);
  if (sweep) out.set("series", seriesObject(arraysOf(data, 0)));
  if (result.sweep.end == SweepResult::End::Stopped && result.inputs) {
    out.set("stopped", true);
    out.set("share", shareObject(knownDegreesOf(data, *result.inputs)));
  }
  return out;
}

// The degrees first .. first + count − 1 of the sweep a request asks for,
// evaluated on their own (another worker's share of a long sweep), as
// {first, inputs, alfa, e, u}; onProgress(evaluated) hears how far it is.
val sweepShare(val request, double first, double count, val onProgress) {
  const KnownDegrees known = evaluateSweepShare(sessionRequest(request), static_cast<std::uint32_t>(first),
                                                static_cast<std::uint32_t>(count), [&](std::uint32_t evaluated) {
                                                  if (!onProgress.isUndefined())
                                                    onProgress(val(static_cast<double>(evaluated)));
                                                });
  return shareObject(known);
}

// How many degrees the sweep a request asks for is expected to evaluate.
double expectedDegrees(val request) {
  const KnownDegrees loaded = evaluateSweepShare(sessionRequest(request), 0, 0);
  return expectedSweepDegrees(loaded.inputs);
}

// The page's parameter text (a Uint8Array of the file's bytes): the text of
// section/key's value as the core reads it, or null; the bytes with that
// value set; the example with its numbers written with a separator.
val valueIn(val bytes, std::string section, std::string key) {
  const std::optional<std::string> value = valueInParameterText(bytesOf(bytes), section, key);
  return value ? val(*value) : val::null();
}

val withValue(val bytes, std::string section, std::string key, std::string value) {
  return uint8Array(parameterTextWithValue(bytesOf(bytes), section, key, value));
}

val exampleWith(val bytes, std::string separator) {
  return uint8Array(exampleWithSeparator(bytesOf(bytes), separator));
}

// The CSV of a sweep's points, as the command-line tool writes it.
std::string csvOf(val series) {
  ChartData data;
  const auto alfa = emscripten::convertJSArrayToNumberVector<double>(series["alfa"]);
  const auto e = emscripten::convertJSArrayToNumberVector<double>(series["e"]);
  const auto u = emscripten::convertJSArrayToNumberVector<double>(series["u"]);
  const auto u0 = emscripten::convertJSArrayToNumberVector<double>(series["u0"]);
  for (std::size_t i = 0; i < alfa.size() && i < e.size() && i < u.size() && i < u0.size(); ++i) {
    data.series[kSeriesError].add(alfa[i], e[i], kBlue);
    data.series[kSeriesControl].add(alfa[i], u[i], kGreen);
    data.series[kSeriesLevel].add(alfa[i], u0[i], kRed);
  }
  return sweepCsv(data);
}

// The report line of a sweep the user cancelled after `degrees` degrees,
// the last at alfa.
std::string cancelledLine(double degrees, double alfa) {
  if (degrees == 0) return formatReportLine(msg::kSweepCancelledEarly, {});
  const double values[] = {alfa};
  return formatReportLine(msg::kSweepCancelled, values);
}

}  // namespace
}  // namespace modalsynth

EMSCRIPTEN_BINDINGS(modalsynth_session) {
  emscripten::function("runCommand", &modalsynth::runCommand);
  emscripten::function("sweepShare", &modalsynth::sweepShare);
  emscripten::function("valueIn", &modalsynth::valueIn);
  emscripten::function("withValue", &modalsynth::withValue);
  emscripten::function("exampleWith", &modalsynth::exampleWith);
  emscripten::function("expectedDegrees", &modalsynth::expectedDegrees);
  emscripten::function("sweepCsv", &modalsynth::csvOf);
  emscripten::function("cancelledLine", &modalsynth::cancelledLine);
}
