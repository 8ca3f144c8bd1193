// The batched gravity engine against the point-by-point reference: for every kind,
// computeEffects over 100000 stations (10000 for the cloud of 10000 point masses) paired with a
// loop of getGravityEffect over the same stations in the same run, so the ratio Scalar / Batch
// is the speed-up. Wall-clock times: the batch spreads large calls over all cores. The prism
// also runs on each instruction set and on one thread, the cloud on each instruction set with one
// thread and with every thread; the prism's counter is the time per station-edge, the cloud's per
// station-point pair. A finite prism runs on each instruction set and thread count beside the
// same prism without ends.
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/parallelblocks.h"
#include "model/polygonprismitem.h"
#include "model/simdpath.h"
#include "model/sphereitem.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <tbb/global_control.h>
#include <thread>
#include <vector>

namespace {

const double PI = 3.141592653589793;

// Stations 1 m above ground, scattered over 4 km by 4 km around the bodies.
std::vector<Point> stations(int count)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-2000, 2000);
    std::vector<Point> pts;
    for (int i = 0; i < count; ++i)
        pts.emplace_back(u(rng), u(rng), 1);
    return pts;
}

// An irregular clockwise polygon about 200 m across, its top 100 m down.
std::vector<Point> prismVertices(int n)
{
    std::vector<Point> v;
    for (int i = 0; i < n; ++i) {
        const double a = -2 * PI * i / n;
        const double r = 100 + 30 * std::sin(3 * a);
        v.emplace_back(r * std::cos(a), -230 + r * std::sin(a), 0);
    }
    return v;
}

std::vector<Point> cloudPoints(int count)
{
    std::mt19937 rng(7);
    std::normal_distribution<double> d(0, 80);
    std::vector<Point> v;
    for (int i = 0; i < count; ++i)
        v.emplace_back(d(rng), d(rng), -300 + d(rng));
    return v;
}

std::unique_ptr<MassItem> sphere()
{
    auto s = std::make_unique<SphereItem>(nullptr);
    s->setRadius(50);
    s->setDensity(400);
    s->setCenter(Point(30, -20, -150));
    return s;
}

std::unique_ptr<MassItem> cylinder()
{
    auto c = std::make_unique<CylinderItem>(nullptr);
    c->setRadius(40);
    c->setDensity(400);
    c->setAzimuth(35);
    c->setCenter(Point(30, -20, -150));
    return c;
}

std::unique_ptr<MassItem> prism(int vertices)
{
    auto p = std::make_unique<PolygonPrismItem>(nullptr);
    p->setDensity(400);
    p->setAzimuth(35);
    p->setCenter(Point(30, -20, 0));
    p->setVertices(prismVertices(vertices));
    return p;
}

std::unique_ptr<MassItem> cloud()
{
    auto c = std::make_unique<CloudItem>(nullptr);
    c->setPointmass(1e9);
    c->setCenter(Point(30, -20, 0));
    c->setPoints(cloudPoints(10000));
    return c;
}

// work: the station-edges (or station-point pairs) of one pass, for the time-per-unit counter.
void report(benchmark::State& state, std::size_t stationcount, double work, const char* unit)
{
    state.SetItemsProcessed(state.iterations() * int64_t(stationcount));
    if (unit)
        state.counters[unit] = benchmark::Counter(
            work, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void runBatch(benchmark::State& state, MassItem& body, const std::vector<Point>& pts, double work,
    const char* unit)
{
    std::vector<double> effects(pts.size());
    for (auto _ : state) {
        body.computeEffects(pts.data(), pts.size(), effects.data());
        benchmark::DoNotOptimize(effects.data());
        benchmark::ClobberMemory();
    }
    report(state, pts.size(), work, unit);
}

void runScalar(benchmark::State& state, MassItem& body, const std::vector<Point>& pts, double work,
    const char* unit)
{
    std::vector<double> effects(pts.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < pts.size(); ++i)
            effects[i] = body.getGravityEffect(pts[i]);
        benchmark::DoNotOptimize(effects.data());
        benchmark::ClobberMemory();
    }
    report(state, pts.size(), work, unit);
}

const int count = 100000;

void BM_Sphere_Batch(benchmark::State& state)
{
    runBatch(state, *sphere(), stations(count), count, nullptr);
}
void BM_Sphere_Scalar(benchmark::State& state)
{
    runScalar(state, *sphere(), stations(count), count, nullptr);
}

void BM_Cylinder_Batch(benchmark::State& state)
{
    runBatch(state, *cylinder(), stations(count), count, nullptr);
}
void BM_Cylinder_Scalar(benchmark::State& state)
{
    runScalar(state, *cylinder(), stations(count), count, nullptr);
}

// Argument: the number of vertices.
void BM_Prism_Batch(benchmark::State& state)
{
    const int n = int(state.range(0));
    runBatch(state, *prism(n), stations(count), double(count) * n, "per_station_edge");
}
void BM_Prism_Scalar(benchmark::State& state)
{
    const int n = int(state.range(0));
    runScalar(state, *prism(n), stations(count), double(count) * n, "per_station_edge");
}

// Arguments: the vertices and the instruction set (a SimdPath), on one thread.
void BM_Prism_BatchOneThread(benchmark::State& state)
{
    const int n = int(state.range(0));
    const SimdPath path = SimdPath(state.range(1));
    if (!setSimdPath(path)) {
        state.SkipWithError("instruction set not supported here");
        return;
    }
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    runBatch(state, *prism(n), stations(count), double(count) * n, "per_station_edge");
    setSimdPath(bestSimdPath());
}

// Arguments 0 and 1: the instruction set (a SimdPath) and the threads, 0 for every thread. Sets
// the one and caps the other for as long as the result lives; null, with the benchmark skipped,
// where the processor lacks the instruction set.
std::unique_ptr<tbb::global_control> pathAndThreads(benchmark::State& state)
{
    if (!setSimdPath(SimdPath(state.range(0)))) {
        state.SkipWithError("instruction set not supported here");
        return nullptr;
    }
    const std::size_t threads
        = state.range(1) > 0 ? std::size_t(state.range(1)) : std::size_t(getThreadCount());
    state.counters["threads"] = double(threads);
    return std::make_unique<tbb::global_control>(
        tbb::global_control::max_allowed_parallelism, threads);
}

// The 360-vertex prism made finite, 600 m along its strike from 300 m before its axis point,
// over 50000 stations, against the same prism without ends in the same run.
void finitePrismRun(benchmark::State& state, bool finite)
{
    const std::unique_ptr<tbb::global_control> cap = pathAndThreads(state);
    if (!cap)
        return;
    std::unique_ptr<MassItem> body = prism(360);
    if (finite)
        static_cast<PolygonPrismItem&>(*body).setStrikeLimits(-300, 300);
    runBatch(state, *body, stations(50000), 50000.0 * 360, "per_station_edge");
    setSimdPath(bestSimdPath());
}
void BM_FinitePrism_Batch(benchmark::State& state)
{
    finitePrismRun(state, true);
}
void BM_InfinitePrism_Batch(benchmark::State& state)
{
    finitePrismRun(state, false);
}
// The 360-vertex prism with its easternmost vertex at +inf across: two level rays to the east
// beside 358 finite edges, by the kernel for outlines without end.
void BM_UnboundedPrism_Batch(benchmark::State& state)
{
    const std::unique_ptr<tbb::global_control> cap = pathAndThreads(state);
    if (!cap)
        return;
    std::unique_ptr<MassItem> body = prism(360);
    auto& p = static_cast<PolygonPrismItem&>(*body);
    p.setVertex(0, std::numeric_limits<double>::infinity(), p.vertexList()[0].y);
    runBatch(state, *body, stations(50000), 50000.0 * 360, "per_station_edge");
    setSimdPath(bestSimdPath());
}
// The same prism ending 300 m either side along its strike: no kernel has the boxes beyond the
// cut, so the stations go one by one through the point-by-point terms, over the thread pool (the
// instruction set does not matter).
std::unique_ptr<MassItem> unboundedFinitePrism()
{
    std::unique_ptr<MassItem> body = prism(360);
    auto& p = static_cast<PolygonPrismItem&>(*body);
    p.setVertex(0, std::numeric_limits<double>::infinity(), p.vertexList()[0].y);
    p.setStrikeLimits(-300, 300);
    return body;
}
void BM_UnboundedFinitePrism_Batch(benchmark::State& state)
{
    const std::unique_ptr<tbb::global_control> cap = pathAndThreads(state);
    if (!cap)
        return;
    runBatch(state, *unboundedFinitePrism(), stations(50000), 50000.0 * 360, "per_station_edge");
    setSimdPath(bestSimdPath());
}
void BM_UnboundedFinitePrism_Scalar(benchmark::State& state)
{
    runScalar(state, *unboundedFinitePrism(), stations(50000), 50000.0 * 360, "per_station_edge");
}
void BM_FinitePrism_Scalar(benchmark::State& state)
{
    std::unique_ptr<MassItem> body = prism(360);
    static_cast<PolygonPrismItem&>(*body).setStrikeLimits(-300, 300);
    runScalar(state, *body, stations(50000), 50000.0 * 360, "per_station_edge");
}

// Argument: the vertices. The prism made finite as above, over 20000 stations 10 km to 100 km
// from it in every direction, on one thread of the best instruction set and point by point.
std::vector<Point> farStations(int count)
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> r(1e4, 1e5), turn(0, 2 * PI);
    std::vector<Point> pts;
    for (int i = 0; i < count; ++i) {
        const double d = r(rng), a = turn(rng);
        pts.emplace_back(d * std::sin(a), d * std::cos(a), 1);
    }
    return pts;
}
void BM_FinitePrismFar_Batch(benchmark::State& state)
{
    const int n = int(state.range(0));
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    std::unique_ptr<MassItem> body = prism(n);
    static_cast<PolygonPrismItem&>(*body).setStrikeLimits(-300, 300);
    runBatch(state, *body, farStations(20000), 20000.0 * n, "per_station_edge");
}
void BM_FinitePrismFar_Scalar(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::unique_ptr<MassItem> body = prism(n);
    static_cast<PolygonPrismItem&>(*body).setStrikeLimits(-300, 300);
    runScalar(state, *body, farStations(20000), 20000.0 * n, "per_station_edge");
}

// 10000 point masses over 10000 stations.
void BM_Cloud_Batch(benchmark::State& state)
{
    runBatch(state, *cloud(), stations(10000), 1e8, "per_pair");
}
void BM_Cloud_Scalar(benchmark::State& state)
{
    runScalar(state, *cloud(), stations(10000), 1e8, "per_pair");
}

// Arguments: the instruction set (a SimdPath) and the threads, 0 for every thread.
void BM_Cloud_BatchPath(benchmark::State& state)
{
    const std::unique_ptr<tbb::global_control> cap = pathAndThreads(state);
    if (!cap)
        return;
    runBatch(state, *cloud(), stations(10000), 1e8, "per_pair");
    setSimdPath(bestSimdPath());
}

}

BENCHMARK(BM_Sphere_Batch)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sphere_Scalar)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cylinder_Batch)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cylinder_Scalar)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Prism_Batch)->Arg(20)->Arg(360)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prism_Scalar)->Arg(20)->Arg(360)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prism_BatchOneThread)
    ->ArgsProduct({ { 20 }, { int(SimdPath::Sse2), int(SimdPath::Avx2), int(SimdPath::Avx512) } })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinitePrism_Batch)
    ->ArgsProduct({ { int(SimdPath::Sse2), int(SimdPath::Avx2), int(SimdPath::Avx512) }, { 1, 0 } })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfinitePrism_Batch)
    ->ArgsProduct({ { int(SimdPath::Sse2), int(SimdPath::Avx2), int(SimdPath::Avx512) }, { 1, 0 } })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnboundedPrism_Batch)
    ->ArgsProduct({ { int(SimdPath::Sse2), int(SimdPath::Avx2), int(SimdPath::Avx512) }, { 1, 0 } })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnboundedFinitePrism_Batch)
    ->ArgsProduct({ { int(SimdPath::Sse2) }, { 1, 0 } })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnboundedFinitePrism_Scalar)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinitePrism_Scalar)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinitePrismFar_Batch)->Arg(4)->Arg(360)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinitePrismFar_Scalar)->Arg(4)->Arg(360)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cloud_Batch)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cloud_Scalar)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cloud_BatchPath)
    ->ArgsProduct({ { int(SimdPath::Sse2), int(SimdPath::Avx2), int(SimdPath::Avx512) }, { 1, 0 } })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
