// SPDX-License-Identifier: GPL-3.0-or-later
// The window's notice about the parameter file, driven as a user drives it:
// what it says after a command, that the report box keeps exactly the
// report, its buttons and Escape, the window's shortcut that opens the file,
// and room for it in the layout. Runs headless (QT_QPA_PLATFORM=offscreen).
//
// The window reads the parameter file named after its program, unless a test
// removes that file: then the per-user file under a temporary
// XDG_CONFIG_HOME, made from the build's copy of the example.

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "chart/chart_data.h"
#include "chartview/chart_view.h"
#include "gui/main_window.h"
#include "gui/notice_bar.h"
#include "gui_support.h"
#include "params/localized_copy.h"
#include "params/number_syntax.h"
#include "params/parameter_file.h"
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

// Catches the URLs the window hands to the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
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
      QCOMPARE(notice.height(), form.NoticeBar1->heightForWidth(notice.width()));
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

  // The notice's button and the window's shortcut hand the file's URL to the
  // desktop, whose handler opens it in the user's editor.
  void opensTheFileThroughTheDesktop() {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    auto form = openWindow();
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    writeParameters("[Data]\nx2=zwei\n");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(!form->NoticeBar1->isHidden());
    QTest::mouseClick(form->NoticeBar1->openButton(), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const QUrl expected = QUrl::fromLocalFile(QString::fromStdString(parameterPath()));
    QCOMPARE(catcher.urls, (QList<QUrl>{expected, expected}));
    const QString shortcut = QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText);
    QVERIFY2(form->NoticeBar1->openButton()->toolTip().contains(shortcut),
             qPrintable(form->NoticeBar1->openButton()->toolTip()));
    QCOMPARE(form->OpenParameterFile->shortcut(), QKeySequence(QKeySequence::Open));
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
