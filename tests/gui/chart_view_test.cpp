// SPDX-License-Identifier: GPL-3.0-or-later
// The chart view's title and the command-line tool's chart export.

#include <QApplication>
#include <QChart>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "chartview/chart_view.h"
#include "session/chart_words.h"

using namespace modalsynth;

class ChartViewTest : public QObject {
  Q_OBJECT

 private slots:
  // A status line wider than the chart is shortened in the middle, and its
  // whole text is the tooltip; one that fits shows whole, without a tooltip.
  void longStatusLineIsElided_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("elided");
    QTest::newRow("narrow") << 300 << true;
    QTest::newRow("the stored width") << 748 << false;
  }
  void longStatusLineIsElided() {
    QFETCH(int, width);
    QFETCH(bool, elided);
    const QString status = QString::fromUtf8(
        "Для alfa=3.08000 не выполняется условие применимости формулы; alfa1=1.000 alfa2=4.000 alfastep=0.020");
    ChartView view(chartTexts());
    view.resize(width, 337);
    view.setStatusLine(status);
    view.prepareOffscreen();
    const QString title = view.chart()->title();
    QCOMPARE(title.contains(QChar(0x2026)), elided);
    QCOMPARE(title.contains(status), !elided);
    QCOMPARE(view.toolTip(), elided ? status : QString());
    QCOMPARE(view.statusLine(), status);
    // The tooltip shows over the title; over the plot area the read-out
    // speaks instead.
    view.show();
    const auto tipAt = [&](QPoint at) -> QString {
      QToolTip::hideText();
      if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return "a tooltip stays";
      QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
      QApplication::sendEvent(view.viewport(), &help);
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(QPoint(width / 2, 20)), elided ? status : QString());
    QCOMPARE(tipAt(view.plotRect().center().toPoint()), QString());
    QToolTip::hideText();
    // Widened, the line shows whole again.
    view.resize(1400, 337);
    view.prepareOffscreen();
    QVERIFY(view.chart()->title().contains(status));
    QVERIFY(view.toolTip().isEmpty());
  }

  void plotExport_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QSize>("size");  // of a PNG; empty for none
    QTest::addColumn<QString>("error");
    QTest::newRow("png at the window's size") << QStringList{} << "chart.png" << 0 << QSize(748, 337) << "";
    QTest::newRow("png at a given size") << QStringList{"--size", "400x300"} << "chart.PNG" << 0 << QSize(400, 300)
                                         << "";
    QTest::newRow("png at the smallest size")
        << QStringList{"--size", "200x150"} << "chart.png" << 0 << QSize(200, 150) << "";
    QTest::newRow("svg") << QStringList{} << "chart.svg" << 0 << QSize() << "";
    // Usage errors, found before the sweep runs.
    QTest::newRow("other extension") << QStringList{} << "chart.bmp" << 2 << QSize() << ".png or .svg";
    QTest::newRow("folder missing") << QStringList{} << "missing/chart.png" << 2 << QSize() << "no such folder";
    QTest::newRow("png below the size range")
        << QStringList{"--size", "50x30"} << "chart.png" << 2 << QSize() << "from 200x150 to 8192x8192";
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
      // The declared size is the pixel size at 96 dots per inch.
      const QRegularExpressionMatch declared =
          QRegularExpression(R"(<svg width="([0-9.]+)(mm|px)?" height="([0-9.]+)(mm|px)?")")
              .match(QString::fromUtf8(text));
      QVERIFY2(declared.hasMatch(), text.left(300).constData());
      const auto pixels = [&](int value) {
        const double v = declared.captured(value).toDouble();
        return declared.captured(value + 1) == "mm" ? v / 25.4 * 96 : v;
      };
      QCOMPARE(pixels(1), 748.0);
      QCOMPARE(pixels(3), 337.0);
    }
  }

  // --alfa draws that range, the value axes fitted to the points in it as
  // the zoom fits them: the example's e runs up to about 1200 over the whole
  // sweep, and from 1.6 to 1.95 between alfa 1.2 and 2.
  void plotExportOfAnAlfaRange() {
    QTemporaryDir dir;
    const QString params = MODALSYNTH_SOURCE_DIR "/examples/modalsynth.txt";
    auto labels = [&](const QStringList& options) {
      QProcess cli;
      cli.setEnvironment(QProcess::systemEnvironment() << "LC_ALL=C");
      cli.start(MODALSYNTH_CLI,
                QStringList{"--params", params, "sweep", "--plot", dir.filePath("chart.svg")} + options);
      cli.waitForFinished(60000);
      QFile svg(dir.filePath("chart.svg"));
      QStringList texts;
      if (cli.exitCode() != 0 || !svg.open(QIODevice::ReadOnly)) return texts;
      static const QRegularExpression text(R"(>([^<]*)</text>)");
      for (const QRegularExpressionMatch& m : text.globalMatch(QString::fromUtf8(svg.readAll())))
        texts << m.captured(1).trimmed();
      return texts;
    };
    const QStringList whole = labels({});
    QVERIFY2(whole.contains("1200") && whole.contains("3.5"), qPrintable(whole.join(' ')));
    const QStringList range = labels({"--alfa", "1.2:2"});
    for (const char* label : {"1.2", "2.0", "1.6", "1.9"}) QVERIFY2(range.contains(label), qPrintable(range.join(' ')));
    QVERIFY2(!range.contains("1200") && !range.contains("3.5"), qPrintable(range.join(' ')));
  }

  // The SVG, drawn by another renderer, shows the title as the PNG does: the
  // heading's ink about as wide.
  void svgTextRendersAsInThePng() {
    const QString converter = QStandardPaths::findExecutable("rsvg-convert");
    if (converter.isEmpty()) QSKIP("rsvg-convert is not installed");
    QTemporaryDir dir;
    const QString params = MODALSYNTH_SOURCE_DIR "/examples/modalsynth.txt";
    for (const char* file : {"chart.png", "chart.svg"}) {
      QProcess cli;
      cli.start(MODALSYNTH_CLI, {"--params", params, "sweep", "--plot", dir.filePath(file)});
      QVERIFY(cli.waitForFinished(60000));
      QCOMPARE(cli.exitCode(), 0);
    }
    QProcess render;
    render.start(converter, {"--format", "png", "--output", dir.filePath("svg.png"), dir.filePath("chart.svg")});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    const QImage png(dir.filePath("chart.png")), svg(dir.filePath("svg.png"));
    QCOMPARE(svg.size(), png.size());
    // The heading: the ink in the first line of the title.
    const auto inkWidth = [](const QImage& image) {
      int left = image.width(), right = -1;
      for (int y = 0; y < 18; ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qGray(image.pixel(x, y)) < 160 && qAlpha(image.pixel(x, y)) > 128)
            left = std::min(left, x), right = std::max(right, x);
      return right - left + 1;
    };
    const int pngWidth = inkWidth(png), svgWidth = inkWidth(svg);
    QVERIFY(pngWidth > 50);
    QVERIFY2(std::abs(svgWidth - pngWidth) <= pngWidth / 10,
             qPrintable(QString("%1 / %2").arg(svgWidth).arg(pngWidth)));
  }
};

QTEST_MAIN(ChartViewTest)
#include "chart_view_test.moc"
