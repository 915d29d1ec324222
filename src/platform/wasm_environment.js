// SPDX-License-Identifier: GPL-3.0-or-later
// WebAssembly under node: the program sees the process's environment (the
// decimal separator of the regional settings comes from LC_ALL, LC_NUMERIC or
// LANG), not emscripten's stand-in.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
