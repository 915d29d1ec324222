// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a file in the desktop's application for its type, and learning
// whether one started. The toolkit's own URL opening reports success as soon
// as the desktop's launcher starts, even when the launcher then finds no
// application or the one it finds cannot start; the launcher's exit status
// tells. Every opening goes through one opener, so tests can simulate an
// editor that starts and one that does not.

#include <QString>
#include <chrono>
#include <functional>

namespace modalsynth {

// Called once, with whether an application started for the file.
using OpenOutcome = std::function<void(bool started)>;
// Starts opening a file and calls the outcome once it is known: at once, or
// later from the event loop.
using FileOpener = std::function<void(const QString& path, OpenOutcome outcome)>;

// Installs an opener in place of the desktop's (an empty one restores it);
// returns the one it replaces.
FileOpener setFileOpener(FileOpener opener);
// Opens the file with the installed opener, else with desktopOpener().
void openFile(const QString& path, OpenOutcome outcome);

// Runs a launcher program with the file's path as its one argument, detached
// from the terminal the program runs in. The launcher not starting, crashing
// or ending with a non-zero status within `patience` means that no
// application started; ending with status 0, or still running then (a
// launcher that waits for the application it started), means that one did.
// The launcher is left running when the window closes.
FileOpener launcherOpener(const QString& program, std::chrono::milliseconds patience);

// The desktop's opener: its launcher xdg-open where that is installed, else
// the toolkit's URL opening, taken at its word.
FileOpener desktopOpener();

}  // namespace modalsynth
