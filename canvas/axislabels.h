#pragma once

#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

// The text and the places of axis labels, shared by the section's panes and the map. A label
// reads its tick whole, in fixed notation: a UTM northing is 7122500, never 7.1225e+06.
namespace axislabels {

// The decimals a multiple of step needs to read exactly: 0 for whole steps, 2 for 0.25. A step
// that no few decimals write exactly (a third) gets three more than its first significant digit.
int decimals(double step);

// A tick value as the axes write it: fixed notation with the decimals of step, no exponent and
// no minus on a zero.
QString text(double value, double step);

// A label and the rectangle (pixels) it is drawn in.
struct Label
{
    QRectF rect;
    QString text;
};

// Labels along one direction of an axis: centres and extents in pixels. Each is moved as little
// as needed to lie within lo to hi (an end label stands against the end), and, taken from lo
// up, hidden when it would come closer than gap to the last one that shows. The start (lowest
// coordinate) of each label that shows, NaN for the hidden ones and those longer than the span.
std::vector<double> along(const std::vector<double>& centres, const std::vector<double>& extents,
    double lo, double hi, double gap);

// Whether any two of the rectangles overlap (touching edges do not).
bool anyOverlap(const std::vector<QRectF>& rects);

// Draws an axis title turned to read up the margin, centred in its (upright) rectangle.
void drawUpTitle(QPainter& painter, const Label& title);

}
