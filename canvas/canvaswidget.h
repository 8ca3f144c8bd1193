#pragma once

#include "project/project.h"
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

class CanvasTool;

// What the section canvas and the map have in common: looking around with the mouse (the
// wheel zooms about the pointer; a drag with the middle button, with the left one while Space is
// held, or with the left one from empty space pans), the tool the user chose, the interactive
// edit a drag keeps open and the pointer's read-out. A view says what is empty space, how it
// moves, what the pointer reads and what its own mouse handling is.
class CanvasWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CanvasWidget(QWidget* parent = nullptr);
    ~CanvasWidget() override;

    // The zoom factor of a wheel turn of angledelta eighths of a degree: one notch (120) shows
    // the view 1.25 times closer, turning back undoes it exactly.
    static double wheelFactor(int angledelta);

    // The tool that takes the mouse first; null for none. The canvas does not own it; a tool
    // that is replaced is deactivated.
    void setTool(CanvasTool* tool);
    CanvasTool* tool() const { return currenttool; }

    bool isPanning() const { return panning; }
    bool isSpaceHeld() const { return spaceheld; }

    // A drag that edits the model opens an interactive edit of project and its end closes it;
    // at most one is open per canvas, whatever order presses and releases come in.
    void beginCanvasEdit(Project* project);
    void endCanvasEdit();
    bool isCanvasEditOpen() const { return editproject != nullptr; }

    // Says the read-out again at the pointer's last place, after the tool's status changed.
    void refreshPointerText();

signals:
    // The read-out of the pointer; empty when it left the view or points at nothing to read.
    void pointerTextChanged(const QString& text);

protected:
    // The view moves by pixels, or comes factor times closer about a pixel.
    virtual void panPixels(QPointF delta) = 0;
    virtual void zoomAtPixel(QPointF pixel, double factor) = 0;
    // Whether a left press at p lands on nothing the view's own handling would take.
    virtual bool isEmptyAt(QPointF p) const = 0;
    // The read-out at p; empty for none.
    virtual QString pointerTextAt(QPointF p) const = 0;
    // The view's own handling of what neither the tool nor panning took.
    virtual void viewPressed(QMouseEvent*) { }
    virtual void viewMoved(QMouseEvent*) { }
    virtual void viewReleased(QMouseEvent*) { }
    virtual void viewDoubleClicked(QMouseEvent*) { }
    // A pan began or ended (the view may show a closed hand).
    virtual void panChanged(bool) { }
    // Draws the tool's picture; the view calls it at the end of its paint.
    void paintTool(QPainter& painter);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Ends a pan without its release (a context menu takes the mouse).
    void cancelPan();
    // The view's own handling of a key that neither panning nor the tool took; true when it
    // took it.
    virtual bool viewKeyPressed(QKeyEvent*) { return false; }

private:
    CanvasTool* currenttool = nullptr;
    QPointer<Project> editproject;
    bool spaceheld = false;
    bool panning = false;
    Qt::MouseButton panbutton = Qt::NoButton;
    QPointF panlast;
    QPointF lastpointer;
    // The view's read-out at p with the tool's status after it.
    QString pointerTextWithTool(QPointF p) const;
};
