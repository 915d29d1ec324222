// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The synthesis formulas, written once over the floating-point model's
// policies (float_model.h). Each step names its intermediates in the order in
// which the operations happen; that order decides which error a failing
// computation reports.

#include "arith/float_model.h"
#include "params/parameter_set.h"

namespace modalsynth::formulas {

// Ke, b2, b1 for a degree, stored in that order; alfa is not touched.
template <class P>
void calcCoefficients(ParameterSet& ps, float degree) {
  using X = Ext<P>;
  const X d = degree;
  const X cube = d * d * d;  // (degree·degree)·degree
  const X gain = X(ps.a2) / X(ps.Ku);
  ps.Ke = single(cube * gain);

  const X t1 = X(3.0) / (d * d);
  const X kuKe = X(ps.Ku) * X(ps.Ke);
  const X t2 = X(ps.a1) / kuKe;
  ps.b2 = single(t1 - t2);

  const X kuKe1 = X(ps.Ku) * X(ps.Ke);
  const X q = X(1.0) / kuKe1;
  const X t3 = X(3.0) / d;
  ps.b1 = single(t3 - q);
}

// alfa² times the total variation of the unit-step response of
// (c2·s² + c1·s + c0) / (s + alfa)², with alfa read from the set.
template <class P>
typename P::value_type totalVariation(const ParameterSet& ps, float c2, float c1, float c0) {
  using X = Ext<P>;
  const X a = ps.alfa;
  const X aa = a * a;

  const float delta = single(X(c0) / aa - X(c2));

  const X s1 = X(c1) / aa;
  const X twoC2 = X(2.0) * X(c2);
  const X s2 = twoC2 / a;
  const float slope = single(s1 - s2);

  const X slopeAlfa = X(slope) * a;
  const X p = slopeAlfa - X(delta);
  const X t = p * X(slope);

  float peak;
  float sign;
  if (t >= X(0.0)) {
    const X numerator = X(slope) * a;
    const X denominator = X(delta) - X(slope) * a;
    const double x = dbl(numerator / denominator);
    peak = single(X(expOf<P>(x)) * p);
    sign = 1;
    if (!(p > X(0.0))) {
      peak = -peak;
      sign = -1;
    }
  } else {
    peak = 0;
    const double wide = delta;
    sign = single(X(std::fabs(wide)) / X(wide));
  }

  const X jump = std::fabs(static_cast<double>(c2));
  const X r1 = jump + X(2.0) * X(peak);
  const X r2 = r1 + X(sign) * X(delta);
  return (r2 * aa).value();
}

// What one degree of the sweep gives: either not applicable, or e and u.
struct DegreeValues {
  bool applicable = false;
  float e = 0;
  float u = 0;
};

// One degree of the sweep at ps.alfa: the coefficients, the three variation
// terms, the applicability test and, where it passes, e and u. A function of
// its own, called once a degree: a WebAssembly engine compiles a function for
// speed once it has run a while, but never a call already running, so the
// sweep's loop must not hold the formulas itself.
template <class P>
[[gnu::noinline]] DegreeValues evaluateDegree(ParameterSet& ps) {
  using X = Ext<P>;
  calcCoefficients<P>(ps, ps.alfa);
  const X a = ps.alfa;

  const X keKu = X(ps.Ke) * X(ps.Ku);
  const float kfRatio = single(X(ps.Kf) / keKu);

  const float varB = single(X(totalVariation<P>(ps, ps.b2, ps.b1, 1.0f)));

  const float c1 = single(X(1.0) / (a * a) - X(ps.b2));
  const float c0 = single(X(2.0) / a - X(ps.b1));
  const X tv = totalVariation<P>(ps, 0.0f, c1, c0);
  const X reciprocal = X(1.0) / a;
  const float errFactor = single(tv * reciprocal + X(1.0));

  const X twoKf = X(2.0) * X(ps.Kf);
  const X aaA2 = (a * a) * X(ps.a2);
  const float kfFactor = single(twoKf / aaA2);

  const float varA = single(X(totalVariation<P>(ps, ps.a2, ps.a1, 1.0f)));

  const float applFactor = single(X(2.0) * a * X(varB));
  const X applMargin = X(1.0) - X(ps.part) * X(applFactor);

  DegreeValues v;
  if (!(applMargin >= X(0.0))) return v;
  v.applicable = true;

  // e: the two leading terms first, then the quotient.
  const X ratio1 = X(ps.Kf) / (X(ps.Ke) * X(ps.Ku));
  const X lead = ratio1 * X(kfRatio) * X(ps.f0) + X(ps.x1) * X(errFactor);
  const X b1 = (X(1.0) + X(varB)) * X(ps.x1);
  const X ratio2 = X(ps.Kf) / (X(ps.Ke) * X(ps.Ku));
  const X bracket = b1 + ratio2 * X(kfFactor) * X(ps.f0);
  const X weight = X(ps.part) * X(varB);
  const X tail = bracket * weight / applMargin;
  v.e = single(lead + tail);

  // u
  const X sum = X(ps.x2) * X(ps.b1) + X(ps.x1) + X(ps.x3) * X(ps.b2);
  const X inv = X(1.0) / X(ps.Ku);
  const X factor = inv * X(varA);
  const X first = sum * factor;
  const X kuKe = X(ps.Ku) * X(ps.Ke);
  const X last = X(ps.Kf) / kuKe * X(varB) * X(ps.f0);
  v.u = single(first + last);
  return v;
}

// One degree as the sweep evaluates it, over the extended type T: at full
// speed and, when T's fault flags say an operation failed, again operation by
// operation, which throws at the first failing one. The flags are clear on
// entry and on return.
template <class T>
DegreeValues evaluateDegreeGuarded(ParameterSet& ps) {
  DegreeValues v = evaluateDegree<UncheckedOn<T>>(ps);
  floatFence(v, ps);
  if (FaultFlags<T>::raised()) [[unlikely]] {
    v = evaluateDegree<CheckedOn<T>>(ps);
    FaultFlags<T>::clear();
  }
  return v;
}

}  // namespace modalsynth::formulas
