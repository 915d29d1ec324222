// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A series drawn one device pixel wide on the pixel grid, above the plot's
// frame: a level line that coincides with an edge of the plot stays in
// sight, and stays as thin in every sweep. A single point shows as a marker.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include "chart/range.h"

class QGraphicsPathItem;
class QGraphicsRectItem;
class QGraphicsScene;

namespace modalsynth {

class CrispLine {
 public:
  // The line's items go into the scene and belong to it.
  explicit CrispLine(QGraphicsScene& scene);
  CrispLine(const CrispLine&) = delete;
  CrispLine& operator=(const CrispLine&) = delete;

  // Draws through the points (alfa, value) over the plot area plot, in the
  // view's coordinates, that shows the ranges x and y; within the plot area
  // and the frame's pixels above and below it. toScene maps the view's
  // coordinates to the scene's; pixelRatio is device pixels per view pixel.
  void show(const QList<QPointF>& points, const Range& x, const Range& y, const QRectF& plot, const QTransform& toScene,
            double pixelRatio, const QColor& colour);
  void hide();
  // Whether the line is drawn.
  bool isVisible() const;

 private:
  QGraphicsRectItem* clip_;
  QGraphicsPathItem* path_;
};

}  // namespace modalsynth
