// SPDX-License-Identifier: GPL-3.0-or-later
#include "arith/float_model.h"

namespace modalsynth {

namespace {
// Invalid operation, zero divide and overflow, in the x87 status word and in
// MXCSR alike.
constexpr std::uint32_t kFaultBits = 0x01 | 0x04 | 0x08;
}  // namespace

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

void clearFloatFaultFlags() noexcept {
  std::uint32_t csr = 0;
  asm volatile("fnclex\n\tstmxcsr %0" : "=m"(csr));
  csr &= ~std::uint32_t{0x3F};
  asm volatile("ldmxcsr %0" : : "m"(csr));
}

bool floatFaultFlagsRaised() noexcept {
  std::uint16_t status = 0;
  std::uint32_t csr = 0;
  asm volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(status), "=m"(csr));
  return ((status | csr) & kFaultBits) != 0;
}

}  // namespace modalsynth
