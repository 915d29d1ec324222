// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool's chart export.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "gui/chart_view.h"

using namespace modalsynth;

class ChartViewTest : public QObject {
  Q_OBJECT

 private slots:
  void plotExport_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QSize>("size");  // of a PNG; empty for none
    QTest::addColumn<QString>("error");
    QTest::newRow("png at the window's size") << QStringList{} << "chart.png" << 0 << QSize(748, 337) << "";
    QTest::newRow("png at a given size") << QStringList{"--size", "400x300"} << "chart.PNG" << 0 << QSize(400, 300)
                                         << "";
    QTest::newRow("svg") << QStringList{} << "chart.svg" << 0 << QSize() << "";
    // Usage errors, found before the sweep runs.
    QTest::newRow("other extension") << QStringList{} << "chart.bmp" << 2 << QSize() << ".png or .svg";
    QTest::newRow("folder missing") << QStringList{} << "missing/chart.png" << 2 << QSize() << "no such folder";
  }
  void plotExport() {
    QFETCH(QStringList, options);
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    QFETCH(QSize, size);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    const QString params = MODALSYNTH_SOURCE_DIR "/examples/modalsynth.txt";

    QProcess plain;
    plain.start(MODALSYNTH_CLI, {"--params", params, "sweep"});
    QVERIFY(plain.waitForFinished(60000));

    QProcess cli;
    cli.start(MODALSYNTH_CLI, QStringList{"--params", params, "sweep", "--plot", path} + options);
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), exitCode);
    // The report is the same with or without the chart; a usage error
    // leaves standard output empty.
    QCOMPARE(cli.readAllStandardOutput(), exitCode == 2 ? QByteArray() : plain.readAllStandardOutput());
    const QString stderrText = QString::fromUtf8(cli.readAllStandardError());
    if (!error.isEmpty()) QVERIFY2(stderrText.contains(error), qPrintable(stderrText));

    if (exitCode != 0) return;
    if (size.isValid()) {
      QImage image(path);
      QCOMPARE(image.size(), size);
      QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    } else {
      QFile svg(path);
      QVERIFY(svg.open(QIODevice::ReadOnly));
      const QByteArray text = svg.readAll();
      QVERIFY(text.contains("<svg"));
      QVERIFY(text.contains("width=\"748"));
    }
  }
};

QTEST_MAIN(ChartViewTest)
#include "chart_view_test.moc"
