// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop window, driven as a user drives it: buttons, edit box, context
// menu, clipboard, resizing and closing. Runs headless (QT_QPA_PLATFORM=offscreen).
//
// The window reads the parameter file named after its executable, so every
// test writes its fixture there before it presses a button.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QValueAxis>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart_data.h"
#include "chartview/chart_view.h"
#include "gui/main_window.h"
#include "gui/notice_bar.h"
#include "gui_support.h"
#include "params/number_syntax.h"
#include "params/parameter_file.h"
#include "report/messages.h"
#include "synthesis/synthesis.h"

using namespace modalsynth;
using namespace modalsynth::guitest;

namespace {

// The example with another sweep range.
std::string exampleWithSweep(const std::string& alfaSection) {
  // Keeps everything before the "[alfa]" header and appends a new section, so any section after it
  // is dropped; if the header is missing, find gives npos, the whole text is kept and the new
  // section is appended at its end.
  std::string text = exampleParameters();
  text = text.substr(0, text.find("[alfa]"));
  return text + "[alfa]\n" + alfaSection;
}

// What the core itself reports and draws for the current parameter file.
struct CoreSweep {
  // Lines the core appended during the sweep, kept even when the sweep stopped by throwing.
  ReportLines report;
  // Points the core drew, one entry per series, indexed the same way as the window's Series1 to
  // Series4.
  ChartData chart;
  // Set only when the sweep threw a FloatError; holds the same message text the window shows in
  // its error box.
  std::optional<std::string> error;
};
// Runs the core directly on the file the window reads, so tests compare the window against the
// core's own output rather than hand-written numbers; only FloatError is caught and any other
// exception reaches the test.
CoreSweep coreSweep() {
  CoreSweep result;
  // The recording chart writes its points into result.chart, which is the object returned below.
  RecordingChart recording(result.chart);
  ParameterSet ps;
  ParameterFile file(parameterPath());
  try {
    // Uses the same regional separator the window uses, so typed and file numbers are read alike
    // in both runs.
    RunSweep(ps, file, regionalDecimalSeparator(), result.report, recording);
  } catch (const FloatError& error) {
    result.error = std::string(floatFaultMessage(error.fault()));
  }
  return result;
}

// Splitting "a\nb\n" gives "a", "b" and an empty last element, which is dropped; an empty box
// gives one empty element and so an empty list, which is why the Edit1 rows expect zero lines.
QStringList memoLines(const TForm1& form) {
  QStringList lines = form.Memo1->toPlainText().split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// The widget that Tab moves the focus to.
QWidget* nextTabStop(QWidget* from) {
  // Walks the focus chain as Tab does, skipping widgets that refuse Tab focus, are hidden or
  // disabled, or hand focus to a proxy; if the whole chain fails the test, the loop returns to
  // from and returns it.
  QWidget* w = from->nextInFocusChain();
  while (w != from && !((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()))
    w = w->nextInFocusChain();
  return w;
}

// One message box the handler intercepted, with its kind and text, in the order shown.
struct ShownBox {
  MessageKind kind;
  QString text;
};

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private:
  // Filled by the handler installed in initTestCase and emptied in init, so each test sees only
  // its own boxes.
  std::vector<ShownBox> boxes_;
  // The handler in place before the test case, put back in cleanupTestCase.
  MessageBoxHandler previousHandler_;

  // Waits for exposure so geometry and layout are final before tests read them; a window that is
  // never exposed only warns, and the later comparisons then report the failure.
  std::unique_ptr<TForm1> openWindow() {
    auto form = CreateForm1();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
    return form;
  }
  void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // Types text into the report box at its end, a line break as Return.
  void typeInto(QPlainTextEdit* memo, const QString& typed) {
    // Focus first, then the caret to the end, so the text lands after anything already in the box.
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    // "note\n" splits into "note" and an empty part, giving note, Return and nothing more, which
    // leaves the caret on a fresh empty line.
    const QStringList parts = typed.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (i > 0) QTest::keyClick(memo, Qt::Key_Return);
      QTest::keyClicks(memo, parts[i]);
    }
  }

 private slots:
  void initTestCase() {
    // Replaces the real boxes so no modal dialog blocks the headless run; every box is recorded in
    // boxes_ instead.
    previousHandler_ = setMessageBoxHandler([this](QWidget*, MessageKind kind, const QString& text) {
      boxes_.push_back({kind, text});
    });
  }
  void cleanupTestCase() {
    setMessageBoxHandler(previousHandler_);
    // Removes the fixture file the tests kept rewriting.
    QFile::remove(QString::fromStdString(parameterPath()));
  }
  void init() {
    boxes_.clear();
    // Each test starts from the example file, whatever the previous test wrote.
    writeParameters(exampleParameters());
  }

  void startsWithTheStoredLayout_data() {
    QTest::addColumn<QString>("component");
    QTest::addColumn<QRect>("geometry");
    // Stored geometry of each component at the window's default 748x503 client size.
    QTest::newRow("Chart1") << "Chart1" << QRect(0, 0, 748, 337);
    QTest::newRow("Button1") << "Button1" << QRect(8, 344, 137, 25);
    QTest::newRow("Button2") << "Button2" << QRect(152, 344, 145, 25);
    QTest::newRow("Edit1") << "Edit1" << QRect(304, 344, 121, 21);
    QTest::newRow("Memo1") << "Memo1" << QRect(0, 374, 748, 129);
  }
  void startsWithTheStoredLayout() {
    QFETCH(QString, component);
    QFETCH(QRect, geometry);
    auto form = openWindow();
    // Only direct children of the window count, so a nested widget with the same name cannot stand
    // in.
    auto* widget = form->findChild<QWidget*>(component, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
  }

  void startsEmptyWithItsTexts() {
    auto form = openWindow();
    // The global Form1 points at the window CreateForm1 made.
    QCOMPARE(Form1, form.get());
    QCOMPARE(form->windowTitle(), u8("Модальный метод ситеза"));
    QCOMPARE(form->size(), QSize(748, 503));
    QCOMPARE(form->Button1->text(), u8("Построить график"));
    QCOMPARE(form->Button2->text(), u8("Рассчитать параметры"));
    QCOMPARE(form->N1->text(), u8("Скопировать график в буфер"));
    // The chart's context menu has its copy item and nothing else.
    QCOMPARE(form->PopupMenu1->actions().size(), 1);
    QVERIFY(form->Edit1->text().isEmpty());
    QVERIFY(form->Memo1->toPlainText().isEmpty());
    // The report box keeps its vertical scroll bar even when empty, and stays editable by the
    // user.
    QCOMPARE(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!form->Memo1->isReadOnly());

    ChartView* chart = form->Chart1;
    QCOMPARE(chart->heading(), u8("Зависимость e(alfa)"));
    QVERIFY(chart->statusLine().isEmpty());
    QVERIFY(!chart->chart()->legend()->isVisible());
    QCOMPARE(chart->axisX()->titleText(), u8("alfa"));
    QCOMPARE(chart->axisLeft()->titleText(), u8("e(alfa)"));
    QCOMPARE(chart->axisRight()->titleText(), u8("u(alfa)"));
    // Series1 to Series4 must be the chart's series 0 to 3 in that order and start with no points.
    const std::vector<QLineSeries*> series{form->Series1, form->Series2, form->Series3, form->Series4};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(series[static_cast<std::size_t>(i)], chart->series(i));
      QCOMPARE(series[static_cast<std::size_t>(i)]->count(), 0);
    }
    // e on the left axis, u and u0 on the right one.
    QVERIFY(form->Series1->attachedAxes().contains(chart->axisLeft()));
    QVERIFY(form->Series2->attachedAxes().contains(chart->axisRight()));
    QVERIFY(form->Series3->attachedAxes().contains(chart->axisRight()));
    QVERIFY(form->Series4->attachedAxes().contains(chart->axisLeft()));

    // Tab order 0 to 4.
    QCOMPARE(nextTabStop(form->Chart1), form->Button1);
    QCOMPARE(nextTabStop(form->Button1), form->Button2);
    QCOMPARE(nextTabStop(form->Button2), form->Edit1);
    QCOMPARE(nextTabStop(form->Edit1), form->Memo1);
  }

  // The window opens centred on the screen's available area, frame and all,
  // at the layout's size where that fits. Run also on a 1280x1024 screen at
  // QT_SCALE_FACTOR=2 (a test of its own), where only part of it fits.
  void opensCentredInsideTheScreen() {
    // On the offscreen platform the available area is the whole virtual screen less any reserved
    // panels.
    auto form = openWindow();
    const QRect available = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    QVERIFY2(
        available.contains(frame),
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    // Left and right gaps may differ by one pixel at most, for a leftover that cannot be split
    // evenly; the next line checks top and bottom the same way.
    QVERIFY(std::abs((frame.left() - available.left()) - (available.right() - frame.right())) <= 1);
    QVERIFY(std::abs((frame.top() - available.top()) - (available.bottom() - frame.bottom())) <= 1);
    // The stored size is required only when the screen has room to spare; on a smaller one
    // startGeometry may shrink the window.
    if (available.width() >= 800 && available.height() >= 600) QCOMPARE(form->size(), QSize(748, 503));
    for (QWidget* part :
         std::initializer_list<QWidget*>{form->Chart1, form->Button1, form->Button2, form->Edit1, form->Memo1}) {
      // Each component's rectangle in global coordinates must lie inside the available area, not
      // only the frame.
      const QRect onScreen(part->mapToGlobal(QPoint(0, 0)), part->size());
      QVERIFY2(available.contains(onScreen), qPrintable(part->objectName()));
    }
  }

  void startGeometryFitsTheAvailableArea_data() {
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    // Frame margins of 1 left and right, 20 on top and 5 at the bottom, so a 748x503 client needs
    // a 750x528 frame.
    const QMargins frame(1, 20, 1, 5);
    // 1280-750 leaves 530, split as 265 on each side; 1024-528 leaves 496, split as 248; the
    // client then sits inside the frame at 265+1, 248+20.
    QTest::newRow("room to spare") << frame << QRect(0, 0, 1280, 1024) << QRect(265 + 1, 248 + 20, 748, 503);
    // The area starts at y 30 and is 994 high, so 994-528 = 466 and half of it, 233, is added to
    // 30.
    QTest::newRow("a panel above") << frame << QRect(0, 30, 1280, 994) << QRect(265 + 1, 30 + 233 + 20, 748, 503);
    // On a screen starting at x 1280: (1024-750)/2 = 137 and (768-528)/2 = 120, both offset from
    // that screen's corner.
    QTest::newRow("second screen") << frame << QRect(1280, 0, 1024, 768) << QRect(1280 + 137 + 1, 120 + 20, 748, 503);
    // Too small for the stored size, so the frame fills the area: 640-2 = 638 wide and 512-25 =
    // 487 high.
    QTest::newRow("narrow and low") << frame << QRect(0, 0, 640, 512) << QRect(1, 20, 638, 487);
    // Below the least size the window keeps 433x361 at the area's corner and overflows it instead
    // of shrinking further.
    QTest::newRow("smaller than the least size") << frame << QRect(0, 0, 400, 300) << QRect(1, 20, 433, 361);
    QTest::newRow("no frame") << QMargins() << QRect(0, 0, 748, 503) << QRect(0, 0, 748, 503);
  }
  void startGeometryFitsTheAvailableArea() {
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    // Arguments are the stored client size, the least client size, the frame margins and the
    // available area; the result is the client rectangle.
    QCOMPARE(startGeometry(QSize(748, 503), QSize(433, 361), frame, available), expected);
  }

  // Below the layout's height the chart gives up height and the row of
  // buttons moves up with it, down to the least size.
  void aLowWindowShortensTheChart() {
    auto form = openWindow();
    // The least client size, the same as the second argument given to startGeometry above.
    QCOMPARE(form->minimumSize(), QSize(433, 361));
    // 503-400 = 103 pixels less height, all taken from the chart, so Button1, Button2 and Edit1
    // move up by 103 while the report box keeps 129 and hugs the bottom.
    form->resize(600, 400);
    QCOMPARE(form->Chart1->geometry(), QRect(0, 0, 600, 337 - 103));
    QCOMPARE(form->Button1->geometry(), QRect(8, 344 - 103, 137, 25));
    QCOMPARE(form->Button2->geometry(), QRect(152, 344 - 103, 145, 25));
    QCOMPARE(form->Edit1->geometry(), QRect(304, 344 - 103, 121, 21));
    QCOMPARE(form->Memo1->geometry(), QRect(0, 400 - 129, 600, 129));
    // At the least size the report box starts at 361-129 = 232; the button row now ends there, and
    // the five-pixel gap above the report box is gone, so it starts at 207 and the chart, seven
    // pixels above it, is 200 high.
    form->resize(433, 361);
    QCOMPARE(form->Chart1->height(), 200);
    QCOMPARE(form->Button1->geometry().bottom() + 1, form->Memo1->geometry().top());
  }

  // Enter (Return and the keypad's Enter) on a focused button acts as Space
  // does; in the edit box it does nothing.
  void enterOnAFocusedButtonPressesIt_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("key");
    // A sweep from Button1 adds ten report lines; the command on Button2 adds the two echo lines
    // and one coefficient line.
    QTest::addColumn<int>("lines");  // in the report box afterwards
    QTest::addColumn<int>("boxes");
    for (auto [name, key] : {std::pair{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}}) {
      // Each of the three keys is tried on both buttons, giving six rows; the Edit1 rows below
      // check that no command runs.
      QTest::addRow("Button1, %s", name) << "Button1" << int(key) << 10 << 0;
      QTest::addRow("Button2, %s", name) << "Button2" << int(key) << 3 << 0;
    }
    QTest::newRow("Edit1, Return") << "Edit1" << int(Qt::Key_Return) << 0 << 0;
    QTest::newRow("Edit1, Enter") << "Edit1" << int(Qt::Key_Enter) << 0 << 0;
  }
  void enterOnAFocusedButtonPressesIt() {
    QFETCH(QString, widget);
    QFETCH(int, key);
    QFETCH(int, lines);
    QFETCH(int, boxes);
    auto form = openWindow();
    form->activateWindow();
    // A valid degree in the edit box, so Button2's command reports instead of showing the box
    // asking for one.
    QTest::keyClicks(form->Edit1, "2");
    auto* target = form->findChild<QWidget*>(widget);
    // A Tab focus reason, as if reached from the keyboard; QTRY_VERIFY then waits until focus has
    // landed before the key is sent.
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    // The keypad's Enter is sent with the keypad modifier, as a real keypad key arrives.
    const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QCOMPARE(memoLines(*form).size(), lines);
    QCOMPARE(int(boxes_.size()), boxes);
  }

  // A menu asked for from the keyboard opens with its first item selected,
  // so that Enter copies the chart; one opened by the mouse has none.
  void keyboardMenuOpensWithItsItemSelected_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The two keyboard ways to ask for a context menu: the Menu key and Shift+F10.
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
  }
  void keyboardMenuOpensWithItsItemSelected() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto form = openWindow();
    // A sweep first so the chart has curves; the clipboard is then cleared so the image read below
    // can only come from this copy.
    click(form->Button1);
    QGuiApplication::clipboard()->clear();
    form->Chart1->setFocus();
    QTest::keyClick(form->Chart1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(form->PopupMenu1->isVisible());
    QCOMPARE(form->PopupMenu1->activeAction(), form->N1);
    // Return on the preselected item copies the chart and closes the menu; QTRY_VERIFY waits for
    // the close.
    QTest::keyClick(form->PopupMenu1, Qt::Key_Return);
    QTRY_VERIFY(!form->PopupMenu1->isVisible());
    // The copied image has the chart's size at the stored layout, 748x337.
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(748, 337));

    // The mouse after the keyboard: no selection.
    const QPoint pointer(120, 60);
    QWidget* surface = form->Chart1->viewport();
    // The press, a mouse-reason context menu request and the release are sent in the order a
    // pointer produces them, on the chart's viewport.
    QTest::mousePress(surface, Qt::RightButton, {}, pointer);
    QContextMenuEvent request(QContextMenuEvent::Mouse, pointer, surface->mapToGlobal(pointer));
    QApplication::sendEvent(surface, &request);
    QTest::mouseRelease(surface, Qt::RightButton, {}, pointer);
    QVERIFY(form->PopupMenu1->isVisible());
    // A menu opened by the mouse has no item selected, even right after a keyboard-opened one had
    // one.
    QCOMPARE(form->PopupMenu1->activeAction(), nullptr);
    form->PopupMenu1->close();
  }

  // What a screen reader reads for the edit box and the report box.
  void accessibleNames_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("name");
    // Edit1 and Memo1 are checked for their accessible names; the two buttons are expected to read
    // their captions.
    QTest::newRow("Edit1") << "Edit1" << u8("Степень устойчивости");
    QTest::newRow("Memo1") << "Memo1" << u8("Отчёт");
    QTest::newRow("Button1") << "Button1" << u8("Построить график");
    QTest::newRow("Button2") << "Button2" << u8("Рассчитать параметры");
  }
  void accessibleNames() {
    QFETCH(QString, widget);
    QFETCH(QString, name);
    auto form = openWindow();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(widget));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
  }

  // A screen reader meets a window named by its caption, the chart as one
  // chart named «График», and no focusable element without a name, the
  // notice's parts included.
  void screenReaderMeetsAWindowOfNamedParts() {
    // A file whose x2 value is not a number, so the sweep shows the notice bar and its parts join
    // the accessibility tree.
    writeParameters("[Data]\nx2=zwei\n");
    auto form = openWindow();
    click(form->Button1);
    QVERIFY(!form->NoticeBar1->isHidden());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), u8(msg::kWindowCaption));
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(form->Chart1);
    // The chart is announced as a single focusable chart with no children, placed directly under
    // the window.
    QCOMPARE(chart->role(), QAccessible::Chart);
    QCOMPARE(chart->text(QAccessible::Name), u8("График"));
    QVERIFY(chart->state().focusable);
    QCOMPARE(chart->childCount(), 0);
    QCOMPARE(chart->parent()->object(), form.get());

    // Depth-first walk over the accessibility tree with an explicit stack, collecting every
    // focusable node without a name, listed by object name and role.
    QStringList unnamed;
    int seen = 0;
    std::vector<QAccessibleInterface*> pending{window};
    while (!pending.empty()) {
      QAccessibleInterface* node = pending.back();
      pending.pop_back();
      ++seen;
      if (node->state().focusable && node->text(QAccessible::Name).isEmpty())
        unnamed << QStringLiteral("%1 (role %2)")
                       .arg(node->object() ? node->object()->objectName() : QString())
                       .arg(node->role());
      // Null children are skipped rather than pushed, so the walk never dereferences a missing
      // interface.
      for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i)) pending.push_back(child);
    }
    // More than ten nodes visited shows the walk actually reached into the window, so an empty
    // unnamed list means something.
    QVERIFY(seen > 10);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
  }

  void resizingStretchesChartAndReportOnly() {
    auto form = openWindow();
    // Wider and taller than the stored size: the chart only widens, the report box widens and
    // stays 129 high at the bottom, and the button row keeps its stored place.
    form->resize(1000, 650);
    QCOMPARE(form->Chart1->geometry(), QRect(0, 0, 1000, 337));
    QCOMPARE(form->Memo1->geometry(), QRect(0, 650 - 129, 1000, 129));
    QCOMPARE(form->Button1->geometry(), QRect(8, 344, 137, 25));
    QCOMPARE(form->Button2->geometry(), QRect(152, 344, 145, 25));
    QCOMPARE(form->Edit1->geometry(), QRect(304, 344, 121, 21));
  }

  // The example sweep: the window shows what the core reports and draws.
  void sweepShowsReportPointsAndStatus() {
    // Taken from the core before the window runs, both reading the same example file.
    const CoreSweep expected = coreSweep();
    auto form = openWindow();
    click(form->Button1);

    QVERIFY(boxes_.empty());
    // The whole report box must equal the core's lines, one box line per report line.
    QCOMPARE(memoLines(*form), expected.report.lines);
    QCOMPARE(memoLines(*form).back(),
             u8("Для оптимальной степени устойчивости alfaопт=1.46000 Ke=0.85080 b2=0.55335 b1=1.63200"));
    QCOMPARE(form->Chart1->statusLine(), u8("При alfa=3.080 нарушено условие применимости формулы"));

    const std::vector<QLineSeries*> series{form->Series1, form->Series2, form->Series3};
    for (std::size_t i = 0; i < series.size(); ++i) {
      const std::vector<ChartPoint>& points = expected.chart.series[i].points;
      // (3.06-1.00)/0.02+1 = 104 points in each series.
      QCOMPARE(points.size(), std::size_t{104});  // 1.00 to 3.06 by 0.02
      QCOMPARE(series[i]->count(), static_cast<int>(points.size()));
      for (std::size_t k = 0; k < points.size(); ++k) {
        QCOMPARE(series[i]->at(static_cast<int>(k)).x(), points[k].x);
        QCOMPARE(series[i]->at(static_cast<int>(k)).y(), points[k].y);
      }
    }
    // The fourth series stays empty after a sweep.
    QCOMPARE(form->Series4->count(), 0);
    QCOMPARE(form->Series1->color(), QColor(Qt::blue));
    QCOMPARE(form->Series2->color(), QColor(0, 0x80, 0));
    QCOMPARE(form->Series3->color(), QColor(Qt::red));

    // Axis ranges cover the points drawn against them.
    const ChartView* chart = form->Chart1;
    // Error points are checked against the bottom and left axes, control points against the right
    // axis.
    for (const ChartPoint& p : expected.chart.series[kSeriesError].points) {
      QVERIFY(p.x >= chart->axisX()->min() && p.x <= chart->axisX()->max());
      QVERIFY(p.y >= chart->axisLeft()->min() && p.y <= chart->axisLeft()->max());
    }
    for (const ChartPoint& p : expected.chart.series[kSeriesControl].points)
      QVERIFY(p.y >= chart->axisRight()->min() && p.y <= chart->axisRight()->max());
  }

  void secondSweepReplacesPointsAndReportAccumulates() {
    auto form = openWindow();
    click(form->Button1);
    // Report after the first sweep, expected to stay at the top of the box.
    const QStringList first = memoLines(*form);
    QCOMPARE(form->Series1->count(), 104);

    writeParameters(exampleWithSweep("alfa1=1\nalfa2=1.5\nalfastep=0.1\n"));
    const CoreSweep expected = coreSweep();
    click(form->Button1);
    // The report box accumulates: the first sweep's lines followed by the second's, while the
    // series are replaced, going from 104 points to 5.
    QCOMPARE(memoLines(*form), first + expected.report.lines);
    QCOMPARE(form->Series1->count(), 5);
    QCOMPARE(form->Series3->count(), 5);
    QCOMPARE(form->Series1->at(0).x(), expected.chart.series[0].points[0].x);
    // The chart's own content also holds only the second sweep's points.
    QCOMPARE(form->Chart1->content().series[0].points.size(), std::size_t{5});
    QCOMPARE(form->Chart1->statusLine(), u8("Расчет проведен успешно"));
    QVERIFY(boxes_.empty());
  }

  void sweepStatusLineWhenItStops_data() {
    QTest::addColumn<QString>("alfaSection");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("errorBox");
    // Each row gives the sweep section, the point count left in each series, the status line, and
    // the error box text, empty when no box should appear.
    QTest::newRow("formula fails at the first degree")
        << "alfa1=3.1\nalfa2=4\nalfastep=0.02\n"
        << 0 << u8("При alfa=3.100 нарушено условие применимости формулы") << QString();
    // Loading alfa1=1e39 stops before any point and shows a critical box with the overflow text.
    QTest::newRow("loading overflow") << "alfa1=1e39\nalfa2=4\nalfastep=0.02\n"
                                      << 0 << u8("Расчет прерван: Floating point overflow.")
                                      << "Floating point overflow.";
    // From -1 to 1 by 0.5 two degrees are drawn before the division by zero stops the sweep.
    QTest::newRow("arithmetic error after two degrees")
        << "alfa1=-1\nalfa2=1\nalfastep=0.5\n"
        << 2 << u8("Расчет прерван: Floating point division by zero.") << "Floating point division by zero.";
  }
  void sweepStatusLineWhenItStops() {
    QFETCH(QString, alfaSection);
    QFETCH(int, points);
    QFETCH(QString, status);
    QFETCH(QString, errorBox);
    auto form = openWindow();
    // The example sweep first, so a zero-point row proves old points were removed rather than
    // never drawn.
    click(form->Button1);  // the example first: its points must go
    // Drops any boxes from the first sweep; only the second run's boxes are counted.
    boxes_.clear();

    writeParameters(exampleWithSweep(alfaSection.toStdString()));
    const CoreSweep expected = coreSweep();
    click(form->Button1);
    QCOMPARE(form->Chart1->statusLine(), status);
    for (QLineSeries* s : {form->Series1, form->Series2, form->Series3}) QCOMPARE(s->count(), points);
    // Only the tail is compared, because the box still holds the first sweep's lines above it.
    QCOMPARE(memoLines(*form).mid(memoLines(*form).size() - expected.report.lines.size()), expected.report.lines);
    if (errorBox.isEmpty()) {
      QVERIFY(boxes_.empty());
    } else {
      QCOMPARE(boxes_.size(), std::size_t{1});
      QCOMPARE(boxes_[0].kind, MessageKind::Critical);
      QCOMPARE(boxes_[0].text, errorBox);
    }
    // The window stays usable.
    writeParameters(exampleParameters());
    click(form->Button1);
    QCOMPARE(form->Series1->count(), 104);
  }

  void degreeCommand_data() {
    QTest::addColumn<QString>("typed");
    // Kind of the box expected, as an int so the sentinel -1 fits.
    QTest::addColumn<int>("boxKind");  // -1: no box
    QTest::addColumn<QString>("boxText");
    // Expected coefficient line after the two echo lines; empty when the command stops after the
    // echo.
    QTest::addColumn<QString>("reportLine");  // after the two echo lines; empty: none
    const QString required = u8("Надо указать степень устойчивости");
    const int info = static_cast<int>(MessageKind::Simple);
    const int critical = static_cast<int>(MessageKind::Critical);
    // An empty field and a number with trailing junk both give the same plain box and no
    // coefficient line.
    QTest::newRow("empty") << "" << info << required << QString();
    QTest::newRow("not a number") << "1.5x" << info << required << QString();
    // Zero reaches the calculation and fails there with a critical division-by-zero box.
    QTest::newRow("zero") << "0" << critical << "Floating point division by zero." << QString();
    // Spaces around the number are accepted.
    QTest::newRow("valid") << " 1.5 " << -1 << QString()
                           << u8("Для степени устойчивости alfa=1.50000 Ke=0.92266 b2=0.54581 b1=1.61014");
  }
  void degreeCommand() {
    QFETCH(QString, typed);
    QFETCH(int, boxKind);
    QFETCH(QString, boxText);
    QFETCH(QString, reportLine);
    auto form = openWindow();
    // A sweep first, so the status line and the 104 points can be checked unchanged after the
    // command.
    click(form->Button1);
    const QString status = form->Chart1->statusLine();
    const int lines = static_cast<int>(memoLines(*form).size());

    QTest::keyClicks(form->Edit1, typed);
    click(form->Button2);
    // Only the lines the command appended; value() gives an empty string for a missing index, so a
    // short report fails the comparisons instead of crashing.
    const QStringList added = memoLines(*form).mid(lines);
    QCOMPARE(added.value(0), u8("Расчет выполнен для следующих исходных данных:"));
    QVERIFY(added.value(1).startsWith(QLatin1String("x1=1.000 x2=0.500")));
    // The two echo lines appear whether or not the calculation succeeds.
    QCOMPARE(added.size(), reportLine.isEmpty() ? 2 : 3);
    if (!reportLine.isEmpty()) QCOMPARE(added[2], reportLine);
    if (boxKind < 0) {
      QVERIFY(boxes_.empty());
    } else {
      QCOMPARE(boxes_.size(), std::size_t{1});
      QCOMPARE(static_cast<int>(boxes_[0].kind), boxKind);
      QCOMPARE(boxes_[0].text, boxText);
    }
    // The chart is not the command's business.
    QCOMPARE(form->Chart1->statusLine(), status);
    QCOMPARE(form->Series1->count(), 104);
  }

  // QApplication switches the C library to the user's locale; report lines
  // keep the point, typed numbers and the file take the regional separator.
  void commaLocaleReadsCommasAndWritesPoints() {
    // isNull tells an unset LC_ALL from an empty one, so restoring puts back exactly what was
    // there.
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "ru_RU.UTF-8");
    const bool comma = regionalDecimalSeparator() == ",";
    if (!comma) {
      if (saved.isNull())
        qunsetenv("LC_ALL");
      else
        qputenv("LC_ALL", saved);
      // Setting MODALSYNTH_REQUIRE_TEST_LOCALE turns a missing locale into a failure instead of a
      // skip.
      if (qEnvironmentVariableIsSet("MODALSYNTH_REQUIRE_TEST_LOCALE")) QFAIL("ru_RU.UTF-8 is not installed");
      QSKIP("ru_RU.UTF-8 is not installed");
    }
    // A file value written with a comma, read by the same regional separator as the typed 1,5.
    writeParameters("[Data]\nu0=2,5\n");
    auto form = openWindow();
    QTest::keyClicks(form->Edit1, "1,5");
    click(form->Button2);
    // The environment is restored before any QCOMPARE, since a failing comparison returns from the
    // test and would leave the locale changed.
    if (saved.isNull())
      qunsetenv("LC_ALL");
    else
      qputenv("LC_ALL", saved);
    const QStringList lines = memoLines(*form);
    QCOMPARE(lines.size(), 3);
    // Both numbers were read with commas, but the report writes them with points: u0=2.500.
    QVERIFY(lines[1].contains(QLatin1String("u0=2.500")));
    QVERIFY(lines[2].startsWith(u8("Для степени устойчивости alfa=1.50000 Ke=")));
    QVERIFY(boxes_.empty());
  }

  void contextMenuOpensAtPointerAndCopiesChart() {
    auto form = openWindow();
    click(form->Button1);
    QGuiApplication::clipboard()->clear();

    const QPoint pointer(120, 60);
    QWidget* surface = form->Chart1->viewport();
    // A mouse-reason request at 120,60 on the chart's surface.
    QContextMenuEvent request(QContextMenuEvent::Mouse, pointer, surface->mapToGlobal(pointer));
    QApplication::sendEvent(surface, &request);
    QVERIFY(form->PopupMenu1->isVisible());
    // The menu's corner is at the pointer, measured from the chart's own corner.
    QCOMPARE(form->PopupMenu1->pos(), form->Chart1->mapToGlobal(pointer));

    // Clicks the centre of the copy item's rectangle inside the menu.
    QTest::mouseClick(form->PopupMenu1, Qt::LeftButton, {}, form->PopupMenu1->actionGeometry(form->N1).center());
    QTRY_VERIFY(!form->PopupMenu1->isVisible());
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(748, 337));
    // White to the edges, with the curves on it.
    QCOMPARE(copied.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(copied.pixelColor(747, 336), QColor(Qt::white));
    // Scans until a pixel in Series1's pure blue is found, proving the curves were drawn into the
    // copy.
    bool blue = false;
    for (int y = 0; y < copied.height() && !blue; ++y)
      for (int x = 0; x < copied.width() && !blue; ++x) blue = copied.pixelColor(x, y) == QColor(Qt::blue);
    QVERIFY(blue);
  }

  void copiedChartHasItsCurrentSize_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("image");
    // The image takes the chart's width and its height; heights of 503 and above leave the chart
    // 337 high, so only the width follows the window.
    QTest::newRow("stored size") << QSize(748, 503) << QSize(748, 337);
    QTest::newRow("wider and taller") << QSize(960, 700) << QSize(960, 337);
    QTest::newRow("narrower") << QSize(500, 503) << QSize(500, 337);
  }
  void copiedChartHasItsCurrentSize() {
    QFETCH(QSize, window);
    QFETCH(QSize, image);
    // No sweep: an empty chart still copies its background, titles and axes at full size.
    auto form = openWindow();  // an empty chart: background, titles and axes
    form->resize(window);
    // The action is triggered directly, without opening the menu.
    form->N1->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), image);
  }

  // Many points: the series show a reduction for the plot's width, the chart
  // keeps every point, and the reduction follows a resize.
  void manyPointsAreReducedForDisplayAndKept() {
    // From 1 to 3 by 0.0001 gives roughly twenty thousand points.
    writeParameters(exampleWithSweep("alfa1=1\nalfa2=3\nalfastep=0.0001\n"));
    const CoreSweep expected = coreSweep();
    const std::vector<ChartPoint>& all = expected.chart.series[kSeriesError].points;
    QVERIFY(all.size() > 19000);

    auto form = openWindow();
    click(form->Button1);
    ChartView* chart = form->Chart1;
    // The chart's content keeps every point the core produced, while the series hold only the
    // reduced set.
    QCOMPARE(chart->content().series[kSeriesError].points.size(), all.size());
    // Each of the three curves must hold between one and four points per whole pixel column of the
    // plot area, the width rounded up.
    const auto bounded = [&] {
      const int columns = static_cast<int>(std::ceil(chart->chart()->plotArea().width()));
      for (QLineSeries* s : {form->Series1, form->Series2, form->Series3}) {
        if (s->count() > 4 * columns || s->count() < columns) return false;
      }
      return true;
    };
    QVERIFY(bounded());
    // The extremes survive the reduction.
    double lo = all[0].y, hi = all[0].y;
    for (const ChartPoint& p : all) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    // Starting one beyond the true extremes means the equalities below can hold only if some shown
    // point reaches them.
    double shownLo = lo + 1, shownHi = hi - 1;
    for (const QPointF& p : form->Series1->points())
      shownLo = std::min(shownLo, p.y()), shownHi = std::max(shownHi, p.y());
    QCOMPARE(shownLo, lo);
    QCOMPARE(shownHi, hi);
    // The first and last x values survive the reduction.
    QCOMPARE(form->Series1->at(0).x(), all.front().x);
    QCOMPARE(form->Series1->at(form->Series1->count() - 1).x(), all.back().x);

    const int before = form->Series1->count();
    // A wider window gives more columns; QTRY_VERIFY keeps processing events until the series
    // grows, then the bounds are checked again for the new width.
    form->resize(1400, 503);
    QTRY_VERIFY(form->Series1->count() > before);
    QVERIFY(bounded());
    QCOMPARE(chart->content().series[kSeriesError].points.size(), all.size());
  }

  void destroyingReleasesTheParameterFileOnce() {
    auto form = openWindow();
    // The window holds the parameter file named by parameterPath while it is open.
    QVERIFY(form->ParamFile);
    QCOMPARE(form->ParamFile->path().string(), parameterPath());
    int seen = 0;
    bool hidden = false, released = false;
    TForm1* window = form.get();
    // The lambda records, each time destroying fires, whether the window was already hidden and
    // its file already released at that moment.
    connect(window, &TForm1::destroying, this, [&](QObject*) {
      ++seen;
      hidden = !window->isVisible();
      released = !window->ParamFile;
    });
    form.reset();
    // Destroying fires exactly once, and the global Form1 is null afterwards.
    QCOMPARE(seen, 1);
    QVERIFY(hidden);
    QVERIFY(released);
    QCOMPARE(Form1, nullptr);
  }

  void formDestroyTwiceIsHarmless() {
    auto form = openWindow();
    // A first call releases the file; the second call and then the destructor must cope with a
    // file already gone.
    form->FormDestroy(form.get());
    QVERIFY(!form->ParamFile);
    form->FormDestroy(form.get());
    form.reset();  // and once more from the destructor
    QCOMPARE(Form1, nullptr);
  }

  // The report box: every line on a line of its own, the caret on the empty
  // line after it; what the user typed keeps its own line.
  void reportLinesKeepTheirOwnLines_data() {
    // Text typed at the end of the box before the command; a line break is typed as Return.
    QTest::addColumn<QString>("typed");     // at the end of the box before the command
    QTest::addColumn<QString>("expected");  // the box after the command
    // Block of the caret after the command, counted from zero.
    QTest::addColumn<int>("caretLine");
    const QString echo =
        u8("Расчет выполнен для следующих исходных данных:\n"
           "x1=1.000 x2=0.500 x3=0.200 f0=1.000 Ku=2.780 Kf=1.000 part=0.050 u0=5.000 a2=0.760 "
           "a1=2.020\n");
    const QString coefficients = u8("Для степени устойчивости alfa=1.50000 Ke=0.92266 b2=0.54581 b1=1.61014");
    // Empty box: echo and coefficients end with a line break, leaving the caret on the empty
    // fourth block, number 3.
    QTest::newRow("empty box") << QString() << echo + coefficients + "\n" << 3;
    // After "note" the report starts on a new line and adds no trailing break, so the caret ends
    // at the end of block 3, the coefficient line.
    QTest::newRow("typed text") << "note"
                                << "note\n" + echo + coefficients << 3;
    // A typed line break: the report starts right on that empty line and ends with a break, so the
    // caret is at the start of block 4.
    QTest::newRow("typed line break") << "note\n"
                                      << "note\n" + echo + coefficients + "\n"
                                      << 4;
  }
  void reportLinesKeepTheirOwnLines() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, caretLine);
    auto form = openWindow();
    typeInto(form->Memo1, typed);
    QCOMPARE(form->Memo1->toPlainText(), typed);

    QTest::keyClicks(form->Edit1, "1.5");
    click(form->Button2);
    QCOMPARE(form->Memo1->toPlainText(), expected);
    const QTextCursor caret = form->Memo1->textCursor();
    QCOMPARE(caret.blockNumber(), caretLine);
    // A block's length counts its separator, so length-1 is the position at the end of its text.
    QCOMPARE(caret.positionInBlock(), caretLine == 3 && !typed.isEmpty() ? caret.block().length() - 1 : 0);
  }

  // The status line is the line the sweep appended, whatever the user typed.
  void statusLineIsTheSweepsLineAfterTypedText() {
    auto form = openWindow();
    typeInto(form->Memo1, "note");
    click(form->Button1);
    // The status line is the sweep's last report line even though "note" stands before the report.
    QCOMPARE(form->Chart1->statusLine(), u8("При alfa=3.080 нарушено условие применимости формулы"));
    QVERIFY(form->Memo1->toPlainText().startsWith(u8("note\nРасчет выполнен")));
  }

  // Undo takes back what the user typed, never a report line.
  void undoKeepsTheReportLines() {
    auto form = openWindow();
    click(form->Button1);
    const QString report = form->Memo1->toPlainText();
    form->Memo1->setFocus();
    // Five undo steps after a sweep remove nothing, so report lines are not in the undo history.
    for (int i = 0; i < 5; ++i) QTest::keyClick(form->Memo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form->Memo1->toPlainText(), report);

    QTest::keyClicks(form->Memo1, "abc");
    // Typed text lands after the report and is taken back by undo, while the report stays.
    QCOMPARE(form->Memo1->toPlainText(), report + "abc");
    for (int i = 0; i < 5; ++i) QTest::keyClick(form->Memo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form->Memo1->toPlainText(), report);
  }

  // Tab leaves the report box in the stored tab order, as it leaves every
  // other component; it types no tab character.
  void tabMovesTheFocusOutOfTheReportBox_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("next");
    // From the last stop, Tab wraps round to the chart and Shift+Tab goes back to the edit box.
    QTest::newRow("Tab wraps to the chart") << int(Qt::Key_Tab) << "Chart1";
    QTest::newRow("Shift+Tab goes back") << int(Qt::Key_Backtab) << "Edit1";
  }
  void tabMovesTheFocusOutOfTheReportBox() {
    QFETCH(int, key);
    QFETCH(QString, next);
    auto form = openWindow();
    // The window is made active so focus can land in it and key events reach the report box.
    QApplication::setActiveWindow(form.get());
    form->Memo1->setFocus();
    QTRY_VERIFY(form->Memo1->hasFocus());
    QTest::keyClick(form->Memo1, static_cast<Qt::Key>(key),
                    key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    // The box is still empty, so no tab character was typed.
    QVERIFY(form->Memo1->toPlainText().isEmpty());
    QCOMPARE(QApplication::focusWidget(), form->findChild<QWidget*>(next, Qt::FindDirectChildrenOnly));
  }

  // Both boxes are modal with one OK button under the application title,
  // wide enough for the whole title; only the error box has an icon.
  void messageBoxes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("icon");
    // The plain box has no icon, the error box the critical icon.
    QTest::newRow("simple") << int(MessageKind::Simple) << int(QMessageBox::NoIcon);
    QTest::newRow("error") << int(MessageKind::Critical) << int(QMessageBox::Critical);
  }
  void messageBoxes() {
    QFETCH(int, kind);
    QFETCH(int, icon);
    auto form = openWindow();
    // The box is built without being run, so its properties can be read before it is shown.
    auto box = makeMessageBox(form.get(), static_cast<MessageKind>(kind), u8("Надо указать степень устойчивости"));
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(box->windowTitle(), u8("Модальный метод синтеза"));
    QCOMPARE(box->buttons().size(), 1);
    QVERIFY(box->button(QMessageBox::Ok));
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // The box must be at least as wide as the title text plus room for the title bar's buttons.
    const int caption = QFontMetrics(box->font()).horizontalAdvance(box->windowTitle());
    QVERIFY2(box->width() >= caption + kCaptionButtonsWidth, qPrintable(QString::number(box->width())));
    box->hide();
  }

  // The toolkit's own texts are Russian like the rest of the window (its
  // translation keeps the OK button's "OK").
  void toolkitTextsAreRussian() {
    // Loading the toolkit's translation must succeed before the menus are built.
    QVERIFY(installToolkitTranslation());
    auto form = openWindow();
    // A text counts as Russian if it has at least one Cyrillic character.
    const auto russian = [](const QString& s) {
      return std::any_of(s.begin(), s.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    };
    for (QWidget* box : {static_cast<QWidget*>(form->Memo1), static_cast<QWidget*>(form->Edit1)}) {
      // Each standard context menu is built fresh and owned here, then freed when the loop step
      // ends.
      std::unique_ptr<QMenu> menu(box == form->Memo1 ? form->Memo1->createStandardContextMenu()
                                                     : form->Edit1->createStandardContextMenu());
      QVERIFY(!menu->actions().isEmpty());
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) QVERIFY2(russian(action->text()), qPrintable(action->text()));
    }
  }

  // The window does not shrink below the size at which the buttons and the
  // edit box stay whole and the report box clear of them and of the chart.
  void smallestWindowKeepsEveryComponentClear_data() {
    QTest::addColumn<QSize>("asked");
    // Sizes below the least size in both directions, only in width, and only in height.
    QTest::newRow("400 x 300") << QSize(400, 300);
    QTest::newRow("narrow") << QSize(100, 700);
    QTest::newRow("low") << QSize(900, 100);
  }
  void smallestWindowKeepsEveryComponentClear() {
    QFETCH(QSize, asked);
    auto form = openWindow();
    form->resize(asked);
    const QRect client = form->rect();
    for (QWidget* w : {static_cast<QWidget*>(form->Button1), static_cast<QWidget*>(form->Button2),
                       static_cast<QWidget*>(form->Edit1)}) {
      QVERIFY2(client.contains(w->geometry()), qPrintable(w->objectName()));
      // The report box starts below each button and the edit box, and below the chart on the next
      // line.
      QVERIFY(form->Memo1->geometry().top() > w->geometry().bottom());
    }
    QVERIFY(form->Memo1->geometry().top() > form->Chart1->geometry().bottom());
    // The report box keeps its 129 pixels however small the window is asked to be.
    QCOMPARE(form->Memo1->height(), 129);
    // The window never grows beyond the larger of the asked and the stored size in either
    // direction.
    QVERIFY(form->width() <= std::max(asked.width(), 748) && form->height() <= std::max(asked.height(), 503));
  }

  void startUpErrorShowsBoxAndEndsWithZero() {
    // A FloatError thrown inside the guarded call becomes one critical box with the fault's
    // message, and the result is still 0.
    const int result = runGuarded([] { throw FloatError(FloatFault::Overflow); });
    QCOMPARE(result, 0);
    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_[0].kind, MessageKind::Critical);
    QCOMPARE(boxes_[0].text, QStringLiteral("Floating point overflow."));
  }
};

// Generates main with a QApplication and runs every private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
