#pragma once

#include "canvas/canvastool.h"
#include <QPointF>

class MapView;

// The map's "New Section" tool: a press and its release draw the new section's line, shown
// dashed while the pointer moves; Escape gives up. The tool ends with its line.
class NewSectionTool : public CanvasTool
{
public:
    explicit NewSectionTool(MapView* map);

    void deactivate() override;
    bool mousePressed(QMouseEvent* event) override;
    bool mouseMoved(QMouseEvent* event) override;
    bool mouseReleased(QMouseEvent* event) override;
    bool keyPressed(QKeyEvent* event) override;
    void paint(QPainter& painter) override;

    bool isDrawing() const { return drawing; }

private:
    MapView* map;
    bool drawing = false;
    QPointF from;
    QPointF to;
};
