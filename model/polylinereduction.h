#pragma once

#include <QPointF>
#include <QRect>
#include <QVector>
#include <cmath>
#include <cstddef>
#include <vector>

// A series of many thousand points on a pane a few hundred pixels wide draws most of its
// segments inside one pixel column, over each other. These reduce what is drawn without
// changing the picture.
namespace polylinereduction {

// Whether a series of count points is worth reducing on a pane the given pixels wide: beyond
// about two points per column.
bool worthReducing(std::size_t count, int width);

// The centre of the pixel that holds p; a point that is not finite stays as it is. A polyline
// through pixel centres runs straight down within a column, so that the reduction below draws
// exactly the pixels the whole polyline draws.
// floor(v): the library call is not inlined on the baseline instruction set, and a long profile
// takes it twice per point and paint; below 2^52 truncation gives the same whole number.
inline double floorPixel(double v)
{
    if (!(std::fabs(v) < 4503599627370496.0))
        return std::floor(v);
    const double t = double(static_cast<long long>(v));
    return t > v ? t - 1 : t;
}

inline QPointF pixelCentre(QPointF p)
{
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return p;
    return QPointF(floorPixel(p.x()) + 0.5, floorPixel(p.y()) + 0.5);
}

// The points of a polyline (pixel centres, in drawing order) that draw the same picture: each
// run of consecutive points in one pixel column becomes its first, lowest, highest and last
// point, in the order the run meets them. A point that is not finite ends a run and is kept.
// (RunReducer does the same for points fed one by one.)
QVector<QPointF> reduceRuns(const QVector<QPointF>& points);

// The points without those that repeat the point before them (nor a last one that repeats the
// first, which closes an outline anyway): the same polygon or polyline.
QVector<QPoint> dropRepeats(const QPoint* points, int count);

// A polygon outline on whole pixel offsets, reduced to the vertices that draw the same figure:
// no repeated vertex, and each run of consecutive vertices on one pixel column (then on one pixel
// row) becomes its first two, its two extremes along it and its last two, in the order the run
// meets them. The run's edges all lie on
// the line between its extremes, so the outline covers the same pixels, the edges at its ends
// keep their directions (and so their joins), and the fill crosses the line as often (mod 2) as
// before.
QVector<QPoint> reduceOutline(const QVector<QPoint>& polygon);

// Remembers which 3 by 3 dots have been drawn on a pane of the given size, so that a dot
// drawn again over itself is skipped; dots wholly outside the pane are skipped as well.
class DotSieve
{
public:
    DotSieve(int width, int height);
    // Whether the dot with this top-left corner is still to be drawn; marks it drawn.
    bool take(QPoint corner);

private:
    int width;
    int height;
    std::vector<bool> drawn;
};

}
