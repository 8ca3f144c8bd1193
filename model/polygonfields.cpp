#include "model/polygonfields.h"

#include "model/polygongeometry.h"
#include "model/polygonprismitem.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace polygonfields {

namespace {

    constexpr double pi = 3.141592653589793;
    constexpr double twopi = 2 * pi;
    constexpr double minusinf = -std::numeric_limits<double>::infinity();

    // A finite edge's constants: its components across and down, 1 / its squared length, and cos
    // and sin of twice its direction.
    struct Edge
    {
        double dx, dz, inverse, c, s;
    };

    Edge edgeBetween(double x1, double y1, double x2, double y2)
    {
        Edge e;
        e.dx = x2 - x1;
        e.dz = y1 - y2;
        e.inverse = 1 / (e.dx * e.dx + e.dz * e.dz);
        e.c = (e.dx * e.dx - e.dz * e.dz) * e.inverse;
        e.s = 2 * e.dx * e.dz * e.inverse;
        return e;
    }

    // A level ray from a finite vertex to infinity on side (+1 or -1), leaving the vertex or coming
    // back to it.
    struct Ray
    {
        double x, y, side;
        bool out;
    };

    // A level line from one infinity to the other: rightward when it runs from -infinity.
    struct Line
    {
        double level;
        bool rightward;
    };

    // What every station needs of the prism, taken once per call.
    struct Prepared
    {
        double sina = 0, cosa = 1;
        Point axis;
        // The outline's direction: -1 for one counter-clockwise in (across, up), whose sums run the
        // other way round.
        double sigma = 1;
        double gscale = 0;
        // The magnetisation across the strike, downward and along the strike.
        double ma = 0, md = 0, ml = 0;
        // A bounded outline: its vertices without consecutive repeats and the edge from each to the
        // next.
        std::vector<double> x, y;
        std::vector<Edge> edges;
        // An outline that runs to infinity: its finite edges by their ends, rays and lines.
        bool open = false;
        std::vector<double> ax, ay, bx, by;
        std::vector<Ray> rays;
        std::vector<Line> lines;
    };

    Prepared prepare(const Prism& prism)
    {
        Prepared p;
        const double a = prism.azimuth / 180 * pi;
        p.sina = std::sin(a);
        p.cosa = std::cos(a);
        p.axis = prism.axis;
        p.sigma = twiceSignedArea(prism.vertices) > 0 ? -1 : 1;
        p.gscale = 2 * gravconstant * prism.density;
        p.ma = prism.magnetisation.x * p.cosa - prism.magnetisation.y * p.sina;
        p.md = -prism.magnetisation.z;
        p.ml = prism.magnetisation.x * p.sina + prism.magnetisation.y * p.cosa;
        std::vector<double> xs, ys;
        for (const Point& v : prism.vertices) {
            if (xs.empty() || v.x != xs.back() || v.y != ys.back()) {
                xs.push_back(v.x);
                ys.push_back(v.y);
            }
        }
        while (xs.size() > 1 && xs.front() == xs.back() && ys.front() == ys.back()) {
            xs.pop_back();
            ys.pop_back();
        }
        // Fewer than two distinct vertices enclose nothing.
        if (xs.size() < 2)
            return p;
        p.open = hasInfiniteVertex(prism.vertices);
        const std::size_t n = xs.size();
        if (!p.open) {
            p.x = xs;
            p.y = ys;
            for (std::size_t k = 0; k < n; ++k)
                p.edges.push_back(edgeBetween(xs[k], ys[k], xs[(k + 1) % n], ys[(k + 1) % n]));
            return p;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const Point a(xs[k], ys[k], 0), b(xs[(k + 1) % n], ys[(k + 1) % n], 0);
            const bool ainf = std::isinf(a.x), binf = std::isinf(b.x);
            if (ainf && binf) {
                // One at infinity on one side subtends no angle and adds nothing.
                if ((a.x < 0) != (b.x < 0))
                    p.lines.push_back({ edgeLevel(a, b), a.x < 0 });
            } else if (ainf || binf) {
                const Point& f = ainf ? b : a;
                p.rays.push_back({ f.x, f.y, (ainf ? a.x : b.x) > 0 ? 1.0 : -1.0, binf });
            } else {
                p.ax.push_back(a.x);
                p.ay.push_back(a.y);
                p.bx.push_back(b.x);
                p.by.push_back(b.y);
                p.edges.push_back(edgeBetween(a.x, a.y, b.x, b.y));
            }
        }
        return p;
    }

    // The sums at a station: the gravity sum, sum (c d - s ln), sum (c ln + s d) and the sum of the
    // angles d (2 pi times the winding round the station).
    struct Sums
    {
        double g = 0, p = 0, q = 0, d = 0;
    };

    // The angle an edge turns through, seen from the station: less than pi either way (pi is a
    // station on the edge).
    inline double turned(double th1, double th2)
    {
        const double d = th2 - th1;
        return d > pi ? d - twopi : (d < -pi ? d + twopi : d);
    }

    // A finite edge's terms, given its ends seen from the station and the logarithms of their
    // squared distances; an end on the station (log -infinity) leaves the edge out.
    template <bool gravity>
    inline void addEdge(Sums& s, const Edge& e, double x1, double z1, double x2, double z2,
        double lq1, double lq2, double th1, double th2)
    {
        const bool skip = lq1 == minusinf || lq2 == minusinf;
        const double ln = skip ? 0 : 0.5 * (lq2 - lq1);
        const double d = skip ? 0 : turned(th1, th2);
        if (gravity) {
            const double t = x1 * z2 - z1 * x2;
            s.g += t * e.inverse * (e.dz * ln - e.dx * d);
        }
        s.p += e.c * d - e.s * ln;
        s.q += e.c * ln + e.s * d;
        s.d += d;
    }

    // A ray's terms: a level edge (c = 1, s = 0) whose end at infinity has angle 0 to the right and
    // pi (on the side of the vertex's angle) to the left; the logarithm of its distance is the same
    // for every edge there and cancels around the outline.
    template <bool gravity> inline void addRay(Sums& s, const Ray& r, double h, double v)
    {
        const double x = r.x - h, z = v - r.y;
        const double q = x * x + z * z;
        if (q == 0)
            return;
        const double th = std::atan2(z, x);
        const double thinf = r.side > 0 ? 0 : std::copysign(pi, th);
        const double half = 0.5 * std::log(q);
        const double ln = r.out ? -half : half;
        const double d = r.out ? thinf - th : th - thinf;
        if (gravity)
            s.g += z * d;
        s.p += d;
        s.q += ln;
        s.d += d;
    }

    // A line's terms: it turns through pi, clockwise below the station when it runs rightward.
    template <bool gravity> inline void addLine(Sums& s, const Line& l, double v)
    {
        const double z = v - l.level;
        if (z == 0)
            return;
        const double d = (l.rightward == (z > 0)) ? -pi : pi;
        if (gravity)
            s.g += z * d;
        s.p += d;
        s.d += d;
    }

    // The fields from the sums: gz, gzz, and b across the strike, down and along it.
    inline void finish(const Prepared& p, const Sums& s, double& gz, double& gzz, double& ba,
        double& bd, double& bl)
    {
        // The gradient of the field of a unit 2-D density (across, down): txx = -tzz = tp, txz =
        // tq, less pi on the diagonal inside the outline, w times.
        const double tp = 0.5 * p.sigma * s.p;
        const double tq = 0.5 * p.sigma * s.q;
        const double w = p.sigma * std::nearbyint(s.d / twopi);
        gz = p.gscale * p.sigma * s.g;
        gzz = p.gscale * (-tp - pi * w);
        // B = mu0 / (2 pi) T M, and mu0 M inside (B = mu0 (H + M)).
        const double k = mu0 / twopi;
        ba = k * (tp * p.ma + tq * p.md) + 0.5 * mu0 * w * p.ma;
        bd = k * (tq * p.ma - tp * p.md) + 0.5 * mu0 * w * p.md;
        // Along the strike the magnetisation has no poles: H is 0 and B is mu0 M inside.
        bl = mu0 * w * p.ml;
    }

    template <bool gravity> Sums sumsAt(const Prepared& p, Point station)
    {
        const double h = p.cosa * (station.x - p.axis.x) - p.sina * (station.y - p.axis.y);
        const double v = station.z - p.axis.z;
        Sums s;
        if (!p.open) {
            const std::size_t n = p.x.size();
            if (n == 0)
                return s;
            const double x0 = p.x[0] - h, z0 = v - p.y[0];
            const double lq0 = std::log(x0 * x0 + z0 * z0), th0 = std::atan2(z0, x0);
            double x1 = x0, z1 = z0, lq1 = lq0, th1 = th0;
            for (std::size_t k = 1; k <= n; ++k) {
                double x2 = x0, z2 = z0, lq2 = lq0, th2 = th0;
                if (k < n) {
                    x2 = p.x[k] - h;
                    z2 = v - p.y[k];
                    lq2 = std::log(x2 * x2 + z2 * z2);
                    th2 = std::atan2(z2, x2);
                }
                addEdge<gravity>(s, p.edges[k - 1], x1, z1, x2, z2, lq1, lq2, th1, th2);
                x1 = x2;
                z1 = z2;
                lq1 = lq2;
                th1 = th2;
            }
            return s;
        }
        for (std::size_t k = 0; k < p.edges.size(); ++k) {
            const double x1 = p.ax[k] - h, z1 = v - p.ay[k];
            const double x2 = p.bx[k] - h, z2 = v - p.by[k];
            addEdge<gravity>(s, p.edges[k], x1, z1, x2, z2, std::log(x1 * x1 + z1 * z1),
                std::log(x2 * x2 + z2 * z2), std::atan2(z1, x1), std::atan2(z2, x2));
        }
        for (const Ray& r : p.rays)
            addRay<gravity>(s, r, h, v);
        for (const Line& l : p.lines)
            addLine<gravity>(s, l, v);
        return s;
    }

    Fields fieldsFrom(const Prepared& p, const Sums& s)
    {
        Fields f;
        double ba = 0, bd = 0, bl = 0;
        finish(p, s, f.gz, f.gzz, ba, bd, bl);
        f.b.x = ba * p.cosa + bl * p.sina;
        f.b.y = -ba * p.sina + bl * p.cosa;
        f.b.z = bd;
        return f;
    }

    // Stations per block: the per-vertex values of a block stay in the first level cache.
    constexpr std::size_t block = 256;

    // The sums over a block of at most `block` stations, edge by edge, each a loop over the
    // stations.
    template <bool gravity>
    void blockSums(const Prepared& p, const Point* stations, std::size_t count, Sums* sums)
    {
        alignas(64) double h[block], v[block];
        alignas(64) double g[block] = {}, sp[block] = {}, sq[block] = {}, sd[block] = {};
        for (std::size_t i = 0; i < count; ++i) {
            h[i] = p.cosa * (stations[i].x - p.axis.x) - p.sina * (stations[i].y - p.axis.y);
            v[i] = stations[i].z - p.axis.z;
        }
        // Adds the edge from the vertex values in a to those in b.
        auto edge = [&](const Edge& e, const double* xa, const double* za, const double* lqa,
                        const double* tha, const double* xb, const double* zb, const double* lqb,
                        const double* thb) {
            for (std::size_t i = 0; i < count; ++i) {
                Sums s { g[i], sp[i], sq[i], sd[i] };
                addEdge<gravity>(s, e, xa[i], za[i], xb[i], zb[i], lqa[i], lqb[i], tha[i], thb[i]);
                g[i] = s.g;
                sp[i] = s.p;
                sq[i] = s.q;
                sd[i] = s.d;
            }
        };
        auto vertex = [&](double vx, double vy, double* x, double* z, double* lq, double* th) {
            for (std::size_t i = 0; i < count; ++i) {
                x[i] = vx - h[i];
                z[i] = v[i] - vy;
                lq[i] = std::log(x[i] * x[i] + z[i] * z[i]);
                th[i] = std::atan2(z[i], x[i]);
            }
        };
        alignas(64) double x0[block], z0[block], lq0[block], th0[block];
        alignas(64) double x1[block], z1[block], lq1[block], th1[block];
        alignas(64) double x2[block], z2[block], lq2[block], th2[block];
        if (!p.open) {
            const std::size_t n = p.x.size();
            if (n > 0) {
                vertex(p.x[0], p.y[0], x0, z0, lq0, th0);
                const double *ax = x0, *az = z0, *alq = lq0, *ath = th0;
                double *bx = x1, *bz = z1, *blq = lq1, *bth = th1;
                double *cx = x2, *cz = z2, *clq = lq2, *cth = th2;
                for (std::size_t k = 1; k < n; ++k) {
                    vertex(p.x[k], p.y[k], bx, bz, blq, bth);
                    edge(p.edges[k - 1], ax, az, alq, ath, bx, bz, blq, bth);
                    // The vertex just taken starts the next edge; the buffer of the one before is
                    // free for the next vertex (never vertex 0's, which closes the outline).
                    ax = bx;
                    az = bz;
                    alq = blq;
                    ath = bth;
                    std::swap(bx, cx);
                    std::swap(bz, cz);
                    std::swap(blq, clq);
                    std::swap(bth, cth);
                }
                edge(p.edges[n - 1], ax, az, alq, ath, x0, z0, lq0, th0);
            }
        } else {
            for (std::size_t k = 0; k < p.edges.size(); ++k) {
                vertex(p.ax[k], p.ay[k], x0, z0, lq0, th0);
                vertex(p.bx[k], p.by[k], x1, z1, lq1, th1);
                edge(p.edges[k], x0, z0, lq0, th0, x1, z1, lq1, th1);
            }
            for (std::size_t i = 0; i < count; ++i) {
                Sums s { g[i], sp[i], sq[i], sd[i] };
                for (const Ray& r : p.rays)
                    addRay<gravity>(s, r, h[i], v[i]);
                for (const Line& l : p.lines)
                    addLine<gravity>(s, l, v[i]);
                g[i] = s.g;
                sp[i] = s.p;
                sq[i] = s.q;
                sd[i] = s.d;
            }
        }
        for (std::size_t i = 0; i < count; ++i)
            sums[i] = { g[i], sp[i], sq[i], sd[i] };
    }

}

Prism fromItem(const PolygonPrismItem& item, Vector3 magnetisation)
{
    Prism p;
    p.vertices = item.vertexList();
    p.axis = const_cast<PolygonPrismItem&>(item).getCenter();
    p.azimuth = item.getAzimuth();
    p.density = item.getDensityContrast();
    p.magnetisation = magnetisation;
    return p;
}

Fields fieldsAt(const Prism& prism, Point station)
{
    const Prepared p = prepare(prism);
    return fieldsFrom(p, sumsAt<true>(p, station));
}

double gzz(const Prism& prism, Point station)
{
    const Prepared p = prepare(prism);
    return fieldsFrom(p, sumsAt<false>(p, station)).gzz;
}

Vector3 magneticField(const Prism& prism, Point station)
{
    const Prepared p = prepare(prism);
    return fieldsFrom(p, sumsAt<false>(p, station)).b;
}

double totalField(const Prism& prism, Point station, Vector3 fhat)
{
    const Vector3 b = magneticField(prism, station);
    return b.x * fhat.x + b.y * fhat.y + b.z * fhat.z;
}

void computeFields(const Prism& prism, const Point* stations, std::size_t count, FieldArrays out)
{
    const Prepared p = prepare(prism);
    Sums sums[block];
    for (std::size_t start = 0; start < count; start += block) {
        const std::size_t n = std::min(block, count - start);
        if (out.gz)
            blockSums<true>(p, stations + start, n, sums);
        else
            blockSums<false>(p, stations + start, n, sums);
        for (std::size_t i = 0; i < n; ++i) {
            const Fields f = fieldsFrom(p, sums[i]);
            if (out.gz)
                out.gz[start + i] = f.gz;
            if (out.gzz)
                out.gzz[start + i] = f.gzz;
            if (out.bx)
                out.bx[start + i] = f.b.x;
            if (out.by)
                out.by[start + i] = f.b.y;
            if (out.bz)
                out.bz[start + i] = f.b.z;
        }
    }
}

void computeTotalField(
    const Prism& prism, const Point* stations, std::size_t count, Vector3 fhat, double* tmi)
{
    const Prepared p = prepare(prism);
    Sums sums[block];
    for (std::size_t start = 0; start < count; start += block) {
        const std::size_t n = std::min(block, count - start);
        blockSums<false>(p, stations + start, n, sums);
        for (std::size_t i = 0; i < n; ++i) {
            const Vector3 b = fieldsFrom(p, sums[i]).b;
            tmi[start + i] = b.x * fhat.x + b.y * fhat.y + b.z * fhat.z;
        }
    }
}

}
