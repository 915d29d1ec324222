// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal input for the software extended type: the exact value of the
// digits, scaled by its power of ten in big integers, rounded once.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arith/soft_extended.h"
#include "arith/soft_extended_internal.h"

namespace modalsynth {
namespace {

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
  soft::u128 top128(int& shifted) const {
    const int length = bitLength();
    shifted = length > 128 ? length - 128 : 0;
    soft::u128 r = 0;
    for (int i = length - 1; i >= shifted; --i) r = (r << 1) | (bit(i) ? 1 : 0);
    bool sticky = false;
    for (int i = 0; i < shifted && !sticky; ++i) sticky = bit(i);
    return r | (sticky ? 1 : 0);
  }
};

// A decimal number's sign, significant digits (at most kMaxDigits of them;
// any non-zero digit beyond stands as one more 1, which keeps every rounding
// decision) and the power of ten that scales them.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  long long scale = 0;
};

// The digits of a text: optional sign, digits with at most one point, an
// optional exponent; nullopt for anything else.
std::optional<DecimalDigits> scanDecimal(std::string_view text) {
  constexpr std::size_t kMaxDigits = 20000;
  DecimalDigits d;
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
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
    if (c == '0' && d.digits.empty()) {
      if (point) --d.scale;
      continue;
    }
    if (d.digits.size() < kMaxDigits) {
      d.digits.push_back(c);
      if (point) --d.scale;
    } else {
      if (c != '0') dropped = true;
      if (!point) ++d.scale;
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
    d.scale += expNegative ? -e : e;
  }
  if (i != n) return std::nullopt;
  if (dropped) {
    d.digits.push_back('1');
    --d.scale;
  }
  return d;
}

// The digits as a big integer.
BigUnsigned bigOfDigits(const std::string& digits) {
  BigUnsigned value;
  for (std::size_t k = 0; k < digits.size(); k += 9) {
    std::uint32_t chunk = 0, factor = 1;
    for (std::size_t j = k; j < digits.size() && j < k + 9; ++j) {
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[j] - '0');
      factor *= 10;
    }
    value.mulAdd(factor, chunk);
  }
  return value;
}

// 5^k.
BigUnsigned powerOfFive(long long k) {
  BigUnsigned power;
  power.w.push_back(1);
  for (; k > 0; k -= 13) {
    std::uint32_t factor = 1220703125u;  // 5^13
    if (k < 13) {
      factor = 1;
      for (long long j = 0; j < k; ++j) factor *= 5;
    }
    power.mulAdd(factor, 0);
  }
  return power;
}

// value · 5^scale · 2^scale, exactly, rounded once.
SoftExtended scaledUp(bool negative, const BigUnsigned& value, const BigUnsigned& power, long long scale) {
  BigUnsigned product;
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
  return soft::roundPack(negative, top, static_cast<int>(scale) + shifted + 16383 + 127);
}

// value · 2^scale / 5^-scale: a quotient of 125 to 127 bits and the
// remainder as sticky, rounded once.
SoftExtended scaledDown(bool negative, BigUnsigned value, BigUnsigned power, long long scale) {
  const int shift = power.bitLength() - value.bitLength() + 126;
  if (shift > 0)
    value.shiftLeft(shift);
  else
    power.shiftLeft(-shift);
  soft::u128 quotient = 0;
  BigUnsigned divisor = power;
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
  return soft::roundPack(negative, quotient, static_cast<int>(scale) - shift + 16383 + 127);
}

}  // namespace

std::optional<SoftExtended> SoftExtended::fromDecimal(std::string_view text) {
  const std::optional<DecimalDigits> d = scanDecimal(text);
  if (!d) return std::nullopt;
  const std::uint16_t signBits = d->negative ? 0x8000 : 0;
  if (d->digits.empty()) return SoftExtended(0, signBits);

  // The leading digit's decimal exponent bounds the magnitude: the largest
  // finite value is about 1.19e4932, half the smallest subnormal 1.82e-4951.
  const long long lead = d->scale + static_cast<long long>(d->digits.size()) - 1;
  if (lead > 4933) {
    soft::stickyFlags |= soft::kOverflow;
    return infinity(d->negative);
  }
  if (lead < -4952) return SoftExtended(0, signBits);

  const BigUnsigned value = bigOfDigits(d->digits);
  const BigUnsigned power = powerOfFive(d->scale < 0 ? -d->scale : d->scale);
  return d->scale >= 0 ? scaledUp(d->negative, value, power, d->scale)
                       : scaledDown(d->negative, value, power, d->scale);
}

}  // namespace modalsynth
