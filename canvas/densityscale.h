#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class MassItem;

// Colouring bodies by density: a diverging scale centred on a density (no contrast), its range,
// its ticks and the legend's place, as plain functions of numbers.
namespace densityscale {

// The colour at t in [-1, 1] (outside held at the ends): -1 the lowest density of the scale, 0
// the centre, 1 the highest. The colours lie on two straight lines in CIELAB from a light grey
// at the centre to a blue and a red of the same lightness, so that equal steps of density are
// steps of lightness alike on either side, and the two sides differ in hue alone.
QColor colourAt(double t);

// The half-width of the scale (SI): the largest distance of a density from the centre, rounded
// up to 1, 2, 2.5 or 5 times a power of ten in the display unit so that the legend's ticks are
// round. A model without densities off the centre gets one display unit.
double halfRange(const std::vector<double>& densities, double centre);

// The scale in steps: level 0 is -1, level levels - 1 is 1, the middle level 0. A step is far
// below what an eye tells apart, and a paint of many bodies looks up a colour (and a brush) by
// its level rather than working it out for each body.
constexpr int levels = 1023;
int levelOf(double t);
const QColor& levelColour(int level);

// The scale of a paint: centre and half-width (SI).
struct Scale
{
    double centre = 0;
    double half = 1;
    double position(double density) const { return (density - centre) / half; }
    int level(double density) const { return levelOf(position(density)); }
    const QColor& colour(double density) const { return levelColour(level(density)); }
    bool operator==(const Scale& o) const { return centre == o.centre && half == o.half; }
};

// Whether a body is coloured by density: a cloud is a set of point masses with no density of
// its own and keeps its colour.
bool hasDensity(const MassItem* item);
// The scale over the visible bodies that have a density.
Scale scaleOf(const std::vector<MassItem*>& items, double centre);

// The legend's ticks (SI): the two ends, the centre and the half-way marks.
std::vector<double> ticks(const Scale& scale);
// A density as the legend and the labels write it, in the display unit without its suffix.
QString densityText(double si);
// A body's density (a cloud's point mass) with the display unit, as its label shows it.
QString bodyDensityText(const MassItem* item);

// Of the four corners of plot (top right, top left, bottom right, bottom left, in that order of
// preference), the place of a legend of the given size inset by margin that overlaps the least
// area of the bodies' areas: on the canvas without covering a body where a corner is free. None
// (a null rectangle) where the plot is too small to hold it.
QRectF legendPlace(
    const QRectF& plot, QSizeF size, const std::vector<QRectF>& bodies, double margin = 6);

}
