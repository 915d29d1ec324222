// SPDX-License-Identifier: GPL-3.0-or-later
// The chart under the mouse and the keyboard, in the main window: zoom, undo
// zoom, pan, the context menu on a click but not on a drag, the read-out of
// the nearest degree, and what the clipboard copy shows. Real mouse events go
// through the window, as the window system delivers them (the platform asks
// for the context menu on the right button's press). Runs headless.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QValueAxis>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart_data.h"
#include "gui/chart_view.h"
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

enum class Expect { Zoom, Automatic, Pan };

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
    QVERIFY(!chart.isZoomed());
    if (zoomFirst) {
      mouse.drag(Qt::LeftButton, mouse.inPlot(0.1, 0.1), mouse.inPlot(0.9, 0.9));
      QVERIFY(chart.isZoomed());
    }
    const QPoint start = mouse.inPlot(from.x(), from.y()), end = mouse.inPlot(to.x(), to.y());
    const Values a = valuesAt(chart, start), b = valuesAt(chart, end);
    const Ranges before = rangesOf(chart);

    mouse.drag(button, start, end);
    const Ranges after = rangesOf(chart);
    QVERIFY(!form->PopupMenu1->isVisible());  // no drag opens the menu
    switch (expect) {
      case Expect::Zoom: {
        const Ranges rectangle{a.alfa, b.alfa, b.e, a.e, b.u, a.u};
        QVERIFY2(sameRanges(after, rectangle), qPrintable(describe(after) + " / " + describe(rectangle)));
        QVERIFY(chart.isZoomed());
        break;
      }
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
    const QImage onScreen = form->Chart1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied.size(), QSize(748, 337));
    QVERIFY(copied != unzoomed);
    QVERIFY(copied == onScreen);
  }
};

QTEST_MAIN(ChartInteractionTest)
#include "chart_interaction_test.moc"
