#pragma once

#include "crosssection/panemargins.h"
#include "model/point.h"
#include <QPointF>

struct SectionDefinition;

// The pixel mapping of a section pane, made from the section and the pane's width: distance
// along the section and elevation to pixels and back, lengths both ways (vertical ones
// exaggerated), and where a map point falls along the line. A small value, so that drawing and
// mouse editing need nothing but it and the model.
struct SectionMapping
{
    // The section's line (m).
    double x1 = 0, y1 = 0, x2 = 1, y2 = 0;
    // The distance range on show, and the whole one (m).
    double from = 0, to = 1;
    double xmin = 0, xmax = 1;
    // The elevation at the top of the plot (m).
    double zoffset = 0;
    double exaggeration = 1;
    int width = 1;

    static SectionMapping of(const SectionDefinition& section, int width);

    bool operator==(const SectionMapping& o) const
    {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && from == o.from && to == o.to
            && xmin == o.xmin && xmax == o.xmax && zoffset == o.zoffset
            && exaggeration == o.exaggeration && width == o.width;
    }

    // Pixels per metre along the section; always finite and positive.
    double pixelsPerMetre() const;
    QPointF toPixel(double distance, double elevation) const;
    QPointF toSection(QPointF pixel) const;
    double horizontalPixels(double metres) const;
    double horizontalMetres(double pixels) const;
    double verticalPixels(double metres) const;
    double verticalMetres(double pixels) const;
    // The distance along the line of a map point, in single precision as drawn.
    double along(double x, double y) const;
    // The map point at a distance along the line.
    QPointF mapPoint(double distance) const;
    // The angle of the line's direction from east (radians).
    double direction() const;
    // A body's centre after a drag of delta pixels from start, its centre at the press: slid
    // parallel to the line by the horizontal distance, keeping its offset from the line, and
    // raised or lowered by the vertical one. Built from the start and the delta rather than from
    // the pointer's position, so that no round trip through pixels moves a coordinate the drag
    // did not: a component of delta that is 0 leaves its coordinates exactly as they were.
    Point draggedCentre(const Point& start, QPointF delta) const;

    // The arithmetic of toPixel, horizontalPixels and verticalPixels with the plot's range and
    // scale worked out once, for a paint that places many figures.
    struct Pixels
    {
        double first = 0, range = 1, plotwidth = 1, zoffset = 0, exaggeration = 1;
        QPointF toPixel(double x, double z) const
        {
            const double s = plotwidth / range * exaggeration;
            return QPointF((x - first) / range * plotwidth + panemargins::left,
                panemargins::top - (z - zoffset) * s);
        }
        double horizontalPixels(double metres) const { return metres * (plotwidth / range); }
        double verticalPixels(double metres) const
        {
            return horizontalPixels(metres) * exaggeration;
        }
    };
    Pixels pixels() const;
    static Pixels pixels(double xmin, double xmax, double zoffset, int width, double e);

    // The same arithmetic with plain numbers: the canvas pixel of (x, z) for a canvas of the
    // given width, elevations exaggerated e times, and back. The plot width is kept at one pixel
    // at least and a degenerate range counts as one metre, so the scale is always finite.
    static QPointF sectionToPixel(
        double x, double z, double xmin, double xmax, double zoffset, int width, double e = 1);
    static QPointF pixelToSection(
        QPointF p, double xmin, double xmax, double zoffset, int width, double e = 1);
    static double pixelsPerMetre(double xmin, double xmax, int width);
};
