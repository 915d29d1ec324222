#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs tests/gui/atspi_test.py on a session bus of its own and a virtual X
# display: the window as a screen reader meets it over AT-SPI.
# usage: atspi_test.sh PROGRAM
set -euo pipefail
missing=""
for tool in dbus-run-session xvfb-run xauth /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing="$missing python3-pyatspi"
if [ -n "$missing" ]; then
  echo "atspi_test: missing$missing (scripts/setup.sh lists the packages: dbus-daemon, xvfb, xauth, at-spi2-core, python3-pyatspi)" >&2
  exit 1
fi
here="$(cd "$(dirname "$0")" && pwd)"
# The bus's own complaint about its file limit in a container is noise.
dbus-run-session -- xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
  /usr/bin/python3 "$here/atspi_test.py" "$1" 2>&1 | grep -v -e 'Failed to set fd limit' -e 'dbus-daemon\[' -e 'SpiRegistry daemon'
