// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message boxes, all modal with one OK button and captioned with the
// application title: the simple box has no icon, the error box the error
// icon. They go through one handler, so tests can record them instead of
// showing modal boxes.

#include <QString>
#include <functional>
#include <memory>
#include <string_view>

class QMessageBox;
class QWidget;

namespace modalsynth {

enum class MessageKind { Simple, Critical };
using MessageBoxHandler = std::function<void(QWidget* parent, MessageKind kind, const QString& text)>;

// Room a title bar gives its frame's buttons and icon, beside the caption.
inline constexpr int kCaptionButtonsWidth = 160;

// Installs a handler in place of the real boxes (an empty one restores them);
// returns the one it replaces.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
void showMessageBox(QWidget* parent, MessageKind kind, const QString& text);
// The box showMessageBox shows, wide enough for its whole caption.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, MessageKind kind, const QString& text);
// The error box for an error message, with the full-stop rule.
void showErrorBox(QWidget* parent, std::string_view message);

// Installs the toolkit's Russian translation, so that its standard texts
// (context menus of the text boxes, buttons of message boxes) match the
// window whatever the system language. Needs the application object; false
// when the translation is not installed on the system.
bool installToolkitTranslation();

// Runs start-up: an error that escapes it is shown in the error box, and the
// result is 0 either way.
int runGuarded(const std::function<void()>& startUp);

}  // namespace modalsynth
