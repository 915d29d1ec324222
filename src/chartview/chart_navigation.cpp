// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartview/chart_navigation.h"

#include <QRubberBand>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace modalsynth {

namespace {

// How far the pointer may move with a button down and still count as a click.
constexpr int kClickSlop = 3;

// A notch of the wheel forward zooms alfa in by this factor, one backward
// zooms out by its inverse.
constexpr double kWheelZoomPerNotch = 0.5;

bool beyondSlop(const QPoint& offset) { return std::max(std::abs(offset.x()), std::abs(offset.y())) > kClickSlop; }

}  // namespace

ChartNavigation::ChartNavigation(Target& target, QWidget* surface)
    : target_(target), surface_(surface), rubberBand_(new QRubberBand(QRubberBand::Rectangle, surface)) {
  rubberBand_->hide();
}

void ChartNavigation::zoomToRectangle(const QRectF& rectangle) {
  const QRectF plot = target_.plotRect();
  // An edge within a click's slop of the frame, or beyond it, takes the
  // axis' end: the frame's pixels lie on the edge, not inside the plot.
  QRectF r = rectangle.normalized();
  if (r.left() <= plot.left() + kClickSlop) r.setLeft(plot.left());
  if (r.right() >= plot.right() - kClickSlop) r.setRight(plot.right());
  if (r.top() <= plot.top() + kClickSlop) r.setTop(plot.top());
  if (r.bottom() >= plot.bottom() - kClickSlop) r.setBottom(plot.bottom());
  r = r.intersected(plot);
  if (r.width() <= 0 || r.height() <= 0) return;
  // The rectangle's edges as values of each axis (y grows downward on screen).
  const double fx0 = (r.left() - plot.left()) / plot.width(), fx1 = (r.right() - plot.left()) / plot.width();
  const double fy0 = (plot.bottom() - r.bottom()) / plot.height(), fy1 = (plot.bottom() - r.top()) / plot.height();
  const PlotRanges now = target_.visibleRanges();
  target_.showRanges(
      {{now.x.at(fx0), now.x.at(fx1)}, {now.left.at(fy0), now.left.at(fy1)}, {now.right.at(fy0), now.right.at(fy1)}});
}

void ChartNavigation::restore() { target_.restoreRanges(); }

void ChartNavigation::zoomAlfa(double factor, double fraction) {
  const Range x = target_.visibleRanges().x;
  const double at = x.at(fraction);
  const double span = x.span() * factor;
  const Range zoomed{at - span * fraction, at + span * (1 - fraction)};
  // No zoom past the numbers' resolution.
  if (zoomed.resolvable()) target_.showAlfaRange(zoomed);
}

// Every axis keeps the span it had at the press. Pixels count at the scale of
// the press, though new tick labels may change the plot's width meanwhile.
void ChartNavigation::panBy(const QPoint& offset) {
  const QSizeF plot = pressPlotSize_;
  if (plot.width() <= 0 || plot.height() <= 0 || !pressRanges_.valid()) return;
  const auto& [x, left, right] = pressRanges_;
  const double dx = offset.x() / plot.width();
  const double dy = offset.y() / plot.height();
  target_.showRanges({x.shifted(-(x.span() * dx)), left.shifted(left.span() * dy), right.shifted(right.span() * dy)});
}

void ChartNavigation::abandon() {
  if (drag_ == Drag::Pan && dragMoved_ && pressRanges_.valid()) {
    panBy({0, 0});
    if (!pressZoomed_) restore();
  }
  menuDeferred_ = false;
  swallowMouseMenu_ = dragButton_ == Qt::RightButton;
  end();
}

void ChartNavigation::end() {
  drag_ = Drag::None;
  dragButton_ = Qt::NoButton;
  dragMoved_ = false;
  rubberBand_->hide();
  surface_->unsetCursor();
}

bool ChartNavigation::press(Qt::MouseButton button, const QPoint& at) {
  if (drag_ != Drag::None || (button != Qt::LeftButton && button != Qt::RightButton)) return false;
  swallowMouseMenu_ = false;
  menuDeferred_ = false;
  dragMoved_ = false;
  dragButton_ = button;
  pressPosition_ = at;
  pressZoomed_ = target_.isZoomed();
  const QRectF plot = target_.plotRect();
  const bool inPlot = plot.contains(at);
  if (button == Qt::LeftButton) {
    drag_ = inPlot ? Drag::Zoom : Drag::None;
  } else {
    // A right press anywhere may become a click; only one in the plot pans.
    drag_ = Drag::Pan;
    pressRanges_ = inPlot ? target_.visibleRanges() : PlotRanges{};
    pressPlotSize_ = plot.size();
  }
  if (drag_ != Drag::None) target_.pointerBusy();
  return true;
}

bool ChartNavigation::move(const QPoint& at) {
  if (drag_ == Drag::None) return false;
  const QPoint offset = at - pressPosition_;
  if (!dragMoved_ && !beyondSlop(offset)) return true;
  dragMoved_ = true;
  if (drag_ == Drag::Zoom) {
    // The rectangle shows only while the drag would zoom.
    if (offset.x() > 0 && offset.y() > 0) {
      rubberBand_->setGeometry(QRect(pressPosition_, at).normalized() & target_.plotRect().toAlignedRect());
      rubberBand_->show();
    } else {
      rubberBand_->hide();
    }
  } else if (pressRanges_.valid()) {
    surface_->setCursor(Qt::ClosedHandCursor);
    panBy(offset);
  }
  return true;
}

bool ChartNavigation::release(Qt::MouseButton button, const QPointF& position) {
  if (drag_ == Drag::None || button != dragButton_) return false;
  const QPoint at = position.toPoint();
  const QPoint offset = at - pressPosition_;
  const Drag drag = drag_;
  const bool moved = dragMoved_ || beyondSlop(offset);
  const bool menu = std::exchange(menuDeferred_, false);
  end();
  if (drag == Drag::Zoom) {
    if (!moved) return true;
    if (offset.x() < 0 || offset.y() < 0)
      restore();
    else if (offset.x() > 0 && offset.y() > 0)
      zoomToRectangle(QRectF(pressPosition_, at));
    target_.pointerAt(position);
    return true;
  }
  if (moved) {
    panBy(offset);
    swallowMouseMenu_ = true;  // where the platform asks for the menu on release
    target_.pointerAt(position);
  } else if (menu) {
    target_.askForMenu(at);
  }
  return true;
}

bool ChartNavigation::escape() {
  if (drag_ == Drag::None) return false;
  abandon();
  return true;
}

bool ChartNavigation::wheel(const QPointF& at, int angleDelta) {
  const QRectF plot = target_.plotRect();
  if (drag_ != Drag::None || angleDelta == 0 || !plot.contains(at)) return false;
  zoomAlfa(std::pow(kWheelZoomPerNotch, angleDelta / 120.0), (at.x() - plot.left()) / plot.width());
  target_.pointerAt(at);
  return true;
}

// The platform asks for the menu on the right button's press on some systems
// and on its release on others; the menu opens when a right click has ended
// without a drag.
bool ChartNavigation::mouseMenuAllowed() {
  if (drag_ != Drag::None) {
    // Asked on a right press: answered on its release. During a left drag the
    // right button asks for nothing.
    if (dragButton_ == Qt::RightButton) menuDeferred_ = true;
    return false;
  }
  return !std::exchange(swallowMouseMenu_, false);
}

}  // namespace modalsynth
