#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <array>

// The arithmetic of the plan view as plain numbers: the mapping between map metres (x east,
// y north) and pixels, zooming and fitting, footprints of bodies that run along a strike, the
// steps of axes and scale bars and the colours of station values.
namespace mapgeometry {

// What the view shows: the map point at the middle of the plot area and the pixels per metre,
// the same on both axes.
struct Frame
{
    double cx = 0;
    double cy = 0;
    double scale = 1;
    QRectF plot;
};

QPointF toPixel(const Frame& f, double x, double y);
QPointF toMap(const Frame& f, QPointF pixel);
// factor times closer (factor > 1 zooms in) about pixel, which keeps the map point under it.
Frame zoomedAbout(const Frame& f, QPointF pixel, double factor);
// The map dragged by the pointer's move: what lay under the pointer stays under it.
Frame panned(const Frame& f, QPointF pixels);

// A box on the map, x east and y north; empty until a point is added.
struct Box
{
    double minx = 0;
    double maxx = 0;
    double miny = 0;
    double maxy = 0;
    bool empty = true;
    void add(double x, double y);
};

// The frame that shows box in plot with at least margin pixels to spare on every side. A box of
// no extent is shown as a square of one kilometre about its middle (about the origin when empty).
Frame fitted(const Box& box, QRectF plot, double margin);

// The corners of a rectangle on the map laid along an azimuth (radians clockwise from north):
// from across0 to across1 to the right of the direction (cos a, -sin a), from along0 to along1
// along it (sin a, cos a), about the point (x, y); in order around it.
std::array<QPointF, 4> strikeBand(
    double x, double y, double az, double across0, double across1, double along0, double along1);
// How far along any direction from (x, y) the plot area of f reaches, in metres: a band that
// long both ways crosses the whole view.
double reachAcross(const Frame& f, double x, double y);

// The azimuth in degrees, from 0 up to 360, of the direction (dx east, dy north); 0 when there is
// no direction.
double azimuthTowards(double dx, double dy);

// The smallest of 1, 2 and 5 times a power of ten that is at least rough (positive); 1 for a
// rough value that is not positive or not finite.
double niceStep(double rough);

// The distance from p to the segment a-b, in the units of the points.
double segmentDistance(QPointF p, QPointF a, QPointF b);

// Colours of station values: from blue through white (t = 0.5) to red, for differences about 0;
// and from dark blue through green to yellow, for values between a low and a high. t is clamped
// to [0, 1].
QColor divergingColour(double t);
QColor sequentialColour(double t);

}
