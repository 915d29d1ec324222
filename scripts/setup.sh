# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/run, scripts/test, scripts/fuzz and scripts/screenshot:
# installs what they need from Debian's packages (only what is missing) and
# builds the project.
# Sourced, not run.

MODALSYNTH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MODALSYNTH_BUILD="${MODALSYNTH_BUILD:-$MODALSYNTH_ROOT/build}"

# What building and running the programs needs (scripts/run).
MODALSYNTH_PACKAGES=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libgl-dev
  qt6-translations-l10n fonts-dejavu-core
  help2man gzip
)
# What testing needs beyond that (scripts/test): clang with libFuzzer and
# the sanitizers (scripts/fuzz), a virtual X display (scripts/screenshot),
# the desktop-entry and AppStream validators, what makes and judges the
# Debian package (dpkg-shlibdeps of dpkg-dev, file, lintian), and locales to
# generate the comma-separator test locale; MPFR (exp checked against it); the
# arm64 cross compiler and user-mode emulator, and emscripten with node
# (scripts/cross, scripts/web); Chromium, which the page's and the browser
# chart's tests drive headless (scripts/web test, web/tests/chart.test.mjs); a
# session bus, the accessibility bus and its Python client, through which the
# window's test meets the window as a screen reader does
# (tests/gui/atspi_test.py).
MODALSYNTH_TEST_PACKAGES=(
  clang libclang-rt-14-dev clang-format
  xvfb xauth
  desktop-file-utils appstream
  dpkg-dev file lintian
  locales
  librsvg2-bin
  libmpfr-dev
  g++-aarch64-linux-gnu qemu-user
  emscripten nodejs
  chromium
  dbus-daemon at-spi2-core python3-pyatspi
)

ensure_packages() {
  local missing=()
  for p in "${MODALSYNTH_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    echo "missing Debian packages: ${missing[*]} (install them as root)" >&2
    return 1
  fi
  echo "installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# npm for the page's pinned test driver: Debian's package, unless the node
# installed brings its own (a node packaged elsewhere conflicts with it).
ensure_npm() {
  command -v npm >/dev/null || ensure_packages nodejs npm
}

# The comma-separator locale the tests use (needs the locales package).
ensure_test_locale() {
  locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && return 0
  if [ "$(id -u)" -eq 0 ]; then
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 || echo "could not generate ru_RU.UTF-8" >&2
  fi
}

build_project() {
  local dir="${1:-$MODALSYNTH_BUILD}"
  shift || true
  cmake -S "$MODALSYNTH_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DMODALSYNTH_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
