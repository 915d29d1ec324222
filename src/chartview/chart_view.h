// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart view: e(alfa) against the left axis, u(alfa) and the level u0
// against the right axis, over alfa, under a two-line title whose second line
// is the status line.
//
// The view keeps every point of the last sweep (ChartData) and shows a
// display reduction of them (chart/display_reduction.h) for the plot's width
// and the visible alfa range, recomputed whenever either changes. The
// automatic axis ranges come from all points.
//
// The mouse moves the ranges through the navigation (chart_navigation.h);
// over the plot area the read-out (chart_readout.h) shows the values of the
// evaluated degree nearest to the pointer. The Menu key and Shift+F10 ask for
// the context menu, at the middle of the plot area. A dotted frame around the
// chart shows that it has the focus. The level u0 is drawn crisp, above the
// plot's frame (crisp_line.h); a series with a single point in sight shows
// it as a marker. A status line too long for the chart's width is shortened
// in the middle, and the whole line is the chart's tooltip. Screen readers
// read the chart's name and, as its description, the status line.

#include <QChartView>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <cstddef>

#include "chart/axis_ticks.h"
#include "chart/chart_data.h"
#include "chart/chart_size.h"
#include "chart/chart_texts.h"
#include "chart/display_reduction.h"
#include "chart/range.h"
#include "chartview/chart_navigation.h"
#include "chartview/chart_readout.h"
#include "chartview/crisp_line.h"

class QChart;
class QLineSeries;
class QValueAxis;

namespace modalsynth {

class ChartView : public QChartView, private ChartNavigation::Target {
  Q_OBJECT

 public:
  explicit ChartView(ChartTexts texts, QWidget* parent = nullptr);

  // The series at a position of the series list (0 to 3).
  QLineSeries* series(int position) const { return series_.at(static_cast<std::size_t>(position)); }
  QValueAxis* axisX() const { return axisX_; }
  QValueAxis* axisLeft() const { return axisLeft_; }
  QValueAxis* axisRight() const { return axisRight_; }

  QString heading() const;
  QString statusLine() const { return status_; }
  void setStatusLine(const QString& text);

  // Every point the chart holds (the series show a reduction of them).
  const ChartData& content() const { return content_; }
  // Replaces the content: the status line, and the points of the series
  // whose flag is set. The replaced series' data is moved from.
  // Indexes that serve the incoming points are taken too; the others are
  // made anew.
  void takeContent(ChartData& incoming, const std::array<bool, kSeriesCount>& replaced,
                   std::array<BlockIndex, kSeriesCount>* indexes = nullptr);
  void setContent(ChartData incoming);
  // Hands a running command that clears a series the series' points, to
  // refill: the view holds none of them until takeContent().
  SeriesData takePoints(int position);

  // Whether the last request for the context menu (customContextMenuRequested)
  // came from the keyboard: the Menu key or Shift+F10.
  bool menuAskedByKeyboard() const { return menuAskedByKeyboard_; }

  // Zoom and pan. The rectangle is in the view's coordinates; it is clipped
  // to the plot area. resetZoom() restores the automatic ranges.
  bool isZoomed() const override { return zoomed_; }
  void zoomTo(const QRectF& rectangle) { navigation_.zoomToRectangle(rectangle); }
  void resetZoom();
  // Shows an alfa range with both value axes fitted to the points in it, as
  // the zoom does, whatever its width (an exported chart's range).
  void showAlfa(const Range& x);
  // The plot area in the view's coordinates.
  QRectF plotRect() const override;
  // The alfa, e and u ranges shown.
  PlotRanges visibleRanges() const override;

  // The read-out's text while it is shown, else empty.
  QString readoutText() const { return readout_.text(); }
  const ChartNavigation& navigation() const { return navigation_; }

  // The chart drawn at its current size, as on screen, without the read-out.
  QImage image();
  // Lays out a view that is not shown, so that image() draws it complete.
  void prepareOffscreen();

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // What the navigation moves.
  void showRanges(const PlotRanges& ranges) override;
  void restoreRanges() override { resetZoom(); }
  void showAlfaRange(const Range& x) override;
  void askForMenu(const QPoint& position) override { requestMenu(position, false); }
  void pointerAt(const QPointF& position) override;
  void pointerBusy() override { readout_.hide(); }

  void applyAutomaticRanges();
  void updateDisplay(bool force = false);
  void updateTitle();
  void updateLevelLine();
  void onPlotAreaChanged();
  void contextMenuRequest(QContextMenuEvent* event, const QWidget* from);
  void requestMenu(const QPoint& position, bool byKeyboard);

  ChartTexts texts_;
  QChart* chart_;
  std::array<QLineSeries*, kSeriesCount> series_{};
  QValueAxis* axisX_;
  QValueAxis* axisLeft_;
  QValueAxis* axisRight_;
  ChartData content_;
  std::array<BlockIndex, kSeriesCount> indexes_;
  QString status_;
  // The plot width and the alfa range the series' reduction was made for.
  int displayColumns_ = 0;
  Range displayed_{0, 0};

  // The automatic ranges of the content, and whether the view shows others.
  std::array<AxisRange, 3> automatic_{};
  bool zoomed_ = false;

  ChartNavigation navigation_;
  ChartReadout readout_;
  CrispLine levelLine_;
  bool drawingPicture_ = false;  // image() draws: no focus frame
  bool menuAskedByKeyboard_ = false;
};

}  // namespace modalsynth
