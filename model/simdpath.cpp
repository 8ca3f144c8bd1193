/*
 * Picks which instruction set the gravity kernels run on. effectkernels::active() asks
 * getSimdPath(), which probes the processor on first use and keeps the answer in one shared
 * atomic, and setSimdPath() overwrites that atomic after checking support.
 */
#include "model/simdpath.h"
#include "model/effectkernels.h"
#include <atomic>

namespace {

// -1 until the first use, so the processor is asked only once and only when needed.
std::atomic<int> chosen { -1 };

}

bool isSimdPathSupported(SimdPath path)
{
    // Needed in case this runs before the static constructors have; repeating it does no harm.
    __builtin_cpu_init();
    switch (path) {
    case SimdPath::Sse2:
        return true;
    case SimdPath::Avx2:
        // The vector logarithm and arctangent of this path use fused multiply-add.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case SimdPath::Avx512:
        return __builtin_cpu_supports("avx512f");
    }
    return false;
}

SimdPath bestSimdPath()
{
    if (isSimdPathSupported(SimdPath::Avx512))
        return SimdPath::Avx512;
    if (isSimdPathSupported(SimdPath::Avx2))
        return SimdPath::Avx2;
    return SimdPath::Sse2;
}

SimdPath getSimdPath()
{
    // Relaxed order is enough, because the number stands alone: no other data is published through
    // it.
    int path = chosen.load(std::memory_order_relaxed);
    if (path < 0) {
        path = int(bestSimdPath());
        chosen.store(path, std::memory_order_relaxed);
    }
    return SimdPath(path);
}

bool setSimdPath(SimdPath path)
{
    if (!isSimdPathSupported(path))
        return false;
    chosen.store(int(path), std::memory_order_relaxed);
    return true;
}

const effectkernels::KernelSet& effectkernels::active()
{
    switch (getSimdPath()) {
    case SimdPath::Sse2:
        return sse2;
    case SimdPath::Avx2:
        return avx2;
    case SimdPath::Avx512:
        return avx512;
    }
    return sse2;
}
