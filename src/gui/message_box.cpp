// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/message_box.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTranslator>
#include <exception>
#include <utility>

#include "report/messages.h"
#include "report/report_log.h"
#include "session/session.h"

namespace modalsynth {

namespace {

MessageBoxHandler& messageBoxHandler() {
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(messageBoxHandler(), std::move(handler));
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, MessageKind kind, const QString& message) {
  const QString title = QString::fromUtf8(msg::kApplicationTitle);
  auto box = std::make_unique<QMessageBox>(kind == MessageKind::Critical ? QMessageBox::Critical : QMessageBox::NoIcon,
                                           title, message, QMessageBox::Ok, parent);
  box->setWindowModality(Qt::ApplicationModal);
  // A box sizes itself to its text, and a window manager cuts a caption that
  // is wider than the box. Room for the caption in a title bar font a little
  // larger than the box's own, beside the frame's buttons.
  const int captionWidth = QFontMetrics(box->font()).horizontalAdvance(title) * 5 / 4 + kCaptionButtonsWidth;
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  return box;
}

void showMessageBox(QWidget* parent, MessageKind kind, const QString& message) {
  if (const MessageBoxHandler& handler = messageBoxHandler()) {
    handler(parent, kind, message);
    return;
  }
  makeMessageBox(parent, kind, message)->exec();
}

bool installToolkitTranslation() {
  // Owned by the application, which keeps it installed for its life.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void showErrorBox(QWidget* parent, std::string_view message) {
  showMessageBox(parent, MessageKind::Critical, QString::fromStdString(errorBoxText(message)));
}

int runGuarded(const std::function<void()>& startUp) {
  try {
    startUp();
  } catch (const std::exception& error) {
    showErrorBox(nullptr, errorMessage(error));
  }
  return 0;
}

}  // namespace modalsynth
