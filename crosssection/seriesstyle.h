#pragma once

#include <QPointF>
#include <QVector>

// How the profile tells its series apart, as plain numbers.
namespace seriesstyle {

// Pixels between neighbouring points below which a series shows no point marks: packed closer,
// the 3 by 3 marks merge into a band that hides the curves.
constexpr double markspacing = 4;

// Whether a series with its points at these pixels (in the order drawn, along the distance
// axis) marks each point: when neighbouring stations typically stand markspacing or more apart
// along the axis (the median of their horizontal distances), so that a few close pairs in a
// sparse line keep its marks, while a dense line that jumps up and down does not. Points that
// are not finite are left out; a series of fewer than two points is marked.
bool showMarks(const QVector<QPointF>& pixels);

}
