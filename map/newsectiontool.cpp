#include "map/newsectiontool.h"
#include "map/mapview.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

NewSectionTool::NewSectionTool(MapView* map)
    : map(map)
{
}

void NewSectionTool::deactivate()
{
    drawing = false;
}

bool NewSectionTool::mousePressed(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    // A view that frames everything would move as the new line is added; it stays where it is.
    map->holdView();
    drawing = true;
    from = to = map->pixelToMap(event->localPos());
    return true;
}

bool NewSectionTool::mouseMoved(QMouseEvent* event)
{
    if (!drawing)
        return false;
    to = map->pixelToMap(event->localPos());
    map->update();
    return true;
}

bool NewSectionTool::mouseReleased(QMouseEvent* event)
{
    if (!drawing || event->button() != Qt::LeftButton)
        return false;
    drawing = false;
    to = map->pixelToMap(event->localPos());
    const QPointF a = map->mapToPixel(from.x(), from.y());
    const QPointF b = event->localPos();
    const QPointF start = from;
    const QPointF end = to;
    // The tool is done with its line; the map may be gone by the time the section is added.
    map->setNewSectionTool(false);
    map->update();
    // A click is no line.
    if (std::hypot(a.x() - b.x(), a.y() - b.y()) >= 3)
        emit map->newSectionDrawn(start, end);
    return true;
}

bool NewSectionTool::keyPressed(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    map->setNewSectionTool(false);
    map->update();
    return true;
}

void NewSectionTool::paint(QPainter& painter)
{
    if (!drawing)
        return;
    painter.save();
    painter.setPen(QPen(QColor(0, 90, 200), 2, Qt::DashLine));
    painter.drawLine(map->mapToPixel(from.x(), from.y()), map->mapToPixel(to.x(), to.y()));
    painter.restore();
}
