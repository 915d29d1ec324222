// SPDX-License-Identifier: GPL-3.0-or-later
#include "arith/float_model.h"

#include <atomic>

// The vendored correctly rounded exponential, compiled once for any
// processor and, on x86-64, once more for processors with fused
// multiply-add, which it uses for exact products.
extern "C" double modalsynth_cr_exp(double x);
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
extern "C" double modalsynth_cr_exp_fma(double x);
#define MODALSYNTH_EXP_DISPATCH 1
#endif

namespace modalsynth {

#if MODALSYNTH_EXP_DISPATCH
namespace {
using ExpFunction = double (*)(double);
double chooseExp(double x);
// Constant-initialised, so that an exp during static initialisation works.
std::atomic<ExpFunction> expFunction{chooseExp};
double chooseExp(double x) {
  __builtin_cpu_init();
  const ExpFunction chosen = __builtin_cpu_supports("fma") ? modalsynth_cr_exp_fma : modalsynth_cr_exp;
  expFunction.store(chosen, std::memory_order_relaxed);
  return chosen(x);
}
}  // namespace

double correctlyRoundedExp(double x) noexcept { return expFunction.load(std::memory_order_relaxed)(x); }
#else
double correctlyRoundedExp(double x) noexcept { return modalsynth_cr_exp(x); }
#endif

namespace {
// A name for diagnostics; what the user reads comes from the message
// catalogue by the fault (floatFaultMessage).
const char* faultName(FloatFault fault) noexcept {
  switch (fault) {
    case FloatFault::InvalidOperation:
      return "invalid operation";
    case FloatFault::DivisionByZero:
      return "division by zero";
    case FloatFault::Overflow:
      return "overflow";
  }
  return "invalid operation";
}
}  // namespace

FloatError::FloatError(FloatFault fault) : std::runtime_error(faultName(fault)), fault_(fault) {}

void raiseFloatFault(FloatFault fault) { throw FloatError(fault); }

#if !(defined(MODALSYNTH_SOFTWARE_EXTENDED) && MODALSYNTH_SOFTWARE_EXTENDED)
namespace {
// Invalid operation, zero divide and overflow, in the x87 status word and in
// MXCSR alike.
constexpr std::uint32_t kFaultBits = 0x01 | 0x04 | 0x08;
}  // namespace

void clearHardwareFaultFlags() noexcept {
  std::uint32_t csr = 0;
  asm volatile("fnclex\n\tstmxcsr %0" : "=m"(csr));
  csr &= ~std::uint32_t{0x3F};
  asm volatile("ldmxcsr %0" : : "m"(csr));
}

bool hardwareFaultFlagsRaised() noexcept {
  std::uint16_t status = 0;
  std::uint32_t csr = 0;
  asm volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(status), "=m"(csr));
  return ((status | csr) & kFaultBits) != 0;
}
#endif

}  // namespace modalsynth
