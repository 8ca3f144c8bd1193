/*
 * Shares the mouse and keys out between three takers: panning, the chosen tool and the view's own
 * virtual handlers. A press settles who gets a drag, and while a pan runs, moves and releases stop
 * at it, so neither tool nor view sees them. Otherwise the tool is asked first, and the view gets
 * what it declines. Pointer moves also keep the read-out current, joining the view's text with the
 * tool's status.
 */
#include "canvas/canvaswidget.h"
#include "canvas/canvastool.h"
#include "project/project.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

CanvasWidget::CanvasWidget(QWidget* parent)
    : QWidget(parent)
{
    // The read-out follows the pointer without a button held.
    setMouseTracking(true);
}

CanvasWidget::~CanvasWidget()
{
    // A canvas destroyed in the middle of a drag would otherwise leave the project's interactive
    // edit open.
    endCanvasEdit();
}

double CanvasWidget::wheelFactor(int angledelta)
{
    // As a power, turns multiply: 240 gives 1.5625 and -120 gives 0.8, which cancels one notch of
    // 1.25.
    return std::pow(1.25, angledelta / 120.0);
}

void CanvasWidget::setTool(CanvasTool* tool)
{
    if (tool == currenttool)
        return;
    CanvasTool* old = currenttool;
    // Replaced before the callbacks, so tool() already answers with the new tool while the old one
    // is deactivated.
    currenttool = tool;
    if (old)
        old->deactivate();
    if (currenttool)
        currenttool->activate();
    update();
}

void CanvasWidget::beginCanvasEdit(Project* project)
{
    if (editproject || !project)
        return;
    editproject = project;
    project->beginInteractiveEdit();
}

void CanvasWidget::endCanvasEdit()
{
    // The QPointer turns null when the project is deleted, so a late release then finds nothing to
    // close.
    if (!editproject)
        return;
    Project* project = editproject;
    // Cleared first, so a nested call returns above and the edit is not ended twice.
    editproject = nullptr;
    project->endInteractiveEdit();
}

QString CanvasWidget::pointerTextWithTool(QPointF p) const
{
    const QString text = pointerTextAt(p);
    const QString status = currenttool ? currenttool->statusText() : QString();
    if (status.isEmpty())
        return text;
    return text.isEmpty() ? status : text + QStringLiteral("   ") + status;
}

void CanvasWidget::refreshPointerText()
{
    emit pointerTextChanged(pointerTextWithTool(lastpointer));
}

void CanvasWidget::paintTool(QPainter& painter)
{
    if (currenttool)
        currenttool->paint(painter);
}

void CanvasWidget::cancelPan()
{
    if (!panning)
        return;
    panning = false;
    panbutton = Qt::NoButton;
    panChanged(false);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // A second button pressed during a pan must not replace panbutton, whose release ends the pan.
    if (panning)
        return;
    // Looking around comes first: it edits nothing, and works the same whatever tool is chosen.
    const bool left = event->button() == Qt::LeftButton;
    if (event->button() == Qt::MiddleButton || (left && spaceheld)) {
        panning = true;
        panbutton = event->button();
        panlast = event->localPos();
        panChanged(true);
        return;
    }
    // Asked before the empty-space test, so a tool can take left presses where there is nothing.
    if (currenttool && currenttool->mousePressed(event))
        return;
    if (left && isEmptyAt(event->localPos())) {
        panning = true;
        panbutton = Qt::LeftButton;
        panlast = event->localPos();
        panChanged(true);
        return;
    }
    viewPressed(event);
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    lastpointer = event->localPos();
    emit pointerTextChanged(pointerTextWithTool(lastpointer));
    if (panning) {
        const QPointF p = event->localPos();
        panPixels(p - panlast);
        // Each step is measured from the previous move: x going 10, 14, 20 pans by 4, then 6.
        panlast = p;
        return;
    }
    if (currenttool && currenttool->mouseMoved(event))
        return;
    viewMoved(event);
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (panning) {
        if (event->button() == panbutton)
            cancelPan();
        return;
    }
    if (currenttool && currenttool->mouseReleased(event))
        return;
    viewReleased(event);
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (currenttool && currenttool->mouseDoubleClicked(event))
        return;
    viewDoubleClicked(event);
}

void CanvasWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // A purely sideways turn has no vertical delta and would zoom by a factor of 1.
    if (delta == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    zoomAtPixel(event->position(), wheelFactor(delta));
    event->accept();
}

void CanvasWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat())
            spaceheld = true;
        event->accept();
        return;
    }
    if (currenttool && currenttool->keyPressed(event)) {
        event->accept();
        return;
    }
    if (viewKeyPressed(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CanvasWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        // Auto-repeat can send releases while the key is still down; counting them would drop
        // spaceheld during the hold.
        if (!event->isAutoRepeat())
            spaceheld = false;
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void CanvasWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit pointerTextChanged(QString());
}
