// SPDX-License-Identifier: GPL-3.0-or-later
// The software extended type against the x87 itself: random operands drawn to
// hit exact ties and near-ties, cancellation, subnormal results, overflow,
// floats and doubles as the formulas use them, zeros, infinities and NaNs.
// Every result must have the same bits and raise the same sticky flags
// (invalid operation, division by zero, overflow).
//
// MODALSYNTH_DIFFERENTIAL_CASES sets the number of cases an operation
// (default 10^7).

#include <fenv.h>
#include <gtest/gtest.h>
#include <locale.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "arith/soft_extended.h"

#if LDBL_MANT_DIG == 64 && defined(__x86_64__)

namespace modalsynth {
namespace {

constexpr int kHardwareFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

long casesPerOperation() {
  const char* text = std::getenv("MODALSYNTH_DIFFERENTIAL_CASES");
  return text != nullptr ? std::atol(text) : 10'000'000L;
}

SoftExtended soft(long double x) {
  SoftExtended s;
  std::memcpy(&s.m, &x, 8);
  std::memcpy(&s.se, reinterpret_cast<const char*>(&x) + 8, 2);
  return s;
}
long double hard(SoftExtended s) {
  long double x = 0;
  std::memcpy(&x, &s.m, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &s.se, 2);
  return x;
}
bool sameBits(long double x, SoftExtended s) {
  const SoftExtended h = soft(x);
  return h.m == s.m && h.se == s.se;
}
std::string show(SoftExtended s) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "[%04x %016llx] %La", s.se, static_cast<unsigned long long>(s.m), hard(s));
  return buffer;
}

// The flags as the x87 and the software type report them, in one encoding.
unsigned softFlags() {
  return ((soft::stickyFlags & soft::kInvalid) ? 1u : 0u) | ((soft::stickyFlags & soft::kDivisionByZero) ? 2u : 0u) |
         ((soft::stickyFlags & soft::kOverflow) ? 4u : 0u);
}
unsigned hardFlags() {
  const int raised = std::fetestexcept(kHardwareFlags);
  return ((raised & FE_INVALID) ? 1u : 0u) | ((raised & FE_DIVBYZERO) ? 2u : 0u) | ((raised & FE_OVERFLOW) ? 4u : 0u);
}
void clearFlags() {
  std::feclearexcept(FE_ALL_EXCEPT);
  soft::stickyFlags = 0;
}

template <class T>
inline void fence(T& value) {
  asm volatile("" : "+m"(value));
}

class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t bits() { return rng_(); }
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

  // A significand: random, sparse (few set bits: exact ties in sums and
  // products), all ones, just above a power of two, or a float's or a double's.
  std::uint64_t significand() {
    switch (below(7)) {
      case 0:
      case 1:
        return bits() | soft::kIntegerBit;
      case 2: {
        std::uint64_t m = soft::kIntegerBit;
        for (int k = below(4); k >= 0; --k) m |= std::uint64_t{1} << below(64);
        return m;
      }
      case 3:
        return ~std::uint64_t{0} << below(64);
      case 4:
        return (bits() | soft::kIntegerBit) & ~((std::uint64_t{1} << 40) - 1);  // a float's 24 bits
      case 5:
        return soft::kIntegerBit + static_cast<std::uint64_t>(below(256));
      default:
        return (bits() | soft::kIntegerBit) & ~((std::uint64_t{1} << 11) - 1);  // a double's 53 bits
    }
  }

  int exponent() {
    switch (below(8)) {
      case 0:
        return 1 + below(0x7FFE);  // anywhere
      case 1:
        return below(70);  // subnormal or next to it
      case 2:
        return 0x7FFE - below(70);  // next to overflow
      case 3:
        return 16383 - 1022 - 60 + below(120);  // double's lower boundary
      case 4:
        return 16383 + 1023 - 4 + below(8);  // double's upper boundary
      case 5:
        return 16383 - 126 - 30 + below(60);  // float's lower boundary
      case 6:
        return 16383 + 127 - 4 + below(8);  // float's upper boundary
      default:
        return 16383 - 40 + below(80);  // the formulas' values
    }
  }

  SoftExtended value() {
    const std::uint16_t sign = (bits() & 1) ? 0x8000 : 0;
    switch (below(44)) {
      case 40:  // an unnormal: the integer bit clear with an exponent in range
        return {significand() >> (1 + below(63)), static_cast<std::uint16_t>(sign | (1 + below(0x7FFE)))};
      case 41:  // a pseudo-infinity or a pseudo-NaN: the integer bit clear at the top exponent
        return {below(4) == 0 ? 0 : bits() >> 1, static_cast<std::uint16_t>(sign | 0x7FFF)};
      case 42:  // a pseudo-denormal: exponent 0 with the integer bit set
        return {bits() | soft::kIntegerBit, sign};
      case 0:
        return {0, sign};  // signed zero
      case 1:
        return SoftExtended::infinity(sign != 0);
      case 2:  // a NaN, quiet or signalling
        return {soft::kIntegerBit | (bits() >> 1) | (below(2) ? soft::kQuietBit : 1),
                static_cast<std::uint16_t>(sign | 0x7FFF)};
      case 3:
      case 4:
      case 5:
      case 6:
        return soft(static_cast<long double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits()))));
      case 7:
      case 8:
      case 9:
      case 10:
        return soft(static_cast<long double>(std::bit_cast<double>(bits())));
      default:
        break;
    }
    const int e = exponent();
    std::uint64_t m = significand();
    if (e == 0) m >>= 1 + below(63);  // subnormal
    return {m, static_cast<std::uint16_t>(sign | e)};
  }

  // A second operand near the first: close in magnitude (cancellation), just
  // below a's binade (cancellation across a binade), a few binades away with
  // a sparse significand (ties and near-ties of sums), or independent.
  SoftExtended partner(SoftExtended a) {
    const int ea = a.exponent();
    switch (below(5)) {
      case 0: {  // next to a or -a: cancellation
        SoftExtended b = a;
        b.m += static_cast<std::uint64_t>(below(16)) - 8;
        if (ea != 0) b.m |= soft::kIntegerBit;
        if (below(2)) b.se ^= 0x8000;
        return b;
      }
      case 1: {  // 60 to 70 binades below: sums land on or next to ties
        const int e = ea - 60 - below(11);
        if (e <= 0 || ea == 0x7FFF) return value();
        std::uint64_t m = soft::kIntegerBit;
        if (below(2)) m |= std::uint64_t{1} << below(63);
        if (below(2)) m = ~m | soft::kIntegerBit;
        return {m, static_cast<std::uint16_t>((bits() & 0x8000) | e)};
      }
      case 4: {  // the binade below: all ones, or nearly
        if (ea <= 1 || ea == 0x7FFF) return value();
        return {~std::uint64_t{0} - static_cast<std::uint64_t>(below(256)),
                static_cast<std::uint16_t>((bits() & 0x8000) | (ea - 1))};
      }
      default:
        return value();
    }
  }

 private:
  std::mt19937_64 rng_;
};

template <class HardOp, class SoftOp>
void compareBinary(const char* name, std::uint64_t seed, HardOp hardOp, SoftOp softOp) {
  Operands draw(seed);
  long differences = 0;
  const long cases = casesPerOperation();
  for (long i = 0; i < cases; ++i) {
    const SoftExtended a = draw.value();
    const SoftExtended b = (i & 1) ? draw.partner(a) : draw.value();
    long double x = hard(a), y = hard(b);
    fence(x);
    fence(y);
    clearFlags();
    long double r = hardOp(x, y);
    fence(r);
    const unsigned hf = hardFlags();
    const SoftExtended s = softOp(a, b);
    const unsigned sf = softFlags();
    if (!sameBits(r, s) || hf != sf) {
      if (++differences <= 10)
        ADD_FAILURE() << name << ' ' << show(a) << ", " << show(b) << ": x87 " << show(soft(r)) << " flags " << hf
                      << ", software " << show(s) << " flags " << sf;
    }
  }
  EXPECT_EQ(differences, 0) << name << " over " << cases << " cases";
}

TEST(SoftExtendedAgainstX87, Addition) {
  compareBinary(
      "+", 1, [](long double x, long double y) { return x + y; }, [](SoftExtended a, SoftExtended b) { return a + b; });
}
TEST(SoftExtendedAgainstX87, Subtraction) {
  compareBinary(
      "-", 2, [](long double x, long double y) { return x - y; }, [](SoftExtended a, SoftExtended b) { return a - b; });
}
TEST(SoftExtendedAgainstX87, Multiplication) {
  compareBinary(
      "*", 3, [](long double x, long double y) { return x * y; }, [](SoftExtended a, SoftExtended b) { return a * b; });
}
TEST(SoftExtendedAgainstX87, Division) {
  compareBinary(
      "/", 4, [](long double x, long double y) { return x / y; }, [](SoftExtended a, SoftExtended b) { return a / b; });
}
TEST(SoftExtendedAgainstX87, NegationAndMagnitude) {
  compareBinary(
      "neg", 5, [](long double x, long double) { return -x; }, [](SoftExtended a, SoftExtended) { return -a; });
  compareBinary(
      "fabs", 6, [](long double x, long double) { return __builtin_fabsl(x); },
      [](SoftExtended a, SoftExtended) { return fabs(a); });
}

// Encodings the x87 rejects as operands (the integer bit clear with a
// non-zero exponent: unnormals, pseudo-infinities, pseudo-NaNs) and one it
// accepts (a pseudo-denormal), each with its neighbours in every operation.
TEST(SoftExtendedAgainstX87, UnsupportedEncodings) {
  const SoftExtended one{soft::kIntegerBit, 0x3FFF};
  const SoftExtended cases[][2] = {
      {one, {1, 0x3FFF}},                           // dividing by an unnormal
      {{0x4000000000000000, 0x3FFF}, one},          // an unnormal dividend
      {{0, 0x4005}, one},                           // an unnormal zero
      {{0, 0x7FFF}, one},                           // a pseudo-infinity
      {{0x4000000000000000, 0xFFFF}, one},          // a pseudo-NaN, its quiet bit set
      {{1, 0x7FFF}, {0xC000000000000000, 0x7FFF}},  // a pseudo-NaN beside a quiet NaN
      {{0x4000000000000001, 0x0001}, {0, 0x7FFF}},  // an unnormal beside a pseudo-infinity
      {{soft::kIntegerBit | 5, 0x0000}, one},       // a pseudo-denormal: a number
      {{soft::kIntegerBit, 0x8000}, {soft::kIntegerBit, 0x0000}},
  };
  using Op = long double (*)(long double, long double);
  using SoftOp = SoftExtended (*)(SoftExtended, SoftExtended);
  const struct {
    const char* name;
    Op hardOp;
    SoftOp softOp;
  } ops[] = {
      {"+", [](long double x, long double y) { return x + y; }, [](SoftExtended a, SoftExtended b) { return a + b; }},
      {"-", [](long double x, long double y) { return x - y; }, [](SoftExtended a, SoftExtended b) { return a - b; }},
      {"*", [](long double x, long double y) { return x * y; }, [](SoftExtended a, SoftExtended b) { return a * b; }},
      {"/", [](long double x, long double y) { return x / y; }, [](SoftExtended a, SoftExtended b) { return a / b; }},
  };
  for (const auto& pair : cases) {
    for (int swap = 0; swap < 2; ++swap) {
      const SoftExtended a = pair[swap], b = pair[1 - swap];
      for (const auto& op : ops) {
        long double x = hard(a), y = hard(b);
        fence(x);
        fence(y);
        clearFlags();
        long double r = op.hardOp(x, y);
        fence(r);
        const unsigned hf = hardFlags();
        const SoftExtended s = op.softOp(a, b);
        EXPECT_TRUE(sameBits(r, s) && hf == softFlags())
            << show(a) << ' ' << op.name << ' ' << show(b) << ": x87 " << show(soft(r)) << " flags " << hf
            << ", software " << show(s) << " flags " << softFlags();
      }
      long double x = hard(a), y = hard(b);
      fence(x);
      fence(y);
      clearFlags();
      const bool equal = x == y, less = x < y;
      const unsigned hf = hardFlags();
      clearFlags();
      EXPECT_EQ(a == b, equal) << show(a) << " == " << show(b);
      const unsigned equalFlags = softFlags();
      soft::stickyFlags = 0;
      EXPECT_EQ(a < b, less) << show(a) << " < " << show(b);
      EXPECT_EQ(equalFlags | softFlags(), hf) << show(a) << " == and < " << show(b);
      clearFlags();
      float f = static_cast<float>(x);
      fence(f);
      const unsigned floatFlags = hardFlags();
      const float g = a.toFloat();
      EXPECT_TRUE(std::bit_cast<std::uint32_t>(f) == std::bit_cast<std::uint32_t>(g) && floatFlags == softFlags())
          << show(a) << " to float: x87 " << std::hexfloat << f << " flags " << floatFlags << ", software " << g
          << " flags " << softFlags();
    }
  }
}

// Each comparison on its own, its flags too: the ordered ones (<, >, <=, >=)
// raise invalid for every NaN, equality only for a signalling one, and a
// merged check would let the first hide the second.
TEST(SoftExtendedAgainstX87, Comparisons) {
  auto asValue = [](bool result) { return static_cast<long double>(result ? 1.0 : 0.0); };
  auto softResult = [&asValue](bool result) {
    const unsigned flags = soft::stickyFlags;
    const SoftExtended r = soft(asValue(result));
    soft::stickyFlags = flags;
    return r;
  };
  compareBinary(
      "<", 7, [&](long double x, long double y) { return asValue(x < y); },
      [&](SoftExtended a, SoftExtended b) { return softResult(a < b); });
  compareBinary(
      ">", 14, [&](long double x, long double y) { return asValue(x > y); },
      [&](SoftExtended a, SoftExtended b) { return softResult(a > b); });
  compareBinary(
      "<=", 15, [&](long double x, long double y) { return asValue(x <= y); },
      [&](SoftExtended a, SoftExtended b) { return softResult(a <= b); });
  compareBinary(
      ">=", 16, [&](long double x, long double y) { return asValue(x >= y); },
      [&](SoftExtended a, SoftExtended b) { return softResult(a >= b); });
  compareBinary(
      "==", 17, [&](long double x, long double y) { return asValue(x == y); },
      [&](SoftExtended a, SoftExtended b) { return softResult(a == b); });
  compareBinary(
      "!=", 18, [&](long double x, long double y) { return asValue(x != y); },
      [&](SoftExtended a, SoftExtended b) { return softResult(a != b); });
}

// Rounding to float and to double: the value as the x87 store gives it, its
// bits, and the overflow flag.
template <class Narrow>
void compareNarrowing(const char* name, std::uint64_t seed) {
  Operands draw(seed);
  long differences = 0;
  const long cases = casesPerOperation();
  for (long i = 0; i < cases; ++i) {
    const SoftExtended a = draw.value();
    long double x = hard(a);
    fence(x);
    clearFlags();
    Narrow r = static_cast<Narrow>(x);
    fence(r);
    const unsigned hf = hardFlags();
    Narrow s;
    if constexpr (sizeof(Narrow) == 4)
      s = a.toFloat();
    else
      s = a.toDouble();
    const unsigned sf = softFlags();
    if (std::memcmp(&r, &s, sizeof r) != 0 || hf != sf) {
      if (++differences <= 10)
        ADD_FAILURE() << name << ' ' << show(a) << ": x87 " << std::hexfloat << r << " flags " << hf << ", software "
                      << s << " flags " << sf;
    }
  }
  EXPECT_EQ(differences, 0) << name << " over " << cases << " cases";
}

TEST(SoftExtendedAgainstX87, ToFloat) { compareNarrowing<float>("to float", 8); }
TEST(SoftExtendedAgainstX87, ToDouble) { compareNarrowing<double>("to double", 9); }

template <class Wide, class Bits>
void compareWidening(const char* name, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  long differences = 0;
  const long cases = casesPerOperation();
  for (long i = 0; i < cases; ++i) {
    std::uint64_t raw = rng();
    // Now and then a subnormal, an infinity or a NaN.
    if ((raw & 15) == 0) raw &= sizeof(Bits) == 4 ? 0x807FFFFFull : 0x800FFFFFFFFFFFFFull;
    if ((raw & 15) == 1) raw |= sizeof(Bits) == 4 ? 0x7F800000ull : 0x7FF0000000000000ull;
    Wide w = std::bit_cast<Wide>(static_cast<Bits>(raw));
    fence(w);
    clearFlags();
    long double x = w;
    fence(x);
    const unsigned hf = hardFlags();
    const SoftExtended s(w);
    const unsigned sf = softFlags();
    if (!sameBits(x, s) || hf != sf) {
      if (++differences <= 10)
        ADD_FAILURE() << name << ' ' << std::hexfloat << w << ": x87 " << show(soft(x)) << " flags " << hf
                      << ", software " << show(s) << " flags " << sf;
    }
  }
  EXPECT_EQ(differences, 0) << name << " over " << cases << " cases";
}

TEST(SoftExtendedAgainstX87, FromFloat) { compareWidening<float, std::uint32_t>("from float", 10); }
TEST(SoftExtendedAgainstX87, FromDouble) { compareWidening<double, std::uint64_t>("from double", 11); }

// Chains as the formulas write them: float and double operands, products,
// quotients and sums of their results, each step compared.
TEST(SoftExtendedAgainstX87, FormulaChains) {
  std::mt19937_64 rng(12);
  long differences = 0;
  const long cases = casesPerOperation() / 4;
  auto floatNear = [&rng] {
    const float f = std::ldexp(static_cast<float>(rng() >> 40) / 16777216.0f + 0.5f, static_cast<int>(rng() % 40) - 20);
    return (rng() & 1) ? -f : f;
  };
  for (long i = 0; i < cases; ++i) {
    const float f1 = floatNear(), f2 = floatNear(), f3 = floatNear();
    const double d = std::ldexp(static_cast<double>(rng() >> 11), -53) * 8 - 4;
    long double x1 = f1, x2 = f2, x3 = f3, xd = d;
    fence(x1), fence(x2), fence(x3), fence(xd);
    long double h = (x1 * x2 * x2 - x3) / (x2 + xd) + x1 / x3;
    fence(h);
    const float hs = static_cast<float>(h);
    long double h2 = hs * x1 - static_cast<double>(h);
    fence(h2);
    const SoftExtended s1 = f1, s2 = f2, s3 = f3, sd = d;
    const SoftExtended s = (s1 * s2 * s2 - s3) / (s2 + sd) + s1 / s3;
    const SoftExtended s2b = SoftExtended(s.toFloat()) * s1 - SoftExtended(s.toDouble());
    if (!sameBits(h, s) || !sameBits(h2, s2b)) {
      if (++differences <= 10) ADD_FAILURE() << "chain " << f1 << ' ' << f2 << ' ' << f3 << ' ' << d;
    }
  }
  EXPECT_EQ(differences, 0);
}

// Decimal input against the C library's strtold: random numbers of every
// length and the exact decimal expansions of midpoints between neighbouring
// extended values, and their neighbours a digit away.
std::string exactDecimal(std::uint64_t m, int e2) {  // (2m + 1) · 2^(e2 − 1) exactly
  std::vector<std::uint32_t> n{static_cast<std::uint32_t>((m << 1) | 1), static_cast<std::uint32_t>(m >> 31),
                               static_cast<std::uint32_t>(m >> 63)};
  auto mulSmall = [&n](std::uint32_t f) {
    std::uint64_t carry = 0;
    for (auto& w : n) {
      const std::uint64_t t = static_cast<std::uint64_t>(w) * f + carry;
      w = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry) n.push_back(static_cast<std::uint32_t>(carry));
  };
  int exp2 = e2 - 1, exp10 = 0;
  for (; exp2 > 0; --exp2) mulSmall(2);
  for (; exp2 < 0; ++exp2, --exp10) mulSmall(5);
  std::string digits;
  while (!(n.size() == 1 && n[0] == 0) && !n.empty()) {
    std::uint64_t rem = 0;
    for (std::size_t k = n.size(); k-- > 0;) {
      const std::uint64_t cur = (rem << 32) | n[k];
      n[k] = static_cast<std::uint32_t>(cur / 10);
      rem = cur % 10;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + rem));
    while (!n.empty() && n.back() == 0) n.pop_back();
  }
  return digits + "e" + std::to_string(exp10);
}

TEST(SoftExtendedAgainstX87, DecimalInput) {
  std::mt19937_64 rng(13);
  const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  long differences = 0;
  const long cases = casesPerOperation() / 100;
  for (long i = 0; i < cases; ++i) {
    std::string text;
    if (i % 2 == 0) {
      std::uint64_t m = rng() | soft::kIntegerBit;
      const int e2 = static_cast<int>(rng() % 400) - 200 - 63;
      text = exactDecimal(m, e2);
      const std::size_t e = text.find('e');
      std::string mantissa = text.substr(0, e);
      const std::string tail = text.substr(e);
      if (i % 6 == 2) mantissa += "000000000000000000001";  // just above the tie
      if (i % 6 == 4 && mantissa.back() > '0') {            // just below
        mantissa.back() = static_cast<char>(mantissa.back() - 1);
        mantissa += "99999999999999999";
      }
      text = mantissa + tail;
    } else {
      for (int k = static_cast<int>(rng() % 30); k >= 0; --k) text.push_back(static_cast<char>('0' + rng() % 10));
      if (rng() & 1) {
        const std::size_t at = text.size() - rng() % (text.size() < 5 ? text.size() : 5);
        text = text.substr(0, at) + '.' + text.substr(at);
      }
      if (rng() & 1) text = '-' + text;
      text.push_back('e');
      text.append(std::to_string(static_cast<int>(rng() % 9940) - 4970));
    }
    const long double expected = strtold_l(text.c_str(), nullptr, c);
    const std::optional<SoftExtended> got = SoftExtended::fromDecimal(text);
    if (!got || !sameBits(expected, *got)) {
      if (++differences <= 10)
        ADD_FAILURE() << text << ": strtold " << show(soft(expected)) << ", software "
                      << (got ? show(*got) : std::string("none"));
    }
  }
  freelocale(c);
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace modalsynth

#endif
