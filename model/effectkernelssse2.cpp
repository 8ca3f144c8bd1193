// The kernels for any x86-64 processor: two doubles per vector.
#include "model/effectkernelsimpl.h"
#include <sleef.h>

namespace {

struct Ops
{
    using V = __m128d;
    static V sqrt(V x) { return _mm_sqrt_pd(x); }
    // No estimate in double: the single-precision one (12 bits) of x rounded to float, so x must
    // stay well inside float's normal range.
    static V rsqrtEstimate(V x) { return _mm_cvtps_pd(_mm_rsqrt_ps(_mm_cvtpd_ps(x))); }
    static constexpr int rsqrtsteps = 3;
    static constexpr double rsqrtlo = 1e-36;
    static constexpr double rsqrthi = 1e36;
    // Separate multiplication and addition: this build has no fused ones.
    static V mulAdd(V a, V b, V c) { return a * b + c; }
    static V mulSub(V c, V a, V b) { return c - a * b; }
    static constexpr std::size_t cloudgroup = 2;
    static V log(V x) { return Sleef_logd2_u10sse2(x); }
    static V atan2(V y, V x) { return Sleef_atan2d2_u10sse2(y, x); }
    static V log1p(V x) { return Sleef_log1pd2_u10sse2(x); }
};

}

// Filled at compile time: no code of this file runs before the processor has been checked.
constexpr effectkernels::KernelSet effectkernels::sse2 = Kernels<Ops>::table();
