// SPDX-License-Identifier: GPL-3.0-or-later
// The chart view's display reduction and the command-line tool's chart export.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <vector>

#include "gui/chart_view.h"

using namespace modalsynth;

namespace {

std::vector<ChartPoint> flatLine(int n) {
  std::vector<ChartPoint> points;
  for (int i = 0; i < n; ++i) points.push_back({i / double(n - 1), 0.0});
  return points;
}

bool contains(const QList<QPointF>& shown, ChartPoint p) { return shown.contains(QPointF(p.x, p.y)); }

}  // namespace

class ChartViewTest : public QObject {
  Q_OBJECT

 private slots:
  void fewPointsAreShownAsTheyAre() {
    const std::vector<ChartPoint> points{{0, 1}, {0.5, 3}, {1, 2}};
    const QList<QPointF> shown = reduceForDisplay(points, 0, 1, 1);
    QCOMPARE(shown, (QList<QPointF>{{0, 1}, {0.5, 3}, {1, 2}}));
  }

  void reductionKeepsEveryColumnsExtremesInOrder() {
    std::vector<ChartPoint> points = flatLine(10001);
    points[5000].y = 10;  // a spike
    points[5001].y = -4;  // and a dip right after it, in the same column
    points[7000].y = -5;
    const int columns = 20;
    const QList<QPointF> shown = reduceForDisplay(points, 0, 1, columns);
    QVERIFY(shown.size() <= 4 * columns);
    QVERIFY(shown.size() >= columns);
    for (ChartPoint p : {points.front(), points.back(), points[5000], points[5001], points[7000]})
      QVERIFY2(contains(shown, p), qPrintable(QString("missing (%1, %2)").arg(p.x).arg(p.y)));
    for (qsizetype i = 1; i < shown.size(); ++i) QVERIFY(shown[i - 1].x() < shown[i].x());
  }

  void reductionLeavesOutPointsThatCannotBeDrawn() {
    std::vector<ChartPoint> points = flatLine(1000);
    points[10].y = INFINITY;
    points[20].x = NAN;
    const QList<QPointF> few = reduceForDisplay(std::span(points).first(100), 0, 1, 100);
    QCOMPARE(few.size(), 98);
    const QList<QPointF> many = reduceForDisplay(points, 0, 1, 10);
    for (const QPointF& p : many) QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
  }

  // The block index must not change what is drawn: the same points as the
  // reduction that reads every point, whatever the blocks' borders.
  void blockIndexGivesTheSamePoints_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<double>("from");  // the visible x range, as fractions of the points' range
    QTest::addColumn<double>("to");
    QTest::newRow("noise") << 100000 << 700 << "noise" << 0.0 << 1.0;
    QTest::newRow("plateaus: ties everywhere") << 100000 << 333 << "plateaus" << 0.0 << 1.0;
    QTest::newRow("spacing that widens") << 60000 << 500 << "widening" << 0.0 << 1.0;
    QTest::newRow("a zoomed part") << 200000 << 700 << "noise" << 0.31 << 0.62;
    QTest::newRow("few points per column") << 3000 << 700 << "noise" << 0.0 << 1.0;
    QTest::newRow("a block per column") << 64 * 300 << 300 << "noise" << 0.0 << 1.0;
  }
  void blockIndexGivesTheSamePoints() {
    QFETCH(int, count);
    QFETCH(int, columns);
    QFETCH(QString, shape);
    QFETCH(double, from);
    QFETCH(double, to);
    std::vector<ChartPoint> points;
    unsigned noise = 12345;
    for (int i = 0; i < count; ++i) {
      noise = noise * 1103515245u + 12345u;
      const double t = i / double(count - 1);
      const double x = shape == "widening" ? 1 + t * t * 3 : 1 + t * 3;
      const double y = shape == "plateaus" ? double((i / 500) % 3) : std::sin(9 * t) + (noise >> 16) / 65536.0;
      points.push_back({x, y});
    }
    const double xMin = points.front().x + (points.back().x - points.front().x) * from;
    const double xMax = points.front().x + (points.back().x - points.front().x) * to;
    std::size_t first = 0, last = points.size();
    while (first + 1 < points.size() && points[first + 1].x < xMin) ++first;
    while (last > first + 1 && points[last - 2].x > xMax) --last;
    const BlockIndex index = BlockIndex::of(points);
    QVERIFY(index.serves(points));
    const QList<QPointF> read = reduceForDisplay(points, first, last, xMin, xMax, columns, nullptr);
    QVERIFY(read.size() < qsizetype(last - first));  // the case reduces
    QCOMPARE(reduceForDisplay(points, first, last, xMin, xMax, columns, &index), read);
  }

  void blockIndexServesOnlyFinitePoints() {
    std::vector<ChartPoint> points = flatLine(1000);
    QVERIFY(BlockIndex::of(points).serves(points));
    QVERIFY(!BlockIndex::of(points).serves(std::span(points).first(999)));
    points[500].y = INFINITY;
    QVERIFY(!BlockIndex::of(points).serves(points));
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
      QVERIFY(text.contains("width=\"748"));
    }
  }
};

QTEST_MAIN(ChartViewTest)
#include "chart_view_test.moc"
