// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The internals of the software extended type (soft_extended.h): the flag
// model, the format's constants, the 128-bit helpers, and rounding and
// packing. They work on the raw format (a 64-bit significand with its
// integer bit, and a sign and biased exponent in 16 bits), so that the type,
// its general paths and its decimal conversion share them.
//
// Needs unsigned __int128 (GCC and Clang on 64-bit targets and on wasm32).

#include <bit>
#include <cstdint>

#if defined(__GNUC__) || defined(__clang__)
#define MODALSYNTH_SOFT_INLINE [[gnu::always_inline]] inline
#define MODALSYNTH_SOFT_COLD [[gnu::noinline, gnu::cold]]
#define MODALSYNTH_SOFT_NOINLINE [[gnu::noinline]]
#else
#define MODALSYNTH_SOFT_INLINE inline
#define MODALSYNTH_SOFT_COLD
#define MODALSYNTH_SOFT_NOINLINE
#endif

namespace modalsynth::soft {

__extension__ typedef unsigned __int128 u128;

// The flag model: like the hardware, the operations keep sticky flags for
// invalid operation, division by zero and overflow, one set a thread.
enum : unsigned { kInvalid = 1, kDivisionByZero = 4, kOverflow = 8 };
inline thread_local unsigned stickyFlags = 0;

constexpr std::uint16_t kMaxExponent = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// A value in the format: what rounding and packing give.
struct Packed {
  std::uint64_t m;
  std::uint16_t se;
};

// --- 128-bit helpers ---------------------------------------------------------

inline int clz128(u128 s) {
  const auto hi = static_cast<std::uint64_t>(s >> 64);
  return hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<std::uint64_t>(s));
}

// s >> n, with the bits shifted out collapsed into the lowest bit (sticky).
inline u128 shiftRightSticky(u128 s, int n) {
  if (n == 0) return s;
  if (n >= 128) return s != 0 ? 1 : 0;
  const u128 lost = s & ((u128{1} << n) - 1);
  return (s >> n) | (lost != 0 ? 1 : 0);
}

// 64 × 64 → 128-bit multiplication and 128 / 64-bit division. Where the
// target multiplies into 128 bits in one instruction (x86-64, arm64's umulh)
// the compiler's 128-bit product is that instruction; elsewhere (WebAssembly)
// it is a call to a general 128-bit multiplication, and four 32-bit products
// (portable::multiply64) do better. Only x86-64 divides 128 bits by 64
// (divq); elsewhere the compiler's 128-bit quotient is a call to a general
// 128-by-128-bit division, and two steps with the target's 64-bit division
// (portable::divide128By64) do better. Both give the exact result.
namespace portable {

// a · b = high · 2^64 + low.
MODALSYNTH_SOFT_INLINE void multiply64(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) {
  constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
  const std::uint64_t a0 = a & kLow32, a1 = a >> 32, b0 = b & kLow32, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // The middle column: below 3 · 2^32, no carry lost.
  const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
  low = (middle << 32) | (p00 & kLow32);
  high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// (high · 2^64 + low) / divisor and its remainder, for a divisor with its
// top bit set and high < divisor: long division in base 2^32, each of the two
// quotient digits estimated from the divisor's top half with the target's
// 64-bit division and corrected until the partial remainder is not negative.
// (An estimate read off a double reciprocal instead measured slower under
// node: its conversions between integers and doubles cost more than the
// division.)
MODALSYNTH_SOFT_INLINE void divide128By64(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                          std::uint64_t& q, std::uint64_t& r) {
  constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
  const std::uint64_t dh = divisor >> 32, dl = divisor & kLow32;
  const std::uint64_t n1 = low >> 32, n0 = low & kLow32;
  // q1 · dl > rest · 2^32 + n1 exactly when q1 · divisor exceeds the
  // dividend's top 96 bits; once rest reaches 2^32 it cannot.
  std::uint64_t q1 = high / dh;
  std::uint64_t rest = high - q1 * dh;
  while ((q1 >> 32) != 0 || q1 * dl > ((rest << 32) | n1)) {
    --q1;
    rest += dh;
    if ((rest >> 32) != 0) break;
  }
  const std::uint64_t middle = ((high << 32) | n1) - q1 * divisor;  // the partial remainder, below divisor
  std::uint64_t q0 = middle / dh;
  rest = middle - q0 * dh;
  while ((q0 >> 32) != 0 || q0 * dl > ((rest << 32) | n0)) {
    --q0;
    rest += dh;
    if ((rest >> 32) != 0) break;
  }
  q = (q1 << 32) | q0;
  r = ((middle << 32) | n0) - q0 * divisor;
}

}  // namespace portable

MODALSYNTH_SOFT_INLINE void multiply64(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) {
#if defined(__x86_64__) || defined(__aarch64__)
  const u128 product = static_cast<u128>(a) * b;
  high = static_cast<std::uint64_t>(product >> 64);
  low = static_cast<std::uint64_t>(product);
#else
  portable::multiply64(a, b, high, low);
#endif
}

// For a divisor with its top bit set and high < divisor.
MODALSYNTH_SOFT_INLINE void divide128By64(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                          std::uint64_t& q, std::uint64_t& r) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  asm("divq %4" : "=a"(q), "=d"(r) : "a"(low), "d"(high), "rm"(divisor) : "cc");
#else
  portable::divide128By64(high, low, divisor, q, r);
#endif
}

// --- Rounding and packing ----------------------------------------------------

// 1 when hi, with the bits below it in lo, rounds up to nearest, ties to
// even: lo + (hi & 1) > 2^63, read off the carry of one addition.
MODALSYNTH_SOFT_INLINE std::uint64_t roundsUp(std::uint64_t hi, std::uint64_t lo) {
  std::uint64_t ignored;
  return __builtin_add_overflow(lo, (kIntegerBit - 1) + (hi & 1), &ignored) ? 1 : 0;
}

// hi (top bit set) and the bits below it in lo, rounded once, for a biased
// exponent 1 <= e < 0x7FFE (a carry may raise it by one, never to 0x7FFF);
// signBit is 0 or 0x8000.
MODALSYNTH_SOFT_INLINE Packed roundedNormal(unsigned signBit, std::uint64_t hi, std::uint64_t lo, unsigned e) {
  hi += roundsUp(hi, lo);
  if (hi == 0) [[unlikely]] {
    hi = kIntegerBit;
    ++e;
  }
  return {hi, static_cast<std::uint16_t>(signBit | e)};
}

// An infinity, with the overflow flag.
MODALSYNTH_SOFT_COLD inline Packed overflow(bool negative) {
  stickyFlags |= kOverflow;
  return {kIntegerBit, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | kMaxExponent)};
}

// Rounds value = s · 2^(e − 16383 − 127) once to the format (s > 0): a
// normal or subnormal result, or an overflow.
MODALSYNTH_SOFT_INLINE Packed roundPack(bool negative, u128 s, int e) {
  const int lz = clz128(s);
  s <<= lz;
  e -= lz;
  if (e <= 0) {
    s = shiftRightSticky(s, 1 - e);
    e = 0;
  }
  auto hi = static_cast<std::uint64_t>(s >> 64);
  if (roundsUp(hi, static_cast<std::uint64_t>(s)) != 0) {
    ++hi;
    if (hi == 0) {
      hi = kIntegerBit;
      ++e;
    } else if (e == 0 && (hi & kIntegerBit) != 0) {
      e = 1;
    }
  }
  if (e >= kMaxExponent) [[unlikely]]
    return overflow(negative);
  return {hi, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | e)};
}

}  // namespace modalsynth::soft
