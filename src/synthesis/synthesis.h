// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two commands of the tool, free of any user interface: the
// single-degree command and the stability-degree sweep. They talk to the
// report box and to the chart only through ReportSink and ChartSink.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "arith/float_model.h"
#include "chart/chart_data.h"
#include "chart/chart_sink.h"
#include "params/parameter_file.h"
#include "params/parameter_set.h"
#include "report/report_log.h"
#include "synthesis/load.h"
#include "synthesis/sweep_result.h"

namespace modalsynth {

// The text the user reads for an arithmetic error.
std::string_view floatFaultMessage(FloatFault fault) noexcept;
// The text of an error that ends a command: a FloatError's from the message
// catalogue, any other's own.
std::string errorMessage(const std::exception& error);

// The checked formulas (float_model.h).
void CalcCoefficients(ParameterSet& ps, float degree);
extended TotalVariation(const ParameterSet& ps, float c2, float c1, float c0);

// The most degrees one sweep evaluates.
inline constexpr std::uint32_t kMaxSweepDegrees = kMaxSeriesPoints;

// The single-degree command: load and echo, convert the typed text, report
// the coefficients. Returns false, after the echo and with nothing else
// reported, when the text is not a number. A FloatError ends it otherwise.
bool RunSingleDegree(ParameterSet& ps, const ParameterFile& file, std::string_view decimalSeparator,
                     std::string_view typedDegree, ReportSink& report, LoadObserver* observer = nullptr);
// The same for a typed degree already converted (parseNumber): nullopt for a
// text that is not a number.
bool RunSingleDegree(ParameterSet& ps, const ParameterFile& file, std::string_view decimalSeparator,
                     const std::optional<extended>& degree, ReportSink& report, LoadObserver* observer = nullptr);

// The sweep's degrees first .. first + count − 1 over loaded inputs,
// evaluated on their own. They end early where the sweep would end or meet
// something it reports itself (a degree where e does not apply, an error,
// a step that does not move alfa). onProgress, when given, hears the number
// evaluated now and then.
KnownDegrees EvaluateDegrees(const ParameterSet& inputs, std::uint32_t first, std::uint32_t count,
                             const std::function<void(std::uint32_t evaluated)>& onProgress = {});

// The stability-degree sweep with its final report: loads the parameters,
// then runs RunLoadedSweep. A load ended by a FloatError clears the sweep's
// series and sets the status line to say so before the error goes on. A
// result, when given, is filled as the sweep goes; an observer, when given,
// sees the load (LoadParameters).
void RunSweep(ParameterSet& ps, const ParameterFile& file, std::string_view decimalSeparator, ReportSink& report,
              ChartSink& chart, SweepResult* result = nullptr, LoadObserver* observer = nullptr,
              const SweepOptions& options = {});

// The sweep over parameters already loaded: clears the chart's series, sets
// its status line, steps alfa and writes the final report. A FloatError ends
// it, after the status line has been set to say so.
void RunLoadedSweep(ParameterSet& ps, ReportSink& report, ChartSink& chart, SweepResult* result = nullptr,
                    const SweepOptions& options = {});

}  // namespace modalsynth
