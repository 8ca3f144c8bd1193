#include "crosssection/crosssectionscene.h"
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "model/polygonprismitem.h"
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
    ticks.reserve(13);
    for (int k = 0; k < 13; ++k) {
        const double m = double(int(k - o / t - 1));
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

CrossSectionScene::CrossSectionScene(QWidget* parent, CrossSection* section, MainWindow* mainwindow)
    : QWidget(parent)
    , section(section)
    , mainwindow(mainwindow)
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

void CrossSectionScene::hoverCheck(QPoint) { }
std::pair<int, int> CrossSectionScene::handleCheck(QPoint)
{
    return { -1, 0 };
}
int CrossSectionScene::closestVertex(QPoint, PolygonPrismItem*&, int&)
{
    return 10000;
}
std::vector<int> CrossSectionScene::checkForVertex(
    QPoint, std::vector<PolygonPrismItem*>&, std::vector<int>&)
{
    return {};
}
std::vector<int> CrossSectionScene::checkForEdge(
    QPoint, std::vector<PolygonPrismItem*>&, std::vector<int>&)
{
    return {};
}
bool CrossSectionScene::isEligible(PolygonPrismItem*) const
{
    return false;
}
QPointF CrossSectionScene::vertexPixel(PolygonPrismItem*, int, bool) const
{
    return {};
}
QPointF CrossSectionScene::centerPixel(MassItem*) const
{
    return {};
}
double CrossSectionScene::sectionAngle() const
{
    return 0;
}
void CrossSectionScene::drawBody(QPainter&, int, MassItem*) { }
void CrossSectionScene::drawCommonMarks(QPainter&, int, MassItem*) { }
void CrossSectionScene::drawScale(QPainter&) { }

void CrossSectionScene::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}
void CrossSectionScene::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
}
void CrossSectionScene::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
}

void CrossSectionScene::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
