#pragma once

#include <cstddef>

// The vectorised inner loops of the four body kinds, compiled once per instruction set. A kernel
// computes the effect at n stations (an array of Point) into out, or NaN where the station must
// be left to the body's getGravityEffect (points on a vertex or an edge, inside a prism, on a point
// mass, or where the formula's intermediate values leave the safe range of double), and tells
// whether it left any. Every value is computed in the order of operations of getGravityEffect, so
// what a kernel returns differs from it only by the rounding of its square roots, logarithms and
// arctangents; the cloud's alone takes 1 / r^3 from a reciprocal square root refined by Newton
// steps and multiplies by G m once per station, within a few units in the last place per term.
// Far from a finite prism a vector of stations takes the series to the order its nearest station
// needs, which may be more terms than the reference takes for another: both stay within 1e-16 of
// the field's magnitude.
//
// This header is shared by translation units built for different processors: it must declare
// only plain data and functions, never inline code.
namespace effectkernels {

// The widest vector, in doubles.
constexpr std::size_t maxlanes = 8;

// Stations as laid out in an array of Point (three doubles each), and the body's reference point
// they are taken relative to.
struct Stations
{
    const void* xyz;
    std::size_t n;
    double originx;
    double originy;
    double originz;
};

struct SphereArgs
{
    double radiuscubed;
    double gravconstant;
    double volume;
    double density;
    double pi;
};

struct CylinderArgs
{
    double sinazimuth;
    double cosazimuth;
    double gravconstant;
    double pi;
    double radius;
    double density;
};

// With the stations' section coordinates and the vertex coordinates inside these bounds (or 0), no
// product or quotient in the prism's edge term overflows or leaves the normal range, so its
// direct form is the one getGravityEffect takes too; further out that switches to a rescaled form,
// and the kernel leaves such stations (or the whole polygon) to it.
constexpr double prismmin = 1e-60;
constexpr double prismmax = 1e60;

// The vertices without consecutive repeats; scale is (G + G) * density, negated for a
// counter-clockwise outline.
struct PrismArgs
{
    const double* x;
    const double* y;
    std::size_t n;
    double sinazimuth;
    double cosazimuth;
    double twopi;
    double scale;
};

// A prism without ends whose outline runs to infinity across the strike (see boundedOutline), as
// a sum of edge terms: its finite edges from (ax, ay) to (bx, by), each as in the prism kernel;
// its level rays from (x, y) to infinity on side s (+1 or -1) or back, each weight z atan2(z, s
// (x - h)) with z the station's height above the ray, weight -s outward and s inward; and its
// lines from one infinity to the other at a level, each lineweight pi |z|. scale as for
// PrismArgs.
struct OpenPrismArgs
{
    const double* ax;
    const double* ay;
    const double* bx;
    const double* by;
    std::size_t edges;
    const double* rayx;
    const double* rayy;
    const double* rayside;
    const double* rayweight;
    std::size_t rays;
    const double* level;
    const double* lineweight;
    std::size_t lines;
    double sinazimuth;
    double cosazimuth;
    double twopi;
    double pi;
    double scale;
};

// Far from a prism with both ends, farther than farreach times the distance from its centre to its
// farthest corner, the closed form loses its digits to terms that nearly cancel; there its effect
// is the series of its potential's vertical derivative about that centre, in moments up to order
// farorder at most. The series' terms are laid out by level n = 0 .. order + 1 of the derivatives
// of 1 / r (index n (n + 1) (n + 2) / 6 + s (s + 1) / 2 + k for the derivative of x^(n - s)
// y^(s - k) z^k, across, along and up).
constexpr double farreach = 20;
constexpr int farorder = 14;

// A prism between strike limits: the vertices as for PrismArgs, and per edge its components and
// length. The kernel gives scale times the sum of the side faces' terms at to minus that at from,
// each limit relative to the station's place along the strike, leaving out a limit that is not
// used (one at infinity, whose half of the 2-D effect the caller adds). scale is G * density,
// negated for a clockwise outline. Where farterms is not null, stations at least farreach sizes
// from the centre (farx across, fary along, farz up) take farscale times the series in the
// coordinates times farinverse (1 / size) instead, of the least order whose farneeds (the squared
// scaled distance from which it suffices) the nearest station of the vector meets.
struct FinitePrismArgs
{
    const double* x;
    const double* y;
    const double* ex;
    const double* ez;
    const double* len;
    std::size_t n;
    double sinazimuth;
    double cosazimuth;
    double from;
    double to;
    bool usefrom;
    bool useto;
    double scale;
    const double* farterms;
    const double* farneeds;
    double farx;
    double fary;
    double farz;
    double farinverse;
    double farscale;
};

// The point masses relative to the cloud's centre; extent is the largest magnitude of any of
// their coordinates.
struct CloudArgs
{
    const double* x;
    const double* y;
    const double* z;
    std::size_t n;
    double extent;
    double gravconstant;
    double pointmass;
};

template <class Args>
using Kernel = bool (*)(const Args& args, const Stations& stations, double* out);

struct KernelSet
{
    Kernel<SphereArgs> sphere;
    Kernel<CylinderArgs> cylinder;
    Kernel<PrismArgs> prism;
    Kernel<CloudArgs> cloud;
    Kernel<FinitePrismArgs> finiteprism;
    Kernel<OpenPrismArgs> openprism;
};

extern const KernelSet sse2;
extern const KernelSet avx2;
extern const KernelSet avx512;

// The set for the current SimdPath.
const KernelSet& active();

}
