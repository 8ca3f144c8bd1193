// The self-crossing test of prism outlines as large as files deliver (10 000 vertices and more),
// against the plain loop over every pair of edges and against a sort of the edges' starts, the
// least any sweep does. A drag of one vertex of such a prism runs it once per step:
// DragStep times that step beside one evaluation of the prism's effect.
#include "model/polygongeometry.h"
#include "model/polygonprismitem.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

const double PI = 3.141592653589793;

// A lens 2 km by 300 m with a wavy rim at UTM-sized offsets, clockwise: simple, so every test
// runs to the end.
std::vector<Point> lens(int n)
{
    std::vector<Point> v;
    for (int i = 0; i < n; ++i) {
        const double a = -2 * PI * i / n;
        const double r = 1 + 0.05 * std::sin(37 * a);
        v.emplace_back(512000 + 1000 * r * std::cos(a), -1500 + 150 * r * std::sin(a), 0);
    }
    return v;
}

// A finely digitised ring with a sub-metre ripple from vertex to vertex, as bench/canvas.cpp
// draws: near its sides thousands of short edges share one column, which a sweep that tests
// every pair of overlapping boxes pays for quadratically.
std::vector<Point> ripple(int n)
{
    std::vector<Point> v;
    for (int k = 0; k < n; ++k) {
        const double t = -2 * PI * k / n;
        const double r = 300 + 40 * std::sin(7 * t) + 0.3 * std::sin(k * 0.7);
        v.emplace_back(r * std::cos(t), 0.6 * r * std::sin(t), 0);
    }
    return v;
}

// A comb: teeth 1 km long, 2 m apart, hanging from a bar. Every tooth overlaps every other one
// along x, none along y.
std::vector<Point> comb(int n)
{
    std::vector<Point> v;
    const int teeth = n / 4;
    for (int t = 0; t < teeth; ++t) {
        const double y = -100 - 2.0 * t;
        v.emplace_back(500000, y, 0);
        v.emplace_back(501000, y, 0);
        v.emplace_back(501000, y - 1, 0);
        v.emplace_back(500000, y - 1, 0);
    }
    v.emplace_back(499990, -100 - 2.0 * teeth, 0);
    v.emplace_back(499990, -100, 0);
    return v;
}

double turn(const Point& a, const Point& b, const Point& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Every pair of edges that do not follow each other, with a proper-crossing test.
bool everyPair(const std::vector<Point>& v)
{
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point &a = v[i], &b = v[(i + 1) % n];
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            const Point &c = v[j], &d = v[(j + 1) % n];
            if (turn(a, b, c) * turn(a, b, d) < 0 && turn(c, d, a) * turn(c, d, b) < 0)
                return true;
        }
    }
    return false;
}

void SelfCrossing(benchmark::State& state, std::vector<Point> (*shape)(int))
{
    const std::vector<Point> v = shape(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(isSelfIntersecting(v));
}

void EveryPair(benchmark::State& state, std::vector<Point> (*shape)(int))
{
    const std::vector<Point> v = shape(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(everyPair(v));
}

void SortReference(benchmark::State& state)
{
    const std::vector<Point> v = lens(int(state.range(0)));
    std::vector<double> starts(v.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < v.size(); ++i)
            starts[i] = std::min(v[i].x, v[(i + 1) % v.size()].x);
        std::sort(starts.begin(), starts.end());
        benchmark::DoNotOptimize(starts.data());
    }
}

void DragStep(benchmark::State& state)
{
    PolygonPrismItem prism(nullptr);
    prism.setDensity(300);
    std::vector<Point> v = lens(int(state.range(0)));
    for (Point& p : v)
        p.x -= 512000;
    prism.setVertices(v);
    double dx = 0;
    for (auto _ : state) {
        dx = dx > 5 ? 0 : dx + 0.1;
        prism.setVertex(0, v[0].x + dx, v[0].y);
        benchmark::DoNotOptimize(prism.crossesItself());
    }
}

void EffectReference(benchmark::State& state)
{
    PolygonPrismItem prism(nullptr);
    prism.setDensity(300);
    std::vector<Point> v = lens(int(state.range(0)));
    for (Point& p : v)
        p.x -= 512000;
    prism.setVertices(v);
    for (auto _ : state)
        benchmark::DoNotOptimize(prism.getGravityEffect(Point(100, 0, 0)));
}

}

BENCHMARK_CAPTURE(SelfCrossing, Lens, &lens)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK_CAPTURE(EveryPair, Lens, &lens)->Arg(1000)->Arg(10000);
BENCHMARK_CAPTURE(SelfCrossing, Comb, &comb)->Arg(10000);
BENCHMARK_CAPTURE(SelfCrossing, Ripple, &ripple)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EveryPair, Comb, &comb)->Arg(10000);
BENCHMARK(SortReference)->Arg(10000);
BENCHMARK(DragStep)->Arg(10000);
BENCHMARK(EffectReference)->Arg(10000);
BENCHMARK_MAIN();
