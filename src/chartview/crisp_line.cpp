// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartview/crisp_line.h"

#include <QBrush>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainterPath>
#include <QPen>
#include <cmath>

namespace modalsynth {

namespace {

// The centre of the device pixel that holds a coordinate.
double onPixel(double at, double pixelRatio) { return (std::floor(at * pixelRatio) + 0.5) / pixelRatio; }

// Half the side of a single point's marker, in view pixels.
constexpr double kMarkerHalf = 2.5;

}  // namespace

CrispLine::CrispLine(QGraphicsScene& scene) : clip_(new QGraphicsRectItem), path_(new QGraphicsPathItem(clip_)) {
  // Above the axes and the grid, below the read-out.
  clip_->setPen(Qt::NoPen);
  clip_->setBrush(Qt::NoBrush);
  clip_->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
  clip_->setZValue(900);
  clip_->hide();
  scene.addItem(clip_);
}

void CrispLine::show(const QList<QPointF>& points, const Range& x, const Range& y, const QRectF& plot,
                     const QTransform& toScene, double pixelRatio, const QColor& colour) {
  if (points.isEmpty() || !(pixelRatio > 0) || !(x.span() > 0) || !(y.span() > 0)) {
    hide();
    return;
  }
  QPainterPath path;
  // A point's place in the scene, on the centre of its device pixel.
  const auto snapped = [&](const QPointF& p) {
    const double atX = plot.left() + plot.width() * (p.x() - x.min) / x.span();
    const double atY = plot.bottom() - plot.height() * (p.y() - y.min) / y.span();
    return toScene.map(QPointF(onPixel(atX, pixelRatio), onPixel(atY, pixelRatio)));
  };
  // Width 0: one device pixel whatever the scale.
  QPen pen(colour);
  pen.setCosmetic(true);
  pen.setWidth(0);
  if (points.size() == 1) {
    const QPointF centre = snapped(points.front());
    path.addRect(QRectF(centre - QPointF(kMarkerHalf, kMarkerHalf), QSizeF(2 * kMarkerHalf, 2 * kMarkerHalf)));
    path_->setBrush(colour);
  } else {
    path.moveTo(snapped(points.front()));
    for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(snapped(points[i]));
    path_->setBrush(Qt::NoBrush);
  }
  path_->setPen(pen);
  path_->setPath(path);
  // The plot area with the frame's pixels above and below it.
  clip_->setRect(toScene.mapRect(plot.adjusted(0, -1, 0, 1)));
  clip_->show();
}

void CrispLine::hide() { clip_->hide(); }

bool CrispLine::isVisible() const { return clip_->isVisible(); }

}  // namespace modalsynth
