#include "crosssection/scenegeometry.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace scenegeometry {

// The drawing folds angles with this constant, not with pi; the editing test uses the same one.
static constexpr double halfturn = 3.14159;

namespace {

    // The last angles whose cosine and sine were asked for, by their bits, so that -0 and NaN keep
    // their own values.
    struct Turn
    {
        std::uint64_t bits = 0;
        double c = 1, s = 0;
    };
    thread_local Turn turns[2];
    thread_local int nextturn = 0;

    const Turn& turnOf(double a)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &a, sizeof bits);
        for (const Turn& t : turns)
            if (t.bits == bits)
                return t;
        Turn& t = turns[nextturn];
        nextturn ^= 1;
        t.bits = bits;
        t.c = std::cos(a);
        t.s = std::sin(a);
        return t;
    }

}

double cosOf(double a)
{
    return turnOf(a).c;
}

double sinOf(double a)
{
    return turnOf(a).s;
}

double foldedStrike(double a)
{
    // The remainder has the sign of a, so a negative one is moved up by a half turn: -1 becomes
    // 2.14159.
    double f = std::fmod(a, halfturn);
    if (f < 0)
        f += halfturn;
    return f;
}

namespace {

    double farthest(QPointF p)
    {
        return std::max(std::abs(p.x()), std::abs(p.y()));
    }

    // Within this distance of each other doubles still place a line to well below a pixel.
    constexpr double reach = 1e12;

    // The point of the line from the anchor to a far point that lies 2 * reach from the anchor (the
    // far point itself when it is nearer): all of the line that can reach the pixel range, computed
    // from the end near it so that no precision is lost.
    QPointF pulledIn(QPointF anchor, QPointF far)
    {
        const QPointF d = far - anchor;
        // A far end at (1e15, 0) seen from (0, 0) gives s = 0.002 and moves to (2e12, 0). With the
        // anchor within reach of the origin, the new end is still at least reach away from it, so
        // the cut at the pixel limit is unaffected. Two equal points make s infinite and far is
        // returned.
        const double s = 2 * reach / farthest(d);
        return s < 1 ? anchor + d * s : far;
    }

}

bool clipLine(QLineF& line)
{
    QPointF a = line.p1();
    QPointF b = line.p2();
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x())
        || !std::isfinite(b.y()))
        return false;
    if (inPixelRange(a) && inPixelRange(b))
        return true;
    // This case must come before the pulls below: they need an anchor within reach, and after this
    // test at most one end lies beyond it.
    if (farthest(a) > reach && farthest(b) > reach) {
        // Both ends beyond any precise cut: they are held at the limit.
        line = QLineF(clampPixel(a), clampPixel(b));
        return true;
    }
    if (farthest(a) > reach)
        a = pulledIn(b, a);
    if (farthest(b) > reach)
        b = pulledIn(a, b);
    // Liang-Barsky: the line is a + t (b - a); each side of the square bounds t from one end.
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = { -dx, dx, -dy, dy };
    const double q[4]
        = { a.x() + pixellimit, pixellimit - a.x(), a.y() + pixellimit, pixellimit - a.y() };
    double t0 = 0;
    double t1 = 1;
    for (int k = 0; k < 4; ++k) {
        // The line runs parallel to this side, so no t can bring it across: it is either inside
        // for its whole length or a miss.
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        // A negative p means the line enters through this side and raises t0, a positive one that
        // it leaves and lowers t1. From (0, 0) to (4e6, 0) the right side gives t = 1e6 / 4e6 =
        // 0.25, so the line ends at (1e6, 0).
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    // Entering one side only after leaving another means the line passes the square by.
    if (!(t0 <= t1))
        return false;
    // Rounding may leave a cut end a hair outside; the clamp puts it on the edge.
    line = QLineF(t0 > 0 ? clampPixel(a + QPointF(dx, dy) * t0) : a,
        t1 < 1 ? clampPixel(a + QPointF(dx, dy) * t1) : b);
    return true;
}

bool strikeAcrossSection(double a)
{
    const double f = std::fmod(a, halfturn);
    return f > -0.01 && f < 0.01;
}

CylinderCut cylinderCut(double r, double u0, double a)
{
    CylinderCut cut;
    const double radius = std::fabs(r);
    cut.band = runsAlongStrike(a);
    if (cut.band) {
        const double offset = std::fabs(u0);
        // As a product of roots, so that a radius near the largest double stays finite.
        if (offset < radius)
            cut.halfheight = std::sqrt(radius - offset) * std::sqrt(radius + offset);
        return cut;
    }
    cut.along = cutDistance(0, u0, a);
    cut.halfwidth = radius / std::fabs(cosOf(a));
    cut.halfheight = radius;
    return cut;
}

bool runsAlongStrike(double a)
{
    return !(std::fabs(cosOf(a)) >= alongstrike);
}

double cutDistance(double u, double u0, double a)
{
    // runsAlongStrike, with the cosine taken once.
    const double c = cosOf(a);
    return !(std::fabs(c) >= alongstrike) ? 0.0 : (u - u0) / c;
}

std::vector<std::pair<double, double>> bandIntervals(const std::vector<QPointF>& polygon, double u0)
{
    std::vector<double> crossings;
    const size_t n = polygon.size();
    for (size_t k = 0; k < n; ++k) {
        const QPointF a = polygon[k];
        const QPointF b = polygon[(k + 1) % n];
        // Half-open in u, so that a vertex on the line counts once and a vertical edge not at
        // all (its ends are counted by the edges around it).
        if ((a.x() <= u0) == (b.x() <= u0))
            continue;
        // The test above leaves edges with one end on each side of u0, so the divisor cannot be 0.
        crossings.push_back(a.y() + (u0 - a.x()) * (b.y() - a.y()) / (b.x() - a.x()));
    }
    std::sort(crossings.begin(), crossings.end());
    std::vector<std::pair<double, double>> intervals;
    // A closed outline crosses the line an even number of times, so sorted neighbours pair up as
    // entry and exit. A square from (0, 0) to (2, 4) cut at u0 = 1 gives crossings 0 and 4, hence
    // one interval.
    for (size_t k = 0; k + 1 < crossings.size(); k += 2)
        intervals.emplace_back(crossings[k], crossings[k + 1]);
    return intervals;
}

double acrossStrike(double x, double y, double cx, double cy, double az)
{
    return (x - cx) * cosOf(az) - (y - cy) * sinOf(az);
}

double alongStrike(double x, double y, double cx, double cy, double az)
{
    return (x - cx) * sinOf(az) + (y - cy) * cosOf(az);
}

bool overlaps(double from, double to, double xmin, double xmax)
{
    // Cut distances come in falling order when cos(a) is negative, hence the sorting; ranges that
    // just touch count as overlapping.
    if (from > to)
        std::swap(from, to);
    if (xmin > xmax)
        std::swap(xmin, xmax);
    return from <= xmax && xmin <= to;
}

bool strikeBodyCutInRange(double umin, double umax, double u0, double a, double xmin, double xmax)
{
    // Strict comparisons: a plane that only grazes the side of the body does not cut it.
    if (runsAlongStrike(a))
        return umin < u0 && u0 < umax;
    return overlaps(cutDistance(umin, u0, a), cutDistance(umax, u0, a), xmin, xmax);
}

std::pair<double, double> strikeStretch(double s0, double a, double from, double to)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double ds = sinOf(a);
    if (!(std::fabs(ds) >= alongstrike)) {
        if (from <= s0 && s0 <= to)
            return { -inf, inf };
        return { inf, -inf };
    }
    const double p = (from - s0) / ds;
    const double q = (to - s0) / ds;
    return { std::min(p, q), std::max(p, q) };
}

bool finitePrismCutInRange(double umin, double umax, double u0, double a,
    std::pair<double, double> stretch, double xmin, double xmax)
{
    if (!(stretch.first <= stretch.second))
        return false;
    if (xmin > xmax)
        std::swap(xmin, xmax);
    // The cut must lie in the visible range and between the prism's ends at once. With a stretch
    // of 0 to 50 and a range of 40 to 100 only 40 to 50 is left, so a cut from 60 to 80 is
    // refused.
    const double lo = std::max(stretch.first, xmin);
    const double hi = std::min(stretch.second, xmax);
    if (!(lo <= hi))
        return false;
    if (runsAlongStrike(a))
        return umin < u0 && u0 < umax;
    return overlaps(cutDistance(umin, u0, a), cutDistance(umax, u0, a), lo, hi);
}

namespace {

    // Sutherland-Hodgman against one vertical: keeps the side where side * (x - at) >= 0.
    std::vector<QPointF> clipAt(const std::vector<QPointF>& polygon, double at, double side)
    {
        std::vector<QPointF> kept;
        const size_t n = polygon.size();
        for (size_t k = 0; k < n; ++k) {
            const QPointF p = polygon[k];
            const QPointF q = polygon[(k + 1) % n];
            const bool pin = side * (p.x() - at) >= 0;
            const bool qin = side * (q.x() - at) >= 0;
            if (pin)
                kept.push_back(p);
            // The ends lie on different sides, so their x differ and the division holds. Adding
            // the crossing after p keeps the outline in order: from (0, 0) to (4, 8), cut at 1, it
            // is (1, 2).
            if (pin != qin) {
                const double t = (at - p.x()) / (q.x() - p.x());
                kept.emplace_back(at, p.y() + t * (q.y() - p.y()));
            }
        }
        return kept;
    }

}

std::vector<QPointF> clipToStretch(const std::vector<QPointF>& polygon, double lo, double hi)
{
    if (!(lo <= hi))
        return {};
    std::vector<QPointF> clipped = polygon;
    if (std::isfinite(lo))
        clipped = clipAt(clipped, lo, 1);
    if (std::isfinite(hi))
        clipped = clipAt(clipped, hi, -1);
    if (clipped.size() < 3)
        clipped.clear();
    return clipped;
}

bool sphereCutInRange(double offset, double r, double d, double xmin, double xmax)
{
    if (!(std::fabs(offset) < r))
        return false;
    // The factored form of r^2 - offset^2 keeps its precision when the plane nearly touches the
    // sphere; r = 5 and offset = 3 give sqrt(2 * 8) = 4.
    const double half = std::sqrt((r - offset) * (r + offset));
    return overlaps(d - half, d + half, xmin, xmax);
}

double planeOffset(double x1, double y1, double x2, double y2, double x, double y)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    if (!(length > 0) || !std::isfinite(length))
        return 0;
    // The cross product divided by the length: for a section from (0, 0) to (10, 0), the point (3,
    // 4) gives 40 / 10 = 4.
    return (dx * (y - y1) - dy * (x - x1)) / length;
}

std::pair<int, int> prismShifts(double d, double a)
{
    const double B = std::fabs(2 * d * sinOf(a));
    if (foldedStrike(a) > halfturn / 2)
        return { toPixel(-B / 2), toPixel(B / 2) };
    return { toPixel(B / 2), toPixel(-B / 2) };
}

void Bounds::add(int x, int y)
{
    // The starting values equal pixellimit, so an offset from toPixel always leaves min <= max
    // after the first call.
    minx = std::min(minx, x);
    maxx = std::max(maxx, x);
    miny = std::min(miny, y);
    maxy = std::max(maxy, y);
}

QRectF moveHandle(const QRectF& area)
{
    return scaleHandle(area, 0);
}

QRectF scaleHandle(const QRectF& area, double m)
{
    const QPointF c = area.center();
    return QRectF(c.x() + m - handlesize / 2.0, c.y() - handlesize / 2.0, handlesize, handlesize);
}

QRectF hoverArea(const QRectF& area)
{
    const double g = handlesize / 2;
    return area.adjusted(-g, -g, g, g);
}

int vertexDistance(QPointF p, QPointF vertex)
{
    const double dx = p.x() - vertex.x();
    const double dy = p.y() - vertex.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    // Beyond the pixel range, or not a number: as far as a pixel distance goes.
    return d < pixellimit ? int(d) : int(pixellimit);
}

double edgeDistance(QPointF p, QPointF a, QPointF b)
{
    const double ex = b.x() - a.x();
    const double ey = b.y() - a.y();
    const double n = std::sqrt(ex * ex + ey * ey);
    if (!(n > 0))
        return -1;
    const double wx = p.x() - a.x();
    const double wy = p.y() - a.y();
    // This is a length in pixels from a, not a fraction of the edge.
    const double t = (wx * ex + wy * ey) / n;
    if (!(t > 0 && t < n))
        return -1;
    // Pythagoras: for the edge (0, 0) to (10, 0) and p = (4, 3), t is 4 and the distance sqrt(25 -
    // 16) = 3. Rounding can take the difference just below 0 for a point on the edge, hence the
    // max.
    return std::sqrt(std::max(0.0, wx * wx + wy * wy - t * t));
}

bool ellipseContains(const QRectF& r, QPointF p)
{
    const double a = std::fabs(r.width()) / 2;
    const double b = std::fabs(r.height()) / 2;
    if (!(a > 0 && b > 0))
        return false;
    const QPointF c = r.center();
    const double x = (p.x() - c.x()) / a;
    const double y = (p.y() - c.y()) / b;
    return x * x + y * y <= 1;
}

int massSign(double twicesignedarea, int mirrorsign)
{
    // The sum reads a clockwise outline as the body; a counter-clockwise one is turned over.
    const int sense = twicesignedarea > 0 ? 1 : -1;
    return mirrorsign < 0 ? -sense : sense;
}

std::vector<Span> windingSpans(const QPolygonF& polygon, int sign, int first, int last)
{
    struct Edge
    {
        double ylo, yhi, x, slope;
        int dir;
    };
    std::vector<Edge> edges;
    const int n = polygon.size();
    for (int k = 0; k < n; ++k) {
        const QPointF a = polygon[k];
        const QPointF b = polygon[(k + 1) % n];
        if (a.y() == b.y())
            continue;
        const bool up = b.y() > a.y();
        const QPointF lo = up ? a : b;
        const QPointF hi = up ? b : a;
        const double slope = (hi.x() - lo.x()) / (hi.y() - lo.y());
        edges.push_back({ lo.y(), hi.y(), lo.x(), slope, up ? 1 : -1 });
    }
    std::sort(
        edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.ylo < b.ylo; });
    std::vector<Span> spans;
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    std::size_t next = 0;
    for (int y = first; y <= last; ++y) {
        // Sampled at the pixel centres, half-open in y so that a vertex on a centre counts once.
        const double yc = y + 0.5;
        while (next < edges.size() && edges[next].ylo <= yc)
            active.push_back(&edges[next++]);
        crossings.clear();
        std::size_t kept = 0;
        for (const Edge* e : active) {
            if (e->yhi <= yc)
                continue;
            active[kept++] = e;
            crossings.emplace_back(e->x + (yc - e->ylo) * e->slope, e->dir);
        }
        active.resize(kept);
        if (crossings.empty()) {
            if (next == edges.size())
                break;
            continue;
        }
        std::sort(crossings.begin(), crossings.end());
        // The crossings of a row add up to 0, so w, the sum of those right of a point, is
        // minus the sum of those left of it.
        int left = 0;
        for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
            left += crossings[k].second;
            if (-left * sign <= 0)
                continue;
            const int x0 = int(std::ceil(crossings[k].first - 0.5));
            const int x1 = int(std::ceil(crossings[k + 1].first - 0.5));
            if (x1 > x0)
                spans.push_back({ y, x0, x1 });
        }
    }
    return spans;
}

}
