#pragma once
// The two commands of the tool, free of any user interface: the
// single-degree command and the stability-degree sweep. They talk to the
// report box and to the chart only through ReportSink and ChartSink.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "params/parameter_file.h"
#include "params/parameter_set.h"
#include "report/report_log.h"
#include "synthesis/float_model.h"

namespace modalsynth {

// Colours in 0x00BBGGRR order.
using Colour = std::uint32_t;
inline constexpr Colour kBlue = 0xFF0000;
inline constexpr Colour kGreen = 0x008000;
inline constexpr Colour kRed = 0x0000FF;

// Series positions on the chart.
inline constexpr int kSeriesError = 0;    // e, left axis
inline constexpr int kSeriesControl = 1;  // u, right axis
inline constexpr int kSeriesLevel = 2;    // u0, right axis

// What the sweep draws on.
class ChartSink {
 public:
  virtual ~ChartSink() = default;
  virtual void clearSeries(int series) = 0;
  virtual void addPoint(int series, double x, double y, Colour colour) = 0;
  virtual void setStatusLine(const std::string& text) = 0;
};

// The checked formulas (float_model.h).
void CalcCoefficients(ParameterSet& ps, float degree);
extended TotalVariation(const ParameterSet& ps, float c2, float c1, float c0);

// The most degrees one sweep evaluates.
inline constexpr std::uint32_t kMaxSweepDegrees = 1000000;

// How a sweep ended and what it found, for callers that pass the results on
// (the command-line tool's JSON document). Each field holds what the report
// has said by then: a sweep that an error ended keeps the crossing it had
// reported and has no minimum or optimum.
struct SweepResult {
  enum class End {
    Completed,      // the loop test ended it
    NotApplicable,  // the formula for e stopped applying
    StepStalled,    // the step did not increase alfa
    DegreeLimit,    // kMaxSweepDegrees degrees were evaluated
    NoDegree,       // no degree was evaluated
    Error,          // an arithmetic error ended it
  };
  struct Minimum {
    float alfa, e;
  };
  struct Limit {
    float alfa, u, e;
  };
  struct Optimum {
    float alfa, e, Ke, b2, b1;
  };
  End end = End::Error;
  std::uint32_t degrees = 0;  // evaluated degrees
  std::optional<Minimum> minimum;
  std::optional<Limit> limit;
  std::optional<Optimum> optimum;
};

// The single-degree command: load and echo, convert the typed text, report
// the coefficients. Returns false, after the echo and with nothing else
// reported, when the text is not a number. A FloatError ends it otherwise.
bool RunSingleDegree(ParameterSet& ps, const ParameterFile& file, std::string_view decimalSeparator,
                     std::string_view typedDegree, ReportSink& report, LoadObserver* observer = nullptr);

// The stability-degree sweep with its final report: loads the parameters,
// then runs RunLoadedSweep. A load ended by a FloatError clears the sweep's
// series and sets the status line to say so before the error goes on. A
// result, when given, is filled as the sweep goes; an observer, when given,
// sees the load (LoadParameters).
void RunSweep(ParameterSet& ps, const ParameterFile& file, std::string_view decimalSeparator,
              ReportSink& report, ChartSink& chart, SweepResult* result = nullptr,
              LoadObserver* observer = nullptr);

// The sweep over parameters already loaded: clears the chart's series, sets
// its status line, steps alfa and writes the final report. A FloatError ends
// it, after the status line has been set to say so.
void RunLoadedSweep(ParameterSet& ps, ReportSink& report, ChartSink& chart, SweepResult* result = nullptr);

}  // namespace modalsynth
