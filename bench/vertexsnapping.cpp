#include "model/vertexsnapping.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <limits>
#include <vector>

// Where a point snaps among the pixels of an outline of a million vertices, the pointer inside
// its extent but near none of it: every vertex and every edge is tried. Arg 1 puts two of the
// vertices at infinity across, making two of the edges level rays.
static void BM_SnapInsideLargeOutline(benchmark::State& state)
{
    const int n = 1000000;
    std::vector<QPointF> outline;
    outline.reserve(n);
    for (int k = 0; k < n; ++k) {
        const double t = -2 * M_PI * k / n;
        outline.emplace_back(350 + 300 * std::cos(t), 200 + 100 * std::sin(t));
    }
    if (state.range(0)) {
        outline[0].setX(std::numeric_limits<double>::infinity());
        outline[n / 2].setX(-std::numeric_limits<double>::infinity());
    }
    const std::vector<std::vector<QPointF>> outlines { outline };
    for (auto _ : state)
        benchmark::DoNotOptimize(vertexsnapping::snap(QPointF(351.5, 180.25), outlines));
}

BENCHMARK(BM_SnapInsideLargeOutline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
