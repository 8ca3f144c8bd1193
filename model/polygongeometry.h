#pragma once

#include "model/point.h"
#include <vector>

// Plane polygons given by the x and y of their vertices, closed from the last vertex to the first.

// Twice the signed area by the shoelace formula: positive when the vertices run counter-clockwise
// (x to the right, y up), negative when clockwise, 0 for fewer than three vertices or no area.
double twiceSignedArea(const std::vector<Point>& polygon);

// True when the outline meets itself anywhere but at the joint of two consecutive edges: two
// edges that do not follow each other cross or touch, or two that do fold back over each other.
// Repeated consecutive vertices are not a crossing; fewer than three distinct vertices make no
// outline and give false.
bool isSelfIntersecting(const std::vector<Point>& polygon);
