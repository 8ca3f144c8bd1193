#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

// Where the section canvas and the map write names so that no two overlap, as plain rectangles.
namespace labelplacement {

// The places a label of the given size may take around a body's area, best first: right of and
// below the area's centre (where names have always stood), above the area, below it, right of
// it and left of it.
std::vector<QRectF> candidates(const QRectF& area, QSizeF text);
// The same places written to out, which holds candidatecount of them.
constexpr int candidatecount = 5;
void candidates(const QRectF& area, QSizeF text, QRectF* out);

// For labels in order of priority, each with its candidate places best first, the place each
// takes: the first of its candidates that lies within bounds and overlaps no label placed
// before it; -1 for a label that finds none.
std::vector<int> place(const std::vector<std::vector<QRectF>>& labels, const QRectF& bounds);

}
