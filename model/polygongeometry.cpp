#include "model/polygongeometry.h"
#include <algorithm>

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

}

bool isSelfIntersecting(const std::vector<Point>& polygon)
{
    std::vector<Point> v;
    for (const Point& p : polygon) {
        if (v.empty() || !same(v.back(), p))
            v.push_back(p);
    }
    while (v.size() > 1 && same(v.front(), v.back()))
        v.pop_back();
    const std::size_t n = v.size();
    if (n < 3)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = v[i];
        const Point& b = v[(i + 1) % n];
        if (foldsBack(a, b, v[(i + 2) % n]))
            return true;
        // Edges i and j, j > i + 1; the last edge follows the first, so that pair is skipped.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            if (segmentsMeet(a, b, v[j], v[(j + 1) % n]))
                return true;
        }
    }
    return false;
}
