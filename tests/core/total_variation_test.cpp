// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "support.h"
#include "synthesis/formulas.h"
#include "synthesis/synthesis.h"

namespace modalsynth {
namespace {

// Builds a ParameterSet that differs from a default-constructed one only in alfa, the single
// parameter these TotalVariation tests vary.
ParameterSet at(float alfa) {
  ParameterSet ps;
  ps.alfa = alfa;
  return ps;
}

struct VariationCase {
  const char* what;
  float c2, c1, c0, alfa;
  // Held as long double so that the exact rows can be compared with EXPECT_EQ at the full width of
  // the returned value.
  long double expected;
  long double tolerance;  // 0: exact
};

TEST(TotalVariation, ClosedFormCases) {
  const VariationCase cases[] = {
      {"no slope, T = 0, x = 0", 0, 0, 1, 2, 1.0L, 0},
      {"minimum at tau 2", 1, 0, 0, 1, 2.0L + 2.0L * std::exp(-2.0L), 1e-7L},
      {"maximum at tau 1", 0, 1, 0, 1, 2.0L / std::exp(1.0L), 1e-7L},
      {"monotone rising", 0, 1, 2, 1, 2.0L, 0},
      {"monotone falling", 0, -1, -2, 1, 2.0L, 0},
      {"negative degree, monotone", 1, 2, 3, -1, 3.0L, 0},
  };
  for (const VariationCase& c : cases) {
    ParameterSet ps = at(c.alfa);
    const long double r = testing::asLongDouble(TotalVariation(ps, c.c2, c.c1, c.c0));
    // A zero tolerance selects exact equality; otherwise both sides are narrowed to double for
    // EXPECT_NEAR, e.g. the maximum-at-tau-1 row accepts results within 1e-7 of 2/e.
    if (c.tolerance == 0)
      EXPECT_EQ(r, c.expected) << c.what;
    else
      EXPECT_NEAR(static_cast<double>(r), static_cast<double>(c.expected), static_cast<double>(c.tolerance)) << c.what;
  }
}

TEST(TotalVariation, ResultIsReturnedUnrounded) {
  ParameterSet ps = at(3);
  const long double r = testing::asLongDouble(TotalVariation(ps, 0.3f, 0.7f, 1.1f));
  // Narrowing r to float and widening it back changes r only if r carries bits beyond single
  // precision, so the inequality shows that the result is not rounded to float.
  EXPECT_NE(r, static_cast<long double>(static_cast<float>(r)));
}

struct VariationFailure {
  const char* what;
  float c2, c1, c0, alfa;
  FloatFault fault;
};

TEST(TotalVariation, FailuresStopAtTheFirstFailingOperation) {
  const VariationFailure cases[] = {
      {"alfa 0, c0 != 0", 1, 1, 1, 0, FloatFault::DivisionByZero},
      {"alfa 0, c0 = 0", 1, 1, 0, 0, FloatFault::InvalidOperation},
      {"slope*alfa = delta", 0, 1, 1, 1, FloatFault::DivisionByZero},
      {"all coefficients 0", 0, 0, 0, 1, FloatFault::InvalidOperation},
      {"monotone with delta 0 at a negative degree", 1, 0, 1, -1, FloatFault::InvalidOperation},
      {"delta beyond single", 0, 0, 1e30f, 1e-10f, FloatFault::Overflow},
      // At a negative degree the exponential can overflow; that ends the
      // command like every other overflow.
      {"exp beyond double", 0, -1, 1.001f, -1, FloatFault::Overflow},
  };
  for (const VariationFailure& c : cases) {
    ParameterSet ps = at(c.alfa);
    // The fault that faultOf reports for the call inside the lambda must equal the row's fault,
    // and the row's text names any mismatch.
    EXPECT_EQ(testing::faultOf([&] { TotalVariation(ps, c.c2, c.c1, c.c0); }), c.fault) << c.what;
  }
}

// The fast evaluation and the checked one give the same bits, and the
// hardware flags are raised exactly when the checked one throws.
TEST(FloatModel, FastAndCheckedEvaluationsAgree) {
  std::mt19937 rng(20261211);
  std::uniform_real_distribution<float> mag(-3, 3);
  std::uniform_int_distribution<int> pick(0, 9);
  // One draw in ten (pick of 0) gives exactly zero; otherwise the magnitude is 10 raised to a
  // uniform exponent in [-3, 3], so 0.001 to 1000, negated when a second pick is 0 or 1, two draws
  // in ten.
  auto value = [&]() {
    if (pick(rng) == 0) return 0.0f;
    float v = std::pow(10.0f, mag(rng));
    return pick(rng) < 2 ? -v : v;
  };
  int failures = 0, clean = 0;
  for (int i = 0; i < 20000; ++i) {
    ParameterSet ps;
    ps.x1 = value(), ps.x2 = value(), ps.x3 = value(), ps.f0 = value();
    ps.Ku = value(), ps.Kf = value(), ps.part = value() * 0.01f, ps.u0 = value();
    ps.a2 = value(), ps.a1 = value(), ps.alfa = value();
    // Both copies start from the same inputs, so the fields each evaluation writes (Ke, b2, b1)
    // can be compared afterwards.
    ParameterSet fast = ps, checked = ps;
    // Clearing just before the unchecked evaluation makes raised reflect only that evaluation and
    // not any earlier iteration.
    clearFloatFaultFlags();
    formulas::DegreeValues f = formulas::evaluateDegree<Unchecked>(fast);
    floatFence(f, fast);
    const bool raised = floatFaultFlagsRaised();
    try {
      formulas::DegreeValues c = formulas::evaluateDegree<Checked>(checked);
      ++clean;
      EXPECT_FALSE(raised) << "flags raised for a clean evaluation, case " << i;
      EXPECT_EQ(f.applicable, c.applicable);
      if (f.applicable && c.applicable) {
        // Comparing bit patterns rather than floats also tells apart results that differ only in
        // the sign of zero or that are NaNs.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f.e), std::bit_cast<std::uint32_t>(c.e)) << i;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f.u), std::bit_cast<std::uint32_t>(c.u)) << i;
      }
      EXPECT_EQ(fast.Ke, checked.Ke);
      EXPECT_EQ(fast.b2, checked.b2);
      EXPECT_EQ(fast.b1, checked.b1);
    } catch (const FloatError&) {
      ++failures;
      // Together with the EXPECT_FALSE in the clean branch, this ties each checked failure to a
      // raised flag and each clean run to none.
      EXPECT_TRUE(raised) << "checked evaluation failed but no flag was raised, case " << i;
    }
  }
  // Leaves no flag set from the last iteration once the test ends.
  clearFloatFaultFlags();
  // The generator must exercise both outcomes for the comparison to mean anything.
  EXPECT_GT(failures, 100);
  EXPECT_GT(clean, 100);
}

}  // namespace
}  // namespace modalsynth
