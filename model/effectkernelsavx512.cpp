// The kernels for processors with AVX-512F: eight doubles per vector.
#include "model/effectkernelsimpl.h"
#include <sleef.h>

namespace {

struct Ops
{
    using V = __m512d;
    // The zero-masked form: the plain one trips a false "may be used uninitialized" in GCC 12.
    static V sqrt(V x) { return _mm512_maskz_sqrt_pd(0xff, x); }
    // 14 bits, zero-masked like the square root; defined for every double. Up to this bound 1 / r^3
    // is a normal number.
    static V rsqrtEstimate(V x) { return _mm512_maskz_rsqrt14_pd(0xff, x); }
    static constexpr int rsqrtsteps = 2;
    static constexpr double rsqrtlo = 0;
    static constexpr double rsqrthi = 1e200;
    // Fused, where asked for only: fewer operations on the ports that multiply.
    static V mulAdd(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
    static V mulSub(V c, V a, V b) { return _mm512_fnmadd_pd(a, b, c); }
    static constexpr std::size_t cloudgroup = 4;
    static V log(V x) { return Sleef_logd8_u10avx512f(x); }
    static V atan2(V y, V x) { return Sleef_atan2d8_u10avx512f(y, x); }
    static V log1p(V x) { return Sleef_log1pd8_u10avx512f(x); }
};

}

// Filled at compile time: no code of this file runs before the processor has been checked.
constexpr effectkernels::KernelSet effectkernels::avx512 = Kernels<Ops>::table();
