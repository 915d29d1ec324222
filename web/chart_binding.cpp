// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's core for the browser's chart (web/chart.js): the same axis
// ranges, ticks and tick labels, display reduction, nearest degree and
// read-out text as the desktop's chart view, and the chart's texts and
// colours from the message catalogue and the chart sink.
//
// ChartContent holds the points of the three series of a sweep (e, u, u0)
// in the core's layout, each with its block index, so that a redraw reduces
// a million points per series to a few per pixel column. Points go in
// through a view of the content's own memory (fill, then finish): the page
// copies its x and y arrays there whole. The views
// it hands out (fill, reduce) are valid until the next call into the module.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/axis_ticks.h"
#include "chart/chart_data.h"
#include "chart/chart_sink.h"
#include "chart/display_reduction.h"
#include "chart/range.h"
#include "report/messages.h"
#include "report/number_text.h"
#include "report/report_log.h"

namespace modalsynth {

namespace {

using emscripten::val;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The series of a sweep, in the chart sink's positions.
constexpr int kSweepSeries = 3;

AxisRange automaticRangeOf(const Range& values) { return automaticRange(values); }
double tickStepOf(const Range& range) { return tickStep(range); }
std::string tickLabelFormatOf(const Range& range, double step) { return tickLabelFormat(range, step); }
Range fittedRangeOf(const Range& values) { return fittedRange(values); }
bool resolvableRange(const Range& range) { return range.resolvable(); }

// A tick label as the desktop's axis writes it: the printf conversion that
// tickLabelFormat() chose ("%.Nf", "%.Ne" or "%g"), with a point for the
// decimals. A zero is written without a sign.
std::string tickLabel(const std::string& format, double value) {
  if (value == 0) value = 0;
  const std::string_view f(format);
  if (f == "%g") return numberText(value, NumberNotation::General, 6);
  if (f.size() >= 4 && f.starts_with("%.") && (f.back() == 'f' || f.back() == 'e')) {
    int precision = 0;
    for (char c : f.substr(2, f.size() - 3)) {
      if (c < '0' || c > '9') return {};
      precision = precision * 10 + (c - '0');
    }
    if (precision > 15) return {};
    if (f.back() == 'f') return numberText(value, NumberNotation::Fixed, precision);
    // Scientific notation: WebAssembly's C library formats in the "C" locale
    // whatever the page's language.
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
    return n > 0 && n < static_cast<int>(sizeof buffer) ? std::string(buffer, static_cast<std::size_t>(n))
                                                        : std::string();
  }
  return {};
}

// The ticks of an axis as the desktop's chart view sets them: an automatic
// range (ticks > 1) has that many ticks from end to end; a range of the
// user's choosing (ticks 0) has them at multiples of its tick step inside it.
// Either way labelled in one notation for the range. Returns {values,
// labels, format}; no ticks for a range the numbers cannot show.
val axisTicks(const Range& range, int ticks) {
  val values = val::array();
  val labels = val::array();
  val out = val::object();
  out.set("values", values);
  out.set("labels", labels);
  out.set("format", std::string());
  if (!(range.max > range.min) || !std::isfinite(range.min) || !std::isfinite(range.max)) return out;
  std::vector<double> at;
  double step = 0;
  if (ticks >= 2) {
    step = range.span() / (ticks - 1);
    for (int i = 0; i < ticks; ++i) at.push_back(i == ticks - 1 ? range.max : range.min + step * i);
  } else {
    step = tickStep(range);
    if (!(step > 0) || !std::isfinite(step)) return out;
    const double first = std::ceil(range.min / step);
    for (double k = first; k * step <= range.max && at.size() < 64; ++k) at.push_back(k * step);
  }
  const std::string format = tickLabelFormat(range, step);
  out.set("format", format);
  for (std::size_t i = 0; i < at.size(); ++i) {
    values.call<void>("push", at[i]);
    labels.call<void>("push", tickLabel(format, at[i]));
  }
  return out;
}

// The chart's texts and the sweep's colours, as CSS colours.
std::string cssColour(Colour c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", static_cast<unsigned>(c & 0xFF),
                static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
  return buffer;
}

val chartTexts() {
  val out = val::object();
  out.set("heading", std::string(msg::kChartHeading));
  out.set("axisAlfa", std::string(msg::kAxisAlfa));
  out.set("axisError", std::string(msg::kAxisError));
  out.set("axisControl", std::string(msg::kAxisControl));
  out.set("accessibleName", std::string(msg::kChartAccessibleName));
  val colours = val::array();
  for (Colour c : {kBlue, kGreen, kRed}) colours.call<void>("push", cssColour(c));
  out.set("colours", colours);
  return out;
}

}  // namespace

// The points of a sweep's series with their block indexes.
class ChartContent {
 public:
  int seriesCount() const { return kSweepSeries; }
  std::size_t count(int series) const { return at(series).size(); }

  // Makes room for n points of a series and returns a Float64Array of 2n
  // doubles: the n x values (ascending), then the n y values; finish() then
  // takes them as the series' points. The series shows nothing until then.
  val fill(int series, std::size_t n) {
    at(series).clear();
    index(series).clear();
    incomingSeries_ = series;
    incoming_.assign(checked(series) < kSweepSeries ? 2 * n : 0, 0.0);
    return val(emscripten::typed_memory_view(incoming_.size(), incoming_.data()));
  }
  void finish(int series) {
    auto& points = at(series);
    const std::size_t n = series == incomingSeries_ ? incoming_.size() / 2 : 0;
    points.resize(n);
    for (std::size_t i = 0; i < n; ++i) points[i] = {incoming_[i], incoming_[n + i]};
    std::vector<double>().swap(incoming_);
    incomingSeries_ = -1;
    index(series) = BlockIndex::of(points);
  }
  void clear() {
    for (auto& p : points_) p = {};
    for (auto& i : indexes_) i.clear();
  }

  // The x extent of the finite points of every series.
  Range xExtent() const {
    Range x;
    for (std::size_t i = 0; i < kSweepSeries; ++i) includeXExtent(points_[i], x);
    return x;
  }
  // The y extent of a series' finite points whose x lies in the range.
  Range valueExtentOf(int series, const Range& x) const { return valueExtent(at(series), x); }
  // The points [first, last) a line over the x range needs.
  val visiblePartOf(int series, const Range& x) const {
    const auto [first, last] = visiblePart(at(series), x);
    val out = val::object();
    out.set("first", first);
    out.set("last", last);
    return out;
  }
  // The points to draw of a series over the x range in that many pixel
  // columns: the visible part, reduced with the series' index. A
  // Float64Array of x and y by turns.
  val reduce(int series, const Range& x, int columns) {
    const auto& points = at(series);
    const auto [first, last] = visiblePart(points, x);
    reduced_ = reduceForDisplay(points, first, last, x, columns, &indexes_[checked(series)]);
    return val(emscripten::typed_memory_view(2 * reduced_.size(), reinterpret_cast<const double*>(reduced_.data())));
  }
  // The index of a series' point nearest to x (the lower one on a tie); -1
  // when the series has none.
  double nearestPointOf(int series, double x) const {
    const auto& points = at(series);
    return points.empty() ? -1 : static_cast<double>(nearestPoint(points, x));
  }
  double pointX(int series, std::size_t i) const { return i < count(series) ? at(series)[i].x : kNaN; }
  double pointY(int series, std::size_t i) const { return i < count(series) ? at(series)[i].y : kNaN; }

  // The read-out for the pointer at alfa x: the evaluated degree nearest to
  // it (of the first series with points) and the lines alfa, e, u, u0 of
  // that degree, as the desktop's read-out writes them. {alfa, text}; alfa
  // is NaN and text empty when there are no points.
  val readout(double x) const {
    val out = val::object();
    const std::vector<ChartPoint>* degrees = nullptr;
    for (std::size_t i = 0; i < kSweepSeries && !degrees; ++i)
      if (!points_[i].empty()) degrees = &points_[i];
    if (!degrees) {
      out.set("alfa", kNaN);
      out.set("text", std::string());
      return out;
    }
    const ChartPoint degree = (*degrees)[nearestPoint(*degrees, x)];
    std::string text = formatReportLine(msg::kReadoutDegree, std::array{degree.x});
    static constexpr std::array<const char*, kSweepSeries> kFormats{msg::kReadoutError, msg::kReadoutControl,
                                                                    msg::kReadoutLevel};
    for (std::size_t i = 0; i < kFormats.size(); ++i)
      if (const auto k = pointAt(points_[i], degree.x))
        text += '\n' + formatReportLine(kFormats[i], std::array{points_[i][*k].y});
    out.set("alfa", degree.x);
    out.set("text", text);
    return out;
  }

 private:
  // A series outside the sweep's is the spare one, which stays empty: a
  // wrong position never ends the module (which the page may share).
  static std::size_t checked(int series) {
    return series >= 0 && series < kSweepSeries ? static_cast<std::size_t>(series) : kSweepSeries;
  }
  std::vector<ChartPoint>& at(int series) {
    const std::size_t i = checked(series);
    if (i == kSweepSeries) points_[i].clear();
    return points_[i];
  }
  const std::vector<ChartPoint>& at(int series) const { return points_[checked(series)]; }
  BlockIndex& index(int series) { return indexes_[checked(series)]; }

  std::array<std::vector<ChartPoint>, kSweepSeries + 1> points_;
  std::array<BlockIndex, kSweepSeries + 1> indexes_;
  std::vector<ChartPoint> reduced_;
  std::vector<double> incoming_;  // fill()'s x and y values
  int incomingSeries_ = -1;
};

EMSCRIPTEN_BINDINGS(modalsynth_chart) {
  using namespace emscripten;
  value_object<Range>("ChartRange").field("min", &Range::min).field("max", &Range::max);
  value_object<AxisRange>("ChartAxisRange").field("range", &AxisRange::range).field("ticks", &AxisRange::ticks);

  function("automaticRange", &automaticRangeOf);
  function("tickStep", &tickStepOf);
  function("tickDecimals", &tickDecimals);
  function("tickLabelFormat", &tickLabelFormatOf);
  function("fittedRange", &fittedRangeOf);
  function("resolvable", &resolvableRange);
  function("tickLabel", &tickLabel);
  function("axisTicks", &axisTicks);
  function("chartTexts", &chartTexts);

  class_<ChartContent>("ChartContent")
      .constructor<>()
      .function("seriesCount", &ChartContent::seriesCount)
      .function("count", &ChartContent::count)
      .function("fill", &ChartContent::fill)
      .function("finish", &ChartContent::finish)
      .function("clear", &ChartContent::clear)
      .function("xExtent", &ChartContent::xExtent)
      .function("valueExtent", &ChartContent::valueExtentOf)
      .function("visiblePart", &ChartContent::visiblePartOf)
      .function("reduceForDisplay", &ChartContent::reduce)
      .function("nearestPoint", &ChartContent::nearestPointOf)
      .function("pointX", &ChartContent::pointX)
      .function("pointY", &ChartContent::pointY)
      .function("readout", &ChartContent::readout);
}

}  // namespace modalsynth
