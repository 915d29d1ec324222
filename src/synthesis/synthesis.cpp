// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/synthesis.h"

#include <optional>

#include "params/number_syntax.h"
#include "report/messages.h"
#include "synthesis/formulas.h"

namespace modalsynth {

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
  return RunSingleDegree(ps, file, sep, parseNumber(typed, sep), report, observer);
}

bool RunSingleDegree(ParameterSet& ps, const ParameterFile& file, std::string_view sep,
                     const std::optional<extended>& degree, ReportSink& report, LoadObserver* observer) {
  LoadParameters(ps, file, sep, report, observer);
  if (!degree) return false;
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
  CalcCoefficients(ps, alfaOpt);
  AddReportLine(report, msg::kOptimumCoefficients, {alfaOpt, ps.Ke, ps.b2, ps.b1});
  r.optimum = SweepResult::Optimum{alfaOpt, eOpt, ps.Ke, ps.b2, ps.b1};
}

void sweepBody(ParameterSet& ps, ReportSink& report, ChartSink& chart, SweepResult& r) {
  r = SweepResult{};
  SweepResult::End ending = SweepResult::End::Completed;
  std::uint32_t& evaluated = r.degrees;  // kept in the result, so that an error leaves the count
  bool stoppedEarly = false;             // the status line already tells why
  float eMin = 9999999827968.0f;
  float alfaMin = 0;
  bool limitPending = true;

  ps.alfa = ps.alfa1;
  clearFloatFaultFlags();
  while (ps.alfa < ps.alfa2) {
    const formulas::DegreeValues v = formulas::evaluateDegreeGuarded<extended>(ps);
    if (!v.applicable) {
      AddReportLine(report, msg::kNotApplicable, {ps.alfa});
      chart.setStatusLine(report.lastLine());
      stoppedEarly = true;
      ending = SweepResult::End::NotApplicable;
      break;
    }
    ++evaluated;
    if (evaluated == 1 || v.e < eMin) {
      eMin = v.e;
      alfaMin = ps.alfa;
    }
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
    const float next = single(Ext<Checked>(ps.alfa) + Ext<Checked>(ps.alfastep));
    if (!(next > current)) {
      AddReportLine(report, msg::kStepStalled, {ps.alfastep, current});
      chart.setStatusLine(report.lastLine());
      stoppedEarly = true;
      ending = SweepResult::End::StepStalled;
      break;
    }
    ps.alfa = next;
    if (evaluated == kMaxSweepDegrees && ps.alfa < ps.alfa2) {
      AddReportLine(report, msg::kStepLimit, {current});
      chart.setStatusLine(report.lastLine());
      stoppedEarly = true;
      ending = SweepResult::End::DegreeLimit;
      break;
    }
  }

  if (evaluated == 0) {
    AddReportLine(report, msg::kNoDegree, {ps.alfa1, ps.alfa2, ps.alfastep});
    if (!stoppedEarly) chart.setStatusLine(report.lastLine());
    r.end = SweepResult::End::NoDegree;
    return;
  }

  reportOptimum(ps, report, r, alfaMin, eMin);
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

void RunSweep(ParameterSet& ps, const ParameterFile& file, std::string_view sep, ReportSink& report, ChartSink& chart,
              SweepResult* result, LoadObserver* observer) {
  if (result) *result = SweepResult{};
  try {
    LoadParameters(ps, file, sep, report, observer);
  } catch (const FloatError& error) {
    // The chart never keeps curves that this command did not compute.
    clearSweepSeries(chart);
    showAborted(chart, error);
    throw;
  }
  RunLoadedSweep(ps, report, chart, result);
}

void RunLoadedSweep(ParameterSet& ps, ReportSink& report, ChartSink& chart, SweepResult* result) {
  SweepResult unused;
  clearSweepSeries(chart);
  chart.setStatusLine(msg::kStatusSuccess);
  try {
    sweepBody(ps, report, chart, result ? *result : unused);
  } catch (const FloatError& error) {
    showAborted(chart, error);
    throw;
  }
}

}  // namespace modalsynth
