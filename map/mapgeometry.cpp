/*
 * Does the arithmetic of the map view: conversion between map and pixel coordinates, zooming,
 * panning and fitting, along with bands, azimuths, axis steps and colour scales. A Frame puts the
 * map point (cx, cy) at the centre of the plot, with scale in pixels per map unit. Functions that
 * change the view return a new Frame and leave the given one as it was.
 */
#include "map/mapgeometry.h"
#include <algorithm>
#include <cmath>

namespace mapgeometry {

// Map y grows upwards and pixel y downwards, hence the minus. With the plot centre at (400, 300),
// cx = cy = 0 and scale 0.5, the point (100, 100) lands on (450, 250). toMap is the exact inverse
// and needs a scale other than zero.
QPointF toPixel(const Frame& f, double x, double y)
{
    const QPointF c = f.plot.center();
    return QPointF(c.x() + (x - f.cx) * f.scale, c.y() - (y - f.cy) * f.scale);
}

QPointF toMap(const Frame& f, QPointF pixel)
{
    const QPointF c = f.plot.center();
    return QPointF(f.cx + (pixel.x() - c.x()) / f.scale, f.cy - (pixel.y() - c.y()) / f.scale);
}

Frame zoomedAbout(const Frame& f, QPointF pixel, double factor)
{
    // Written as a negation so that NaN is refused too; the view then stays unchanged.
    if (!(factor > 0) || !std::isfinite(factor))
        return f;
    const QPointF m = toMap(f, pixel);
    Frame g = f;
    g.scale = f.scale * factor;
    // The point under the pointer is where it was: m = cx + (px - c) / scale for the new scale.
    const QPointF c = f.plot.center();
    g.cx = m.x() - (pixel.x() - c.x()) / g.scale;
    g.cy = m.y() + (pixel.y() - c.y()) / g.scale;
    return g;
}

// The map follows the pointer: a drag to the right lowers cx, and a drag down raises cy because of
// the flipped y axis.
Frame panned(const Frame& f, QPointF pixels)
{
    Frame g = f;
    g.cx -= pixels.x() / f.scale;
    g.cy += pixels.y() / f.scale;
    return g;
}

void Box::add(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // The first finite point sets both corners, so the box never takes in its initial values.
    if (empty) {
        minx = maxx = x;
        miny = maxy = y;
        empty = false;
        return;
    }
    minx = std::min(minx, x);
    maxx = std::max(maxx, x);
    miny = std::min(miny, y);
    maxy = std::max(maxy, y);
}

Frame fitted(const Box& box, QRectF plot, double margin)
{
    Frame f;
    f.plot = plot;
    double w = box.empty ? 0 : box.maxx - box.minx;
    double h = box.empty ? 0 : box.maxy - box.miny;
    f.cx = box.empty ? 0 : (box.minx + box.maxx) / 2;
    f.cy = box.empty ? 0 : (box.miny + box.maxy) / 2;
    // An empty box or a single point has no extent to fit, so a 1000 by 1000 area is shown around
    // its centre.
    if (!(w > 0) && !(h > 0))
        w = h = 1000;
    const double pw = std::max(plot.width() - 2 * margin, 1.0);
    const double ph = std::max(plot.height() - 2 * margin, 1.0);
    // The tighter direction decides, and one without extent sets no limit. A 2000 by 500 box in
    // 800 by 600 usable pixels gives min(0.4, 1.2) = 0.4.
    double scale = std::min(w > 0 ? pw / w : HUGE_VAL, h > 0 ? ph / h : HUGE_VAL);
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    f.scale = scale;
    return f;
}

// az is in radians, clockwise from the y axis, unlike the degrees of azimuthTowards. At az = 0,
// along is +y and across is +x. The corners come in ring order, so they can be joined as a
// polygon.
std::array<QPointF, 4> strikeBand(
    double x, double y, double az, double across0, double across1, double along0, double along1)
{
    const double s = std::sin(az);
    const double c = std::cos(az);
    auto at = [&](double u, double v) { return QPointF(x + u * c + v * s, y - u * s + v * c); };
    return { at(across0, along0), at(across1, along0), at(across1, along1), at(across0, along1) };
}

// Distance from (x, y) to the farthest corner of the visible map, so a band reaching this far to
// both sides covers the plot.
double reachAcross(const Frame& f, double x, double y)
{
    const QPointF a = toMap(f, f.plot.topLeft());
    const QPointF b = toMap(f, f.plot.bottomRight());
    double reach = 0;
    for (double cx : { a.x(), b.x() }) {
        for (double cy : { a.y(), b.y() })
            reach = std::max(reach, std::hypot(cx - x, cy - y));
    }
    return reach;
}

// Degrees clockwise from +y, in [0, 360): (1, 0) gives 90 and (-1, 0) gives 270. A zero vector
// gives 0.
double azimuthTowards(double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return 0;
    double a = std::atan2(dx, dy) * 180 / 3.141592653589793;
    if (a < 0)
        a += 360;
    // A tiny negative angle plus 360 can round to exactly 360, which is the same direction as 0.
    return a >= 360 ? 0 : a;
}

// Rounds up to 1, 2 or 5 times a power of ten: for 30 the power is 10, 10 and 20 are too small,
// and 50 is returned.
double niceStep(double rough)
{
    if (!(rough > 0) || !std::isfinite(rough))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : { 1.0, 2.0, 5.0, 10.0 }) {
        // Tolerates the rounding of the power, so that 200 stays 200 and not 500.
        if (m * power >= rough * (1 - 1e-12))
            return m * power;
    }
    return 10 * power;
}

// t is the foot of the perpendicular as a fraction of the segment, clamped so that points beyond
// an end measure to that end. If a equals b, the distance is to a.
double segmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

namespace {

    QColor blend(const QColor& a, const QColor& b, double t)
    {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
            a.greenF() + (b.greenF() - a.greenF()) * t, a.blueF() + (b.blueF() - a.blueF()) * t);
    }

    double clamped(double t)
    {
        // Values that are not finite get the middle colour, and std::clamp is never handed a NaN.
        return std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.5;
    }

}

QColor divergingColour(double t)
{
    t = clamped(t);
    const QColor blue(33, 102, 172);
    const QColor white(247, 247, 247);
    const QColor red(178, 24, 43);
    // Each half is stretched to the full 0 to 1: t = 0.25 is halfway from blue to white. Both
    // halves meet in white at 0.5.
    return t < 0.5 ? blend(blue, white, t * 2) : blend(white, red, (t - 0.5) * 2);
}

QColor sequentialColour(double t)
{
    t = clamped(t);
    const QColor low(68, 1, 84);
    const QColor mid(33, 145, 140);
    const QColor high(253, 231, 37);
    return t < 0.5 ? blend(low, mid, t * 2) : blend(mid, high, (t - 0.5) * 2);
}

}
