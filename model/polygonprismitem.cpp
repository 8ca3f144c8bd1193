#include "model/polygonprismitem.h"
#include "model/effectkernels.h"
#include "model/logsink.h"
#include "model/polygongeometry.h"
#include <atomic>
#include <cmath>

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

void PolygonPrismItem::setVertices(std::vector<Point> v)
{
    vertices = std::move(v);
    verticesversion = nextVerticesVersion();
    effectChanged();
}

void PolygonPrismItem::setVertex(int i, double x, double y)
{
    if (i >= 0 && i < int(vertices.size()))
        vertices[i] = Point(x, y, 0);
    verticesversion = nextVerticesVersion();
    effectChanged();
}

void PolygonPrismItem::insertVertex(int i, double x, double y)
{
    if (i >= 0 && i < int(vertices.size()))
        vertices.insert(vertices.begin() + i + 1, Point(x, y, 0));
    verticesversion = nextVerticesVersion();
    effectChanged();
}

void PolygonPrismItem::removeVertex(int i)
{
    if (i >= 0 && i < int(vertices.size()))
        vertices.erase(vertices.begin() + i);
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

// Talwani's line integral around the polygon, in the plane across the prism. The sum runs the
// way the vertices were entered; a counter-clockwise outline turns its sign, which is put right
// at the end, so the effect does not depend on the direction of entry.
double PolygonPrismItem::getGravityEffect(Point p)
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
            logline(QStringLiteral("PolygonPrism line sum, critical error. %1").arg(name));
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
    const double factor = gravconstant + gravconstant;
    effectkernels::PrismArgs args;
    args.x = xs.data();
    args.y = ys.data();
    args.n = xs.size();
    args.sinazimuth = sinazimuth;
    args.cosazimuth = cosazimuth;
    args.twopi = 2 * pi;
    args.scale = twiceSignedArea(vertices) > 0 ? -(factor * density) : factor * density;
    const effectkernels::KernelSet& kernels = effectkernels::active();
    computeInBlocks(
        points, count, effects, xs.size(), [&](const Point* p, std::size_t n, double* out) {
            return kernels.prism(args, { p, n, center.x, center.y, center.z }, out);
        });
}

bool PolygonPrismItem::sameState(const MassItem& other) const
{
    if (!MassItem::sameState(other))
        return false;
    const auto& o = static_cast<const PolygonPrismItem&>(other);
    return samePoint(center, o.center) && sameNumber(azimuth, o.azimuth)
        && samePoints(vertexList(), o.vertexList());
}

void PolygonPrismItem::copyState(const MassItem& other)
{
    // Every member, the cached derived values included.
    *this = static_cast<const PolygonPrismItem&>(other);
}
