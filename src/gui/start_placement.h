// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the window opens on the screen, for the frame the window manager
// puts around it.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace modalsynth {

// Where the window opens: its client rectangle for a layout's client size,
// the least size, the frame the window manager adds and the screen's
// available area. Centred, and no larger than fits with its frame; the
// least size wins over the screen.
QRect startGeometry(QSize layout, QSize minimum, QMargins frame, QRect available);

// The frame a window manager will put around the window: the platform's
// figures when it knows them already, else a title bar and borders, on the
// generous side so that the frame fits where this one does.
QMargins expectedFrame(const QWidget& window);

}  // namespace modalsynth
