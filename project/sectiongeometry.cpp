/*
 * Turns a section's end points and station coordinates into distances along its line, and picks
 * the rows a drag preview uses. Results depend on the arguments alone; no state is kept between
 * calls. LineProjection does the work for projectPoint, distanceAlong, length and distances, so
 * these round alike, while mapPointAt goes the other way in double. The byposition order built by
 * previewRows is the one appendRowsNear searches.
 */
#include "project/sectiongeometry.h"
#include "model/point.h"
#include "observation/observationset.h"
#include "project/profilerange.h"
#include "project/sectiondefinition.h"
#include <QVector2D>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace sectiongeometry {

namespace {

    // The projection works in single precision; a coordinate beyond float's range would be
    // undefined to convert, so it is held at the largest float instead.
    float toFloat(double v)
    {
        // NaN compares false with everything, so the clamp below would turn it into the largest
        // float.
        if (std::isnan(v))
            return 0;
        return float(std::max(-double(FLT_MAX), std::min(double(FLT_MAX), v)));
    }

}

double projectPoint(double x1, double y1, double x2, double y2, double x, double y)
{
    return LineProjection(x1, y1, x2, y2)(x, y);
}

LineProjection::LineProjection(double x1, double y1, double x2, double y2)
    : x1(x1)
    , y1(y1)
{
    const QVector2D v(toFloat(x2 - x1), toFloat(y2 - y1));
    vx = v.x();
    vy = v.y();
    length = v.length();
}

double LineProjection::operator()(double x, double y) const
{
    const QVector2D v(vx, vy);
    QVector2D w(toFloat(x - x1), toFloat(y - y1));
    if (!(length > 0) || !std::isfinite(length))
        return 0;
    // The result is not held to the line: for (0, 0)-(3, 4) the point (6, 8) gives 50 / 5 = 10,
    // past the end at 5, and a point behind the start gives a negative distance.
    double d = double(QVector2D::dotProduct(v, w)) / double(length);
    // A product beyond single precision is formed again in double, so that a point far along
    // the line stays far along it rather than falling back to the start.
    if (!std::isfinite(d))
        d = (double(v.x()) * double(w.x()) + double(v.y()) * double(w.y())) / double(length);
    return std::isfinite(d) ? d : 0;
}

double distanceAlong(const SectionDefinition& s, double x, double y)
{
    return projectPoint(s.x1, s.y1, s.x2, s.y2, x, y);
}

double length(const SectionDefinition& s)
{
    return projectPoint(s.x1, s.y1, s.x2, s.y2, s.x2, s.y2);
}

QPointF mapPointAt(const SectionDefinition& s, double distance)
{
    const double l = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    if (!(l > 0) || !std::isfinite(l))
        return QPointF(s.x1, s.y1);
    return QPointF(s.x1 + distance * (s.x2 - s.x1) / l, s.y1 + distance * (s.y2 - s.y1) / l);
}

std::vector<double> distances(const SectionDefinition& s, const std::vector<Point>& points)
{
    std::vector<double> d;
    d.reserve(points.size());
    for (const Point& p : points)
        d.push_back(distanceAlong(s, p.x, p.y));
    return d;
}

std::optional<std::array<double, 4>> automaticEnds(const ObservationSet* set)
{
    // A set with one station passes and gives two equal ends, a line without length.
    if (!set || !set->isValid() || set->pointList().empty())
        return std::nullopt;
    const std::vector<Point>& points = set->pointList();
    return std::array<double, 4> { points.front().x, points.front().y, points.back().x,
        points.back().y };
}

std::pair<double, double> distanceRange(
    const std::vector<double>* distances, bool automatic, double length)
{
    double xmax = 0;
    // The farthest station need not be the last one, hence the search for the maximum.
    if (!distances)
        xmax = automatic ? 1 : length;
    else if (automatic)
        xmax = distances->empty() ? 0 : *std::max_element(distances->begin(), distances->end());
    else
        xmax = length;
    // All points at the start (or a section without length): a metre rather than an empty
    // range to divide by.
    if (!(xmax > 0) || !std::isfinite(xmax))
        xmax = 2 * profilerange::xhalfwidth;
    return { 0.0, xmax };
}

PreviewRows previewRows(const std::vector<double>& distances, int columns, double from, double to)
{
    const size_t n = distances.size();
    columns = std::max(1, columns);
    const std::pair<double, double> r
        = profilerange::usableRange(from, to, profilerange::xhalfwidth);
    std::vector<int> best(size_t(columns), -1);
    std::vector<double> gap(size_t(columns), 0.0);
    for (size_t k = 0; k < n; ++k) {
        // With 50 columns over 0 to 100, distance 30.4 gives t = 15.2: column 15, 0.3 from its
        // middle.
        const double t = (distances[k] - r.first) / (r.second - r.first) * columns;
        if (!std::isfinite(t))
            continue;
        // Stations outside the range land in an edge column, but their gap is over 0.5, so one
        // inside the range wins.
        const size_t c = size_t(std::max(0.0, std::min(double(columns - 1), std::floor(t))));
        const double g = std::abs(t - (double(c) + 0.5));
        // The strict comparison keeps the earlier row on a tie.
        if (best[c] < 0 || g < gap[c]) {
            best[c] = int(k);
            gap[c] = g;
        }
    }
    PreviewRows chosen;
    // The ends of the line keep the curve's extent.
    if (n > 0)
        chosen.rows = { 0, int(n) - 1 };
    for (const int k : best) {
        if (k >= 0)
            chosen.rows.push_back(k);
    }
    std::sort(chosen.rows.begin(), chosen.rows.end());
    // Sorting has put duplicates side by side: a lone station enters as both ends, and an end may
    // also win its column.
    chosen.rows.erase(std::unique(chosen.rows.begin(), chosen.rows.end()), chosen.rows.end());
    chosen.byposition.resize(n);
    for (size_t k = 0; k < n; ++k)
        chosen.byposition[k] = int(k);
    std::stable_sort(chosen.byposition.begin(), chosen.byposition.end(),
        [&distances](int a, int b) { return distances[size_t(a)] < distances[size_t(b)]; });
    return chosen;
}

void appendRowsNear(const std::vector<double>& distances, const std::vector<int>& byposition,
    double d, int count, std::vector<int>& rows)
{
    // The search needs byposition sorted by these same distances. For distances 10, 20, 30, 40,
    // 50, d = 25 and count 2, it stops at 30 and the rows at 10 to 40 are appended; near an end
    // there are fewer.
    const auto at = std::lower_bound(byposition.begin(), byposition.end(), d,
        [&distances](int k, double v) { return distances[size_t(k)] < v; });
    const auto first = at - std::min<std::ptrdiff_t>(count, at - byposition.begin());
    const auto last = at + std::min<std::ptrdiff_t>(count, byposition.end() - at);
    rows.insert(rows.end(), first, last);
}

}
