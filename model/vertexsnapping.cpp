/*
 * Finds the vertex or edge point of a set of closed outlines that lies nearest to a pointer. snap
 * first goes through the vertices and turns to the edges when no vertex is in range, so a vertex
 * wins over a closer edge. Distances are compared squared. Edges with an end that is not finite go
 * through nearestOnEdge, the others through the same projection written out in the loop.
 */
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
            // A point exactly at the limit counts while nothing is found; after that only a
            // smaller distance replaces the best, so the first of equals stays. With within 6 the
            // limit is 36. A vertex at infinity has an infinite d and fails.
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
        // The modulo closes the outline: the last vertex joins the first.
        for (std::size_t k = 0; n >= 2 && k < n; ++k) {
            const QPointF a = outline[k];
            const QPointF b = outline[(k + 1) % n];
            if (!std::isfinite(a.x()) || !std::isfinite(b.x())) {
                // Rays and lines are few: the finite edges, of outlines of millions, keep the
                // plain loop.
                const std::optional<Foot> foot = nearestOnEdge(p, a, b);
                // Without a foot, d lies beyond the limit and the edge drops out.
                const double d = foot ? squared(foot->point - p) : limit + 1;
                if (d <= nearest && (d < nearest || !best.found())) {
                    nearest = d;
                    best = Target { int(o), -1, int(k), foot->t, foot->point };
                }
                continue;
            }
            const QPointF e = b - a;
            const double length2 = squared(e);
            // Written negated so that a NaN length is skipped along with an edge of no length.
            if (!(length2 > 0))
                continue;
            const QPointF w = p - a;
            // From (0, 0) to (10, 0) with p at (4, 3), t is 40 / 100 = 0.4, the foot (4, 0) and d
            // 9.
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

std::optional<Foot> nearestOnEdge(QPointF p, QPointF a, QPointF b)
{
    if (std::isnan(a.x()) || std::isnan(a.y()) || std::isnan(b.x()) || std::isnan(b.y()))
        return std::nullopt;
    const bool ainf = std::isinf(a.x()), binf = std::isinf(b.x());
    if (ainf && binf) {
        if ((a.x() < 0) == (b.x() < 0))
            return std::nullopt;
        return Foot { QPointF(p.x(), 0.5 * a.y() + 0.5 * b.y()), std::nan("") };
    }
    if (ainf || binf) {
        // The level ray from the finite end on to the side of the infinite one; at its end it is
        // that vertex.
        const QPointF end = ainf ? b : a;
        const double side = ainf ? a.x() : b.x();
        const bool beyond = side > 0 ? p.x() > end.x() : p.x() < end.x();
        if (!beyond)
            return Foot { end, ainf ? 1.0 : 0.0 };
        return Foot { QPointF(p.x(), end.y()), std::nan("") };
    }
    const QPointF e = b - a;
    const double length2 = squared(e);
    if (!(length2 > 0))
        return std::nullopt;
    const QPointF w = p - a;
    const double t = std::clamp((w.x() * e.x() + w.y() * e.y()) / length2, 0.0, 1.0);
    return Foot { alongEdge(a, b, t), t };
}

QPointF alongEdge(QPointF a, QPointF b, double t)
{
    // The ends are returned as they are, since a + (b - a) may round to something other than b.
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    return QPointF(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()));
}

}
