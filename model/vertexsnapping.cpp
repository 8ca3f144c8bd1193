#include "model/vertexsnapping.h"
#include <algorithm>
#include <cstddef>

namespace vertexsnapping {

namespace {

    double squared(QPointF d)
    {
        return d.x() * d.x() + d.y() * d.y();
    }

}

Target snap(QPointF p, const std::vector<std::vector<QPointF>>& outlines, double within)
{
    Target best;
    const double limit = within * within;
    double nearest = limit;
    for (std::size_t o = 0; o < outlines.size(); ++o) {
        const std::vector<QPointF>& outline = outlines[o];
        for (std::size_t k = 0; k < outline.size(); ++k) {
            const double d = squared(outline[k] - p);
            if (d <= nearest && (d < nearest || !best.found())) {
                nearest = d;
                best = Target { int(o), int(k), -1, 0, outline[k] };
            }
        }
    }
    if (best.found())
        return best;
    nearest = limit;
    for (std::size_t o = 0; o < outlines.size(); ++o) {
        const std::vector<QPointF>& outline = outlines[o];
        const std::size_t n = outline.size();
        for (std::size_t k = 0; n >= 2 && k < n; ++k) {
            const QPointF a = outline[k];
            const QPointF b = outline[(k + 1) % n];
            const QPointF e = b - a;
            const double length2 = squared(e);
            if (!(length2 > 0))
                continue;
            const QPointF w = p - a;
            const double t = std::clamp((w.x() * e.x() + w.y() * e.y()) / length2, 0.0, 1.0);
            const QPointF foot = alongEdge(a, b, t);
            const double d = squared(foot - p);
            if (d <= nearest && (d < nearest || !best.found())) {
                nearest = d;
                best = Target { int(o), -1, int(k), t, foot };
            }
        }
    }
    return best;
}

QPointF alongEdge(QPointF a, QPointF b, double t)
{
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    return QPointF(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()));
}

}
