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

// Geometry of the section canvas as plain numbers, so that it can be checked without a window.
namespace scenegeometry {

// The angle between a body's strike and the section, folded into 0 <= f < 3.14159.
double foldedStrike(double a);
// A prism whose strike runs across the section (fmod keeps the sign of a).
bool strikeAcrossSection(double a);

// A horizontal cylinder of pixel radius r at angle a (azimuth plus section direction), drawn
// around its centre pixel: two end caps and the band between them.
struct Tube
{
    double capwidth = 0; // 2A, the width of an end cap
    double band = 0; // B, the length of the band
    double r = 0;
    QRectF firstcap; // the cap half hidden by the band
    QRectF secondcap; // the cap drawn whole
    QRectF area; // relative to the centre pixel
};
Tube tube(double r, double a);

// Horizontal shift of the two copies of an extruded polygon of extent d (pixels) at angle a.
std::pair<int, int> prismShifts(double d, double a);

// Elevations of the 13 ticks of the scale for tick spacing t and top elevation o.
std::vector<double> elevationTicks(double t, double o);

// Bounding box of offsets tracked from (1000000, -1000000); empty when there were none.
struct Bounds
{
    int minx = 1000000;
    int maxx = -1000000;
    int miny = 1000000;
    int maxy = -1000000;
    void add(int x, int y);
    bool isEmpty() const { return minx > maxx || miny > maxy; }
};

// The move handle of an area, the scale handle at pixel radius m, and the hover area.
QRectF moveHandle(const QRectF& area, int handlesize);
QRectF scaleHandle(const QRectF& area, double m, int handlesize);
QRectF hoverArea(const QRectF& area, int handlesize);

// Pixel distance from p to a vertex, truncated as the hit tests use it.
int vertexDistance(QPointF p, QPointF vertex);
// Distance from p to the edge a-b when the foot of the perpendicular lies strictly inside the
// edge, else a negative value.
double edgeDistance(QPointF p, QPointF a, QPointF b);

}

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
    int getHandleSize() const { return handlesize; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double sectionAngle() const;
    void drawObservations(QPainter& painter);
    void drawBody(QPainter& painter, int i, MassItem* item);
    void drawScaleHandle(QPainter& painter, int i, QPointF h);
    void drawCommonMarks(QPainter& painter, int i, MassItem* item);
    void drawScale(QPainter& painter);

    CrossSection* section;
    MainWindow* mainwindow;
    int handlesize = 14;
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
