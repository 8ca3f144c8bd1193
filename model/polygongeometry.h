#pragma once

#include "model/point.h"
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Plane polygons given by the x and y of their vertices, closed from the last vertex to the first.

// Outlines that run without end: a vertex's x may be -infinity or +infinity. Such an outline is
// the limit of the one with those vertices at -L and +L as L grows, so an edge from a finite
// vertex to an infinite one is a level ray at the finite vertex's y, an edge between two infinite
// vertices on one side lies wholly at infinity and is no edge at all, and one from -infinity to
// +infinity is a level line at the mean of its vertices' y (editors and files take it only with
// equal ones). An infinite vertex's own y therefore counts only on such a line.
bool hasInfiniteVertex(const std::vector<Point>& polygon);
// The y of the edge from a to b where it runs to infinity (see above); b's y for two finite ones.
double edgeLevel(const Point& a, const Point& b);
// The outline drawn within x = -reach .. reach: each infinite vertex is replaced by where the
// rays and lines at it meet the vertical at that x (one point, two, or none inside a run of
// infinite vertices on one side), so for a reach beyond every finite coordinate it has the same
// edges in the same order, cut short. from, when given, gets for every point the index of the
// vertex it stands for. Without infinite vertices it is the outline itself.
std::vector<Point> boundedOutline(
    const std::vector<Point>& polygon, double reach, std::vector<int>* from = nullptr);
// A reach beyond every finite coordinate of the outline, at least 1.
double outlineReach(const std::vector<Point>& polygon);
// Why the outline cannot be taken, or an empty text: an edge from -infinity to +infinity that is
// not level.
QString unboundedOutlineProblem(const std::vector<Point>& polygon);

// Twice the signed area by the shoelace formula: positive when the vertices run counter-clockwise
// (x to the right, y up), negative when clockwise, 0 for fewer than three vertices or no area.
// An outline that runs without end has an infinite area, of the sign of its turn.
double twiceSignedArea(const std::vector<Point>& polygon);

// Where the outline meets itself anywhere but at the joint of two consecutive edges: two edges
// that do not follow each other cross or touch, or two that do fold back over each other. An edge
// is named by the index of the vertex it starts from (edge k runs to the next vertex, the last
// one back to vertex 0); the pair comes lower first. Repeated consecutive vertices are not a
// crossing; fewer than three distinct vertices make no outline and give none.
//
// Outlines from files run to millions of vertices, so the edges are swept along x and each is
// tested only against its neighbours along the sweep line (Shamos and Hoey): n log n whatever
// the shape.
std::optional<std::pair<int, int>> selfCrossing(const std::vector<Point>& polygon);
// selfCrossing of an outline whose vertex `vertex` has just moved from `old`, given what it was
// before the move (none: simple) and whether that crossing was alone, all crossings then being
// of the edges at this vertex (as after a move that made a simple outline cross). A drag moves
// one vertex of outlines of millions at every step, and only the two edges at that vertex
// change: they are checked against the others (linear, no sorting), a crossing elsewhere
// stands, and only a crossing of the moved edges that is gone and was not alone, or repeats
// around the vertex, need the whole sweep again. Only for outlines without infinite vertices.
std::optional<std::pair<int, int>> selfCrossingAfterMove(const std::vector<Point>& polygon,
    int vertex, Point old, std::optional<std::pair<int, int>> before, bool alone = false);
inline bool isSelfIntersecting(const std::vector<Point>& polygon)
{
    return selfCrossing(polygon).has_value();
}
