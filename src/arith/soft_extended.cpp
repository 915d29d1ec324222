// SPDX-License-Identifier: GPL-3.0-or-later
// The software extended type's general and special-case paths: zeros,
// subnormals, infinities and NaNs, results at the ends of the exponent range,
// sums of operands far apart, and conversions that the short paths in
// soft_extended.h leave out.

#include <bit>
#include <cstdint>
#include <utility>

#include "arith/soft_extended.h"
#include "arith/soft_extended_internal.h"

namespace modalsynth {

// An infinity, a NaN or a subnormal.
SoftExtended SoftExtended::fromBinarySpecial(std::uint64_t bits, int fractionBits, int exponentBits, int bias) {
  const bool negative = (bits >> (fractionBits + exponentBits)) != 0;
  const int maxExp = (1 << exponentBits) - 1;
  const int e = static_cast<int>((bits >> fractionBits) & static_cast<std::uint64_t>(maxExp));
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << fractionBits) - 1);
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if (e == maxExp) {
    // A signalling NaN loads quiet and raises invalid.
    if (fraction != 0 && (fraction >> (fractionBits - 1)) == 0) soft::stickyFlags |= soft::kInvalid;
    const std::uint64_t quiet = fraction != 0 ? soft::kQuietBit : 0;
    return {soft::kIntegerBit | quiet | (fraction << (63 - fractionBits)),
            static_cast<std::uint16_t>(sign | soft::kMaxExponent)};
  }
  // A subnormal: value = fraction · 2^(1 − bias − fractionBits).
  const int lz = std::countl_zero(fraction);
  return {fraction << lz, static_cast<std::uint16_t>(sign | (1 - bias - fractionBits + 63 - lz + 16383))};
}

std::uint64_t SoftExtended::toBinarySlow(std::uint64_t significand, std::uint16_t signExponent, int precision, int bias,
                                         int exponentBits) {
  const SoftExtended x{significand, signExponent};
  const std::uint64_t m = significand;
  const int fractionBits = precision - 1;
  const std::uint64_t signBit = x.sign() ? std::uint64_t{1} << (fractionBits + exponentBits) : 0;
  const std::uint64_t infBits = ((std::uint64_t{1} << exponentBits) - 1) << fractionBits;
  if (x.isUnsupported()) [[unlikely]] {
    // The default NaN of the narrower format, and invalid.
    soft::stickyFlags |= soft::kInvalid;
    return (std::uint64_t{1} << (fractionBits + exponentBits)) | infBits | (std::uint64_t{1} << (fractionBits - 1));
  }
  if (x.exponent() == soft::kMaxExponent) {
    if (x.isInf()) return signBit | infBits;
    // The x87 store of a NaN keeps its leading fraction bits, made quiet;
    // a signalling one raises invalid.
    if ((m & soft::kQuietBit) == 0) soft::stickyFlags |= soft::kInvalid;
    return signBit | infBits | (std::uint64_t{1} << (fractionBits - 1)) | ((m << 1) >> (64 - fractionBits));
  }
  if (m == 0) return signBit;
  const int lz = std::countl_zero(m);
  const std::uint64_t sig = m << lz;
  const int e = (x.exponent() == 0 ? 1 : x.exponent()) - lz - 16383;  // value = sig/2^63 · 2^e
  const int emin = 1 - bias;
  if (e > bias) {
    soft::stickyFlags |= soft::kOverflow;
    return signBit | infBits;
  }
  int shift = 64 - precision;
  std::uint64_t base = 0;
  if (e >= emin) {
    base = static_cast<std::uint64_t>(e + bias - 1) << fractionBits;
  } else {
    shift += emin - e;
    if (shift > 64) return signBit;
  }
  const soft::u128 wide = sig;
  const auto q = static_cast<std::uint64_t>(wide >> shift);
  const auto rem = static_cast<std::uint64_t>(wide & ((soft::u128{1} << shift) - 1));
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const bool up = rem > half || (rem == half && (q & 1) != 0);
  const std::uint64_t bits = base + q + (up ? 1 : 0);
  if (bits >= infBits) soft::stickyFlags |= soft::kOverflow;
  return signBit | bits;
}

SoftExtended SoftExtended::propagateNaN(SoftExtended a, SoftExtended b) {
  // x87: a signalling NaN raises invalid. Of two NaNs a quiet one wins
  // over a signalling one, else the larger significand, else the positive
  // one of opposite signs; the result is made quiet.
  const bool aNaN = a.isNaN(), bNaN = b.isNaN();
  const bool aQuiet = (a.m & soft::kQuietBit) != 0, bQuiet = (b.m & soft::kQuietBit) != 0;
  if ((aNaN && !aQuiet) || (bNaN && !bQuiet)) soft::stickyFlags |= soft::kInvalid;
  SoftExtended r = aNaN ? a : b;
  if (aNaN && bNaN) {
    if (aQuiet != bQuiet)
      r = aQuiet ? a : b;
    else if (a.m != b.m)
      r = a.m > b.m ? a : b;
    else if (a.se != b.se)
      r.se &= 0x7FFF;
  }
  r.m |= soft::kQuietBit;
  return r;
}

SoftExtended SoftExtended::invalid() {
  soft::stickyFlags |= soft::kInvalid;
  return defaultNaN();
}

SoftExtended SoftExtended::addGeneral(std::uint64_t am, std::uint16_t ase, std::uint64_t bm, std::uint16_t bse,
                                      bool subtract) {
  SoftExtended a{am, ase}, b{bm, bse};
  if (a.isUnsupported() || b.isUnsupported()) [[unlikely]]
    return invalid();
  // A zero and a normal number: the number.
  if (b.isZero() && a.exponent() - 1u < soft::kMaxExponent - 1u && (a.m >> 63) != 0) return a;
  if (a.isZero() && b.exponent() - 1u < soft::kMaxExponent - 1u && (b.m >> 63) != 0)
    return {b.m, static_cast<std::uint16_t>(b.se ^ (subtract ? 0x8000 : 0))};
  int ea = a.exponent(), eb = b.exponent();
  if ((ea == soft::kMaxExponent || eb == soft::kMaxExponent) && (a.isNaN() || b.isNaN())) [[unlikely]]
    return propagateNaN(a, b);
  if (subtract) b.se ^= 0x8000;
  if (ea == soft::kMaxExponent || eb == soft::kMaxExponent) [[unlikely]] {
    if (a.isInf() && b.isInf()) return a.sign() == b.sign() ? a : invalid();
    return a.isInf() ? a : b;
  }
  // Exponent 0 scales as 1 (a subnormal, or a pseudo-denormal with its
  // integer bit set).
  if (ea == 0) ea = 1;
  if (eb == 0) eb = 1;
  if (ea < eb || (ea == eb && a.m < b.m)) {  // |a| >= |b| from here on
    std::swap(a, b);
    std::swap(ea, eb);
  }
  const bool same = a.sign() == b.sign();
  const soft::u128 big = static_cast<soft::u128>(a.m) << 63;
  const soft::u128 small = soft::shiftRightSticky(static_cast<soft::u128>(b.m) << 63, ea - eb);
  const soft::u128 s = same ? big + small : big - small;
  if (s == 0) {
    // An exact zero: negative only when both addends are negative zeros.
    return {0, static_cast<std::uint16_t>(same && a.sign() ? 0x8000 : 0)};
  }
  return soft::roundPack(a.sign(), s, ea + 1);
}

SoftExtended SoftExtended::mulGeneral(std::uint64_t am, std::uint16_t ase, std::uint64_t bm, std::uint16_t bse) {
  const SoftExtended a{am, ase}, b{bm, bse};
  if (a.isUnsupported() || b.isUnsupported()) [[unlikely]]
    return invalid();
  const bool negative = a.sign() != b.sign();
  int ea = a.exponent(), eb = b.exponent();
  // A zero and a finite number: a zero.
  if ((a.isZero() && eb != soft::kMaxExponent) || (b.isZero() && ea != soft::kMaxExponent))
    return {0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)};
  if (ea == soft::kMaxExponent || eb == soft::kMaxExponent) [[unlikely]] {
    if (a.isNaN() || b.isNaN()) return propagateNaN(a, b);
    if (a.isZero() || b.isZero()) return invalid();
    return infinity(negative);
  }
  std::uint64_t high, low;
  soft::multiply64(a.m, b.m, high, low);
  const soft::u128 product = (static_cast<soft::u128>(high) << 64) | low;
  if (a.m == 0 || b.m == 0) return {0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)};
  if (ea == 0) ea = 1;
  if (eb == 0) eb = 1;
  return soft::roundPack(negative, product, ea + eb - 16383 + 1);
}

SoftExtended SoftExtended::divGeneral(std::uint64_t am, std::uint16_t ase, std::uint64_t bm, std::uint16_t bse) {
  const SoftExtended a{am, ase}, b{bm, bse};
  // Past this, both significands are normalised or zero, so the quotient of
  // the long division below fits in 64 bits.
  if (a.isUnsupported() || b.isUnsupported()) [[unlikely]]
    return invalid();
  const bool negative = a.sign() != b.sign();
  int ea = a.exponent(), eb = b.exponent();
  if (ea == soft::kMaxExponent || eb == soft::kMaxExponent) [[unlikely]] {
    if (a.isNaN() || b.isNaN()) return propagateNaN(a, b);
    if (a.isInf() && b.isInf()) return invalid();
    if (a.isInf()) return infinity(negative);
    return {0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)};
  }
  if (b.m == 0) [[unlikely]] {
    if (a.m == 0) return invalid();
    soft::stickyFlags |= soft::kDivisionByZero;
    return infinity(negative);
  }
  if (a.m == 0) return {0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)};
  std::uint64_t ma = a.m, mb = b.m;
  if (ea == 0) {
    const int lz = std::countl_zero(ma);
    ma <<= lz;
    ea = 1 - lz;
  }
  if (eb == 0) {
    const int lz = std::countl_zero(mb);
    mb <<= lz;
    eb = 1 - lz;
  }
  // 65 quotient bits (the round bit included) and the remainder as sticky.
  const std::uint64_t high = ma >= mb ? 1 : 0;
  ma -= mb & (0 - high);
  const int e = ea - eb + 16383 - static_cast<int>(high ^ 1);
  std::uint64_t q, r;
  soft::divide128By64(ma, 0, mb, q, r);
  // With the high bit, q's last bit is the round bit; without it, one more
  // quotient bit from the remainder.
  const soft::u128 r2 = static_cast<soft::u128>(r) << 1;
  const std::uint64_t bit = r2 >= mb ? 1 : 0;
  const auto r2Left = static_cast<std::uint64_t>(r2 - (mb & (0 - bit)));
  const std::uint64_t hi = high != 0 ? (q >> 1) | soft::kIntegerBit : q;
  const std::uint64_t round = high != 0 ? q & 1 : bit;
  const std::uint64_t sticky = (high != 0 ? r : r2Left) != 0 ? 1 : 0;
  // The 65-bit quotient, with 62 more zero bits: its top is bit 126.
  return soft::roundPack(negative, (((static_cast<soft::u128>(hi) << 1) | round) << 62) | sticky, e + 1);
}

// ma − mb·2^−d for d <= 1 and |a| >= |b| in exponent (e >= 2): exact in
// 65 bits, rounded at most by its lowest bit.
SoftExtended SoftExtended::nearDifference(std::uint64_t ma, std::uint64_t mb, unsigned d, unsigned e,
                                          unsigned signBit) {
  // Exact in 65 bits: ma·2 − mb·2^(1−d), in units of 2^(e − 16383 − 64),
  // as a 128-bit two's complement number in two halves.
  const std::uint64_t aLow = ma << 1, bLow = mb << (1 - d);
  const std::uint64_t borrow = aLow < bLow ? 1 : 0;
  const std::uint64_t sHigh = (ma >> 63) - ((mb >> 63) & (d ^ 1)) - borrow, sLow = aLow - bLow;
  const std::uint64_t negative = sHigh >> 63;
  // The magnitude: the difference, or its negation.
  const std::uint64_t low = negative != 0 ? 0 - sLow : sLow;
  const std::uint64_t high = negative != 0 ? 0 - sHigh - (sLow != 0 ? 1 : 0) : sHigh;
  signBit ^= static_cast<unsigned>(negative) << 15;
  if (high != 0) return soft::roundedNormal(signBit, (high << 63) | (low >> 1), low << 63, e);
  if (low == 0) return {0, 0};  // x − x is +0
  const auto lz = static_cast<unsigned>(std::countl_zero(low));
  if (e > lz + 1) return {low << lz, static_cast<std::uint16_t>(signBit | (e - 1 - lz))};
  return {low << (e - 2), static_cast<std::uint16_t>(signBit)};  // subnormal, and exact
}

}  // namespace modalsynth
