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
// division by zero and overflow (softExtendedFlags, one set a thread).
//
// Needs unsigned __int128 (GCC and Clang on 64-bit targets and on wasm32).

#include <bit>  // countl_zero; bit casts are the compiler's, which every target has
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__GNUC__) || defined(__clang__)
#define MODALSYNTH_SOFT_INLINE [[gnu::always_inline]] inline
#define MODALSYNTH_SOFT_COLD [[gnu::noinline, gnu::cold]]
#define MODALSYNTH_SOFT_NOINLINE [[gnu::noinline]]
#else
#define MODALSYNTH_SOFT_INLINE inline
#define MODALSYNTH_SOFT_COLD
#define MODALSYNTH_SOFT_NOINLINE
#endif

namespace modalsynth {

namespace soft {
__extension__ typedef unsigned __int128 u128;

enum : unsigned { kInvalid = 1, kDivisionByZero = 4, kOverflow = 8 };
inline thread_local unsigned stickyFlags = 0;

constexpr std::uint16_t kMaxExponent = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
}  // namespace soft

class SoftExtended {
 public:
  std::uint64_t m = 0;   // significand, integer bit included
  std::uint16_t se = 0;  // sign (bit 15) and biased exponent

  constexpr SoftExtended() = default;
  constexpr SoftExtended(std::uint64_t significand, std::uint16_t signExponent) : m(significand), se(signExponent) {}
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

  friend bool operator==(SoftExtended a, SoftExtended b) {
    if (a.isNaN() || b.isNaN()) return false;
    if (a.isZero() && b.isZero()) return true;
    return a.m == b.m && a.se == b.se;
  }
  // Ordered comparisons: a NaN operand raises invalid and compares false.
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

  // 1 when hi, with the bits below it in lo, rounds up to nearest, ties to
  // even: lo + (hi & 1) > 2^63, read off the carry of one addition.
  MODALSYNTH_SOFT_INLINE static std::uint64_t roundsUp(std::uint64_t hi, std::uint64_t lo) {
    std::uint64_t ignored;
    return __builtin_add_overflow(lo, (soft::kIntegerBit - 1) + (hi & 1), &ignored) ? 1 : 0;
  }

  // hi (top bit set) and the bits below it in lo, rounded once, for a biased
  // exponent 1 <= e < 0x7FFE (a carry may raise it by one, never to 0x7FFF);
  // signBit is 0 or 0x8000.
  MODALSYNTH_SOFT_INLINE static SoftExtended roundedNormal(unsigned signBit, std::uint64_t hi, std::uint64_t lo,
                                                           unsigned e) {
    hi += roundsUp(hi, lo);
    if (hi == 0) [[unlikely]] {
      hi = soft::kIntegerBit;
      ++e;
    }
    return {hi, static_cast<std::uint16_t>(signBit | e)};
  }

  // Rounds value = s · 2^(e − 16383 − 127) once to the format (s > 0): a
  // normal or subnormal result, or an overflow.
  MODALSYNTH_SOFT_INLINE static SoftExtended roundPack(bool negative, soft::u128 s, int e) {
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
        hi = soft::kIntegerBit;
        ++e;
      } else if (e == 0 && (hi & soft::kIntegerBit) != 0) {
        e = 1;
      }
    }
    if (e >= soft::kMaxExponent) [[unlikely]]
      return overflow(negative);
    return {hi, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | e)};
  }

 private:
  static int clz128(soft::u128 s) {
    const auto hi = static_cast<std::uint64_t>(s >> 64);
    return hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<std::uint64_t>(s));
  }
  static soft::u128 shiftRightSticky(soft::u128 s, int n) {
    if (n == 0) return s;
    if (n >= 128) return s != 0 ? 1 : 0;
    const soft::u128 lost = s & ((soft::u128{1} << n) - 1);
    return (s >> n) | (lost != 0 ? 1 : 0);
  }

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

  // An infinity, a NaN or a subnormal.
  template <class Bits>
  MODALSYNTH_SOFT_COLD static SoftExtended fromBinarySpecial(Bits bits, int fractionBits, int exponentBits, int bias) {
    const bool negative = (bits >> (fractionBits + exponentBits)) != 0;
    const int maxExp = (1 << exponentBits) - 1;
    const int e = static_cast<int>((bits >> fractionBits) & static_cast<Bits>(maxExp));
    const std::uint64_t fraction = bits & ((Bits{1} << fractionBits) - 1);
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
    return toBinarySlow(precision, bias, exponentBits);
  }

  MODALSYNTH_SOFT_COLD std::uint64_t toBinarySlow(int precision, int bias, int exponentBits) const {
    const int fractionBits = precision - 1;
    const std::uint64_t signBit = sign() ? std::uint64_t{1} << (fractionBits + exponentBits) : 0;
    const std::uint64_t infBits = ((std::uint64_t{1} << exponentBits) - 1) << fractionBits;
    if (exponent() == soft::kMaxExponent) {
      if (isInf()) return signBit | infBits;
      // The x87 store of a NaN keeps its leading fraction bits, made quiet;
      // a signalling one raises invalid.
      if ((m & soft::kQuietBit) == 0) soft::stickyFlags |= soft::kInvalid;
      return signBit | infBits | (std::uint64_t{1} << (fractionBits - 1)) | ((m << 1) >> (64 - fractionBits));
    }
    if (m == 0) return signBit;
    const int lz = std::countl_zero(m);
    const std::uint64_t sig = m << lz;
    const int e = (exponent() == 0 ? 1 : exponent()) - lz - 16383;  // value = sig/2^63 · 2^e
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

  MODALSYNTH_SOFT_COLD static SoftExtended propagateNaN(SoftExtended a, SoftExtended b) {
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

  MODALSYNTH_SOFT_COLD static SoftExtended overflow(bool negative) {
    soft::stickyFlags |= soft::kOverflow;
    return infinity(negative);
  }

  MODALSYNTH_SOFT_COLD static SoftExtended invalid() {
    soft::stickyFlags |= soft::kInvalid;
    return defaultNaN();
  }

  MODALSYNTH_SOFT_COLD static SoftExtended addGeneral(SoftExtended a, SoftExtended b, bool subtract) {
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
    if (ea < eb || (ea == eb && a.m < b.m)) {  // |a| >= |b| from here on
      std::swap(a, b);
      std::swap(ea, eb);
    }
    const bool same = a.sign() == b.sign();
    if (ea == 0) ea = 1;
    if (eb == 0) eb = 1;
    const soft::u128 big = static_cast<soft::u128>(a.m) << 63;
    const soft::u128 small = shiftRightSticky(static_cast<soft::u128>(b.m) << 63, ea - eb);
    const soft::u128 s = same ? big + small : big - small;
    if (s == 0) {
      // An exact zero: negative only when both addends are negative zeros.
      return {0, static_cast<std::uint16_t>(same && a.sign() ? 0x8000 : 0)};
    }
    return roundPack(a.sign(), s, ea + 1);
  }

  MODALSYNTH_SOFT_COLD static SoftExtended mulGeneral(SoftExtended a, SoftExtended b) {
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
    const soft::u128 product = static_cast<soft::u128>(a.m) * b.m;
    if (a.m == 0 || b.m == 0) return {0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)};
    if (ea == 0) ea = 1;
    if (eb == 0) eb = 1;
    return roundPack(negative, product, ea + eb - 16383 + 1);
  }

  MODALSYNTH_SOFT_COLD static SoftExtended divGeneral(SoftExtended a, SoftExtended b) {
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
    divide128By64(ma, 0, mb, q, r);
    // With the high bit, q's last bit is the round bit; without it, one more
    // quotient bit from the remainder.
    const soft::u128 r2 = static_cast<soft::u128>(r) << 1;
    const std::uint64_t bit = r2 >= mb ? 1 : 0;
    const auto r2Left = static_cast<std::uint64_t>(r2 - (mb & (0 - bit)));
    const std::uint64_t hi = high != 0 ? (q >> 1) | soft::kIntegerBit : q;
    const std::uint64_t round = high != 0 ? q & 1 : bit;
    const std::uint64_t sticky = (high != 0 ? r : r2Left) != 0 ? 1 : 0;
    // The 65-bit quotient, with 62 more zero bits: its top is bit 126.
    return roundPack(negative, (((static_cast<soft::u128>(hi) << 1) | round) << 62) | sticky, e + 1);
  }

  // The operations: a short path for normal operands and normal results,
  // which the formulas almost always meet, and the general one (above) for
  // everything else. The short paths give the general path's bits.

  // lowest <= x <= highest, in one comparison.
  MODALSYNTH_SOFT_INLINE static bool within(unsigned x, unsigned lowest, unsigned highest) {
    return x - lowest <= highest - lowest;
  }

  // ma − mb·2^−d for d <= 1 and |a| >= |b| in exponent (e >= 2): exact in
  // 65 bits, rounded at most by its lowest bit.
  MODALSYNTH_SOFT_NOINLINE static SoftExtended nearDifference(std::uint64_t ma, std::uint64_t mb, unsigned d,
                                                              unsigned e, unsigned signBit) {
    // Exact in 65 bits: ma·2 − mb·2^(1−d), in units of 2^(e − 16383 − 64).
    const soft::u128 s = (static_cast<soft::u128>(ma) << 1) - (static_cast<soft::u128>(mb) << (1 - d));
    const auto negative = static_cast<std::uint64_t>(s >> 127);
    const soft::u128 magnitude = negative != 0 ? 0 - s : s;
    signBit ^= static_cast<unsigned>(negative) << 15;
    const auto high = static_cast<std::uint64_t>(magnitude >> 64);
    const auto low = static_cast<std::uint64_t>(magnitude);
    if (high != 0) return roundedNormal(signBit, (high << 63) | (low >> 1), low << 63, e);
    if (low == 0) return {0, 0};  // x − x is +0
    const auto lz = static_cast<unsigned>(std::countl_zero(low));
    if (e > lz + 1) return {low << lz, static_cast<std::uint16_t>(signBit | (e - 1 - lz))};
    return {low << (e - 2), static_cast<std::uint16_t>(signBit)};  // subnormal, and exact
  }

  MODALSYNTH_SOFT_INLINE static SoftExtended add(SoftExtended a, SoftExtended b, bool subtract) {
    const unsigned ea = a.se & 0x7FFFu, eb = b.se & 0x7FFFu;
    // Below 0x7FFD a sum's carry cannot reach the infinities; from 2 up a
    // result that loses a bit stays normal.
    if (!within(ea, 2, soft::kMaxExponent - 3) || !within(eb, 2, soft::kMaxExponent - 3)) [[unlikely]]
      return addGeneral(a, b, subtract);
    const unsigned flip = subtract ? 0x8000u : 0u;
    const bool opposite = ((a.se ^ b.se ^ flip) & 0x8000u) != 0;
    // The larger exponent first; its sign is the result's, unless a
    // difference of equal exponents turns negative.
    unsigned signBit = ea >= eb ? a.se & 0x8000u : (b.se ^ flip) & 0x8000u;
    const std::uint64_t ma = ea >= eb ? a.m : b.m, mb = ea >= eb ? b.m : a.m;
    const unsigned e = ea >= eb ? ea : eb, d = ea >= eb ? ea - eb : eb - ea;
    if (opposite && d <= 1) return nearDifference(ma, mb, d, e, signBit);
    if (d >= 64) [[unlikely]]
      return addGeneral(a, b, subtract);
    // mb aligned below ma: hi, and the bits shifted out in lo.
    const std::uint64_t hi = mb >> d, lo = (mb << (63 - d)) << 1;
    if (!opposite) {
      const std::uint64_t sum = ma + hi;
      const std::uint64_t carry = sum < ma ? 1 : 0;  // one bit more
      const std::uint64_t top = carry != 0 ? (sum >> 1) | soft::kIntegerBit : sum;
      const std::uint64_t below = carry != 0 ? (sum << 63) | (lo >> 1) | (lo & 1) : lo;
      return roundedNormal(signBit, top, below, e + static_cast<unsigned>(carry));
    }
    // d >= 2: at most one bit of cancellation.
    const std::uint64_t diff = ma - hi - (lo != 0 ? 1 : 0);
    const std::uint64_t low = 0 - lo;
    const std::uint64_t shift = (diff >> 63) ^ 1;
    return roundedNormal(signBit, (diff << shift) | ((low >> 63) & shift), (low << shift) | (low & 1),
                         e - static_cast<unsigned>(shift));
  }

  MODALSYNTH_SOFT_INLINE static SoftExtended mul(SoftExtended a, SoftExtended b) {
    const unsigned ea = a.se & 0x7FFFu, eb = b.se & 0x7FFFu;
    // The result's exponent is e or e + 1 (wrapping when below 1).
    const unsigned e = ea + eb - 16383;
    if (!within(ea, 1, soft::kMaxExponent - 1) || !within(eb, 1, soft::kMaxExponent - 1) ||
        !within(e, 1, soft::kMaxExponent - 3)) [[unlikely]]
      return mulGeneral(a, b);
    const soft::u128 product = static_cast<soft::u128>(a.m) * b.m;
    // The product's top bit is bit 127 or 126; doubled in the second case.
    const auto top = static_cast<unsigned>(product >> 127);
    const soft::u128 normal = product + (product & (0 - static_cast<soft::u128>(top ^ 1)));
    return roundedNormal((a.se ^ b.se) & 0x8000u, static_cast<std::uint64_t>(normal >> 64),
                         static_cast<std::uint64_t>(normal), e + top);
  }

  MODALSYNTH_SOFT_INLINE static SoftExtended div(SoftExtended a, SoftExtended b) {
    const unsigned ea = a.se & 0x7FFFu, eb = b.se & 0x7FFFu;
    // Both normal with their integer bits (so the quotient fits in 64 bits);
    // the result's exponent is e or e + 1 (wrapping when below 1).
    const unsigned e = ea - eb + 16382;
    if (!within(ea, 1, soft::kMaxExponent - 1) || !within(eb, 1, soft::kMaxExponent - 1) ||
        !within(e, 1, soft::kMaxExponent - 3) || ((a.m & b.m) >> 63) == 0) [[unlikely]]
      return divGeneral(a, b);
    // a.m · 2^64 / b.m, halved where a.m >= b.m: a 64-bit quotient with
    // its top bit set and the remainder, which decides the rounding.
    const unsigned high = a.m >= b.m ? 1 : 0;
    std::uint64_t q, r;
    divide128By64(a.m >> high, (a.m << 63) & (0 - static_cast<std::uint64_t>(high)), b.m, q, r);
    // Up when r/b.m > 1/2, or = 1/2 with q odd: r + (q & 1) > b.m − r.
    q += b.m - r < r + (q & 1) ? 1 : 0;
    if (q == 0) [[unlikely]]
      return {soft::kIntegerBit, static_cast<std::uint16_t>(((a.se ^ b.se) & 0x8000u) | (e + high + 1))};
    return {q, static_cast<std::uint16_t>(((a.se ^ b.se) & 0x8000u) | (e + high))};
  }

  // (high · 2^64 + low) / divisor and its remainder, for high < divisor.
  MODALSYNTH_SOFT_INLINE static void divide128By64(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                                   std::uint64_t& q, std::uint64_t& r) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    asm("divq %4" : "=a"(q), "=d"(r) : "a"(low), "d"(high), "rm"(divisor) : "cc");
#else
    const soft::u128 dividend = (static_cast<soft::u128>(high) << 64) | low;
    q = static_cast<std::uint64_t>(dividend / divisor);
    r = static_cast<std::uint64_t>(dividend - static_cast<soft::u128>(q) * divisor);
#endif
  }

  static bool ordered(SoftExtended a, SoftExtended b) {
    if (a.isNaN() || b.isNaN()) [[unlikely]] {
      soft::stickyFlags |= soft::kInvalid;
      return false;
    }
    return true;
  }

  // a < b, for operands that are not NaNs.
  static bool less(SoftExtended a, SoftExtended b) {
    if (a.isZero() && b.isZero()) return false;
    if (a.sign() != b.sign()) return a.sign();
    const soft::u128 ka = (static_cast<soft::u128>(a.exponent()) << 64) | a.m;
    const soft::u128 kb = (static_cast<soft::u128>(b.exponent()) << 64) | b.m;
    return a.sign() ? kb < ka : ka < kb;
  }
};

namespace soft {

// Unsigned big integers, little-endian 32-bit words, for exact decimal input.
class BigUnsigned {
 public:
  std::vector<std::uint32_t> w;

  bool isZero() const { return w.empty(); }
  void trim() {
    while (!w.empty() && w.back() == 0) w.pop_back();
  }
  void mulAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& word : w) {
      const std::uint64_t t = static_cast<std::uint64_t>(word) * factor + carry;
      word = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) w.push_back(static_cast<std::uint32_t>(carry));
  }
  int bitLength() const {
    if (w.empty()) return 0;
    return static_cast<int>(w.size() * 32) - std::countl_zero(w.back());
  }
  bool bit(int i) const {
    const auto word = static_cast<std::size_t>(i / 32);
    return word < w.size() && ((w[word] >> (i % 32)) & 1) != 0;
  }
  void shiftLeft(int n) {
    if (w.empty() || n == 0) return;
    const auto words = static_cast<std::size_t>(n / 32);
    const int bits = n % 32;
    w.insert(w.begin(), words, 0);
    if (bits != 0) {
      std::uint32_t carry = 0;
      for (std::size_t i = words; i < w.size(); ++i) {
        const std::uint32_t next = w[i] >> (32 - bits);
        w[i] = (w[i] << bits) | carry;
        carry = next;
      }
      if (carry != 0) w.push_back(carry);
    }
  }
  void shiftRightOne() {
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = (w[i] >> 1) | (i + 1 < w.size() ? (w[i + 1] << 31) : 0);
    trim();
  }
  friend bool operator>=(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.w.size() != b.w.size()) return a.w.size() > b.w.size();
    for (std::size_t i = a.w.size(); i-- > 0;)
      if (a.w[i] != b.w[i]) return a.w[i] > b.w[i];
    return true;
  }
  void subtract(const BigUnsigned& b) {  // *this >= b
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
      std::int64_t t = static_cast<std::int64_t>(w[i]) - borrow - (i < b.w.size() ? b.w[i] : 0);
      borrow = t < 0 ? 1 : 0;
      w[i] = static_cast<std::uint32_t>(t + (borrow << 32));
    }
    trim();
  }
  // The top 128 bits, the lower ones collapsed into the lowest (sticky).
  u128 top128(int& shifted) const {
    const int length = bitLength();
    shifted = length > 128 ? length - 128 : 0;
    u128 r = 0;
    for (int i = length - 1; i >= shifted; --i) r = (r << 1) | (bit(i) ? 1 : 0);
    bool sticky = false;
    for (int i = 0; i < shifted && !sticky; ++i) sticky = bit(i);
    return r | (sticky ? 1 : 0);
  }
};

}  // namespace soft

inline std::optional<SoftExtended> SoftExtended::fromDecimal(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::uint16_t signBits = negative ? 0x8000 : 0;

  // Significant digits (at most kMaxDigits of them; any non-zero digit beyond
  // stands as one more 1, which keeps every rounding decision) and the power
  // of ten that scales them.
  constexpr std::size_t kMaxDigits = 20000;
  std::string digits;
  long long scale = 0;
  bool anyDigit = false;
  bool dropped = false;
  bool point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    anyDigit = true;
    if (c == '0' && digits.empty()) {
      if (point) --scale;
      continue;
    }
    if (digits.size() < kMaxDigits) {
      digits.push_back(c);
      if (point) --scale;
    } else {
      if (c != '0') dropped = true;
      if (!point) ++scale;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    if (i == n) return std::nullopt;
    long long e = 0;
    for (; i < n; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      if (e < 1000000000) e = e * 10 + (text[i] - '0');
    }
    scale += expNegative ? -e : e;
  }
  if (i != n) return std::nullopt;
  if (digits.empty()) return SoftExtended(0, signBits);
  if (dropped) {
    digits.push_back('1');
    --scale;
  }

  // The leading digit's decimal exponent bounds the magnitude: the largest
  // finite value is about 1.19e4932, half the smallest subnormal 1.82e-4951.
  const long long lead = scale + static_cast<long long>(digits.size()) - 1;
  if (lead > 4933) {
    soft::stickyFlags |= soft::kOverflow;
    return infinity(negative);
  }
  if (lead < -4952) return SoftExtended(0, signBits);

  soft::BigUnsigned value;
  for (std::size_t k = 0; k < digits.size(); k += 9) {
    std::uint32_t chunk = 0, factor = 1;
    for (std::size_t j = k; j < digits.size() && j < k + 9; ++j) {
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[j] - '0');
      factor *= 10;
    }
    value.mulAdd(factor, chunk);
  }
  soft::BigUnsigned power;  // 5^|scale|
  power.w.push_back(1);
  for (long long k = scale < 0 ? -scale : scale; k > 0; k -= 13) {
    std::uint32_t factor = 1220703125u;  // 5^13
    if (k < 13) {
      factor = 1;
      for (long long j = 0; j < k; ++j) factor *= 5;
    }
    power.mulAdd(factor, 0);
  }

  if (scale >= 0) {
    // digits · 5^scale · 2^scale, exactly.
    soft::BigUnsigned product;
    product.w.assign(value.w.size() + power.w.size(), 0);
    for (std::size_t a = 0; a < value.w.size(); ++a) {
      std::uint64_t carry = 0;
      for (std::size_t b = 0; b < power.w.size(); ++b) {
        const std::uint64_t t = static_cast<std::uint64_t>(value.w[a]) * power.w[b] + product.w[a + b] + carry;
        product.w[a + b] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      product.w[a + power.w.size()] = static_cast<std::uint32_t>(carry);
    }
    product.trim();
    int shifted = 0;
    const soft::u128 top = product.top128(shifted);
    return roundPack(negative, top, static_cast<int>(scale) + shifted + 16383 + 127);
  }

  // digits · 2^scale / 5^-scale: a quotient of 125 to 127 bits and the
  // remainder as sticky.
  const int shift = power.bitLength() - value.bitLength() + 126;
  if (shift > 0)
    value.shiftLeft(shift);
  else
    power.shiftLeft(-shift);
  soft::u128 quotient = 0;
  soft::BigUnsigned divisor = power;
  divisor.shiftLeft(127);
  for (int bitIndex = 127; bitIndex >= 0; --bitIndex) {
    quotient <<= 1;
    if (value >= divisor) {
      value.subtract(divisor);
      quotient |= 1;
    }
    divisor.shiftRightOne();
  }
  if (!value.isZero()) quotient |= 1;
  return roundPack(negative, quotient, static_cast<int>(scale) - shift + 16383 + 127);
}

inline bool isInfinite(SoftExtended x) { return x.isInf(); }
inline bool isNotANumber(SoftExtended x) { return x.isNaN(); }
inline bool isZero(SoftExtended x) { return x.isZero(); }
inline float toSingle(SoftExtended x) { return x.toFloat(); }
inline double toDouble(SoftExtended x) { return x.toDouble(); }

}  // namespace modalsynth
