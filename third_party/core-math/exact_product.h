/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Included before exp.c where the processor may have no fused multiply-add
   (x86-64's copy for any processor, WebAssembly): exp.c calls fma only as
   fma(a, b, -a*b), the rounding error of a product, which Dekker's product
   gives exactly without fma; the C library's fma, emulated in software on
   such processors, would cost more than the rest of exp. Any other call
   still goes to fma. */
#ifndef MODALSYNTH_EXACT_PRODUCT_H
#define MODALSYNTH_EXACT_PRODUCT_H
#include <math.h>

static inline double modalsynth_product_error(double a, double b, double c) {
  const double p = a * b;
  if (c != -p || !(__builtin_fabs(a) < 0x1p995 && __builtin_fabs(b) < 0x1p995 && __builtin_fabs(p) > 0x1p-968))
    return fma(a, b, c);
  const double split = 0x1p27 + 1;
  const double ta = split * a, ah = ta - (ta - a), al = a - ah;
  const double tb = split * b, bh = tb - (tb - b), bl = b - bh;
  return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}
#define __builtin_fma(a, b, c) modalsynth_product_error((a), (b), (c))
#endif
