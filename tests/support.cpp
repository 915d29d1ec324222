// SPDX-License-Identifier: GPL-3.0-or-later
#include "support.h"

#include <locale.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace modalsynth::testing {

// Only probes the locale with newlocale and frees it again; the process locale is left unchanged.
bool commaLocaleAvailable() {
  locale_t loc = newlocale(LC_NUMERIC_MASK, kCommaLocale, static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return false;
  freelocale(loc);
  return true;
}

// Standard error goes to a file in a temporary folder, which is removed when the function returns
// after reading it. If popen fails, the result keeps status -1 and empty texts. A signal-ended
// command also gives -1.
CommandResult runShell(const std::string& commandLine) {
  TempDir dir;
  const std::string errFile = (dir.path() / "err").string();
  CommandResult r;
  FILE* pipe = popen((commandLine + " 2>" + errFile).c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) r.out.append(buffer.data(), n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = readText(errFile);
  return r;
}

}  // namespace modalsynth::testing
