// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartview/chart_export.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegularExpression>
#include <QString>

#ifdef MODALSYNTH_HAVE_SVG
#include <QSvgGenerator>
#endif

#include "chartview/chart_view.h"

namespace modalsynth {

namespace {

constexpr int kSvgDotsPerInch = 96;

// The generator declares the size in millimetres, rounded: viewers then
// make 338 pixels of 337. The size in pixels says it exactly.
bool declarePixelSize(const QString& file, int width, int height) {
  QFile svg(file);
  if (!svg.open(QIODevice::ReadOnly)) return false;
  QString text = QString::fromUtf8(svg.readAll());
  svg.close();
  static const QRegularExpression declared(R"(<svg width="[0-9.]+mm" height="[0-9.]+mm")");
  const QRegularExpressionMatch match = declared.match(text);
  if (!match.hasMatch()) return true;
  text.replace(match.capturedStart(), match.capturedLength(),
               QStringLiteral("<svg width=\"%1px\" height=\"%2px\"").arg(width).arg(height));
  return svg.open(QIODevice::WriteOnly | QIODevice::Truncate) && svg.write(text.toUtf8()) >= 0 && svg.flush();
}

}  // namespace

std::string renderChartToFile(const ChartData& chartData, const ChartTexts& texts, const std::string& path, int width,
                              int height, const std::optional<Range>& alfa) {
  if (width < 1 || height < 1) return "the chart size must be positive";
  const QString file = QString::fromStdString(path);
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
    return "the chart file must end in .png or .svg: " + path;

  ChartView view(texts);
  view.resize(width, height);
  view.setContent(chartData);
  view.prepareOffscreen();
  if (alfa) {
    view.showAlfa(*alfa);
    view.prepareOffscreen();
  }

  if (suffix == QLatin1String("png")) {
    if (!view.image().save(file, "PNG")) return "cannot write " + path;
    return {};
  }
#ifdef MODALSYNTH_HAVE_SVG
  QSvgGenerator svg;
  svg.setFileName(file);
  // At 96 dots per inch the declared size is the size in pixels, and fonts
  // are written in the pixel sizes they were laid out with.
  svg.setResolution(kSvgDotsPerInch);
  svg.setSize(QSize(width, height));
  svg.setViewBox(QRect(0, 0, width, height));
  svg.setTitle(view.heading());
  {
    QPainter painter;
    if (!painter.begin(&svg)) return "cannot write " + path;
    view.render(&painter, QRectF(0, 0, width, height), QRect(0, 0, width, height));
    if (!painter.end()) return "cannot write " + path;
  }
  if (!declarePixelSize(file, width, height)) return "cannot write " + path;
  return {};
#else
  return "this build cannot write SVG";
#endif
}

}  // namespace modalsynth
