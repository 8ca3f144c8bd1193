#include "crosssection/crosssectionscene.h"
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace scenegeometry {

// The drawing folds angles with this constant, not with pi; the editing test uses the same one.
static constexpr double halfturn = 3.14159;

double foldedStrike(double a)
{
    double f = std::fmod(a, halfturn);
    if (f < 0)
        f += halfturn;
    return f;
}

bool strikeAcrossSection(double a)
{
    const double f = std::fmod(a, halfturn);
    return f > -0.01 && f < 0.01;
}

Tube tube(double r, double a)
{
    Tube t;
    t.r = r;
    const double A = std::fabs(r * std::cos(a));
    const double B = std::fabs(2 * r * std::sin(a));
    t.capwidth = 2 * A;
    t.band = B;
    const bool flipped = foldedStrike(a) > halfturn / 2;
    const double x0 = flipped ? -A - B / 2 : B / 2 - A;
    const double x1 = flipped ? B / 2 - A : -A - B / 2;
    t.firstcap = QRectF(x0, -r, int(2 * A), int(2 * r));
    t.secondcap = QRectF(x1, -r, int(2 * A), int(2 * r));
    t.area = QRectF(-B / 2 - A, -r, 2 * A + B, 2 * r);
    return t;
}

std::pair<int, int> prismShifts(double d, double a)
{
    const double B = std::fabs(2 * d * std::sin(a));
    if (foldedStrike(a) > halfturn / 2)
        return { int(-B / 2), int(B / 2) };
    return { int(B / 2), int(-B / 2) };
}

std::vector<double> elevationTicks(double t, double o)
{
    std::vector<double> ticks;
    // A spacing of zero or one far too small for the offset has no tick that can be named.
    const double steps = o / t;
    if (!(t > 0) || !std::isfinite(steps) || std::fabs(steps) > 1e9)
        return ticks;
    ticks.reserve(13);
    for (int k = 0; k < 13; ++k) {
        const double m = double(int(k - steps - 1));
        ticks.push_back(-m * t);
    }
    return ticks;
}

void Bounds::add(int x, int y)
{
    minx = std::min(minx, x);
    maxx = std::max(maxx, x);
    miny = std::min(miny, y);
    maxy = std::max(maxy, y);
}

QRectF moveHandle(const QRectF& area, int handlesize)
{
    const QPointF c = area.center();
    return QRectF(c.x() - handlesize / 2.0, c.y() - handlesize / 2.0, handlesize, handlesize);
}

QRectF scaleHandle(const QRectF& area, double m, int handlesize)
{
    const QPointF c = area.center();
    return QRectF(c.x() + m - handlesize / 2.0, c.y() - handlesize / 2.0, handlesize, handlesize);
}

QRectF hoverArea(const QRectF& area, int handlesize)
{
    const double g = handlesize / 2;
    return area.adjusted(-g, -g, g, g);
}

int vertexDistance(QPointF p, QPointF vertex)
{
    const double dx = p.x() - vertex.x();
    const double dy = p.y() - vertex.y();
    return int(std::sqrt(dx * dx + dy * dy));
}

double edgeDistance(QPointF p, QPointF a, QPointF b)
{
    const double ex = b.x() - a.x();
    const double ey = b.y() - a.y();
    const double n = std::sqrt(ex * ex + ey * ey);
    if (!(n > 0))
        return -1;
    const double wx = p.x() - a.x();
    const double wy = p.y() - a.y();
    const double t = (wx * ex + wy * ey) / n;
    if (!(t > 0 && t < n))
        return -1;
    return std::sqrt(std::max(0.0, wx * wx + wy * wy - t * t));
}

}

namespace {
const QColor marginColor(240, 240, 250);
constexpr int marginheight = 700;
constexpr double leftmargin = 100;
}

CrossSectionScene::CrossSectionScene(QWidget* parent, CrossSection* section, MainWindow* mainwindow)
    : QWidget(parent)
    , section(section)
    , mainwindow(mainwindow)
    , scalearrows(QStringLiteral(":/scalearrows"))
    , movearrows(QStringLiteral(":/movearrows"))
{
    setAttribute(Qt::WA_MouseTracking);
    hoverCheck(QPoint(0, 0));
    update();
}

CrossSectionScene::~CrossSectionScene() = default;

void CrossSectionScene::setUiFlag(bool flag)
{
    const bool changed = flag != uiflag;
    uiflag = flag;
    if (changed)
        repaint();
}

double CrossSectionScene::sectionAngle() const
{
    return std::atan2(section->getY2() - section->getY1(), section->getX2() - section->getX1());
}

QPointF CrossSectionScene::centerPixel(MassItem* item) const
{
    const Point c = item->getCenter();
    return section->getCrossSectionPoint(section->projectOntoCrossSection(c.x, c.y), c.z);
}

bool CrossSectionScene::isEligible(PolygonPrismItem* prism) const
{
    return prism && prism->isVisible()
        && scenegeometry::strikeAcrossSection(prism->getAzimuthrad() + sectionAngle());
}

QPointF CrossSectionScene::vertexOffset(double u, double v, double az) const
{
    const double x1 = section->getX1();
    const double y1 = section->getY1();
    return QPointF(section->realToPixel(section->projectOntoCrossSection(
                       x1 + u * std::cos(az), y1 - u * std::sin(az))),
        section->realToPixel(-v));
}

QPointF CrossSectionScene::vertexPixel(PolygonPrismItem* prism, int k, bool truncate) const
{
    const std::vector<Point>& vertices = prism->vertexList();
    if (k < 0 || k >= int(vertices.size()))
        return QPointF();
    QPointF o = vertexOffset(vertices[k].x, vertices[k].y, prism->getAzimuthrad());
    if (truncate)
        o = QPointF(int(o.x()), int(o.y()));
    return o + centerPixel(prism);
}

// Painting

void CrossSectionScene::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (!section || !mainwindow)
        return;

    const std::vector<MassItem*>& items = mainwindow->massItemList();
    handlerects.resize(int(items.size()));

    drawObservations(painter);

    for (int i = int(items.size()) - 1; i >= 0; --i) {
        MassItem* item = items[size_t(i)];
        if (!item || !item->isVisible())
            continue;
        drawBody(painter, i, item);
        drawCommonMarks(painter, i, item);
    }

    const int w = width();
    painter.fillRect(QRect(0, 0, int(leftmargin), marginheight), marginColor);
    drawScale(painter);
    const QList<double> margins = section->getMargins();
    const double right = margins.size() > 1 ? margins[1] : 20;
    painter.fillRect(QRectF(int(w - right), 0, right, marginheight), marginColor);
}

void CrossSectionScene::drawObservations(QPainter& painter)
{
    const ObservationSet* set = section->getObservationSet();
    if (!set)
        return;
    const std::vector<Point>& points = set->pointList();
    const int n = int(points.size());
    obspixels.resize(n);
    for (int k = 0; k < n; ++k)
        obspixels[k] = section->getCrossSectionPoint(
            section->projectOntoCrossSection(points[size_t(k)].x, points[size_t(k)].y),
            points[size_t(k)].z);
    if (n > 1)
        painter.drawPolyline(obspixels.constData(), n);
    // The point marks go to the engine in one call: thousands of single fills cost more than
    // the whole polyline.
    obsrects.resize(n);
    for (int k = 0; k < n; ++k)
        obsrects[k] = QRect(int(obspixels[k].x() - 1), int(obspixels[k].y() - 1), 3, 3);
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(obsrects.constData(), n);
    painter.setPen(pen);
    painter.setBrush(brush);
}

void CrossSectionScene::drawBody(QPainter& painter, int i, MassItem* item)
{
    const QPointF c = centerPixel(item);
    const double cx = c.x();
    const double cy = c.y();
    const QPen blackpen = painter.pen();
    if (auto* sphere = dynamic_cast<SphereItem*>(item)) {
        const double r = section->realToPixel(sphere->getRadius());
        painter.setBrush(QBrush(item->getColor(), Qt::SolidPattern));
        const QRectF area(cx - r, cy - r, 2 * r, 2 * r);
        painter.drawEllipse(area);
        handlerects[i] = area;
        drawScaleHandle(painter, i, QPointF(area.x() + area.width(), area.y() + area.height() / 2));
    } else if (auto* cylinder = dynamic_cast<CylinderItem*>(item)) {
        const double r = section->realToPixel(cylinder->getRadius());
        const scenegeometry::Tube t
            = scenegeometry::tube(r, cylinder->getAzimuthrad() + sectionAngle());
        painter.translate(cx, cy);
        painter.setBrush(QBrush(item->getColor(), Qt::SolidPattern));
        painter.drawEllipse(t.firstcap);
        painter.setPen(Qt::NoPen);
        const double B = t.band;
        painter.drawRect(QRect(int(-B / 2), int(-r), int(B), int(2 * r + 1)));
        painter.setPen(blackpen);
        painter.drawLine(QPoint(int(-B / 2), int(-1 - r)), QPoint(int(B / 2), int(-1 - r)));
        painter.drawLine(QPoint(int(-B / 2), int(r)), QPoint(int(B / 2), int(r)));
        painter.drawEllipse(t.secondcap);
        painter.resetTransform();
        const QRectF area = t.area.translated(cx, cy);
        handlerects[i] = area;
        drawScaleHandle(painter, i, QPointF(area.center().x() + r, area.center().y()));
    } else if (auto* cloud = dynamic_cast<CloudItem*>(item)) {
        const std::vector<Point>& points = cloud->pointList();
        const double x1 = section->getX1();
        const double y1 = section->getY1();
        scenegeometry::Bounds b;
        painter.setBrush(QBrush(item->getColor(), Qt::SolidPattern));
        painter.translate(cx, cy);
        for (const Point& p : points) {
            const int ox
                = int(section->realToPixel(section->projectOntoCrossSection(x1 + p.x, y1 + p.y)));
            const int oy = int(section->realToPixel(-p.z));
            b.add(ox, oy);
            painter.drawEllipse(QRect(ox - 2, oy - 2, 4, 4));
        }
        painter.resetTransform();
        handlerects[i] = b.isEmpty()
            ? QRectF(cx, cy, 0, 0)
            : QRectF(cx + b.minx, cy + b.miny, b.maxx - b.minx, b.maxy - b.miny);
    } else if (auto* prism = dynamic_cast<PolygonPrismItem*>(item)) {
        const std::vector<Point>& vertices = prism->vertexList();
        const double az = prism->getAzimuthrad();
        const double a = az + sectionAngle();
        const int n = int(vertices.size());
        polygon.resize(n);
        scenegeometry::Bounds b;
        for (int k = 0; k < n; ++k) {
            const QPointF o = vertexOffset(vertices[size_t(k)].x, vertices[size_t(k)].y, az);
            const QPoint q(int(o.x()), int(o.y()));
            polygon[k] = q;
            b.add(q.x(), q.y());
        }
        if (b.isEmpty()) {
            handlerects[i] = QRectF(cx, cy, 0, 0);
            return;
        }
        const int d = std::max(b.maxx - b.minx, b.maxy - b.miny);
        const std::pair<int, int> shifts = scenegeometry::prismShifts(d, a);
        painter.translate(cx, cy);
        painter.setBrush(QBrush(item->getColor(), Qt::SolidPattern));
        painter.translate(shifts.first, 0);
        painter.drawPolygon(polygon, Qt::OddEvenFill);
        painter.translate(shifts.second - shifts.first, 0);
        painter.drawPolygon(polygon, Qt::OddEvenFill);
        painter.translate(-shifts.second, 0);
        if (uiflag && scenegeometry::foldedStrike(a) < 0.01) {
            painter.setBrush(Qt::NoBrush);
            for (const QPoint& q : qAsConst(polygon))
                painter.drawRect(QRect(q.x() - 1, q.y() - 1, 3, 3));
        }
        painter.resetTransform();
        const double B = std::fabs(2 * d * std::sin(a));
        handlerects[i]
            = QRectF(cx + b.minx - B / 2, cy + b.miny, b.maxx - b.minx + B, b.maxy - b.miny);
    }
}

void CrossSectionScene::drawScaleHandle(QPainter& painter, int i, QPointF h)
{
    if (uiflag && i < hovered.size() && hovered[i])
        painter.drawPixmap(
            QPoint(int(h.x() - handlesize / 2), int(h.y() - handlesize / 2)), scalearrows);
}

void CrossSectionScene::drawCommonMarks(QPainter& painter, int i, MassItem* item)
{
    if (uiflag) {
        const QPointF c = centerPixel(item);
        const QPointF h = handlerects[i].center();
        if (i < hovered.size() && hovered[i]) {
            const double cx = c.x();
            const double cy = c.y();
            painter.drawLine(QPointF(cx, cy - 4), QPointF(cx, cy - 1));
            painter.drawLine(QPointF(cx, cy + 4), QPointF(cx, cy + 1));
            painter.drawLine(QPointF(cx - 4, cy), QPointF(cx - 1, cy));
            painter.drawLine(QPointF(cx + 4, cy), QPointF(cx + 1, cy));
            QFont bold = painter.font();
            bold.setWeight(75);
            painter.setFont(bold);
            painter.drawPixmap(
                QPoint(int(h.x() - handlesize / 2), int(h.y() - handlesize / 2)), movearrows);
        }
        const double lineheight = painter.fontMetrics().height();
        painter.drawText(QPointF(h.x() + 3, h.y() + 5 + 0.7 * lineheight), item->getName());
    }
    QFont normal = painter.font();
    normal.setWeight(50);
    painter.setFont(normal);
}

void CrossSectionScene::drawScale(QPainter& painter)
{
    const double xmin = section->getXMin();
    const QFontMetrics fm = painter.fontMetrics();
    const int h = fm.height();
    for (double z :
        scenegeometry::elevationTicks(section->getZTickInterval(), section->getRealZOffset())) {
        const QPointF c = section->getCrossSectionPoint(xmin, z);
        painter.drawLine(c, QPointF(c.x() - 4, c.y()));
        const QString label = QString::number(Units::siToDisplayDistance(z), 'g', 6);
        const int w = fm.horizontalAdvance(label);
        painter.drawText(
            QRect(int(c.x() - w - 6), int(c.y() - (h / 2) - 1), w, h), Qt::AlignRight, label);
    }
}

// Hover and hit tests

void CrossSectionScene::hoverCheck(QPoint p)
{
    const QPointF q(p);
    const int n = handlerects.size();
    bool changed = hovered.size() != n;
    hovered.resize(n);
    for (int i = 0; i < n; ++i) {
        const bool over = scenegeometry::hoverArea(handlerects[i], handlesize).contains(q);
        if (over != hovered[i]) {
            hovered[i] = over;
            changed = true;
        }
    }
    if (changed)
        repaint();
}

std::pair<int, int> CrossSectionScene::handleCheck(QPoint p)
{
    onhandle = false;
    std::pair<int, int> result(-1, 0);
    if (!section || !mainwindow)
        return result;
    const std::vector<MassItem*>& items = mainwindow->massItemList();
    const QPointF q(p);
    const int last = std::min(handlerects.size(), int(items.size())) - 1;
    for (int i = last; i >= 0; --i) {
        MassItem* item = items[size_t(i)];
        if (!item || !item->isVisible())
            continue;
        int kind = 0;
        if (scenegeometry::moveHandle(handlerects[i], handlesize).contains(q)) {
            kind = 1;
        } else if (auto* sphere = dynamic_cast<SphereItem*>(item)) {
            if (scenegeometry::scaleHandle(
                    handlerects[i], section->realToPixel(sphere->getRadius()), handlesize)
                    .contains(q))
                kind = 2;
        } else if (auto* cylinder = dynamic_cast<CylinderItem*>(item)) {
            if (scenegeometry::scaleHandle(
                    handlerects[i], section->realToPixel(cylinder->getRadius()), handlesize)
                    .contains(q))
                kind = 2;
        }
        if (kind) {
            result = { i, kind };
            onhandle = true;
        }
    }
    return result;
}

int CrossSectionScene::closestVertex(QPoint p, PolygonPrismItem*& prism, int& vertex)
{
    int best = 10000;
    PolygonPrismItem* bestprism = nullptr;
    int bestvertex = 0;
    if (section && mainwindow) {
        for (MassItem* item : mainwindow->massItemList()) {
            auto* candidate = dynamic_cast<PolygonPrismItem*>(item);
            if (!isEligible(candidate))
                continue;
            const int n = candidate->vertexCount();
            for (int k = 0; k < n; ++k) {
                const int d = scenegeometry::vertexDistance(p, vertexPixel(candidate, k, true));
                if (d < best) {
                    best = d;
                    bestprism = candidate;
                    bestvertex = k;
                }
            }
        }
    }
    if (bestprism) {
        prism = bestprism;
        vertex = bestvertex;
    }
    return best;
}

std::vector<int> CrossSectionScene::checkForVertex(
    QPoint p, std::vector<PolygonPrismItem*>& prisms, std::vector<int>& vertices)
{
    std::vector<int> distances;
    if (!section || !mainwindow)
        return distances;
    for (MassItem* item : mainwindow->massItemList()) {
        auto* prism = dynamic_cast<PolygonPrismItem*>(item);
        if (!isEligible(prism))
            continue;
        int best = 10000;
        int bestvertex = 0;
        const int n = prism->vertexCount();
        for (int k = 0; k < n; ++k) {
            const int d = scenegeometry::vertexDistance(p, vertexPixel(prism, k, true));
            if (d < best) {
                best = d;
                bestvertex = k;
            }
        }
        distances.push_back(best);
        prisms.push_back(prism);
        vertices.push_back(bestvertex);
    }
    return distances;
}

std::vector<int> CrossSectionScene::checkForEdge(
    QPoint p, std::vector<PolygonPrismItem*>& prisms, std::vector<int>& vertices)
{
    std::vector<int> distances;
    if (!section || !mainwindow)
        return distances;
    for (MassItem* item : mainwindow->massItemList()) {
        auto* prism = dynamic_cast<PolygonPrismItem*>(item);
        if (!isEligible(prism))
            continue;
        double best = 10000;
        int bestedge = 0;
        const int n = prism->vertexCount();
        for (int k = 0; k < n; ++k) {
            const double d = scenegeometry::edgeDistance(
                p, vertexPixel(prism, k, false), vertexPixel(prism, (k + 1) % n, false));
            if (d >= 0 && d < best) {
                best = d;
                bestedge = k;
            }
        }
        distances.push_back(int(best));
        prisms.push_back(prism);
        vertices.push_back(bestedge);
    }
    return distances;
}

// Mouse editing

void CrossSectionScene::cancelPress()
{
    pressed = false;
    vertexdrag = false;
    scrolling = false;
    grabbedindex = -1;
    grabbedkind = 0;
}

void CrossSectionScene::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    const QPoint p = event->localPos().toPoint();
    pressed = true;
    if (!section || !mainwindow)
        return;
    const std::pair<int, int> handle = handleCheck(p);
    if (handle.first >= 0) {
        grabbedindex = handle.first;
        grabbedkind = handle.second;
        // The offset between the handle and the body's centre is fixed for the whole drag, so
        // that moves arriving before the next paint do not push the body away from the pointer.
        MassItem* item = mainwindow->massItemList()[size_t(grabbedindex)];
        grabbedoffset = centerPixel(item) - handlerects[grabbedindex].center();
    } else {
        PolygonPrismItem* prism = nullptr;
        int vertex = 0;
        if (closestVertex(p, prism, vertex) <= 6 && prism) {
            vertexdrag = true;
            dragprism = prism;
            dragvertex = vertex;
        } else if (p.x() < leftmargin) {
            scrolling = true;
        }
    }
    if (onhandle || p.x() < leftmargin)
        setCursor(Qt::ClosedHandCursor);
}

void CrossSectionScene::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint p = event->localPos().toPoint();
    setUiFlag(true);
    if (!section || !mainwindow)
        return;
    if (pressed) {
        const int n = int(mainwindow->massItemList().size());
        const bool grabbed
            = grabbedindex >= 0 && grabbedindex < n && grabbedindex < handlerects.size();
        const std::vector<MassItem*>& items = mainwindow->massItemList();
        if (vertexdrag) {
            // The prism may have left the model since the press.
            if (std::find(items.begin(), items.end(), dragprism) != items.end())
                section->updateVertexFromPostion(dragprism, dragvertex, p);
        } else if (grabbed && grabbedkind == 2) {
            const QRectF& area = handlerects[grabbedindex];
            section->updateMassItemFromRadius(grabbedindex, p.x() - (area.x() + area.width() / 2));
        } else if (grabbed && grabbedkind == 1) {
            section->updateMassItemFromPosition(grabbedindex, QPointF(p) + grabbedoffset);
        }
    }
    if (scrolling)
        section->scrollRealZOffset(p.y() - lastmouse.y());

    const bool wasonhandle = onhandle;
    handleCheck(p);
    if (!pressed) {
        if ((p.x() < leftmargin && lastmouse.x() >= leftmargin) || onhandle)
            setCursor(Qt::OpenHandCursor);
        else if ((p.x() >= leftmargin && lastmouse.x() < leftmargin) || (wasonhandle && !onhandle))
            setCursor(Qt::ArrowCursor);
    }
    lastmouse = p;
    hoverCheck(p);
}

void CrossSectionScene::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    const QPoint p = event->localPos().toPoint();
    cancelPress();
    setCursor(onhandle || p.x() < leftmargin ? Qt::OpenHandCursor : Qt::ArrowCursor);
}
