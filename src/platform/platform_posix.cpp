// SPDX-License-Identifier: GPL-3.0-or-later
// The platform on POSIX systems with /proc (Linux).
#include "platform/platform.h"

#include <langinfo.h>
#include <locale.h>

#include <filesystem>
#include <system_error>

namespace modalsynth::platform {

std::string executablePath() {
  std::error_code ec;
  // Reading the /proc/self/exe link gives the running program's file; the error_code overload
  // keeps a failure from throwing, so a system without /proc gets an empty string.
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string decimalSeparator(const std::string& localeName) {
  locale_t loc = newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return std::string();
  // The text is copied into a std::string before freelocale, since the pointer nl_langinfo_l
  // returns may be freed with the locale.
  std::string separator = nl_langinfo_l(RADIXCHAR, loc);
  freelocale(loc);
  return separator;
}

}  // namespace modalsynth::platform
