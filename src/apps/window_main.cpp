// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program: one window. --help and --version print and exit
// before any display is needed; other arguments go to the toolkit.

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/main_window.h"
#include "report/messages.h"

namespace {

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Names what the toolkit was asked to open, for the one line that says it
// could not: `DISPLAY=":99"`, and the like.
std::string displayDescription() {
  std::string text;
  for (const char* variable : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
    if (!isSet(variable)) continue;
    if (!text.empty()) text += ", ";
    text += std::string(variable) + "=\"" + std::getenv(variable) + "\"";
  }
  return text;
}

// The toolkit's messages while it connects to the display. A display that
// cannot be opened comes as a fatal message, after which the toolkit would
// abort: say so in one line and end with status 1 instead. Other messages
// are held and passed on once the connection stands.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::vector<HeldMessage> heldMessages;

void startUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const std::string line = std::string(modalsynth::msg::cli::kDisplayFailed) + displayDescription() + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
  }
  heldMessages.push_back({type, QByteArray(context.category ? context.category : ""), text});
}

void createApplication(std::optional<QApplication>& application, int& argc, char** argv) {
  const QtMessageHandler previous = qInstallMessageHandler(startUpMessage);
  application.emplace(argc, argv);
  qInstallMessageHandler(previous);
  for (const HeldMessage& message : heldMessages) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    qt_message_output(message.type, context, message.text);
  }
  heldMessages.clear();
}

}  // namespace

int main(int argc, char** argv) {
  bool platformArgument = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(modalsynth::msg::cli::kWindowHelp, stdout);
      return 0;
    }
    if (argument == "--version") {
      std::printf("%s %s\n", modalsynth::msg::cli::kWindowName, MODALSYNTH_VERSION);
      return 0;
    }
    platformArgument = platformArgument || argument == "-platform" || argument == "--platform";
  }
  if (!platformArgument && !isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "%s\n", modalsynth::msg::cli::kNoDisplay);
    return 1;
  }

  std::optional<QApplication> application;
  return modalsynth::runGuarded([&] {
    createApplication(application, argc, argv);
    modalsynth::installToolkitTranslation();
    // Message boxes carry the application title; the task bar shows the
    // name of the desktop entry, which is the same title.
    QApplication::setApplicationName(QStringLiteral("modalsynth"));
    QGuiApplication::setDesktopFileName(QStringLiteral("modalsynth"));
    std::unique_ptr<TForm1> window = CreateForm1();
    window->show();
    QApplication::exec();
  });
}
