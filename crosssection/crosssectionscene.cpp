#include "crosssection/crosssectionscene.h"
#include "canvas/axislabels.h"
#include "canvas/labelplacement.h"
#include "crosssection/axisticks.h"
#include "crosssection/crosssection.h"
#include "crosssection/drawprismtool.h"
#include "crosssection/panemargins.h"
#include "crosssection/scenegeometry.h"
#include "crosssection/sectionview.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/logsink.h"
#include "model/polygongeometry.h"
#include "model/polygonprismitem.h"
#include "model/polylinereduction.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "project/sectiondefinition.h"
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

using scenegeometry::clampPixel;
using scenegeometry::finitePixel;
using scenegeometry::handlesize;
using scenegeometry::toPixel;

namespace {

// An unbounded prism is drawn from its outline cut this far out (metres), far beyond any canvas:
// its rays and lines run level to the pixel limit, and so past the canvas's edge.
constexpr double runonreach = 1e18;

// The vertices a prism is drawn from: its own, or for one that runs without end the outline cut
// at runonreach, with from telling which vertex each point stands for.
const std::vector<Point>& drawnVertices(
    const PolygonPrismItem* prism, std::vector<Point>& bounded, std::vector<int>& from)
{
    if (!prism->isUnbounded())
        return prism->vertexList();
    bounded = boundedOutline(prism->vertexList(), runonreach, &from);
    return bounded;
}

// Where the figure of an unbounded prism leaves the plot at its left or right edge, a small
// arrowhead on the edge pointing on: the body goes on beyond what the canvas shows.
void drawRunOnMarks(QPainter& painter, const QPolygonF& figure, const std::vector<int>& from,
    const std::vector<Point>& vertices, const QRectF& plot)
{
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setBrush(pen.color());
    painter.setPen(Qt::NoPen);
    for (int k = 0; k < figure.size() && size_t(k) < from.size(); ++k) {
        if (!std::isinf(vertices[size_t(from[size_t(k)])].x))
            continue;
        const QPointF q = figure[k];
        if (!(q.y() >= plot.top() && q.y() <= plot.bottom()))
            continue;
        const bool right = q.x() > plot.right();
        if (!right && !(q.x() < plot.left()))
            continue;
        const double edge = right ? plot.right() - 1 : plot.left() + 1;
        const double back = right ? -8 : 8;
        const QPointF head[] = { QPointF(edge, q.y()), QPointF(edge + back, q.y() - 4.5),
            QPointF(edge + back, q.y() + 4.5) };
        painter.drawPolygon(head, 3);
    }
    painter.setPen(pen);
    painter.setBrush(brush);
}

const QColor marginColor(240, 240, 250);

// Over all that a self-crossing prism's outline winds round: red cross-hatching, which an
// inactive body's single diagonal in its own colour does not resemble.
QBrush crossingHatch()
{
    return QBrush(QColor(200, 0, 0), Qt::DiagCrossPattern);
}
// How many bodies ahead a walk over all of them asks for the next one's memory.
constexpr size_t prefetchahead = 64;
// Label height (pixels) that ticks leave room for.
constexpr int labelheight = 14;

// Whether a figure within these bounds can show on a canvas of this size, its outline and the
// scale handle at its edge included. Most bodies of a large model lie off the view, and the
// painter spends more on making their curves and dashes than the canvas on placing them: those
// only keep their places.
// The pen or brush kept for a colour, made the first time; a model has a handful of colours.
template <class T, class Make>
const T& keptForColour(std::vector<std::pair<QRgb, T>>& kept, const QColor& colour, Make make)
{
    const QRgb key = colour.rgba();
    for (const auto& k : kept)
        if (k.first == key)
            return k.second;
    // A model that names colours by the thousand keeps the last few.
    if (kept.size() >= 64)
        kept.erase(kept.begin());
    kept.emplace_back(key, make(colour));
    return kept.back().second;
}

// The covered pixels of a row, a bit each: a map of the canvas that stays in the cache while a
// paint looks at it for every figure of a crowded model.
// Whether the pixels x0 to x1 of the row are all covered.
bool rowCovered(const quint64* row, int x0, int x1)
{
    const int w0 = x0 / 64, w1 = x1 / 64;
    const quint64 first = ~quint64(0) << (x0 % 64);
    const quint64 last = ~quint64(0) >> (63 - x1 % 64);
    if (w0 == w1)
        return (row[w0] & first & last) == (first & last);
    if ((row[w0] & first) != first || (row[w1] & last) != last)
        return false;
    for (int w = w0 + 1; w < w1; ++w)
        if (row[w] != ~quint64(0))
            return false;
    return true;
}

// Covers the pixels x0 to x1 of the row.
void coverRow(quint64* row, int x0, int x1)
{
    const int w0 = x0 / 64, w1 = x1 / 64;
    const quint64 first = ~quint64(0) << (x0 % 64);
    const quint64 last = ~quint64(0) >> (63 - x1 % 64);
    if (w0 == w1) {
        row[w0] |= first & last;
        return;
    }
    row[w0] |= first;
    row[w1] |= last;
    for (int w = w0 + 1; w < w1; ++w)
        row[w] = ~quint64(0);
}

bool onCanvas(const QRectF& figure, const QRect& canvas)
{
    const double l = std::min(figure.left(), figure.right());
    const double r = std::max(figure.left(), figure.right());
    const double t = std::min(figure.top(), figure.bottom());
    const double b = std::max(figure.top(), figure.bottom());
    return r >= canvas.left() - handlesize && l <= canvas.right() + handlesize
        && b >= canvas.top() - handlesize && t <= canvas.bottom() + handlesize;
}

// The body as a prism, the one kind whose vertices the canvas edits; null for the others.
PolygonPrismItem* asPrism(MassItem* item)
{
    // The switch has no default, so a compiler can warn about a kind that is not handled; the
    // return after it covers values outside the enumeration.
    switch (item->kind()) {
    case BodyKind::PolygonPrism:
        return static_cast<PolygonPrismItem*>(item);
    case BodyKind::Sphere:
    case BodyKind::Cylinder:
    case BodyKind::Cloud:
        return nullptr;
    }
    return nullptr;
}

// The radius (metres) of a body that has a scale handle; false for the others.
bool scaleRadius(MassItem* item, double& radius)
{
    if (!item->hasRadius())
        return false;
    radius = item->getRadius();
    return true;
}

// Per prism, the nearest of its n parts (vertices or edges) to the pointer: distance(prism, k)
// is the pixel distance to part k, negative where the part does not count. An entry starts at
// 10000 and part 0; the prisms and part positions go to the two lists, the distances (truncated)
// are returned, all in the same order.
template <class Distance>
std::vector<int> nearestParts(const std::vector<PolygonPrismItem*>& eligible,
    std::vector<PolygonPrismItem*>& prisms, std::vector<int>& parts, Distance distance)
{
    std::vector<int> distances;
    for (PolygonPrismItem* prism : eligible) {
        double best = 10000;
        int bestpart = 0;
        const int n = prism->vertexCount();
        for (int k = 0; k < n; ++k) {
            const double d = distance(prism, k);
            // The strict comparison keeps the first of several equally near parts, and the test
            // for a negative value drops parts that do not count.
            if (d >= 0 && d < best) {
                best = d;
                bestpart = k;
            }
        }
        // Truncation widens the whole-pixel limits of the callers slightly: an edge at 9.8 pixels
        // is reported as 9 and still passes the menu's limit of 9.
        distances.push_back(int(best));
        prisms.push_back(prism);
        parts.push_back(bestpart);
    }
    return distances;
}

}

// The pictures are compiled into this static library; a resource there is registered only when
// asked for, or the linker drops it.
static void initHandlePictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(crosssection);
        return true;
    }();
    (void)done;
}

namespace {

// A handle's picture, decoded once for every canvas: a project of many sections makes many.
QPixmap sharedPixmap(const QString& resource)
{
    initHandlePictures();
    QPixmap pixmap;
    if (!QPixmapCache::find(resource, &pixmap)) {
        pixmap.load(resource);
        QPixmapCache::insert(resource, pixmap);
    }
    return pixmap;
}

}

CrossSectionScene::CrossSectionScene(
    QWidget* parent, const SectionDefinition* section, Project* project)
    : CanvasWidget(parent)
    , definition(section)
    , project(project)
    , scalearrows(sharedPixmap(QStringLiteral(":/scalearrows")))
    , movearrows(sharedPixmap(QStringLiteral(":/movearrows")))
{
    setAttribute(Qt::WA_MouseTracking);
    watchProject();
    // Space held with the left button pans; the canvas must see the key.
    setFocusPolicy(Qt::ClickFocus);
    hoverCheck(QPoint(0, 0));
    update();
}

CrossSectionScene::~CrossSectionScene() = default;

void CrossSectionScene::setProject(Project* p)
{
    project = p;
    watchProject();
}

void CrossSectionScene::watchProject()
{
    for (const QMetaObject::Connection& c : projectwatch)
        disconnect(c);
    projectwatch.clear();
    bodylayervalid = false;
    if (!project)
        return;
    // Whatever a body or a section can change reaches the canvas through one of these.
    auto drop = [this] { bodylayervalid = false; };
    projectwatch = { connect(project, &Project::bodyInserted, this, drop),
        connect(project, &Project::bodyRemoved, this, drop),
        connect(project, &Project::bodyChanged, this, drop),
        connect(project, &Project::sectionChanged, this, drop),
        connect(project, &Project::columnsChanged, this, drop),
        connect(project, &Project::effectsChanged, this, drop),
        connect(project, &Project::viewsChanged, this, drop),
        connect(project, &Project::previewChanged, this, drop),
        connect(project, &Project::appearanceChanged, this, drop) };
}

// mouseMoveEvent calls this on each move, so the repaint is limited to a real change of the flag.
void CrossSectionScene::setUiFlag(bool flag)
{
    const bool changed = flag != uiflag;
    uiflag = flag;
    if (changed)
        repaint();
}

double CrossSectionScene::sectionAngle() const
{
    if (paintheld)
        return heldangle;
    return std::atan2(definition->y2 - definition->y1, definition->x2 - definition->x1);
}

SectionMapping CrossSectionScene::mapping() const
{
    return paintheld ? heldmapping : SectionMapping::of(*definition, width());
}

QPointF CrossSectionScene::centerPixel(MassItem* item) const
{
    if (item->kind() == BodyKind::Cylinder) {
        auto* cylinder = static_cast<CylinderItem*>(item);
        return centerPixel(cylinder, cylinderCut(cylinder));
    }
    const Point c = item->getCenter();
    return finitePixel(pixelAt(alongLine(c.x, c.y), c.z));
}

QPointF CrossSectionScene::centerPixel(
    CylinderItem* cylinder, const scenegeometry::CylinderCut& cut) const
{
    const Point c = cylinder->getCenter();
    double along = alongLine(c.x, c.y);
    // A cylinder the plane cuts obliquely is drawn where its axis pierces the plane, which
    // lies off the centre's projection when the centre lies off the line.
    if (!cut.band && isCut(cylinder, cut))
        along = cut.along;
    return finitePixel(pixelAt(along, c.z));
}

scenegeometry::CylinderCut CrossSectionScene::cylinderCut(CylinderItem* cylinder) const
{
    const Point c = cylinder->getCenter();
    const double az = cylinder->getAzimuthrad();
    return scenegeometry::cylinderCut(cylinder->getRadius(),
        scenegeometry::acrossStrike(definition->x1, definition->y1, c.x, c.y, az),
        az + sectionAngle());
}

bool CrossSectionScene::isCut(CylinderItem* cylinder, const scenegeometry::CylinderCut& cut) const
{
    if (cut.band)
        return std::fabs(cylinder->getRadius()) > 0 && cut.halfheight > 0;
    return scenegeometry::overlaps(
        cut.along - cut.halfwidth, cut.along + cut.halfwidth, definition->xmin, definition->xmax);
}

double CrossSectionScene::scaleReach(MassItem* item) const
{
    double radius = 0;
    if (!scaleRadius(item, radius))
        return 0;
    return horizontalPixelsOf(radius) * radiusStretch(item);
}

double CrossSectionScene::radiusStretch(MassItem* item) const
{
    // The handle sits on the rim of the cut, which for an oblique cylinder is wider than the
    // radius.
    if (item->kind() != BodyKind::Cylinder)
        return 1;
    auto* cylinder = static_cast<CylinderItem*>(item);
    const double a = cylinder->getAzimuthrad() + sectionAngle();
    return scenegeometry::runsAlongStrike(a) ? 1 : 1 / std::fabs(scenegeometry::cosOf(a));
}

// Other orientations are drawn as a cut or a band whose corners are not the prism's vertices, so
// there is nothing on screen for the pointer to grab. A null prism is allowed and not eligible.
bool CrossSectionScene::isEligible(PolygonPrismItem* prism) const
{
    return prism && prism->isVisible()
        && scenegeometry::strikeAcrossSection(prism->getAzimuthrad() + sectionAngle());
}

std::vector<PolygonPrismItem*> CrossSectionScene::eligiblePrisms() const
{
    std::vector<PolygonPrismItem*> prisms;
    if (!definition || !project)
        return prisms;
    for (MassItem* item : project->bodies()) {
        PolygonPrismItem* prism = item ? asPrism(item) : nullptr;
        if (isEligible(prism))
            prisms.push_back(prism);
    }
    return prisms;
}

QPointF CrossSectionScene::vertexOffset(double u, double v, double az) const
{
    const double x1 = definition->x1;
    const double y1 = definition->y1;
    return QPointF(horizontalPixelsOf(alongLine(
                       x1 + u * scenegeometry::cosOf(az), y1 - u * scenegeometry::sinOf(az))),
        verticalPixelsOf(-v));
}

QPointF CrossSectionScene::vertexPixel(PolygonPrismItem* prism, int k, bool truncate) const
{
    const std::vector<Point>& vertices = prism->vertexList();
    if (k < 0 || k >= int(vertices.size()))
        return QPointF();
    // A vertex at infinity lies far beyond the canvas, where no pointer reaches it.
    const double u
        = std::isinf(vertices[k].x) ? std::copysign(runonreach, vertices[k].x) : vertices[k].x;
    QPointF o = finitePixel(vertexOffset(u, vertices[k].y, prism->getAzimuthrad()));
    if (truncate)
        o = QPointF(toPixel(o.x()), toPixel(o.y()));
    return clampPixel(o + centerPixel(prism));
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
    ++paints;
    if (!definition || !project)
        return;
    // Nothing a paint draws from changes while it paints.
    heldmapping = mapping();
    heldangle = sectionAngle();
    heldline = sectiongeometry::LineProjection(
        heldmapping.x1, heldmapping.y1, heldmapping.x2, heldmapping.y2);
    heldpixels = heldmapping.pixels();
    paintheld = true;
    struct Release
    {
        bool& held;
        ~Release() { held = false; }
    } release { paintheld };

    const std::vector<MassItem*>& items = project->bodies();
    // Asked once: the search for the hovered body walks the list.
    painthot = aidsOn() ? hotIndex() : -1;
    bydensity = definition->colouring == BodyColouring::Density;
    if (bydensity)
        // Centred on the rock around the bodies: a body at the reference pulls nothing and is
        // drawn neutral; without a reference the densities are contrasts, centred on none.
        paintscale = densityscale::scaleOf(items, project->getReferenceDensity().value_or(0));
    if (picturemode) {
        drawBodies(painter, items);
    } else {
        // The bodies as drawn last, while nothing they are drawn from has changed: a pointer
        // moving from body to body repaints the handles and names, not a model of many bodies.
        BodyLayerKey key;
        key.mapping = mapping();
        key.size = size();
        key.ratio = devicePixelRatioF();
        key.aids = aidsOn();
        key.skiphidden = skiphidden;
        key.reduced = reduceddrawing;
        key.count = items.size();
        key.bydensity = bydensity;
        key.scale = bydensity ? paintscale : densityscale::Scale();
        if (!bodylayervalid || !(key == bodylayerkey)) {
            bodylayer = QImage(size() * key.ratio, QImage::Format_ARGB32_Premultiplied);
            bodylayer.setDevicePixelRatio(key.ratio);
            QPainter layer(&bodylayer);
            layer.setFont(painter.font());
            layer.setPen(painter.pen());
            layer.fillRect(rect(), Qt::white);
            // Without the hovered body's scale handle, which comes and goes with the pointer.
            layerpaint = true;
            drawBodies(layer, items);
            layerpaint = false;
            bodylayerkey = key;
            bodylayervalid = true;
            ++bodylayerdraws;
        }
        painter.drawImage(QPointF(0, 0), bodylayer);
        if (painthot >= 0 && items[size_t(painthot)]->hasRadius())
            drawScaleHandleBetween(painter, items);
    }
    // Over the bodies, so that a body reaching the surface hides no station.
    drawObservations(painter);
    // The hovered body's marks go over every figure, so that a body above it hides none.
    const int hot = hotIndex();
    if (hot >= 0)
        drawCommonMarks(painter, hot, items[size_t(hot)]);
    // The legend takes a corner of the plot that no body covers, before the names are placed.
    legendrect = QRectF();
    if (bydensity) {
        const QRectF plot(panemargins::left, 0, width() - panemargins::left - panemargins::right,
            height() - panemargins::bottom);
        std::vector<QRectF> areas;
        areas.reserve(size_t(handlerects.size()));
        for (int i = 0; i < handlerects.size() && i < int(items.size()); ++i) {
            if (items[size_t(i)] && items[size_t(i)]->isVisible())
                areas.push_back(handlerects[i]);
        }
        // Nor over the stations, where a corner without them is left.
        for (const QRect& r : obsrects)
            areas.push_back(QRectF(r));
        legendrect = densityscale::legendPlace(plot, legendSize(painter.fontMetrics()), areas);
    }
    drawLabels(painter, items);
    if (bydensity)
        drawLegend(painter);

    const int w = width(), h = height();
    // The tint sets the scroll strips apart on screen; a picture for a report keeps white paper.
    const QColor margin = picturemode ? QColor(Qt::white) : marginColor;
    painter.fillRect(QRect(0, 0, panemargins::left, h), margin);
    painter.fillRect(QRectF(w - panemargins::right, 0, panemargins::right, h), margin);
    painter.fillRect(QRect(0, h - panemargins::bottom, w, panemargins::bottom), margin);
    drawScale(painter);
    drawDistanceAxis(painter);
    drawAxisLabels(painter);
    paintheld = false;
    if (!picturemode)
        paintTool(painter);
}

void CrossSectionScene::drawBodies(QPainter& painter, const std::vector<MassItem*>& items)
{
    handlerects.resize(int(items.size()));
    projected.fill(false, int(items.size()));
    ++paintserial;

    const int hotbody = painthot;
    findHiddenFigures(painter, items);
    const QPen pen = painter.pen();
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        // The next bodies to be drawn are asked for ahead of their turn, as in the search.
        const int ahead = i - int(prefetchahead);
        if (ahead >= 0 && !hiddenfigures[size_t(ahead)])
            __builtin_prefetch(items[size_t(ahead)]);
        // Its place is known from the search; only the hovered body's handle goes in between.
        // Asked first: most bodies of a crowded model are hidden, and are not read again.
        if (hiddenfigures[size_t(i)] && i != hotbody)
            continue;
        MassItem* item = items[size_t(i)];
        if (!item || !item->isVisible())
            continue;
        // The search found the ellipse or rectangle of a sphere or a cylinder, which is drawn
        // as drawBody draws it.
        const Cover shape = i != hotbody && size_t(i) < figureshapes.size()
            ? Cover(figureshapes[size_t(i)])
            : Cover::None;
        if (shape != Cover::None) {
            if (!item->isActive())
                painter.setPen(
                    QPen(QColor(90, 90, 90), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
            if (projected[i])
                setProjectedPen(painter, item);
            else
                painter.setBrush(bodyBrush(item));
            drawFigure(painter, figurerects[size_t(i)], shape);
            painter.setPen(pen);
            continue;
        }
        // An inactive body adds nothing to the sums: faded, hatched and outlined in dashes.
        if (!item->isActive())
            painter.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        drawBody(painter, i, item);
        painter.setPen(pen);
    }
    // Outlines of prisms that this paint did not draw (removed, hidden, cut obliquely) go.
    outlines.resize(std::min(outlines.size(), items.size()));
    for (PrismOutline& o : outlines) {
        // Most entries are of spheres and cylinders, and hold none.
        if (o.prism && o.paint != paintserial)
            o = PrismOutline();
    }
}

void CrossSectionScene::drawScaleHandleBetween(
    QPainter& painter, const std::vector<MassItem*>& items)
{
    // The scale handle lies on the hovered body, under those above it. Where its picture goes
    // the bodies are drawn again from the white ground, with the handle in its turn: those whose
    // figure can reach there, which only a few do.
    MassItem* hot = items[size_t(painthot)];
    const QRectF& area = handlerects[painthot];
    const QPointF h = hot->kind() == BodyKind::Cylinder
        ? QPointF(area.center().x() + scaleReach(hot), area.center().y())
        : QPointF(area.x() + area.width(), area.y() + area.height() / 2);
    const QRect place(QPoint(toPixel(h.x() - handlesize / 2), toPixel(h.y() - handlesize / 2)),
        scalearrows.size() / scalearrows.devicePixelRatio());
    painter.save();
    painter.setClipRect(place, Qt::IntersectClip);
    painter.fillRect(place, Qt::white);
    const QPen pen = painter.pen();
    const QRectF reach = QRectF(place).adjusted(-5, -5, 5, 5);
    for (int i = std::min(int(items.size()), handlerects.size()) - 1; i >= 0; --i) {
        MassItem* item = items[size_t(i)];
        if (!item || !item->isVisible() || !handlerects[i].normalized().intersects(reach))
            continue;
        if (!item->isActive())
            painter.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        drawBody(painter, i, item);
        painter.setPen(pen);
    }
    painter.restore();
}

void CrossSectionScene::drawObservations(QPainter& painter)
{
    const ObservationSet* set = definition->observationset;
    if (!set)
        return;
    const std::vector<Point>& points = set->pointList();
    const int count = int(points.size());
    StationDrawing key;
    key.set = set;
    key.version = set->pointsVersion();
    key.mapping = mapping();
    key.size = size();
    key.reduce = reducedDrawing(size_t(count));
    if (!stationsvalid || !(key == stationsdrawn)) {
        projectStations(points, key.reduce);
        stationsdrawn = key;
        stationsvalid = true;
    }
    const int n = obsline.size();
    if (n > 1 && obslineinrange) {
        painter.drawPolyline(obsline.constData(), n);
    } else if (n > 1) {
        // A line to a station far outside keeps its direction, cut at the pixel limit.
        for (int k = 1; k < n; ++k) {
            QLineF segment(obsline[k - 1], obsline[k]);
            if (scenegeometry::clipLine(segment))
                painter.drawLine(segment);
        }
    }
    // The point marks go to the engine in one call: thousands of single fills cost more than
    // the whole polyline.
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(obsrects.constData(), obsrects.size());
    painter.setPen(pen);
    painter.setBrush(brush);
}

void CrossSectionScene::projectStations(const std::vector<Point>& points, bool reduce)
{
    const int count = int(points.size());
    obspixels.resize(count);
    for (int k = 0; k < count; ++k) {
        obspixels[k] = finitePixel(
            pixelAt(alongLine(points[size_t(k)].x, points[size_t(k)].y), points[size_t(k)].z));
    }
    // A long line draws what each pixel column shows, not every station; through pixel centres
    // it draws exactly the same pixels.
    obscentres.resize(count);
    for (int k = 0; k < count; ++k)
        obscentres[k] = polylinereduction::pixelCentre(obspixels[k]);
    obsline = reduce ? polylinereduction::reduceRuns(obscentres) : obscentres;
    obslineinrange = true;
    for (const QPointF& p : obsline)
        obslineinrange = obslineinrange && scenegeometry::inPixelRange(p);
    polylinereduction::DotSieve sieve(width(), height());
    obsrects.resize(0);
    for (int k = 0; k < count; ++k) {
        const QRect r(toPixel(obspixels[k].x() - 1), toPixel(obspixels[k].y() - 1), 3, 3);
        if (!reduce || sieve.take(r.topLeft()))
            obsrects.append(r);
    }
}

void CrossSectionScene::drawBody(QPainter& painter, int i, MassItem* item)
{
    // A cylinder's cut places its centre too, and a sphere's distance along the section tells
    // whether the section cuts it; worked out once.
    scenegeometry::CylinderCut cylindercut;
    double along = 0;
    QPointF c;
    if (item->kind() == BodyKind::Cylinder) {
        cylindercut = cylinderCut(static_cast<CylinderItem*>(item));
        c = centerPixel(static_cast<CylinderItem*>(item), cylindercut);
    } else if (item->kind() == BodyKind::Sphere) {
        const Point centre = item->getCenter();
        along = alongLine(centre.x, centre.y);
        c = finitePixel(pixelAt(along, centre.z));
    } else {
        c = centerPixel(item);
    }
    const double cx = c.x();
    const double cy = c.y();
    switch (item->kind()) {
    case BodyKind::Sphere: {
        const double radius = static_cast<SphereItem*>(item)->getRadius();
        const double r = finitePixel(horizontalPixelsOf(radius));
        const Point centre = item->getCenter();
        projected[i] = !scenegeometry::sphereCutInRange(
            scenegeometry::planeOffset(
                definition->x1, definition->y1, definition->x2, definition->y2, centre.x, centre.y),
            radius, along, definition->xmin, definition->xmax);
        // The search for hidden figures draws none: the pen and brush would only be undone.
        if (!findinghidden && projected[i])
            setProjectedPen(painter, item);
        else if (!findinghidden)
            painter.setBrush(bodyBrush(item));
        // From its edges, so that a circle far larger than the canvas still covers it.
        const double rv = finitePixel(verticalPixelsOf(radius));
        const QRectF area = clampPixel(QRectF(QPointF(cx - r, cy - rv), QPointF(cx + r, cy + rv)));
        if (figureShows(i, area, Cover::Ellipse, !projected[i] && opaqueFill(item)))
            drawFigure(painter, area, Cover::Ellipse);
        handlerects[i] = area;
        drawScaleHandle(painter, i, QPointF(area.x() + area.width(), area.y() + area.height() / 2));
        break;
    }
    case BodyKind::Cylinder: {
        auto* cylinder = static_cast<CylinderItem*>(item);
        const scenegeometry::CylinderCut& cut = cylindercut;
        projected[i] = !isCut(cylinder, cut);
        if (!findinghidden && projected[i])
            setProjectedPen(painter, item);
        else if (!findinghidden)
            painter.setBrush(bodyBrush(item));
        const double z = item->getCenter().z;
        QRectF area;
        if (cut.band) {
            // Along the axis the plane runs through (or beside) it over the whole section.
            const double h = projected[i] ? std::fabs(cylinder->getRadius()) : cut.halfheight;
            const double left = finitePixel(pixelAt(definition->xmin, 0).x());
            const double right = finitePixel(pixelAt(definition->xmax, 0).x());
            const double top = finitePixel(pixelAt(0, z + h).y());
            const double bottom = finitePixel(pixelAt(0, z - h).y());
            area = clampPixel(QRectF(QPointF(left, top), QPointF(right, bottom)));
            if (figureShows(i, area, Cover::Rect, !projected[i] && opaqueFill(item)))
                drawFigure(painter, area, Cover::Rect);
        } else {
            // From its edges, as a sphere, so that an ellipse far larger than the canvas still
            // covers it; elevations exaggerated as everything else.
            const double w = finitePixel(horizontalPixelsOf(cut.halfwidth));
            const double h = finitePixel(verticalPixelsOf(cut.halfheight));
            area = clampPixel(QRectF(QPointF(cx - w, cy - h), QPointF(cx + w, cy + h)));
            if (figureShows(i, area, Cover::Ellipse, !projected[i] && opaqueFill(item)))
                drawFigure(painter, area, Cover::Ellipse);
        }
        handlerects[i] = area;
        if (i == painthot)
            drawScaleHandle(
                painter, i, QPointF(area.center().x() + scaleReach(item), area.center().y()));
        break;
    }
    case BodyKind::Cloud: {
        const std::vector<Point>& points = static_cast<CloudItem*>(item)->pointList();
        const double x1 = definition->x1;
        const double y1 = definition->y1;
        scenegeometry::Bounds b;
        painter.setBrush(bodyBrush(item));
        // Points of a large cloud that fall on one pixel draw one dot: its last, so that dots
        // overlapping it cover it as they did.
        const bool reduce = reducedDrawing(points.size());
        cloudoffsets.resize(int(points.size()));
        for (size_t k = 0; k < points.size(); ++k) {
            const Point& p = points[k];
            const int ox = toPixel(horizontalPixelsOf(alongLine(x1 + p.x, y1 + p.y)));
            const int oy = toPixel(verticalPixelsOf(-p.z));
            b.add(ox, oy);
            cloudoffsets[int(k)] = QPoint(ox, oy);
        }
        handlerects[i] = clampPixel(b.isEmpty()
                ? QRectF(cx, cy, 0, 0)
                : QRectF(cx + b.minx, cy + b.miny, b.maxx - b.minx, b.maxy - b.miny));
        if (!figureShows(i, handlerects[i]))
            break;
        QHash<qint64, int> last;
        auto key
            = [](QPoint o) { return qint64((quint64(quint32(o.x())) << 32) | quint32(o.y())); };
        if (reduce) {
            for (int k = 0; k < cloudoffsets.size(); ++k)
                last.insert(key(cloudoffsets[k]), k);
        }
        for (int k = 0; k < cloudoffsets.size(); ++k) {
            const QPoint o = cloudoffsets[k];
            if (reduce && last.value(key(o)) != k)
                continue;
            painter.drawEllipse(clampPixel(QRectF(cx + (o.x() - 2), cy + (o.y() - 2), 4, 4)));
        }
        break;
    }
    case BodyKind::PolygonPrism: {
        auto* prism = static_cast<PolygonPrismItem*>(item);
        const double a = prism->getAzimuthrad() + sectionAngle();
        const PrismOutline& o = prismOutline(i, prism);
        const scenegeometry::Bounds& b = o.bounds;
        if (b.isEmpty()) {
            handlerects[i] = clampPixel(QRectF(cx, cy, 0, 0));
            return;
        }
        const Point centre = prism->getCenter();
        const double u0 = scenegeometry::acrossStrike(
            definition->x1, definition->y1, centre.x, centre.y, prism->getAzimuthrad());
        // A prism with ends is cut only where the section passes between them.
        projected[i] = prism->hasStrikeLimits()
            ? !scenegeometry::finitePrismCutInRange(
                o.umin, o.umax, u0, a, strikeStretch(prism), definition->xmin, definition->xmax)
            : !scenegeometry::strikeBodyCutInRange(
                o.umin, o.umax, u0, a, definition->xmin, definition->xmax);
        if (projected[i]) {
            drawProjectedPrism(painter, i, prism, o, a, c);
            break;
        }
        // Off the strike's normal the section cuts the prism obliquely or along its length; one
        // without end is always drawn as its cut, whose width the copies below would not keep.
        if (!scenegeometry::strikeAcrossSection(a) || prism->isUnbounded()) {
            drawPrismCut(painter, i, prism, a);
            break;
        }
        const int d = std::max(b.maxx - b.minx, b.maxy - b.miny);
        const double B = std::fabs(2 * d * scenegeometry::sinOf(a));
        handlerects[i] = clampPixel(
            QRectF(cx + b.minx - B / 2, cy + b.miny, b.maxx - b.minx + B, b.maxy - b.miny));
        if (!figureShows(i, handlerects[i]))
            break;
        const std::pair<int, int> shifts = scenegeometry::prismShifts(d, a);
        painter.setBrush(bodyBrush(item));
        // Along the strike's normal both copies fall on the same pixels: one is drawn (the
        // reference drawing keeps both).
        const bool twice = shifts.first != shifts.second || !o.reduce;
        const int m = o.outline.size();
        const bool crossing = prism->crossesItself();
        const int masssign = crossing
            ? pixelMassSign(prism, vertexOffset(1, 0, o.az).x() - vertexOffset(0, 0, o.az).x())
            : 0;
        for (int shift : { shifts.first, shifts.second }) {
            figure.resize(m);
            for (int k = 0; k < m; ++k)
                figure[k]
                    = clampPixel(QPointF(cx + shift + o.outline[k].x(), cy + o.outline[k].y()));
            if (crossing)
                drawCrossingFigure(painter, figure, masssign, bodyBrush(item));
            else
                painter.drawPolygon(figure, Qt::OddEvenFill);
            if (!twice)
                break;
        }
        // Marked wherever they can be dragged: a line a hair short of square across the strike
        // (a UTM line whose end is a few decimetres south of its start) as well.
        if (aidsOn() && scenegeometry::strikeAcrossSection(a)) {
            painter.setBrush(Qt::NoBrush);
            for (const QPoint& q : o.marks)
                painter.drawRect(clampPixel(QRectF(cx + (q.x() - 1), cy + (q.y() - 1), 3, 3)));
            if (!prism->vertexLinks().empty())
                drawLinkedVertices(painter, prism);
        }
        break;
    }
    }
}

void CrossSectionScene::drawFigure(QPainter& painter, const QRectF& area, Cover shape)
{
    // Smaller than a pixel and a half, an ellipse or a rectangle comes out as a stray pixel or
    // none at all: a dot in the colour of its outline shows that a body is there.
    constexpr double dot = 1.5;
    if (std::fabs(area.width()) < dot && std::fabs(area.height()) < dot) {
        const QPen& pen = painter.pen();
        const QColor ink = pen.style() == Qt::NoPen ? painter.brush().color() : pen.color();
        const QPointF c = area.center();
        painter.fillRect(QRect(toPixel(std::floor(c.x())), toPixel(std::floor(c.y())), 1, 1), ink);
        return;
    }
    if (shape == Cover::Rect)
        painter.drawRect(area);
    else
        painter.drawEllipse(area);
}

void CrossSectionScene::findHiddenFigures(QPainter& painter, const std::vector<MassItem*>& items)
{
    hiddenfigures.assign(items.size(), 0);
    figureshapes.assign(items.size(), char(Cover::None));
    figurerects.resize(items.size());
    coveredfigures = 0;
    if (!skiphidden)
        return;
    coveredwords = (std::max(0, width()) + 63) / 64;
    coveredpixels.assign(size_t(coveredwords) * size_t(std::max(0, height())), 0);
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    findinghidden = true;
    namenotes.assign(items.size(), NameNote::Ask);
    namenotespaint = paints;
    // The first body of the list is drawn last, on top.
    for (int i = 0; i < int(items.size()); ++i) {
        if (size_t(i) + prefetchahead < items.size()) {
            // A body's place and size lie past the fields of every body, on its next line.
            const char* ahead = reinterpret_cast<const char*>(items[size_t(i) + prefetchahead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        MassItem* item = items[size_t(i)];
        const bool visible = item && item->isVisible();
        noteName(i, item, visible);
        if (visible)
            drawBody(painter, i, item);
    }
    findinghidden = false;
    painter.setPen(pen);
    painter.setBrush(brush);
}

void CrossSectionScene::noteName(int i, const MassItem* item, bool visible)
{
    if (!visible)
        namenotes[size_t(i)] = NameNote::Invisible;
    else if (size_t(i) < labelwidths.size() && labelwidths[size_t(i)].width >= 0
        && labelwidths[size_t(i)].name.isSharedWith(item->getName()))
        namenotes[size_t(i)] = NameNote::Measured;
}

bool CrossSectionScene::figureShows(int i, const QRectF& area, Cover cover, bool opaque)
{
    if (!onCanvas(area, rect())) {
        if (findinghidden)
            hiddenfigures[size_t(i)] = 1;
        return false;
    }
    if (!findinghidden)
        return size_t(i) >= hiddenfigures.size() || !hiddenfigures[size_t(i)];
    const int w = width(), h = height();
    const QRectF a = area.normalized();
    // Every pixel the figure may touch: the pen of an ellipse's or a rectangle's outline reaches
    // a pixel beyond its area at most, a prism's vertex squares and a cloud's dots a few.
    const int reach = cover == Cover::None ? 4 : 2;
    const int x0 = std::max(0, int(std::floor(a.left())) - reach);
    const int x1 = std::min(w - 1, int(std::ceil(a.right())) + reach);
    const int y0 = std::max(0, int(std::floor(a.top())) - reach);
    const int y1 = std::min(h - 1, int(std::ceil(a.bottom())) + reach);
    bool hidden = true;
    for (int y = y0; y <= y1 && x0 <= x1 && hidden; ++y)
        hidden = rowCovered(coveredpixels.data() + size_t(y) * size_t(coveredwords), x0, x1);
    hiddenfigures[size_t(i)] = hidden;
    coveredfigures += hidden && x0 <= x1 && y0 <= y1;
    if (!hidden) {
        figureshapes[size_t(i)] = char(cover);
        figurerects[size_t(i)] = area;
    }
    if (hidden || !opaque || cover == Cover::None)
        return false;
    // The pixels whose centres lie well inside the outline, where the fill paints whatever the
    // pen does at the rim and however the curve is flattened.
    constexpr double margin = 1.5;
    const QPointF c = a.center();
    const double ra = a.width() / 2 - margin, rb = a.height() / 2 - margin;
    if (!(ra > 0 && rb > 0))
        return false;
    const int top = std::max(0, int(std::ceil(c.y() - rb - 0.5)));
    const int bottom = std::min(h - 1, int(std::floor(c.y() + rb - 0.5)));
    for (int y = top; y <= bottom; ++y) {
        double half = ra;
        if (cover == Cover::Ellipse) {
            const double t = (y + 0.5 - c.y()) / rb;
            if (t * t >= 1)
                continue;
            half = ra * std::sqrt(1 - t * t);
        }
        const int from = std::max(0, int(std::ceil(c.x() - half - 0.5)));
        const int to = std::min(w - 1, int(std::floor(c.x() + half - 0.5)));
        if (from <= to)
            coverRow(coveredpixels.data() + size_t(y) * size_t(coveredwords), from, to);
    }
    return false;
}

bool CrossSectionScene::opaqueFill(MassItem* item) const
{
    // An inactive body's hatching lies on an opaque tile.
    return !item->isActive() || fillColour(item).alpha() == 255;
}

const CrossSectionScene::PrismOutline& CrossSectionScene::prismOutline(
    int i, PolygonPrismItem* prism)
{
    const std::vector<Point>& vertices = prism->vertexList();
    PrismOutline key;
    key.version = prism->verticesVersion();
    key.az = prism->getAzimuthrad();
    key.mapping = mapping();
    // Offsets from the prism's centre pixel are the vertices' distances along the line and up
    // at the scale: they do not move with the view's placement, and a pan keeps them.
    key.scale = key.mapping.pixelsPerMetre();
    key.mapping.zoffset = 0;
    key.mapping.from = key.mapping.to = key.mapping.xmin = key.mapping.xmax = 0;
    key.reduce = reducedDrawing(vertices.size());
    key.prism = prism;
    key.paint = paintserial;
    if (outlines.size() <= size_t(i))
        outlines.resize(size_t(i) + 1);
    PrismOutline& kept = outlines[size_t(i)];
    if (kept.prism == prism && kept.sameKey(key)) {
        kept.paint = paintserial;
        return kept;
    }
    std::vector<Point> bounded;
    std::vector<int> from;
    const std::vector<Point>& drawn = drawnVertices(prism, bounded, from);
    // Across from the vertices themselves, infinities included; up from the drawn outline, in
    // which an infinite vertex's own depth has no part.
    for (const Point& v : vertices) {
        key.umin = std::min(key.umin, v.x);
        key.umax = std::max(key.umax, v.x);
    }
    for (const Point& v : drawn) {
        key.vmin = std::min(key.vmin, v.y);
        key.vmax = std::max(key.vmax, v.y);
    }
    const int n = int(drawn.size());
    QVector<QPoint> all(n);
    for (int k = 0; k < n; ++k) {
        const Point& v = drawn[size_t(k)];
        const QPointF o = vertexOffset(v.x, v.y, key.az);
        all[k] = QPoint(toPixel(o.x()), toPixel(o.y()));
        key.bounds.add(all[k].x(), all[k].y());
    }
    if (prism->isUnbounded()) {
        // Marks only on the vertices that are somewhere.
        key.outline = key.reduce ? polylinereduction::reduceOutline(all) : all;
        for (int k = 0; k < n; ++k) {
            if (!std::isinf(vertices[size_t(from[size_t(k)])].x))
                key.marks.append(all[k]);
        }
    } else if (key.reduce) {
        key.outline = polylinereduction::reduceOutline(all);
        // Each vertex square once: the same square drawn again changes nothing.
        std::vector<quint64> keys;
        for (const QPoint& q : polylinereduction::dropRepeats(all.constData(), n))
            keys.push_back((quint64(quint32(q.x())) << 32) | quint32(q.y()));
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        key.marks.reserve(int(keys.size()));
        for (quint64 k : keys)
            key.marks.append(QPoint(qint32(quint32(k >> 32)), qint32(quint32(k))));
    } else {
        key.outline = all;
        key.marks = all;
    }
    kept = std::move(key);
    return kept;
}

void CrossSectionScene::setProjectedPen(QPainter& painter, MassItem* item) const
{
    const QColor colour = item->isActive() ? fillColour(item) : QColor(90, 90, 90);
    // One pen for each colour, kept: a new pen for each of many bodies costs more than its
    // figure, and so does changing the colour of one the painter still holds.
    static std::vector<std::pair<QRgb, QPen>> pens;
    painter.setPen(keptForColour(pens, colour,
        [](const QColor& c) { return QPen(c, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin); }));
    painter.setBrush(Qt::NoBrush);
}

void CrossSectionScene::drawProjectedPrism(
    QPainter& painter, int i, PolygonPrismItem* prism, const PrismOutline& o, double a, QPointF c)
{
    if (!findinghidden)
        setProjectedPen(painter, prism);
    if (scenegeometry::runsAlongStrike(a)) {
        // Beside the plane for the whole section: the band it projects to, across the range,
        // or across the prism's length where it has ends (all of it when that lies outside).
        const double z = prism->getCenter().z;
        double from = definition->xmin;
        double to = definition->xmax;
        if (prism->hasStrikeLimits()) {
            const std::pair<double, double> stretch = strikeStretch(prism);
            if (scenegeometry::overlaps(stretch.first, stretch.second, from, to)) {
                from = std::max(from, stretch.first);
                to = std::min(to, stretch.second);
            } else {
                from = stretch.first;
                to = stretch.second;
            }
        }
        const double left = finitePixel(pixelAt(from, 0).x());
        const double right = finitePixel(pixelAt(to, 0).x());
        const double top = pixelAt(0, z + o.vmax).y();
        const double bottom = pixelAt(0, z + o.vmin).y();
        const QRectF r = clampPixel(QRectF(QPointF(left, top), QPointF(right, bottom)));
        if (figureShows(i, r)) {
            painter.drawRect(r);
            if (prism->crossesItself())
                painter.fillRect(r, crossingHatch());
        }
        handlerects[i] = r;
        return;
    }
    const scenegeometry::Bounds& b = o.bounds;
    handlerects[i]
        = clampPixel(QRectF(c.x() + b.minx, c.y() + b.miny, b.maxx - b.minx, b.maxy - b.miny));
    if (!figureShows(i, handlerects[i]))
        return;
    const int m = o.outline.size();
    figure.resize(m);
    for (int k = 0; k < m; ++k)
        figure[k] = clampPixel(QPointF(c.x() + o.outline[k].x(), c.y() + o.outline[k].y()));
    // Drawn without fill; one that crosses itself is still hatched, as where it is cut.
    if (prism->crossesItself())
        drawCrossingFigure(painter, figure, 0, Qt::NoBrush);
    else
        painter.drawPolygon(figure, Qt::OddEvenFill);
}

void CrossSectionScene::drawPrismCut(QPainter& painter, int i, PolygonPrismItem* prism, double a)
{
    const Point c = prism->getCenter();
    const double az = prism->getAzimuthrad();
    // The section's start across the strike from the prism's axis.
    const double u0 = (definition->x1 - c.x) * scenegeometry::cosOf(az)
        - (definition->y1 - c.y) * scenegeometry::sinOf(az);
    std::vector<Point> bounded;
    std::vector<int> from;
    const std::vector<Point>& vertices = drawnVertices(prism, bounded, from);
    if (!findinghidden)
        painter.setBrush(bodyBrush(prism));
    if (scenegeometry::runsAlongStrike(a)) {
        // The plane runs inside the prism (or beside it) for the whole section: bands.
        std::vector<QPointF>& uv = cutpoints;
        uv.clear();
        for (const Point& v : vertices)
            uv.emplace_back(v.x, v.y);
        QRectF area;
        // A prism with ends fills only the part of the range between them.
        const std::pair<double, double> stretch = strikeStretch(prism);
        const double left = pixelAt(std::max(definition->xmin, stretch.first), 0).x();
        const double right = pixelAt(std::min(definition->xmax, stretch.second), 0).x();
        for (const auto& band : scenegeometry::bandIntervals(uv, u0)) {
            const double top = pixelAt(0, c.z + band.second).y();
            const double bottom = pixelAt(0, c.z + band.first).y();
            const QRectF r = clampPixel(QRectF(QPointF(left, top), QPointF(right, bottom)));
            // Drawn whatever lies above it, and covering nothing for the figures below.
            if (!findinghidden) {
                painter.drawRect(r);
                if (prism->crossesItself())
                    painter.fillRect(r, crossingHatch());
            }
            area = area.isNull() ? r : area.united(r);
        }
        handlerects[i]
            = area.isNull() ? clampPixel(QRectF(centerPixel(prism), QSizeF(0, 0))) : area;
        return;
    }
    // The cut in metres (along the section, elevation); a prism with ends keeps the part of it
    // where the plane passes between them.
    std::vector<QPointF>& cut = cutpoints;
    cut.clear();
    for (const Point& v : vertices)
        cut.emplace_back(scenegeometry::cutDistance(v.x, u0, a), c.z + v.y);
    if (prism->hasStrikeLimits()) {
        const std::pair<double, double> stretch = strikeStretch(prism);
        cut = scenegeometry::clipToStretch(cut, stretch.first, stretch.second);
    }
    const int n = int(cut.size());
    figure.resize(n);
    scenegeometry::Bounds b;
    for (int k = 0; k < n; ++k) {
        const QPointF q = clampPixel(finitePixel(pixelAt(cut[size_t(k)].x(), cut[size_t(k)].y())));
        figure[k] = q;
        b.add(toPixel(q.x()), toPixel(q.y()));
    }
    if (b.isEmpty()) {
        handlerects[i] = clampPixel(QRectF(centerPixel(prism), QSizeF(0, 0)));
        return;
    }
    handlerects[i] = QRectF(b.minx, b.miny, b.maxx - b.minx, b.maxy - b.miny);
    // One without end has its handles and name on the part the plot shows, not a million
    // pixels away at the middle of its drawing.
    if (prism->isUnbounded()) {
        const QRectF shown = handlerects[i].intersected(QRectF(panemargins::left, 0,
            width() - panemargins::left - panemargins::right, height() - panemargins::bottom));
        if (!shown.isEmpty())
            handlerects[i] = shown;
    }
    if (!figureShows(i, handlerects[i]))
        return;
    if (prism->crossesItself()) {
        const double along = pixelAt(scenegeometry::cutDistance(1, u0, a), 0).x()
            - pixelAt(scenegeometry::cutDistance(0, u0, a), 0).x();
        drawCrossingFigure(painter, figure, pixelMassSign(prism, along), bodyBrush(prism));
    } else {
        painter.drawPolygon(figure, Qt::OddEvenFill);
    }
    if (!prism->isUnbounded() || findinghidden)
        return;
    const QRectF plot(panemargins::left, 0, width() - panemargins::left - panemargins::right,
        height() - panemargins::bottom);
    drawRunOnMarks(painter, figure, from, prism->vertexList(), plot);
    // Marked wherever they can be dragged: a line a hair short of square across the strike
    // (a UTM line whose end is a few decimetres south of its start) as well.
    if (aidsOn() && scenegeometry::strikeAcrossSection(a)) {
        painter.setBrush(Qt::NoBrush);
        for (int k = 0; k < n; ++k) {
            if (!std::isinf(prism->vertexList()[size_t(from[size_t(k)])].x))
                painter.drawRect(clampPixel(QRectF(figure[k].x() - 1, figure[k].y() - 1, 3, 3)));
        }
        if (!prism->vertexLinks().empty())
            drawLinkedVertices(painter, prism);
        painter.setBrush(bodyBrush(prism));
    }
}

std::pair<double, double> CrossSectionScene::strikeStretch(PolygonPrismItem* prism) const
{
    const Point c = prism->getCenter();
    const double az = prism->getAzimuthrad();
    return scenegeometry::strikeStretch(
        scenegeometry::alongStrike(definition->x1, definition->y1, c.x, c.y, az),
        az + sectionAngle(), prism->getStrikeFrom(), prism->getStrikeTo());
}

void CrossSectionScene::drawScaleHandle(QPainter& painter, int i, QPointF h)
{
    if (!findinghidden && !layerpaint && i == painthot)
        painter.drawPixmap(
            QPoint(toPixel(h.x() - handlesize / 2), toPixel(h.y() - handlesize / 2)), scalearrows);
}

int CrossSectionScene::pixelMassSign(const PolygonPrismItem* prism, double alongpixels)
{
    // Rows run down, so the map mirrors unless the columns run against u.
    return scenegeometry::massSign(twiceSignedArea(prism->vertexList()), alongpixels < 0 ? 1 : -1);
}

void CrossSectionScene::drawCrossingFigure(
    QPainter& painter, const QPolygonF& figure, int masssign, const QBrush& brush) const
{
    if (masssign != 0 && brush.style() != Qt::NoBrush) {
        for (const scenegeometry::Span& s :
            scenegeometry::windingSpans(figure, masssign, 0, height() - 1))
            painter.fillRect(QRect(s.x0, s.y, s.x1 - s.x0, 1), brush);
    }
    const QPen pen = painter.pen();
    painter.setPen(Qt::NoPen);
    painter.setBrush(crossingHatch());
    painter.drawPolygon(figure, Qt::WindingFill);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(figure);
    painter.setBrush(brush);
}

QColor CrossSectionScene::fillColour(MassItem* item) const
{
    if (bydensity && densityscale::hasDensity(item))
        return paintscale.colour(item->getDensity());
    return item->getColor();
}

QBrush CrossSectionScene::bodyBrush(MassItem* item) const
{
    if (bydensity && item->isActive() && densityscale::hasDensity(item)) {
        // One brush for each step of the scale, made the first time it is needed.
        static std::vector<QBrush> levels = std::vector<QBrush>(size_t(densityscale::levels));
        const int level = paintscale.level(item->getDensity());
        QBrush& brush = levels[size_t(level)];
        if (brush.style() == Qt::NoBrush)
            brush = QBrush(densityscale::levelColour(level));
        return brush;
    }
    const QColor colour = fillColour(item);
    if (item->isActive()) {
        // Kept for each colour, as the projected pens.
        static std::vector<std::pair<QRgb, QBrush>> brushes;
        return keptForColour(brushes, colour, [](const QColor& c) { return QBrush(c); });
    }
    // A pale ground of the colour, crossed by its hatching.
    QPixmap tile(8, 8);
    QColor pale = colour;
    pale.setAlpha(70);
    tile.fill(Qt::white);
    QPainter p(&tile);
    p.fillRect(tile.rect(), pale);
    p.setPen(colour);
    p.drawLine(0, 7, 7, 0);
    p.end();
    return QBrush(tile);
}

int CrossSectionScene::hotIndex() const
{
    // The body a press at the pointer would take; else the first whose area is hovered.
    const std::vector<MassItem*>* items = project ? &project->bodies() : nullptr;
    const int pick = pickedBody();
    if (pick >= 0 && pick < hovered.size() && hovered[pick] && (*items)[size_t(pick)]->isVisible())
        return pick;
    if (items && takenbody >= 0 && takenbody < hovered.size() && takenbody < int(items->size())
        && hovered[takenbody] && (*items)[size_t(takenbody)]
        && (*items)[size_t(takenbody)]->isVisible())
        return takenbody;
    for (int i = 0; i < hovered.size(); ++i) {
        if (hovered[i] && items && i < int(items->size()) && (*items)[size_t(i)]
            && (*items)[size_t(i)]->isVisible())
            return i;
    }
    return -1;
}

// The small cross, open in the middle, marks the body's centre, while the move picture goes to the
// middle of its drawn area. The two can differ, for example for a prism whose vertices lie to one
// side of its centre.
void CrossSectionScene::drawCommonMarks(QPainter& painter, int i, MassItem* item)
{
    if (!aidsOn())
        return;
    const QPointF c = clampPixel(centerPixel(item));
    const QPointF h = handlerects[i].center();
    const double cx = c.x();
    const double cy = c.y();
    painter.drawLine(QPointF(cx, cy - 4), QPointF(cx, cy - 1));
    painter.drawLine(QPointF(cx, cy + 4), QPointF(cx, cy + 1));
    painter.drawLine(QPointF(cx - 4, cy), QPointF(cx - 1, cy));
    painter.drawLine(QPointF(cx + 4, cy), QPointF(cx + 1, cy));
    painter.drawPixmap(
        QPoint(toPixel(h.x() - handlesize / 2), toPixel(h.y() - handlesize / 2)), movearrows);
}

void CrossSectionScene::drawLabels(QPainter& painter, const std::vector<MassItem*>& items)
{
    if (!uiflag && !picturemode)
        return;
    const int hot = aidsOn() ? hotIndex() : -1;
    QFont bold = painter.font();
    bold.setWeight(75);
    const QFontMetrics fm(bold);
    // The hovered body says when it is drawn where it projects rather than where it is cut, and
    // a prism with ends says how far it reaches along its strike.
    auto text = [&](int i) {
        const QString name = labelText(i, items[size_t(i)]);
        QString shown = i == hot && i < projected.size() && projected[i]
            ? name + QStringLiteral(" (projected)")
            : name;
        const PolygonPrismItem* prism = i == hot ? asPrism(items[size_t(i)]) : nullptr;
        if (prism && prism->hasStrikeLimits())
            shown = shown.isEmpty() ? prism->strikeText()
                                    : shown.trimmed() + QStringLiteral(": ") + prism->strikeText();
        return shown;
    };
    const QRectF plot(panemargins::left, 0, width() - panemargins::left - panemargins::right,
        height() - panemargins::bottom);
    // The bodies as the search for hidden figures of this paint saw them, with the widths it
    // compared their names with.
    bool noted = namenotespaint == paints && namenotes.size() == items.size();
    // What a label holds changed: none of the widths measured holds.
    if (labelwidthsfont != bold || labelwidthscontent != definition->labels) {
        labelwidths.clear();
        labelsources.clear();
        labelwidthsfont = bold;
        labelwidthscontent = definition->labels;
        noted = false;
    }
    if (definition->labels != BodyLabels::Name)
        labelsources.resize(items.size());
    const int labelunit = Units::displaydensityunit * 2 + Units::displaymassunit;
    labelwidths.resize(items.size());
    const int lineheight = fm.height();
    labelbodies.clear();
    labelplaces.clear();
    labelplacement::Placer placer(plot);
    // No name over the legend.
    if (!legendrect.isNull())
        placer.take(legendrect);
    // Where the hovered body's name goes when it finds no free place: its first.
    QRectF hotfallback;
    // Names of the bodies on top are placed first; the hovered one goes first of all. Each is
    // placed as it comes, so that only the places taken are kept.
    auto placeName = [&](int i) {
        MassItem* item = items[size_t(i)];
        LabelWidth* kept = nullptr;
        const NameNote note = noted ? namenotes[size_t(i)] : NameNote::Ask;
        if (i != hot && note == NameNote::Invisible)
            return;
        if (i != hot && note == NameNote::Measured) {
            kept = &labelwidths[size_t(i)];
            if (!kept->named)
                return;
        } else if (i != hot) {
            if (!item || !item->isVisible())
                return;
            // Measured again only when the body's name is another string than last time.
            const QString& name = item->getName();
            kept = &labelwidths[size_t(i)];
            if (definition->labels != BodyLabels::Name) {
                // Written and measured again only when the name, the value or its unit changed.
                const double value = item->getFittedValue();
                LabelSource& source = labelsources[size_t(i)];
                if (kept->width < 0 || !(source.value == value) || source.unit != labelunit
                    || !source.name.isSharedWith(name)) {
                    const QString label = labelText(i, item);
                    if (kept->width < 0 || kept->name != label) {
                        kept->named = !label.isEmpty();
                        kept->width = kept->named ? fm.horizontalAdvance(label) : 0;
                        kept->name = label;
                    }
                    source = { name, value, labelunit };
                }
            } else if (!kept->name.isSharedWith(name)) {
                if (kept->width < 0 || kept->name != name) {
                    kept->named = !name.isEmpty();
                    kept->width = kept->named ? fm.horizontalAdvance(name) : 0;
                }
                kept->name = name;
            }
            if (!kept->named)
                return;
        }
        labelbodies.push_back(i);
        labelplaces.emplace_back();
        // Every place of a label starts left of its body's right edge (and a gap) and ends right
        // of its left edge, and lies within a label's height (and a gap) of it: a body farther
        // off the plot than that has no name to place, and its name is not measured.
        const QRectF& a = handlerects[i];
        const double reach = 3 + lineheight;
        if (i != hot
            && (std::max(a.left(), a.right()) + 3 < plot.left()
                || std::min(a.left(), a.right()) - 3 > plot.right()
                || std::max(a.top(), a.bottom()) + reach < plot.top()
                || std::min(a.top(), a.bottom()) - reach > plot.bottom()))
            return;
        const int width = kept ? kept->width : fm.horizontalAdvance(text(i));
        QRectF places[labelplacement::candidatecount];
        labelplacement::candidates(a, QSizeF(width + 2, lineheight), places);
        if (i == hot)
            hotfallback = places[0];
        const int k = placer.takeFirst(places, labelplacement::candidatecount);
        if (k >= 0)
            labelplaces.back() = places[k];
    };
    if (hot >= 0)
        placeName(hot);
    for (int i = 0; i < int(items.size()) && i < handlerects.size(); ++i) {
        // The bodies lie all over memory; each is asked for ahead of its turn.
        if (!noted && size_t(i) + prefetchahead < items.size())
            __builtin_prefetch(items[size_t(i) + prefetchahead]);
        if (i != hot)
            placeName(i);
    }
    const QFont normal = painter.font();
    for (size_t k = 0; k < labelbodies.size(); ++k) {
        const int i = labelbodies[k];
        // A name with no free place shows while its body is under the pointer.
        if (labelplaces[k].isNull() && i != hot)
            continue;
        painter.setFont(i == hot ? bold : normal);
        painter.drawText(labelplaces[k].isNull() ? hotfallback : labelplaces[k],
            Qt::AlignLeft | Qt::AlignTop, text(i));
    }
    painter.setFont(normal);
}

QString CrossSectionScene::labelText(int, MassItem* item) const
{
    switch (definition->labels) {
    case BodyLabels::Name:
        return item->getName();
    case BodyLabels::Density:
        return densityscale::bodyDensityText(item);
    case BodyLabels::NameAndDensity:
        return item->getName().isEmpty()
            ? densityscale::bodyDensityText(item)
            : item->getName() + QStringLiteral(", ") + densityscale::bodyDensityText(item);
    }
    return item->getName();
}

// The legend: the scale as a bar from its highest density at the top to its lowest, ticks with
// their values on its right, and the quantity with its unit above.
namespace {
constexpr int legendbar = 14;
constexpr int legendbarheight = 120;
constexpr int legendpad = 5;
}

QSizeF CrossSectionScene::legendSize(const QFontMetrics& fm) const
{
    int widest = fm.horizontalAdvance(QStringLiteral("Density (%1)").arg(Units::densitySuffix()));
    int ticks = 0;
    for (double t : densityscale::ticks(paintscale))
        ticks = std::max(ticks, fm.horizontalAdvance(densityscale::densityText(t)));
    widest = std::max(widest, legendbar + 6 + ticks);
    return QSizeF(widest + 2 * legendpad,
        fm.height() + 4 + fm.height() / 4 + legendbarheight + fm.height() * 3 / 4 + 2 * legendpad);
}

void CrossSectionScene::drawLegend(QPainter& painter)
{
    if (legendrect.isNull())
        return;
    painter.save();
    const QFontMetrics fm = painter.fontMetrics();
    painter.setPen(QColor(160, 160, 160));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(legendrect);
    const double left = legendrect.left() + legendpad;
    const double top = legendrect.top() + legendpad;
    painter.setPen(Qt::black);
    painter.drawText(QRectF(left, top, legendrect.width() - 2 * legendpad, fm.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Density (%1)").arg(Units::densitySuffix()));
    const int bartop = int(top + fm.height() + 4 + fm.height() / 4);
    // One row of the bar at a time inside its outline, each in the colour of its density: the
    // first the top of the scale, the last its bottom.
    const int rows = legendbarheight - 1;
    for (int k = 0; k < rows; ++k) {
        const double t = 1 - 2.0 * k / (rows - 1);
        painter.fillRect(
            QRect(int(left) + 1, bartop + 1 + k, legendbar - 1, 1), densityscale::colourAt(t));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.drawRect(QRect(int(left), bartop, legendbar, legendbarheight));
    for (double d : densityscale::ticks(paintscale)) {
        const double y = bartop + 1 + (1 - paintscale.position(d)) / 2 * (rows - 1) + 0.5;
        painter.drawLine(QPointF(left + legendbar, y), QPointF(left + legendbar + 4, y));
        painter.drawText(QRectF(left + legendbar + 6, y - fm.height() / 2.0,
                             legendrect.right() - left - legendbar - 6, fm.height()),
            Qt::AlignLeft | Qt::AlignVCenter, densityscale::densityText(d));
    }
    painter.restore();
}

std::vector<double> CrossSectionScene::elevationTickValues(double* step) const
{
    // The elevations from the top row down to the distance axis, in display units.
    const double top = mapping().toSection(QPointF(0, 0)).y();
    const double pixels = height() - panemargins::bottom;
    const double bottom = mapping().toSection(QPointF(0, std::max(pixels, 1.0))).y();
    const double lo = Units::siToDisplayDistance(bottom);
    const double hi = Units::siToDisplayDistance(top);
    const double chosen = axisticks::chooseStep(lo, hi, pixels, labelheight);
    if (step)
        *step = chosen;
    return axisticks::multiples(lo, hi, chosen);
}

std::vector<axislabels::Label> CrossSectionScene::axisLabels() const
{
    QFont font = this->font();
    font.setPixelSize(12);
    return axisLabels(QFontMetrics(font));
}

std::vector<axislabels::Label> CrossSectionScene::axisLabels(const QFontMetrics& fm) const
{
    std::vector<axislabels::Label> labels;
    if (!definition)
        return labels;
    const int h = fm.height();
    const double bottom = height() - panemargins::bottom;
    // The elevation title up the left margin (turned, its box as wide as the font is high).
    const QString title = QStringLiteral("Elevation (%1)").arg(Units::distanceSuffix());
    const int tw = fm.horizontalAdvance(title);
    labels.push_back(
        { QRectF(14 - fm.ascent(), std::max(0.0, bottom / 2.0 - tw / 2.0), h, tw), title });
    // The distance title left of the distance labels.
    const QString xtitle = QStringLiteral("Distance (%1)").arg(Units::distanceSuffix());
    const int xw = fm.horizontalAdvance(xtitle);
    const QRectF xtitlerect(panemargins::left - 8 - xw, toPixel(bottom + 13), xw, h);
    labels.push_back({ xtitlerect, xtitle });

    // Elevations against the axis, each centred on its tick.
    const double xmin = definition->shownMin();
    double step = 0;
    const std::vector<double> ticks = elevationTickValues(&step);
    std::vector<double> centres, extents;
    QStringList texts;
    for (double d : ticks) {
        const QPointF c = clampPixel(pixelAt(xmin, Units::displayToSiDistance(d)));
        // A label cut by the distance axis would read as another number.
        if (c.y() + h / 2 > bottom)
            continue;
        texts << axislabels::text(d, step);
        centres.push_back(toPixel(c.y() - (h / 2) - 1) + h / 2.0);
        extents.push_back(h);
    }
    const std::vector<double> rows = axislabels::along(centres, extents, 0, bottom, 0);
    const double axis = clampPixel(pixelAt(xmin, 0)).x();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!std::isfinite(rows[i]))
            continue;
        const int w = fm.horizontalAdvance(texts[int(i)]);
        labels.push_back({ QRectF(toPixel(axis - w - 6), rows[i], w, h), texts[int(i)] });
    }

    // Distances under their ticks, clear of the title and within the pane.
    const double xstep = Units::siToDisplayDistance(ztickinterval);
    centres.clear();
    extents.clear();
    texts.clear();
    for (double d : distanceTickValues()) {
        texts << axislabels::text(d, xstep);
        centres.push_back(clampPixel(pixelAt(Units::displayToSiDistance(d), 0)).x() + 1);
        extents.push_back(fm.horizontalAdvance(texts.back()));
    }
    const std::vector<double> starts
        = axislabels::along(centres, extents, xtitlerect.right() + 3, width() - 1, 4);
    for (size_t i = 0; i < starts.size(); ++i)
        if (std::isfinite(starts[i]))
            labels.push_back({ QRectF(std::floor(starts[i]), toPixel(bottom + 5), extents[i], 12),
                texts[int(i)] });
    return labels;
}

std::vector<double> CrossSectionScene::distanceTickValues() const
{
    return axisticks::multiples(Units::siToDisplayDistance(definition->shownMin()),
        Units::siToDisplayDistance(definition->shownMax()),
        Units::siToDisplayDistance(ztickinterval));
}

void CrossSectionScene::drawScale(QPainter& painter)
{
    const double xmin = definition->shownMin();
    const int h = painter.fontMetrics().height();
    const int bottom = height() - panemargins::bottom;
    for (double d : elevationTickValues()) {
        const QPointF c = clampPixel(pixelAt(xmin, Units::displayToSiDistance(d)));
        if (c.y() + h / 2 > bottom)
            continue;
        painter.drawLine(c, QPointF(c.x() - 4, c.y()));
    }
}

void CrossSectionScene::drawDistanceAxis(QPainter& painter)
{
    // The profile above spaces its distance ticks for the same width, so both stand on the same
    // columns.
    const double row = height() - panemargins::bottom;
    painter.drawLine(QPointF(panemargins::left, row), QPointF(width() - panemargins::right, row));
    for (double d : distanceTickValues()) {
        const double c = clampPixel(pixelAt(Units::displayToSiDistance(d), 0)).x();
        painter.drawLine(QPointF(c, row), QPointF(c, row + 4));
    }
}

void CrossSectionScene::drawAxisLabels(QPainter& painter)
{
    const std::vector<axislabels::Label> labels = axisLabels(painter.fontMetrics());
    if (labels.empty())
        return;
    // The first is the elevation title, written up the margin.
    axislabels::drawUpTitle(painter, labels[0]);
    // As tall as the font, so that the parentheses' descent is not cut off.
    for (size_t i = 1; i < labels.size(); ++i)
        painter.drawText(labels[i].rect, i == 1 ? Qt::AlignRight : Qt::AlignCenter, labels[i].text);
}

// Hover and hit tests

void CrossSectionScene::hoverCheck(QPoint p)
{
    const QPointF q(p);
    const int n = handlerects.size();
    bool changed = hovered.size() != n;
    hovered.resize(n);
    for (int i = 0; i < n; ++i) {
        const bool over = scenegeometry::hoverArea(handlerects[i]).contains(q);
        if (over != hovered[i]) {
            hovered[i] = over;
            changed = true;
        }
    }
    // The body a press here would take shows its handles, though another's area be hovered
    // before it.
    const int pick = pickedBody();
    int taken = pick >= 0 && bodyContains(pick, q) ? pick : handleAt(p).first;
    if (taken < 0)
        taken = topBodyAt(p);
    changed = changed || taken != takenbody;
    takenbody = taken;
    if (changed)
        repaint();
}

std::pair<int, int> CrossSectionScene::handleAt(QPoint p) const
{
    std::pair<int, int> result(-1, 0);
    if (!definition || !project)
        return result;
    const std::vector<MassItem*>& items = project->bodies();
    const QPointF q(p);
    const int last = std::min(handlerects.size(), int(items.size())) - 1;
    for (int i = last; i >= 0; --i) {
        MassItem* item = items[size_t(i)];
        if (!item || !item->isVisible())
            continue;
        if (const int kind = handleKind(i, item, q))
            result = { i, kind };
    }
    return result;
}

int CrossSectionScene::handleKind(int i, MassItem* item, QPointF p) const
{
    if (scenegeometry::moveHandle(handlerects[i]).contains(p))
        return 1;
    if (item->hasRadius()
        && scenegeometry::scaleHandle(handlerects[i], scaleReach(item)).contains(p))
        return 2;
    return 0;
}

std::vector<int> CrossSectionScene::bodiesAt(QPoint p) const
{
    std::vector<int> under;
    if (!definition || !project)
        return under;
    const int n = std::min(handlerects.size(), int(project->bodies().size()));
    for (int i = 0; i < n; ++i)
        if (bodyContains(i, QPointF(p)))
            under.push_back(i);
    return under;
}

int CrossSectionScene::topBodyAt(QPoint p) const
{
    if (!definition || !project)
        return -1;
    const int n = std::min(handlerects.size(), int(project->bodies().size()));
    for (int i = 0; i < n; ++i)
        if (bodyContains(i, QPointF(p)))
            return i;
    return -1;
}

int CrossSectionScene::pickedBody() const
{
    if (!project || picked < 0 || picked >= int(project->bodies().size())
        || project->bodies()[size_t(picked)] != pickedbody)
        return -1;
    return picked;
}

bool CrossSectionScene::bodyContains(int i, QPointF p) const
{
    const std::vector<MassItem*>& items = project->bodies();
    if (i < 0 || i >= handlerects.size() || i >= int(items.size()))
        return false;
    MassItem* item = items[size_t(i)];
    if (!item || !item->isVisible())
        return false;
    const QRectF& area = handlerects[i];
    if (scenegeometry::moveHandle(area).contains(p))
        return true;
    switch (item->kind()) {
    case BodyKind::Sphere:
        return scenegeometry::ellipseContains(area, p);
    case BodyKind::Cylinder:
        return cylinderCut(static_cast<CylinderItem*>(item)).band
            ? area.contains(p)
            : scenegeometry::ellipseContains(area, p);
    case BodyKind::Cloud:
        return area.contains(p);
    case BodyKind::PolygonPrism:
        return prismContains(i, static_cast<PolygonPrismItem*>(item), p);
    }
    return false;
}

bool CrossSectionScene::prismContains(int i, PolygonPrismItem* prism, QPointF p) const
{
    // The area bounds every way a prism is drawn; a band is the area itself.
    if (!handlerects[i].contains(p))
        return false;
    const double a = prism->getAzimuthrad() + sectionAngle();
    if (scenegeometry::runsAlongStrike(a))
        return true;
    const bool isprojected = i < projected.size() && projected[i];
    if (!isprojected && (!scenegeometry::strikeAcrossSection(a) || prism->isUnbounded())) {
        // The oblique cut as drawPrismCut draws it; with ends, only the part of the section
        // between them.
        if (prism->hasStrikeLimits()) {
            const double d = mapping().toSection(p).x();
            const std::pair<double, double> stretch = strikeStretch(prism);
            if (!(stretch.first <= d && d <= stretch.second))
                return false;
        }
        const QVector<QPoint>& cut = cutOutline(prism, a);
        return scenegeometry::oddEvenContains(
            cut.size(), [&](int k) { return QPointF(cut[k]); }, p);
    }
    if (i < 0 || size_t(i) >= outlines.size() || outlines[size_t(i)].prism != prism)
        return true;
    const PrismOutline* it = &outlines[size_t(i)];
    // The outline about the centre pixel, and when cut the two shifted copies drawn.
    const QPointF c = centerPixel(prism);
    std::pair<int, int> shifts(0, 0);
    if (!isprojected) {
        const scenegeometry::Bounds& b = it->bounds;
        shifts = scenegeometry::prismShifts(std::max(b.maxx - b.minx, b.maxy - b.miny), a);
    }
    const QVector<QPoint>& outline = it->outline;
    for (int shift : { shifts.first, shifts.second }) {
        const QPointF origin(c.x() + shift, c.y());
        if (scenegeometry::oddEvenContains(
                outline.size(), [&](int k) { return origin + QPointF(outline[k]); }, p))
            return true;
    }
    return false;
}

const QVector<QPoint>& CrossSectionScene::cutOutline(PolygonPrismItem* prism, double a) const
{
    const std::vector<Point>& vertices = prism->vertexList();
    const Point c = prism->getCenter();
    CutOutline key;
    key.prism = prism;
    key.version = prism->verticesVersion();
    key.count = vertices.size();
    key.az = prism->getAzimuthrad();
    key.cx = c.x;
    key.cy = c.y;
    key.cz = c.z;
    key.mapping = mapping();
    if (lastcut.sameKey(key))
        return lastcut.outline;
    const double u0 = scenegeometry::acrossStrike(definition->x1, definition->y1, c.x, c.y, key.az);
    std::vector<Point> bounded;
    std::vector<int> from;
    const std::vector<Point>& drawn = drawnVertices(prism, bounded, from);
    QVector<QPoint> all(int(drawn.size()));
    for (int k = 0; k < all.size(); ++k) {
        const Point& v = drawn[size_t(k)];
        const QPointF q = clampPixel(
            finitePixel(key.mapping.toPixel(scenegeometry::cutDistance(v.x, u0, a), c.z + v.y)));
        all[k] = QPoint(toPixel(q.x()), toPixel(q.y()));
    }
    // What each pixel column shows fills the same pixels, and is what a move tests again.
    key.outline = reducedDrawing(vertices.size()) ? polylinereduction::reduceOutline(all) : all;
    lastcut = std::move(key);
    return lastcut.outline;
}

std::pair<int, int> CrossSectionScene::handleCheck(QPoint p)
{
    const std::pair<int, int> handle = handleAt(p);
    // The cursor offers a grip wherever a press would take a body.
    onhandle = handle.first >= 0 || topBodyAt(p) >= 0;
    return handle;
}

int CrossSectionScene::closestVertex(QPoint p, PolygonPrismItem*& prism, int& vertex) const
{
    std::vector<PolygonPrismItem*> prisms;
    std::vector<int> vertices;
    const std::vector<int> distances = checkForVertex(p, prisms, vertices);
    // The first of the nearest wins, as when every vertex of every prism is walked in order.
    int best = 10000;
    for (size_t h = 0; h < distances.size(); ++h) {
        if (distances[h] < best) {
            best = distances[h];
            prism = prisms[h];
            vertex = vertices[h];
        }
    }
    return best;
}

std::vector<int> CrossSectionScene::checkForVertex(
    QPoint p, std::vector<PolygonPrismItem*>& prisms, std::vector<int>& vertices) const
{
    return nearestParts(eligiblePrisms(), prisms, vertices, [&](PolygonPrismItem* prism, int k) {
        return double(scenegeometry::vertexDistance(p, vertexPixel(prism, k, true)));
    });
}

std::vector<int> CrossSectionScene::checkForEdge(
    QPoint p, std::vector<PolygonPrismItem*>& prisms, std::vector<int>& vertices) const
{
    return nearestParts(eligiblePrisms(), prisms, vertices, [&](PolygonPrismItem* prism, int k) {
        const int n = prism->vertexCount();
        QPointF a = vertexPixel(prism, k, false);
        QPointF b = vertexPixel(prism, (k + 1) % n, false);
        const Point& va = prism->vertexList()[size_t(k)];
        const Point& vb = prism->vertexList()[size_t((k + 1) % n)];
        if (std::isinf(va.x) || std::isinf(vb.x)) {
            // A ray runs at its finite vertex's row, whatever the depth of its vertex at
            // infinity; two vertices at infinity on one side make no edge.
            if (std::isinf(va.x) && std::isinf(vb.x) && (va.x < 0) == (vb.x < 0))
                return -1.0;
            const double row = !std::isinf(va.x) ? a.y()
                : !std::isinf(vb.x)              ? b.y()
                                                 : 0.5 * a.y() + 0.5 * b.y();
            a.setY(row);
            b.setY(row);
        }
        return scenegeometry::edgeDistance(p, a, b);
    });
}

// Mouse editing

void CrossSectionScene::cancelPress()
{
    endCanvasEdit();
    cancelPan();
    mode = Idle;
    grabbedindex = -1;
    grabbedbody = nullptr;
    dragged = false;
    dragsnap = SnapTarget();
    snapextents.clear();
}

bool CrossSectionScene::isEmptyAt(QPointF p) const
{
    if (!definition || !project)
        return true;
    const QPoint q = p.toPoint();
    PolygonPrismItem* prism = nullptr;
    int vertex = 0;
    return handleAt(q).first < 0 && !(closestVertex(q, prism, vertex) <= 6 && prism)
        && topBodyAt(q) < 0 && q.x() >= panemargins::left;
}

void CrossSectionScene::panPixels(QPointF delta)
{
    if (definition && project)
        project->setSectionView(definition, sectionview::pannedView(*definition, width(), delta));
}

void CrossSectionScene::zoomAtPixel(QPointF pixel, double factor)
{
    if (definition && project)
        project->setSectionView(
            definition, sectionview::zoomedView(*definition, width(), pixel, factor));
}

void CrossSectionScene::panChanged(bool on)
{
    if (on)
        setCursor(Qt::ClosedHandCursor);
    else if (tool())
        setCursor(Qt::CrossCursor);
    else
        setCursor(
            onhandle || lastmouse.x() < panemargins::left ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void CrossSectionScene::viewPressed(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !definition || !project || mode != Idle)
        return;
    const QPoint p = event->localPos().toPoint();
    const std::pair<int, int> handle = handleCheck(p);
    PolygonPrismItem* prism = nullptr;
    int vertex = 0;
    const int pick = pickedBody();
    std::vector<int> under;
    if (pick >= 0 && bodyContains(pick, QPointF(p))) {
        // The body a click passed the pick to goes before those above it.
        const int kind = handleKind(pick, project->bodies()[size_t(pick)], QPointF(p));
        grabBody(pick, kind ? kind : 1, p);
    } else if (handle.first >= 0) {
        grabBody(handle.first, handle.second, p);
    } else if (closestVertex(p, prism, vertex) <= 6 && prism) {
        mode = MoveVertex;
        dragprism = prism;
        dragvertex = vertex;
    } else if (!(under = bodiesAt(p)).empty()) {
        grabBody(under.front(), 1, p);
    } else if (p.x() < panemargins::left) {
        mode = ScrollDepth;
    }
    // Every change of the model between this press and its release is one step.
    if (mode == MoveBody || mode == ResizeBody || mode == MoveVertex)
        beginCanvasEdit(project);
    if (mode != Idle)
        setCursor(Qt::ClosedHandCursor);
}

void CrossSectionScene::mousePressEvent(QMouseEvent* event)
{
    // Ctrl on an edge inserts before the press could pan from the empty space beside it.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier) && !tool()
        && !isSpaceHeld() && !isPanning() && mode == Idle && definition && project
        && insertVertexAt(event->localPos().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    CanvasWidget::mousePressEvent(event);
}

bool CrossSectionScene::insertVertexAt(QPoint p)
{
    PolygonPrismItem* prism = nullptr;
    int vertex = 0;
    if (closestVertex(p, prism, vertex) <= 6)
        return false;
    std::vector<PolygonPrismItem*> prisms;
    std::vector<int> edges;
    const std::vector<int> distances = checkForEdge(p, prisms, edges);
    int best = -1;
    for (size_t h = 0; h < distances.size(); ++h)
        if (distances[h] < 10 && (best < 0 || distances[h] < distances[size_t(best)]))
            best = int(h);
    if (best < 0)
        return false;
    prism = prisms[size_t(best)];
    const int edge = edges[size_t(best)];
    beginCanvasEdit(project);
    {
        Project::BodyEdit step(project, prism, QStringLiteral("Insert Vertex in %1"));
        const QPointF uv = insertedVertex(prism, edge, p);
        prism->insertVertex(edge, uv.x(), uv.y());
    }
    mode = MoveVertex;
    dragprism = prism;
    dragvertex = edge + 1;
    setCursor(Qt::ClosedHandCursor);
    return true;
}

QPointF CrossSectionScene::insertedVertex(PolygonPrismItem* prism, int edge, QPointF p) const
{
    QPointF uv = vertexAtPixel(prism, p);
    const std::vector<Point>& v = prism->vertexList();
    if (edge < 0 || edge >= int(v.size()))
        return uv;
    const Point& a = v[size_t(edge)];
    const Point& b = v[size_t(edge + 1) % v.size()];
    if (std::isinf(a.x) || std::isinf(b.x)) {
        // On a ray or a line to infinity the vertex goes onto it, at its depth to the bit: the
        // insert alone leaves the outline, and its effect, as they were.
        uv.setY(edgeLevel(a, b));
        const Point& end = std::isinf(a.x) ? b : a;
        const double side = std::isinf(a.x) ? a.x : b.x;
        if (!std::isinf(end.x) && (side > 0 ? uv.x() < end.x : uv.x() > end.x))
            uv.setX(end.x);
    }
    return uv;
}

bool CrossSectionScene::viewKeyPressed(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Delete || !definition || !project || !pointerinside || mode != Idle)
        return false;
    PolygonPrismItem* prism = nullptr;
    int vertex = 0;
    if (!(closestVertex(lastmouse, prism, vertex) <= 6 && prism))
        return false;
    // Fewer vertices enclose no area.
    if (prism->vertexCount() > DrawPrismTool::minimumvertices) {
        Project::BodyEdit step(project, prism, QStringLiteral("Remove Vertex of %1"));
        prism->removeVertex(vertex);
    }
    return true;
}

void CrossSectionScene::leaveEvent(QEvent* event)
{
    CanvasWidget::leaveEvent(event);
    pointerinside = false;
}

void CrossSectionScene::grabBody(int i, int kind, QPoint p)
{
    mode = kind == 2 ? ResizeBody : MoveBody;
    grabbedindex = i;
    grabbedbody = project->bodies()[size_t(i)];
    pressedat = p;
    pressedcentre = grabbedbody->getCenter();
    dragged = false;
}

void CrossSectionScene::passPick(QPoint p)
{
    const std::vector<int> under = bodiesAt(p);
    if (under.empty())
        return;
    const auto it = std::find(under.begin(), under.end(), grabbedindex);
    const int next = it == under.end() ? under.front()
        : std::next(it) == under.end() ? under.front()
                                       : *std::next(it);
    picked = next;
    pickedbody = project->bodies()[size_t(next)];
    update();
}

void CrossSectionScene::viewMoved(QMouseEvent* event)
{
    const QPoint p = event->localPos().toPoint();
    setUiFlag(true);
    if (!definition || !project)
        return;
    const std::vector<MassItem*>& items = project->bodies();
    // The body may have left the model, or moved in the list, since the press.
    const bool grabbed = grabbedindex >= 0 && grabbedindex < int(items.size())
        && grabbedindex < handlerects.size() && items[size_t(grabbedindex)] == grabbedbody;
    if (mode != Idle && p != pressedat)
        dragged = true;
    switch (mode) {
    case Idle:
        break;
    case MoveVertex:
        // The prism may have left the model since the press.
        if (std::find(items.begin(), items.end(), dragprism) != items.end())
            dragVertexTo(p, !snappingOff(event->modifiers()));
        break;
    case ResizeBody:
        if (grabbed && dragged) {
            const QRectF& area = handlerects[grabbedindex];
            updateMassItemFromRadius(grabbedindex, p.x() - (area.x() + area.width() / 2));
        }
        break;
    case MoveBody:
        if (grabbed && dragged) {
            Project::BodyEdit step(project, grabbedbody, QStringLiteral("Move %1"));
            grabbedbody->setCenter(mapping().draggedCentre(pressedcentre, QPointF(p - pressedat)));
        }
        break;
    case ScrollDepth:
        project->setSectionView(
            definition, sectionview::scrolledView(*definition, width(), p.y() - lastmouse.y()));
        break;
    }

    const bool wasonhandle = onhandle;
    handleCheck(p);
    if (mode == Idle) {
        if ((p.x() < panemargins::left && lastmouse.x() >= panemargins::left) || onhandle)
            setCursor(Qt::OpenHandCursor);
        else if ((p.x() >= panemargins::left && lastmouse.x() < panemargins::left)
            || (wasonhandle && !onhandle))
            setCursor(Qt::ArrowCursor);
    }
    lastmouse = p;
    pointerinside = true;
    hoverCheck(p);
    // The pick lasts while the pointer stays over the picked body.
    const int pick = pickedBody();
    if (mode == Idle && picked >= 0 && !(pick >= 0 && pick < hovered.size() && hovered[pick])) {
        picked = -1;
        pickedbody = nullptr;
        update();
    }
}

void CrossSectionScene::viewDoubleClicked(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !isEmptyAt(event->localPos()))
        viewPressed(event);
}

void CrossSectionScene::viewReleased(QMouseEvent* event)
{
    const QPoint p = event->localPos().toPoint();
    const bool click = (mode == MoveBody || mode == ResizeBody) && !dragged && p == pressedat;
    if (click)
        passPick(p);
    // A vertex dropped where it snapped joins the other prism, in the drag's step.
    if (mode == MoveVertex && dragsnap.prism && project && project->indexOfBody(dragprism) >= 0
        && project->indexOfBody(dragsnap.prism) >= 0)
        linkToTarget(dragprism, dragvertex, dragsnap);
    cancelPress();
    setCursor(onhandle || p.x() < panemargins::left ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

QString CrossSectionScene::pointerTextAt(QPointF p) const
{
    if (!definition || !rect().contains(p.toPoint()))
        return QString();
    const SectionMapping m = mapping();
    const QPointF s = m.toSection(p);
    const QPointF at = m.mapPoint(s.x());
    const QString text = CrossSection::pointerText(s.x(), s.y(), at.x(), at.y());
    // A dragged vertex that snapped says so, and how not to.
    if (mode == MoveVertex && dragsnap.prism)
        return text + snapText(dragsnap);
    return text;
}

// Editing from the mouse. Each change is an undoable step of the project; a press and its
// release make one step of all the changes between them.

MassItem* CrossSectionScene::editedBody(int i) const
{
    if (!project || i < 0 || i >= int(project->bodies().size())) {
        logline(QStringLiteral("The canvas could not match a body to the one dragged."));
        return nullptr;
    }
    return project->bodies()[size_t(i)];
}

void CrossSectionScene::updateMassItemFromPosition(int i, QPointF p)
{
    MassItem* item = editedBody(i);
    if (!item)
        return;
    Project::BodyEdit step(project, item, QStringLiteral("Move %1"));
    const SectionMapping m = mapping();
    const Point c = item->getCenter();
    const QPointF target = m.toSection(p);
    // Slide the centre parallel to the line by the distance between its projection and the
    // pointer, keeping its sideways offset from the line; its elevation is the pointer's.
    const double dx = m.x2 - m.x1;
    const double dy = m.y2 - m.y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    Point moved(c.x, c.y, target.y());
    if (length > 0) {
        const double shift = target.x() - m.along(c.x, c.y);
        moved.x = c.x + shift * dx / length;
        moved.y = c.y + shift * dy / length;
    }
    item->setCenter(moved);
}

void CrossSectionScene::updateMassItemFromRadius(int i, double d)
{
    MassItem* item = editedBody(i);
    if (!item)
        return;
    Project::BodyEdit step(project, item, QStringLiteral("Resize %1"));
    // d is the scale handle's distance from the centre, on the rim of what is drawn.
    if (item->hasRadius())
        item->setRadius(mapping().horizontalMetres(d) / radiusStretch(item));
    else
        logline(QStringLiteral("The canvas cannot resize this body."));
}

void CrossSectionScene::updateVertexFromPostion(PolygonPrismItem* prism, int k, QPointF p)
{
    if (!prism)
        return;
    Project::BodyEdit step(project, prism, QStringLiteral("Move Vertex of %1"));
    const QPointF uv = vertexAtPixel(prism, p);
    prism->setVertex(k, uv.x(), uv.y());
}

double CrossSectionScene::acrossStrikeSign(const PolygonPrismItem* prism) const
{
    const double a = prism->getAzimuthrad() + sectionAngle();
    return scenegeometry::cosOf(a) < 0 ? -1.0 : 1.0;
}

QPointF CrossSectionScene::vertexAtPixel(PolygonPrismItem* prism, QPointF p) const
{
    const SectionMapping m = mapping();
    const QPointF target = m.toSection(p);
    const Point c = prism->getCenter();
    return QPointF(acrossStrikeSign(prism) * (target.x() - m.along(c.x, c.y)), target.y() - c.z);
}
