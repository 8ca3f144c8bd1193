#pragma once

#include <cstring>

// The kernels, written once over a vector type. Only the per-instruction-set sources include this
// header; each defines an Ops type (the vector type V, its square root, logarithm and arctangent,
// its reciprocal square root estimate with the Newton steps it needs and the range where it holds,
// and the station vectors per pass of the cloud) and fills its KernelSet from Kernels<Ops>.
// Everything here has internal linkage, so the linker can never hand code built for one processor
// to another.

#include "model/effectkernels.h"
#include <cfloat>

namespace {

using effectkernels::CloudArgs;
using effectkernels::CylinderArgs;
using effectkernels::FinitePrismArgs;
using effectkernels::OpenPrismArgs;
using effectkernels::PrismArgs;
using effectkernels::SphereArgs;

using effectkernels::prismmax;
using effectkernels::prismmin;
// r^3 of a sphere is used only between these bounds: beyond them the reference's pow may round to
// 0 or to infinity where the product r^2 sqrt(r^2) does not.
constexpr double r3min = 1e-300;
constexpr double r3max = 1e300;
// A prism's edge term this close to -999 is left to the reference, which reports an exact -999.
constexpr double criticalwidth = 1e-6;

template <class Ops> struct Kernels
{
    using V = typename Ops::V;
    using M = decltype(V {} < V {});
    static constexpr std::size_t lanes = sizeof(V) / sizeof(double);

    static V load(const void* p)
    {
        V v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    static void store(double* p, V v) { __builtin_memcpy(p, &v, sizeof v); }
    // Not std::min: a template of the standard library built here could be shared with code
    // built for another processor.
    static std::size_t least(std::size_t a, std::size_t b) { return a < b ? a : b; }
    static double greatest(double a, double b) { return a > b ? a : b; }
    // d - 0 keeps the sign of a zero, d + 0 would not.
    static V splat(double d) { return d - V {}; }
    // Marks the stations left to the reference.
    static V orNan(M flagged, V a) { return flagged ? splat(__builtin_nan("")) : a; }
    static M finite(V a) { return (a <= splat(DBL_MAX)) & (a >= splat(-DBL_MAX)); }
    static M within(V a, double lo, double hi)
    {
        const V m = a < V {} ? -a : a;
        return (m <= splat(hi)) & ((m >= splat(lo)) | (m == V {}));
    }

    // Coordinate c of the stations in the three vectors a, b, d that hold them as x, y, z, x, ...
    static V component(V a, V b, V d, std::size_t c)
    {
#if defined(__clang__)
        // Clang has no two-vector shuffle with run-time indices; gather through memory.
        double all[3 * lanes];
        std::memcpy(all, &a, sizeof(V));
        std::memcpy(all + lanes, &b, sizeof(V));
        std::memcpy(all + 2 * lanes, &d, sizeof(V));
        V r {};
        for (std::size_t i = 0; i < lanes; ++i)
            r[i] = all[3 * i + c];
        return r;
#else
        M first {}, second {};
        for (std::size_t i = 0; i < lanes; ++i) {
            const std::size_t e = 3 * i + c;
            first[i] = e < 2 * lanes ? e : 0;
            second[i] = e < 2 * lanes ? i : e - lanes;
        }
        return __builtin_shuffle(__builtin_shuffle(a, b, first), d, second);
#endif
    }

    // Calls f(dx, dy, dz) for every whole vector of stations relative to the origin and stores
    // what it returns; the last, partial vector is filled up with copies of the last station.
    // True when any result is NaN.
    template <class F> static bool forStations(const effectkernels::Stations& s, double* out, F f)
    {
        const char* p = static_cast<const char*>(s.xyz);
        const V ox = splat(s.originx), oy = splat(s.originy), oz = splat(s.originz);
        constexpr std::size_t stride = 3 * sizeof(double);
        M nan {};
        auto one = [&](const char* q) {
            const V a = load(q), b = load(q + sizeof(V)), d = load(q + 2 * sizeof(V));
            const V r = f(
                component(a, b, d, 0) - ox, component(a, b, d, 1) - oy, component(a, b, d, 2) - oz);
            nan |= r != r;
            return r;
        };
        std::size_t j = 0;
        for (; j + lanes <= s.n; j += lanes)
            store(out + j, one(p + j * stride));
        if (j < s.n) {
            char tail[lanes * stride];
            for (std::size_t i = 0; i < lanes; ++i)
                __builtin_memcpy(
                    tail + i * stride, p + (j + i < s.n ? j + i : s.n - 1) * stride, stride);
            double rest[lanes];
            store(rest, one(tail));
            for (std::size_t i = 0; j + i < s.n; ++i)
                out[j + i] = rest[i];
        }
        for (std::size_t i = 0; i < lanes; ++i) {
            if (nan[i])
                return true;
        }
        return false;
    }

    static bool sphere(const SphereArgs& a, const effectkernels::Stations& s, double* out)
    {
        const V g = splat(a.gravconstant), volume = splat(a.volume), density = splat(a.density);
        const V pi = splat(a.pi), four = splat(4), three = splat(3);
        const V radiuscubed = splat(a.radiuscubed);
        return forStations(s, out, [&](V x, V y, V z) {
            const V r2 = z * z + (y * y + x * x);
            const V r3 = r2 * Ops::sqrt(r2);
            const V outside = z * g * volume * density / r3;
            const V inside = z * g * four / three * pi * density;
            const M trusted = (r3 >= splat(r3min)) & (r3 <= splat(r3max));
            return orNan(~trusted, r3 >= radiuscubed ? outside : inside);
        });
    }

    // The same operations as the reference in the same order: the results are identical, the
    // guards included, so no station needs to go back to it.
    static bool cylinder(const CylinderArgs& a, const effectkernels::Stations& s, double* out)
    {
        const V sn = splat(a.sinazimuth), c = splat(a.cosazimuth), density = splat(a.density);
        const double k = (a.gravconstant + a.gravconstant) * a.pi;
        const V kv = splat(k), line = splat(k * a.radius * a.radius);
        const V radius2 = splat(a.radius * a.radius), zero {};
        return forStations(s, out, [&](V x, V y, V z) {
            const V along = c * y + sn * x;
            const V r2 = z * z + (y * y + x * x - along * along);
            const V outside = r2 <= zero ? zero : z * line * density / r2;
            const V g = r2 >= radius2 ? outside : z * kv * density;
            return r2 <= splat(DBL_MAX) ? g : zero;
        });
    }

    struct Vertex
    {
        V x, z, lnr, theta;
    };

    // The logarithms enter only as differences, so each station's squared distances are scaled
    // by one power of two (exactly) that brings the first near 1, where the logarithm's
    // rounding error is smallest: far from the prism the differences are tiny.
    static V logScale(V r2)
    {
        M bits;
        __builtin_memcpy(&bits, &r2, sizeof bits);
        const M exponent = bits & (0x7ffLL << 52);
        const M scalebits = (0x7feLL << 52) - exponent;
        V scale;
        __builtin_memcpy(&scale, &scalebits, sizeof scale);
        return scale;
    }

    static Vertex vertex(double vx, double vy, V h, V v, V r2scale)
    {
        Vertex p;
        p.x = vx - h;
        p.z = v - splat(vy);
        p.lnr = splat(0.5) * Ops::log((p.z * p.z + p.x * p.x) * r2scale);
        p.theta = Ops::atan2(p.z, p.x);
        return p;
    }

    // Talwani's edge term with one division; its vertical-edge case needs no branch. left
    // toggles for every edge that crosses the station's level to its left, so it ends set for
    // a station inside the outline.
    static void edge(const Vertex& p, const Vertex& q, V twopi, V& sum, M& left, M& special)
    {
        const V zero {};
        const V t = p.x * q.z - p.z * q.x;
        const V ex = q.x - p.x;
        const V ez = q.z - p.z;
        const M below1 = p.z < zero;
        const M below2 = q.z < zero;
        // Keep the angle continuous where the edge crosses the level on the left of the station.
        const M fix1 = below1 & ~below2 & (t < zero);
        const M fix2 = below2 & ~below1 & (t > zero);
        const V th1 = fix1 ? p.theta + twopi : p.theta;
        const V th2 = fix2 ? q.theta + twopi : q.theta;
        const V term = ((q.lnr - p.lnr) * ez + (th1 - th2) * ex) * t / (ex * ex + ez * ez);
        sum += term;
        left ^= fix1 | fix2;
        const V critical = term + splat(999);
        const M onedge = (t == zero) & (p.x * q.x + p.z * q.z <= zero);
        special
            |= onedge | ((critical < splat(criticalwidth)) & (critical > splat(-criticalwidth)));
    }

    static bool prism(const PrismArgs& a, const effectkernels::Stations& s, double* out)
    {
        const V c = splat(a.cosazimuth), sn = splat(a.sinazimuth), twopi = splat(a.twopi);
        const V scale = splat(a.scale);
        return forStations(s, out, [&](V x, V y, V z) {
            const V h = c * x - sn * y;
            const V v = z;
            M special = ~(within(h, prismmin, prismmax) & within(v, prismmin, prismmax));
            M left {};
            V sum {};
            const V x0 = splat(a.x[0]) - h;
            const V z0 = v - splat(a.y[0]);
            const V r2scale = logScale(z0 * z0 + x0 * x0);
            // Each vertex's logarithm and angle serve the two edges that meet there.
            const Vertex first = vertex(a.x[0], a.y[0], h, v, r2scale);
            Vertex prev = first;
            for (std::size_t k = 1; k < a.n; ++k) {
                const Vertex next = vertex(a.x[k], a.y[k], h, v, r2scale);
                edge(prev, next, twopi, sum, left, special);
                prev = next;
            }
            edge(prev, first, twopi, sum, left, special);
            // On a vertex the logarithm is -inf and the sum is not finite.
            special |= left | ~finite(sum);
            return orNan(special, scale * sum);
        });
    }

    // The prism without ends: each finite edge from its own two vertices (the edges do not close
    // an outline, so the side the station lies on is not followed), then the rays and lines,
    // all as the reference's terms.
    static bool openPrism(const OpenPrismArgs& a, const effectkernels::Stations& s, double* out)
    {
        const V c = splat(a.cosazimuth), sn = splat(a.sinazimuth), twopi = splat(a.twopi);
        const V scale = splat(a.scale), pi = splat(a.pi);
        return forStations(s, out, [&](V x, V y, V z) {
            const V h = c * x - sn * y;
            const V v = z;
            M special = ~(within(h, prismmin, prismmax) & within(v, prismmin, prismmax));
            M left {};
            V sum {};
            for (std::size_t k = 0; k < a.edges; ++k) {
                const V x0 = splat(a.ax[k]) - h;
                const V z0 = v - splat(a.ay[k]);
                const V r2scale = logScale(z0 * z0 + x0 * x0);
                const Vertex p = vertex(a.ax[k], a.ay[k], h, v, r2scale);
                const Vertex q = vertex(a.bx[k], a.by[k], h, v, r2scale);
                edge(p, q, twopi, sum, left, special);
            }
            for (std::size_t k = 0; k < a.rays; ++k) {
                const V zr = v - splat(a.rayy[k]);
                const V xr = splat(a.rayside[k]) * (splat(a.rayx[k]) - h);
                sum += splat(a.rayweight[k]) * zr * Ops::atan2(zr, xr);
            }
            for (std::size_t k = 0; k < a.lines; ++k) {
                const V zl = v - splat(a.level[k]);
                sum += splat(a.lineweight[k]) * pi * (zl < V {} ? -zl : zl);
            }
            special |= ~finite(sum);
            return orNan(special, scale * sum);
        });
    }

    // asinh(x) = log1p(|x| + x^2 / (1 + sqrt(1 + x^2))) with the sign of x: as accurate as the
    // library's asinh, at a fraction of its cost. Beyond 1e150 the square overflows to NaN and
    // leaves the station to the reference.
    static V asinh(V x)
    {
        const V a = x < V {} ? -x : x;
        const V one = splat(1);
        const V r = Ops::log1p(a + a * a / (one + Ops::sqrt(one + a * a)));
        return x < V {} ? -r : r;
    }

    // A vertex of a finite prism seen from the stations, as the reference's strikeCorner.
    struct StrikeCorner
    {
        V x, z, q, r, asinhy;
    };

    static StrikeCorner strikeCorner(V x, V z, V y, V y2, M byref, V qref, V rref, V rr)
    {
        StrikeCorner c;
        c.x = x;
        c.z = z;
        c.q = x * x + z * z;
        const V sq = Ops::sqrt(c.q);
        c.r = Ops::sqrt(c.q + y2);
        c.asinhy = asinh(byref ? y * (qref - c.q) / (sq * rref * (rr + c.r)) : y / sq);
        return c;
    }

    // The reference's sideFace.
    static V sideFace(const StrikeCorner& a, const StrikeCorner& b, V ex, V ez, V len, V y, V y2)
    {
        const V zero {};
        const V u1 = (a.x * ex + a.z * ez) / len;
        const V u2 = (b.x * ex + b.z * ez) / len;
        const V cr = a.x * ez - a.z * ex;
        const V d = (cr < zero ? -cr : cr) / len;
        V w {};
        w = u2 != zero ? w + u2 * b.asinhy : w;
        w = u1 != zero ? w - u1 * a.asinhy : w;
        const V rho2 = y2 + d * d;
        const M sameside = u1 * u2 > zero;
        const V ratio = (sameside ? len * (u1 + u2) : u2 * a.r - u1 * b.r)
            / (sameside ? u2 * a.r + u1 * b.r : rho2);
        const V cross = ratio * rho2;
        w = y != zero ? w + y * asinh(ratio) : w;
        w = d != zero ? w - d * Ops::atan2(y * d * cross, d * d * a.r * b.r + u1 * u2 * y2) : w;
        return -ex / len * w;
    }

    // The side-face terms of a finite prism at one strike limit, summed in the reference's order.
    static V strikeSide(const FinitePrismArgs& a, V h, V v, V y)
    {
        const V y2 = y * y;
        const V x0 = splat(a.x[0]) - h, z0 = splat(a.y[0]) - v;
        const V qref = x0 * x0 + z0 * z0;
        const M byref = qref > V {};
        const V rref = Ops::sqrt(qref);
        const V rr = Ops::sqrt(qref + y2);
        const StrikeCorner first = strikeCorner(x0, z0, y, y2, byref, qref, rref, rr);
        StrikeCorner prev = first;
        V sum {};
        for (std::size_t k = 0; k < a.n; ++k) {
            const StrikeCorner next = k + 1 < a.n ? strikeCorner(splat(a.x[k + 1]) - h,
                                          splat(a.y[k + 1]) - v, y, y2, byref, qref, rref, rr)
                                                  : first;
            sum += sideFace(prev, next, splat(a.ex[k]), splat(a.ez[k]), splat(a.len[k]), y, y2);
            prev = next;
        }
        return sum;
    }

    static bool any(M m)
    {
        for (std::size_t i = 0; i < lanes; ++i) {
            if (m[i])
                return true;
        }
        return false;
    }

    // The reference's asinhLessX.
    static V asinhLessX(V x)
    {
        const V x2 = x * x;
        V sum = splat(654729075.0 / 78033715200.0);
        sum = sum * x2 + splat(-34459425.0 / 3530096640.0);
        sum = sum * x2 + splat(2027025.0 / 175472640);
        sum = sum * x2 + splat(-135135.0 / 9676800);
        sum = sum * x2 + splat(10395.0 / 599040);
        sum = sum * x2 + splat(-945.0 / 42240);
        sum = sum * x2 + splat(105.0 / 3456);
        sum = sum * x2 + splat(-15.0 / 336);
        sum = sum * x2 + splat(3.0 / 40);
        sum = sum * x2 + splat(-1.0 / 6);
        const M direct = x2 >= splat(1.0 / 64);
        // Far from the prism the series serves every station.
        return any(direct) ? (direct ? asinh(x) - x : sum * x2 * x) : sum * x2 * x;
    }

    // The reference's cornerTail.
    static V cornerTail(V u, V d, V q, V r, V y)
    {
        const V zero {};
        const V rho = Ops::sqrt(y * y + d * d);
        V t = u * Ops::log1p(q / (splat(2) * y * (r + y)));
        t = t + (y * asinhLessX(u / rho) - u * (d * d) / (rho * (rho + y)));
        const V turn = d * Ops::atan2(u * d * (q / (r + y)), d * d * r + u * u * y);
        t = d != zero ? t + turn : t;
        return u != zero ? t : zero;
    }

    // The reference's strikeTail, before its scale.
    static V strikeTail(const FinitePrismArgs& a, V h, V v, V y)
    {
        const V y2 = y * y;
        V sum {};
        for (std::size_t k = 0; k < a.n; ++k) {
            const std::size_t j = k + 1 < a.n ? k + 1 : 0;
            const V ax = splat(a.x[k]) - h, az = splat(a.y[k]) - v;
            const V bx = splat(a.x[j]) - h, bz = splat(a.y[j]) - v;
            const V qa = ax * ax + az * az, qb = bx * bx + bz * bz;
            const V ex = splat(a.ex[k]), ez = splat(a.ez[k]), len = splat(a.len[k]);
            const V u1 = (ax * ex + az * ez) / len;
            const V u2 = (bx * ex + bz * ez) / len;
            const V cr = ax * ez - az * ex;
            const V d = (cr < V {} ? -cr : cr) / len;
            const V w = cornerTail(u2, d, qb, Ops::sqrt(qb + y2), y)
                - cornerTail(u1, d, qa, Ops::sqrt(qa + y2), y);
            sum += -ex / len * w;
        }
        return sum;
    }

    // The reference's farSeries.
    static V farSeries(const double* terms, int order, V x, V y, V z)
    {
        constexpr int width = (effectkernels::farorder + 2) * (effectkernels::farorder + 3) / 2;
        V level[3][width];
        V* older = level[0];
        V* old = level[1];
        V* now = level[2];
        const V inverse2 = splat(1) / (x * x + y * y + z * z);
        old[0] = Ops::sqrt(inverse2);
        V sum {};
        std::size_t base = 1;
        for (int n = 1; n <= order + 1; ++n) {
            const V p = splat((2 * n - 1) / double(n)) * inverse2;
            const V q = splat((n - 1) / double(n)) * inverse2;
            for (int s = 0; s <= n; ++s) {
                for (int k = 0; k <= s; ++k) {
                    const int i = n - s, j = s - k;
                    const int at = s * (s + 1) / 2 + k;
                    const int below = (s - 1) * s / 2 + k;
                    const int below2 = (s - 2) * (s - 1) / 2 + k;
                    V first = i >= 1 ? x * old[at] : V {};
                    if (j >= 1)
                        first += y * old[below];
                    if (k >= 1)
                        first += z * old[below - 1];
                    V second = i >= 2 ? older[at] : V {};
                    if (j >= 2)
                        second += older[below2];
                    if (k >= 2)
                        second += older[below2 - 2];
                    now[at] = p * first - q * second;
                    sum += splat(terms[base + std::size_t(at)]) * now[at];
                }
            }
            base += std::size_t(n + 1) * std::size_t(n + 2) / 2;
            V* spare = older;
            older = old;
            old = now;
            now = spare;
        }
        return sum;
    }

    static bool finitePrism(const FinitePrismArgs& a, const effectkernels::Stations& s, double* out)
    {
        const V c = splat(a.cosazimuth), sn = splat(a.sinazimuth), scale = splat(a.scale);
        return forStations(s, out, [&](V x, V y, V z) {
            const V h = c * x - sn * y;
            const V along = sn * x + c * y;
            const V zero {};
            M far {};
            V yto {}, yfrom {};
            if (a.useto && a.usefrom) {
                // The reference's beyondAnEnd.
                yto = splat(a.to) - along;
                yfrom = splat(a.from) - along;
                const M side = ((yto > zero) & (yfrom > zero)) | ((yto < zero) & (yfrom < zero));
                const V x0 = splat(a.x[0]) - h, z0 = splat(a.y[0]) - z;
                const V mto = yto < zero ? -yto : yto, mfrom = yfrom < zero ? -yfrom : yfrom;
                const V nearest = mto < mfrom ? mto : mfrom;
                const double length = a.to - a.from;
                const V q0 = x0 * x0 + z0 * z0;
                const V l2 = splat(length * length);
                far = side & (nearest * nearest > splat(64) * (l2 > q0 ? l2 : q0));
            }
            // The reference's farEffect, of the order the nearest of the vector's stations needs.
            M distant {};
            V series {};
            if (a.farterms) {
                const V inverse = splat(a.farinverse);
                const V fx = (h - splat(a.farx)) * inverse;
                const V fy = (along - splat(a.fary)) * inverse;
                const V fz = (z - splat(a.farz)) * inverse;
                const V r2 = fx * fx + fy * fy + fz * fz;
                distant = (r2 >= splat(effectkernels::farreach * effectkernels::farreach))
                    & (r2 <= splat(1e200));
                if (any(distant)) {
                    double nearest = DBL_MAX;
                    for (std::size_t i = 0; i < lanes; ++i) {
                        if (distant[i] && r2[i] < nearest)
                            nearest = r2[i];
                    }
                    int order = 0;
                    while (order < effectkernels::farorder && nearest < a.farneeds[order])
                        ++order;
                    series = splat(a.farscale) * farSeries(a.farterms, order, fx, fy, fz);
                }
            }
            far = far & ~distant;
            V tail {};
            if (any(far)) {
                const V ato = yto < zero ? -yto : yto, afrom = yfrom < zero ? -yfrom : yfrom;
                tail = scale * strikeTail(a, h, z, ato) - scale * strikeTail(a, h, z, afrom);
                tail = yto > zero ? tail : -tail;
            }
            V sum {};
            if (any(~far & ~distant)) {
                if (a.useto)
                    sum = scale * strikeSide(a, h, z, splat(a.to) - along);
                if (a.usefrom)
                    sum = sum - scale * strikeSide(a, h, z, splat(a.from) - along);
            }
            sum = far ? tail : distant ? series : sum;
            // Coordinates near the limits of double overflow the squares; the reference decides.
            return orNan(~finite(sum), sum);
        });
    }

    // The Newton step y (3 - x y^2) / 2 for 1 / sqrt(x), with its halving left out: each step
    // then returns 2 s^3 times the true one when given s times it. Powers of two are exact, so the
    // factor can be divided out once at the end instead of costing a multiplication per step.
    static constexpr double rsqrtScale(int steps)
    {
        double s = 1;
        for (int k = 0; k < steps; ++k)
            s = 2 * s * s * s;
        return s;
    }
    static constexpr double rsqrtscale = rsqrtScale(Ops::rsqrtsteps);

    // rsqrtscale / sqrt(x) from the processor's estimate, each Newton step doubling its correct
    // bits: Ops::rsqrtsteps of them bring it to full double precision. For x up to Ops::rsqrthi
    // and, where Ops::rsqrtlo is not 0, down to it: outside that the estimate does not hold.
    // 0 gives NaN.
    static V rsqrt(V x)
    {
        V y = Ops::rsqrtEstimate(x);
        double s = 1;
        for (int k = 0; k < Ops::rsqrtsteps; ++k) {
            y = y * Ops::mulSub(splat(3 * s * s), x * y, y);
            s = 2 * s * s * s;
        }
        return y;
    }

    // Station vectors per pass: each point mass loaded serves them all, and their sums are
    // independent chains.
    static constexpr std::size_t group = Ops::cloudgroup;
    static constexpr std::size_t chunk = group * lanes;
    // Stations taken from the array at a time, in multiples of a pass.
    static constexpr std::size_t stationblock = 256 / chunk * chunk;
    // Point masses per block: their coordinates (12 kB) stay in the first-level cache while every
    // pass over the block's stations runs through them.
    static constexpr std::size_t pointblock = 512;
    static constexpr bool trackNearest = Ops::rsqrtlo > 0;

    // The stations' coordinates relative to the origin, their sums over the point masses so far,
    // and the least squared distance met where the estimate needs it.
    struct CloudStations
    {
        alignas(64) double x[stationblock];
        alignas(64) double y[stationblock];
        alignas(64) double z[stationblock];
        alignas(64) double sum[stationblock];
        alignas(64) double nearest[trackNearest ? stationblock : 1];
    };

    // One pass: chunk stations from index c over the point masses [first, last).
    static void cloudPass(
        const CloudArgs& a, std::size_t first, std::size_t last, CloudStations& st, std::size_t c)
    {
        V px[group], py[group], pz[group], sum[group], nearest[group];
#pragma GCC unroll 8
        for (std::size_t g = 0; g < group; ++g) {
            const std::size_t i = c + g * lanes;
            px[g] = load(st.x + i);
            py[g] = load(st.y + i);
            pz[g] = load(st.z + i);
            sum[g] = load(st.sum + i);
            if constexpr (trackNearest)
                nearest[g] = load(st.nearest + i);
        }
        for (std::size_t q = first; q < last; ++q) {
            const V qx = splat(a.x[q]), qy = splat(a.y[q]), qz = splat(a.z[q]);
#pragma GCC unroll 8
            for (std::size_t g = 0; g < group; ++g) {
                const V z = pz[g] - qz;
                const V y = py[g] - qy;
                const V x = px[g] - qx;
                const V r2 = Ops::mulAdd(z, z, Ops::mulAdd(y, y, x * x));
                // rsqrtscale / r, cubed. That overflows for r^3 below rsqrtscale^3 / DBL_MAX
                // (2e-305 at most), before the reference's r^3 turns subnormal and inexact: the
                // sum turns infinite or NaN and marks the station for the reference.
                const V inv = rsqrt(r2);
                // Each station adds its terms in the order of the reference.
                sum[g] = Ops::mulAdd(z, inv * inv * inv, sum[g]);
                if constexpr (trackNearest)
                    nearest[g] = r2 < nearest[g] ? r2 : nearest[g];
            }
        }
#pragma GCC unroll 8
        for (std::size_t g = 0; g < group; ++g) {
            const std::size_t i = c + g * lanes;
            store(st.sum + i, sum[g]);
            if constexpr (trackNearest)
                store(st.nearest + i, nearest[g]);
        }
    }

    // The sum of z / r^3 over the point masses (times rsqrtscale^3), times G m at the end. A
    // station is left to the reference when a point mass is on it (NaN) or too close for the
    // estimate, when it is so far from the cloud that some r^2 might exceed Ops::rsqrthi, and when
    // the result is not a normal number (an infinite term among them), whose rounding the reference
    // might not share.
    static bool cloud(const CloudArgs& a, const effectkernels::Stations& s, double* out)
    {
        const char* p = static_cast<const char*>(s.xyz);
        constexpr std::size_t stride = 3 * sizeof(double);
        // No coordinate difference exceeds far below, so r^2 stays under 4 far^2, rounding
        // included.
        const double reach2 = 0.25 * Ops::rsqrthi;
        const V gm = splat(a.gravconstant * a.pointmass);
        const V tiny = splat(DBL_MIN), huge = splat(DBL_MAX);
        CloudStations st;
        M nan {};
        for (std::size_t begin = 0; begin < s.n; begin += stationblock) {
            const std::size_t count = least(stationblock, s.n - begin);
            // Whole passes; the last is filled up with copies of the last station.
            const std::size_t padded = (count + chunk - 1) / chunk * chunk;
            for (std::size_t i = 0; i < padded; ++i) {
                double xyz[3];
                __builtin_memcpy(xyz, p + (begin + least(i, count - 1)) * stride, stride);
                st.x[i] = xyz[0] - s.originx;
                st.y[i] = xyz[1] - s.originy;
                st.z[i] = xyz[2] - s.originz;
                const double far = greatest(__builtin_fabs(st.x[i]),
                                       greatest(__builtin_fabs(st.y[i]), __builtin_fabs(st.z[i])))
                    + a.extent;
                // A sum that starts as NaN marks the station for the reference.
                st.sum[i] = far * far <= reach2 ? 0 : __builtin_nan("");
                if constexpr (trackNearest)
                    st.nearest[i] = DBL_MAX;
            }
            for (std::size_t first = 0; first < a.n; first += pointblock) {
                const std::size_t last = least(a.n, first + pointblock);
                for (std::size_t c = 0; c < padded; c += chunk)
                    cloudPass(a, first, last, st, c);
            }
            for (std::size_t i = 0; i < padded; i += lanes) {
                const V g
                    = load(st.sum + i) * splat(1 / (rsqrtscale * rsqrtscale * rsqrtscale)) * gm;
                const V m = g < V {} ? -g : g;
                M ok = (m <= huge) & ((m >= tiny) | (m == V {}));
                if constexpr (trackNearest)
                    ok &= load(st.nearest + i) >= splat(Ops::rsqrtlo);
                nan |= ~ok;
                double rest[lanes];
                store(rest, orNan(~ok, g));
                for (std::size_t k = 0; k < lanes && i + k < count; ++k)
                    out[begin + i + k] = rest[k];
            }
        }
        for (std::size_t i = 0; i < lanes; ++i) {
            if (nan[i])
                return true;
        }
        return false;
    }

    static constexpr effectkernels::KernelSet table()
    {
        return { &sphere, &cylinder, &prism, &cloud, &finitePrism, &openPrism };
    }
};

}
