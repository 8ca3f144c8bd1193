#pragma once

#include "model/point.h"
#include <optional>
#include <utility>
#include <vector>

// Plane polygons given by the x and y of their vertices, closed from the last vertex to the first.

// Twice the signed area by the shoelace formula: positive when the vertices run counter-clockwise
// (x to the right, y up), negative when clockwise, 0 for fewer than three vertices or no area.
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
// around the vertex, need the whole sweep again.
std::optional<std::pair<int, int>> selfCrossingAfterMove(const std::vector<Point>& polygon,
    int vertex, Point old, std::optional<std::pair<int, int>> before, bool alone = false);
inline bool isSelfIntersecting(const std::vector<Point>& polygon)
{
    return selfCrossing(polygon).has_value();
}
