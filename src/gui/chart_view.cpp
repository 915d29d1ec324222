// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart_view.h"

#include <QApplication>
#include <QBrush>
#include <QChart>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QResizeEvent>
#include <QRubberBand>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#ifdef MODALSYNTH_HAVE_SVG
#include <QSvgGenerator>
#endif

#include "report/messages.h"
#include "report/report_log.h"

namespace modalsynth {

namespace {

QColor toQColor(Colour c) {
  // 0x00BBGGRR
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

struct Range {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  void add(double v) {
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool empty() const { return lo > hi; }
};

// A tick step of 1, 2 or 5 times a power of ten giving at most 6 intervals.
double tickStep(double lo, double hi) {
  const double raw = (hi - lo) / 6;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

// An automatic axis range: the values' extent, widened to round tick
// numbers (a single value gets room around it); ticks counts the tick lines.
void automaticRange(const Range& r, double& lo, double& hi, int& ticks) {
  lo = 0, hi = 1;
  if (!r.empty()) {
    lo = r.lo;
    hi = r.hi;
    if (lo == hi) {
      const double pad = lo == 0 ? 1 : std::abs(lo) * 0.1;
      lo -= pad;
      hi += pad;
    }
  }
  const double step = tickStep(lo, hi);
  const double niceLo = std::floor(lo / step) * step;
  const double niceHi = std::ceil(hi / step) * step;
  if (std::isfinite(niceLo) && std::isfinite(niceHi) && niceHi > niceLo) {
    lo = niceLo;
    hi = niceHi;
  }
  ticks = static_cast<int>(std::lround((hi - lo) / step)) + 1;
}

// The extent of the finite points of a series in ascending x: the first and
// the last of them give x.
void addXExtent(std::span<const ChartPoint> points, Range& x) {
  const auto finite = [](const ChartPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  const auto first = std::find_if(points.begin(), points.end(), finite);
  if (first == points.end()) return;
  const auto last = std::find_if(points.rbegin(), points.rend(), finite);
  x.add(first->x);
  x.add(last->x);
}

// The first point of an ascending series at or after x.
std::span<const ChartPoint>::iterator firstAtOrAfter(std::span<const ChartPoint> points, double x) {
  return std::lower_bound(points.begin(), points.end(), x, [](const ChartPoint& p, double v) { return p.x < v; });
}

// The points of an ascending series that a line over [xMin, xMax] needs, as
// [first, last): those inside and one neighbour on either side, whose
// segments cross the edges.
std::pair<std::size_t, std::size_t> visiblePart(std::span<const ChartPoint> points, double xMin, double xMax) {
  auto first = firstAtOrAfter(points, xMin);
  auto last =
      std::upper_bound(points.begin(), points.end(), xMax, [](double x, const ChartPoint& p) { return x < p.x; });
  if (first != points.begin()) --first;
  if (last != points.end()) ++last;
  if (last < first) last = first;
  return {static_cast<std::size_t>(first - points.begin()), static_cast<std::size_t>(last - points.begin())};
}

// The index of the point whose x is nearest to x (the lower one on a tie),
// found by bisection in the ascending x values. points is not empty.
std::size_t nearestPoint(std::span<const ChartPoint> points, double x) {
  const auto after = firstAtOrAfter(points, x);
  if (after == points.begin()) return 0;
  if (after == points.end()) return points.size() - 1;
  const auto before = std::prev(after);
  const std::size_t i = static_cast<std::size_t>(before - points.begin());
  return x - before->x <= after->x - x ? i : i + 1;
}

// The index of the point at exactly x, if there is one.
std::optional<std::size_t> pointAt(std::span<const ChartPoint> points, double x) {
  const auto at = firstAtOrAfter(points, x);
  if (at == points.end() || at->x != x) return std::nullopt;
  return static_cast<std::size_t>(at - points.begin());
}

void setFixedTicks(QValueAxis* axis, double lo, double hi, int ticks) {
  axis->setTickType(QValueAxis::TicksFixed);
  axis->setLabelFormat(QStringLiteral("%g"));
  axis->setRange(lo, hi);
  if (ticks >= 2 && ticks <= 12 && axis->tickCount() != ticks) axis->setTickCount(ticks);
}

// A range of the user's choosing: ticks at round numbers inside it, labelled
// with as many decimals as the step needs.
void setFreeRange(QValueAxis* axis, double lo, double hi) {
  if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi)) return;
  const double step = tickStep(lo, hi);
  if (!(step > 0) || !std::isfinite(step)) return;
  const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step))), 0, 15);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(std::ceil(lo / step) * step);
  axis->setTickInterval(step);
  axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
  axis->setRange(lo, hi);
}

// How far the pointer may move with a button down and still count as a click.
constexpr int kClickSlop = 3;

}  // namespace

BlockIndex BlockIndex::of(std::span<const ChartPoint> points) {
  BlockIndex index;
  index.blocks_.reserve(points.size() / kBlockPoints + 1);
  for (const ChartPoint& p : points) index.add(p.x, p.y);
  return index;
}

namespace {

// Appends a column's first, lowest, highest and last point in their order,
// each once.
void appendColumn(QList<QPointF>& out, const ChartPoint* p, std::size_t first, std::size_t low, std::size_t high,
                  std::size_t last) {
  std::array<std::size_t, 4> keep{first, low, high, last};
  std::sort(keep.begin(), keep.end());
  std::size_t previous = static_cast<std::size_t>(-1);
  for (std::size_t k : keep) {
    if (k == previous) continue;
    out.append(QPointF(p[k].x, p[k].y));
    previous = k;
  }
}

// The first index in [from, end) whose x is not below limit (end if none),
// all x before from being below it. guess is where it probably is: a few
// steps from there settle it, else a binary search.
std::size_t firstNotBelow(const ChartPoint* p, std::size_t from, std::size_t end, double limit, std::size_t guess) {
  const auto below = [&](std::size_t k) { return p[k].x < limit; };
  std::size_t k = std::clamp(guess, from, end);
  for (int step = 0; step < 16; ++step) {
    if (k < end && below(k)) {
      ++k;
    } else if (k > from && !below(k - 1)) {
      --k;
    } else {
      return k;
    }
  }
  const auto notBelow = [&](const ChartPoint* from_, const ChartPoint* to) {
    return static_cast<std::size_t>(std::partition_point(from_, to, [&](const ChartPoint& q) { return q.x < limit; }) -
                                    p);
  };
  return k < end && below(k) ? notBelow(p + k + 1, p + end) : notBelow(p + from, p + k);
}

}  // namespace

QList<QPointF> reduceForDisplay(std::span<const ChartPoint> points, double xMin, double xMax, int columns) {
  return reduceForDisplay(points, 0, points.size(), xMin, xMax, columns, nullptr);
}

QList<QPointF> reduceForDisplay(std::span<const ChartPoint> points, std::size_t firstPoint, std::size_t lastPoint,
                                double xMin, double xMax, int columns, const BlockIndex* index) {
  QList<QPointF> out;
  const auto finite = [](const ChartPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  lastPoint = std::min(lastPoint, points.size());
  firstPoint = std::min(firstPoint, lastPoint);
  const std::size_t count = lastPoint - firstPoint;
  const ChartPoint* p = points.data();
  if (columns < 1 || !(xMax > xMin) || count <= 4 * static_cast<std::size_t>(columns)) {
    out.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = firstPoint; i < lastPoint; ++i)
      if (finite(p[i])) out.append(QPointF(p[i].x, p[i].y));
    return out;
  }
  out.reserve(4 * columns + 8);
  const double scale = columns / (xMax - xMin);
  const double columnWidth = (xMax - xMin) / columns;

  if (index && index->serves(points)) {
    // Every point is finite. A column's points are found by their x; its
    // extremes come from the blocks it covers whole and from the points of
    // the blocks it covers in part.
    constexpr std::size_t B = BlockIndex::kBlockPoints;
    const std::vector<BlockIndex::Block>& blocks = index->blocks();
    std::size_t perColumn = 1;
    for (std::size_t i = firstPoint; i < lastPoint;) {
      const double end = xMin + (std::floor((p[i].x - xMin) * scale) + 1) * columnWidth;
      const std::size_t next = firstNotBelow(p, i + 1, lastPoint, end, i + perColumn);
      perColumn = next - i;
      std::size_t low = i, high = i;
      double lowY = p[i].y, highY = p[i].y;
      const auto scan = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
          if (p[k].y < lowY) lowY = p[k].y, low = k;
          if (p[k].y > highY) highY = p[k].y, high = k;
        }
      };
      const std::size_t wholeFrom = (i + 1 + B - 1) / B, wholeTo = next / B;  // blocks inside (i, next)
      if (wholeFrom >= wholeTo) {
        scan(i + 1, next);
      } else {
        scan(i + 1, wholeFrom * B);
        for (std::size_t b = wholeFrom; b < wholeTo; ++b) {
          if (blocks[b].low < lowY) lowY = blocks[b].low, low = blocks[b].lowAt;
          if (blocks[b].high > highY) highY = blocks[b].high, high = blocks[b].highAt;
        }
        scan(wholeTo * B, next);
      }
      appendColumn(out, p, i, low, high, next - 1);
      i = next;
    }
    return out;
  }

  std::size_t i = firstPoint;
  while (i < lastPoint) {
    if (!finite(p[i])) {
      ++i;
      continue;
    }
    // One column: the run of points that fall into it.
    const double end = xMin + (std::floor((p[i].x - xMin) * scale) + 1) * columnWidth;
    std::size_t first = i, last = i, low = i, high = i;
    double lowY = p[i].y, highY = p[i].y;
    for (++i; i < lastPoint && p[i].x < end; ++i) {
      const double y = p[i].y;
      if (!std::isfinite(y)) continue;
      last = i;
      if (y < lowY) lowY = y, low = i;
      if (y > highY) highY = y, high = i;
    }
    appendColumn(out, p, first, low, high, last);
  }
  return out;
}

ChartView::ChartView(QWidget* parent)
    : QChartView(parent),
      chart_(new QChart),
      axisX_(new QValueAxis),
      axisLeft_(new QValueAxis),
      axisRight_(new QValueAxis) {
  setChart(chart_);  // the view owns the chart, the chart its axes and series
  setObjectName(QStringLiteral("Chart1"));
  setRenderHint(QPainter::Antialiasing, false);
  setFrameShape(QFrame::NoFrame);
  setBackgroundBrush(Qt::white);

  // White everywhere, flat, no legend, no margin frame.
  chart_->setTheme(QChart::ChartThemeLight);
  chart_->setBackgroundBrush(Qt::white);
  chart_->setBackgroundPen(Qt::NoPen);
  chart_->setBackgroundRoundness(0);
  chart_->setPlotAreaBackgroundVisible(false);
  chart_->setDropShadowEnabled(false);
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  chart_->setMargins(QMargins(6, 2, 6, 4));
  chart_->legend()->hide();
  chart_->setAnimationOptions(QChart::NoAnimation);

  axisX_->setTitleText(QString::fromUtf8(msg::kAxisAlfa));
  axisLeft_->setTitleText(QString::fromUtf8(msg::kAxisError));
  axisRight_->setTitleText(QString::fromUtf8(msg::kAxisControl));
  for (QValueAxis* axis : {axisX_, axisLeft_, axisRight_}) {
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setGridLineColor(QColor(0xD0, 0xD0, 0xD0));
  }
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisLeft_, Qt::AlignLeft);
  chart_->addAxis(axisRight_, Qt::AlignRight);
  axisRight_->setGridLineVisible(false);

  // Series1 e (left), Series2 u (right), Series3 u0 (right), Series4 (left).
  static constexpr std::array<Colour, kSeriesCount> kColours{kBlue, kGreen, kRed, kBlue};
  for (int i = 0; i < kSeriesCount; ++i) {
    auto* s = new QLineSeries;
    s->setObjectName(QStringLiteral("Series%1").arg(i + 1));
    s->setPointsVisible(false);
    chart_->addSeries(s);
    s->attachAxis(axisX_);
    s->attachAxis(i == kSeriesControl || i == kSeriesLevel ? axisRight_ : axisLeft_);
    QPen pen(toQColor(kColours[static_cast<std::size_t>(i)]));
    pen.setWidthF(1.5);
    s->setPen(pen);
    series_[static_cast<std::size_t>(i)] = s;
  }

  connect(chart_, &QChart::plotAreaChanged, this, &ChartView::onPlotAreaChanged);

  // The read-out, above everything else of the scene; hidden until the
  // pointer is over the plot area.
  QPen linePen(QColor(0x60, 0x60, 0x60));
  linePen.setCosmetic(true);
  linePen.setWidth(0);
  readoutLine_ = new QGraphicsLineItem;
  readoutLine_->setPen(linePen);
  readoutLine_->setZValue(1000);
  readoutLine_->hide();
  readoutBox_ = new QGraphicsRectItem;
  readoutBox_->setPen(linePen);
  readoutBox_->setBrush(QColor(0xFF, 0xFF, 0xE8));
  readoutBox_->setZValue(1001);
  readoutBox_->hide();
  readoutLabel_ = new QGraphicsSimpleTextItem(readoutBox_);
  scene()->addItem(readoutLine_);
  scene()->addItem(readoutBox_);
  viewport()->setMouseTracking(true);
  rubberBand_ = new QRubberBand(QRubberBand::Rectangle, viewport());
  rubberBand_->hide();

  applyAutomaticRanges();
  updateTitle();
}

QString ChartView::heading() const { return QString::fromUtf8(msg::kChartHeading); }

void ChartView::setStatusLine(const QString& text) {
  status_ = text;
  content_.status = text.toStdString();
  updateTitle();
}

void ChartView::updateTitle() {
  // The title renders HTML, not "\n": a centred block with a line break puts
  // the status line under the heading. An empty status line still takes its
  // row, so the plot does not move when a sweep sets it.
  const QString status = status_.isEmpty() ? QStringLiteral("&nbsp;") : status_.toHtmlEscaped();
  chart_->setTitle(QStringLiteral("<div align=\"center\">%1<br>%2</div>").arg(heading().toHtmlEscaped(), status));
}

void ChartView::takeContent(ChartData& incoming, const std::array<bool, kSeriesCount>& replaced,
                            std::array<BlockIndex, kSeriesCount>* indexes) {
  for (std::size_t i = 0; i < kSeriesCount; ++i) {
    if (!replaced[i]) continue;
    content_.series[i] = std::move(incoming.series[i]);
    incoming.series[i].clear();
    if (indexes && (*indexes)[i].serves(content_.series[i].points))
      indexes_[i] = std::move((*indexes)[i]);
    else
      indexes_[i] = BlockIndex::of(content_.series[i].points);
    // The colour the series' points carry; the sweep gives each series one.
    if (!content_.series[i].colours.empty()) {
      QPen pen = series_[i]->pen();
      pen.setColor(toQColor(content_.series[i].colours.back().colour));
      series_[i]->setPen(pen);
    }
  }
  status_ = QString::fromStdString(incoming.status);
  content_.status = incoming.status;
  updateTitle();
  // New points end any zoom or pan, and any drag that was under way.
  endDrag();
  hideReadout();
  applyAutomaticRanges();
}

SeriesData ChartView::takePoints(int position) {
  // The series' list is not redrawn before takeContent(), which sets it anew.
  indexes_.at(static_cast<std::size_t>(position)).clear();
  return std::exchange(content_.series.at(static_cast<std::size_t>(position)), SeriesData{});
}

void ChartView::setContent(ChartData incoming) { takeContent(incoming, {true, true, true, true}); }

// The automatic ranges: alfa from the first and last points; e, u and u0 from
// the reduction for the whole alfa range, which keeps every column's lowest
// and highest point and so the extremes of all points.
void ChartView::applyAutomaticRanges() {
  zoomed_ = false;
  Range x;
  for (const SeriesData& s : content_.series) addXExtent(s.points, x);
  AxisRange& bottom = automatic_[0];
  automaticRange(x, bottom.min, bottom.max, bottom.ticks);
  setFixedTicks(axisX_, bottom.min, bottom.max, bottom.ticks);
  updateDisplay(true);

  Range left, right;
  for (std::size_t i = 0; i < kSeriesCount; ++i) {
    Range& y = (i == kSeriesControl || i == kSeriesLevel) ? right : left;
    const QList<QPointF>& shown = series_[i]->points();
    for (const QPointF& p : shown) y.add(p.y());
  }
  AxisRange& l = automatic_[1];
  AxisRange& r = automatic_[2];
  automaticRange(left, l.min, l.max, l.ticks);
  automaticRange(right, r.min, r.max, r.ticks);
  setFixedTicks(axisLeft_, l.min, l.max, l.ticks);
  setFixedTicks(axisRight_, r.min, r.max, r.ticks);
}

void ChartView::resetZoom() {
  if (!zoomed_) return;
  zoomed_ = false;
  const auto& [bottom, left, right] = automatic_;
  setFixedTicks(axisX_, bottom.min, bottom.max, bottom.ticks);
  setFixedTicks(axisLeft_, left.min, left.max, left.ticks);
  setFixedTicks(axisRight_, right.min, right.max, right.ticks);
  updateDisplay();
}

void ChartView::setVisibleRanges(double xMin, double xMax, double leftMin, double leftMax, double rightMin,
                                 double rightMax) {
  // Ranges narrower than the numbers can resolve stay as they are.
  const auto resolvable = [](double lo, double hi) {
    return std::isfinite(lo) && std::isfinite(hi) && hi - lo > 1e-9 * std::max({std::abs(lo), std::abs(hi), 1e-300});
  };
  if (!resolvable(xMin, xMax) || !resolvable(leftMin, leftMax) || !resolvable(rightMin, rightMax)) return;
  zoomed_ = true;
  setFreeRange(axisX_, xMin, xMax);
  setFreeRange(axisLeft_, leftMin, leftMax);
  setFreeRange(axisRight_, rightMin, rightMax);
  updateDisplay();
}

QRectF ChartView::plotRect() const { return viewportTransform().mapRect(chart_->mapRectToScene(chart_->plotArea())); }

void ChartView::zoomTo(const QRectF& rectangle) {
  const QRectF plot = plotRect();
  const QRectF r = rectangle.intersected(plot);
  if (r.width() <= 0 || r.height() <= 0) return;
  // The rectangle's edges as values of each axis (y grows downward on screen).
  const auto along = [](double from, double to, double fraction) { return from + (to - from) * fraction; };
  const double fx0 = (r.left() - plot.left()) / plot.width(), fx1 = (r.right() - plot.left()) / plot.width();
  const double fy0 = (plot.bottom() - r.bottom()) / plot.height(), fy1 = (plot.bottom() - r.top()) / plot.height();
  setVisibleRanges(along(axisX_->min(), axisX_->max(), fx0), along(axisX_->min(), axisX_->max(), fx1),
                   along(axisLeft_->min(), axisLeft_->max(), fy0), along(axisLeft_->min(), axisLeft_->max(), fy1),
                   along(axisRight_->min(), axisRight_->max(), fy0), along(axisRight_->min(), axisRight_->max(), fy1));
}

// Moves the view with the pointer: offset is the pointer's way since the
// press, and every axis keeps the span it had then. Pixels count at the scale
// of the press, though new tick labels may change the plot's width meanwhile.
void ChartView::panBy(const QPoint& offset) {
  const QSizeF plot = pressPlotSize_;
  if (plot.width() <= 0 || plot.height() <= 0) return;
  const auto& [x0, x1, l0, l1, r0, r1] = pressRanges_;
  const double dx = offset.x() / plot.width();
  const double dy = offset.y() / plot.height();
  const double sx = (x1 - x0) * dx, sl = (l1 - l0) * dy, sr = (r1 - r0) * dy;
  setVisibleRanges(x0 - sx, x1 - sx, l0 + sl, l1 + sl, r0 + sr, r1 + sr);
}

void ChartView::updateDisplay(bool force) {
  const int columns = std::max(1, static_cast<int>(std::ceil(chart_->plotArea().width())));
  const double xMin = axisX_->min(), xMax = axisX_->max();
  if (!force && columns == displayColumns_ && xMin == displayMin_ && xMax == displayMax_) return;
  displayColumns_ = columns;
  displayMin_ = xMin;
  displayMax_ = xMax;
  for (std::size_t i = 0; i < kSeriesCount; ++i) {
    const std::vector<ChartPoint>& points = content_.series[i].points;
    if (points.empty() && series_[i]->count() == 0) continue;
    const auto [first, last] = visiblePart(points, xMin, xMax);
    series_[i]->replace(reduceForDisplay(points, first, last, xMin, xMax, columns, &indexes_[i]));
  }
}

void ChartView::onPlotAreaChanged() {
  hideReadout();
  updateDisplay();
}

bool ChartView::event(QEvent* event) {
  // A context-menu request from the keyboard arrives at the view itself.
  if (event->type() == QEvent::ContextMenu) {
    contextMenuRequest(static_cast<QContextMenuEvent*>(event), this);
    return true;
  }
  return QChartView::event(event);
}

bool ChartView::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::ContextMenu:
      contextMenuRequest(static_cast<QContextMenuEvent*>(event), viewport());
      return true;
    case QEvent::Leave:
      hideReadout();
      break;
    default:
      break;
  }
  return QChartView::viewportEvent(event);
}

// The platform asks for the menu on the right button's press on some
// systems and on its release on others; the view opens it when a right click
// has ended without a drag, at the pointer. From the keyboard it opens in the
// middle of the plot area.
void ChartView::contextMenuRequest(QContextMenuEvent* event, const QWidget* from) {
  event->accept();
  if (event->reason() != QContextMenuEvent::Mouse) {
    askForMenu(plotRect().center().toPoint());
    return;
  }
  if (drag_ != Drag::None) {
    // Asked on a right press: answered on its release. During a left drag the
    // right button asks for nothing.
    if (dragButton_ == Qt::RightButton) menuDeferred_ = true;
    return;
  }
  if (std::exchange(swallowMouseMenu_, false)) return;
  askForMenu(from->mapTo(this, event->pos()));
}

void ChartView::askForMenu(const QPoint& position) {
  hideReadout();
  emit customContextMenuRequested(position);
}

void ChartView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (drag_ != Drag::None || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
    QChartView::mousePressEvent(event);
    return;
  }
  event->accept();
  swallowMouseMenu_ = false;
  menuDeferred_ = false;
  dragMoved_ = false;
  dragButton_ = event->button();
  pressPosition_ = at;
  pressZoomed_ = zoomed_;
  const bool inPlot = plotRect().contains(at);
  if (dragButton_ == Qt::LeftButton) {
    drag_ = inPlot ? Drag::Zoom : Drag::None;
  } else {
    // A right press anywhere may become a click; only one in the plot pans.
    drag_ = Drag::Pan;
    pressRanges_ = {axisX_->min(),    axisX_->max(),     axisLeft_->min(),
                    axisLeft_->max(), axisRight_->min(), axisRight_->max()};
    pressPlotSize_ = plotRect().size();
    if (!inPlot) pressRanges_.fill(std::numeric_limits<double>::quiet_NaN());
  }
  if (drag_ != Drag::None) hideReadout();
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (drag_ == Drag::None) {
    showReadout(event->position());
    QChartView::mouseMoveEvent(event);
    return;
  }
  event->accept();
  const QPoint offset = at - pressPosition_;
  if (!dragMoved_ && std::max(std::abs(offset.x()), std::abs(offset.y())) <= kClickSlop) return;
  dragMoved_ = true;
  if (drag_ == Drag::Zoom) {
    // The rectangle shows only while the drag would zoom.
    if (offset.x() > 0 && offset.y() > 0) {
      rubberBand_->setGeometry(QRect(pressPosition_, at).normalized() & plotRect().toAlignedRect());
      rubberBand_->show();
    } else {
      rubberBand_->hide();
    }
  } else if (!std::isnan(pressRanges_[0])) {
    viewport()->setCursor(Qt::ClosedHandCursor);
    panBy(offset);
  }
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_ == Drag::None || event->button() != dragButton_) {
    QChartView::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  const QPoint at = event->position().toPoint();
  const QPoint offset = at - pressPosition_;
  const Drag drag = drag_;
  const bool moved = dragMoved_ || std::max(std::abs(offset.x()), std::abs(offset.y())) > kClickSlop;
  const bool menu = std::exchange(menuDeferred_, false);
  endDrag();
  if (drag == Drag::Zoom) {
    if (!moved) return;
    if (offset.x() < 0 || offset.y() < 0)
      resetZoom();
    else if (offset.x() > 0 && offset.y() > 0)
      zoomTo(QRectF(pressPosition_, at));
    showReadout(event->position());
    return;
  }
  if (moved) {
    if (!std::isnan(pressRanges_[0])) panBy(offset);
    swallowMouseMenu_ = true;  // where the platform asks for the menu on release
    showReadout(event->position());
  } else if (menu) {
    askForMenu(at);
  }
}

void ChartView::endDrag() {
  drag_ = Drag::None;
  dragButton_ = Qt::NoButton;
  dragMoved_ = false;
  rubberBand_->hide();
  viewport()->unsetCursor();
}

void ChartView::keyPressEvent(QKeyEvent* event) {
  const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (menuKey || shiftF10) {
    event->accept();
    askForMenu(plotRect().center().toPoint());
    return;
  }
  if (event->key() == Qt::Key_Escape && drag_ != Drag::None) {
    // Escape abandons a drag; a pan goes back to where it started.
    event->accept();
    if (drag_ == Drag::Pan && dragMoved_ && !std::isnan(pressRanges_[0])) {
      panBy({0, 0});
      if (!pressZoomed_) resetZoom();
    }
    menuDeferred_ = false;
    swallowMouseMenu_ = dragButton_ == Qt::RightButton;
    endDrag();
    return;
  }
  QChartView::keyPressEvent(event);
}

void ChartView::showReadout(const QPointF& position) {
  const QRectF plot = plotRect();
  if (drag_ != Drag::None || !plot.contains(position)) {
    hideReadout();
    return;
  }
  // The degree: the nearest point of the first series that has one; the
  // others show their value at that same alfa.
  const std::vector<ChartPoint>* degrees = nullptr;
  for (const SeriesData& s : content_.series)
    if (!s.points.empty()) {
      degrees = &s.points;
      break;
    }
  if (!degrees) {
    hideReadout();
    return;
  }
  const double xMin = axisX_->min(), xMax = axisX_->max();
  const double alfa = xMin + (xMax - xMin) * (position.x() - plot.left()) / plot.width();
  const ChartPoint& degree = (*degrees)[nearestPoint(*degrees, alfa)];

  std::string text = formatReportLine(msg::kReadoutDegree, std::array{degree.x});
  static constexpr std::array<const char*, 3> kFormats{msg::kReadoutError, msg::kReadoutControl, msg::kReadoutLevel};
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    const std::vector<ChartPoint>& points = content_.series[i].points;
    if (const auto at = pointAt(points, degree.x))
      text += '\n' + formatReportLine(kFormats[i], std::array{points[*at].y});
  }
  readoutLabel_->setText(QString::fromStdString(text));

  // The line through the degree, when it lies in the visible range.
  const QTransform toScene = viewportTransform().inverted();
  const double lineX = plot.left() + plot.width() * (degree.x - xMin) / (xMax - xMin);
  if (lineX >= plot.left() && lineX <= plot.right()) {
    const double x = std::floor(lineX) + 0.5;
    readoutLine_->setLine(toScene.map(QLineF(x, plot.top(), x, plot.bottom())));
    readoutLine_->show();
  } else {
    readoutLine_->hide();
  }

  // The label by the pointer, inside the plot area.
  const QRectF textRect = readoutLabel_->boundingRect();
  const QSizeF box(textRect.width() + 8, textRect.height() + 6);
  QPointF corner = position + QPointF(14, 14);
  if (corner.x() + box.width() > plot.right()) corner.setX(position.x() - 14 - box.width());
  if (corner.y() + box.height() > plot.bottom()) corner.setY(position.y() - 14 - box.height());
  corner.setX(std::max(corner.x(), plot.left()));
  corner.setY(std::max(corner.y(), plot.top()));
  readoutBox_->setRect(0, 0, box.width(), box.height());
  readoutBox_->setPos(toScene.map(corner));
  readoutLabel_->setPos(4, 3);
  readoutBox_->show();
}

void ChartView::hideReadout() {
  readoutLine_->hide();
  readoutBox_->hide();
}

QString ChartView::readoutText() const { return readoutBox_->isVisible() ? readoutLabel_->text() : QString(); }

void ChartView::prepareOffscreen() {
  // A view that is not shown lays itself out only when asked: deliver the
  // pending resize, then let the chart lay out (which reduces the series).
  QResizeEvent resize(size(), QSize());
  resizeEvent(&resize);
  QApplication::sendPostedEvents(chart_, QEvent::LayoutRequest);
  QApplication::processEvents();
}

QImage ChartView::image() {
  // The read-out and a rubber band belong to the pointer, not to the chart.
  const bool line = readoutLine_->isVisible(), box = readoutBox_->isVisible(), band = rubberBand_->isVisible();
  readoutLine_->hide();
  readoutBox_->hide();
  rubberBand_->hide();
  QImage picture = grab().toImage();
  readoutLine_->setVisible(line);
  readoutBox_->setVisible(box);
  rubberBand_->setVisible(band);
  return picture.convertToFormat(QImage::Format_RGB32);
}

std::string ChartView::renderToFile(const ChartData& chartData, const std::string& path, int width, int height) {
  if (width < 1 || height < 1) return "the chart size must be positive";
  const QString file = QString::fromStdString(path);
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
    return "the chart file must end in .png or .svg: " + path;

  ChartView view;
  view.resize(width, height);
  view.setContent(chartData);
  view.prepareOffscreen();

  if (suffix == QLatin1String("png")) {
    if (!view.image().save(file, "PNG")) return "cannot write " + path;
    return {};
  }
#ifdef MODALSYNTH_HAVE_SVG
  QSvgGenerator svg;
  svg.setFileName(file);
  svg.setSize(QSize(width, height));
  svg.setViewBox(QRect(0, 0, width, height));
  svg.setTitle(view.heading());
  {
    QPainter painter;
    if (!painter.begin(&svg)) return "cannot write " + path;
    view.render(&painter, QRectF(0, 0, width, height), QRect(0, 0, width, height));
    if (!painter.end()) return "cannot write " + path;
  }
  if (!QFileInfo(file).isFile()) return "cannot write " + path;
  return {};
#else
  return "this build cannot write SVG";
#endif
}

SeriesData& ChartCommand::at(int series) {
  if (series < 0 || series >= kSeriesCount)
    throw std::out_of_range("List index out of bounds (" + std::to_string(series) + ")");
  const auto i = static_cast<std::size_t>(series);
  if (!touched_[i]) {
    // A series drawn on without being cleared first continues from its points.
    data_.series[i] = view_.content().series[i];
    touched_[i] = true;
  }
  return data_.series[i];
}

void ChartCommand::clearSeries(int series) {
  if (series < 0 || series >= kSeriesCount)
    throw std::out_of_range("List index out of bounds (" + std::to_string(series) + ")");
  const auto i = static_cast<std::size_t>(series);
  // The series is refilled in the room of its last points: a long sweep
  // needs neither twice the memory nor fresh pages for every press.
  SeriesData held = view_.takePoints(series);
  if (held.points.capacity() > data_.series[i].points.capacity()) data_.series[i] = std::move(held);
  data_.series[i].clear();
  // A sweep adds at most kMaxSweepDegrees points to a series: room for them
  // from the start spares the copies of a growing list. Room never written to
  // takes no memory.
  data_.series[i].points.reserve(kMaxSweepDegrees);
  touched_[i] = true;
  indexes_[i].clear();
  indexed_[i] = true;
}

void ChartCommand::addPoint(int series, double x, double y, Colour colour) {
  // Three calls a degree, a million degrees: the usual case first.
  const auto i = static_cast<std::size_t>(series);
  if (i < kSeriesCount && touched_[i]) [[likely]] {
    data_.series[i].add(x, y, colour);
    if (indexed_[i]) indexes_[i].add(x, y);
    return;
  }
  at(series).add(x, y, colour);
}

void ChartCommand::setStatusLine(const std::string& text) {
  data_.status = text;
  statusSet_ = true;
}

void ChartCommand::finish() {
  if (!statusSet_ && std::none_of(touched_.begin(), touched_.end(), [](bool t) { return t; })) return;
  if (!statusSet_) data_.status = view_.content().status;
  view_.takeContent(data_, touched_, &indexes_);
  touched_.fill(false);
  indexed_.fill(false);
  statusSet_ = false;
}

}  // namespace modalsynth
