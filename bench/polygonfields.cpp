// The 2-D prism's fields on one thread: a 360-vertex prism over 50000 stations at UTM
// coordinates. References: gz station by station (getGravityEffect, the scalar path of the gravity
// engine), gz by the same pass as the fields (computeFields with gz only), and the gravity
// engine's vectorised kernel on one thread. Against them: gz, gzz and B together, and the total
// field alone. Counters: time per station-edge; Ratios times all four interleaved in each
// iteration and reports each as a multiple of getGravityEffect's time, so that the machine's
// noise falls on all alike. ItemFields and ItemRatios take the same prism through the body's own
// computeFields (over the thread pool), on one thread and on every thread.
#include "model/polygonfields.h"
#include "model/field.h"
#include "model/parallelblocks.h"
#include "model/polygonprismitem.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <tbb/global_control.h>
#include <vector>

namespace {

const double PI = 3.141592653589793;
const Point AXIS(512345.25, 7012345.5, 312.5);
const int vertices = 360;
const int count = 50000;
const polygonfields::Vector3 FHAT { 0.05, 0.42, 0.906 };

// Stations 1 m above the axis point's level, scattered over 4 km by 4 km around it.
std::vector<Point> stations()
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-2000, 2000);
    std::vector<Point> pts;
    for (int i = 0; i < count; ++i)
        pts.emplace_back(AXIS.x + u(rng), AXIS.y + u(rng), AXIS.z + 1);
    return pts;
}

// An irregular clockwise polygon about 200 m across, its top 100 m down.
std::unique_ptr<PolygonPrismItem> prism()
{
    // Induced and remanent, so that every magnetic component is far from 0.
    std::vector<Point> v;
    for (int i = 0; i < vertices; ++i) {
        const double a = -2 * PI * i / vertices;
        const double r = 100 + 30 * std::sin(3 * a);
        v.emplace_back(r * std::cos(a), -230 + r * std::sin(a), 0);
    }
    auto p = std::make_unique<PolygonPrismItem>(nullptr);
    p->setCenter(AXIS);
    p->setAzimuth(33);
    p->setDensity(2670);
    p->setVertices(v);
    p->setMagnetization({ 0.03, 1.2, -40, 115 });
    return p;
}

polygonfields::Prism fields(const PolygonPrismItem& item)
{
    return polygonfields::fromItem(item, { 0.3, 1.1, -2.4 });
}

struct Arrays
{
    std::vector<double> gz, gzz, bx, by, bz;
    Arrays()
        : gz(count)
        , gzz(count)
        , bx(count)
        , by(count)
        , bz(count)
    {
    }
    polygonfields::FieldArrays all()
    {
        return { gz.data(), gzz.data(), bx.data(), by.data(), bz.data() };
    }
};

void report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * int64_t(count));
    state.counters["per_station_edge"] = benchmark::Counter(double(count) * vertices,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GzStationByStation(benchmark::State& state)
{
    auto item = prism();
    const std::vector<Point> pts = stations();
    std::vector<double> out(count);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            out[i] = item->getGravityEffect(pts[i]);
        benchmark::DoNotOptimize(out.data());
    }
    report(state);
}

void BM_GzVectorisedOneThread(benchmark::State& state)
{
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    auto item = prism();
    const std::vector<Point> pts = stations();
    std::vector<double> out(count);
    for (auto _ : state) {
        item->computeEffects(pts.data(), pts.size(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    report(state);
}

void BM_GzFieldPass(benchmark::State& state)
{
    const polygonfields::Prism p = fields(*prism());
    const std::vector<Point> pts = stations();
    Arrays a;
    for (auto _ : state) {
        polygonfields::computeFields(p, pts.data(), pts.size(), { a.gz.data() });
        benchmark::DoNotOptimize(a.gz.data());
    }
    report(state);
}

void BM_AllFields(benchmark::State& state)
{
    const polygonfields::Prism p = fields(*prism());
    const std::vector<Point> pts = stations();
    Arrays a;
    for (auto _ : state) {
        polygonfields::computeFields(p, pts.data(), pts.size(), a.all());
        benchmark::DoNotOptimize(a.bz.data());
    }
    report(state);
}

void BM_TotalField(benchmark::State& state)
{
    const polygonfields::Prism p = fields(*prism());
    const std::vector<Point> pts = stations();
    std::vector<double> out(count);
    for (auto _ : state) {
        polygonfields::computeTotalField(p, pts.data(), pts.size(), FHAT, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    report(state);
}

void BM_Ratios(benchmark::State& state)
{
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    auto item = prism();
    const polygonfields::Prism p = fields(*item);
    const std::vector<Point> pts = stations();
    Arrays a;
    std::vector<double> out(count);
    using clock = std::chrono::steady_clock;
    double reference = 0, vectorised = 0, gzpass = 0, all = 0, tmi = 0;
    auto timed = [](auto&& f) {
        const auto t0 = clock::now();
        f();
        return std::chrono::duration<double>(clock::now() - t0).count();
    };
    for (auto _ : state) {
        reference += timed([&] {
            for (int i = 0; i < count; ++i)
                out[i] = item->getGravityEffect(pts[i]);
        });
        vectorised += timed([&] { item->computeEffects(pts.data(), pts.size(), out.data()); });
        gzpass += timed(
            [&] { polygonfields::computeFields(p, pts.data(), pts.size(), { a.gz.data() }); });
        all += timed([&] { polygonfields::computeFields(p, pts.data(), pts.size(), a.all()); });
        tmi += timed(
            [&] { polygonfields::computeTotalField(p, pts.data(), pts.size(), FHAT, out.data()); });
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(a.bz.data());
    }
    state.counters["vectorised_gz"] = vectorised / reference;
    state.counters["pass_gz"] = gzpass / reference;
    state.counters["all_fields"] = all / reference;
    state.counters["tmi"] = tmi / reference;
}

const InducingField INDUCING { 52000, 68, -7 };

// Argument: the threads, 0 for every thread the process may use.
std::unique_ptr<tbb::global_control> threadCap(benchmark::State& state)
{
    const std::size_t threads
        = state.range(0) > 0 ? std::size_t(state.range(0)) : std::size_t(getThreadCount());
    state.counters["threads"] = double(threads);
    return std::make_unique<tbb::global_control>(
        tbb::global_control::max_allowed_parallelism, threads);
}

// Arguments: the threads, and the field (its place in allFields; 6 for all six in turn).
void BM_ItemFields(benchmark::State& state)
{
    const auto cap = threadCap(state);
    auto item = prism();
    const std::vector<Point> pts = stations();
    std::vector<double> out(count);
    const std::size_t which = std::size_t(state.range(1));
    for (auto _ : state) {
        for (std::size_t k = 0; k < allFields.size(); ++k) {
            if (which == k || which == allFields.size())
                item->computeFields(allFields[k], pts.data(), pts.size(), INDUCING, out.data());
        }
        benchmark::DoNotOptimize(out.data());
    }
    report(state);
    state.SetLabel(
        which < allFields.size() ? fieldName(allFields[which]).toStdString() : "all six");
}

// gzz, tmi and all six fields in turn through the body, each as a multiple of gz (the gravity
// kernel) timed interleaved with it in the same run. Argument: the threads.
void BM_ItemRatios(benchmark::State& state)
{
    const auto cap = threadCap(state);
    auto item = prism();
    const std::vector<Point> pts = stations();
    std::vector<double> out(count);
    using clock = std::chrono::steady_clock;
    auto timed = [&](std::initializer_list<Field> fields) {
        const auto t0 = clock::now();
        for (Field f : fields)
            item->computeFields(f, pts.data(), pts.size(), INDUCING, out.data());
        benchmark::DoNotOptimize(out.data());
        return std::chrono::duration<double>(clock::now() - t0).count();
    };
    double gz = 0, gzz = 0, tmi = 0, all = 0;
    for (auto _ : state) {
        gz += timed({ Field::Gz });
        gzz += timed({ Field::Gzz });
        tmi += timed({ Field::Tmi });
        all += timed({ Field::Gz, Field::Gzz, Field::Tmi, Field::Bx, Field::By, Field::Bz });
    }
    state.counters["gz_ns_per_station_edge"]
        = gz / double(state.iterations()) / (double(count) * vertices) * 1e9;
    state.counters["gzz"] = gzz / gz;
    state.counters["tmi"] = tmi / gz;
    state.counters["all_six"] = all / gz;
}

}

BENCHMARK(BM_GzStationByStation)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GzVectorisedOneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GzFieldPass)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllFields)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotalField)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK(BM_ItemFields)
    ->ArgsProduct({ { 1, 0 }, { 0, 1, 2, 6 } })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemRatios)
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

BENCHMARK_MAIN();
