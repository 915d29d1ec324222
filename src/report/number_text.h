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

// The same texts by printf and strtod, for a C library whose locale is "C"
// (WebAssembly's): what the functions below use where the C++ library has no
// floating-point to_chars. Compiled everywhere, so that the tests hold it to
// to_chars where that exists.
inline std::string numberTextByPrintf(double value, NumberNotation notation, int precision) {
  char buffer[512];
  const int n =
      std::snprintf(buffer, sizeof buffer, notation == NumberNotation::Fixed ? "%.*f" : "%.*g", precision, value);
  return n > 0 && n < static_cast<int>(sizeof buffer) ? std::string(buffer, static_cast<std::size_t>(n))
                                                      : std::string();
}

// The fewest significant digits that read back as the value, then fixed or
// scientific notation, whichever is shorter (fixed on a tie: 0.001, not
// 1e-03), the nearest to the value of the texts of that length.
inline std::string shortestNumberTextByPrintf(double value) {
  char buffer[400];  // %.0f of the largest double: 309 digits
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
  std::string fixed = sign;
  if (exponent >= 0) {
    const auto whole = static_cast<std::size_t>(exponent) + 1;  // digits before the point
    if (whole > digits.size()) {
      // An integer past its shortest digits: to_chars writes its exact
      // digits (as short, and nearer than zeros), as %.0f does.
      std::snprintf(buffer, sizeof buffer, "%.0f", value);
      fixed = buffer;
    } else {
      fixed.append(digits, 0, whole);
    }
    if (whole < digits.size()) {
      fixed.push_back('.');
      fixed.append(digits, whole, std::string::npos);
    }
  } else {
    fixed.append("0.");
    fixed.append(static_cast<std::size_t>(-exponent - 1), '0');
    fixed.append(digits);
  }
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

// An empty string when the text does not fit.
inline std::string numberText(double value, NumberNotation notation, int precision) {
#if MODALSYNTH_TO_CHARS
  char buffer[512];
  const auto format = notation == NumberNotation::Fixed ? std::chars_format::fixed : std::chars_format::general;
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return ec == std::errc{} ? std::string(buffer, end) : std::string();
#else
  return numberTextByPrintf(value, notation, precision);
#endif
}

inline std::string shortestNumberText(double value) {
#if MODALSYNTH_TO_CHARS
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc{} ? std::string(buffer, end) : std::string();
#else
  return shortestNumberTextByPrintf(value);
#endif
}

}  // namespace modalsynth
