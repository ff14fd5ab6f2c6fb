/* What the GNU C Library's software floating point (soft-fp: adddf3.c,
   subdf3.c, taken from Debian's glibc-source by cmake/mates_glibc.cmake)
   expects of the machine, for the ARM cross-build: 32-bit words,
   little-endian, round to nearest, no exception flags (the soft-float ABI
   keeps none). Found by those files only.

   The ARM build's double addition and subtraction are these, correctly
   rounded as on x86-64, in place of the cross compiler's own (libgcc), which
   rounds some differences of doubles whose exponents are 33 apart to the
   wrong neighbour (1.0 - 0x1.35778262f45e6p-33, for one). */
#ifndef TUMBLEON_SFP_MACHINE_H
#define TUMBLEON_SFP_MACHINE_H

#define _FP_W_TYPE_SIZE 32
#define _FP_W_TYPE unsigned long
#define _FP_WS_TYPE signed long
#define _FP_I_TYPE long

/* Two-word sums and differences (as the library's generic longlong.h has
   them); the product only for multiplications, which the two files never
   expand. */
#define add_ssaaaa(sh, sl, ah, al, bh, bl)          \
    do {                                            \
        unsigned long _x = (al) + (bl);             \
        (sh) = (ah) + (bh) + (_x < (al));           \
        (sl) = _x;                                  \
    } while (0)
#define sub_ddmmss(sh, sl, ah, al, bh, bl)          \
    do {                                            \
        unsigned long _x = (al) - (bl);             \
        (sh) = (ah) - (bh) - (_x > (al));           \
        (sl) = _x;                                  \
    } while (0)
#define umul_ppmm(ph, pl, m0, m1)                                                       \
    do {                                                                                \
        unsigned long long _p = (unsigned long long)(m0) * (unsigned long long)(m1); \
        (ph) = (unsigned long)(_p >> 32);                                               \
        (pl) = (unsigned long)_p;                                                       \
    } while (0)
#define _FP_MUL_MEAT_S(R, X, Y) _FP_MUL_MEAT_1_wide(_FP_WFRACBITS_S, R, X, Y, umul_ppmm)
#define _FP_MUL_MEAT_D(R, X, Y) _FP_MUL_MEAT_2_wide(_FP_WFRACBITS_D, R, X, Y, umul_ppmm)
#define _FP_DIV_MEAT_S(R, X, Y) _FP_DIV_MEAT_1_loop(S, R, X, Y)
#define _FP_DIV_MEAT_D(R, X, Y) _FP_DIV_MEAT_2_udiv(D, R, X, Y)

/* NaNs: the default quiet NaN is positive with every fraction bit set; of
   two NaN operands the first is kept unless only the second is signalling. */
#define _FP_NANFRAC_S ((_FP_QNANBIT_S << 1) - 1)
#define _FP_NANFRAC_D ((_FP_QNANBIT_D << 1) - 1), -1
#define _FP_NANSIGN_S 0
#define _FP_NANSIGN_D 0
#define _FP_QNANNEGATEDP 0
#define _FP_KEEPNANFRACP 1
#define _FP_CHOOSENAN(fs, wc, R, X, Y, OP)                                                    \
    do {                                                                                      \
        if ((_FP_FRAC_HIGH_RAW_##fs(X) & _FP_QNANBIT_##fs) &&                                 \
            !(_FP_FRAC_HIGH_RAW_##fs(Y) & _FP_QNANBIT_##fs)) {                                \
            R##_s = Y##_s;                                                                    \
            _FP_FRAC_COPY_##wc(R, Y);                                                         \
        } else {                                                                              \
            R##_s = X##_s;                                                                    \
            _FP_FRAC_COPY_##wc(R, X);                                                         \
        }                                                                                     \
        R##_c = FP_CLS_NAN;                                                                   \
    } while (0)
#define _FP_TININESS_AFTER_ROUNDING 0

#define __LITTLE_ENDIAN 1234
#define __BIG_ENDIAN 4321
#define __BYTE_ORDER __LITTLE_ENDIAN

#endif
