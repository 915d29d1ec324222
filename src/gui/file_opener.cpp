// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/file_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace modalsynth {

namespace {

// How long a failing launcher may take to say so. xdg-open looks for an
// application through a few dozen small processes; on a loaded machine that
// takes a second or two.
constexpr std::chrono::milliseconds kLauncherPatience{5000};

FileOpener& installedOpener() {
  static FileOpener opener;
  return opener;
}

void runLauncher(const QString& program, const QString& path, std::chrono::milliseconds patience, OpenOutcome outcome) {
  // Owned by no window: a launcher that waits for the application it started
  // outlives the window, and deletes itself when it ends.
  auto* launcher = new QProcess;
  launcher->setProgram(program);
  launcher->setArguments({path});
  launcher->setStandardInputFile(QProcess::nullDevice());
  // Its messages go where the program's own go, and no pipe of ours outlives
  // the launcher in an editor it started.
  launcher->setProcessChannelMode(QProcess::ForwardedChannels);
#ifdef Q_OS_UNIX
  // A session of its own: no controlling terminal, so that a terminal editor
  // gets a terminal window of its own instead of the one the program was
  // started from, and the terminal's signals leave it alone.
  launcher->setChildProcessModifier([] { ::setsid(); });
#endif
  auto pending = std::make_shared<OpenOutcome>(std::move(outcome));
  auto tell = [pending](bool started) {
    if (*pending) std::exchange(*pending, nullptr)(started);
  };
  QObject::connect(launcher, &QProcess::finished, launcher, [launcher, tell](int status, QProcess::ExitStatus how) {
    tell(how == QProcess::NormalExit && status == 0);
    launcher->deleteLater();
  });
  QObject::connect(launcher, &QProcess::errorOccurred, launcher, [launcher, tell](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;  // a crash ends in finished()
    tell(false);
    launcher->deleteLater();
  });
  QTimer::singleShot(patience, launcher, [tell] { tell(true); });
  launcher->start();
}

}  // namespace

FileOpener setFileOpener(FileOpener opener) { return std::exchange(installedOpener(), std::move(opener)); }

void openFile(const QString& path, OpenOutcome outcome) {
  const FileOpener& opener = installedOpener();
  (opener ? opener : desktopOpener())(path, std::move(outcome));
}

FileOpener launcherOpener(const QString& program, std::chrono::milliseconds patience) {
  return [program, patience](const QString& path, OpenOutcome outcome) {
    runLauncher(program, path, patience, std::move(outcome));
  };
}

FileOpener desktopOpener() {
  const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!launcher.isEmpty()) return launcherOpener(launcher, kLauncherPatience);
  return
      [](const QString& path, OpenOutcome outcome) { outcome(QDesktopServices::openUrl(QUrl::fromLocalFile(path))); };
}

}  // namespace modalsynth
