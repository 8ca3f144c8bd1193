// The kernels for processors with AVX2 and FMA: four doubles per vector.
#include "model/effectkernelsimpl.h"
#include <sleef.h>

namespace {

struct Ops
{
    using V = __m256d;
    static V sqrt(V x) { return _mm256_sqrt_pd(x); }
    static V log(V x) { return Sleef_logd4_u10avx2(x); }
    static V atan2(V y, V x) { return Sleef_atan2d4_u10avx2(y, x); }
};

}

// Filled at compile time: no code of this file runs before the processor has been checked.
constexpr effectkernels::KernelSet effectkernels::avx2 = Kernels<Ops>::table();
