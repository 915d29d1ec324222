// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the mouse moves a chart's ranges: a left drag toward the bottom right
// zooms to the rectangle (an edge of it on or beyond the plot's frame takes
// the axis' end), one toward the top left restores the automatic ranges, a
// right drag pans, the wheel zooms alfa around the pointer, a right click
// without a drag asks for the context menu (on release, so that a drag opens
// none), Escape abandons a drag. The navigation keeps the drag's state and acts on its target through
// named operations; it knows nothing else of the view.

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <Qt>

#include "chart/range.h"

class QRubberBand;
class QWidget;

namespace modalsynth {

class ChartNavigation {
 public:
  // What the navigation moves: the visible ranges over a plot area.
  class Target {
   public:
    // The plot area in the coordinates of the mouse events.
    virtual QRectF plotRect() const = 0;
    virtual PlotRanges visibleRanges() const = 0;
    virtual bool isZoomed() const = 0;
    // Shows ranges of the user's choosing; ranges the numbers cannot resolve
    // are refused.
    virtual void showRanges(const PlotRanges& ranges) = 0;
    // Shows the automatic ranges.
    virtual void restoreRanges() = 0;
    // Shows an alfa range with both value axes fitted to the points in it; a
    // range as wide as the automatic one restores the automatic ranges.
    virtual void showAlfaRange(const Range& x) = 0;
    virtual void askForMenu(const QPoint& at) = 0;
    // The pointer rests at a point, no button down.
    virtual void pointerAt(const QPointF& at) = 0;
    // A drag has started: nothing follows the pointer.
    virtual void pointerBusy() = 0;

   protected:
    ~Target() = default;
  };

  // The zoom rectangle and the cursor live on the surface, which receives
  // the mouse events.
  ChartNavigation(Target& target, QWidget* surface);
  ChartNavigation(const ChartNavigation&) = delete;
  ChartNavigation& operator=(const ChartNavigation&) = delete;

  // The named operations.
  void zoomToRectangle(const QRectF& rectangle);  // clipped to the plot area
  void restore();
  // Moves the ranges of the press by the pointer's way since the press.
  void panBy(const QPoint& offset);
  // Zooms alfa by a factor (below 1 zooms in) around the alfa at a fraction
  // of the plot's width.
  void zoomAlfa(double factor, double fraction);
  // Abandons a drag: a pan goes back to the ranges it started from.
  void abandon();
  // Ends a drag without acting on it.
  void end();

  // The mouse and the keyboard. Each returns whether it took the event.
  bool dragging() const { return drag_ != Drag::None; }
  bool press(Qt::MouseButton button, const QPoint& at);
  bool move(const QPoint& at);
  bool release(Qt::MouseButton button, const QPointF& at);
  bool escape();
  // A turn of the wheel by angleDelta eighths of a degree (120 a notch).
  bool wheel(const QPointF& at, int angleDelta);
  // The platform asks for the menu by the mouse: whether to open it now.
  bool mouseMenuAllowed();

  // The zoom rectangle while a drag shows it.
  QRubberBand* zoomRectangle() const { return rubberBand_; }

 private:
  enum class Drag { None, Zoom, Pan };

  Target& target_;
  QWidget* surface_;
  QRubberBand* rubberBand_;

  // The mouse drag under way, from where, and the ranges it started from.
  Drag drag_ = Drag::None;
  Qt::MouseButton dragButton_ = Qt::NoButton;
  QPoint pressPosition_;
  bool dragMoved_ = false;
  bool menuDeferred_ = false;      // the platform asked for the menu on the press
  bool swallowMouseMenu_ = false;  // a right drag ended: no menu for it
  PlotRanges pressRanges_;         // none when the press was outside the plot
  QSizeF pressPlotSize_;
  bool pressZoomed_ = false;
};

}  // namespace modalsynth
