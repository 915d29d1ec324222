// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartview/chart_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBrush>
#include <QChart>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QResizeEvent>
#include <QRubberBand>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace modalsynth {

namespace {

QColor toQColor(Colour c) {
  // 0x00BBGGRR
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QList<QPointF> toQPoints(const std::vector<ChartPoint>& points) {
  QList<QPointF> out;
  out.reserve(static_cast<qsizetype>(points.size()));
  for (const ChartPoint& p : points) out.append(QPointF(p.x, p.y));
  return out;
}

void setFixedTicks(QValueAxis* axis, const AxisRange& automatic) {
  axis->setTickType(QValueAxis::TicksFixed);
  const double step = automatic.ticks >= 2 ? automatic.range.span() / (automatic.ticks - 1) : automatic.range.span();
  axis->setLabelFormat(QString::fromStdString(tickLabelFormat(automatic.range, step)));
  axis->setRange(automatic.range.min, automatic.range.max);
  if (automatic.ticks >= 2 && automatic.ticks <= 12 && axis->tickCount() != automatic.ticks)
    axis->setTickCount(automatic.ticks);
}

// A range of the user's choosing: ticks at round numbers inside it, labelled
// in the notation of the range with as many digits as the step needs.
void setFreeRange(QValueAxis* axis, const Range& range) {
  if (!(range.max > range.min) || !std::isfinite(range.min) || !std::isfinite(range.max)) return;
  const double step = tickStep(range);
  if (!(step > 0) || !std::isfinite(step)) return;
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(std::ceil(range.min / step) * step);
  axis->setTickInterval(step);
  axis->setLabelFormat(QString::fromStdString(tickLabelFormat(range, step)));
  axis->setRange(range.min, range.max);
}

// Screen readers meet the chart as one chart, named and focusable, with the
// status line as its description; its drawing surface and the scroll bars a
// graphics view keeps for itself are no parts of it.
class AccessibleChart : public QAccessibleWidget {
 public:
  explicit AccessibleChart(QWidget* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
  QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
};

QAccessibleInterface* accessibleChart(const QString& className, QObject* object) {
  if (className != QLatin1String(ChartView::staticMetaObject.className()) || !object->isWidgetType()) return nullptr;
  return new AccessibleChart(static_cast<QWidget*>(object));
}

}  // namespace

ChartView::ChartView(ChartTexts texts, QWidget* parent)
    : QChartView(parent),
      texts_(std::move(texts)),
      chart_(new QChart),
      axisX_(new QValueAxis),
      axisLeft_(new QValueAxis),
      axisRight_(new QValueAxis),
      navigation_(*this, viewport()),
      readout_(*scene(), texts_.readout),
      levelLine_(*scene()) {
  // Once: installing the factory again is a no-op.
  QAccessible::installFactory(accessibleChart);
  setChart(chart_);  // the view owns the chart, the chart its axes and series
  setObjectName(QStringLiteral("Chart1"));
  setAccessibleName(QString::fromStdString(texts_.accessibleName));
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

  axisX_->setTitleText(QString::fromStdString(texts_.axisAlfa));
  axisLeft_->setTitleText(QString::fromStdString(texts_.axisError));
  axisRight_->setTitleText(QString::fromStdString(texts_.axisControl));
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
    // The level is drawn by levelLine_; the series keeps its colour.
    if (i == kSeriesLevel) pen.setStyle(Qt::NoPen);
    s->setPen(pen);
    s->setMarkerSize(6);
    series_[static_cast<std::size_t>(i)] = s;
  }

  connect(chart_, &QChart::plotAreaChanged, this, &ChartView::onPlotAreaChanged);
  viewport()->setMouseTracking(true);
  // The view takes the focus, by click or Tab, for its drawing surface, which
  // would otherwise count as a focusable part of its own.
  viewport()->setFocusPolicy(Qt::NoFocus);

  applyAutomaticRanges();
  updateTitle();
}

QString ChartView::heading() const { return QString::fromStdString(texts_.heading); }

void ChartView::setStatusLine(const QString& text) {
  status_ = text;
  content_.status = text.toStdString();
  updateTitle();
}

void ChartView::updateTitle() {
  // A status line wider than the chart loses its middle to an ellipsis; the
  // tooltip then shows it whole.
  const QMargins margins = chart_->margins();
  const int room = std::max(0, width() - margins.left() - margins.right() - 8);
  const QString shown = QFontMetrics(chart_->titleFont()).elidedText(status_, Qt::ElideMiddle, room);
  setToolTip(shown == status_ ? QString() : status_);
  // The title renders HTML, not "\n": a centred block with a line break puts
  // the status line under the heading. An empty status line still takes its
  // row, so the plot does not move when a sweep sets it.
  const QString status = shown.isEmpty() ? QStringLiteral("&nbsp;") : shown.toHtmlEscaped();
  chart_->setTitle(QStringLiteral("<div align=\"center\">%1<br>%2</div>").arg(heading().toHtmlEscaped(), status));
  if (accessibleDescription() != status_) {
    setAccessibleDescription(status_);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
  }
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
  navigation_.end();
  readout_.hide();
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
  for (const SeriesData& s : content_.series) includeXExtent(s.points, x);
  AxisRange& bottom = automatic_[0];
  bottom = automaticRange(x);
  setFixedTicks(axisX_, bottom);
  updateDisplay(true);

  Range left, right;
  for (std::size_t i = 0; i < kSeriesCount; ++i) {
    Range& y = (i == kSeriesControl || i == kSeriesLevel) ? right : left;
    const QList<QPointF>& shown = series_[i]->points();
    for (const QPointF& p : shown) y.include(p.y());
  }
  automatic_[1] = automaticRange(left);
  automatic_[2] = automaticRange(right);
  setFixedTicks(axisLeft_, automatic_[1]);
  setFixedTicks(axisRight_, automatic_[2]);
  updateLevelLine();
}

void ChartView::showAlfaRange(const Range& x) {
  // As wide as the automatic range, give or take the rounding of the zoom
  // steps that led here.
  if (x.span() * (1 + 1e-9) >= automatic_[0].range.span()) {
    resetZoom();
    return;
  }
  showAlfa(x);
}

void ChartView::showAlfa(const Range& x) {
  // Each value axis fits the points in sight; one with none keeps its range.
  PlotRanges ranges = visibleRanges();
  ranges.x = x;
  Range left, right;
  for (std::size_t i = 0; i < kSeriesCount; ++i) {
    const Range y = valueExtent(content_.series[i].points, x);
    Range& side = (i == kSeriesControl || i == kSeriesLevel) ? right : left;
    side.include(y.min);
    side.include(y.max);
  }
  if (left.valid()) ranges.left = fittedRange(left);
  if (right.valid()) ranges.right = fittedRange(right);
  showRanges(ranges);
}

void ChartView::resetZoom() {
  if (!zoomed_) return;
  zoomed_ = false;
  const auto& [bottom, left, right] = automatic_;
  setFixedTicks(axisX_, bottom);
  setFixedTicks(axisLeft_, left);
  setFixedTicks(axisRight_, right);
  updateDisplay();
}

void ChartView::showRanges(const PlotRanges& ranges) {
  // Ranges narrower than the numbers can resolve stay as they are.
  if (!ranges.resolvable()) return;
  zoomed_ = true;
  setFreeRange(axisX_, ranges.x);
  setFreeRange(axisLeft_, ranges.left);
  setFreeRange(axisRight_, ranges.right);
  updateDisplay();
}

QRectF ChartView::plotRect() const { return viewportTransform().mapRect(chart_->mapRectToScene(chart_->plotArea())); }

PlotRanges ChartView::visibleRanges() const {
  return {{axisX_->min(), axisX_->max()}, {axisLeft_->min(), axisLeft_->max()}, {axisRight_->min(), axisRight_->max()}};
}

void ChartView::updateDisplay(bool force) {
  const int columns = std::max(1, static_cast<int>(std::ceil(chart_->plotArea().width())));
  const Range visible{axisX_->min(), axisX_->max()};
  if (!force && columns == displayColumns_ && visible == displayed_) {
    updateLevelLine();  // the value ranges may have changed
    return;
  }
  displayColumns_ = columns;
  displayed_ = visible;
  for (std::size_t i = 0; i < kSeriesCount; ++i) {
    const std::vector<ChartPoint>& points = content_.series[i].points;
    if (points.empty() && series_[i]->count() == 0) continue;
    const auto [first, last] = visiblePart(points, visible);
    const std::vector<ChartPoint> shown = reduceForDisplay(points, first, last, visible, columns, &indexes_[i]);
    // A single point forms no line: it shows as a marker.
    series_[i]->setPointsVisible(i != kSeriesLevel && shown.size() == 1);
    series_[i]->replace(toQPoints(shown));
  }
  updateLevelLine();
}

void ChartView::updateLevelLine() {
  QLineSeries* level = series_[kSeriesLevel];
  const PlotRanges ranges = visibleRanges();
  levelLine_.show(level->points(), ranges.x, ranges.right, plotRect(), viewportTransform().inverted(),
                  devicePixelRatioF(), level->color());
}

void ChartView::onPlotAreaChanged() {
  readout_.hide();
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
      readout_.hide();
      break;
    case QEvent::ToolTip:
      // Over the plot area the read-out speaks; the tooltip is the title's.
      if (plotRect().contains(static_cast<QHelpEvent*>(event)->pos())) return true;
      break;
    default:
      break;
  }
  return QChartView::viewportEvent(event);
}

// The menu opens at the pointer when a right click has ended without a drag;
// from the keyboard it opens in the middle of the plot area.
void ChartView::contextMenuRequest(QContextMenuEvent* event, const QWidget* from) {
  event->accept();
  if (event->reason() != QContextMenuEvent::Mouse)
    requestMenu(plotRect().center().toPoint(), true);
  else if (navigation_.mouseMenuAllowed())
    requestMenu(from->mapTo(this, event->pos()), false);
}

void ChartView::requestMenu(const QPoint& position, bool byKeyboard) {
  readout_.hide();
  menuAskedByKeyboard_ = byKeyboard;
  emit customContextMenuRequested(position);
}

void ChartView::pointerAt(const QPointF& position) {
  if (navigation_.dragging())
    readout_.hide();
  else
    readout_.show(position, plotRect(), {axisX_->min(), axisX_->max()}, content_, viewportTransform().inverted());
}

void ChartView::mousePressEvent(QMouseEvent* event) {
  if (navigation_.press(event->button(), event->position().toPoint()))
    event->accept();
  else
    QChartView::mousePressEvent(event);
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
  if (navigation_.move(event->position().toPoint())) {
    event->accept();
    return;
  }
  pointerAt(event->position());
  QChartView::mouseMoveEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (navigation_.release(event->button(), event->position()))
    event->accept();
  else
    QChartView::mouseReleaseEvent(event);
}

void ChartView::keyPressEvent(QKeyEvent* event) {
  const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (menuKey || shiftF10) {
    event->accept();
    requestMenu(plotRect().center().toPoint(), true);
    return;
  }
  // Escape abandons a drag.
  if (event->key() == Qt::Key_Escape && navigation_.escape()) {
    event->accept();
    return;
  }
  QChartView::keyPressEvent(event);
}

void ChartView::wheelEvent(QWheelEvent* event) {
  if (navigation_.wheel(event->position(), event->angleDelta().y()))
    event->accept();
  else
    QChartView::wheelEvent(event);
}

void ChartView::paintEvent(QPaintEvent* event) {
  QChartView::paintEvent(event);
  if (!hasFocus() || drawingPicture_) return;
  // The focus: a dotted frame along the chart's edge, clear of its content.
  QPainter painter(viewport());
  QPen pen(palette().color(QPalette::Highlight));
  pen.setStyle(Qt::DotLine);
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.drawRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void ChartView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  if (event->size().width() != event->oldSize().width()) updateTitle();
}

void ChartView::focusInEvent(QFocusEvent* event) {
  QChartView::focusInEvent(event);
  viewport()->update();
}

void ChartView::focusOutEvent(QFocusEvent* event) {
  QChartView::focusOutEvent(event);
  viewport()->update();
}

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
  const ChartReadout::Shown readout = readout_.hideForPicture();
  QRubberBand* band = navigation_.zoomRectangle();
  const bool bandShown = band->isVisible();
  band->hide();
  drawingPicture_ = true;
  QImage picture = grab().toImage();
  drawingPicture_ = false;
  readout_.restore(readout);
  band->setVisible(bandShown);
  return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace modalsynth
