#pragma once

#include <QPointF>
#include <cmath>
#include <optional>
#include <vector>

// Where a vertex dragged or placed on a section canvas snaps: to another prism's vertex within
// a few pixels of the pointer, else to the nearest point of one of its edges within them. Plain
// arithmetic on pixels, so that the canvas's drag and a drawing tool snap alike.
namespace vertexsnapping {

// How near (pixels) the pointer must come for a point to snap.
constexpr double reach = 6;

// What a point snaps to: the outline (by its place in the list given), and its vertex or the
// edge from vertex edge to the next at t (0 at vertex edge, 1 at the next) with the pixel there.
// On a ray or line to infinity t is NaN: the pixel alone tells where the point is.
struct Target
{
    int outline = -1;
    int vertex = -1;
    int edge = -1;
    double t = 0;
    QPointF pixel;
    bool found() const { return outline >= 0; }
    bool onVertex() const { return vertex >= 0; }
};

// The target for the pointer p among closed outlines of pixels: the nearest vertex within
// reach; when there is none, the nearest edge point within reach; the first of equals wins.
// A point's x may be -infinity or +infinity, for a prism's vertex there: such a point is no
// target, and its edges run as polygongeometry.h has it (see nearestOnEdge).
Target snap(QPointF p, const std::vector<std::vector<QPointF>>& outlines, double within = reach);

// The point of the edge from a to b nearest to p, with where it lies along the edge (t as in
// Target). An end at x = -infinity or +infinity makes the edge a level ray from the other end at
// that end's y, two ends on either side a level line at their mean y, and two on one side no
// edge at all (none); so does a coordinate that is no number.
struct Foot
{
    QPointF point;
    double t = 0;
};
std::optional<Foot> nearestOnEdge(QPointF p, QPointF a, QPointF b);
// Whether the edge from a to b runs to infinity.
inline bool toInfinity(QPointF a, QPointF b)
{
    return std::isinf(a.x()) || std::isinf(b.x());
}

// The point at t along the edge from a to b, in the edge's own coordinates (a prism's metres):
// exactly a at 0 and b at 1.
QPointF alongEdge(QPointF a, QPointF b, double t);

}
