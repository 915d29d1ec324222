// SPDX-License-Identifier: GPL-3.0-or-later
// exp against MPFR: every result the correctly rounded double, over the
// whole range of arguments (from underflow to overflow, tiny arguments,
// integers and halves, the boundaries), with each compiled variant.
//
// MODALSYNTH_EXP_CASES sets the number of random arguments (default 10^6).

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "arith/float_model.h"

extern "C" double modalsynth_cr_exp(double x);
#if defined(__x86_64__)
extern "C" double modalsynth_cr_exp_fma(double x);
#endif

namespace modalsynth {
namespace {

class MpfrExp {
 public:
  MpfrExp() {
    mpfr_set_emin(-1073);  // double's subnormals
    mpfr_set_emax(1024);
    mpfr_init2(x_, 53);
    mpfr_init2(y_, 53);
  }
  ~MpfrExp() {
    mpfr_clear(x_);
    mpfr_clear(y_);
  }
  double operator()(double x) {
    mpfr_set_d(x_, x, MPFR_RNDN);
    const int inexact = mpfr_exp(y_, x_, MPFR_RNDN);
    mpfr_subnormalize(y_, inexact, MPFR_RNDN);
    return mpfr_get_d(y_, MPFR_RNDN);
  }

 private:
  mpfr_t x_, y_;
};

std::vector<double> arguments() {
  const char* text = std::getenv("MODALSYNTH_EXP_CASES");
  const long cases = text != nullptr ? std::atol(text) : 1'000'000L;
  std::mt19937_64 rng(19);
  std::vector<double> xs;
  xs.reserve(static_cast<std::size_t>(cases) + 4000);
  for (long i = 0; i < cases; ++i) {
    const std::uint64_t r = rng();
    double x;
    switch (i % 4) {
      case 0:  // uniform over the range where the result is neither 0 nor infinite
        x = -746.0 + std::ldexp(static_cast<double>(r >> 11), -53) * (746.0 + 710.0);
        break;
      case 1:  // any magnitude: every exponent of the argument
        x = std::ldexp(1.0 + std::ldexp(static_cast<double>(r >> 12), -52), static_cast<int>(r % 70) - 60);
        if (r & (1ull << 11)) x = -x;
        break;
      case 2:  // the formulas' range
        x = -40.0 + std::ldexp(static_cast<double>(r >> 11), -53) * 80.0;
        break;
      default:  // a few ulps from an integer or a half
        x = std::nextafter(static_cast<double>(static_cast<int>(r % 1400) - 700) / 2, (r & 1) ? INFINITY : -INFINITY);
        break;
    }
    xs.push_back(x);
  }
  // Around the overflow, subnormal and underflow thresholds, and zero.
  for (double edge : {0x1.62e42fefa39efp+9, -0x1.6232bdd7abcd2p+9, -0x1.74910d52d3051p+9, 0x1p-54, -0x1p-54, 0.0}) {
    double up = edge, down = edge;
    for (int k = 0; k < 500; ++k) {
      xs.push_back(up);
      xs.push_back(down);
      up = std::nextafter(up, INFINITY);
      down = std::nextafter(down, -INFINITY);
    }
  }
  return xs;
}

void expectCorrectlyRounded(double (*exp)(double)) {
  MpfrExp reference;
  long wrong = 0;
  const std::vector<double> xs = arguments();
  for (double x : xs) {
    const double got = exp(x), want = reference(x);
    if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want) && ++wrong <= 10)
      ADD_FAILURE() << std::hexfloat << "exp(" << x << ") = " << got << ", correctly rounded " << want;
  }
  EXPECT_EQ(wrong, 0) << "over " << xs.size() << " arguments";
}

TEST(CorrectlyRoundedExp, AsTheProgramCallsIt) {
  expectCorrectlyRounded([](double x) { return correctlyRoundedExp(x); });
}

TEST(CorrectlyRoundedExp, WithoutFusedMultiplyAdd) { expectCorrectlyRounded(modalsynth_cr_exp); }

#if defined(__x86_64__)
TEST(CorrectlyRoundedExp, WithFusedMultiplyAdd) {
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "the processor has no FMA";
  expectCorrectlyRounded(modalsynth_cr_exp_fma);
}
#endif

TEST(CorrectlyRoundedExp, OverflowIsAFault) {
  EXPECT_EQ(Unchecked::exp(710.0), INFINITY);
  EXPECT_THROW(Checked::exp(710.0), FloatError);
  EXPECT_EQ(Checked::exp(-800.0), 0.0);
}

}  // namespace
}  // namespace modalsynth
