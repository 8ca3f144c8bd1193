// The four body kinds over a grid of observation points, each paired with a plain loop of the same
// arithmetic written here, so the cost of the body code shows as a ratio Body / Reference.
// The cloud of 100000 points is evaluated at 100 observation points only (1e7 evaluations per
// iteration); the other kinds at 10000.
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Measures what one gravity evaluation costs in the body classes compared with the bare formula.
// Each Body benchmark configures an item through its setters and passes it to runBody, which sums
// getGravityEffect over a grid; its Reference partner runs the same formula inline over the same
// grid. Geometry is built before the timed loop, so only evaluation is timed. The scalar
// parameters are written out in both partners and must be changed together, or the ratio compares
// different work.
const double G = 6.67408e-11;
const double PI = 3.141592653589793;

// A survey grid 1 m above ground, spread over 2 km by 2 km.
std::vector<Point> observationPoints(int count)
{
    std::vector<Point> pts;
    // The count is rounded to a square grid: 10000 gives 100 x 100, but 1000 would give 32 x 32 =
    // 1024 points. This is why the item counts use obs.size().
    const int side = int(std::lround(std::sqrt(double(count))));
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            pts.emplace_back(-1000 + 2000.0 * i / side, -1000 + 2000.0 * j / side, 1);
    return pts;
}

// An irregular clockwise 20-gon about 200 m across, its top 100 m down.
std::vector<Point> prismVertices()
{
    std::vector<Point> v;
    for (int i = 0; i < 20; ++i) {
        // The negative angle makes the outline run clockwise with y upwards. The radius swings
        // between 70 (i = 15) and 130 (i = 5).
        const double a = -2 * PI * i / 20;
        const double r = 100 + 30 * std::sin(3 * a);
        // y holds the height relative to the body's centre; z stays 0 and the reference loop
        // ignores it.
        v.emplace_back(r * std::cos(a), -230 + r * std::sin(a), 0);
    }
    return v;
}

std::vector<Point> cloudPoints()
{
    // The fixed seed gives both cloud benchmarks identical points in one build. Other compilers
    // may evaluate the three draws of a call in another order.
    std::mt19937 rng(7);
    std::normal_distribution<double> d(0, 80);
    std::vector<Point> v;
    for (int i = 0; i < 100000; ++i)
        v.emplace_back(d(rng), d(rng), -300 + d(rng));
    return v;
}

// Keeps the reference loops from folding the body's parameters into constants at compile time.
double opaque(double v)
{
    benchmark::DoNotOptimize(v);
    return v;
}

template <class Body>
void runBody(benchmark::State& state, Body& body, const std::vector<Point>& obs)
{
    for (auto _ : state) {
        double sum = 0;
        for (const Point& p : obs)
            sum += body.getGravityEffect(p);
        // Using the sum keeps the compiler from dropping the evaluations as dead code.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(obs.size()));
}

// ---- sphere
void BM_Sphere_Body(benchmark::State& state)
{
    SphereItem s(nullptr);
    s.setRadius(50);
    s.setDensity(400);
    s.setCenter(Point(30, -20, -150));
    const auto obs = observationPoints(10000);
    runBody(state, s, obs);
}

void BM_Sphere_Reference(benchmark::State& state)
{
    const double cx = opaque(30), cy = opaque(-20), cz = opaque(-150), radius = opaque(50),
                 density = opaque(400);
    const double volume = PI * 1.3333333333333333 * radius * radius * radius;
    const auto obs = observationPoints(10000);
    for (auto _ : state) {
        double sum = 0;
        for (const Point& p : obs) {
            const double dx = p.x - cx, dy = p.y - cy, dz = p.z - cz;
            // Cubed distance, compared below with the cubed radius so that no separate root is
            // needed.
            const double r3 = std::pow(dz * dz + (dy * dy + dx * dx), 1.5);
            // Outside, the sphere acts as a point mass; inside, the effect is linear in dz, and
            // both forms agree at the surface. This grid lies wholly outside, so only the first
            // branch is timed.
            if (r3 >= radius * radius * radius)
                sum += dz * G * volume * density / r3;
            else
                sum += dz * G * 4 / 3 * PI * density;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(obs.size()));
}

// ---- cylinder
void BM_Cylinder_Body(benchmark::State& state)
{
    CylinderItem c(nullptr);
    c.setRadius(40);
    c.setDensity(400);
    c.setAzimuth(35);
    c.setCenter(Point(30, -20, -150));
    const auto obs = observationPoints(10000);
    runBody(state, c, obs);
}

void BM_Cylinder_Reference(benchmark::State& state)
{
    const double cx = opaque(30), cy = opaque(-20), cz = opaque(-150), radius = opaque(40),
                 density = opaque(400);
    const double azimuthrad = opaque(35) / 180 * PI;
    const double s = std::sin(azimuthrad), c = std::cos(azimuthrad);
    const auto obs = observationPoints(10000);
    for (auto _ : state) {
        double sum = 0;
        for (const Point& p : obs) {
            const double dx = p.x - cx, dy = p.y - cy, dz = p.z - cz;
            // The offset's component along the horizontal axis (s, c). Subtracting its square
            // below leaves the squared distance from the axis.
            const double along = c * dy + s * dx;
            const double r2 = dz * dz + (dy * dy + dx * dx - along * along);
            const double k = (G + G) * PI;
            // The inside form also covers r2 = 0, so a point on the axis never divides by zero.
            sum += r2 >= radius * radius ? dz * (k * radius * radius) * density / r2
                                         : dz * k * density;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(obs.size()));
}

// ---- prism
void BM_Prism_Body(benchmark::State& state)
{
    PolygonPrismItem prism(nullptr);
    prism.setDensity(400);
    prism.setAzimuth(35);
    prism.setCenter(Point(30, -20, 0));
    prism.setVertices(prismVertices());
    const auto obs = observationPoints(10000);
    runBody(state, prism, obs);
}

void BM_Prism_Reference(benchmark::State& state)
{
    const double cx = opaque(30), cy = opaque(-20), cz = opaque(0), density = opaque(400);
    const double a = opaque(35) / 180 * PI;
    const double sina = std::sin(a), cosa = std::cos(a);
    const std::vector<Point> vertices = prismVertices();
    const auto obs = observationPoints(10000);
    for (auto _ : state) {
        double total = 0;
        for (const Point& p : obs) {
            // Horizontal distance across the strike; moving along (sina, cosa) leaves it
            // unchanged.
            const double h = cosa * (p.x - cx) - sina * (p.y - cy);
            const double v = p.z - cz;
            double sum = 0;
            const size_t n = vertices.size();
            for (size_t k = 1; k <= n; ++k) {
                const Point& va = vertices[k - 1];
                // The modulo closes the outline: at k = 20 the edge runs from vertex 19 to vertex
                // 0.
                const Point& vb = vertices[k % n];
                // z is positive downwards here: v = 1 and a vertex at -230 give 231.
                const double x1 = va.x - h, z1 = v - va.y, x2 = vb.x - h, z2 = v - vb.y;
                double term = 0;
                // A vertex at the observation point would put a zero radius into the logarithm.
                if ((x1 == 0 && z1 == 0) || (x2 == 0 && z2 == 0)) {
                    term = 0;
                } else if (x1 == x2) {
                    // A vertical edge has dx = 0, which the slope B below would divide by, so it
                    // takes this limiting form.
                    term = std::log(std::sqrt(z2 * z2 + x2 * x2) / std::sqrt(z1 * z1 + x1 * x1))
                        * x1;
                } else {
                    double th1 = std::atan2(z1, x1), th2 = std::atan2(z2, x2);
                    const double t = x1 * z2 - z1 * x2;
                    bool online = false;
                    // atan2 jumps by 2 pi across the negative x axis. For (-1, -1) to (-2, 2), t =
                    // -4 lifts th1 from -3pi/4 to 5pi/4, making th1 - th2 pi/2 instead of -3pi/2.
                    if ((z1 < 0) != (z2 < 0)) {
                        if (z2 >= 0 && t < 0)
                            th1 += 2 * PI;
                        if (z1 >= 0 && t > 0)
                            th2 += 2 * PI;
                        online = t == 0;
                    }
                    if (!online) {
                        const double dx = x2 - x1;
                        const double B = (z2 - z1) / dx;
                        const double A = t * dx / ((z2 - z1) * (z2 - z1) + dx * dx);
                        const double r1 = std::sqrt(z1 * z1 + x1 * x1);
                        const double r2 = std::sqrt(z2 * z2 + x2 * x2);
                        term = (std::log(r2 / r1) * B + (th1 - th2)) * A;
                    }
                }
                sum += term;
            }
            // Reversing the vertex order would flip the sign of the sum.
            total += (G + G) * density * sum;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(obs.size()));
}

// ---- cloud: 100000 points, 100 observation points
void BM_Cloud_Body(benchmark::State& state)
{
    CloudItem cloud(nullptr);
    cloud.setPointmass(1e9);
    cloud.setCenter(Point(30, -20, 0));
    cloud.setPoints(cloudPoints());
    const auto obs = observationPoints(100);
    runBody(state, cloud, obs);
    // Replaces the count set by runBody, so it must come after it: 100 x 100000 = 1e7 items per
    // iteration. The literal must match the size of cloudPoints.
    state.SetItemsProcessed(state.iterations() * int64_t(obs.size()) * 100000);
}

void BM_Cloud_Reference(benchmark::State& state)
{
    const double cx = opaque(30), cy = opaque(-20), cz = opaque(0), pointmass = opaque(1e9);
    const std::vector<Point> points = cloudPoints();
    const auto obs = observationPoints(100);
    for (auto _ : state) {
        double total = 0;
        for (const Point& p : obs) {
            // Moves the observation point into the cloud's own coordinates once, rather than
            // shifting every cloud point.
            const double px = p.x - cx, py = p.y - cy, pz = p.z - cz;
            double sum = 0;
            for (const Point& q : points) {
                const double dz = pz - q.z, dy = py - q.y, dx = px - q.x;
                const double r3 = std::pow(dz * dz + (dy * dy + dx * dx), 1.5);
                // A cloud point at the observation point would give 0 / 0, and the NaN would spoil
                // the whole total.
                if (r3 != 0)
                    sum += dz * G * pointmass / r3;
            }
            total += sum;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(obs.size()) * 100000);
}

}

BENCHMARK(BM_Sphere_Body);
BENCHMARK(BM_Sphere_Reference);
BENCHMARK(BM_Cylinder_Body);
BENCHMARK(BM_Cylinder_Reference);
BENCHMARK(BM_Prism_Body);
BENCHMARK(BM_Prism_Reference);
BENCHMARK(BM_Cloud_Body)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cloud_Reference)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
