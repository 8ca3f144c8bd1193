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
// Outlines from files run to many thousand vertices, so the edges are swept along the axis on
// which they overlap least and only those whose boxes overlap are tested: about n log n for the
// outlines of real bodies, n^2 only for outlines that wind like a spiral or a comb on both axes.
std::optional<std::pair<int, int>> selfCrossing(const std::vector<Point>& polygon);
inline bool isSelfIntersecting(const std::vector<Point>& polygon)
{
    return selfCrossing(polygon).has_value();
}
