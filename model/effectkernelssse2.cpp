// The kernels for any x86-64 processor: two doubles per vector.
#include "model/effectkernelsimpl.h"
#include <sleef.h>

namespace {

struct Ops
{
    using V = __m128d;
    static V sqrt(V x) { return _mm_sqrt_pd(x); }
    static V log(V x) { return Sleef_logd2_u10sse2(x); }
    static V atan2(V y, V x) { return Sleef_atan2d2_u10sse2(y, x); }
};

}

// Filled at compile time: no code of this file runs before the processor has been checked.
constexpr effectkernels::KernelSet effectkernels::sse2 = Kernels<Ops>::table();
