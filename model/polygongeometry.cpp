#include "model/polygongeometry.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>

bool hasInfiniteVertex(const std::vector<Point>& polygon)
{
    for (const Point& v : polygon) {
        if (std::isinf(v.x))
            return true;
    }
    return false;
}

double edgeLevel(const Point& a, const Point& b)
{
    if (!std::isinf(a.x))
        return a.y;
    if (!std::isinf(b.x))
        return b.y;
    return 0.5 * a.y + 0.5 * b.y;
}

namespace {

// A point of the outline cut at x = side * reach + x.
struct CutPoint
{
    int side;
    double x, y;
    int from;
};

std::vector<CutPoint> cutOutline(const std::vector<Point>& polygon)
{
    const std::size_t n = polygon.size();
    std::vector<CutPoint> out;
    out.reserve(n + 4);
    auto side = [](double x) { return x < 0 ? -1 : 1; };
    for (std::size_t i = 0; i < n; ++i) {
        const Point& v = polygon[i];
        if (!std::isinf(v.x)) {
            out.push_back({ 0, v.x, v.y, int(i) });
            continue;
        }
        const Point& in = polygon[(i + n - 1) % n];
        const Point& next = polygon[(i + 1) % n];
        const int s = side(v.x);
        // An edge between two infinite vertices on one side meets no vertical at a finite x.
        const bool hasin = !(std::isinf(in.x) && side(in.x) == s);
        const bool hasout = !(std::isinf(next.x) && side(next.x) == s);
        if (hasin)
            out.push_back({ s, 0, edgeLevel(in, v), int(i) });
        if (hasout && (!hasin || edgeLevel(v, next) != out.back().y))
            out.push_back({ s, 0, edgeLevel(v, next), int(i) });
    }
    return out;
}

}

std::vector<Point> boundedOutline(
    const std::vector<Point>& polygon, double reach, std::vector<int>* from)
{
    if (!hasInfiniteVertex(polygon)) {
        if (from) {
            from->resize(polygon.size());
            for (std::size_t i = 0; i < polygon.size(); ++i)
                (*from)[i] = int(i);
        }
        return polygon;
    }
    const std::vector<CutPoint> cut = cutOutline(polygon);
    std::vector<Point> out;
    out.reserve(cut.size());
    if (from)
        from->clear();
    for (const CutPoint& c : cut) {
        out.emplace_back(c.side == 0 ? c.x : c.side * reach, c.y, 0);
        if (from)
            from->push_back(c.from);
    }
    return out;
}

double outlineReach(const std::vector<Point>& polygon)
{
    double m = 0;
    for (const Point& v : polygon) {
        if (!std::isinf(v.x))
            m = std::max(m, std::abs(v.x));
        if (std::isfinite(v.y))
            m = std::max(m, std::abs(v.y));
    }
    return 4 * m + 1;
}

QString unboundedOutlineProblem(const std::vector<Point>& polygon)
{
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        if (std::isinf(a.x) && std::isinf(b.x) && (a.x < 0) != (b.x < 0) && a.y != b.y)
            return QStringLiteral("Vertices %1 and %2 run from one infinity to the other: they "
                                  "must be at the same depth.")
                .arg(i + 1)
                .arg((i + 1) % n + 1);
    }
    return QString();
}

double twiceSignedArea(const std::vector<Point>& polygon)
{
    if (polygon.empty())
        return 0;
    double sum = 0;
    const Point* a = &polygon.back();
    for (const Point& b : polygon) {
        sum += a->x * b.y - b.x * a->y;
        a = &b;
    }
    // An infinite vertex makes the sum infinite or NaN; a bounded outline never does.
    if (std::isfinite(sum) || !hasInfiniteVertex(polygon))
        return sum;
    // With the infinite vertices at -L and +L the shoelace sum is L c1 + c0: its sign as L
    // grows is that of c1, or of c0 where the parts at infinity have no thickness.
    const std::vector<CutPoint> cut = cutOutline(polygon);
    if (cut.empty())
        return 0;
    double c1 = 0, c0 = 0;
    const CutPoint* p = &cut.back();
    for (const CutPoint& q : cut) {
        c1 += p->side * q.y - q.side * p->y;
        c0 += p->x * q.y - q.x * p->y;
        p = &q;
    }
    return c1 > 0 ? std::numeric_limits<double>::infinity()
        : c1 < 0  ? -std::numeric_limits<double>::infinity()
                  : c0;
}

namespace {

bool same(const Point& a, const Point& b)
{
    return a.x == b.x && a.y == b.y;
}

// The sign of the turn a -> b -> c: positive to the left, 0 on one line.
double turn(const Point& a, const Point& b, const Point& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int sign(double v)
{
    return (v > 0) - (v < 0);
}

// c on the segment a-b, given that the three are on one line.
bool onSegment(const Point& a, const Point& b, const Point& c)
{
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y
        && c.y <= std::max(a.y, b.y);
}

// Whether the closed segments a-b and c-d share a point.
bool segmentsMeet(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const int d1 = sign(turn(a, b, c));
    const int d2 = sign(turn(a, b, d));
    const int d3 = sign(turn(c, d, a));
    const int d4 = sign(turn(c, d, b));
    if (d1 != d2 && d3 != d4 && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0)
        return true;
    return (d1 == 0 && onSegment(a, b, c)) || (d2 == 0 && onSegment(a, b, d))
        || (d3 == 0 && onSegment(c, d, a)) || (d4 == 0 && onSegment(c, d, b));
}

// Consecutive edges a-b and b-c overlap beyond b when they lie on one line and c turns back.
bool foldsBack(const Point& a, const Point& b, const Point& c)
{
    return turn(a, b, c) == 0 && (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0;
}

}

namespace {

std::optional<std::pair<int, int>> boundedCrossing(const std::vector<Point>& polygon);

}

std::optional<std::pair<int, int>> selfCrossing(const std::vector<Point>& polygon)
{
    if (!hasInfiniteVertex(polygon))
        return boundedCrossing(polygon);
    // The outline cut beyond every finite coordinate crosses itself where the unbounded one does;
    // its edges are named by the vertices they stand for.
    std::vector<int> from;
    const std::vector<Point> cut = boundedOutline(polygon, outlineReach(polygon), &from);
    const std::optional<std::pair<int, int>> c = boundedCrossing(cut);
    if (!c)
        return c;
    const int a = from[std::size_t(c->first)], b = from[std::size_t(c->second)];
    return std::pair(std::min(a, b), std::max(a, b));
}

namespace {

std::optional<std::pair<int, int>> boundedCrossing(const std::vector<Point>& polygon)
{
    // The distinct vertices, each with the index of the last of its repeats: the edge that
    // leaves it starts there. Outlines without repeats, the usual ones, are used as they are.
    bool repeats = polygon.size() > 1 && same(polygon.front(), polygon.back());
    for (std::size_t i = 1; i < polygon.size() && !repeats; ++i)
        repeats = same(polygon[i - 1], polygon[i]);
    std::vector<Point> distinct;
    std::vector<int> from;
    if (repeats) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            if (!distinct.empty() && same(distinct.back(), polygon[i])) {
                from.back() = int(i);
                continue;
            }
            distinct.push_back(polygon[i]);
            from.push_back(int(i));
        }
        while (distinct.size() > 1 && same(distinct.front(), distinct.back())) {
            distinct.pop_back();
            from.pop_back();
        }
    }
    const std::vector<Point>& v = repeats ? distinct : polygon;
    const std::size_t n = v.size();
    if (n < 3)
        return std::nullopt;
    auto named = [&](std::size_t i, std::size_t j) {
        const int a = repeats ? from[i] : int(i);
        const int b = repeats ? from[j] : int(j);
        return std::optional<std::pair<int, int>>(std::pair(std::min(a, b), std::max(a, b)));
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (foldsBack(v[i], v[(i + 1) % n], v[(i + 2) % n]))
            return named(i, (i + 1) % n);
    }

    // Shamos and Hoey's sweep: the edges that a vertical line meets, kept in their order along
    // it, only ever cross first where two of them are next to each other, so each edge is tested
    // against its neighbours when it comes and against each other when the one between them
    // goes. Points are taken in order of x, then y, which handles vertical edges like steep ones.
    auto before
        = [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    // Whether edge k runs from its left end, vertex k, to its right end, vertex k + 1.
    std::vector<unsigned char> forward(n);
    for (std::size_t k = 0; k < n; ++k)
        forward[k] = before(v[k], v[(k + 1) % n]) ? 1 : 0;
    auto leftend = [&](std::size_t k) -> const Point& { return v[forward[k] ? k : (k + 1) % n]; };
    auto rightend = [&](std::size_t k) -> const Point& { return v[forward[k] ? (k + 1) % n : k]; };
    std::vector<std::uint32_t> order(n);
    for (std::size_t k = 0; k < n; ++k)
        order[k] = std::uint32_t(k);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return before(v[a], v[b]) || (same(v[a], v[b]) && a < b);
    });
    // Below: for two edges in the line, the one whose left end comes later is placed by the side
    // of the other's line on which that end lies, or, starting on it, on which its right end
    // lies. It needs no sweep position, so the set keeps its order while the line moves.
    auto below = [&](int a, int b) {
        const Point& al = leftend(std::size_t(a));
        const Point& bl = leftend(std::size_t(b));
        const Point& ar = rightend(std::size_t(a));
        const Point& br = rightend(std::size_t(b));
        if (before(bl, al) || (same(al, bl) && a > b)) {
            const int side = sign(turn(bl, br, al));
            if (side != 0)
                return side < 0;
            const int end = sign(turn(bl, br, ar));
            return end != 0 ? end < 0 : a < b;
        }
        const int side = sign(turn(al, ar, bl));
        if (side != 0)
            return side > 0;
        const int end = sign(turn(al, ar, br));
        return end != 0 ? end > 0 : a < b;
    };
    auto meet = [&](int i, int j) {
        const int lo = std::min(i, j), hi = std::max(i, j);
        // Consecutive edges share their joint; the last edge follows the first.
        if (hi == lo + 1 || (lo == 0 && hi == int(n) - 1))
            return false;
        return segmentsMeet(v[std::size_t(lo)], v[(std::size_t(lo) + 1) % n], v[std::size_t(hi)],
            v[(std::size_t(hi) + 1) % n]);
    };
    std::set<int, decltype(below)> line(below);
    std::vector<std::set<int, decltype(below)>::iterator> place(n, line.end());
    // The vertices in order, those at one point together. There the edges that start go in
    // before those that end go out, so that the edges leaving a point meet those arriving: an
    // outline that passes through one point twice touches itself only there.
    for (std::size_t g = 0; g < n;) {
        std::size_t end = g + 1;
        while (end < n && same(v[order[end]], v[order[g]]))
            ++end;
        for (const bool starts : { true, false }) {
            for (std::size_t k = g; k < end; ++k) {
                const std::size_t vertex = order[k];
                // The edge arriving at the vertex and the one leaving it.
                for (const std::size_t edge : { (vertex + n - 1) % n, vertex }) {
                    if (((edge == vertex) == (forward[edge] != 0)) != starts)
                        continue;
                    const int e = int(edge);
                    if (starts) {
                        const auto it = line.insert(e).first;
                        place[edge] = it;
                        if (it != line.begin() && meet(*std::prev(it), e))
                            return named(std::size_t(*std::prev(it)), edge);
                        if (std::next(it) != line.end() && meet(*std::next(it), e))
                            return named(std::size_t(*std::next(it)), edge);
                        continue;
                    }
                    const auto it = place[edge];
                    if (it == line.end())
                        continue;
                    if (it != line.begin() && std::next(it) != line.end()
                        && meet(*std::prev(it), *std::next(it)))
                        return named(std::size_t(*std::prev(it)), std::size_t(*std::next(it)));
                    line.erase(it);
                    place[edge] = line.end();
                }
            }
        }
        g = end;
    }
    return std::nullopt;
}

}

std::optional<std::pair<int, int>> selfCrossingAfterMove(const std::vector<Point>& polygon,
    int vertex, Point old, std::optional<std::pair<int, int>> before, bool alone)
{
    const int n = int(polygon.size());
    // Small outlines are swept whole; so are moves into or out of a repeat around the vertex,
    // which change which edges follow each other.
    if (n < 8 || vertex < 0 || vertex >= n)
        return selfCrossing(polygon);
    auto at = [&](int k) -> const Point& { return polygon[std::size_t(((k % n) + n) % n)]; };
    for (int k = vertex - 2; k < vertex + 2; ++k)
        if (same(at(k), at(k + 1)))
            return selfCrossing(polygon);
    if (same(old, at(vertex - 1)) || same(old, at(vertex + 1)))
        return selfCrossing(polygon);
    const int prev = (vertex - 1 + n) % n;
    const int next = (vertex + 1) % n;
    // Edge prev runs into the vertex, edge vertex out of it.
    if (before && before->first != prev && before->first != vertex && before->second != prev
        && before->second != vertex)
        return before;
    auto pair = [](int a, int b) {
        return std::optional<std::pair<int, int>>(std::pair(std::min(a, b), std::max(a, b)));
    };
    if (foldsBack(at(prev - 1), at(prev), at(vertex)))
        return pair((prev - 1 + n) % n, prev);
    if (foldsBack(at(prev), at(vertex), at(next)))
        return pair(prev, vertex);
    if (foldsBack(at(vertex), at(next), at(next + 1)))
        return pair(vertex, next);
    const Point& a = at(prev);
    const Point& b = at(vertex);
    const Point& c = at(next);
    const double lox = std::min({ a.x, b.x, c.x }), hix = std::max({ a.x, b.x, c.x });
    const double loy = std::min({ a.y, b.y, c.y }), hiy = std::max({ a.y, b.y, c.y });
    for (int j = 0; j < n; ++j) {
        const Point& p = polygon[std::size_t(j)];
        const Point& q = at(j + 1);
        // An edge between repeats is a point that the edges around it also reach.
        if (same(p, q) || std::max(p.x, q.x) < lox || std::min(p.x, q.x) > hix
            || std::max(p.y, q.y) < loy || std::min(p.y, q.y) > hiy)
            continue;
        // The edge into the vertex follows edge prev - 1 and is followed by edge vertex.
        if (j != (prev - 1 + n) % n && j != prev && j != vertex && segmentsMeet(a, b, p, q))
            return pair(prev, j);
        if (j != prev && j != vertex && j != next && segmentsMeet(b, c, p, q))
            return pair(vertex, j);
    }
    // The moved edges meet nothing now; a crossing they were part of may have had company.
    if (before && !alone)
        return selfCrossing(polygon);
    return std::nullopt;
}
