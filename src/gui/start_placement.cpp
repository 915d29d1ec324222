// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/start_placement.h"

#include <QPoint>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace modalsynth {

QRect startGeometry(QSize layout, QSize minimum, QMargins frame, QRect available) {
  const QSize room = available.size().shrunkBy(frame);
  const QSize client = layout.boundedTo(room).expandedTo(minimum);
  const QSize outer = client.grownBy(frame);
  // Centred; where the frame cannot fit, its top-left corner stays on the
  // screen so that the title bar can be reached.
  const QPoint corner(available.left() + std::max(0, (available.width() - outer.width()) / 2),
                      available.top() + std::max(0, (available.height() - outer.height()) / 2));
  return {corner + QPoint(frame.left(), frame.top()), client};
}

QMargins expectedFrame(const QWidget& window) {
  if (const QWindow* handle = window.windowHandle(); handle && !handle->frameMargins().isNull())
    return handle->frameMargins();
  constexpr int border = 4;
  return {border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border};
}

}  // namespace modalsynth
