// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartview/chart_readout.h"

#include <QBrush>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "chart/display_reduction.h"
#include "report/messages.h"
#include "report/report_log.h"

namespace modalsynth {

// The label is a child of box_, so it moves, shows and hides with the box; only line_ and box_ are
// added to the scene, which then owns them.
ChartReadout::ChartReadout(QGraphicsScene& scene)
    : line_(new QGraphicsLineItem), box_(new QGraphicsRectItem), label_(new QGraphicsSimpleTextItem(box_)) {
  // Hidden until the pointer is over the plot area.
  QPen linePen(QColor(0x60, 0x60, 0x60));
  // A cosmetic pen of width 0 draws one device pixel wide whatever the view's transform.
  linePen.setCosmetic(true);
  linePen.setWidth(0);
  line_->setPen(linePen);
  line_->setZValue(1000);
  line_->hide();
  box_->setPen(linePen);
  box_->setBrush(QColor(0xFF, 0xFF, 0xE8));
  // One above the line, so the box covers the line where they overlap.
  box_->setZValue(1001);
  box_->hide();
  scene.addItem(line_);
  scene.addItem(box_);
}

void ChartReadout::show(const QPointF& position, const QRectF& plot, const Range& x, const ChartData& content,
                        const QTransform& toScene) {
  if (!plot.contains(position)) {
    hide();
    return;
  }
  const std::vector<ChartPoint>* degrees = nullptr;
  for (const SeriesData& s : content.series)
    if (!s.points.empty()) {
      degrees = &s.points;
      break;
    }
  if (!degrees) {
    hide();
    return;
  }
  // The pointer's x maps linearly onto the visible alfa range: plot left 100, width 400, range
  // 0..2, pointer at 300 gives 0 + 2 * 200 / 400 = 1.0.
  const double alfa = x.min + x.span() * (position.x() - plot.left()) / plot.width();
  const ChartPoint& degree = (*degrees)[nearestPoint(*degrees, alfa)];

  std::string text = formatReportLine(msg::kReadoutDegree, std::array{degree.x});
  // Format i goes with series i; a series with no point at the degree's alfa adds no row.
  static constexpr std::array<const char*, 3> kFormats{msg::kReadoutError, msg::kReadoutControl, msg::kReadoutLevel};
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    const std::vector<ChartPoint>& points = content.series[i].points;
    if (const auto at = pointAt(points, degree.x))
      text += '\n' + formatReportLine(kFormats[i], std::array{points[*at].y});
  }
  label_->setText(QString::fromStdString(text));

  // The line through the degree, when it lies in the visible range.
  const double lineX = plot.left() + plot.width() * (degree.x - x.min) / x.span();
  if (lineX >= plot.left() && lineX <= plot.right()) {
    // Placing the line at a pixel's centre keeps the one-pixel line sharp without antialiasing:
    // 152.7 becomes 152.5.
    const double at = std::floor(lineX) + 0.5;
    line_->setLine(toScene.map(QLineF(at, plot.top(), at, plot.bottom())));
    line_->show();
  } else {
    line_->hide();
  }

  // The label by the pointer, inside the plot area.
  const QRectF textRect = label_->boundingRect();
  // Padding of 4 on each side and 3 above and below, matching the label's offset set further down.
  const QSizeF box(textRect.width() + 8, textRect.height() + 6);
  QPointF corner = position + QPointF(14, 14);
  // The box flips to the pointer's other side when it would pass the right or bottom edge: pointer
  // at 480, box width 100, plot right 500 gives x = 480 - 14 - 100 = 366.
  if (corner.x() + box.width() > plot.right()) corner.setX(position.x() - 14 - box.width());
  if (corner.y() + box.height() > plot.bottom()) corner.setY(position.y() - 14 - box.height());
  // These clamps come last, so a box bigger than the plot overflows to the right and bottom, never
  // the left or top.
  corner.setX(std::max(corner.x(), plot.left()));
  corner.setY(std::max(corner.y(), plot.top()));
  box_->setRect(0, 0, box.width(), box.height());
  box_->setPos(toScene.map(corner));
  label_->setPos(4, 3);
  box_->show();
}

void ChartReadout::hide() {
  line_->hide();
  box_->hide();
}

// Keyed to the box alone, because the line can be hidden while the box shows.
QString ChartReadout::text() const { return box_->isVisible() ? label_->text() : QString(); }

ChartReadout::Shown ChartReadout::hideForPicture() {
  const Shown shown{line_->isVisible(), box_->isVisible()};
  hide();
  return shown;
}

void ChartReadout::restore(Shown shown) {
  line_->setVisible(shown.line);
  box_->setVisible(shown.box);
}

}  // namespace modalsynth
