#include "model/polylinereduction.h"
#include "model/runreducer.h"
#include <algorithm>
#include <cmath>

namespace polylinereduction {

bool worthReducing(std::size_t count, int width)
{
    return count > 2 * std::size_t(std::max(width, 1));
}

QVector<QPointF> reduceRuns(const QVector<QPointF>& points)
{
    QVector<QPointF> out;
    out.reserve(std::min(points.size(), 4096));
    RunReducer reducer(out);
    for (const QPointF& p : points)
        reducer.add(p);
    reducer.finish();
    return out;
}

namespace {

    // Appends the run points[begin, end) (consecutive vertices on one line of pixels; along
    // is their coordinate along it) as its first two, its two extremes and its last two points,
    // in the order the run meets them: the edges at either end keep their directions, so that
    // the joins with the edges beyond the run are drawn as before.
    template <class Along>
    void appendOutlineRun(
        const QVector<QPoint>& points, int begin, int end, QVector<QPoint>& out, Along along)
    {
        if (end - begin <= 6) {
            for (int k = begin; k < end; ++k)
                out.append(points[k]);
            return;
        }
        int low = begin, high = begin;
        for (int k = begin + 1; k < end; ++k) {
            if (along(points[k]) < along(points[low]))
                low = k;
            if (along(points[k]) > along(points[high]))
                high = k;
        }
        const int kept[6]
            = { begin, begin + 1, std::min(low, high), std::max(low, high), end - 2, end - 1 };
        int last = begin - 1;
        for (int k : kept) {
            if (k > last) {
                out.append(points[k]);
                last = k;
            }
        }
    }

    // Each run of consecutive points with the same across(p) reduced as above.
    template <class Across, class Along>
    QVector<QPoint> reduceLines(const QVector<QPoint>& points, Across across, Along along)
    {
        QVector<QPoint> out;
        out.reserve(points.size());
        const int n = points.size();
        int begin = 0;
        while (begin < n) {
            int end = begin + 1;
            while (end < n && across(points[end]) == across(points[begin]))
                ++end;
            appendOutlineRun(points, begin, end, out, along);
            begin = end;
        }
        return out;
    }

}

QVector<QPoint> dropRepeats(const QPoint* points, int count)
{
    QVector<QPoint> out;
    out.reserve(count);
    for (int k = 0; k < count; ++k)
        if (out.isEmpty() || out.back() != points[k])
            out.append(points[k]);
    // A closed outline that ends where it started needs that vertex once.
    while (out.size() > 1 && out.back() == out.front())
        out.removeLast();
    return out;
}

QVector<QPoint> reduceOutline(const QVector<QPoint>& polygon)
{
    const auto x = [](QPoint p) { return p.x(); };
    const auto y = [](QPoint p) { return p.y(); };
    QVector<QPoint> out = dropRepeats(polygon.constData(), polygon.size());
    // Columns, then rows; a reduced run may bring repeats side by side again.
    out = reduceLines(out, x, y);
    out = dropRepeats(out.constData(), out.size());
    out = reduceLines(out, y, x);
    return dropRepeats(out.constData(), out.size());
}

DotSieve::DotSieve(int width, int height)
    : width(std::max(width, 0) + 2)
    , height(std::max(height, 0) + 2)
    , drawn(std::size_t(this->width) * std::size_t(this->height), false)
{
}

bool DotSieve::take(QPoint corner)
{
    // A dot whose corner lies two pixels or more left of or above the pane does not show.
    const int x = corner.x() + 2, y = corner.y() + 2;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    const std::size_t k = std::size_t(y) * std::size_t(width) + std::size_t(x);
    if (drawn[k])
        return false;
    drawn[k] = true;
    return true;
}

}
