// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The floating-point model of every computation.
//
// Expressions are evaluated in extended precision (the x87 80-bit format:
// 64-bit significand, round to nearest); every store into a single-precision
// place rounds to float. Invalid operation, division by zero and overflow end
// the running command with a FloatError; underflow is silent. exp is the
// correctly rounded double exponential.
//
// `extended` is the x87 long double where the compiler has it (x86-64 with
// GCC or Clang) and SoftExtended, the same format in software, everywhere
// else (or with MODALSYNTH_SOFTWARE_EXTENDED): both give the same bits.
//
// Formulas are written once, over Ext<Policy>:
//  - Ext<Checked> tests every operation as it happens and throws at the
//    first failing one, so the order in which a formula names its
//    operations decides the error;
//  - Ext<Unchecked> is plain extended arithmetic. Sticky exception flags
//    (the hardware's, or the software type's own) record whether anything
//    failed; a caller that sees a flag raised evaluates the same formula
//    again with Ext<Checked> to find the first failing operation. Both give
//    bit-identical values.
//
// With the Checked policy no operand is ever infinite or NaN (every way to
// produce one throws first), so a result is an overflow exactly when it is
// infinite.

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "arith/soft_extended.h"

namespace modalsynth {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

#if defined(MODALSYNTH_SOFTWARE_EXTENDED) && MODALSYNTH_SOFTWARE_EXTENDED
using extended = SoftExtended;
inline constexpr bool kSoftwareExtended = true;
#else
static_assert(std::numeric_limits<long double>::digits == 64, "extended precision needs the x87 80-bit long double");
using extended = long double;
inline constexpr bool kSoftwareExtended = false;
inline bool isInfinite(long double x) { return std::isinf(x); }
inline bool isNotANumber(long double x) { return std::isnan(x); }
inline bool isZero(long double x) { return x == 0; }
inline float toSingle(long double x) { return static_cast<float>(x); }
inline double toDouble(long double x) { return static_cast<double>(x); }
#endif

// The correctly rounded exponential, the same on every machine.
double correctlyRoundedExp(double x) noexcept;

enum class FloatFault { InvalidOperation, DivisionByZero, Overflow };

class FloatError : public std::runtime_error {
 public:
  explicit FloatError(FloatFault fault);
  FloatFault fault() const noexcept { return fault_; }

 private:
  FloatFault fault_;
};

[[noreturn]] void raiseFloatFault(FloatFault fault);

// The policies over an extended type T: `extended` for the program; the
// benchmarks also run the formulas over the other type.
template <class T>
struct CheckedOn {
  using value_type = T;
  static T result(T r) {
    if (isInfinite(r)) [[unlikely]]
      raiseFloatFault(FloatFault::Overflow);
    if (isNotANumber(r)) [[unlikely]]
      raiseFloatFault(FloatFault::InvalidOperation);
    return r;
  }
  static void divisor(T dividend, T divisor) {
    if (isZero(divisor)) [[unlikely]]
      raiseFloatFault(isZero(dividend) ? FloatFault::InvalidOperation : FloatFault::DivisionByZero);
  }
  static float single(T x) {
    float f = toSingle(x);
    if (std::isinf(f) && !isInfinite(x)) [[unlikely]]
      raiseFloatFault(FloatFault::Overflow);
    return f;
  }
  static double dbl(T x) {
    double d = toDouble(x);
    if (std::isinf(d) && !isInfinite(x)) [[unlikely]]
      raiseFloatFault(FloatFault::Overflow);
    return d;
  }
  static double exp(double x) {
    double r = correctlyRoundedExp(x);
    if (std::isinf(r)) [[unlikely]]
      raiseFloatFault(FloatFault::Overflow);
    return r;
  }
};

template <class T>
struct UncheckedOn {
  using value_type = T;
  MODALSYNTH_SOFT_INLINE static T result(T r) { return r; }
  static void divisor(T, T) {}
  static float single(T x) { return toSingle(x); }
  static double dbl(T x) { return toDouble(x); }
  static double exp(double x) {
    const double r = correctlyRoundedExp(x);
    if constexpr (std::is_same_v<T, SoftExtended>) {
      if (std::isinf(r)) [[unlikely]]
        soft::stickyFlags |= soft::kOverflow;
    }
    return r;
  }
};

using Checked = CheckedOn<extended>;
using Unchecked = UncheckedOn<extended>;

// An extended-precision intermediate. Each operator is one operation of the
// model; a formula that must fail at a given operation first names its
// intermediates in that order.
template <class Policy>
class Ext {
 public:
  using T = typename Policy::value_type;
  MODALSYNTH_SOFT_INLINE Ext(T v) : v_(v) {}       // NOLINT: implicit, as the language widens
  MODALSYNTH_SOFT_INLINE Ext(double v) : v_(v) {}  // NOLINT: exact
  MODALSYNTH_SOFT_INLINE Ext(float v) : v_(v) {}   // NOLINT: exact
  T value() const { return v_; }

  MODALSYNTH_SOFT_INLINE friend Ext operator+(Ext a, Ext b) { return Policy::result(a.v_ + b.v_); }
  MODALSYNTH_SOFT_INLINE friend Ext operator-(Ext a, Ext b) { return Policy::result(a.v_ - b.v_); }
  MODALSYNTH_SOFT_INLINE friend Ext operator*(Ext a, Ext b) { return Policy::result(a.v_ * b.v_); }
  MODALSYNTH_SOFT_INLINE friend Ext operator/(Ext a, Ext b) {
    Policy::divisor(a.v_, b.v_);
    return Policy::result(a.v_ / b.v_);
  }
  friend Ext operator-(Ext a) { return Ext(-a.v_); }
  friend bool operator<(Ext a, Ext b) { return a.v_ < b.v_; }
  friend bool operator>(Ext a, Ext b) { return a.v_ > b.v_; }
  friend bool operator<=(Ext a, Ext b) { return a.v_ <= b.v_; }
  friend bool operator>=(Ext a, Ext b) { return a.v_ >= b.v_; }

 private:
  T v_;
};

// A store into a single-precision place.
template <class Policy>
inline float single(Ext<Policy> x) {
  return Policy::single(x.value());
}
// Rounding to double, as for an argument of exp or the result of a reader.
template <class Policy>
inline double dbl(Ext<Policy> x) {
  return Policy::dbl(x.value());
}
template <class Policy>
inline double expOf(double x) {
  return Policy::exp(x);
}

inline float storeSingle(extended x) { return Checked::single(x); }
inline double storeDouble(extended x) { return Checked::dbl(x); }

// The sticky exception flags for invalid operation, division by zero and
// overflow of an extended type: the software type's own, or for the x87 long
// double the hardware's (x87 and SSE).
template <class T>
struct FaultFlags;
template <>
struct FaultFlags<SoftExtended> {
  static void clear() noexcept { soft::stickyFlags = 0; }
  static bool raised() noexcept { return soft::stickyFlags != 0; }
};
#if !(defined(MODALSYNTH_SOFTWARE_EXTENDED) && MODALSYNTH_SOFTWARE_EXTENDED)
void clearHardwareFaultFlags() noexcept;
bool hardwareFaultFlagsRaised() noexcept;
template <>
struct FaultFlags<long double> {
  static void clear() noexcept { clearHardwareFaultFlags(); }
  static bool raised() noexcept { return hardwareFaultFlagsRaised(); }
};
#endif

// The flags of `extended`.
inline void clearFloatFaultFlags() noexcept { FaultFlags<extended>::clear(); }
inline bool floatFaultFlagsRaised() noexcept { return FaultFlags<extended>::raised(); }

// Forces the values to be computed before the next flag test: their
// computation cannot move past this point.
template <class T>
inline void floatFenceOne(T& value) noexcept {
  asm volatile("" : "+m"(value));
}
template <class... T>
inline void floatFence(T&... values) noexcept {
  (floatFenceOne(values), ...);
}

}  // namespace modalsynth
