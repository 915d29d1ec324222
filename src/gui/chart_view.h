// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart view: e(alfa) against the left axis, u(alfa) and the level u0
// against the right axis, over alfa, under a two-line title whose second line
// is the status line.
//
// The view keeps every point of the last sweep (ChartData) and shows a
// display reduction of them: per pixel column of the plot area the first,
// lowest, highest and last point of each series within the visible alfa
// range, recomputed whenever the plot area or the visible range changes. On
// screen this looks the same as drawing all points, and it keeps painting
// fast for a million points per series. The automatic axis ranges come from
// all points.
//
// The mouse: a left drag toward the bottom right zooms to the rectangle, one
// toward the top left restores the automatic ranges, a right drag pans, a
// right click without a drag asks for the context menu (on release, so that
// a drag opens none). Over the plot area a read-out shows the values of the
// evaluated degree nearest to the pointer. The Menu key and Shift+F10 ask for
// the context menu too, at the middle of the plot area.
//
// The sweep draws through ChartCommand, which collects a command's points and
// hands every series its list once, when the command is done.

#include <QChartView>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chart/chart_data.h"
#include "synthesis/synthesis.h"

class QChart;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QRubberBand;
class QValueAxis;

namespace modalsynth {

// The chart's size in the stored layout.
inline constexpr int kChartWidth = 748;
inline constexpr int kChartHeight = 337;

// The lowest and highest y of every run of kBlockPoints points of a series,
// kept as the points come in, while they are at hand: the display reduction
// then reads a few points per pixel column instead of all of them. It serves
// only series whose points are all finite.
class BlockIndex {
 public:
  static constexpr std::size_t kBlockPoints = 64;
  struct Block {
    double low, high;
    std::size_t lowAt, highAt;  // the first point with that y
  };

  static BlockIndex of(std::span<const ChartPoint> points);
  void clear() {
    blocks_.clear();
    count_ = 0;
    finite_ = true;
  }
  void add(double x, double y) {
    const std::size_t at = count_++;
    if (!std::isfinite(x) || !std::isfinite(y)) finite_ = false;
    if (at % kBlockPoints == 0) {
      blocks_.push_back({y, y, at, at});
      return;
    }
    Block& b = blocks_.back();
    if (y < b.low) b.low = y, b.lowAt = at;
    if (y > b.high) b.high = y, b.highAt = at;
  }
  // Whether the index describes these points (as many, all finite).
  bool serves(std::span<const ChartPoint> points) const { return finite_ && count_ == points.size(); }
  const std::vector<Block>& blocks() const { return blocks_; }

 private:
  std::vector<Block> blocks_;
  std::size_t count_ = 0;
  bool finite_ = true;
};

// The points to draw for the points [first, last) of a series in ascending x,
// so that a line through them, drawn (xMax - xMin) / columns units per pixel
// column, covers the same pixels as the line through all of them: per column
// the first, lowest, highest and last point, in their order. An index that
// serves the series gives the same points, sooner.
QList<QPointF> reduceForDisplay(std::span<const ChartPoint> points, double xMin, double xMax, int columns);
QList<QPointF> reduceForDisplay(std::span<const ChartPoint> points, std::size_t first, std::size_t last, double xMin,
                                double xMax, int columns, const BlockIndex* index);

class ChartView : public QChartView {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);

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

  // Zoom and pan. The rectangle is in the view's coordinates; it is clipped
  // to the plot area. resetZoom() restores the automatic ranges.
  bool isZoomed() const { return zoomed_; }
  void zoomTo(const QRectF& rectangle);
  void resetZoom();
  // The plot area in the view's coordinates.
  QRectF plotRect() const;

  // The read-out's text while it is shown, else empty.
  QString readoutText() const;

  // The chart drawn at its current size, as on screen, without the read-out.
  QImage image();
  // Lays out a view that is not shown, so that image() draws it complete.
  void prepareOffscreen();

  // Draws the chart at a size into an image file: PNG or SVG, chosen by the
  // extension. Returns an error text, empty on success. Needs a QApplication.
  static std::string renderToFile(const ChartData& chartData, const std::string& path, int width, int height);

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct AxisRange {
    double min = 0;
    double max = 1;
    int ticks = 2;
  };
  enum class Drag { None, Zoom, Pan };

  void applyAutomaticRanges();
  void setVisibleRanges(double xMin, double xMax, double leftMin, double leftMax, double rightMin, double rightMax);
  void updateDisplay(bool force = false);
  void updateTitle();
  void onPlotAreaChanged();

  void contextMenuRequest(QContextMenuEvent* event, const QWidget* from);
  void askForMenu(const QPoint& position);
  void endDrag();
  void panBy(const QPoint& offset);
  void showReadout(const QPointF& position);
  void hideReadout();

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
  double displayMin_ = 0;
  double displayMax_ = 0;

  // The automatic ranges of the content, and whether the view shows others.
  std::array<AxisRange, 3> automatic_{};
  bool zoomed_ = false;

  // The mouse drag under way, from where, and the ranges it started from.
  Drag drag_ = Drag::None;
  Qt::MouseButton dragButton_ = Qt::NoButton;
  QPoint pressPosition_;
  bool dragMoved_ = false;
  bool menuDeferred_ = false;      // the platform asked for the menu on the press
  bool swallowMouseMenu_ = false;  // a right drag ended: no menu for it
  std::array<double, 6> pressRanges_{};
  QSizeF pressPlotSize_;
  bool pressZoomed_ = false;
  QRubberBand* rubberBand_ = nullptr;

  // The read-out: a line through the nearest degree and a label by the pointer.
  QGraphicsLineItem* readoutLine_ = nullptr;
  QGraphicsRectItem* readoutBox_ = nullptr;
  QGraphicsSimpleTextItem* readoutLabel_ = nullptr;
};

// The chart side of one command: a ChartSink that collects what the command
// draws and hands it to the view in finish(), once. What the command has not
// touched stays as it was.
class ChartCommand : public ChartSink {
 public:
  explicit ChartCommand(ChartView& view) : view_(view) {}
  ChartCommand(const ChartCommand&) = delete;
  ChartCommand& operator=(const ChartCommand&) = delete;

  void clearSeries(int series) override;
  void addPoint(int series, double x, double y, Colour colour) override;
  void setStatusLine(const std::string& text) override;

  // Shows the collected points and status on the view. A command ended by an
  // error calls it too, so the view shows what it had drawn so far.
  void finish();

 private:
  SeriesData& at(int series);

  ChartView& view_;
  ChartData data_;
  std::array<BlockIndex, kSeriesCount> indexes_;  // of the series cleared by the command
  std::array<bool, kSeriesCount> touched_{};
  std::array<bool, kSeriesCount> indexed_{};
  bool statusSet_ = false;
};

}  // namespace modalsynth
