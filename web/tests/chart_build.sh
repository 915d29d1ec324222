#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the module the chart's tests load: web/chart_binding.cpp with the
# chart and report code it uses, by Debian's emscripten, as the page's module
# is built (embind, an ES6 module factory). Writes chart_core.js and
# chart_core.wasm into the folder given (build-chart-web/ by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build-chart-web}"
mkdir -p "$out"
# Debian's emscripten finds its node modules there and keeps its own cache.
export NODE_PATH=/usr/share/nodejs
unset EM_CACHE
em++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror -ffp-contract=off -fno-fast-math -I"$root/src" \
  "$root/web/chart_binding.cpp" "$root"/src/chart/*.cpp "$root/src/report/report_log.cpp" \
  -lembind -sMODULARIZE -sEXPORT_ES6 -sEXPORT_NAME=createChartCore -sENVIRONMENT=web,worker \
  -sALLOW_MEMORY_GROWTH=1 -o "$out/chart_core.js"
