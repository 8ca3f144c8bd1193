#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QRectF>
#include <QVector>
#include <QWidget>
#include <utility>
#include <vector>

class CrossSection;
class MainWindow;
class MassItem;
class PolygonPrismItem;
class QPainter;

// The lower pane of a cross-section window: the bodies and observation points in the section's
// vertical plane, with handles for moving and resizing them with the mouse.
class CrossSectionScene : public QWidget
{
    Q_OBJECT
public:
    CrossSectionScene(QWidget* parent, CrossSection* section, MainWindow* mainwindow);
    ~CrossSectionScene() override;

    void setUiFlag(bool flag);
    bool getUiFlag() const { return uiflag; }

    void hoverCheck(QPoint p);
    std::pair<int, int> handleCheck(QPoint p);
    int closestVertex(QPoint p, PolygonPrismItem*& prism, int& vertex);
    std::vector<int> checkForVertex(
        QPoint p, std::vector<PolygonPrismItem*>& prisms, std::vector<int>& vertices);
    std::vector<int> checkForEdge(
        QPoint p, std::vector<PolygonPrismItem*>& prisms, std::vector<int>& vertices);

    // Whether the prism's vertices can be edited in this section, and the pixel of a vertex.
    bool isEligible(PolygonPrismItem* prism) const;
    QPointF vertexPixel(PolygonPrismItem* prism, int k, bool truncate) const;
    // Centre pixel of a body.
    QPointF centerPixel(MassItem* item) const;
    // Pixel offset of a prism vertex (u across the strike, v up) from the prism's centre pixel.
    QPointF vertexOffset(double u, double v, double az) const;

    // Ends the current press without a release, e.g. when a context menu takes the mouse.
    void cancelPress();
    bool isPressed() const { return pressed; }

    const QVector<QRectF>& getHandleRects() const { return handlerects; }
    const QVector<bool>& getHovered() const { return hovered; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double sectionAngle() const;
    // The visible prisms whose vertices can be edited, in body-list order.
    std::vector<PolygonPrismItem*> eligiblePrisms() const;
    void drawObservations(QPainter& painter);
    void drawBody(QPainter& painter, int i, MassItem* item);
    void drawScaleHandle(QPainter& painter, int i, QPointF h);
    void drawCommonMarks(QPainter& painter, int i, MassItem* item);
    void drawScale(QPainter& painter);

    CrossSection* section;
    MainWindow* mainwindow;
    bool uiflag = true;
    QVector<QRectF> handlerects;
    QVector<bool> hovered;

    QPoint lastmouse;
    bool pressed = false;
    int grabbedindex = -1;
    int grabbedkind = 0;
    bool vertexdrag = false;
    PolygonPrismItem* dragprism = nullptr;
    int dragvertex = 0;
    bool scrolling = false;
    bool onhandle = false;
    QPointF grabbedoffset;

    QPixmap scalearrows;
    QPixmap movearrows;

    // Reused by every paint so that dragging allocates nothing per frame.
    QPolygon polygon;
    QVector<QPointF> obspixels;
    QVector<QRect> obsrects;
};
