#pragma once

#include <QPointF>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class ObservationSet;
class Point;
struct SectionDefinition;

// The arithmetic of a section as plain numbers: where map points fall along its line, the ends
// and ranges that follow the data, and the rows a drag previews. The document keeps a section's
// derived values with these; the views draw what they give.
namespace sectiongeometry {

// Distance along the line (x1, y1)-(x2, y2) of (x, y), in single precision as drawn; 0 for a
// line of zero length, which has no direction.
double projectPoint(double x1, double y1, double x2, double y2, double x, double y);
// The same for many points of one line, with the line's direction and length worked out once.
class LineProjection
{
public:
    LineProjection(double x1, double y1, double x2, double y2);
    double operator()(double x, double y) const;

private:
    double x1 = 0, y1 = 0;
    float vx = 0, vy = 0, length = 0;
};
double distanceAlong(const SectionDefinition& section, double x, double y);
// The line's length as the projection measures it.
double length(const SectionDefinition& section);
// The map position (metres) of a distance along the line; the first end for a line without
// length.
QPointF mapPointAt(const SectionDefinition& section, double distance);
// Each point's distance along the line.
std::vector<double> distances(const SectionDefinition& section, const std::vector<Point>& points);

// The ends automatic bounds put the line on: the set's first and last stations (x1, y1, x2, y2);
// none for a set that is not valid or has no station.
std::optional<std::array<double, 4>> automaticEnds(const ObservationSet* set);
// The distance range a section shows when nothing is zoomed: from 0 to the farthest station with
// automatic bounds, or to the line's length; without data (distances null) a metre with
// automatic bounds. An empty or unusable range becomes a metre from 0.
std::pair<double, double> distanceRange(
    const std::vector<double>* distances, bool automatic, double length);

// The rows a drag previews, chosen once for a set, a line and a width: the station nearest the
// middle of each pixel column of the profile and the two ends, every row ordered by distance,
// and the sample the preview's misfit is estimated from.
struct PreviewRows
{
    std::vector<int> rows;
    std::vector<int> byposition;
};
// columns pixel columns spread over the distances from `from` to `to`.
PreviewRows previewRows(const std::vector<double>& distances, int columns, double from, double to);
// The rows within count places of distance d in the order along the line, appended to rows.
void appendRowsNear(const std::vector<double>& distances, const std::vector<int>& byposition,
    double d, int count, std::vector<int>& rows);

}
