// SPDX-License-Identifier: GPL-3.0-or-later
// The chart under the mouse and the keyboard, in the main window: zoom, undo
// zoom, pan, the context menu on a click but not on a drag, the read-out of
// the nearest degree, and what the clipboard copy shows. Real mouse events go
// through the window, as the window system delivers them (the platform asks
// for the context menu on the right button's press). Runs headless.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QRubberBand>
#include <QTest>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart_data.h"
#include "chartview/chart_view.h"
#include "gui/main_window.h"
#include "params/number_syntax.h"
#include "params/parameter_file.h"
#include "synthesis/synthesis.h"

using namespace modalsynth;

namespace {

std::string parameterPath() { return parameterFilePathFor(executablePath()).string(); }

// The shipped example with another sweep range.
void writeExample(const std::string& alfaSection) {
  std::ifstream in(MODALSYNTH_SOURCE_DIR "/examples/modalsynth.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string example = text.str();
  std::ofstream(parameterPath(), std::ios::binary) << example.substr(0, example.find("[alfa]")) << "[alfa]\n"
                                                   << alfaSection;
}

// The shipped example with another level u0 and sweep range.
void writeExample(const std::string& u0, const std::string& alfaSection) {
  writeExample(alfaSection);
  std::ifstream in(parameterPath(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string example = text.str();
  example.replace(example.find("\nu0=5\n"), 6, "\nu0=" + u0 + "\n");
  std::ofstream(parameterPath(), std::ios::binary) << example;
}

// What the core draws for the current parameter file.
ChartData coreChart() {
  ChartData chart;
  RecordingChart recording(chart);
  LastLineReport report;
  ParameterSet ps;
  ParameterFile file(parameterPath());
  RunSweep(ps, file, regionalDecimalSeparator(), report, recording);
  return chart;
}

// The three axes' ranges: alfa, e (left), u and u0 (right).
struct Ranges {
  double x0, x1, left0, left1, right0, right1;
};
Ranges rangesOf(const ChartView& chart) {
  return {chart.axisX()->min(),    chart.axisX()->max(),     chart.axisLeft()->min(),
          chart.axisLeft()->max(), chart.axisRight()->min(), chart.axisRight()->max()};
}

// Values within a millionth of the axis span count as equal.
bool near(double a, double b, double span) { return std::abs(a - b) <= 1e-6 * std::abs(span); }
QString describe(const Ranges& r) {
  return QString("x [%1, %2] left [%3, %4] right [%5, %6]")
      .arg(r.x0, 0, 'g', 12)
      .arg(r.x1, 0, 'g', 12)
      .arg(r.left0, 0, 'g', 12)
      .arg(r.left1, 0, 'g', 12)
      .arg(r.right0, 0, 'g', 12)
      .arg(r.right1, 0, 'g', 12);
}
bool sameRanges(const Ranges& a, const Ranges& b) {
  return near(a.x0, b.x0, a.x1 - a.x0) && near(a.x1, b.x1, a.x1 - a.x0) && near(a.left0, b.left0, a.left1 - a.left0) &&
         near(a.left1, b.left1, a.left1 - a.left0) && near(a.right0, b.right0, a.right1 - a.right0) &&
         near(a.right1, b.right1, a.right1 - a.right0);
}

// The chart's own mapping of a point of the view to values: alfa and e
// through the e series' axes, u through the u series'.
struct Values {
  double alfa, e, u;
};
Values valuesAt(ChartView& chart, QPoint at) {
  const QPointF scenePoint = chart.mapToScene(at);
  const QPointF left = chart.chart()->mapToValue(chart.chart()->mapFromScene(scenePoint), chart.series(0));
  const QPointF right = chart.chart()->mapToValue(chart.chart()->mapFromScene(scenePoint), chart.series(1));
  return {left.x(), left.y(), right.y()};
}

// The mouse on the chart, through the window.
class Mouse {
 public:
  explicit Mouse(TForm1& form) : form_(form) {}
  // A point of the plot area, by fractions of its width and height.
  QPoint inPlot(double fx, double fy) const {
    const QRectF plot = form_.Chart1->plotRect();
    return (plot.topLeft() + QPointF(plot.width() * fx, plot.height() * fy)).toPoint();
  }
  void press(Qt::MouseButton button, QPoint at) { QTest::mousePress(window(), button, {}, toWindow(at)); }
  void move(QPoint at) { QTest::mouseMove(window(), toWindow(at)); }
  void release(Qt::MouseButton button, QPoint at) { QTest::mouseRelease(window(), button, {}, toWindow(at)); }
  void drag(Qt::MouseButton button, QPoint from, QPoint to) {
    press(button, from);
    move((from + to) / 2);
    move(to);
    release(button, to);
  }
  // A point of the window outside the chart.
  void moveOffChart() { QTest::mouseMove(window(), form_.Button2->geometry().center()); }

 private:
  QWindow* window() const { return form_.windowHandle(); }
  QPoint toWindow(QPoint at) const { return form_.Chart1->viewport()->mapTo(&form_, at); }
  TForm1& form_;
};

// What a drag does: zoom to its rectangle, to it with the lower or upper ends
// of the axes (an edge on the plot's frame), restore the automatic ranges,
// pan, nothing when Escape abandons it, or nothing at all.
enum class Expect { Zoom, ZoomToLowerEnds, ZoomToUpperEnds, Automatic, Pan, Abandoned, Unchanged };

// A turn of the wheel over the chart, as the window system sends it.
void turnWheel(ChartView& chart, QPoint at, double notches) {
  QWheelEvent event(at, chart.viewport()->mapToGlobal(at), QPoint(), QPoint(0, qRound(120 * notches)), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(chart.viewport(), &event);
}

// The extent of a series' values at alfa within [x0, x1].
std::pair<double, double> valuesWithin(const std::vector<ChartPoint>& points, double x0, double x1) {
  double lo = qInf(), hi = -qInf();
  for (const ChartPoint& p : points)
    if (p.x >= x0 && p.x <= x1) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
  return {lo, hi};
}

// Whether the shown points of a series run to both edges of the visible
// alfa range: the first point beyond each edge is drawn, where there is one.
bool runsToTheEdges(const std::vector<ChartPoint>& all, const QList<QPointF>& shown, double x0, double x1) {
  const bool before = std::any_of(all.begin(), all.end(), [&](const ChartPoint& p) { return p.x < x0; });
  const bool after = std::any_of(all.begin(), all.end(), [&](const ChartPoint& p) { return p.x > x1; });
  return !shown.isEmpty() && (!before || shown.front().x() < x0) && (!after || shown.back().x() > x1);
}

}  // namespace

Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(Expect)

class ChartInteractionTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> openWindowAfterSweep() {
    auto form = CreateForm1();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCoreApplication::processEvents();
    return form;
  }
  MessageBoxHandler previousHandler_;
  QStringList boxes_;

 private slots:
  void initTestCase() {
    previousHandler_ = setMessageBoxHandler([this](QWidget*, MessageKind, const QString& text) { boxes_ << text; });
  }
  void cleanupTestCase() {
    setMessageBoxHandler(previousHandler_);
    std::remove(parameterPath().c_str());
  }
  void init() {
    boxes_.clear();
    writeExample("alfa1=1\nalfa2=4\nalfastep=0.02\n");
  }
  void cleanup() { QVERIFY2(boxes_.isEmpty(), qPrintable(boxes_.join('\n'))); }

  // A drag, after an optional zoom, as fractions of the plot area.
  void drags_data() {
    QTest::addColumn<bool>("zoomFirst");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<Expect>("expect");
    const Qt::MouseButton left = Qt::LeftButton, right = Qt::RightButton;
    QTest::newRow("down-right zooms") << false << left << QPointF(0.2, 0.3) << QPointF(0.6, 0.8) << Expect::Zoom;
    QTest::newRow("a second zoom zooms further")
        << true << left << QPointF(0.1, 0.1) << QPointF(0.5, 0.4) << Expect::Zoom;
    QTest::newRow("up-left restores") << true << left << QPointF(0.7, 0.7) << QPointF(0.3, 0.2) << Expect::Automatic;
    QTest::newRow("up-right restores") << true << left << QPointF(0.3, 0.7) << QPointF(0.7, 0.2) << Expect::Automatic;
    QTest::newRow("down-left restores") << true << left << QPointF(0.7, 0.2) << QPointF(0.3, 0.7) << Expect::Automatic;
    QTest::newRow("up-left without a zoom keeps the ranges")
        << false << left << QPointF(0.7, 0.7) << QPointF(0.3, 0.2) << Expect::Automatic;
    QTest::newRow("right drag pans") << false << right << QPointF(0.5, 0.5) << QPointF(0.3, 0.6) << Expect::Pan;
    QTest::newRow("right drag pans a zoom") << true << right << QPointF(0.4, 0.4) << QPointF(0.6, 0.2) << Expect::Pan;
    // An edge on the frame (within a click's slop of it) or beyond it takes
    // the axis' end: the minimum of e lies within a pixel of the axis.
    QTest::newRow("band on the left and bottom frame")
        << false << left << QPointF(0.004, 0.3) << QPointF(0.6, 0.995) << Expect::ZoomToLowerEnds;
    QTest::newRow("band beyond the bottom frame")
        << true << left << QPointF(0.003, 0.3) << QPointF(0.6, 1.08) << Expect::ZoomToLowerEnds;
    QTest::newRow("band on the top and right frame")
        << false << left << QPointF(0.3, 0.007) << QPointF(0.997, 0.7) << Expect::ZoomToUpperEnds;
    // Neither down-right nor up-left: a drag straight along an axis.
    QTest::newRow("straight across a zoom keeps it")
        << true << left << QPointF(0.3, 0.5) << QPointF(0.7, 0.5) << Expect::Unchanged;
    QTest::newRow("straight down a zoom keeps it")
        << true << left << QPointF(0.5, 0.3) << QPointF(0.5, 0.7) << Expect::Unchanged;
    QTest::newRow("Escape during a right drag")
        << false << right << QPointF(0.5, 0.5) << QPointF(0.3, 0.6) << Expect::Abandoned;
    QTest::newRow("Escape during a right drag of a zoom")
        << true << right << QPointF(0.4, 0.4) << QPointF(0.6, 0.2) << Expect::Abandoned;
    QTest::newRow("Escape during a left drag")
        << true << left << QPointF(0.2, 0.3) << QPointF(0.6, 0.8) << Expect::Abandoned;
  }
  void drags() {
    QFETCH(bool, zoomFirst);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(Expect, expect);
    auto form = openWindowAfterSweep();
    ChartView& chart = *form->Chart1;
    Mouse mouse(*form);
    const Ranges automatic = rangesOf(chart);
    const int automaticTicks = chart.axisLeft()->tickCount();
    const QString automaticNotation = chart.axisLeft()->labelFormat().right(1);
    QVERIFY(!chart.isZoomed());
    if (zoomFirst) {
      mouse.drag(Qt::LeftButton, mouse.inPlot(0.1, 0.1), mouse.inPlot(0.9, 0.9));
      QVERIFY(chart.isZoomed());
    }
    const QPoint start = mouse.inPlot(from.x(), from.y()), end = mouse.inPlot(to.x(), to.y());
    const Values a = valuesAt(chart, start), b = valuesAt(chart, end);
    const Ranges before = rangesOf(chart);
    const QValueAxis::TickType tickTypeBefore = chart.axisLeft()->tickType();

    mouse.press(button, start);
    mouse.move((start + end) / 2);
    mouse.move(end);
    // The zoom rectangle shows only while the drag would zoom to it.
    const bool zooming = button == Qt::LeftButton && expect != Expect::Automatic && expect != Expect::Unchanged;
    QCOMPARE(chart.navigation().zoomRectangle()->isVisible(), zooming);
    if (expect == Expect::Abandoned) QTest::keyClick(form->Chart1, Qt::Key_Escape);
    mouse.release(button, end);
    QVERIFY(!chart.navigation().zoomRectangle()->isVisible());
    const Ranges after = rangesOf(chart);
    QVERIFY(!form->PopupMenu1->isVisible());  // no drag opens the menu
    const std::vector<ChartPoint>& points = chart.content().series[kSeriesError].points;
    switch (expect) {
      case Expect::Zoom: {
        const Ranges rectangle{a.alfa, b.alfa, b.e, a.e, b.u, a.u};
        QVERIFY2(sameRanges(after, rectangle), qPrintable(describe(after) + " / " + describe(rectangle)));
        QVERIFY(chart.isZoomed());
        QVERIFY(runsToTheEdges(points, form->Series1->points(), after.x0, after.x1));
        // The tick labels keep their notation.
        QCOMPARE(chart.axisLeft()->labelFormat().right(1), automaticNotation);
        break;
      }
      case Expect::ZoomToLowerEnds: {
        const Ranges rectangle{before.x0, b.alfa, before.left0, a.e, before.right0, a.u};
        QVERIFY2(sameRanges(after, rectangle), qPrintable(describe(after) + " / " + describe(rectangle)));
        QCOMPARE(after.x0, before.x0);
        QCOMPARE(after.left0, before.left0);
        QCOMPARE(after.right0, before.right0);
        break;
      }
      case Expect::ZoomToUpperEnds: {
        const Ranges rectangle{a.alfa, before.x1, b.e, before.left1, b.u, before.right1};
        QVERIFY2(sameRanges(after, rectangle), qPrintable(describe(after) + " / " + describe(rectangle)));
        QCOMPARE(after.x1, before.x1);
        QCOMPARE(after.left1, before.left1);
        QCOMPARE(after.right1, before.right1);
        break;
      }
      case Expect::Abandoned:
      case Expect::Unchanged:
        QCOMPARE(after.x0, before.x0);
        QCOMPARE(after.x1, before.x1);
        QCOMPARE(after.left0, before.left0);
        QCOMPARE(after.left1, before.left1);
        QCOMPARE(after.right0, before.right0);
        QCOMPARE(after.right1, before.right1);
        QCOMPARE(chart.axisLeft()->tickType(), tickTypeBefore);
        QCOMPARE(chart.isZoomed(), zoomFirst);
        break;
      case Expect::Automatic:
        QVERIFY2(sameRanges(after, automatic), qPrintable(describe(after) + " / " + describe(automatic)));
        QCOMPARE(after.x0, automatic.x0);  // exactly as before any zoom
        QCOMPARE(after.left1, automatic.left1);
        QCOMPARE(chart.axisLeft()->tickType(), QValueAxis::TicksFixed);
        QCOMPARE(chart.axisLeft()->tickCount(), automaticTicks);
        QVERIFY(!chart.isZoomed());
        break;
      case Expect::Pan: {
        // Every range moves by the pointer's way in values and keeps its span.
        const Ranges shifted{before.x0 - (b.alfa - a.alfa), before.x1 - (b.alfa - a.alfa), before.left0 - (b.e - a.e),
                             before.left1 - (b.e - a.e),    before.right0 - (b.u - a.u),   before.right1 - (b.u - a.u)};
        QVERIFY2(sameRanges(after, shifted), qPrintable(describe(after) + " / " + describe(shifted)));
        QVERIFY(!sameRanges(after, before));
        QVERIFY(chart.isZoomed());
        QVERIFY(runsToTheEdges(points, form->Series1->points(), after.x0, after.x1));
        break;
      }
    }
  }

  // A right click opens the menu at the pointer when the button comes up;
  // a right drag opens none.
  void rightButton_data() {
    QTest::addColumn<QPoint>("way");
    QTest::addColumn<bool>("menu");
    QTest::newRow("click") << QPoint(0, 0) << true;
    QTest::newRow("a tremor is still a click") << QPoint(2, -2) << true;
    QTest::newRow("three pixels are still a click") << QPoint(-3, 3) << true;
    QTest::newRow("four pixels make a drag") << QPoint(4, 0) << false;
    QTest::newRow("four pixels up make a drag") << QPoint(1, -4) << false;
    QTest::newRow("drag") << QPoint(30, 10) << false;
  }
  void rightButton() {
    QFETCH(QPoint, way);
    QFETCH(bool, menu);
    auto form = openWindowAfterSweep();
    Mouse mouse(*form);
    const QPoint start = mouse.inPlot(0.3, 0.4);
    mouse.press(Qt::RightButton, start);
    QVERIFY(!form->PopupMenu1->isVisible());  // not before the button comes up
    if (way != QPoint()) mouse.move(start + way);
    mouse.release(Qt::RightButton, start + way);
    QCOMPARE(form->PopupMenu1->isVisible(), menu);
    if (menu) QCOMPARE(form->PopupMenu1->pos(), form->Chart1->mapToGlobal(start + way));
    form->PopupMenu1->hide();
  }

  void keyboardOpensTheMenuInsideTheChart_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
  }
  void keyboardOpensTheMenuInsideTheChart() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    auto form = openWindowAfterSweep();
    form->Edit1->setFocus();
    Mouse mouse(*form);
    mouse.press(Qt::LeftButton, mouse.inPlot(0.5, 0.5));  // a click gives the chart the focus
    mouse.release(Qt::LeftButton, mouse.inPlot(0.5, 0.5));
    QVERIFY(form->Chart1->hasFocus());
    QVERIFY(!form->Chart1->isZoomed());
    QTest::keyClick(form->Chart1, Qt::Key(key), modifiers);
    QVERIFY(form->PopupMenu1->isVisible());
    const QPoint place = form->Chart1->mapFromGlobal(form->PopupMenu1->pos());
    QVERIFY2(form->Chart1->plotRect().contains(place), qPrintable(QString("%1, %2").arg(place.x()).arg(place.y())));
    form->PopupMenu1->hide();

    // Without the focus the chart does not answer the key.
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key(key), modifiers);
    QVERIFY(!form->PopupMenu1->isVisible());
  }

  // Ten degrees, 1.0 to 1.9: the pointer between two of them reads the nearer.
  void readout_data() {
    QTest::addColumn<double>("pointerAlfa");  // NaN: the pointer off the plot area
    QTest::addColumn<int>("degree");          // -1: no read-out
    QTest::newRow("nearer the lower degree") << 1.33 << 3;
    QTest::newRow("nearer the upper degree") << 1.37 << 4;
    QTest::newRow("just right of the first degree") << 1.02 << 0;
    QTest::newRow("right of the last degree") << 1.98 << 9;
    QTest::newRow("over the title") << qQNaN() << -1;
  }
  void readout() {
    QFETCH(double, pointerAlfa);
    QFETCH(int, degree);
    writeExample("alfa1=1\nalfa2=2\nalfastep=0.1\n");
    const ChartData expected = coreChart();
    QCOMPARE(expected.series[kSeriesError].points.size(), std::size_t{10});
    auto form = openWindowAfterSweep();
    ChartView& chart = *form->Chart1;
    Mouse mouse(*form);

    QPoint at(chart.plotRect().center().x(), 4);  // the title
    if (!qIsNaN(pointerAlfa)) {
      const QPointF scenePoint =
          chart.chart()->mapToScene(chart.chart()->mapToPosition(QPointF(pointerAlfa, 0), chart.series(0)));
      at = QPoint(chart.mapFromScene(scenePoint).x(), mouse.inPlot(0.5, 0.5).y());
    }
    mouse.move(at);
    if (degree < 0) {
      QVERIFY(chart.readoutText().isEmpty());
      return;
    }
    const auto i = static_cast<std::size_t>(degree);
    const auto value = [&](int series) { return expected.series[static_cast<std::size_t>(series)].points[i]; };
    const QString text = QString("alfa=%1\ne=%2\nu=%3\nu0=%4")
                             .arg(value(kSeriesError).x, 0, 'f', 5)
                             .arg(value(kSeriesError).y, 0, 'f', 3)
                             .arg(value(kSeriesControl).y, 0, 'f', 3)
                             .arg(value(kSeriesLevel).y, 0, 'f', 3);
    QCOMPARE(chart.readoutText(), text);

    // It goes away when the pointer leaves the chart.
    mouse.moveOffChart();
    QVERIFY(chart.readoutText().isEmpty());
  }

  // Zoomed into a narrow alfa range, the series show every point in it.
  void narrowZoomShowsEveryPoint() {
    writeExample("alfa1=1\nalfa2=3\nalfastep=0.0001\n");
    auto form = openWindowAfterSweep();
    ChartView& chart = *form->Chart1;
    const std::vector<ChartPoint>& all = chart.content().series[kSeriesError].points;
    QVERIFY(static_cast<int>(all.size()) > 10 * form->Series1->count());
    Mouse mouse(*form);
    mouse.drag(Qt::LeftButton, mouse.inPlot(0.40, 0.01), mouse.inPlot(0.405, 0.99));
    QVERIFY(chart.isZoomed());
    const double lo = chart.axisX()->min(), hi = chart.axisX()->max();
    std::vector<QPointF> inside;
    for (const ChartPoint& p : all)
      if (p.x >= lo && p.x <= hi) inside.emplace_back(p.x, p.y);
    QVERIFY(inside.size() > 3);
    std::vector<QPointF> shown;
    for (const QPointF& p : form->Series1->points())
      if (p.x() >= lo && p.x() <= hi) shown.push_back(p);
    QCOMPARE(shown, inside);
  }

  // The wheel zooms alfa around the pointer and fits e and u to the points
  // then in sight; turned back as far, it restores the automatic ranges.
  void wheel_data() {
    QTest::addColumn<double>("fraction");        // of the plot's width; NaN: over the title
    QTest::addColumn<QList<double>>("notches");  // forward (in) positive
    QTest::addColumn<double>("spanFactor");      // of the alfa span; 0: automatic ranges
    QTest::newRow("a notch in") << 0.3 << QList<double>{1} << 0.5;
    QTest::newRow("half a notch in: half a step") << 0.4 << QList<double>{0.5} << std::sqrt(0.5);
    QTest::newRow("two notches in at the right") << 0.9 << QList<double>{1, 1} << 0.25;
    QTest::newRow("in and out again") << 0.6 << QList<double>{2, -2} << 0.0;
    QTest::newRow("out from the automatic ranges") << 0.5 << QList<double>{-1} << 0.0;
    QTest::newRow("in, then out past the automatic ranges") << 0.2 << QList<double>{1, -3} << 0.0;
    QTest::newRow("over the title") << qQNaN() << QList<double>{1} << 0.0;
    QTest::newRow("far in stops at the numbers' resolution") << 0.5 << QList<double>(40, 1) << -1.0;
  }
  void wheel() {
    QFETCH(double, fraction);
    QFETCH(QList<double>, notches);
    QFETCH(double, spanFactor);
    auto form = openWindowAfterSweep();
    ChartView& chart = *form->Chart1;
    Mouse mouse(*form);
    const Ranges automatic = rangesOf(chart);
    const QPoint at = qIsNaN(fraction) ? QPoint(chart.plotRect().center().x(), 4) : mouse.inPlot(fraction, 0.5);
    const double alfaAt = valuesAt(chart, at).alfa;
    const double pixelsAt = (at.x() - chart.plotRect().left()) / chart.plotRect().width();
    for (double n : notches) turnWheel(chart, at, n);
    QCoreApplication::processEvents();
    const Ranges after = rangesOf(chart);
    if (spanFactor == 0) {
      QVERIFY2(sameRanges(after, automatic), qPrintable(describe(after) + " / " + describe(automatic)));
      QVERIFY(!chart.isZoomed());
      return;
    }
    QVERIFY(chart.isZoomed());
    if (spanFactor < 0) {
      const double span = after.x1 - after.x0, resolution = 1e-9 * std::abs(after.x1);
      QVERIFY2(span > resolution && span <= 2 * resolution, qPrintable(describe(after)));
      return;
    }
    QVERIFY(near(after.x1 - after.x0, (automatic.x1 - automatic.x0) * spanFactor, automatic.x1 - automatic.x0));
    // The alfa under the pointer stays at its place in the alfa range (the
    // plot may move a little as the tick labels change).
    QVERIFY2(near(after.x0 + (after.x1 - after.x0) * pixelsAt, alfaAt, after.x1 - after.x0),
             qPrintable(describe(after) + QString(" %1").arg(alfaAt)));
    // Each value axis holds its points in sight with a small margin.
    const ChartData& content = chart.content();
    const auto [eLow, eHigh] = valuesWithin(content.series[kSeriesError].points, after.x0, after.x1);
    const auto [uLow, uHigh] = valuesWithin(content.series[kSeriesControl].points, after.x0, after.x1);
    const auto [u0Low, u0High] = valuesWithin(content.series[kSeriesLevel].points, after.x0, after.x1);
    const auto fits = [](double axis0, double axis1, double low, double high) {
      return axis0 < low && axis1 > high && (axis1 - axis0) <= 1.2 * (high - low);
    };
    QVERIFY2(fits(after.left0, after.left1, eLow, eHigh), qPrintable(describe(after)));
    QVERIFY2(fits(after.right0, after.right1, std::min(uLow, u0Low), std::max(uHigh, u0High)),
             qPrintable(describe(after)));
    QVERIFY(runsToTheEdges(content.series[kSeriesError].points, form->Series1->points(), after.x0, after.x1));
  }

  // On the shipped example e climbs to about 1,100, so its minimum lies
  // within a pixel of the axis; a notch of the wheel at the optimum shows it
  // well above the axis.
  void wheelAtTheOptimumShowsTheMinimum() {
    writeExample("alfa1=1\nalfa2=4\nalfastep=0.02\n");
    auto form = openWindowAfterSweep();
    ChartView& chart = *form->Chart1;
    const std::vector<ChartPoint>& e = chart.content().series[kSeriesError].points;
    const auto minimum = std::min_element(e.begin(), e.end(), [](auto& a, auto& b) { return a.y < b.y; });
    const QPointF scenePoint =
        chart.chart()->mapToScene(chart.chart()->mapToPosition(QPointF(minimum->x, minimum->y), chart.series(0)));
    const QPoint at(chart.mapFromScene(scenePoint).x(), Mouse(*form).inPlot(0.5, 0.5).y());
    turnWheel(chart, at, 1);
    const Ranges after = rangesOf(chart);
    const double height = (minimum->y - after.left0) / (after.left1 - after.left0) * chart.plotRect().height();
    QVERIFY2(height >= 5, qPrintable(QString::number(height)));
  }

  // A click on the chart, outside its plot, gives it the focus, which shows
  // as a frame on screen, never in the copy.
  void focusShowsOnTheChart() {
    auto form = openWindowAfterSweep();
    ChartView& chart = *form->Chart1;
    QVERIFY(!chart.hasFocus());
    QTest::mouseClick(chart.viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(chart.hasFocus());
    QVERIFY(!chart.isZoomed());
    const QImage focused = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage copy = chart.image();
    QVERIFY(focused != copy);
    form->Edit1->setFocus();
    QVERIFY(!chart.hasFocus());
    QCOMPARE(chart.grab().toImage().convertToFormat(QImage::Format_RGB32), copy);
    QCOMPARE(chart.image(), copy);
  }

  // Screen readers read the chart's name and, as its description, how the
  // last sweep ended.
  void accessibleNameAndDescription() {
    auto form = openWindowAfterSweep();
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(form->Chart1);
    QVERIFY(chart);
    QCOMPARE(chart->text(QAccessible::Name), QString("График"));
    QVERIFY(!form->Chart1->statusLine().isEmpty());
    QCOMPARE(chart->text(QAccessible::Description), form->Chart1->statusLine());
  }

  // Where a series has too few points in sight to form a line, its points
  // show as markers: a sweep of a single degree is not an empty chart.
  void singleDegreeShowsMarkers() {
    writeExample("alfa1=1.5\nalfa2=1.51\nalfastep=0.1\n");
    auto form = openWindowAfterSweep();
    QCOMPARE(form->Series1->count(), 1);
    QVERIFY(form->Series1->pointsVisible());
    const QImage image = form->Chart1->image();
    const QRect plot = form->Chart1->plotRect().toAlignedRect();
    int blue = 0, green = 0, red = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
      for (int x = plot.left(); x <= plot.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        blue += c == QColor(0, 0, 255);
        green += c == QColor(0, 128, 0);
        red += c == QColor(255, 0, 0);
      }
    QVERIFY2(blue >= 9 && green >= 9 && red >= 9, qPrintable(QString("%1 %2 %3").arg(blue).arg(green).arg(red)));
    // With more points the line is drawn without markers.
    writeExample("alfa1=1\nalfa2=2\nalfastep=0.1\n");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(!form->Series1->pointsVisible());
  }

  // The level u0 is one device pixel high wherever it lies, also on the
  // plot's frame.
  void levelLineIsOnePixel_data() {
    QTest::addColumn<QString>("u0");
    QTest::addColumn<QString>("alfa");
    QTest::newRow("on the top frame") << "5"
                                      << "alfa1=1\nalfa2=4\nalfastep=0.5\n";
    QTest::newRow("inside the plot") << "5"
                                     << "alfa1=1\nalfa2=4\nalfastep=0.02\n";
    QTest::newRow("on the bottom frame") << "2"
                                         << "alfa1=1\nalfa2=1.5\nalfastep=0.02\n";
    // Levels that a wider pen drew two pixels high.
    for (const char* u0 : {"4.3", "2.7", "7.7"})
      QTest::newRow(qPrintable(QString("u0=%1").arg(u0))) << u0 << "alfa1=1.2\nalfa2=2.9\nalfastep=0.07\n";
  }
  void levelLineIsOnePixel() {
    QFETCH(QString, u0);
    QFETCH(QString, alfa);
    writeExample(u0.toStdString(), alfa.toStdString());
    boxes_.clear();
    auto form = openWindowAfterSweep();
    boxes_.clear();  // a sweep may end with an error box: the chart shows what it drew
    ChartView& chart = *form->Chart1;
    QVERIFY(form->Series3->count() >= 2);
    const QImage image = chart.image();
    const QRect plot = chart.plotRect().toAlignedRect();
    QList<int> rows;
    for (int y = plot.top() - 2; y <= plot.bottom() + 2; ++y) {
      int red = 0;
      for (int x = plot.left(); x <= plot.right(); ++x) red += image.pixelColor(x, y) == QColor(255, 0, 0);
      if (red > plot.width() / 3) rows << y;
    }
    QCOMPARE(rows.size(), 1);
  }

  void newSweepEndsTheZoom() {
    auto form = openWindowAfterSweep();
    ChartView& chart = *form->Chart1;
    const Ranges automatic = rangesOf(chart);
    Mouse mouse(*form);
    mouse.drag(Qt::LeftButton, mouse.inPlot(0.2, 0.2), mouse.inPlot(0.5, 0.5));
    mouse.drag(Qt::RightButton, mouse.inPlot(0.5, 0.5), mouse.inPlot(0.6, 0.6));
    QVERIFY(chart.isZoomed());
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(!chart.isZoomed());
    const Ranges after = rangesOf(chart);
    QVERIFY2(sameRanges(after, automatic), qPrintable(describe(after) + " / " + describe(automatic)));
  }

  void copyShowsTheZoomButNotTheReadout() {
    auto form = openWindowAfterSweep();
    Mouse mouse(*form);
    form->N1->trigger();
    const QImage unzoomed = QGuiApplication::clipboard()->image();

    mouse.drag(Qt::LeftButton, mouse.inPlot(0.01, 0.6), mouse.inPlot(0.5, 0.99));
    QVERIFY(form->Chart1->isZoomed());
    mouse.move(mouse.inPlot(0.3, 0.3));
    QVERIFY(!form->Chart1->readoutText().isEmpty());
    form->N1->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    QVERIFY(!form->Chart1->readoutText().isEmpty());  // the copy leaves the screen alone

    mouse.moveOffChart();
    QVERIFY(form->Chart1->readoutText().isEmpty());
    form->Edit1->setFocus();  // the focus frame is not part of the chart either
    const QImage onScreen = form->Chart1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied.size(), QSize(748, 337));
    QVERIFY(copied != unzoomed);
    QVERIFY(copied == onScreen);
  }
};

QTEST_MAIN(ChartInteractionTest)
#include "chart_interaction_test.moc"
