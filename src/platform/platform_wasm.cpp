// SPDX-License-Identifier: GPL-3.0-or-later
// The platform under WebAssembly: the programs run under node, with the real
// file system and the process's environment (wasm_environment.js).
#include "platform/platform.h"

#include <emscripten.h>

#include <cstddef>

// Under node the running program is the script node was given, not node: its
// real path into `buffer` (UTF-8, cut to `size`), and the path's length.
// clang-format off
EM_JS(int, modalsynthScriptPath, (char* buffer, int size), {
  var path = "";
  try {
    if (typeof process === "object" && process.argv.length > 1) path = require("fs").realpathSync(process.argv[1]);
  } catch (e) {
    path = "";
  }
  stringToUTF8(path, buffer, size);
  return lengthBytesUTF8(path);
});
// clang-format on

// WebAssembly's C library knows the C locale only: the JavaScript engine's
// locale data gives the separator of a locale name like ru_RU.UTF-8.
// clang-format off
EM_JS(int, modalsynthDecimalSeparator, (const char* name, char* out, int size), {
  var tag = UTF8ToString(name).split(".")[0].split("@")[0].replace("_", "-");
  if (tag == "" || tag == "C" || tag == "POSIX") return 0;
  try {
    var parts = new Intl.NumberFormat(tag).formatToParts(1.5);
    for (var i = 0; i < parts.length; i++) {
      if (parts[i].type == "decimal") {
        stringToUTF8(parts[i].value, out, size);
        return 1;
      }
    }
  } catch (e) {
  }
  return 0;
});
// clang-format on

namespace modalsynth::platform {

std::string executablePath() {
  std::string path(256, '\0');
  int length = modalsynthScriptPath(path.data(), static_cast<int>(path.size()));
  if (length >= static_cast<int>(path.size())) {
    path.assign(static_cast<std::size_t>(length) + 1, '\0');
    length = modalsynthScriptPath(path.data(), static_cast<int>(path.size()));
  }
  path.resize(static_cast<std::size_t>(length));
  return path;
}

std::string decimalSeparator(const std::string& localeName) {
  char separator[16] = {};
  if (!modalsynthDecimalSeparator(localeName.c_str(), separator, sizeof separator)) return std::string();
  return separator;
}

}  // namespace modalsynth::platform
