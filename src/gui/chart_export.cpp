// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart_export.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#ifdef MODALSYNTH_HAVE_SVG
#include <QSvgGenerator>
#endif

#include "gui/chart_view.h"

namespace modalsynth {

// Returns an empty string on success, otherwise the error text. Size and suffix are checked before
// any view is built.
std::string renderChartToFile(const ChartData& chartData, const std::string& path, int width, int height) {
  if (width < 1 || height < 1) return "the chart size must be positive";
  const QString file = QString::fromStdString(path);
  // Lowercased, so "chart.PNG" is accepted as PNG.
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
    return "the chart file must end in .png or .svg: " + path;

  ChartView view;
  view.resize(width, height);
  view.setContent(chartData);
  // The view is never shown, so its layout and the reduction of its series happen only here,
  // before image() or render() draws it.
  view.prepareOffscreen();

  if (suffix == QLatin1String("png")) {
    if (!view.image().save(file, "PNG")) return "cannot write " + path;
    return {};
  }
#ifdef MODALSYNTH_HAVE_SVG
  QSvgGenerator svg;
  svg.setFileName(file);
  svg.setSize(QSize(width, height));
  svg.setViewBox(QRect(0, 0, width, height));
  svg.setTitle(view.heading());
  {
    QPainter painter;
    if (!painter.begin(&svg)) return "cannot write " + path;
    view.render(&painter, QRectF(0, 0, width, height), QRect(0, 0, width, height));
    if (!painter.end()) return "cannot write " + path;
  }
  if (!QFileInfo(file).isFile()) return "cannot write " + path;
  return {};
#else
  return "this build cannot write SVG";
#endif
}

}  // namespace modalsynth
