// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly build's number text (printf and strtod, where the C++
// library has no floating-point to_chars) against to_chars: the same text for
// the values the reports print, ties between fixed and scientific notation,
// the ends of the double range, and random doubles. The test process keeps
// the "C" locale, as WebAssembly's C library always has.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "report/number_text.h"

namespace modalsynth {
namespace {

std::string shortestByToChars(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc{} ? std::string(buffer, end) : std::string();
}

TEST(NumberTextByPrintf, ShortestAsToChars) {
  struct Case {
    double value;
    const char* text;
  };
  // Ties between the notations go to fixed; past a tie, the shorter wins; an
  // integer in fixed notation keeps its exact digits.
  const Case cases[] = {
      {0.001, "0.001"},
      {0.0001, "1e-04"},
      {0.0012, "0.0012"},
      {100, "100"},
      {1e5, "1e+05"},
      {1e15, "1e+15"},
      {123456, "123456"},
      {1.46325, "1.46325"},
      {-0.5, "-0.5"},
      {-0.0, "-0"},
      {0.0, "0"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {5e-324, "5e-324"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {1e100, "1e+100"},
      {2.78, "2.78"},
      {0.000003, "3e-06"},
      {9007199254740993.0, "9007199254740992"},
      {1263838277556446976.0, "1263838277556446976"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortestByToChars(c.value), c.text) << "to_chars";
    EXPECT_EQ(shortestNumberTextByPrintf(c.value), c.text);
  }

  std::mt19937_64 rng(41);
  std::vector<double> values;
  for (int i = 0; i < 50000; ++i) {
    const double random = std::bit_cast<double>(rng());
    if (random == random && random - random == 0) values.push_back(random);  // finite
    // Short decimals of every size, as parameter values and degrees are.
    const double shortDecimal = static_cast<double>(rng() % 100000) * std::pow(10.0, static_cast<int>(rng() % 40) - 25);
    values.push_back((rng() & 1) ? -shortDecimal : shortDecimal);
  }
  int differences = 0;
  for (double v : values) {
    const std::string expected = shortestByToChars(v), got = shortestNumberTextByPrintf(v);
    if (expected != got && ++differences <= 10)
      ADD_FAILURE() << std::hexfloat << v << ": " << expected << " vs " << got;
  }
  EXPECT_EQ(differences, 0);
}

TEST(NumberTextByPrintf, WithPrecisionAsToChars) {
  const double values[] = {0.001, 1.46325, 0.5, 2.5, 1e-7, 123456.789, 1e20, -0.0, 0.85649, 5e-324, DBL_MAX};
  for (double v : values) {
    for (int precision : {0, 1, 3, 5, 6, 17}) {
      for (NumberNotation notation : {NumberNotation::Fixed, NumberNotation::General}) {
        char buffer[512];
        const auto format = notation == NumberNotation::Fixed ? std::chars_format::fixed : std::chars_format::general;
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, format, precision);
        ASSERT_EQ(ec, std::errc{});
        EXPECT_EQ(numberTextByPrintf(v, notation, precision), std::string(buffer, end))
            << v << " precision " << precision << (notation == NumberNotation::Fixed ? " fixed" : " general");
      }
    }
  }
}

}  // namespace
}  // namespace modalsynth
