// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's read-out: over the plot area, the values of the evaluated
// degree nearest to the pointer in a label by the pointer, and a line through
// that degree. The degree is the nearest point of the first series that has
// points; the other series show their value at that same alfa.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include "chart/chart_data.h"
#include "chart/range.h"

class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;

namespace modalsynth {

class ChartReadout {
 public:
  // The read-out's items go into the scene, above everything else of it, and
  // belong to the scene.
  explicit ChartReadout(QGraphicsScene& scene);
  ChartReadout(const ChartReadout&) = delete;
  ChartReadout& operator=(const ChartReadout&) = delete;

  // Shows the read-out for the pointer at position, in the view's
  // coordinates, over the plot area plot that shows the alfa range x; hides
  // it when the pointer is off the plot area or there are no points.
  // toScene maps the view's coordinates to the scene's.
  void show(const QPointF& position, const QRectF& plot, const Range& x, const ChartData& content,
            const QTransform& toScene);
  void hide();
  // The text while the read-out is shown, else empty.
  QString text() const;

  // Hides the read-out for a picture of the chart, and shows it again as it
  // was.
  struct Shown {
    bool line, box;
  };
  Shown hideForPicture();
  void restore(Shown shown);

 private:
  QGraphicsLineItem* line_;
  QGraphicsRectItem* box_;
  QGraphicsSimpleTextItem* label_;
};

}  // namespace modalsynth
