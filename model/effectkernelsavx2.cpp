// The kernels for processors with AVX2 and FMA: four doubles per vector.
#include "model/effectkernelsimpl.h"
#include <sleef.h>

namespace {

struct Ops
{
    using V = __m256d;
    static V sqrt(V x) { return _mm256_sqrt_pd(x); }
    // No estimate in double: the single-precision one (12 bits) of x rounded to float, so x must
    // stay well inside float's normal range.
    static V rsqrtEstimate(V x) { return _mm256_cvtps_pd(_mm_rsqrt_ps(_mm256_cvtpd_ps(x))); }
    static constexpr int rsqrtsteps = 3;
    static constexpr double rsqrtlo = 1e-36;
    static constexpr double rsqrthi = 1e36;
    // Fused, where asked for only: fewer operations on the ports that multiply.
    static V mulAdd(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
    static V mulSub(V c, V a, V b) { return _mm256_fnmadd_pd(a, b, c); }
    static constexpr std::size_t cloudgroup = 2;
    static V log(V x) { return Sleef_logd4_u10avx2(x); }
    static V atan2(V y, V x) { return Sleef_atan2d4_u10avx2(y, x); }
    static V log1p(V x) { return Sleef_log1pd4_u10avx2(x); }
};

}

// Filled at compile time: no code of this file runs before the processor has been checked.
constexpr effectkernels::KernelSet effectkernels::avx2 = Kernels<Ops>::table();
