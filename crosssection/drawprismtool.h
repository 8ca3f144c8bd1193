#pragma once

#include "canvas/canvastool.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/sectionmapping.h"
#include "model/point.h"
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

class CrossSection;
class CrossSectionScene;

// The shape of a prism drawn in a section, as plain numbers: its axis point on the section's
// line, its azimuth (degrees) turning its across-strike direction along the line, so that the
// section cuts it squarely and a vertex's offset across the strike is its distance along the
// section, and its vertices (across, up) relative to the axis point.
struct DrawnPrism
{
    Point axis;
    double azimuth = 0;
    std::vector<Point> vertices;

    // From the outline's points (distance along the section, elevation; metres) in the order they
    // were placed. The axis point lies under the middle of the outline's extent, so that the move
    // handle and the name sit on the body.
    static DrawnPrism of(const SectionMapping& mapping, const std::vector<QPointF>& outline);
};

// The section's "Draw Prism" tool: each left click places a vertex in the section's plane, shown
// at once with the outline so far and a line to the pointer; Backspace takes the last vertex
// back, Enter, a double click or a click on the first vertex closes the outline into a new prism,
// Escape gives up. The tool ends with its prism. Panning and zooming work while it draws: the
// vertices are kept in section coordinates, not pixels.
class DrawPrismTool : public CanvasTool
{
public:
    DrawPrismTool(CrossSection* window, CrossSectionScene* scene);

    // The fewest vertices an outline closes with, and that editing in the section leaves a prism
    // (as in its editor): fewer enclose no area.
    static constexpr int minimumvertices = 3;
    // A click this close (pixels) to the last vertex places none, and this close to the first
    // one closes the outline.
    static constexpr double samepoint = 4;

    void activate() override;
    void deactivate() override;
    bool mousePressed(QMouseEvent* event) override;
    bool mouseMoved(QMouseEvent* event) override;
    bool mouseReleased(QMouseEvent* event) override;
    bool mouseDoubleClicked(QMouseEvent* event) override;
    bool keyPressed(QKeyEvent* event) override;
    void paint(QPainter& painter) override;

    // The point of the section (distance along it, elevation; metres) that a click at the canvas
    // pixel places. Every vertex the tool places comes from here and nowhere else: within a few
    // pixels of another prism's vertex or edge it is that point (unless the modifiers turn
    // snapping off), which snap then names, and the new prism is linked to it when it is made.
    QPointF placedPoint(QPointF pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
        CrossSectionScene::SnapTarget* snap = nullptr) const;

    // The vertices placed so far, in section coordinates.
    const std::vector<QPointF>& outline() const { return points; }
    // Why the last Enter closed nothing, until the next vertex; empty otherwise.
    QString statusText() const override { return status; }

private:
    // Makes the prism from the outline (at least minimumvertices) and ends the tool.
    void close();
    // Ends the tool, keeping nothing.
    void cancel();
    QPointF pixelOf(const QPointF& point) const;
    // Whether a placed point shows within samepoint of the pixel.
    bool isNear(const QPointF& point, QPointF pixel) const;

    CrossSection* window;
    CrossSectionScene* scene;
    std::vector<QPointF> points;
    // What each placed point snapped to (no prism where none).
    std::vector<CrossSectionScene::SnapTarget> snaps;
    // Where the pointer is, for the line from the last vertex; none before it moved.
    std::optional<QPointF> pointer;
    QString status;
};
