// The kernels for processors with AVX-512F: eight doubles per vector.
#include "model/effectkernelsimpl.h"
#include <sleef.h>

namespace {

struct Ops
{
    using V = __m512d;
    // The zero-masked form: the plain one trips a false "may be used uninitialized" in GCC 12.
    static V sqrt(V x) { return _mm512_maskz_sqrt_pd(0xff, x); }
    static V log(V x) { return Sleef_logd8_u10avx512f(x); }
    static V atan2(V y, V x) { return Sleef_atan2d8_u10avx512f(y, x); }
};

}

// Filled at compile time: no code of this file runs before the processor has been checked.
constexpr effectkernels::KernelSet effectkernels::avx512 = Kernels<Ops>::table();
