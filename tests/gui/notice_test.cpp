// SPDX-License-Identifier: GPL-3.0-or-later
// The window's notice about the parameter file, driven as a user drives it:
// what it says after a command, that the report box keeps exactly the
// report, its buttons and Escape, the window's shortcut that opens the file,
// what it offers when no editor starts, and room for it in the layout. Runs headless (QT_QPA_PLATFORM=offscreen).
//
// The window reads the parameter file named after its program, unless a test
// removes that file: then the per-user file under a temporary
// XDG_CONFIG_HOME, made from the build's copy of the example.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "chart/chart_data.h"
#include "chartview/chart_view.h"
#include "gui/file_opener.h"
#include "gui/main_window.h"
#include "gui/notice_bar.h"
#include "gui_support.h"
#include "params/localized_copy.h"
#include "params/number_syntax.h"
#include "params/parameter_file.h"
#include "report/messages.h"
#include "support.h"
#include "synthesis/synthesis.h"

using namespace modalsynth;
using namespace modalsynth::guitest;

namespace {

// What the core reports for a sweep of this file under the separator now.
QStringList coreSweep(const std::string& path) {
  ReportLines report;
  NullChart chart;
  ParameterSet ps;
  RunSweep(ps, ParameterFile(path), regionalDecimalSeparator(), report, chart);
  return report.lines;
}

QStringList memoLines(const TForm1& form) {
  QStringList lines = form.Memo1->toPlainText().split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// Stands in for the desktop's opener while it lives: records the paths and
// answers whether an editor started, at once or when told.
class PathsOpened {
 public:
  explicit PathsOpened(bool startedAnswer, bool later = false) : started(startedAnswer) {
    previous_ = setFileOpener([this, later](const QString& path, OpenOutcome outcome) {
      paths << path;
      if (later)
        pending_ = std::move(outcome);
      else
        outcome(started);
    });
  }
  ~PathsOpened() { setFileOpener(std::move(previous_)); }
  PathsOpened(const PathsOpened&) = delete;
  PathsOpened& operator=(const PathsOpened&) = delete;

  void answer(bool answerStarted) {
    QVERIFY(pending_);
    std::exchange(pending_, nullptr)(answerStarted);
  }

  QStringList paths;
  bool started;

 private:
  FileOpener previous_;
  OpenOutcome pending_;
};

}  // namespace

class NoticeTest : public QObject {
  Q_OBJECT

 private:
  QByteArray savedLocale_, savedConfig_;
  bool hadLocale_ = false, hadConfig_ = false;

  std::unique_ptr<TForm1> openWindow() {
    auto form = CreateForm1();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
    return form;
  }
  bool useCommaLocale() {
    if (!testing::commaLocaleAvailable()) return false;
    qputenv("LC_ALL", testing::kCommaLocale);
    return true;
  }
  // The notice lies between the command buttons and the report box, which
  // keep their sizes; the chart spans the width above the buttons, at its
  // stored height when the window has room for it.
  void checkLayout(const TForm1& form) {
    const QRect chart = form.Chart1->geometry(), button = form.Button1->geometry(), memo = form.Memo1->geometry();
    QCOMPARE(chart.topLeft(), QPoint(0, 0));
    QCOMPARE(chart.width(), form.width());
    QCOMPARE(button.size(), QSize(137, 25));
    QCOMPARE(button.left(), 8);
    QCOMPARE(button.top() - chart.bottom(), 8);
    QCOMPARE(form.Edit1->geometry().top(), button.top());
    QCOMPARE(memo.height(), 129);
    QCOMPARE(memo.bottom(), form.height() - 1);
    int room = 0;
    if (!form.NoticeBar1->isHidden()) {
      const QRect notice = form.NoticeBar1->geometry();
      QVERIFY(notice.top() > button.bottom());
      QVERIFY2(notice.bottom() < memo.top(), "the notice overlaps the report box");
      // The text shows whole: the label is as high as it needs at the width it
      // got, or as the buttons beside it.
      const QLabel& label = *form.NoticeBar1->label();
      int buttons = 0;
      for (const QWidget* b : std::initializer_list<const QWidget*>{
               form.NoticeBar1->openButton(), form.NoticeBar1->copyButton(), form.NoticeBar1->closeButton()})
        if (!b->isHidden()) buttons = std::max(buttons, b->height());
      QCOMPARE(label.height(), std::max(label.heightForWidth(label.width()), buttons));
      QVERIFY(form.minimumHeight() >= notice.height() + 129 + 2 * 25);
      room = notice.height() + 5;
    } else {
      QVERIFY(button.bottom() < memo.top());
    }
    if (form.height() >= 503 + room) QCOMPARE(chart.height(), 337);
  }

 private slots:
  void initTestCase() {
    hadLocale_ = qEnvironmentVariableIsSet("LC_ALL");
    savedLocale_ = qgetenv("LC_ALL");
    hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
  }
  void init() {
    qputenv("LC_ALL", "C.UTF-8");
    writeParameters(exampleParameters());
  }
  void cleanup() {
    hadLocale_ ? qputenv("LC_ALL", savedLocale_) : qunsetenv("LC_ALL");
    hadConfig_ ? qputenv("XDG_CONFIG_HOME", savedConfig_) : qunsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove(parameterPath());
  }

  // A file written with points, read under a comma locale: the notice names
  // the values as the file spells them; the report box holds exactly the
  // report. Once every value reads, the notice goes and the window returns
  // to its size.
  void namesUnreadableValuesUntilEveryValueReads() {
    if (!useCommaLocale()) {
      if (qEnvironmentVariableIsSet("MODALSYNTH_REQUIRE_TEST_LOCALE")) QFAIL("ru_RU.UTF-8 is not installed");
      QSKIP("ru_RU.UTF-8 is not installed");
    }
    auto form = openWindow();
    const QSize minimum = form->minimumSize();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(!form->NoticeBar1->isHidden());
    const QString notice = form->NoticeBar1->text();
    QVERIFY2(notice.contains(u8("[Data]\u00a0x2\u00a0=\u00a0«0.5»")), qPrintable(notice));
    QVERIFY2(notice.contains(u8("десятичном разделителе «,»")), qPrintable(notice));
    QVERIFY2(notice.contains(u8("взято 0.1")), qPrintable(notice));
    QVERIFY2(notice.contains(u8("и ещё 4.")), qPrintable(notice));
    QCOMPARE(memoLines(*form), coreSweep(parameterPath()));
    checkLayout(*form);
    QVERIFY(form->height() > 503);

    writeParameters(withDecimalSeparator(exampleParameters(), ","));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(form->NoticeBar1->isHidden());
    QCOMPARE(form->size(), QSize(748, 503));
    QCOMPARE(form->minimumSize(), minimum);
    QVERIFY(
        memoLines(*form).contains(u8("x1=1.000 x2=0.500 x3=0.200 f0=1.000 Ku=2.780 Kf=1.000 part=0.050 "
                                     "u0=5.000 a2=0.760 a1=2.020")));
    checkLayout(*form);
  }

  void noNoticeWhenEveryValueReads() {
    auto form = openWindow();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    form->Edit1->setText(QStringLiteral("2"));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(form->NoticeBar1->isHidden());
    QCOMPARE(form->size(), QSize(748, 503));
  }

  // No file beside the program: the first command makes the per-user file
  // and says where; the next says nothing. Where it cannot be made, the
  // notice names both places.
  void tellsOfTheFileMadeOrMissing() {
    QTemporaryDir config;
    std::filesystem::remove(parameterPath());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString made = config.path() + QStringLiteral("/modalsynth/modalsynth.txt");
    auto form = openWindow();
    form->Edit1->setText(QStringLiteral("2"));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY2(form->NoticeBar1->text().startsWith(u8("Файл параметров создан из примера: ") + made),
             qPrintable(form->NoticeBar1->text()));
    QCOMPARE(QString::fromStdString(readFile(made.toStdString())), QString::fromStdString(exampleParameters()));
    QCOMPARE(memoLines(*form).size(), 3);
    QVERIFY(memoLines(*form)[1].contains(u8("Ku=2.780")));
    checkLayout(*form);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(form->NoticeBar1->isHidden());

    const QString blocked = config.path() + QStringLiteral("/a-file");
    std::ofstream(blocked.toStdString()) << "not a folder";
    qputenv("XDG_CONFIG_HOME", blocked.toUtf8());
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const QString notice = form->NoticeBar1->text();
    QVERIFY2(notice.startsWith(u8("Файл параметров не найден: нет ни ") + QString::fromStdString(parameterPath()) +
                               u8(", ни ") + blocked + QStringLiteral("/modalsynth/modalsynth.txt")),
             qPrintable(notice));
    QVERIFY2(notice.endsWith(u8("Все значения приняты равными 0.1.")), qPrintable(notice));
    QVERIFY(
        memoLines(*form).contains(u8("x1=0.100 x2=0.100 x3=0.100 f0=0.100 Ku=0.100 Kf=0.100 part=0.100 "
                                     "u0=0.100 a2=0.100 a1=0.100")));
    checkLayout(*form);
  }

  // The notice's button and the window's shortcut hand the file's path to
  // the opener; an editor that starts leaves the notice as it was.
  void opensTheFileWithTheOpener() {
    PathsOpened opened(true);
    auto form = openWindow();
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(form->NoticeBar1->isHidden());
    writeParameters("[Data]\nx2=zwei\n");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const QString notice = form->NoticeBar1->text();
    QVERIFY(!notice.isEmpty());
    QTest::mouseClick(form->NoticeBar1->openButton(), Qt::LeftButton);
    const QString expected = QString::fromStdString(parameterPath());
    QCOMPARE(opened.paths, (QStringList{expected, expected}));
    QCOMPARE(form->NoticeBar1->text(), notice);
    QVERIFY(form->NoticeBar1->copyButton()->isHidden());
    const QString shortcut = QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText);
    QVERIFY2(form->NoticeBar1->openButton()->toolTip().contains(shortcut),
             qPrintable(form->NoticeBar1->openButton()->toolTip()));
    QCOMPARE(form->OpenParameterFile->shortcut(), QKeySequence(QKeySequence::Open));
  }

  // No editor started: the notice says so with the path, and its copy
  // button, in place of the open button, puts the path on the clipboard.
  // Asked from the open button, the focus moves on to the copy button. An
  // editor that starts later for the file takes that notice away.
  void offersThePathWhenNoEditorStarts_data() {
    QTest::addColumn<bool>("fromTheNotice");
    QTest::addColumn<bool>("answerLater");
    QTest::newRow("Ctrl+O, answered at once") << false << false;
    QTest::newRow("the notice's button by keyboard, answered later") << true << true;
  }
  void offersThePathWhenNoEditorStarts() {
    QFETCH(bool, fromTheNotice);
    QFETCH(bool, answerLater);
    PathsOpened opened(false, answerLater);
    auto form = openWindow();
    NoticeBar& notice = *form->NoticeBar1;
    if (fromTheNotice) {
      writeParameters("[Data]\nx2=zwei\n");
      QTest::mouseClick(form->Button1, Qt::LeftButton);
      notice.openButton()->setFocus(Qt::TabFocusReason);
      QTest::keyClick(notice.openButton(), Qt::Key_Space);
    } else {
      QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    }
    const QString path = QString::fromStdString(parameterPath());
    QCOMPARE(opened.paths, QStringList{path});
    if (answerLater) {
      QVERIFY(notice.copyButton()->isHidden());
      opened.answer(false);
    }
    QCOMPARE(notice.text(), u8(msg::notice::kCannotOpen) + path);
    QCOMPARE(notice.pathToCopy(), path);
    QVERIFY(notice.openButton()->isHidden());
    QVERIFY(notice.copyButton()->isVisible());
    checkLayout(*form);

    QGuiApplication::clipboard()->clear();
    if (fromTheNotice) {
      QCOMPARE(QApplication::focusWidget(), notice.copyButton());
      QTest::keyClick(notice.copyButton(), Qt::Key_Space);
    } else {
      QTest::mouseClick(notice.copyButton(), Qt::LeftButton);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), path);

    opened.started = true;
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    if (answerLater) opened.answer(true);
    QVERIFY(notice.isHidden());
    QCOMPARE(form->size(), QSize(748, 503));

    // A notice of the next command offers the open button again.
    writeParameters("[Data]\nx2=zwei\n");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(notice.openButton()->isVisible());
    QVERIFY(notice.copyButton()->isHidden());
    QVERIFY(notice.pathToCopy().isEmpty());
  }

  // The answer may come after the window has gone.
  void answerAfterTheWindowClosedIsHarmless() {
    PathsOpened opened(false, true);
    auto form = openWindow();
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    form.reset();
    opened.answer(false);
  }

  // The desktop's launcher decides: its status, a crash, or still running
  // (waiting for the editor it started) once the patience is over. It gets
  // the path as one argument, blanks and all.
  void launcherStatusTellsWhetherAnEditorStarted_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("patienceMs");
    QTest::addColumn<bool>("started");
    QTest::newRow("ends with 0") << "exit 0" << 10000 << true;
    QTest::newRow("ends with 4, as when no method is found") << "exit 4" << 10000 << false;
    QTest::newRow("crashes") << "kill -9 $$" << 10000 << false;
    QTest::newRow("still running") << "sleep 2" << 100 << true;
    QTest::newRow("missing") << QString() << 10000 << false;
  }
  void launcherStatusTellsWhetherAnEditorStarted() {
    QFETCH(QString, script);
    QFETCH(int, patienceMs);
    QFETCH(bool, started);
    QTemporaryDir dir;
    const QString launcher = dir.filePath(QStringLiteral("launcher"));
    if (!script.isNull()) {
      std::ofstream(launcher.toStdString()) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.arg\"\n"
                                            << script.toStdString() << "\ntouch \"$0.done\"\n";
      QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString path = dir.filePath(u8("мой файл.txt"));
    std::optional<bool> outcome;
    launcherOpener(launcher, std::chrono::milliseconds(patienceMs))(path, [&outcome](bool answer) {
      QVERIFY(!outcome.has_value());
      outcome = answer;
    });
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 20000);
    QCOMPARE(*outcome, started);
    if (!script.isNull()) QCOMPARE(QString::fromStdString(readFile((launcher + ".arg").toStdString())), path);
    if (script.startsWith(QLatin1String("sleep"))) {
      // Told before it ended; it ends on its own, once.
      QVERIFY(!QFile::exists(launcher + ".done"));
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(launcher + ".done"), 10000);
      QTest::qWait(300);
      QCOMPARE(*outcome, true);
    }
  }

  void closesWithItsButtonOrEscape_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "button";
    QTest::newRow("Escape in the edit box") << "edit";
    QTest::newRow("Escape on the notice") << "notice";
  }
  void closesWithItsButtonOrEscape() {
    QFETCH(QString, how);
    writeParameters("[Data]\nx2=zwei\n");
    auto form = openWindow();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(!form->NoticeBar1->isHidden());
    if (how == QLatin1String("button")) {
      QTest::mouseClick(form->NoticeBar1->closeButton(), Qt::LeftButton);
    } else if (how == QLatin1String("edit")) {
      form->Edit1->setFocus();
      QTest::keyClick(form->Edit1, Qt::Key_Escape);
    } else {
      form->NoticeBar1->openButton()->setFocus();
      QTest::keyClick(form->NoticeBar1->openButton(), Qt::Key_Escape);
      QCOMPARE(QApplication::focusWidget(), form->Memo1);
    }
    QVERIFY(form->NoticeBar1->isHidden());
    QCOMPARE(form->size(), QSize(748, 503));
    checkLayout(*form);
  }

  // A screen reader can name every part of the notice, and hears it appear.
  void everyControlHasAnAccessibleName() {
    writeParameters("[Data]\nx2=zwei\n");
    auto form = openWindow();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const QList<QWidget*> parts{form->NoticeBar1, form->NoticeBar1->label(), form->NoticeBar1->openButton(),
                                form->NoticeBar1->closeButton()};
    for (QWidget* part : parts) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(part);
      QVERIFY(accessible);
      QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(part->objectName()));
    }
    for (QWidget* control : form->NoticeBar1->findChildren<QWidget*>())
      QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    QVERIFY(form->NoticeBar1->accessibleDescription().contains(u8("«zwei»")));
  }

  // A notice while one is shown: the window makes room for the new text. At
  // any width the notice's text shows whole.
  void aSecondNoticeGetsRoomToo() {
    writeParameters(
        "[Data]\nx1=1e-1\nx2=zwei\nx3=1e-1\nf0=1e-1\nKu=1e-1\nKf=1e-1\npart=1e-1\nu0=1e-1\n[L1P]\na2=1e-1\na1=1e-1\n"
        "[alfa]\nalfa1=1e-1\nalfa2=1e-1\nalfastep=1e-1\n");
    auto form = openWindow();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(!form->NoticeBar1->isHidden());
    checkLayout(*form);
    const int oneValue = form->NoticeBar1->height();
    std::string seven = "[Data]\n";
    for (const std::string key : {"x1", "x2", "x3", "f0", "Ku", "Kf", "part"})
      seven += key + "=not a number but a long text about " + key + ", longer than a notice shows\n";
    seven += "u0=1e-1\n[L1P]\na2=1e-1\na1=1e-1\n[alfa]\nalfa1=1e-1\nalfa2=1e-1\nalfastep=1e-1\n";
    writeParameters(seven);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY2(form->NoticeBar1->text().startsWith(u8("7 значений")), qPrintable(form->NoticeBar1->text()));
    QVERIFY(form->NoticeBar1->height() > oneValue);
    checkLayout(*form);

    NoticeBar& bar = *form->NoticeBar1;
    const QLabel& label = *bar.label();
    for (int width = 250; width <= 900; ++width) {
      bar.resize(width, bar.heightForWidth(width));
      QVERIFY2(label.height() >= label.heightForWidth(label.width()), qPrintable(QString::number(width)));
    }
  }

  // Screen readers speak an object of the notification role when it shows
  // (tests/gui/atspi_test.py hears it over AT-SPI): the notice is one, named,
  // with its text as its description. Its label reads the text as written,
  // where the text shown has places to break lines after the slashes of paths.
  void screenReadersMeetTheNoticeAsANotification() {
    writeParameters("[Data]\nx2=zwei\n");
    auto form = openWindow();
    NoticeBar& notice = *form->NoticeBar1;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&notice);
    QCOMPARE(accessible->role(), QAccessible::Notification);
    QCOMPARE(accessible->text(QAccessible::Name), u8(msg::notice::kName));
    QCOMPARE(accessible->text(QAccessible::Description), notice.text());

    PathsOpened opened(false);
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(notice.label()->text().contains(QChar(0x200b)));
    QCOMPARE(QAccessible::queryAccessibleInterface(notice.label())->text(QAccessible::Name), notice.text());
    QCOMPARE(accessible->text(QAccessible::Description), notice.text());
  }

  // A narrow window gives the notice more lines: it still fits, above the
  // report box.
  void narrowWindowKeepsTheNoticeClear() {
    if (!useCommaLocale()) QSKIP("ru_RU.UTF-8 is not installed");
    auto form = openWindow();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    form->resize(form->minimumWidth(), form->minimumHeight());
    checkLayout(*form);
    QVERIFY(form->width() < 748);
  }

  void cleanupTestCase() { std::filesystem::remove(parameterPath()); }
};

QTEST_MAIN(NoticeTest)
#include "notice_test.moc"
