#include "crosssection/scenegeometry.h"
#include <algorithm>
#include <cmath>

namespace scenegeometry {

// The drawing folds angles with this constant, not with pi; the editing test uses the same one.
static constexpr double halfturn = 3.14159;

double foldedStrike(double a)
{
    double f = std::fmod(a, halfturn);
    if (f < 0)
        f += halfturn;
    return f;
}

bool strikeAcrossSection(double a)
{
    const double f = std::fmod(a, halfturn);
    return f > -0.01 && f < 0.01;
}

Tube tube(double r, double a)
{
    Tube t;
    t.r = r;
    const double A = std::fabs(r * std::cos(a));
    const double B = std::fabs(2 * r * std::sin(a));
    t.capwidth = 2 * A;
    t.band = B;
    const bool flipped = foldedStrike(a) > halfturn / 2;
    const double x0 = flipped ? -A - B / 2 : B / 2 - A;
    const double x1 = flipped ? B / 2 - A : -A - B / 2;
    t.firstcap = QRectF(x0, -r, int(2 * A), int(2 * r));
    t.secondcap = QRectF(x1, -r, int(2 * A), int(2 * r));
    t.area = QRectF(-B / 2 - A, -r, 2 * A + B, 2 * r);
    return t;
}

std::pair<int, int> prismShifts(double d, double a)
{
    const double B = std::fabs(2 * d * std::sin(a));
    if (foldedStrike(a) > halfturn / 2)
        return { int(-B / 2), int(B / 2) };
    return { int(B / 2), int(-B / 2) };
}

std::vector<double> elevationTicks(double t, double o)
{
    std::vector<double> ticks;
    // A spacing of zero or one far too small for the offset has no tick that can be named.
    const double steps = o / t;
    if (!(t > 0) || !std::isfinite(steps) || std::fabs(steps) > 1e9)
        return ticks;
    ticks.reserve(13);
    for (int k = 0; k < 13; ++k) {
        const double m = double(int(k - steps - 1));
        ticks.push_back(-m * t);
    }
    return ticks;
}

void Bounds::add(int x, int y)
{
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
    return int(std::sqrt(dx * dx + dy * dy));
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
    const double t = (wx * ex + wy * ey) / n;
    if (!(t > 0 && t < n))
        return -1;
    return std::sqrt(std::max(0.0, wx * wx + wy * wy - t * t));
}

}
