#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window as a screen reader meets it over AT-SPI.

Runs the window program on the X display and session bus it is given
(tests/gui/atspi_test.sh provides both) with a parameter file holding a value
that is not a number, and checks through the accessibility bus: the window
is a frame named by its caption; every focusable element has a name; the
chart is one focusable chart; a sweep brings up the notice as a notification
that reports itself showing, with its text, and a replaced text is reported
again. Prints what it found; ends with status 0 when everything holds.

usage: atspi_test.py PROGRAM
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

CAPTION = "Модальный метод ситеза"
CHART = "График"
NOTICE = "Сообщение о файле параметров"
SWEEP = "Построить график"
DEADLINE = 60.0  # seconds for any one wait, generous for a loaded machine

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)
    return condition


def children(node):
    return [child for child in node if child is not None]


def walk(node, depth=0):
    yield node, depth
    for child in children(node):
        yield from walk(child, depth + 1)


def has_state(node, state):
    return node.getState().contains(state)


def find_application(name, process):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        if process.poll() is not None:
            return None
        for app in children(pyatspi.Registry.getDesktop(0)):
            try:
                if app.name == name and app.get_process_id() == process.pid and app.childCount > 0:
                    return app
            except GLib.Error:
                pass  # an application going away meanwhile
        time.sleep(0.2)
    return None


def describe(node, depth):
    flags = [s for s in ("focusable", "showing") if has_state(node, getattr(pyatspi, "STATE_" + s.upper()))]
    return "%s%s %r %s" % ("  " * depth, node.getRoleName(), node.name, ",".join(flags))


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            return action.doAction(i)
    return action.doAction(0)


def wait_for_showing(app, button, text_wanted):
    """Presses the button once and waits for a notification of the
    application to report itself showing with the wanted text; returns that
    notification, or None."""
    found = {}
    loop = GLib.MainLoop()

    def on_showing(event):
        try:
            source = event.source
            if (event.detail1 == 1 and source.getRole() == pyatspi.ROLE_NOTIFICATION
                    and source.getApplication().get_process_id() == app.get_process_id()
                    and text_wanted in source.description):
                found["notice"] = source
                loop.quit()
        except GLib.Error:
            pass

    def give_up():
        loop.quit()
        return False

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    # The window learns of a new listener through the registry: give it time.
    GLib.timeout_add(1000, lambda: press(button) and False)
    GLib.timeout_add(int(DEADLINE * 1000), give_up)
    loop.run()
    pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")
    return found.get("notice")


def run(program):
    folder = tempfile.mkdtemp(prefix="modalsynth-atspi-")
    try:
        # The window reads the parameter file beside its program.
        shutil.copy(program, os.path.join(folder, "modalsynth"))
        parameters = os.path.join(folder, "modalsynth.txt")
        with open(parameters, "w", encoding="utf-8") as f:
            f.write("[Data]\nx2=zwei\n")
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           LC_ALL="C.UTF-8", XDG_RUNTIME_DIR=folder, XDG_CONFIG_HOME=folder)
        process = subprocess.Popen([os.path.join(folder, "modalsynth")], env=environment)
        try:
            inspect(process, parameters)
        finally:
            process.terminate()
            process.wait(timeout=30)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def inspect(process, parameters):
    app = find_application("modalsynth", process)
    if not check(app is not None, "the window's program is on the accessibility bus"):
        return
    time.sleep(0.5)  # the window's parts settle
    for node, depth in walk(app):
        print(describe(node, depth))

    windows = children(app)
    check(len(windows) == 1 and windows[0].getRole() == pyatspi.ROLE_FRAME and windows[0].name == CAPTION,
          "the window is a frame named %r" % CAPTION)
    unnamed = [describe(node, 0) for node, _ in walk(app)
               if has_state(node, pyatspi.STATE_FOCUSABLE) and not node.name]
    check(not unnamed, "every focusable element has a name" + (": not " + "; ".join(unnamed) if unnamed else ""))
    charts = [node for node, _ in walk(app) if node.getRoleName() == "chart"]
    check(len(charts) == 1 and charts[0].name == CHART and has_state(charts[0], pyatspi.STATE_FOCUSABLE)
          and charts[0].childCount == 0, "the chart is one focusable chart named %r" % CHART)

    sweep = [node for node, _ in walk(app) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == SWEEP]
    if not check(len(sweep) == 1, "one button %r" % SWEEP):
        return
    notice = wait_for_showing(app, sweep[0], "«zwei»")
    if not check(notice is not None, "a sweep shows the notice as a notification with its text"):
        return
    check(notice.name == NOTICE, "the notification is named %r" % NOTICE)
    labels = [node for node in children(notice) if node.getRole() == pyatspi.ROLE_LABEL]
    check(len(labels) == 1 and labels[0].name == notice.description, "its label reads its text")

    # Another value that is not a number, with the notice still shown.
    with open(parameters, "w", encoding="utf-8") as f:
        f.write("[Data]\nx2=drei\n")
    check(wait_for_showing(app, sweep[0], "«drei»") is not None, "a replaced text is announced again")


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    run(sys.argv[1])
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
