#pragma once

// The instruction sets the batched gravity kernels are built for. The program picks the fastest
// one the processor runs; tests may restrict it to compare every path against the reference.
enum class SimdPath { Sse2, Avx2, Avx512 };

// Whether this processor (and its operating system) can run the path.
bool isSimdPathSupported(SimdPath path);
SimdPath bestSimdPath();
// The path the kernels use now: the best one unless restricted.
SimdPath getSimdPath();
// Selects a path; refused (false, nothing changes) when the processor cannot run it.
bool setSimdPath(SimdPath path);
