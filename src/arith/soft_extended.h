// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Extended precision in software: the x87 80-bit format (sign, 15-bit
// exponent with bias 16383, 64-bit significand with an explicit integer bit),
// with subnormals, signed zeros and round to nearest, ties to even. Every
// operation rounds the exact result once, as the x87 does with its precision
// control at 64 bits, and gives the same bits as the x87 for every operand;
// a NaN produced by an invalid operation is the x87's default NaN.
//
// Like the hardware, the operations keep sticky flags for invalid operation,
// division by zero and overflow (soft::stickyFlags, one set a thread).
//
// This header holds the type and its short paths, inline: normal operands
// with a normal result, which is what the formulas meet. The general and
// special-case paths are in soft_extended.cpp, the decimal conversion in
// soft_extended_decimal.cpp; what they share (the flag model, 128-bit
// helpers, rounding and packing) is in soft_extended_internal.h.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "arith/soft_extended_internal.h"

namespace modalsynth {

class SoftExtended {
 public:
  std::uint64_t m = 0;   // significand, integer bit included
  std::uint16_t se = 0;  // sign (bit 15) and biased exponent

  constexpr SoftExtended() = default;
  constexpr SoftExtended(std::uint64_t significand, std::uint16_t signExponent) : m(significand), se(signExponent) {}
  constexpr SoftExtended(soft::Packed p) : m(p.m), se(p.se) {}  // NOLINT: what rounding and packing give
  // Exact, as loading a float or a double onto the x87 stack.
  MODALSYNTH_SOFT_INLINE SoftExtended(double d) {
    *this = fromBinary(__builtin_bit_cast(std::uint64_t, d), 52, 11, 1023);
  }  // NOLINT
  MODALSYNTH_SOFT_INLINE SoftExtended(float f) {
    *this = fromBinary(__builtin_bit_cast(std::uint32_t, f), 23, 8, 127);
  }  // NOLINT
  SoftExtended(int) = delete;
  SoftExtended(long double) = delete;  // only through fromLongDouble, where that is exact

  bool sign() const { return (se >> 15) != 0; }
  int exponent() const { return se & soft::kMaxExponent; }
  bool isNaN() const { return exponent() == soft::kMaxExponent && (m << 1) != 0; }
  bool isInf() const { return exponent() == soft::kMaxExponent && (m << 1) == 0; }
  bool isZero() const { return m == 0 && exponent() == 0; }
  // An encoding the x87 rejects as an operand: the explicit integer bit
  // clear with a non-zero exponent (an unnormal, a pseudo-infinity or a
  // pseudo-NaN). Every operation on one raises invalid and gives the default
  // NaN (a comparison: unordered); only negation and magnitude take it as
  // bits. No operation produces one. (Exponent 0 with the integer bit set,
  // a pseudo-denormal, is a number.)
  bool isUnsupported() const { return exponent() != 0 && (m & soft::kIntegerBit) == 0; }
  // What raises invalid even in a quiet comparison.
  bool isSignalling() const { return isUnsupported() || (isNaN() && (m & soft::kQuietBit) == 0); }

  // Rounded as the x87 stores rounds: once, from the 64-bit significand.
  MODALSYNTH_SOFT_INLINE float toFloat() const {
    return __builtin_bit_cast(float, static_cast<std::uint32_t>(toBinary<24, 127, 8>()));
  }
  MODALSYNTH_SOFT_INLINE double toDouble() const { return __builtin_bit_cast(double, toBinary<53, 1023, 11>()); }

  // Exact where long double holds every extended value (x87 or binary128).
  long double toLongDouble() const {
    if (isNaN()) return sign() ? -NAN : NAN;
    if (isInf()) return sign() ? -HUGE_VALL : HUGE_VALL;
    const int e = exponent() == 0 ? 1 : exponent();
    const long double v = std::ldexp(static_cast<long double>(m), e - 16383 - 63);
    return sign() ? -v : v;
  }

  friend SoftExtended operator-(SoftExtended a) { return {a.m, static_cast<std::uint16_t>(a.se ^ 0x8000)}; }
  friend SoftExtended fabs(SoftExtended a) { return {a.m, static_cast<std::uint16_t>(a.se & 0x7FFF)}; }
  MODALSYNTH_SOFT_INLINE friend SoftExtended operator+(SoftExtended a, SoftExtended b) { return add(a, b, false); }
  MODALSYNTH_SOFT_INLINE friend SoftExtended operator-(SoftExtended a, SoftExtended b) { return add(a, b, true); }
  MODALSYNTH_SOFT_INLINE friend SoftExtended operator*(SoftExtended a, SoftExtended b) { return mul(a, b); }
  MODALSYNTH_SOFT_INLINE friend SoftExtended operator/(SoftExtended a, SoftExtended b) { return div(a, b); }

  // Equality (and so !=) compares as the x87's fucomi: a NaN operand
  // compares unequal, and only a signalling one (or an unsupported
  // encoding) raises invalid.
  friend bool operator==(SoftExtended a, SoftExtended b) {
    if (!comparable(a) || !comparable(b)) [[unlikely]] {
      if (a.isSignalling() || b.isSignalling()) soft::stickyFlags |= soft::kInvalid;
      return false;
    }
    if (a.isZero() && b.isZero()) return true;
    return a.m == b.m && a.sign() == b.sign() && scale(a) == scale(b);
  }
  // Ordered comparisons: a NaN operand (or an unsupported encoding) raises
  // invalid and compares false.
  friend bool operator<(SoftExtended a, SoftExtended b) { return ordered(a, b) && less(a, b); }
  friend bool operator>(SoftExtended a, SoftExtended b) { return ordered(a, b) && less(b, a); }
  friend bool operator<=(SoftExtended a, SoftExtended b) { return ordered(a, b) && !less(b, a); }
  friend bool operator>=(SoftExtended a, SoftExtended b) { return ordered(a, b) && !less(a, b); }

  // The nearest value to a decimal number written as [sign] digits [. digits]
  // [e [sign] digits] (at least one digit before the exponent), rounded once;
  // nullopt when the text has another form. A magnitude beyond the range
  // gives an infinity, as the C library's conversion does.
  static std::optional<SoftExtended> fromDecimal(std::string_view text);

  static SoftExtended defaultNaN() { return {soft::kIntegerBit | soft::kQuietBit, 0xFFFF}; }
  static SoftExtended infinity(bool negative) {
    return {soft::kIntegerBit, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | soft::kMaxExponent)};
  }

 private:
  template <class Bits>
  MODALSYNTH_SOFT_INLINE static SoftExtended fromBinary(Bits bits, int fractionBits, int exponentBits, int bias) {
    const int maxExponent = (1 << exponentBits) - 1;
    const int biased = static_cast<int>((bits >> fractionBits) & static_cast<Bits>(maxExponent));
    if (static_cast<unsigned>(biased - 1) < static_cast<unsigned>(maxExponent - 1)) [[likely]] {
      // The fraction lands below the integer bit, the exponent's lowest bit
      // on it and the rest beyond.
      const auto signBit = static_cast<unsigned>(bits >> (fractionBits + exponentBits - 15)) & 0x8000u;
      return {soft::kIntegerBit | (static_cast<std::uint64_t>(bits) << (63 - fractionBits)),
              static_cast<std::uint16_t>(signBit | static_cast<unsigned>(biased - bias + 16383))};
    }
    if (static_cast<Bits>(bits << 1) == 0) return {0, static_cast<std::uint16_t>(bits != 0 ? 0x8000 : 0)};
    return fromBinarySpecial(bits, fractionBits, exponentBits, bias);
  }

  // An infinity, a NaN or a subnormal: bits of a float or a double, widened.
  MODALSYNTH_SOFT_COLD static SoftExtended fromBinarySpecial(std::uint64_t bits, int fractionBits, int exponentBits,
                                                             int bias);

  // The bits of the nearest binary value with `precision` significand bits
  // and exponent bias `bias` (float: 24, 127; double: 53, 1023).
  template <int precision, int bias, int exponentBits>
  MODALSYNTH_SOFT_INLINE std::uint64_t toBinary() const {
    constexpr int fractionBits = precision - 1;
    const std::uint64_t signBit = sign() ? std::uint64_t{1} << (fractionBits + exponentBits) : 0;
    {
      // A normal extended value that rounds to a normal binary value.
      // The biased exponent of the result, less one: 0 <= field < 2·bias − 1.
      const unsigned field = static_cast<unsigned>(exponent()) - (16383 - bias + 1);
      if (field < 2 * bias - 1 && (m & soft::kIntegerBit) != 0) [[likely]] {
        constexpr int shift = 64 - precision;
        constexpr std::uint64_t half = std::uint64_t{1} << (shift - 1);
        const std::uint64_t q = m >> shift;
        const std::uint64_t rem = m & ((std::uint64_t{1} << shift) - 1);
        // Up when rem + (q & 1) > half: the carry into bit `shift`.
        const std::uint64_t up = (rem + (half - 1) + (q & 1)) >> shift;
        // The integer bit in q carries the exponent field up by one.
        return signBit + ((static_cast<std::uint64_t>(field) << fractionBits) + q + up);
      }
    }
    return toBinarySlow(m, se, precision, bias, exponentBits);
  }

  // The general paths take and give values as their parts (significand,
  // sign and exponent): where a structure is passed in memory (WebAssembly),
  // that keeps the short paths' values out of memory.
  MODALSYNTH_SOFT_COLD static std::uint64_t toBinarySlow(std::uint64_t significand, std::uint16_t signExponent,
                                                         int precision, int bias, int exponentBits);

  // The general paths (soft_extended.cpp): every operand and result the
  // short paths below leave out.
  MODALSYNTH_SOFT_COLD static SoftExtended propagateNaN(SoftExtended a, SoftExtended b);
  MODALSYNTH_SOFT_COLD static SoftExtended invalid();
  MODALSYNTH_SOFT_COLD static SoftExtended addGeneral(std::uint64_t am, std::uint16_t ase, std::uint64_t bm,
                                                      std::uint16_t bse, bool subtract);
  MODALSYNTH_SOFT_COLD static SoftExtended mulGeneral(std::uint64_t am, std::uint16_t ase, std::uint64_t bm,
                                                      std::uint16_t bse);
  MODALSYNTH_SOFT_COLD static SoftExtended divGeneral(std::uint64_t am, std::uint16_t ase, std::uint64_t bm,
                                                      std::uint16_t bse);

  // The operations: a short path for normal operands and normal results,
  // which the formulas almost always meet, and the general one for
  // everything else. The short paths give the general path's bits.

  // lowest <= x <= highest, in one comparison.
  MODALSYNTH_SOFT_INLINE static bool within(unsigned x, unsigned lowest, unsigned highest) {
    return x - lowest <= highest - lowest;
  }

  // ma − mb·2^−d for d <= 1 and |a| >= |b| in exponent (e >= 2): exact in
  // 65 bits, rounded at most by its lowest bit.
  MODALSYNTH_SOFT_NOINLINE static SoftExtended nearDifference(std::uint64_t ma, std::uint64_t mb, unsigned d,
                                                              unsigned e, unsigned signBit);

  MODALSYNTH_SOFT_INLINE static SoftExtended add(SoftExtended a, SoftExtended b, bool subtract) {
    const unsigned ea = a.se & 0x7FFFu, eb = b.se & 0x7FFFu;
    // Below 0x7FFD a sum's carry cannot reach the infinities; from 2 up a
    // result that loses a bit stays normal.
    if (!within(ea, 2, soft::kMaxExponent - 3) || !within(eb, 2, soft::kMaxExponent - 3) || ((a.m & b.m) >> 63) == 0)
        [[unlikely]]
      return addGeneral(a.m, a.se, b.m, b.se, subtract);
    const unsigned flip = subtract ? 0x8000u : 0u;
    const bool opposite = ((a.se ^ b.se ^ flip) & 0x8000u) != 0;
    // The larger exponent first; its sign is the result's, unless a
    // difference of equal exponents turns negative.
    unsigned signBit = ea >= eb ? a.se & 0x8000u : (b.se ^ flip) & 0x8000u;
    const std::uint64_t ma = ea >= eb ? a.m : b.m, mb = ea >= eb ? b.m : a.m;
    const unsigned e = ea >= eb ? ea : eb, d = ea >= eb ? ea - eb : eb - ea;
    if (opposite && d <= 1) return nearDifference(ma, mb, d, e, signBit);
    if (d >= 64) [[unlikely]]
      return addGeneral(a.m, a.se, b.m, b.se, subtract);
    // mb aligned below ma: hi, and the bits shifted out in lo.
    const std::uint64_t hi = mb >> d, lo = (mb << (63 - d)) << 1;
    if (!opposite) {
      const std::uint64_t sum = ma + hi;
      const std::uint64_t carry = sum < ma ? 1 : 0;  // one bit more
      const std::uint64_t top = carry != 0 ? (sum >> 1) | soft::kIntegerBit : sum;
      const std::uint64_t below = carry != 0 ? (sum << 63) | (lo >> 1) | (lo & 1) : lo;
      return soft::roundedNormal(signBit, top, below, e + static_cast<unsigned>(carry));
    }
    // d >= 2: at most one bit of cancellation.
    const std::uint64_t diff = ma - hi - (lo != 0 ? 1 : 0);
    const std::uint64_t low = 0 - lo;
    const std::uint64_t shift = (diff >> 63) ^ 1;
    return soft::roundedNormal(signBit, (diff << shift) | ((low >> 63) & shift), (low << shift) | (low & 1),
                               e - static_cast<unsigned>(shift));
  }

  MODALSYNTH_SOFT_INLINE static SoftExtended mul(SoftExtended a, SoftExtended b) {
    const unsigned ea = a.se & 0x7FFFu, eb = b.se & 0x7FFFu;
    // The result's exponent is e or e + 1 (wrapping when below 1).
    const unsigned e = ea + eb - 16383;
    if (!within(ea, 1, soft::kMaxExponent - 1) || !within(eb, 1, soft::kMaxExponent - 1) ||
        !within(e, 1, soft::kMaxExponent - 3) || ((a.m & b.m) >> 63) == 0) [[unlikely]]
      return mulGeneral(a.m, a.se, b.m, b.se);
    std::uint64_t high, low;
    soft::multiply64(a.m, b.m, high, low);
    // The product's top bit is bit 127 or 126; doubled in the second case.
    const auto top = static_cast<unsigned>(high >> 63);
    const unsigned shift = top ^ 1;
    return soft::roundedNormal((a.se ^ b.se) & 0x8000u, (high << shift) | ((low >> 63) & shift), low << shift, e + top);
  }

  MODALSYNTH_SOFT_INLINE static SoftExtended div(SoftExtended a, SoftExtended b) {
    const unsigned ea = a.se & 0x7FFFu, eb = b.se & 0x7FFFu;
    // Both normal with their integer bits (so the quotient fits in 64 bits);
    // the result's exponent is e or e + 1 (wrapping when below 1).
    const unsigned e = ea - eb + 16382;
    if (!within(ea, 1, soft::kMaxExponent - 1) || !within(eb, 1, soft::kMaxExponent - 1) ||
        !within(e, 1, soft::kMaxExponent - 3) || ((a.m & b.m) >> 63) == 0) [[unlikely]]
      return divGeneral(a.m, a.se, b.m, b.se);
    // a.m · 2^64 / b.m, halved where a.m >= b.m: a 64-bit quotient with
    // its top bit set and the remainder, which decides the rounding.
    const unsigned high = a.m >= b.m ? 1 : 0;
    std::uint64_t q, r;
    soft::divide128By64(a.m >> high, (a.m << 63) & (0 - static_cast<std::uint64_t>(high)), b.m, q, r);
    // Up when r/b.m > 1/2, or = 1/2 with q odd: r + (q & 1) > b.m − r.
    q += b.m - r < r + (q & 1) ? 1 : 0;
    if (q == 0) [[unlikely]]
      return {soft::kIntegerBit, static_cast<std::uint16_t>(((a.se ^ b.se) & 0x8000u) | (e + high + 1))};
    return {q, static_cast<std::uint16_t>(((a.se ^ b.se) & 0x8000u) | (e + high))};
  }

  // Neither a NaN nor an unsupported encoding.
  static bool comparable(SoftExtended x) { return !x.isNaN() && !x.isUnsupported(); }

  static bool ordered(SoftExtended a, SoftExtended b) {
    if (!comparable(a) || !comparable(b)) [[unlikely]] {
      soft::stickyFlags |= soft::kInvalid;
      return false;
    }
    return true;
  }

  // a < b, for operands that are not NaNs.
  static bool less(SoftExtended a, SoftExtended b) {
    if (a.isZero() && b.isZero()) return false;
    if (a.sign() != b.sign()) return a.sign();
    // By exponent, then significand; reversed for negative operands.
    const unsigned ea = scale(a), eb = scale(b);
    const bool magnitudeLess = ea != eb ? ea < eb : a.m < b.m;
    const bool magnitudeGreater = ea != eb ? ea > eb : a.m > b.m;
    return a.sign() ? magnitudeGreater : magnitudeLess;
  }

  // The exponent that scales the significand: exponent 0 scales as 1 (a
  // subnormal, or a pseudo-denormal, which equals the normal number of the
  // same significand at exponent 1).
  static unsigned scale(SoftExtended x) {
    const auto e = static_cast<unsigned>(x.exponent());
    return e + (e == 0 ? 1u : 0u);
  }
};

inline bool isInfinite(SoftExtended x) { return x.isInf(); }
inline bool isNotANumber(SoftExtended x) { return x.isNaN(); }
inline bool isZero(SoftExtended x) { return x.isZero(); }
inline float toSingle(SoftExtended x) { return x.toFloat(); }
inline double toDouble(SoftExtended x) { return x.toDouble(); }

}  // namespace modalsynth
