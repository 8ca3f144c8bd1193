#include "model/polygongeometry.h"
#include <algorithm>
#include <cmath>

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
    return sum;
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

// An edge's box: lo and hi on the sweep axis, across on the other.
struct EdgeBox
{
    double lo, hi, acrosslo, acrosshi;
    int edge;
};

}

std::optional<std::pair<int, int>> selfCrossing(const std::vector<Point>& polygon)
{
    // The distinct vertices, each with the index of the last of its repeats: the edge that
    // leaves it starts there.
    std::vector<Point> v;
    std::vector<int> from;
    v.reserve(polygon.size());
    from.reserve(polygon.size());
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        if (!v.empty() && same(v.back(), polygon[i])) {
            from.back() = int(i);
            continue;
        }
        v.push_back(polygon[i]);
        from.push_back(int(i));
    }
    while (v.size() > 1 && same(v.front(), v.back())) {
        v.pop_back();
        from.pop_back();
    }
    const std::size_t n = v.size();
    if (n < 3)
        return std::nullopt;
    auto named = [&](std::size_t i, std::size_t j) {
        const int a = from[i];
        const int b = from[j];
        return std::optional<std::pair<int, int>>(std::pair(std::min(a, b), std::max(a, b)));
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (foldsBack(v[i], v[(i + 1) % n], v[(i + 2) % n]))
            return named(i, (i + 1) % n);
    }

    // Sweep along x or y, whichever the edges overlap less on: the sum of their extents over the
    // outline's span counts how many edges a line across that axis meets on average.
    double minx = v[0].x, maxx = v[0].x, miny = v[0].y, maxy = v[0].y;
    double sumx = 0, sumy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = v[i];
        const Point& b = v[(i + 1) % n];
        minx = std::min(minx, a.x);
        maxx = std::max(maxx, a.x);
        miny = std::min(miny, a.y);
        maxy = std::max(maxy, a.y);
        sumx += std::fabs(b.x - a.x);
        sumy += std::fabs(b.y - a.y);
    }
    const bool alongx = sumx * (maxy - miny) <= sumy * (maxx - minx);
    std::vector<EdgeBox> boxes(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = v[i];
        const Point& b = v[(i + 1) % n];
        const double s1 = alongx ? a.x : a.y, s2 = alongx ? b.x : b.y;
        const double t1 = alongx ? a.y : a.x, t2 = alongx ? b.y : b.x;
        boxes[i]
            = { std::min(s1, s2), std::max(s1, s2), std::min(t1, t2), std::max(t1, t2), int(i) };
    }
    std::sort(boxes.begin(), boxes.end(), [](const EdgeBox& a, const EdgeBox& b) {
        return a.lo < b.lo || (a.lo == b.lo && a.edge < b.edge);
    });
    // The edges whose extent on the sweep axis reaches the current one's start.
    std::vector<EdgeBox> active;
    for (const EdgeBox& e : boxes) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < active.size(); ++k) {
            const EdgeBox& o = active[k];
            if (o.hi < e.lo)
                continue;
            active[kept++] = o;
            if (o.acrosshi < e.acrosslo || e.acrosshi < o.acrosslo)
                continue;
            const std::size_t i = std::size_t(std::min(e.edge, o.edge));
            const std::size_t j = std::size_t(std::max(e.edge, o.edge));
            // Consecutive edges share their joint; the last edge follows the first.
            if (j == i + 1 || (i == 0 && j == n - 1))
                continue;
            if (segmentsMeet(v[i], v[(i + 1) % n], v[j], v[(j + 1) % n]))
                return named(i, j);
        }
        active.resize(kept);
        active.push_back(e);
    }
    return std::nullopt;
}
