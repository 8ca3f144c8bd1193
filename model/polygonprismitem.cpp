#include "model/polygonprismitem.h"
#include "model/displayname.h"
#include "model/effectkernels.h"
#include "model/logsink.h"
#include "model/modeldocument.h"
#include "model/parallelblocks.h"
#include "model/pointsources.h"
#include "model/polygonfields.h"
#include "model/polygongeometry.h"
#include "model/units.h"
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <iterator>
#include <tuple>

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
    return MassItem::getMemoryBytes() + qint64(vertices.capacity() * sizeof(Point))
        + qint64(links.capacity() * sizeof(VertexLink));
}

void PolygonPrismItem::setCenter(Point c)
{
    if (!links.empty() && !samePoint(c, center))
        unlinkAll();
    center = c;
    effectChanged();
}

void PolygonPrismItem::setAzimuth(double a)
{
    if (!links.empty() && !sameNumber(a, azimuth))
        unlinkAll();
    azimuth = a;
    azimuthrad = a / 180 * pi;
    sinazimuth = std::sin(azimuthrad);
    cosazimuth = std::cos(azimuthrad);
    effectChanged();
}

void PolygonPrismItem::verticesChanged()
{
    verticesversion = nextVerticesVersion();
    unbounded = hasInfiniteVertex(vertices);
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
    if (!links.empty() && v.size() != vertices.size()) {
        // One vertex put in or taken out, the rest as they were (a row added to or deleted from
        // a table of them): the links stay on their vertices. Anything else leaves no way to
        // tell which vertex became which.
        const std::vector<Point>& longer = v.size() > vertices.size() ? v : vertices;
        const std::vector<Point>& shorter = v.size() > vertices.size() ? vertices : v;
        size_t at = 0;
        while (at < shorter.size() && samePoint(shorter[at], longer[at]))
            ++at;
        bool one = longer.size() == shorter.size() + 1;
        for (size_t k = at; one && k < shorter.size(); ++k)
            one = samePoint(shorter[k], longer[k + 1]);
        if (!one) {
            unlinkAll();
        } else if (v.size() > vertices.size()) {
            renumberLinks(int(at), 1);
        } else {
            unlinkVertex(int(at));
            renumberLinks(int(at) + 1, -1);
        }
    }
    // With one vertex more or fewer the others are as they were.
    std::vector<int> moved;
    for (const VertexLink& link : links) {
        const size_t k = size_t(link.vertex);
        if (v.size() == vertices.size() && !samePoint(v[k], vertices[k])
            && std::find(moved.begin(), moved.end(), link.vertex) == moved.end())
            moved.push_back(link.vertex);
    }
    vertices = std::move(v);
    verticesChanged();
    for (const int k : moved)
        carryVertex(k);
}

void PolygonPrismItem::setVertex(int i, double x, double y)
{
    placeVertex(i, x, y);
    if (isLinked(i))
        carryVertex(i);
}

void PolygonPrismItem::placeVertex(int i, double x, double y)
{
    if (i >= 0 && i < int(vertices.size())) {
        const Point old = vertices[i];
        vertices[i] = Point(x, y, 0);
        const bool had = crossing.has_value();
        const bool alone = had && crossingvertex == i;
        if (std::isinf(old.x) || std::isinf(x))
            unbounded = hasInfiniteVertex(vertices);
        crossing = unbounded ? selfCrossing(vertices)
                             : selfCrossingAfterMove(vertices, i, old, crossing, alone);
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
        renumberLinks(i + 1, 1);
        vertices.insert(vertices.begin() + i + 1, Point(x, y, 0));
        unbounded = unbounded || std::isinf(x);
        // The edges at the new vertex replace the one it splits: a simple outline is checked
        // along them as after a move of it; a crossing one, whose edges all shift, is swept.
        crossing = crossing || unbounded
            ? selfCrossing(vertices)
            : selfCrossingAfterMove(vertices, i + 1, vertices[size_t(i) + 1], {});
        crossingvertex = -1;
    }
    verticesversion = nextVerticesVersion();
    effectChanged();
}

void PolygonPrismItem::removeVertex(int i)
{
    if (i >= 0 && i < int(vertices.size())) {
        unlinkVertex(i);
        renumberLinks(i + 1, -1);
        const bool wasinfinite = std::isinf(vertices[size_t(i)].x);
        vertices.erase(vertices.begin() + i);
        if (wasinfinite)
            unbounded = hasInfiniteVertex(vertices);
        // The edge that joins the neighbours is one of the two at the vertex after the gap.
        const int after = vertices.empty() ? 0 : i % vertexCount();
        crossing = crossing || vertices.empty() || unbounded
            ? selfCrossing(vertices)
            : selfCrossingAfterMove(vertices, after, vertices[size_t(after)], {});
        crossingvertex = -1;
    }
    verticesversion = nextVerticesVersion();
    effectChanged();
}

// Shared boundaries.

bool PolygonPrismItem::isLinked(int k) const
{
    for (const VertexLink& link : links)
        if (link.vertex == k)
            return true;
    return false;
}

std::vector<std::pair<PolygonPrismItem*, int>> PolygonPrismItem::linkedWith(int k) const
{
    std::vector<std::pair<PolygonPrismItem*, int>> partners;
    for (const VertexLink& link : links)
        if (link.vertex == k)
            partners.emplace_back(link.other, link.othervertex);
    return partners;
}

void PolygonPrismItem::aboutToChange(PolygonPrismItem* prism) const
{
    if (prism->document)
        prism->document->massItemAboutToChange(prism);
}

bool PolygonPrismItem::canLink(const PolygonPrismItem& a, const PolygonPrismItem& b)
{
    return std::fmod(a.azimuth - b.azimuth, 180.0) == 0;
}

Point PolygonPrismItem::linkedPosition(
    const PolygonPrismItem& a, Point v, const PolygonPrismItem& b)
{
    double u = v.x;
    double w = v.y;
    // Only a real offset between the axis points is added, so that prisms sharing theirs share
    // the numbers.
    if (a.center.x != b.center.x || a.center.y != b.center.y)
        u += (a.center.x - b.center.x) * a.cosazimuth - (a.center.y - b.center.y) * a.sinazimuth;
    if (a.center.z != b.center.z)
        w += a.center.z - b.center.z;
    // Across the strike points the other way in a prism turned half round.
    const bool reversed = a.cosazimuth * b.cosazimuth + a.sinazimuth * b.sinazimuth < 0;
    return Point(reversed ? -u : u, w, 0);
}

void PolygonPrismItem::carryVertex(int k)
{
    if (!document || k < 0 || k >= vertexCount())
        return;
    const Point v = vertices[size_t(k)];
    for (const VertexLink& link : links) {
        if (link.vertex != k || !link.other || link.othervertex >= link.other->vertexCount())
            continue;
        const Point p = linkedPosition(*this, v, *link.other);
        const Point& now = link.other->vertices[size_t(link.othervertex)];
        if (now.x == p.x && now.y == p.y)
            continue;
        aboutToChange(link.other);
        link.other->placeVertex(link.othervertex, p.x, p.y);
    }
}

bool PolygonPrismItem::linkVertex(int k, PolygonPrismItem* other, int j, bool place)
{
    if (!other || other == this || k < 0 || k >= vertexCount() || j < 0 || j >= other->vertexCount()
        || !canLink(*this, *other))
        return false;
    std::vector<std::pair<PolygonPrismItem*, int>> mine = linkedWith(k);
    mine.emplace_back(this, k);
    // Linked already: every vertex of a shared point is linked with every other.
    if (std::find(mine.begin(), mine.end(), std::make_pair(other, j)) != mine.end())
        return true;
    std::vector<std::pair<PolygonPrismItem*, int>> theirs = other->linkedWith(j);
    theirs.emplace_back(other, j);
    for (const auto& a : mine) {
        for (const auto& b : theirs) {
            if (a.first == b.first && a.second != b.second)
                return false;
            if (!canLink(*a.first, *b.first))
                return false;
        }
    }
    for (const auto& a : mine) {
        aboutToChange(a.first);
        for (const auto& b : theirs) {
            if (a.first == b.first)
                continue;
            aboutToChange(b.first);
            a.first->links.push_back({ a.second, b.first, b.second });
            b.first->links.push_back({ b.second, a.first, a.second });
        }
    }
    for (const auto& a : mine) {
        if (place) {
            const Point p = linkedPosition(*other, other->vertices[size_t(j)], *a.first);
            a.first->placeVertex(a.second, p.x, p.y);
        } else {
            a.first->effectChanged();
        }
    }
    return true;
}

void PolygonPrismItem::unlinkVertex(int k)
{
    bool any = false;
    for (const VertexLink& link : links) {
        if (link.vertex != k)
            continue;
        any = true;
        PolygonPrismItem* other = link.other;
        aboutToChange(other);
        auto& back = other->links;
        back.erase(std::remove_if(back.begin(), back.end(),
                       [&](const VertexLink& l) {
                           return l.other == this && l.vertex == link.othervertex
                               && l.othervertex == k;
                       }),
            back.end());
        other->effectChanged();
    }
    if (!any)
        return;
    links.erase(std::remove_if(
                    links.begin(), links.end(), [k](const VertexLink& l) { return l.vertex == k; }),
        links.end());
    effectChanged();
}

void PolygonPrismItem::unlinkAll()
{
    while (!links.empty())
        unlinkVertex(links.front().vertex);
}

void PolygonPrismItem::renumberLinks(int from, int delta)
{
    std::vector<PolygonPrismItem*> partners;
    for (VertexLink& link : links) {
        if (link.vertex >= from
            && std::find(partners.begin(), partners.end(), link.other) == partners.end())
            partners.push_back(link.other);
        if (link.vertex >= from)
            link.vertex += delta;
    }
    for (PolygonPrismItem* other : partners) {
        aboutToChange(other);
        for (VertexLink& back : other->links)
            if (back.other == this && back.othervertex >= from)
                back.othervertex += delta;
    }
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

QString PolygonPrismItem::unboundedProblem(
    const std::vector<Point>& vertices, double strikefrom, double striketo)
{
    if (!hasInfiniteVertex(vertices))
        return QString();
    Q_UNUSED(strikefrom)
    Q_UNUSED(striketo)
    return unboundedOutlineProblem(vertices);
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
    // The series of moments holds only for a body of finite size.
    if (unbounded)
        return openFiniteEffect(p, openCut());
    // Far away in any direction the closed form's terms nearly cancel, by many orders of
    // magnitude more than the digits of double allow: there the series of moments converges fast.
    if (const std::optional<double> far = farEffect(p))
        return *far;
    const double s = alongStrike(p);
    const double yto = striketo - s;
    const double yfrom = strikefrom - s;
    // Far beyond an end, farther along the strike than across it, the two limits' terms are
    // nearly equal, and more so the farther: their difference is taken from the parts of them
    // that vanish far away.
    if (beyondAnEnd(p, yto, yfrom, vertices)) {
        const double tail
            = strikeTail(p, std::abs(yto), vertices) - strikeTail(p, std::abs(yfrom), vertices);
        return yto > 0 ? tail : -tail;
    }
    // The 2-D effect is needed only for an end at infinity, where each side gives half of it.
    const double infinite
        = std::isinf(strikefrom) || std::isinf(striketo) ? infiniteEffect(p) : 0.0;
    return strikeSide(p, striketo - s, infinite, vertices)
        - strikeSide(p, strikefrom - s, infinite, vertices);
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

namespace {

using effectkernels::farorder;

// Levels 0 .. order + 1 of the derivatives of 1 / r, as the series' terms are laid out.
constexpr std::size_t farTermCount(int order)
{
    return std::size_t(order + 2) * std::size_t(order + 3) * std::size_t(order + 4) / 6;
}

// farNeeds()[n]: the squared distance (in sizes) from which the series to order n is within
// 1e-16 of the field's magnitude G rho V / r^2. The term of order n of the gradient of the
// potential is at most sqrt(2) (n + 1) t^n of it, t = 1 / distance, since |P_n| <= 1 and
// sin(theta) |P_n'| <= sqrt(n (n + 1)).
const std::array<double, farorder + 1>& farNeeds()
{
    static const std::array<double, farorder + 1> table = [] {
        std::array<double, farorder + 1> needs {};
        for (int n = 0; n <= farorder; ++n) {
            auto rest = [n](double t) {
                return std::sqrt(2.0) * std::pow(t, n + 1)
                    * ((n + 2) / (1 - t) + t / ((1 - t) * (1 - t)));
            };
            double lo = 0, hi = 1;
            for (int it = 0; it < 200; ++it) {
                const double mid = 0.5 * (lo + hi);
                (rest(mid) <= 1e-16 ? lo : hi) = mid;
            }
            needs[size_t(n)] = 1 / (lo * lo);
        }
        return needs;
    }();
    return table;
}

// The least order enough at squared distance r2 (in sizes), at most farorder.
int farOrderAt(double r2)
{
    const std::array<double, farorder + 1>& needs = farNeeds();
    int n = 0;
    while (n < farorder && r2 < needs[size_t(n)])
        ++n;
    return n;
}

// Eight Gauss-Legendre nodes and weights on [0, 1]: exact for the polynomials of degree
// farorder + 1 that the moments integrate along an edge.
struct EdgeRule
{
    static constexpr int n = 8;
    double node[n], weight[n];
    EdgeRule()
    {
        for (int i = 0; i < n; ++i) {
            double x = std::cos(M_PI * (i + 0.75) / (n + 0.5));
            double d = 1;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1, p1 = x;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                d = n * (x * p1 - p0) / (x * x - 1);
                const double step = p1 / d;
                x -= step;
                if (std::abs(step) < 1e-17)
                    break;
            }
            node[i] = 0.5 * (1 + x);
            weight[i] = 1 / ((1 - x * x) * d * d);
        }
    }
};
static_assert(2 * EdgeRule::n - 1 >= farorder + 1, "the edge rule must integrate the moments");

}

// The centre is that of the outline's bounding box and the middle of the strike; the size, the
// distance from it to the farthest corner of the body.
PolygonPrismItem::FarFrame PolygonPrismItem::farFrame() const
{
    FarFrame f;
    double lox = vertices[0].x, hix = lox, loz = vertices[0].y, hiz = loz;
    for (const Point& v : vertices) {
        lox = std::min(lox, v.x);
        hix = std::max(hix, v.x);
        loz = std::min(loz, v.y);
        hiz = std::max(hiz, v.y);
    }
    f.x = 0.5 * (lox + hix);
    f.z = 0.5 * (loz + hiz);
    f.y = 0.5 * (strikefrom + striketo);
    double reach2 = 0;
    for (const Point& v : vertices)
        reach2 = std::max(reach2, (v.x - f.x) * (v.x - f.x) + (v.y - f.z) * (v.y - f.z));
    const double half = 0.5 * (striketo - strikefrom);
    f.size = std::sqrt(reach2 + half * half);
    f.inverse = 1 / f.size;
    f.scale = gravconstant * getDensityContrast() * f.size;
    return f;
}

// The moments of the body about the centre, in sizes, to the given order, and each derivative
// of 1 / r of level n >= 1 weighted by what multiplies it in the vertical derivative of the
// potential: k times the moment of x^i y^j z^(k - 1) for the derivative of x^i y^j z^k. The
// outline's moments come from Green's theorem, x^(i + 1) z^k / (i + 1) along its edges, the
// strike's in closed form (odd ones vanish about the middle); their sign makes the volume positive.
void PolygonPrismItem::farTerms(const FarFrame& f, int order, double* terms) const
{
    static const EdgeRule rule;
    double moment[farorder + 1][farorder + 1] = {};
    for (size_t e = 0; e < vertices.size(); ++e) {
        const Point& a = vertices[e];
        const Point& b = vertices[(e + 1) % vertices.size()];
        const double x0 = (a.x - f.x) * f.inverse, z0 = (a.y - f.z) * f.inverse;
        const double ex = (b.x - f.x) * f.inverse - x0, ez = (b.y - f.z) * f.inverse - z0;
        if (ez == 0)
            continue;
        for (int m = 0; m < EdgeRule::n; ++m) {
            const double x = x0 + rule.node[m] * ex, z = z0 + rule.node[m] * ez;
            double power = rule.weight[m] * ez * x;
            for (int i = 0; i <= order; ++i) {
                double v = power / (i + 1);
                for (int k = 0; i + k <= order; ++k) {
                    moment[i][k] += v;
                    v *= z;
                }
                power *= x;
            }
        }
    }
    const double sign = twiceSignedArea(vertices) < 0 ? -1 : 1;
    double along[farorder + 1];
    const double half = 0.5 * (striketo - strikefrom) * f.inverse;
    double power = half;
    for (int j = 0; j <= order; ++j) {
        along[j] = j % 2 ? 0 : 2 * power / (j + 1);
        power *= half;
    }
    std::size_t at = 0;
    for (int n = 0; n <= order + 1; ++n) {
        for (int s = 0; s <= n; ++s) {
            for (int k = 0; k <= s; ++k) {
                const int i = n - s, j = s - k;
                terms[at++] = k >= 1 && j % 2 == 0 ? sign * k * moment[i][k - 1] * along[j] : 0;
            }
        }
    }
}

// The series: the Taylor coefficients b of 1 / |r - s| in s (the derivatives over their
// factorials) by the recurrence n r^2 b = (2 n - 1) (x b_x + y b_y + z b_z) - (n - 1) (b_xx + b_yy
// + b_zz), where b_x belongs to the multi-index with one x fewer and b_xx to the one with two
// fewer, each level from the two below, each term times its weight from farTerms. In sizes, every
// coefficient stays far inside the range of double. The batched kernel repeats these operations
// in this order.
double PolygonPrismItem::farSeries(const double* terms, int order, double x, double y, double z)
{
    constexpr int width = (farorder + 2) * (farorder + 3) / 2;
    double level[3][width];
    double* older = level[0];
    double* old = level[1];
    double* now = level[2];
    const double inverse2 = 1 / (x * x + y * y + z * z);
    old[0] = std::sqrt(inverse2);
    double sum = 0;
    std::size_t base = 1;
    for (int n = 1; n <= order + 1; ++n) {
        const double p = (2 * n - 1) / double(n) * inverse2;
        const double q = (n - 1) / double(n) * inverse2;
        for (int s = 0; s <= n; ++s) {
            for (int k = 0; k <= s; ++k) {
                const int i = n - s, j = s - k;
                const int at = s * (s + 1) / 2 + k;
                const int below = (s - 1) * s / 2 + k;
                const int below2 = (s - 2) * (s - 1) / 2 + k;
                double first = i >= 1 ? x * old[at] : 0;
                if (j >= 1)
                    first += y * old[below];
                if (k >= 1)
                    first += z * old[below - 1];
                double second = i >= 2 ? older[at] : 0;
                if (j >= 2)
                    second += older[below2];
                if (k >= 2)
                    second += older[below2 - 2];
                now[at] = p * first - q * second;
                sum += terms[base + size_t(at)] * now[at];
            }
        }
        base += std::size_t(n + 1) * std::size_t(n + 2) / 2;
        double* spare = older;
        older = old;
        old = now;
        now = spare;
    }
    return sum;
}

std::optional<double> PolygonPrismItem::farEffect(Point p) const
{
    if (vertices.empty() || std::isinf(strikefrom) || std::isinf(striketo))
        return std::nullopt;
    // The size is at least half the length, and the centre at most a size from the first vertex
    // at the middle of the strike: a station nearer to that than farreach - 2 half lengths is
    // nearer than farreach sizes to the centre, which is found without a pass over the vertices.
    const double h = cosazimuth * (p.x - center.x) - sinazimuth * (p.y - center.y);
    const double s = alongStrike(p) - 0.5 * (strikefrom + striketo);
    const double near = (effectkernels::farreach - 2) * 0.5 * (striketo - strikefrom);
    const double x0 = h - vertices[0].x, z0 = p.z - center.z - vertices[0].y;
    if (x0 * x0 + s * s + z0 * z0 < near * near)
        return std::nullopt;
    const FarFrame f = farFrame();
    const double x = (h - f.x) * f.inverse;
    const double y = (alongStrike(p) - f.y) * f.inverse;
    const double z = (p.z - center.z - f.z) * f.inverse;
    const double r2 = x * x + y * y + z * z;
    if (!(r2 >= effectkernels::farreach * effectkernels::farreach && r2 <= 1e200))
        return std::nullopt;
    const int order = farOrderAt(r2);
    double terms[farTermCount(farorder)];
    farTerms(f, order, terms);
    return f.scale * farSeries(terms, order, x, y, z);
}

bool PolygonPrismItem::beyondAnEnd(
    Point p, double yto, double yfrom, const std::vector<Point>& outline) const
{
    if (outline.empty() || std::isinf(yto) || std::isinf(yfrom)
        || !((yto > 0 && yfrom > 0) || (yto < 0 && yfrom < 0)))
        return false;
    const double x0
        = outline[0].x - (cosazimuth * (p.x - center.x) - sinazimuth * (p.y - center.y));
    const double z0 = outline[0].y - (p.z - center.z);
    // Nearer, the terms do not cancel enough to need it.
    const double nearest = std::min(std::abs(yto), std::abs(yfrom));
    const double length = striketo - strikefrom;
    return nearest * nearest > 64 * std::max(length * length, x0 * x0 + z0 * z0);
}

double PolygonPrismItem::strikeTail(Point p, double y, const std::vector<Point>& outline) const
{
    const double h = cosazimuth * (p.x - center.x) - sinazimuth * (p.y - center.y);
    const double v = p.z - center.z;
    const double y2 = y * y;
    double sum = 0;
    for (size_t k = 1; k <= outline.size(); ++k) {
        const Point& from = outline[k - 1];
        const Point& to = outline[k % outline.size()];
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
    if (twiceSignedArea(outline) < 0)
        sum = -sum;
    return gravconstant * getDensityContrast() * sum;
}

double PolygonPrismItem::strikeSide(
    Point p, double y, double infinite, const std::vector<Point>& outline) const
{
    if (std::isinf(y))
        return y > 0 ? 0.5 * infinite : -0.5 * infinite;
    const double h = cosazimuth * (p.x - center.x) - sinazimuth * (p.y - center.y);
    const double v = p.z - center.z;
    if (outline.empty())
        return 0;
    const double y2 = y * y;
    // The reference: the first vertex.
    const double x0 = outline[0].x - h;
    const double z0 = outline[0].y - v;
    const double qref = x0 * x0 + z0 * z0;
    const double rref = std::sqrt(qref);
    const double rr = std::sqrt(qref + y2);
    const StrikeCorner first = strikeCorner(x0, z0, y, y2, qref, rref, rr);
    StrikeCorner a = first;
    double sum = 0;
    for (size_t k = 1; k <= outline.size(); ++k) {
        const Point& from = outline[k - 1];
        const Point& to = outline[k % outline.size()];
        const StrikeCorner b
            = k < outline.size() ? strikeCorner(to.x - h, to.y - v, y, y2, qref, rref, rr) : first;
        const double ex = to.x - from.x;
        const double ez = to.y - from.y;
        const double len = std::sqrt(ex * ex + ez * ez);
        if (len > 0)
            sum += sideFace(a, b, ex, ez, len, y, y2);
        a = b;
    }
    if (twiceSignedArea(outline) < 0)
        sum = -sum;
    return gravconstant * getDensityContrast() * sum;
}

namespace {

// The box from x (across, from the station) to infinity, ya to yb along the strike and depths za
// to zb below the station, without G rho; signed by the order of the limits. Its closed form is
// minus the sum over the corners, each signed by the product of +1 for an upper and -1 for a
// lower limit, of x ln(y + r) + y ln(x + r) - z atan(x y / (z r)), whose terms at x = infinity
// tend to x ln(x) + y, y ln(2 x) (the same at both depths, so they cancel) and -z atan(y / z).
// The terms of the two depths are taken together at each y: ln((y + r2) / (y + r1)) and
// ln((x + r2) / (x + r1)) from r2 - r1 = (z2^2 - z1^2) / (r1 + r2), and each difference of two
// angles as one, so that at each y they are small where the box is far or thin, and their
// difference over y keeps its digits.
double openBox(double x, double ya, double yb, double za, double zb)
{
    const double dz2 = (zb - za) * (zb + za);
    auto atY = [&](double y) {
        const double ra = std::sqrt(x * x + y * y + za * za);
        const double rb = std::sqrt(x * x + y * y + zb * zb);
        const double dr = dz2 / (ra + rb);
        // ln((u + rb) / (u + ra)) for u = y or x, w the third coordinate's square.
        auto lnratio = [&](double u, double w) {
            if (u >= 0)
                return std::log1p(dr / (u + ra));
            // u + r = (w + z^2) / (r - u), without the cancellation.
            return std::log1p(dz2 / (w + za * za)) - std::log1p(dr / (ra - u));
        };
        double sum = 0;
        if (x != 0)
            sum -= x * lnratio(y, x * x);
        if (y != 0)
            sum -= y * lnratio(x, y * y);
        // z (atan(x y / (z r)) - atan(y / z)) as the angle of (z^2 r + x y^2) + i y z (x - r).
        for (const auto& [z, r, sz] : { std::tuple(za, ra, -1.0), std::tuple(zb, rb, 1.0) }) {
            if (z == 0 || !(r > 0))
                continue;
            const double xr = x > 0 ? -(y * y + z * z) / (x + r) : x - r;
            sum += sz * z * std::atan2(y * z * xr, z * z * r + x * y * y);
        }
        return sum;
    };
    return atY(ya) - atY(yb);
}

}

PolygonPrismItem::OpenCut PolygonPrismItem::openCut() const
{
    OpenCut cut;
    // A power of two beyond every finite coordinate: the cut is then exact in every vertex.
    cut.reach = std::exp2(std::ceil(std::log2(outlineReach(vertices))));
    cut.outline = boundedOutline(vertices, cut.reach);
    const std::size_t n = cut.outline.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Point& a = cut.outline[k];
        const Point& b = cut.outline[(k + 1) % n];
        if (std::abs(a.x) == cut.reach && b.x == a.x && a.y != b.y) {
            // Going up on the east side or down on the west one, the inside is towards the cut.
            if (a.x > 0)
                cut.bands.push_back({ 1, a.y, b.y });
            else
                cut.bands.push_back({ -1, b.y, a.y });
        }
    }
    return cut;
}

double PolygonPrismItem::bandsBetween(
    const OpenCut& cut, double h, double v, double ya, double yb) const
{
    double sum = 0;
    for (const OpenBand& band : cut.bands) {
        // The west side mirrored onto the east one.
        const double x = cut.reach - band.side * h;
        sum += openBox(x, ya, yb, v - band.to, v - band.from);
    }
    return twiceSignedArea(cut.outline) < 0 ? -sum : sum;
}

double PolygonPrismItem::openFiniteEffect(Point p, const OpenCut& cut)
{
    const double h = cosazimuth * (p.x - center.x) - sinazimuth * (p.y - center.y);
    const double v = p.z - center.z;
    const double s = alongStrike(p);
    const double yto = striketo - s;
    const double yfrom = strikefrom - s;
    const double scale = gravconstant * getDensityContrast();
    if (!std::isinf(yto) && !std::isinf(yfrom)) {
        double inner;
        if (beyondAnEnd(p, yto, yfrom, cut.outline)) {
            const double tail = strikeTail(p, std::abs(yto), cut.outline)
                - strikeTail(p, std::abs(yfrom), cut.outline);
            inner = yto > 0 ? tail : -tail;
        } else {
            inner = strikeSide(p, yto, 0, cut.outline) - strikeSide(p, yfrom, 0, cut.outline);
        }
        return inner + scale * bandsBetween(cut, h, v, yfrom, yto);
    }
    // One end at infinity: each side of the plane through p is half the effect without ends
    // there, and the finite end's side is taken from that plane.
    const double half = 0.5 * infiniteEffect(p);
    auto side = [&](double y) {
        if (std::isinf(y))
            return y > 0 ? half : -half;
        return strikeSide(p, y, 0, cut.outline) + scale * bandsBetween(cut, h, v, 0, y);
    };
    return side(yto) - side(yfrom);
}

// The term of the line integral below for an edge with an infinite end, as the limit of the
// finite edge's term as that end goes away (see boundedOutline): a level edge at depth z below
// the station from x1 to x2 adds z (atan2(z, x2) - atan2(z, x1)), whose angle at x = +infinity
// is 0 and at -infinity pi with the sign of z. A ray from x1 to +infinity thus adds
// -z atan2(z, x1), to -infinity z atan2(z, -x1) (the same mirrored); a ray in the other
// direction the negative; a line from -infinity to +infinity -pi |z| and back pi |z|; an edge
// between two infinite vertices on one side nothing.
static double unboundedEdgeTerm(const Point& a, const Point& b, double h, double v)
{
    constexpr double pi = 3.141592653589793;
    const bool ainf = std::isinf(a.x), binf = std::isinf(b.x);
    if (ainf && binf) {
        if ((a.x < 0) == (b.x < 0))
            return 0;
        const double z = v - edgeLevel(a, b);
        return b.x > 0 ? -pi * std::abs(z) : pi * std::abs(z);
    }
    // The finite end, the side the edge runs to, and whether it leaves the finite end.
    const Point& f = ainf ? b : a;
    const double s = (ainf ? a.x : b.x) > 0 ? 1 : -1;
    const double z = v - f.y;
    const double x = f.x - h;
    if (z == 0)
        return 0;
    const double out = -s * z * std::atan2(z, s * x);
    return ainf ? -out : out;
}

// Talwani's line integral around the polygon, in the plane across the prism. The sum runs the
// way the vertices were entered; a counter-clockwise outline turns its sign, which is put right
// at the end, so the effect does not depend on the direction of entry.
double PolygonPrismItem::infiniteEffect(Point p)
{
    // The test for infinite ends stays out of the loop of an ordinary outline.
    return unbounded ? lineIntegral<true>(p) : lineIntegral<false>(p);
}

template <bool open> double PolygonPrismItem::lineIntegral(Point p)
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
        if (open && (std::isinf(a.x) || std::isinf(b.x))) {
            term = unboundedEdgeTerm(a, b, h, v);
        } else if ((x1 == 0 && z1 == 0) || (x2 == 0 && z2 == 0)) {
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
    return (gravconstant + gravconstant) * getDensityContrast() * sum;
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
    if (unbounded) {
        computeOpenEffects(points, count, effects);
        return;
    }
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
    args.scale = twiceSignedArea(vertices) > 0 ? -(factor * getDensityContrast())
                                               : factor * getDensityContrast();
    computeInBlocks(
        points, count, effects, xs.size(), [&](const Point* p, std::size_t n, double* out) {
            return kernels.prism(args, { p, n, center.x, center.y, center.z }, out);
        });
}

void PolygonPrismItem::computeOpenEffects(const Point* points, std::size_t count, double* effects)
{
    // With strike limits the kernels have no form for the bands: the stations go one by one
    // through the same terms as getGravityEffect, in blocks over the thread pool.
    if (hasStrikeLimits()) {
        const OpenCut cut = openCut();
        computeInBlocks(points, count, effects, 4 * cut.outline.size() + 8 * cut.bands.size(),
            [&](const Point* p, std::size_t m, double* out) {
                for (std::size_t i = 0; i < m; ++i)
                    out[i] = openFiniteEffect(p[i], cut);
                return false;
            });
        return;
    }
    // Coordinates out of the kernel's range need the rescaled terms.
    bool inrange = true;
    for (const Point& v : vertices)
        inrange = inrange && (std::isinf(v.x) || withinKernelRange(v.x)) && withinKernelRange(v.y);
    if (!inrange) {
        MassItem::computeEffects(points, count, effects);
        return;
    }
    // The edges sorted by kind, each with what its term needs (unboundedEdgeTerm).
    std::vector<double> ax, ay, bx, by, rayx, rayy, rayside, rayweight, level, lineweight;
    const std::size_t n = vertices.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Point& a = vertices[k];
        const Point& b = vertices[(k + 1) % n];
        const bool ainf = std::isinf(a.x), binf = std::isinf(b.x);
        if (!ainf && !binf) {
            // An edge between equal vertices adds exactly 0.
            if (a.x == b.x && a.y == b.y)
                continue;
            ax.push_back(a.x);
            ay.push_back(a.y);
            bx.push_back(b.x);
            by.push_back(b.y);
        } else if (ainf && binf) {
            if ((a.x < 0) != (b.x < 0)) {
                level.push_back(edgeLevel(a, b));
                lineweight.push_back(b.x > 0 ? -1 : 1);
            }
        } else {
            const Point& f = ainf ? b : a;
            const double side = (ainf ? a.x : b.x) > 0 ? 1 : -1;
            rayx.push_back(f.x);
            rayy.push_back(f.y);
            rayside.push_back(side);
            rayweight.push_back(ainf ? side : -side);
        }
    }
    effectkernels::OpenPrismArgs args;
    args.ax = ax.data();
    args.ay = ay.data();
    args.bx = bx.data();
    args.by = by.data();
    args.edges = ax.size();
    args.rayx = rayx.data();
    args.rayy = rayy.data();
    args.rayside = rayside.data();
    args.rayweight = rayweight.data();
    args.rays = rayx.size();
    args.level = level.data();
    args.lineweight = lineweight.data();
    args.lines = level.size();
    args.sinazimuth = sinazimuth;
    args.cosazimuth = cosazimuth;
    args.twopi = 2 * pi;
    args.pi = pi;
    const double factor = gravconstant + gravconstant;
    args.scale = twiceSignedArea(vertices) > 0 ? -(factor * getDensityContrast())
                                               : factor * getDensityContrast();
    const effectkernels::KernelSet& kernels = effectkernels::active();
    computeInBlocks(points, count, effects, 2 * args.edges + args.rays + args.lines + 1,
        [&](const Point* p, std::size_t m, double* out) {
            return kernels.openprism(args, { p, m, center.x, center.y, center.z }, out);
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
    args.scale = twiceSignedArea(vertices) < 0 ? -(gravconstant * getDensityContrast())
                                               : gravconstant * getDensityContrast();
    // The series far away, to the order needed at its nearest.
    std::vector<double> farterms;
    args.farterms = nullptr;
    args.farneeds = farNeeds().data();
    if (args.usefrom && args.useto) {
        const FarFrame f = farFrame();
        farterms.resize(farTermCount(farorder));
        farTerms(f, farOrderAt(effectkernels::farreach * effectkernels::farreach), farterms.data());
        args.farterms = farterms.data();
        args.farx = f.x;
        args.fary = f.y;
        args.farz = f.z;
        args.farinverse = f.inverse;
        args.farscale = f.scale;
    }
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
    infinite.scale = twiceSignedArea(vertices) > 0 ? -(factor * getDensityContrast())
                                                   : factor * getDensityContrast();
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

double PolygonPrismItem::getFieldEffect(Field f, Point p, const InducingField& inducing)
{
    if (f == Field::Gz)
        return getGravityEffect(p);
    if (hasStrikeLimits())
        return std::numeric_limits<double>::quiet_NaN();
    if (f == Field::Gzz)
        return polygonfields::gzz(polygonfields::fromItem(*this), p);
    const polygonfields::Prism prism
        = polygonfields::fromItem(*this, getMagnetizationVector(inducing));
    // The polygon's field has z downward, the point sources' (and magneticComponent's) z up.
    const Vector3 down = polygonfields::magneticField(prism, p);
    return magneticComponent(f, { down.x, down.y, -down.z }, inducingDirection(inducing));
}

void PolygonPrismItem::computeFields(
    Field f, const Point* points, std::size_t count, const InducingField& inducing, double* out)
{
    if (f == Field::Gz) {
        computeEffects(points, count, out);
        return;
    }
    if (hasStrikeLimits()) {
        std::fill(out, out + count, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    const polygonfields::Prism prism = isMagnetic(f)
        ? polygonfields::fromItem(*this, getMagnetizationVector(inducing))
        : polygonfields::fromItem(*this);
    const Vector3 earth = inducingDirection(inducing);
    const Vector3 fhat { earth.x, earth.y, -earth.z };
    // Whole blocks of the polygon pass's 256 stations, about 16384 station-edges or more each: few
    // enough that taking the prism once per block costs nothing, enough to share out.
    const std::size_t edges = std::max<std::size_t>(vertices.size(), 1);
    const std::size_t block = std::max<std::size_t>((16384 / edges + 255) / 256, 1) * 256;
    const std::size_t blocks = (count + block - 1) / block;
    forEachBlock(
        blocks, double(count) * double(edges) >= 4096, [&](std::size_t first, std::size_t last) {
            const std::size_t begin = first * block;
            const std::size_t n = std::min(count, last * block) - begin;
            const Point* p = points + begin;
            double* o = out + begin;
            polygonfields::FieldArrays arrays;
            switch (f) {
            case Field::Gzz:
                arrays.gzz = o;
                break;
            case Field::Tmi:
                polygonfields::computeTotalField(prism, p, n, fhat, o);
                return;
            case Field::Bx:
                arrays.bx = o;
                break;
            case Field::By:
                arrays.by = o;
                break;
            case Field::Bz:
                arrays.bz = o;
                break;
            case Field::Gz:
                return;
            }
            polygonfields::computeFields(prism, p, n, arrays);
            // The polygon's bz is downward already, as Field::Bz is.
        });
}

bool PolygonPrismItem::sameState(const MassItem& other) const
{
    if (!MassItem::sameState(other))
        return false;
    const auto& o = static_cast<const PolygonPrismItem&>(other);
    return samePoint(center, o.center) && sameNumber(azimuth, o.azimuth)
        && samePoints(vertexList(), o.vertexList()) && strikefrom == o.strikefrom
        && striketo == o.striketo && links == o.links;
}

void PolygonPrismItem::copyState(const MassItem& other)
{
    // Every member, the cached derived values included.
    *this = static_cast<const PolygonPrismItem&>(other);
}
