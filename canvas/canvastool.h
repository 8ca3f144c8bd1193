#pragma once

#include <QString>

class QKeyEvent;
class QMouseEvent;
class QPainter;

// A mode of a canvas the user chooses (draw a new section on the map, place a prism's vertices
// in a section): while it is the canvas's tool it receives the mouse and the keys before the
// canvas's own handling, and draws over the canvas. Each handler answers whether it took the
// event; one it leaves goes on to the canvas.
class CanvasTool
{
public:
    virtual ~CanvasTool() = default;

    // The tool becomes the canvas's, or stops being it (another was chosen, or it finished).
    virtual void activate() { }
    virtual void deactivate() { }

    virtual bool mousePressed(QMouseEvent*) { return false; }
    virtual bool mouseMoved(QMouseEvent*) { return false; }
    virtual bool mouseReleased(QMouseEvent*) { return false; }
    virtual bool mouseDoubleClicked(QMouseEvent*) { return false; }
    virtual bool keyPressed(QKeyEvent*) { return false; }
    // What the tool shows while it works (the line being drawn), over the canvas.
    virtual void paint(QPainter&) { }
    // What the tool has to say in the pointer's read-out (why it did not do what was asked);
    // empty for nothing.
    virtual QString statusText() const { return QString(); }
};
