/* What the desktop C library's own maths sources (atan, sin, cos, sincos,
   cosf, taken from Debian's glibc-source by cmake/mates_glibc.cmake) expect
   from that library's internal headers, so that they compile into the web
   and ARM builds and give there the same bits as on the desktop. Included
   first in each of those files, and only there; the internal headers they
   name are empty files made by cmake/mates_glibc.cmake.

   WebAssembly and the ARM soft-float build always round to nearest and keep
   no floating-point flags the game reads: the guards that set the rounding
   mode and the forcing of underflow signals change no result and are left
   empty here. Doubles are stored little-endian on both. The library's
   shared tables and helpers get names of our own, so that they never meet
   the other C library's. */
#ifndef TUMBLEON_LIBM_INTERNOS_H
#define TUMBLEON_LIBM_INTERNOS_H

#include <errno.h>
#include <math.h>

#define attribute_hidden
#define __always_inline __inline __attribute__((__always_inline__))
#define __glibc_likely(cond) __builtin_expect((cond), 1)
#define __glibc_unlikely(cond) __builtin_expect((cond), 0)
#define __set_errno(e) (errno = (e))

#define SET_RESTORE_ROUND(modo) ((void)0)
#define SET_RESTORE_ROUND_53BIT(modo) ((void)0)
#define math_check_force_underflow(x) ((void)0)
#define math_check_force_underflow_nonneg(x) ((void)0)

#define LITTLE_ENDI 1
#define HIGH_HALF 1
#define LOW_HALF 0
#define HIGH_ORDER_BIT_IS_SET_FOR_SNAN 0

#define __branred tumbleon_glibc_branred
#define __sincostab tumbleon_glibc_sincostab
#define __sincosf_table tumbleon_glibc_sincosf_table
#define __inv_pio4 tumbleon_glibc_inv_pio4
#define __math_invalidf tumbleon_glibc_math_invalidf

/* cosf of an infinity or a NaN: NaN, and EDOM for an infinity. */
static inline float tumbleon_glibc_math_invalidf(float x)
{
    float y = (x - x) / (x - x);
    if (!isnan(x)) {
        errno = EDOM;
    }
    return y;
}

#endif
