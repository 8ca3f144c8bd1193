#include "crosssection/crosssectionscene.h"
#include "model/polygongeometry.h"
#include "model/polygonprismitem.h"
#include "model/vertexsnapping.h"
#include "project/project.h"
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>

// Shared boundaries on the section canvas: snapping a dragged vertex to another prism's vertex
// or edge, linking it there at the drop, and marking the vertices that prisms share.

CrossSectionScene::SnapTarget CrossSectionScene::snapAt(
    QPointF p, const std::vector<const PolygonPrismItem*>& skip) const
{
    SnapTarget target;
    std::vector<PolygonPrismItem*> prisms;
    std::vector<std::vector<QPointF>> outlines;
    // Pixels across per metre across and the centre's column, to find a point on a ray again.
    std::vector<std::pair<double, double>> across;
    for (PolygonPrismItem* prism : eligiblePrisms()) {
        if (std::find(skip.begin(), skip.end(), prism) != skip.end() || prism->vertexCount() == 0)
            continue;
        // The vertex offsets are linear in (across, up): two numbers per prism, not a mapping
        // per vertex.
        const QPointF centre = centerPixel(prism);
        const double az = prism->getAzimuthrad();
        const double ku = vertexOffset(1, 0, az).x() - vertexOffset(0, 0, az).x();
        const double kv = vertexOffset(0, 1, az).y() - vertexOffset(0, 0, az).y();
        SnapExtent& e = snapextents[prism];
        if (e.version != prism->verticesVersion()) {
            e.version = prism->verticesVersion();
            e.umin = e.vmin = std::numeric_limits<double>::infinity();
            e.umax = e.vmax = -std::numeric_limits<double>::infinity();
            for (const Point& v : prism->vertexList()) {
                e.umin = std::min(e.umin, v.x);
                e.umax = std::max(e.umax, v.x);
                e.vmin = std::min(e.vmin, v.y);
                e.vmax = std::max(e.vmax, v.y);
            }
        }
        const double x1 = centre.x() + ku * e.umin, x2 = centre.x() + ku * e.umax;
        const double y1 = centre.y() + kv * e.vmin, y2 = centre.y() + kv * e.vmax;
        if (p.x() < std::min(x1, x2) - vertexsnapping::reach
            || p.x() > std::max(x1, x2) + vertexsnapping::reach
            || p.y() < std::min(y1, y2) - vertexsnapping::reach
            || p.y() > std::max(y1, y2) + vertexsnapping::reach)
            continue;
        std::vector<QPointF> pixels;
        pixels.reserve(size_t(prism->vertexCount()));
        for (const Point& v : prism->vertexList())
            pixels.emplace_back(centre.x() + ku * v.x, centre.y() + kv * v.y);
        prisms.push_back(prism);
        outlines.push_back(std::move(pixels));
        across.emplace_back(ku, centre.x());
    }
    const vertexsnapping::Target t = vertexsnapping::snap(p, outlines);
    if (!t.found())
        return target;
    target.prism = prisms[size_t(t.outline)];
    target.pixel = t.pixel;
    const std::vector<Point>& v = target.prism->vertexList();
    if (t.onVertex()) {
        target.vertex = t.vertex;
        target.at = v[size_t(t.vertex)];
    } else {
        target.edge = t.edge;
        const Point& a = v[size_t(t.edge)];
        const Point& b = v[size_t(t.edge + 1) % v.size()];
        if (std::isinf(a.x) || std::isinf(b.x)) {
            // On a ray or line to infinity: across where the pixel is, at the edge's own depth to
            // the bit, so that a boundary shared there is the same level in both prisms.
            const auto [ku, column] = across[size_t(t.outline)];
            double u = (t.pixel.x() - column) / ku;
            const Point& end = std::isinf(a.x) ? b : a;
            const double side = std::isinf(a.x) ? a.x : b.x;
            // Rounding must not put it behind the ray's finite vertex.
            if (!std::isinf(end.x) && (side > 0 ? !(u > end.x) : !(u < end.x)))
                u = end.x;
            target.at = Point(u, edgeLevel(a, b), 0);
        } else {
            const QPointF q = vertexsnapping::alongEdge(QPointF(a.x, a.y), QPointF(b.x, b.y), t.t);
            target.at = Point(q.x(), q.y(), 0);
        }
    }
    return target;
}

QString CrossSectionScene::snapText(const SnapTarget& target)
{
    return QStringLiteral("; snapped to %1 of %2 (hold Shift to place it freely)")
        .arg(target.edge >= 0 ? QStringLiteral("an edge") : QStringLiteral("a vertex"),
            Project::bodyLabel(target.prism));
}

QPointF CrossSectionScene::sectionPoint(const SnapTarget& target) const
{
    if (!target.prism)
        return QPointF();
    // The inverse of vertexAtPixel's offset from the axis point.
    const Point c = target.prism->getCenter();
    return QPointF(mapping().along(c.x, c.y) + acrossStrikeSign(target.prism) * target.at.x,
        c.z + target.at.y);
}

namespace {

// The target with its vertex or edge found again by its point: the vertex there, else the edge
// nearest to it; no prism when the vertex it snapped to is gone.
CrossSectionScene::SnapTarget refound(CrossSectionScene::SnapTarget target)
{
    const std::vector<Point>& v = target.prism->vertexList();
    for (size_t j = 0; j < v.size(); ++j) {
        if (v[j].x == target.at.x && v[j].y == target.at.y) {
            target.vertex = int(j);
            target.edge = -1;
            return target;
        }
    }
    if (target.edge < 0 || v.size() < 2) {
        target.prism = nullptr;
        return target;
    }
    // Rays and lines to infinity count by their own rule: the difference of a point from a vertex
    // at infinity is no distance.
    const QPointF at(target.at.x, target.at.y);
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t e = 0; e < v.size(); ++e) {
        const Point& a = v[e];
        const Point& b = v[(e + 1) % v.size()];
        const std::optional<vertexsnapping::Foot> foot
            = vertexsnapping::nearestOnEdge(at, QPointF(a.x, a.y), QPointF(b.x, b.y));
        const QPointF d = foot ? foot->point - at : QPointF();
        if (foot && d.x() * d.x() + d.y() * d.y() < nearest) {
            nearest = d.x() * d.x() + d.y() * d.y();
            target.edge = int(e);
        }
    }
    return target;
}

}

QPointF CrossSectionScene::snappedVertex(PolygonPrismItem* prism, const SnapTarget& target) const
{
    if (!target.prism)
        return QPointF();
    // A prism along the same strike takes the target's own numbers, so that the two agree to
    // the bit; another only lands on its pixel.
    if (PolygonPrismItem::canLink(*target.prism, *prism)) {
        const Point q = PolygonPrismItem::linkedPosition(*target.prism, target.at, *prism);
        return QPointF(q.x, q.y);
    }
    return vertexAtPixel(prism, target.pixel);
}

bool CrossSectionScene::linkToTarget(PolygonPrismItem* prism, int k, const SnapTarget& snapped)
{
    if (!prism || !snapped.prism || !PolygonPrismItem::canLink(*prism, *snapped.prism))
        return false;
    const SnapTarget target = refound(snapped);
    if (!target.prism)
        return false;
    Project::BodyEdit step(project, target.prism, QStringLiteral("Link Vertex of %1"));
    int j = target.vertex;
    if (target.edge >= 0) {
        target.prism->insertVertex(target.edge, target.at.x, target.at.y);
        j = target.edge + 1;
    }
    return prism->linkVertex(k, target.prism, j);
}

void CrossSectionScene::dragVertexTo(QPointF p, bool snap)
{
    dragsnap = SnapTarget();
    if (snap) {
        // The prisms that already share the vertex move with it.
        std::vector<const PolygonPrismItem*> skip { dragprism };
        for (const auto& partner : dragprism->linkedWith(dragvertex))
            skip.push_back(partner.first);
        dragsnap = snapAt(p, skip);
    }
    if (!dragsnap.prism) {
        updateVertexFromPostion(dragprism, dragvertex, p);
        return;
    }
    Project::BodyEdit step(project, dragprism, QStringLiteral("Move Vertex of %1"));
    const QPointF uv = snappedVertex(dragprism, dragsnap);
    dragprism->setVertex(dragvertex, uv.x(), uv.y());
}

void CrossSectionScene::drawLinkedVertices(QPainter& painter, PolygonPrismItem* prism)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(200, 0, 140));
    int last = -1;
    std::vector<int> shared;
    for (const PolygonPrismItem::VertexLink& link : prism->vertexLinks())
        shared.push_back(link.vertex);
    std::sort(shared.begin(), shared.end());
    for (const int k : shared) {
        if (k == last)
            continue;
        last = k;
        const QPointF c = vertexPixel(prism, k, true);
        const QPointF diamond[4]
            = { c + QPointF(0, -4), c + QPointF(4, 0), c + QPointF(0, 4), c + QPointF(-4, 0) };
        painter.drawPolygon(diamond, 4);
    }
    painter.restore();
}
