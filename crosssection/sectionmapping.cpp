/*
 * Places sections in a pane with one horizontal scale, the plot width in pixels over the distance
 * range in metres; the vertical scale is that times the exaggeration. The static functions do the
 * arithmetic on plain numbers, and the members hand them the state that of() copied from the
 * section. Pixels to metres and back use the same range, margins and plot width, so the two
 * directions undo each other apart from rounding. Elevation grows upward while pixel rows grow
 * downward, hence the minus signs on the vertical axis.
 */
#include "crosssection/sectionmapping.h"
#include "crosssection/panemargins.h"
#include "project/profilerange.h"
#include "project/sectiondefinition.h"
#include "project/sectiongeometry.h"
#include <algorithm>
#include <cmath>

using profilerange::usableRange;
using profilerange::xhalfwidth;

SectionMapping SectionMapping::of(const SectionDefinition& s, int width)
{
    SectionMapping m;
    m.x1 = s.x1;
    m.y1 = s.y1;
    m.x2 = s.x2;
    m.y2 = s.y2;
    // The range on show sets the scale: the members below pass from and to wherever a static
    // function asks for xmin and xmax, never the whole range kept beside them.
    m.from = s.shownMin();
    m.to = s.shownMax();
    m.xmin = s.xmin;
    m.xmax = s.xmax;
    m.zoffset = s.realzoffset;
    m.exaggeration = s.exaggeration;
    m.width = width;
    return m;
}

SectionMapping::Pixels SectionMapping::pixels(
    double xmin, double xmax, double zoffset, int width, double e)
{
    const std::pair<double, double> r = usableRange(xmin, xmax, xhalfwidth);
    Pixels p;
    p.first = r.first;
    p.range = r.second - r.first;
    // A pane narrower than its two margins would give a zero or negative plot width; at least 1
    // keeps the scale positive and the inverse free of a division by zero.
    p.plotwidth = std::max(1, width - panemargins::left - panemargins::right);
    p.zoffset = zoffset;
    p.exaggeration = e;
    return p;
}

SectionMapping::Pixels SectionMapping::pixels() const
{
    return pixels(from, to, zoffset, width, exaggeration);
}

double SectionMapping::pixelsPerMetre(double xmin, double xmax, int width)
{
    // The scale needs neither offset nor exaggeration, so 0 and 1 only fill the arguments.
    const Pixels p = pixels(xmin, xmax, 0, width, 1);
    return p.plotwidth / p.range;
}

QPointF SectionMapping::sectionToPixel(
    double x, double z, double xmin, double xmax, double zoffset, int width, double e)
{
    return pixels(xmin, xmax, zoffset, width, e).toPixel(x, z);
}

QPointF SectionMapping::pixelToSection(
    QPointF p, double xmin, double xmax, double zoffset, int width, double e)
{
    const std::pair<double, double> r = usableRange(xmin, xmax, xhalfwidth);
    const double plotwidth = std::max(1, width - panemargins::left - panemargins::right);
    const double range = r.second - r.first;
    // With a plot 500 pixels wide over 0 to 1000 m and e = 2, a pixel 50 right of the left margin
    // and 10 below the top one is 50 / 500 * 1000 = 100 m along and 10 * 1000 / 500 / 2 = 10 m
    // below zoffset.
    return QPointF((p.x() - panemargins::left) / plotwidth * range + r.first,
        zoffset - (p.y() - panemargins::top) * range / plotwidth / e);
}

double SectionMapping::pixelsPerMetre() const
{
    return pixelsPerMetre(from, to, width);
}

QPointF SectionMapping::toPixel(double distance, double elevation) const
{
    return sectionToPixel(distance, elevation, from, to, zoffset, width, exaggeration);
}

QPointF SectionMapping::toSection(QPointF pixel) const
{
    return pixelToSection(pixel, from, to, zoffset, width, exaggeration);
}

double SectionMapping::horizontalPixels(double metres) const
{
    return metres * pixelsPerMetre();
}

double SectionMapping::horizontalMetres(double pixels) const
{
    return pixels / pixelsPerMetre();
}

double SectionMapping::verticalPixels(double metres) const
{
    return horizontalPixels(metres) * exaggeration;
}

double SectionMapping::verticalMetres(double pixels) const
{
    return horizontalMetres(pixels) / exaggeration;
}

double SectionMapping::along(double x, double y) const
{
    return sectiongeometry::projectPoint(x1, y1, x2, y2, x, y);
}

QPointF SectionMapping::mapPoint(double distance) const
{
    SectionDefinition s;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    return sectiongeometry::mapPointAt(s, distance);
}

double SectionMapping::direction() const
{
    return std::atan2(y2 - y1, x2 - x1);
}

Point SectionMapping::draggedCentre(const Point& start, QPointF delta) const
{
    Point moved = start;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    // A line of no length has no direction to slide along, and dividing by it would put NaN into
    // the centre.
    if (delta.x() != 0 && length > 0 && std::isfinite(length)) {
        const double shift = horizontalMetres(delta.x());
        // The shift is split by the line's unit vector: on a line from (0, 0) to (3, 4), 10 m
        // along adds 6 to x and 8 to y.
        moved.x = start.x + shift * (dx / length);
        moved.y = start.y + shift * (dy / length);
    }
    if (delta.y() != 0)
        moved.z = start.z - verticalMetres(delta.y());
    return moved;
}
