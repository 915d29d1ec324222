// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Doubles as text in the "C" notation, as std::to_chars writes them: fixed
// or general with a precision, or the shortest text that reads back as the
// same double. Where the C++ library has no floating-point to_chars (the
// WebAssembly build's), printf in WebAssembly's C library (whose locale is
// always "C") and exact digit handling give the same text.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__cpp_lib_to_chars) || !defined(__EMSCRIPTEN__)
#define MODALSYNTH_TO_CHARS 1
#endif

namespace modalsynth {

enum class NumberNotation { Fixed, General };

// An empty string when the text does not fit.
inline std::string numberText(double value, NumberNotation notation, int precision) {
  char buffer[512];
#if MODALSYNTH_TO_CHARS
  const auto format = notation == NumberNotation::Fixed ? std::chars_format::fixed : std::chars_format::general;
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return ec == std::errc{} ? std::string(buffer, end) : std::string();
#else
  const int n =
      std::snprintf(buffer, sizeof buffer, notation == NumberNotation::Fixed ? "%.*f" : "%.*g", precision, value);
  return n > 0 && n < static_cast<int>(sizeof buffer) ? std::string(buffer, static_cast<std::size_t>(n))
                                                      : std::string();
#endif
}

inline std::string shortestNumberText(double value) {
  char buffer[64];
#if MODALSYNTH_TO_CHARS
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc{} ? std::string(buffer, end) : std::string();
#else
  // The fewest significant digits that read back as the value, then fixed
  // or scientific notation, whichever is shorter (fixed on a tie).
  if (value != value) return "nan";
  if (value == 1.0 / 0.0) return "inf";
  if (value == -1.0 / 0.0) return "-inf";
  int digitsWanted = 1;
  for (; digitsWanted < 17; ++digitsWanted) {
    std::snprintf(buffer, sizeof buffer, "%.*e", digitsWanted - 1, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  std::snprintf(buffer, sizeof buffer, "%.*e", digitsWanted - 1, value);
  const std::string scientific = buffer;
  std::string sign, digits;
  std::size_t i = 0;
  if (scientific[i] == '-') sign = "-", ++i;
  for (; scientific[i] != 'e'; ++i)
    if (scientific[i] != '.') digits.push_back(scientific[i]);
  const int exponent = std::atoi(scientific.c_str() + i + 1);
  std::string fixed;
  if (exponent >= 0) {
    fixed = digits.substr(0, std::min<std::size_t>(digits.size(), static_cast<std::size_t>(exponent) + 1));
    fixed.append(static_cast<std::size_t>(exponent) + 1 > digits.size() ? exponent + 1 - digits.size() : 0, '0');
    if (static_cast<std::size_t>(exponent) + 1 < digits.size()) fixed += "." + digits.substr(exponent + 1);
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  fixed = sign + fixed;
  return fixed.size() <= scientific.size() ? fixed : scientific;
#endif
}

}  // namespace modalsynth
