#include "model/polygonprismitem.h"
#include "model/displayname.h"
#include "model/effectkernels.h"
#include "model/logsink.h"
#include "model/polygongeometry.h"
#include "model/units.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

PolygonPrismItem::PolygonPrismItem(ModelDocument* document)
    : MassItem(document)
{
}

std::uint64_t PolygonPrismItem::nextVerticesVersion()
{
    static std::atomic<std::uint64_t> last { 0 };
    return ++last;
}

MassItem* PolygonPrismItem::clone()
{
    return new PolygonPrismItem(*this);
}

qint64 PolygonPrismItem::getMemoryBytes() const
{
    return MassItem::getMemoryBytes() + qint64(vertices.capacity() * sizeof(Point));
}

void PolygonPrismItem::setCenter(Point c)
{
    center = c;
    effectChanged();
}

void PolygonPrismItem::setAzimuth(double a)
{
    azimuth = a;
    azimuthrad = a / 180 * pi;
    sinazimuth = std::sin(azimuthrad);
    cosazimuth = std::cos(azimuthrad);
    effectChanged();
}

void PolygonPrismItem::verticesChanged()
{
    verticesversion = nextVerticesVersion();
    crossing = selfCrossing(vertices);
    crossingvertex = -1;
    effectChanged();
}

QString PolygonPrismItem::crossingText() const
{
    return crossing ? crossingText(*crossing, vertexCount()) : QString();
}

QString PolygonPrismItem::crossingText(std::pair<int, int> edges, int count)
{
    const int n = std::max(count, 1);
    auto edge = [n](int k) { return QStringLiteral("%1-%2").arg(k + 1).arg((k + 1) % n + 1); };
    return QStringLiteral("The outline crosses itself: edge %1 meets edge %2; the parts it winds "
                          "round the other way subtract from the effect instead of adding to it.")
        .arg(edge(edges.first), edge(edges.second));
}

void PolygonPrismItem::setVertices(std::vector<Point> v)
{
    vertices = std::move(v);
    verticesChanged();
}

void PolygonPrismItem::setVertex(int i, double x, double y)
{
    if (i >= 0 && i < int(vertices.size())) {
        const Point old = vertices[i];
        vertices[i] = Point(x, y, 0);
        const bool had = crossing.has_value();
        const bool alone = had && crossingvertex == i;
        crossing = selfCrossingAfterMove(vertices, i, old, crossing, alone);
        const int in = (i + vertexCount() - 1) % vertexCount();
        const bool here = crossing
            && (crossing->first == in || crossing->first == i || crossing->second == in
                || crossing->second == i);
        crossingvertex = here && (!had || alone) ? i : -1;
    }
    verticesversion = nextVerticesVersion();
    effectChanged();
}

void PolygonPrismItem::insertVertex(int i, double x, double y)
{
    if (i >= 0 && i < int(vertices.size())) {
        vertices.insert(vertices.begin() + i + 1, Point(x, y, 0));
        // The edges at the new vertex replace the one it splits: a simple outline is checked
        // along them as after a move of it; a crossing one, whose edges all shift, is swept.
        crossing = crossing ? selfCrossing(vertices)
                            : selfCrossingAfterMove(vertices, i + 1, vertices[size_t(i) + 1], {});
        crossingvertex = -1;
    }
    verticesversion = nextVerticesVersion();
    effectChanged();
}

void PolygonPrismItem::removeVertex(int i)
{
    if (i >= 0 && i < int(vertices.size())) {
        vertices.erase(vertices.begin() + i);
        // The edge that joins the neighbours is one of the two at the vertex after the gap.
        const int after = vertices.empty() ? 0 : i % vertexCount();
        crossing = crossing || vertices.empty()
            ? selfCrossing(vertices)
            : selfCrossingAfterMove(vertices, after, vertices[size_t(after)], {});
        crossingvertex = -1;
    }
    verticesversion = nextVerticesVersion();
    effectChanged();
}

// The same edge term as below, written with unit vectors and a difference of logarithms so that
// nothing overflows or underflows: used only when the direct form is not finite (the point or a
// vertex a hair's breadth from another, or coordinates beyond about 1e150).
static double scaledEdgeTerm(double x1, double z1, double x2, double z2, double th1, double th2)
{
    const double lnratio = std::log(std::hypot(z2, x2)) - std::log(std::hypot(z1, x1));
    double term;
    if (x1 == x2) {
        term = lnratio * x1;
    } else {
        const double dz = z2 - z1;
        const double dx = x2 - x1;
        const double len = std::hypot(dz, dx);
        const double ux = dx / len;
        const double uz = dz / len;
        // Signed distance of the point from the edge's line: t / len.
        const double d = x1 * uz - z1 * ux;
        term = lnratio * (d * uz) + (th1 - th2) * (d * ux);
    }
    // Still not finite only for coordinates near the limits of double: such an edge is dropped.
    return std::isfinite(term) ? term : 0;
}

void PolygonPrismItem::setStrikeLimits(double from, double to)
{
    if (!(from < to))
        return;
    strikefrom = from;
    striketo = to;
    effectChanged();
}

bool PolygonPrismItem::hasStrikeLimits() const
{
    return strikefrom != -std::numeric_limits<double>::infinity()
        || striketo != std::numeric_limits<double>::infinity();
}

QString PolygonPrismItem::strikeText() const
{
    auto shown = [](double v) { return QString::number(Units::siToDisplayDistance(v), 'g', 12); };
    const QString unit = Units::distanceSuffix();
    if (std::isinf(strikefrom) && std::isinf(striketo))
        return QString();
    if (std::isinf(strikefrom))
        return QStringLiteral("Strike up to %1 %2").arg(shown(striketo), unit);
    if (std::isinf(striketo))
        return QStringLiteral("Strike from %1 %2 on").arg(shown(strikefrom), unit);
    return QStringLiteral("Strike from %1 to %2 %3").arg(shown(strikefrom), shown(striketo), unit);
}

double PolygonPrismItem::alongStrike(Point p) const
{
    return sinazimuth * (p.x - center.x) + cosazimuth * (p.y - center.y);
}

double PolygonPrismItem::getGravityEffect(Point p)
{
    if (!hasStrikeLimits())
        return infiniteEffect(p);
    const double s = alongStrike(p);
    const double yto = striketo - s;
    const double yfrom = strikefrom - s;
    // Far beyond an end, farther along the strike than across it, the two limits' terms are
    // nearly equal, and more so the farther: their difference is taken from the parts of them
    // that vanish far away.
    if (beyondAnEnd(p, yto, yfrom)) {
        const double tail = strikeTail(p, std::abs(yto)) - strikeTail(p, std::abs(yfrom));
        return yto > 0 ? tail : -tail;
    }
    // The 2-D effect is needed only for an end at infinity, where each side gives half of it.
    const double infinite
        = std::isinf(strikefrom) || std::isinf(striketo) ? infiniteEffect(p) : 0.0;
    return strikeSide(p, striketo - s, infinite) - strikeSide(p, strikefrom - s, infinite);
}

namespace {

// A vertex seen from the station (across and up), with what the side faces that meet there need
// at one strike limit y: q = x^2 + z^2, its root, r = sqrt(q + y^2), and asinh(y / sqrt(q)) less
// the same of a reference vertex at squared distance qref. Those asinh terms are many times the
// result on a long prism, but the reference's share of them adds up to 0 over the closed outline,
// so it is left out rather than cancelled in rounding.
struct StrikeCorner
{
    double x, z, q, r, asinhy;
};

StrikeCorner strikeCorner(
    double x, double z, double y, double y2, double qref, double rref, double rr)
{
    StrikeCorner c;
    c.x = x;
    c.z = z;
    c.q = x * x + z * z;
    const double sq = std::sqrt(c.q);
    c.r = std::sqrt(c.q + y2);
    c.asinhy = std::asinh(qref > 0 ? y * (qref - c.q) / (sq * rref * (rr + c.r)) : y / sq);
    return c;
}

// The integral of 1 / r over the side face of the edge from corner a to corner b (ex, ez its
// components, len its length), from the plane across the strike through the station to the
// plane y along the strike, times the upward component of the face's normal for a
// counter-clockwise outline: the rectangle's closed form x ln(y + r) + y ln(x + r) - d atan(x y /
// (d r)) taken from 0 to y, with inverse hyperbolic sines and one arctangent of differences so
// that no two nearly equal logarithms are subtracted. The batched kernel repeats these
// operations in this order.
double sideFace(const StrikeCorner& a, const StrikeCorner& b, double ex, double ez, double len,
    double y, double y2)
{
    // Along the edge from the foot of the perpendicular from the station, and the distance from
    // the station to the face's plane.
    const double u1 = (a.x * ex + a.z * ez) / len;
    const double u2 = (b.x * ex + b.z * ez) / len;
    const double d = std::abs(a.x * ez - a.z * ex) / len;
    double w = 0;
    // 0 on the edge's line, where u = 0.
    if (u2 != 0)
        w += u2 * b.asinhy;
    if (u1 != 0)
        w -= u1 * a.asinhy;
    // asinh(u2 / rho) - asinh(u1 / rho) in one, rho^2 = y^2 + d^2: the asinh of
    // (u2 r1 - u1 r2) / rho^2. With u1 and u2 of one sign that difference cancels, worst far from
    // the face with rho small (the station near an end plane and the face's level), so it is taken
    // as (u2^2 - u1^2) / (u2 r1 + u1 r2), where u2 - u1 is the edge's length.
    const double rho2 = y2 + d * d;
    const bool sameside = u1 * u2 > 0;
    const double ratio = (sameside ? len * (u1 + u2) : u2 * a.r - u1 * b.r)
        / (sameside ? u2 * a.r + u1 * b.r : rho2);
    const double cross = ratio * rho2;
    if (y != 0)
        w += y * std::asinh(ratio);
    // d (atan(u2 y / (d r2)) - atan(u1 y / (d r1))) in one, scaled by d^2 r1 r2 >= 0.
    if (d != 0)
        w -= d * std::atan2(y * d * cross, d * d * a.r * b.r + u1 * u2 * y2);
    return -ex / len * w;
}

}

namespace {

// asinh(x) - x: from its series where the two nearly cancel.
double asinhLessX(double x)
{
    const double x2 = x * x;
    if (x2 >= 1.0 / 64)
        return std::asinh(x) - x;
    // (-1)^k (2k)! / (4^k k!^2 (2k + 1)) for k = 1 .. 10: the first term left out is below
    // 1e-18 of the first here.
    static const double c[] = { -1.0 / 6, 3.0 / 40, -15.0 / 336, 105.0 / 3456, -945.0 / 42240,
        10395.0 / 599040, -135135.0 / 9676800, 2027025.0 / 175472640, -34459425.0 / 3530096640.0,
        654729075.0 / 78033715200.0 };
    double sum = c[9];
    for (int k = 8; k >= 0; --k)
        sum = sum * x2 + c[k];
    return sum * x2 * x;
}

// The part of the corner's term u asinh(y / s) + y asinh(u / rho) - d atan(u y / (d r)) (y > 0,
// s^2 = q = u^2 + d^2, rho^2 = y^2 + d^2, r^2 = q + y^2) that vanishes as y grows: the rest is
// u ln(2 y), which the closed outline sums to 0, and a part that does not depend on y.
double cornerTail(double u, double d, double q, double r, double y)
{
    if (u == 0)
        return 0;
    const double rho = std::sqrt(y * y + d * d);
    // u (asinh(y / s) - ln(2 y / s)), y asinh(u / rho) - u, and d (atan(u / d) - atan(u y / d r)).
    double t = u * std::log1p(q / (2 * y * (r + y)));
    t += y * asinhLessX(u / rho) - u * (d * d) / (rho * (rho + y));
    if (d != 0)
        t += d * std::atan2(u * d * (q / (r + y)), d * d * r + u * u * y);
    return t;
}

}

bool PolygonPrismItem::beyondAnEnd(Point p, double yto, double yfrom) const
{
    if (vertices.empty() || std::isinf(yto) || std::isinf(yfrom)
        || !((yto > 0 && yfrom > 0) || (yto < 0 && yfrom < 0)))
        return false;
    const double x0
        = vertices[0].x - (cosazimuth * (p.x - center.x) - sinazimuth * (p.y - center.y));
    const double z0 = vertices[0].y - (p.z - center.z);
    // Nearer, the terms do not cancel enough to need it.
    const double nearest = std::min(std::abs(yto), std::abs(yfrom));
    const double length = striketo - strikefrom;
    return nearest * nearest > 64 * std::max(length * length, x0 * x0 + z0 * z0);
}

double PolygonPrismItem::strikeTail(Point p, double y) const
{
    const double h = cosazimuth * (p.x - center.x) - sinazimuth * (p.y - center.y);
    const double v = p.z - center.z;
    const double y2 = y * y;
    double sum = 0;
    for (size_t k = 1; k <= vertices.size(); ++k) {
        const Point& from = vertices[k - 1];
        const Point& to = vertices[k % vertices.size()];
        const double ex = to.x - from.x;
        const double ez = to.y - from.y;
        const double len = std::sqrt(ex * ex + ez * ez);
        if (!(len > 0))
            continue;
        const double ax = from.x - h, az = from.y - v, bx = to.x - h, bz = to.y - v;
        const double qa = ax * ax + az * az, qb = bx * bx + bz * bz;
        const double u1 = (ax * ex + az * ez) / len;
        const double u2 = (bx * ex + bz * ez) / len;
        const double d = std::abs(ax * ez - az * ex) / len;
        const double w = cornerTail(u2, d, qb, std::sqrt(qb + y2), y)
            - cornerTail(u1, d, qa, std::sqrt(qa + y2), y);
        sum += -ex / len * w;
    }
    if (twiceSignedArea(vertices) < 0)
        sum = -sum;
    return gravconstant * density * sum;
}

double PolygonPrismItem::strikeSide(Point p, double y, double infinite) const
{
    if (std::isinf(y))
        return y > 0 ? 0.5 * infinite : -0.5 * infinite;
    const double h = cosazimuth * (p.x - center.x) - sinazimuth * (p.y - center.y);
    const double v = p.z - center.z;
    if (vertices.empty())
        return 0;
    const double y2 = y * y;
    // The reference: the first vertex.
    const double x0 = vertices[0].x - h;
    const double z0 = vertices[0].y - v;
    const double qref = x0 * x0 + z0 * z0;
    const double rref = std::sqrt(qref);
    const double rr = std::sqrt(qref + y2);
    const StrikeCorner first = strikeCorner(x0, z0, y, y2, qref, rref, rr);
    StrikeCorner a = first;
    double sum = 0;
    for (size_t k = 1; k <= vertices.size(); ++k) {
        const Point& from = vertices[k - 1];
        const Point& to = vertices[k % vertices.size()];
        const StrikeCorner b
            = k < vertices.size() ? strikeCorner(to.x - h, to.y - v, y, y2, qref, rref, rr) : first;
        const double ex = to.x - from.x;
        const double ez = to.y - from.y;
        const double len = std::sqrt(ex * ex + ez * ez);
        if (len > 0)
            sum += sideFace(a, b, ex, ez, len, y, y2);
        a = b;
    }
    if (twiceSignedArea(vertices) < 0)
        sum = -sum;
    return gravconstant * density * sum;
}

// Talwani's line integral around the polygon, in the plane across the prism. The sum runs the
// way the vertices were entered; a counter-clockwise outline turns its sign, which is put right
// at the end, so the effect does not depend on the direction of entry.
double PolygonPrismItem::infiniteEffect(Point p)
{
    const double h = cosazimuth * (p.x - center.x) - sinazimuth * (p.y - center.y);
    const double v = p.z - center.z;
    double sum = 0;
    for (size_t k = 1; k <= vertices.size(); ++k) {
        const Point& a = vertices[k - 1];
        const Point& b = vertices[k % vertices.size()];
        const double x1 = a.x - h;
        const double z1 = v - a.y;
        const double x2 = b.x - h;
        const double z2 = v - b.y;
        double term = 0;
        if ((x1 == 0 && z1 == 0) || (x2 == 0 && z2 == 0)) {
            term = 0;
        } else if (x1 == x2) {
            const double r1 = std::sqrt(z1 * z1 + x1 * x1);
            const double r2 = std::sqrt(z2 * z2 + x2 * x2);
            term = std::log(r2 / r1) * x1;
            if (!std::isfinite(term))
                term = scaledEdgeTerm(x1, z1, x2, z2, 0, 0);
        } else {
            double th1 = std::atan2(z1, x1);
            double th2 = std::atan2(z2, x2);
            const double t = x1 * z2 - z1 * x2;
            bool online = false;
            if ((z1 < 0) != (z2 < 0)) {
                // Keep the angle continuous where the edge crosses the point's level on its left.
                if (z2 >= 0 && t < 0)
                    th1 += 2 * pi;
                if (z1 >= 0 && t > 0)
                    th2 += 2 * pi;
                if (t == 0)
                    online = true;
            }
            if (!online) {
                const double dx = x2 - x1;
                const double B = (z2 - z1) / dx;
                const double A = t * dx / ((z2 - z1) * (z2 - z1) + dx * dx);
                const double r1 = std::sqrt(z1 * z1 + x1 * x1);
                const double r2 = std::sqrt(z2 * z2 + x2 * x2);
                term = (std::log(r2 / r1) * B + (th1 - th2)) * A;
                if (!std::isfinite(term))
                    term = scaledEdgeTerm(x1, z1, x2, z2, th1, th2);
            }
        }
        if (term == -999)
            logline(QStringLiteral("PolygonPrism line sum, critical error. %1")
                        .arg(DisplayName::inLog(name)));
        sum += term;
    }
    if (twiceSignedArea(vertices) > 0)
        sum = -sum;
    return (gravconstant + gravconstant) * density * sum;
}

namespace {

bool withinKernelRange(double c)
{
    const double m = std::fabs(c);
    return m == 0 || (m >= effectkernels::prismmin && m <= effectkernels::prismmax);
}

}

void PolygonPrismItem::computeEffects(const Point* points, std::size_t count, double* effects)
{
    // An edge between two equal vertices adds exactly 0: dropping it spares the kernel a 0 / 0.
    std::vector<double> xs, ys;
    bool inrange = true;
    for (const Point& v : vertices) {
        inrange = inrange && withinKernelRange(v.x) && withinKernelRange(v.y);
        if (xs.empty() || v.x != xs.back() || v.y != ys.back()) {
            xs.push_back(v.x);
            ys.push_back(v.y);
        }
    }
    while (xs.size() > 1 && xs.front() == xs.back() && ys.front() == ys.back()) {
        xs.pop_back();
        ys.pop_back();
    }
    // Fewer than two distinct vertices give 0 at once; coordinates out of range need the
    // rescaled terms of the point-by-point path.
    if (xs.size() < 2 || !inrange) {
        MassItem::computeEffects(points, count, effects);
        return;
    }
    const effectkernels::KernelSet& kernels = effectkernels::active();
    if (hasStrikeLimits()) {
        computeFiniteEffects(points, count, effects, xs, ys);
        return;
    }
    const double factor = gravconstant + gravconstant;
    effectkernels::PrismArgs args;
    args.x = xs.data();
    args.y = ys.data();
    args.n = xs.size();
    args.sinazimuth = sinazimuth;
    args.cosazimuth = cosazimuth;
    args.twopi = 2 * pi;
    args.scale = twiceSignedArea(vertices) > 0 ? -(factor * density) : factor * density;
    computeInBlocks(
        points, count, effects, xs.size(), [&](const Point* p, std::size_t n, double* out) {
            return kernels.prism(args, { p, n, center.x, center.y, center.z }, out);
        });
}

void PolygonPrismItem::computeFiniteEffects(const Point* points, std::size_t count, double* effects,
    const std::vector<double>& xs, const std::vector<double>& ys)
{
    const std::size_t n = xs.size();
    std::vector<double> ex(n), ez(n), len(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t j = k + 1 < n ? k + 1 : 0;
        ex[k] = xs[j] - xs[k];
        ez[k] = ys[j] - ys[k];
        len[k] = std::sqrt(ex[k] * ex[k] + ez[k] * ez[k]);
    }
    effectkernels::FinitePrismArgs args;
    args.x = xs.data();
    args.y = ys.data();
    args.ex = ex.data();
    args.ez = ez.data();
    args.len = len.data();
    args.n = n;
    args.sinazimuth = sinazimuth;
    args.cosazimuth = cosazimuth;
    args.from = strikefrom;
    args.to = striketo;
    args.usefrom = !std::isinf(strikefrom);
    args.useto = !std::isinf(striketo);
    args.scale = twiceSignedArea(vertices) < 0 ? -(gravconstant * density) : gravconstant * density;
    // An end at infinity adds half the 2-D effect, from the 2-D kernel.
    const bool halfinfinite = !args.usefrom || !args.useto;
    effectkernels::PrismArgs infinite;
    infinite.x = xs.data();
    infinite.y = ys.data();
    infinite.n = n;
    infinite.sinazimuth = sinazimuth;
    infinite.cosazimuth = cosazimuth;
    infinite.twopi = 2 * pi;
    const double factor = gravconstant + gravconstant;
    infinite.scale = twiceSignedArea(vertices) > 0 ? -(factor * density) : factor * density;
    const effectkernels::KernelSet& kernels = effectkernels::active();
    const std::size_t limits = (args.usefrom ? 1 : 0) + (args.useto ? 1 : 0);
    computeInBlocks(points, count, effects, n * (3 * limits + (halfinfinite ? 1 : 0)),
        [&](const Point* p, std::size_t m, double* out) {
            const effectkernels::Stations stations { p, m, center.x, center.y, center.z };
            bool left = kernels.finiteprism(args, stations, out);
            if (halfinfinite) {
                double half[effectkernels::maxlanes * 64];
                for (std::size_t begin = 0; begin < m; begin += std::size(half)) {
                    const std::size_t k = std::min(std::size(half), m - begin);
                    const effectkernels::Stations part { p + begin, k, center.x, center.y,
                        center.z };
                    left = kernels.prism(infinite, part, half) || left;
                    for (std::size_t i = 0; i < k; ++i)
                        out[begin + i] = out[begin + i] + 0.5 * half[i];
                }
            }
            return left;
        });
}

bool PolygonPrismItem::sameState(const MassItem& other) const
{
    if (!MassItem::sameState(other))
        return false;
    const auto& o = static_cast<const PolygonPrismItem&>(other);
    return samePoint(center, o.center) && sameNumber(azimuth, o.azimuth)
        && samePoints(vertexList(), o.vertexList()) && strikefrom == o.strikefrom
        && striketo == o.striketo;
}

void PolygonPrismItem::copyState(const MassItem& other)
{
    // Every member, the cached derived values included.
    *this = static_cast<const PolygonPrismItem&>(other);
}
