#include "crosssection/drawprismtool.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

DrawnPrism DrawnPrism::of(const SectionMapping& mapping, const std::vector<QPointF>& outline)
{
    DrawnPrism prism;
    if (outline.empty())
        return prism;
    double dmin = outline.front().x(), dmax = dmin;
    double zmin = outline.front().y(), zmax = zmin;
    for (const QPointF& p : outline) {
        dmin = std::min(dmin, p.x());
        dmax = std::max(dmax, p.x());
        zmin = std::min(zmin, p.y());
        zmax = std::max(zmax, p.y());
    }
    const double d0 = (dmin + dmax) / 2;
    const double z0 = (zmin + zmax) / 2;
    const QPointF at = mapping.mapPoint(d0);
    prism.axis = Point(at.x(), at.y(), z0);
    // The across-strike direction of azimuth a is (cos a, -sin a) on the map: along the line
    // when a is minus the line's direction from east. Adding that to the line's direction gives
    // 0, where drawing and editing a vertex agree on its side.
    prism.azimuth = -mapping.direction() * 180 / M_PI;
    prism.vertices.reserve(outline.size());
    for (const QPointF& p : outline)
        prism.vertices.emplace_back(p.x() - d0, p.y() - z0, 0);
    return prism;
}

DrawPrismTool::DrawPrismTool(CrossSection* window, CrossSectionScene* scene)
    : window(window)
    , scene(scene)
{
}

void DrawPrismTool::activate()
{
    points.clear();
    snaps.clear();
    pointer.reset();
    status.clear();
    // Backspace, Enter and Escape go to the canvas.
    scene->setFocus(Qt::OtherFocusReason);
}

void DrawPrismTool::deactivate()
{
    points.clear();
    snaps.clear();
    pointer.reset();
    status.clear();
}

QPointF DrawPrismTool::placedPoint(
    QPointF pixel, Qt::KeyboardModifiers modifiers, CrossSectionScene::SnapTarget* snap) const
{
    const CrossSectionScene::SnapTarget target = CrossSectionScene::snappingOff(modifiers)
        ? CrossSectionScene::SnapTarget()
        : scene->snapAt(pixel, {});
    if (snap)
        *snap = target;
    return target.prism ? scene->sectionPoint(target) : scene->mapping().toSection(pixel);
}

QPointF DrawPrismTool::pixelOf(const QPointF& point) const
{
    return scene->mapping().toPixel(point.x(), point.y());
}

bool DrawPrismTool::isNear(const QPointF& point, QPointF pixel) const
{
    const QPointF d = pixelOf(point) - pixel;
    return std::hypot(d.x(), d.y()) <= samepoint;
}

bool DrawPrismTool::mousePressed(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPointF p = event->localPos();
    pointer = p;
    // A click on the first vertex closes the outline; a second one on the last (the press of a
    // double click, on platforms that send it) adds nothing.
    if (int(points.size()) >= minimumvertices && isNear(points.front(), p)) {
        close();
        return true;
    }
    if (!points.empty() && isNear(points.back(), p))
        return true;
    CrossSectionScene::SnapTarget snap;
    points.push_back(placedPoint(p, event->modifiers(), &snap));
    snaps.push_back(snap);
    status.clear();
    scene->update();
    return true;
}

bool DrawPrismTool::mouseMoved(QMouseEvent* event)
{
    pointer = event->localPos();
    if (!points.empty())
        scene->update();
    // The pointer only draws while the tool is chosen: no body's handle takes it.
    return true;
}

bool DrawPrismTool::mouseReleased(QMouseEvent* event)
{
    return event->button() == Qt::LeftButton;
}

bool DrawPrismTool::mouseDoubleClicked(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    // The first click of the pair placed the last vertex; a pair that comes as a double click
    // alone places it here.
    if (points.empty() || !isNear(points.back(), event->localPos()))
        mousePressed(event);
    if (window->isDrawPrismTool())
        close();
    return true;
}

bool DrawPrismTool::keyPressed(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (!points.empty()) {
            points.pop_back();
            snaps.pop_back();
        }
        status.clear();
        scene->update();
        scene->refreshPointerText();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close();
        return true;
    case Qt::Key_Escape:
        cancel();
        return true;
    default:
        return false;
    }
}

void DrawPrismTool::close()
{
    if (int(points.size()) < minimumvertices) {
        status = QStringLiteral("A prism needs at least %1 vertices; %2 placed.")
                     .arg(minimumvertices)
                     .arg(points.size());
        scene->refreshPointerText();
        return;
    }
    const std::vector<QPointF> outline = points;
    const std::vector<CrossSectionScene::SnapTarget> targets = snaps;
    // The tool is done before the editor opens over the window.
    window->setDrawPrismTool(false);
    scene->refreshPointerText();
    window->addDrawnPrism(outline, targets);
}

void DrawPrismTool::cancel()
{
    window->setDrawPrismTool(false);
    scene->refreshPointerText();
}

void DrawPrismTool::paint(QPainter& painter)
{
    if (points.empty())
        return;
    QPolygonF line;
    for (const QPointF& p : points)
        line << pixelOf(p);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(0, 90, 200);
    // Where the next click would go, and back to the first vertex that closes the outline.
    if (pointer) {
        painter.setPen(QPen(ink, 1, Qt::DashLine));
        painter.drawLine(line.back(), *pointer);
        if (line.size() >= 2)
            painter.drawLine(*pointer, line.front());
    }
    painter.setPen(QPen(ink, 2));
    painter.drawPolyline(line);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(ink, 1));
    for (const QPointF& p : line)
        painter.drawRect(QRectF(p.x() - 3, p.y() - 3, 6, 6));
    painter.restore();
}
