// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/synthesis.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "params/number_syntax.h"
#include "report/messages.h"
#include "synthesis/formulas.h"

namespace modalsynth {

// Each of the three FloatFault values has its own catalogue text; the return after the switch
// covers any value outside them, which gets the invalid-operation text.
std::string_view floatFaultMessage(FloatFault fault) noexcept {
  switch (fault) {
    case FloatFault::InvalidOperation:
      return msg::kInvalidOperation;
    case FloatFault::DivisionByZero:
      return msg::kDivisionByZero;
    case FloatFault::Overflow:
      return msg::kOverflow;
  }
  return msg::kInvalidOperation;
}

std::string errorMessage(const std::exception& error) {
  // Only a FloatError is looked up in the message catalogue, found by dynamic_cast; any other
  // exception reports its own what() text.
  if (const auto* fault = dynamic_cast<const FloatError*>(&error))
    return std::string(floatFaultMessage(fault->fault()));
  return error.what();
}

void CalcCoefficients(ParameterSet& ps, float degree) { formulas::calcCoefficients<Checked>(ps, degree); }

extended TotalVariation(const ParameterSet& ps, float c2, float c1, float c0) {
  return formulas::totalVariation<Checked>(ps, c2, c1, c0);
}

bool RunSingleDegree(ParameterSet& ps, const ParameterFile& file, std::string_view sep, std::string_view typed,
                     ReportSink& report, LoadObserver* observer) {
  // The typed text is converted with the same decimal separator as the parameter file, and a text
  // that is not a number arrives as nullopt.
  return RunSingleDegree(ps, file, sep, parseNumber(typed, sep), report, observer);
}

bool RunSingleDegree(ParameterSet& ps, const ParameterFile& file, std::string_view sep,
                     const std::optional<extended>& degree, ReportSink& report, LoadObserver* observer) {
  // Loading and echoing come before the degree check, so even a false return leaves the thirteen
  // inputs echoed in the report.
  LoadParameters(ps, file, sep, report, observer);
  if (!degree) return false;
  // The coefficients are computed at the degree as stored in ps.alfa, so the reported alfa is the
  // one the formulas used.
  ps.alfa = storeSingle(*degree);
  CalcCoefficients(ps, ps.alfa);
  AddReportLine(report, msg::kDegreeCoefficients, {ps.alfa, ps.Ke, ps.b2, ps.b1});
  return true;
}

namespace {

// The sweep's final report once degrees were evaluated: the least e, the
// choice between it and the first crossing of u0, and the coefficients for
// the chosen degree.
void reportOptimum(ParameterSet& ps, ReportSink& report, SweepResult& r, float alfaMin, float eMin) {
  AddReportLine(report, msg::kMinimum, {eMin, alfaMin});
  r.minimum = SweepResult::Minimum{alfaMin, eMin};
  AddReportLine(report, msg::kResults);
  float alfaOpt;
  float eOpt;
  // Three cases: u0 never crossed gives the minimum; a crossing at a lower alfa than the minimum
  // wins, e.g. crossing at 0.3 and minimum at 0.5 gives alfaOpt 0.3 with the crossing's e; an
  // equal or higher crossing alfa keeps the minimum.
  if (!r.limit) {
    AddReportLine(report, msg::kLimitNeverCrossed, {ps.u0, alfaMin});
    alfaOpt = alfaMin;
    eOpt = eMin;
  } else if (alfaMin > r.limit->alfa) {
    AddReportLine(report, msg::kLimitFirst, {r.limit->alfa, alfaMin, r.limit->alfa});
    alfaOpt = r.limit->alfa;
    eOpt = r.limit->e;
  } else {
    AddReportLine(report, msg::kMinimumFirst, {r.limit->alfa, alfaMin, alfaMin});
    alfaOpt = alfaMin;
    eOpt = eMin;
  }
  AddReportLine(report, msg::kLeastError, {alfaOpt, eOpt});
  // CalcCoefficients overwrites ps.Ke, ps.b2 and ps.b1 for the chosen degree, which the report
  // line and the optimum record then read.
  CalcCoefficients(ps, alfaOpt);
  AddReportLine(report, msg::kOptimumCoefficients, {alfaOpt, ps.Ke, ps.b2, ps.b1});
  r.optimum = SweepResult::Optimum{alfaOpt, eOpt, ps.Ke, ps.b2, ps.b1};
}

// The degree after the current one.
float nextDegree(const ParameterSet& ps) { return single(Ext<Checked>(ps.alfa) + Ext<Checked>(ps.alfastep)); }

// Bitwise equality, unlike ==, tells +0 from -0 and finds a NaN equal to one with the same bits.
bool sameBits(float a, float b) { return __builtin_bit_cast(std::uint32_t, a) == __builtin_bit_cast(std::uint32_t, b); }

bool sameInputs(const ParameterSet& a, const ParameterSet& b) {
  // kInputs holds pointers to members, and every one of the thirteen inputs must match bit for
  // bit.
  for (const auto input : kInputs)
    if (!sameBits(a.*input, b.*input)) return false;
  return true;
}

// The degrees evaluated ahead that a sweep over these inputs may take, looked
// up in the sweep's order.
class KnownLookup {
 public:
  KnownLookup(const std::vector<KnownDegrees>& known, const ParameterSet& inputs) {
    for (const KnownDegrees& part : known)
      if (sameInputs(part.inputs, inputs) && !part.alfa.empty()) parts_.push_back(&part);
  }

  // The values of the degree with this index, at this alfa, if known.
  std::optional<formulas::DegreeValues> at(std::uint32_t index, float alfa) {
    for (const KnownDegrees* part : parts_) {
      // A part covers indexes first .. first + alfa.size() − 1; with first 1000 and 500 degrees,
      // index 1200 maps to i = 200.
      if (index < part->first || index - part->first >= part->alfa.size()) continue;
      const std::size_t i = index - part->first;
      // The first part covering the index decides: if its e or u is too short or its alfa differs
      // in any bit, no later part is tried and the sweep evaluates the degree itself.
      if (part->e.size() <= i || part->u.size() <= i || !sameBits(part->alfa[i], alfa)) return std::nullopt;
      return formulas::DegreeValues{true, part->e[i], part->u[i]};
    }
    return std::nullopt;
  }

 private:
  std::vector<const KnownDegrees*> parts_;
};

void sweepBody(ParameterSet& ps, ReportSink& report, ChartSink& chart, SweepResult& r, const SweepOptions& options) {
  r = SweepResult{};
  SweepResult::End ending = SweepResult::End::Completed;
  // A reference into the result, so the count stays there when a FloatError leaves the loop.
  std::uint32_t& evaluated = r.degrees;  // kept in the result, so that an error leaves the count
  bool stoppedEarly = false;             // the status line already tells why
  float eMin = 9999999827968.0f;
  float alfaMin = 0;
  bool limitPending = true;

  KnownLookup known(options.known, ps);
  ps.alfa = ps.alfa1;
  clearFloatFaultFlags();
  while (ps.alfa < ps.alfa2) {
    // Checked before evaluating: with stopAfter 3, degrees 0, 1 and 2 are evaluated, then the
    // sweep returns Stopped with no minimum or optimum, though a crossing may already be recorded.
    if (options.stopAfter != 0 && evaluated == options.stopAfter) {
      r.end = SweepResult::End::Stopped;
      return;
    }
    // The evaluated count equals the sweep's index of the current degree, which is what
    // KnownLookup expects.
    const std::optional<formulas::DegreeValues> ahead = known.at(evaluated, ps.alfa);
    const formulas::DegreeValues v = ahead ? *ahead : formulas::evaluateDegreeGuarded<extended>(ps);
    if (!v.applicable) {
      AddReportLine(report, msg::kNotApplicable, {ps.alfa});
      chart.setStatusLine(report.lastLine());
      stoppedEarly = true;
      ending = SweepResult::End::NotApplicable;
      break;
    }
    ++evaluated;
    // The first degree always sets the minimum, and the strict < keeps the earliest alfa on ties.
    if (evaluated == 1 || v.e < eMin) {
      eMin = v.e;
      alfaMin = ps.alfa;
    }
    // Only the first degree where u exceeds u0 is recorded and reported.
    if (v.u > ps.u0 && limitPending) {
      limitPending = false;
      r.limit = SweepResult::Limit{ps.alfa, v.u, v.e};
      AddReportLine(report, msg::kLimitCrossed, {ps.alfa, v.u, ps.u0});
      AddReportLine(report, msg::kLimitError, {ps.alfa, v.e});
    }
    chart.addPoint(kSeriesError, ps.alfa, v.e, kBlue);
    chart.addPoint(kSeriesControl, ps.alfa, v.u, kGreen);
    chart.addPoint(kSeriesLevel, ps.alfa, ps.u0, kRed);

    const float current = ps.alfa;
    const float next = nextDegree(ps);
    // Written as !(next > current) so that a next that is NaN also ends the sweep.
    if (!(next > current)) {
      AddReportLine(report, msg::kStepStalled, {ps.alfastep, current});
      chart.setStatusLine(report.lastLine());
      stoppedEarly = true;
      ending = SweepResult::End::StepStalled;
      break;
    }
    ps.alfa = next;
    // Checked only when more degrees remain, so a sweep that reaches alfa2 in exactly
    // kMaxSweepDegrees degrees completes normally.
    if (evaluated == kMaxSweepDegrees && ps.alfa < ps.alfa2) {
      AddReportLine(report, msg::kStepLimit, {current});
      chart.setStatusLine(report.lastLine());
      stoppedEarly = true;
      ending = SweepResult::End::DegreeLimit;
      break;
    }
  }

  // No degree is evaluated when alfa1 is not below alfa2 or the first degree is not applicable; in
  // the latter case the status line already holds the earlier message.
  if (evaluated == 0) {
    AddReportLine(report, msg::kNoDegree, {ps.alfa1, ps.alfa2, ps.alfastep});
    if (!stoppedEarly) chart.setStatusLine(report.lastLine());
    r.end = SweepResult::End::NoDegree;
    return;
  }

  reportOptimum(ps, report, r, alfaMin, eMin);
  // ending stays Completed unless a break in the loop set it.
  r.end = ending;
}

// A sweep ended by an error: the status line says so.
void showAborted(ChartSink& chart, const FloatError& error) {
  chart.setStatusLine(std::string(msg::kStatusAborted) + errorBoxText(floatFaultMessage(error.fault())));
}

void clearSweepSeries(ChartSink& chart) {
  chart.clearSeries(kSeriesError);
  chart.clearSeries(kSeriesControl);
  chart.clearSeries(kSeriesLevel);
}

}  // namespace

KnownDegrees EvaluateDegrees(const ParameterSet& inputs, std::uint32_t first, std::uint32_t count,
                             const std::function<void(std::uint32_t evaluated)>& onProgress) {
  KnownDegrees known;
  known.inputs = inputs;
  known.first = first;
  ParameterSet ps = inputs;
  // The range is clamped to the sweep's limit: with first = kMaxSweepDegrees − 10 and count 100,
  // end is kMaxSweepDegrees; a first at or past the limit gives end = first and nothing is
  // evaluated.
  const std::uint32_t end = first + std::min(count, kMaxSweepDegrees - std::min(first, kMaxSweepDegrees));
  try {
    ps.alfa = ps.alfa1;
    clearFloatFaultFlags();
    // Stepping starts at alfa1 even for a later first, so each recorded alfa has the bits the
    // sweep itself reaches at that index.
    for (std::uint32_t index = 0; index < end && ps.alfa < ps.alfa2; ++index) {
      if (index >= first) {
        const formulas::DegreeValues v = formulas::evaluateDegreeGuarded<extended>(ps);
        if (!v.applicable) break;
        known.alfa.push_back(ps.alfa);
        known.e.push_back(v.e);
        known.u.push_back(v.u);
        // Progress is reported once for every 4096 degrees recorded.
        if (onProgress && known.alfa.size() % 4096 == 0) onProgress(static_cast<std::uint32_t>(known.alfa.size()));
      }
      const float next = nextDegree(ps);
      if (!(next > ps.alfa)) break;
      ps.alfa = next;
    }
  } catch (const FloatError&) {
    // The sweep meets the error itself, where it reports it.
  }
  clearFloatFaultFlags();
  return known;
}

void RunSweep(ParameterSet& ps, const ParameterFile& file, std::string_view sep, ReportSink& report, ChartSink& chart,
              SweepResult* result, LoadObserver* observer, const SweepOptions& options) {
  // The result is reset before the load, so a load ended by a FloatError leaves it at End::Error
  // with no degrees.
  if (result) *result = SweepResult{};
  try {
    LoadParameters(ps, file, sep, report, observer);
  } catch (const FloatError& error) {
    // The chart never keeps curves that this command did not compute.
    clearSweepSeries(chart);
    showAborted(chart, error);
    throw;
  }
  RunLoadedSweep(ps, report, chart, result, options);
}

void RunLoadedSweep(ParameterSet& ps, ReportSink& report, ChartSink& chart, SweepResult* result,
                    const SweepOptions& options) {
  // sweepBody always writes into a result; without one from the caller it writes into this local.
  SweepResult unused;
  clearSweepSeries(chart);
  // Success is set first; sweepBody or showAborted may replace it with the reason the sweep ended.
  chart.setStatusLine(msg::kStatusSuccess);
  try {
    sweepBody(ps, report, chart, result ? *result : unused, options);
  } catch (const FloatError& error) {
    showAborted(chart, error);
    throw;
  }
}

}  // namespace modalsynth
