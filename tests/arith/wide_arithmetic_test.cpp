// SPDX-License-Identifier: GPL-3.0-or-later
// The software extended type's portable 128-bit helpers (what WebAssembly and
// arm64 use in place of the compiler's 128-bit multiplication and division
// calls) against the compiler's own 128-bit arithmetic: random operands and
// the edges where a quotient digit's estimate needs its corrections.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "arith/soft_extended_internal.h"

namespace modalsynth::soft {
namespace {

struct Division {
  std::uint64_t high, low, divisor;
};

void expectExact(const Division& c) {
  ASSERT_LT(c.high, c.divisor);
  ASSERT_NE(c.divisor >> 63, 0u);
  std::uint64_t q = 0, r = 0;
  portable::divide128By64(c.high, c.low, c.divisor, q, r);
  const u128 dividend = (static_cast<u128>(c.high) << 64) | c.low;
  EXPECT_EQ(q, static_cast<std::uint64_t>(dividend / c.divisor))
      << std::hex << c.high << ' ' << c.low << ' ' << c.divisor;
  EXPECT_EQ(r, static_cast<std::uint64_t>(dividend % c.divisor))
      << std::hex << c.high << ' ' << c.low << ' ' << c.divisor;
}

TEST(PortableWideArithmetic, DivisionEdges) {
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63, kOnes = ~std::uint64_t{0};
  const std::vector<Division> cases = {
      {0, 0, kTop},
      {0, kOnes, kTop},
      {kTop - 1, kOnes, kTop},    // the largest quotient for the smallest divisor
      {kOnes - 1, kOnes, kOnes},  // the largest dividend
      {kOnes - 1, 0, kOnes},      // quotient digit estimates of 2^32 and more
      {0x8000000000000000 - 1, 0, 0x8000000000000001},
      {0x7FFFFFFF80000000, 0x0000000100000000, 0x8000000000000001},
      {0x80000000FFFFFFFF, 0xFFFFFFFF00000000, 0x8000000100000000},  // divisor's low half zero
      {0xFFFFFFFE00000000, 0x00000001FFFFFFFF, 0xFFFFFFFF00000001},  // two corrections of a digit
      {0x7FFFFFFFFFFFFFFF, 0x8000000000000000, kTop | 1},
      {0xC000000000000000, 0, 0xC000000000000001},
  };
  for (const Division& c : cases) expectExact(c);
}

TEST(PortableWideArithmetic, DivisionRandom) {
  std::mt19937_64 rng(21);
  for (int i = 0; i < 2'000'000; ++i) {
    Division c{rng(), rng(), rng() | (std::uint64_t{1} << 63)};
    // Divisors with long runs of ones or zeros below the top bit now and then.
    if ((i & 3) == 1) c.divisor |= ~std::uint64_t{0} >> (1 + rng() % 63);
    if ((i & 3) == 2) c.divisor &= ~(~std::uint64_t{0} >> (1 + rng() % 63)) | 1;
    if (c.high >= c.divisor) c.high %= c.divisor;
    if ((i & 7) == 3) c.high = c.divisor - 1 - rng() % 4;  // quotients near 2^64
    expectExact(c);
    if (testing::Test::HasFailure()) return;
  }
}

TEST(PortableWideArithmetic, Multiplication) {
  std::mt19937_64 rng(22);
  const std::uint64_t kOnes = ~std::uint64_t{0};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> cases = {
      {0, 0}, {kOnes, kOnes}, {kOnes, 1}, {0xFFFFFFFF, 0xFFFFFFFF}, {0xFFFFFFFF00000000, 0xFFFFFFFF}};
  for (int i = 0; i < 1'000'000; ++i) cases.emplace_back(rng(), (i & 1) ? rng() : rng() | 0xFFFFFFFF);
  for (const auto& [a, b] : cases) {
    std::uint64_t high = 0, low = 0;
    portable::multiply64(a, b, high, low);
    const u128 product = static_cast<u128>(a) * b;
    ASSERT_EQ(high, static_cast<std::uint64_t>(product >> 64)) << std::hex << a << ' ' << b;
    ASSERT_EQ(low, static_cast<std::uint64_t>(product)) << std::hex << a << ' ' << b;
  }
}

}  // namespace
}  // namespace modalsynth::soft
