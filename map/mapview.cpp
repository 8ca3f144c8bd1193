/*
 * Shows a project in plan: stations, bodies as footprints and section lines, with axes, a scale
 * bar and an optional colour bar, and lets the user drag bodies, azimuths and section ends.
 * Painting, hit tests and mouse handling share one mapping, a Frame built on demand from the
 * stored centre and scale or, until a view has been set, fitted to a cached box of the contents.
 * Project signals drop that box and ask for a repaint, so changed data reaches the screen through
 * the next frame. A press picks a target and opens a canvas edit, moves write to the project, and
 * endDrag closes the edit. While bodies, sections and stations are drawn their names are only
 * queued; they are placed together at the end so that they do not overlap.
 */
#include "map/mapview.h"
#include "canvas/axislabels.h"
#include "canvas/labelplacement.h"
#include "canvas/picturewriter.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/logsink.h"
#include "model/polygonprismitem.h"
#include "model/polylinereduction.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

using mapgeometry::Frame;

namespace {

// Pixels far outside the widget are drawn at a distance the paint engine still handles.
constexpr double pixellimit = 1e6;

// Each coordinate is limited on its own, so (3e7, 50) becomes (1e6, 50): a line to such a point
// keeps its far end outside the widget, though its slope changes a little. A coordinate that is
// not finite becomes 0.
QPointF safePixel(QPointF p)
{
    auto clamp
        = [](double v) { return std::isfinite(v) ? std::clamp(v, -pixellimit, pixellimit) : 0; };
    return QPointF(clamp(p.x()), clamp(p.y()));
}

// Gives the four corners in the order received and does not repeat the first one, so callers close
// the outline themselves.
QPolygonF bandPolygon(const Frame& f, const std::array<QPointF, 4>& corners)
{
    QPolygonF polygon;
    for (const QPointF& c : corners)
        polygon << safePixel(mapgeometry::toPixel(f, c.x(), c.y()));
    return polygon;
}

// As the canvas shows them: an active body filled with its colour, an inactive one with a pale
// ground crossed by its hatching and outlined in grey dashes.
QBrush footprintBrush(const MassItem* body)
{
    QColor colour = body->getColor();
    if (body->isActive()) {
        // Stations and section lines under a footprint stay visible.
        colour.setAlpha(170);
        return QBrush(colour);
    }
    // The brush repeats this tile over the footprint. The stroke from (0, 7) to (7, 0) meets the
    // one in the tile up and to the right, which begins at (8, -1), so the hatching runs through
    // as unbroken diagonals.
    QPixmap tile(8, 8);
    QColor pale = colour;
    pale.setAlpha(70);
    tile.fill(Qt::white);
    QPainter p(&tile);
    p.fillRect(tile.rect(), pale);
    p.setPen(body->getColor());
    p.drawLine(0, 7, 7, 0);
    // The painter has to let go of the pixmap before the brush takes its copy of it.
    p.end();
    return QBrush(tile);
}

QPen footprintPen(const MassItem* body)
{
    if (body->isActive())
        return QPen(Qt::black, 1);
    return QPen(QColor(90, 90, 90), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
}

// Station values are sorted into this many colour steps, so that the dots of one colour are drawn
// in a single call. drawStations adds one more bin after these for stations without a value.
constexpr int colourbins = 32;

}

MapView::MapView(Project* p, QWidget* parent)
    : CanvasWidget(parent)
    , project(p)
{
    setObjectName(QStringLiteral("mapview"));
    setWindowTitle(QStringLiteral("Map"));
    setMouseTracking(true);
    setMinimumSize(240, 200);
    // Qt then leaves the background unpainted, which obliges paintMap to fill the whole widget
    // itself; it does so with white before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitallaction = new QAction(QStringLiteral("Fit All"), this);
    connect(fitallaction, &QAction::triggered, this, &MapView::fitAll);
    newsectionaction = new QAction(QStringLiteral("New Section"), this);
    newsectionaction->setCheckable(true);
    // Bound to toggled and not to triggered, so that checking the action from code switches the
    // tool too. setNewSectionTool checks the action in turn and relies on its comparison with
    // isChecked to stop there.
    connect(newsectionaction, &QAction::toggled, this, &MapView::setNewSectionTool);
    savepictureaction = new QAction(QStringLiteral("Save Picture..."), this);
    connect(savepictureaction, &QAction::triggered, this, &MapView::savePictureSlot);
    // An action group is exclusive by default, so checking one colouring unchecks the others.
    auto* group = new QActionGroup(this);
    const struct
    {
        const char* text;
        Colouring colouring;
        QAction** action;
    } colourings[] = {
        { "Plain Stations", Plain, &plainaction },
        { "Colour by Residual", ByResidual, &residualaction },
        { "Colour by Measured Value", ByMeasured, &measuredaction },
    };
    for (const auto& c : colourings) {
        QAction* a = group->addAction(QString::fromLatin1(c.text));
        a->setCheckable(true);
        a->setChecked(c.colouring == colouring);
        // The lambda outlives this local table, so it takes the value and nothing that refers to
        // the table.
        const Colouring chosen = c.colouring;
        // triggered fires on a user's choice but not on setChecked, so setColouring can tick the
        // actions without being called again.
        connect(a, &QAction::triggered, this, [this, chosen]() { setColouring(chosen); });
        *c.action = a;
    }
    if (!project)
        return;
    // A braced list deduces a single type, so each of these loops holds signals of one signature.
    // Arguments a signal carries are dropped, as modelChanged takes none.
    for (auto signal : { &Project::effectsChanged, &Project::previewChanged,
             &Project::appearanceChanged, &Project::viewsChanged, &Project::columnsChanged })
        connect(project, signal, this, &MapView::modelChanged);
    for (auto signal : { &Project::bodyInserted, &Project::bodyRemoved, &Project::bodyChanged })
        connect(project, signal, this, &MapView::modelChanged);
    // The body is still in the list at this point, so its index can be turned into the pointer.
    // The drag and the selection hold plain pointers and must forget the body before it goes.
    connect(project, &Project::bodyAboutToBeRemoved, this, [this](int index) {
        MassItem* body = bodyAt(index);
        if (body && body == dragbody)
            endDrag();
        if (body && body == selected)
            selected = nullptr;
    });
    connect(project, &Project::observationSetInserted, this, &MapView::modelChanged);
    connect(project, &Project::observationSetTaken, this, &MapView::modelChanged);
    connect(project, &Project::observationSetChanged, this, &MapView::modelChanged);
    connect(project, &Project::sectionInserted, this, &MapView::modelChanged);
    // A repaint is enough, since section lines do not count towards the fitted box. The overload
    // has to be named because update has several.
    connect(project, &Project::sectionChanged, this, qOverload<>(&QWidget::update));
    // activesection is a plain pointer and is cleared here, before it could dangle. A drag on the
    // section holds a share of it and gives that up through endDrag.
    connect(project, &Project::sectionAboutToBeRemoved, this, [this](SectionDefinition* section) {
        if (activesection == section)
            activesection = nullptr;
        if (dragsection.get() == section)
            endDrag();
        update();
    });
}

MapView::~MapView()
{
    // Closes the canvas edit if the widget goes away in the middle of a drag.
    endDrag();
}

// The mapping.

QRectF MapView::plotWithLeft(QSize size, double left) const
{
    // The colour bar stands in the right margin, so switching it on narrows the plot and moves
    // whatever is drawn in it.
    const int right = rightmargin + (colourBarShown() ? colourbarroom : 0);
    // Below the plot a row of eastings and the axis title, each a line of the font high.
    const double bottom
        = std::max<double>(bottommargin, std::ceil(2 * QFontMetricsF(axisFont()).height() + 9));
    // A widget smaller than its margins still gets a plot one pixel wide and high, so that the
    // frame never has a plot of zero or negative size.
    return QRectF(left, topmargin, std::max(size.width() - left - right, 1.0),
        std::max(size.height() - topmargin - bottom, 1.0));
}

// The margin depends on the labels, the labels on the frame, and the frame on the margin. The
// circle is cut by laying the plot out with the least margin, measuring the northing labels that
// gives, and widening the margin once if they need more.
QRectF MapView::plotArea(QSize size) const
{
    // The left margin holds the northing labels whole, right of the axis title: a UTM northing
    // is seven digits.
    // Measured once for each view: handles and hit tests ask for the plot many times a paint.
    if (!viewset && !boxvalid) {
        // The box must be filled before the key is formed, because without a set view its limits
        // are part of the key.
        box = everything();
        boxvalid = true;
    }
    // Holds what the margin depends on: the size, the view, the distance unit and the presence of
    // the colour bar. The middle four places carry the centre and scale of a set view or else the
    // limits of the box, and the viewset entry keeps the two readings apart. Anything new that
    // alters the labels or margins has to be added here, or an outdated plot is returned.
    const std::array<double, 9> key { double(size.width()), double(size.height()),
        viewset ? centrex : box.minx, viewset ? centrey : box.maxx, viewset ? scale : box.miny,
        viewset ? 0.0 : box.maxy, double(viewset), double(Units::displaydistanceunit),
        double(colourBarShown()) };
    if (plotcache.valid && plotcache.key == key && plotcache.font == font())
        return plotcache.plot;
    const QRectF least = plotWithLeft(size, leftmargin);
    const QFontMetricsF metrics(axisFont());
    double widest = 0;
    for (const AxisTick& t : axisTicks(frameIn(least), false))
        widest = std::max(widest, metrics.horizontalAdvance(t.text));
    // From the left edge: 2 pixels, the turned title as wide as the font is high, 3 pixels, the
    // widest label, and 6 pixels up to the axis. With a font 15 high and a label 48 wide that is 2
    // + 15 + 3 + 48 + 6 = 74. axisLabels places its boxes by the same distances, so the two must
    // change together.
    const double needed = std::ceil(2 + metrics.height() + 3 + widest + 6);
    plotcache.plot = needed > leftmargin ? plotWithLeft(size, needed) : least;
    plotcache.key = key;
    plotcache.font = font();
    plotcache.valid = true;
    return plotcache.plot;
}

Frame MapView::frameFor(QSize size) const
{
    return frameIn(plotArea(size));
}

Frame MapView::frameIn(const QRectF& plot) const
{
    // Until a view is set the frame is fitted afresh and follows both the data and the widget's
    // size. Afterwards centre and scale stay as stored, and a resize shows more or less of the map
    // around the same centre.
    if (!viewset) {
        if (!boxvalid) {
            box = everything();
            boxvalid = true;
        }
        return mapgeometry::fitted(box, plot, 20);
    }
    Frame f;
    f.plot = plot;
    f.cx = centrex;
    f.cy = centrey;
    f.scale = scale;
    return f;
}

std::vector<MapView::AxisTick> MapView::axisTicks(const Frame& f, bool east)
{
    // At a whole step in display units, about 80 pixels apart, each formed as a multiple of the
    // step so that its label reads as written.
    std::vector<AxisTick> ticks;
    const double toDisplay = Units::siToDisplayDistance(1);
    // 80 pixels are turned into metres and then into display units. At 0.1 pixels per metre they
    // span 800 m, so niceStep is given 800 when metres are shown and 0.8 when kilometres are.
    const double step = mapgeometry::niceStep(80 / f.scale * toDisplay);
    const QPointF lowleft = mapgeometry::toMap(f, f.plot.bottomLeft());
    const QPointF upright = mapgeometry::toMap(f, f.plot.topRight());
    const double lo = (east ? lowleft.x() : lowleft.y()) * toDisplay;
    const double hi = (east ? upright.x() : upright.y()) * toDisplay;
    // The multiples of the step that lie inside the plot. With a step of 500 and limits of 1230
    // and 2890, first is 3 and last is 5, which gives ticks at 1500, 2000 and 2500.
    const double first = std::ceil(lo / step), last = std::floor(hi / step);
    // A degenerate frame gives an axis without ticks here, where the loop would otherwise run for
    // very long or not end at all.
    if (!std::isfinite(first) || !std::isfinite(last) || last - first > 200)
        return ticks;
    for (double k = first; k <= last; ++k) {
        const double v = k * step;
        // The value is passed for both coordinates because only the one along the wanted axis is
        // read from the result.
        const QPointF p = mapgeometry::toPixel(f, v / toDisplay, v / toDisplay);
        ticks.push_back({ east ? p.x() : p.y(), axislabels::text(v, step) });
    }
    return ticks;
}

std::vector<axislabels::Label> MapView::axisLabels(QSize size) const
{
    return axisLabels(frameFor(size), size, QFontMetricsF(axisFont()));
}

QFont MapView::axisFont() const
{
    // As the section's panes write their axes.
    QFont f = font();
    f.setPixelSize(12);
    return f;
}

std::vector<axislabels::Label> MapView::axisLabels(
    const Frame& f, QSize size, const QFontMetricsF& metrics) const
{
    // The order is a contract: the easting title comes first and the northing title second, since
    // drawAxes takes the second one to write it upwards. New labels belong after these two.
    std::vector<axislabels::Label> labels;
    const QRectF plot = f.plot;
    const double h = metrics.height();
    const QString unit = Units::distanceSuffix();
    const QString xname = QStringLiteral("x, east (%1)").arg(unit);
    const double xw = metrics.horizontalAdvance(xname);
    labels.push_back({ QRectF(plot.center().x() - xw / 2, size.height() - 2 - h, xw, h), xname });
    // Up the left edge (turned, its box as wide as the font is high).
    const QString yname = QStringLiteral("y, north (%1)").arg(unit);
    const double yw = metrics.horizontalAdvance(yname);
    labels.push_back({ QRectF(2, plot.center().y() - yw / 2, h, yw), yname });

    std::vector<double> centres, extents;
    const std::vector<AxisTick> east = axisTicks(f, true);
    for (const AxisTick& t : east) {
        centres.push_back(t.pixel);
        extents.push_back(metrics.horizontalAdvance(t.text));
    }
    // along returns one start for each label, and a start that is not finite means that the label
    // is left out. The starts, extents and ticks share their index, so none of the three may be
    // filtered on its own.
    std::vector<double> starts = axislabels::along(centres, extents, 0, size.width() - 1, 6);
    for (size_t i = 0; i < starts.size(); ++i)
        if (std::isfinite(starts[i]))
            labels.push_back({ QRectF(starts[i], plot.bottom() + 5, extents[i], h), east[i].text });

    // Northings right-aligned against the axis, clear of the eastings below it.
    centres.clear();
    extents.clear();
    const std::vector<AxisTick> north = axisTicks(f, false);
    for (const AxisTick& t : north) {
        centres.push_back(t.pixel);
        extents.push_back(h);
    }
    // The same placing, now down the edge: each label takes up the font's height, and the lower
    // limit stays one pixel above the row of eastings, which begins at plot.bottom() + 5.
    starts = axislabels::along(centres, extents, 0, plot.bottom() + 4, 0);
    for (size_t i = 0; i < starts.size(); ++i) {
        if (!std::isfinite(starts[i]))
            continue;
        const QString& text = north[i].text;
        const double w = metrics.horizontalAdvance(text);
        // With the plot's left edge at 74 and a label 48 wide the box begins at 74 - 6 - 48 = 20,
        // just right of the title's 2 + 15 pixels and the gap of 3 that plotArea allows for.
        labels.push_back({ QRectF(plot.left() - 6 - w, starts[i], w, h), text });
    }
    return labels;
}

QPointF MapView::mapToPixel(double x, double y) const
{
    return mapgeometry::toPixel(frameFor(size()), x, y);
}

QPointF MapView::pixelToMap(QPointF pixel) const
{
    return mapgeometry::toMap(frameFor(size()), pixel);
}

QPointF MapView::getViewCentre() const
{
    const Frame f = frameFor(size());
    return QPointF(f.cx, f.cy);
}

double MapView::getScale() const
{
    return frameFor(size()).scale;
}

// Takes all of the view or none of it: one bad number leaves the old view standing and sends no
// signal. The test is written as !(pixelspermetre > 0) so that it turns away NaN as well as zero
// and negative scales. Once a view is accepted the map stops fitting itself until fitAll.
void MapView::setView(QPointF centre, double pixelspermetre)
{
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()) || !(pixelspermetre > 0)
        || !std::isfinite(pixelspermetre))
        return;
    centrex = centre.x();
    centrey = centre.y();
    scale = pixelspermetre;
    viewset = true;
    update();
    emit viewChanged();
}

// Goes through setView, so a factor that drives the scale to zero or infinity changes nothing.
// Zooming a fitted map also fixes its view from then on.
void MapView::zoomAt(QPointF pixel, double factor)
{
    const Frame f = mapgeometry::zoomedAbout(frameFor(size()), pixel, factor);
    setView(QPointF(f.cx, f.cy), f.scale);
}

// Starts from the frame in force, fitted or set, so the first pan of a fitted map continues from
// what is on screen.
void MapView::panBy(QPointF pixels)
{
    const Frame f = mapgeometry::panned(frameFor(size()), pixels);
    setView(QPointF(f.cx, f.cy), f.scale);
}

// The other caches need no reset: the plot's key contains the limits of the box, and the station
// drawings compare the version of their points.
void MapView::modelChanged()
{
    boxvalid = false;
    update();
}

// Only marks the box as out of date; the next request for a frame gathers it again and fits to it.
void MapView::fitAll()
{
    viewset = false;
    boxvalid = false;
    update();
    emit viewChanged();
}

mapgeometry::Box MapView::everything() const
{
    // Hides the cached member of the same name, which plotArea and frameIn assign from the result.
    // Hidden bodies, invalid sets and section lines add nothing, so hiding a body can change a
    // fitted view.
    mapgeometry::Box box;
    if (!project)
        return box;
    for (const ObservationSet* set : project->observationSets()) {
        if (!set || !set->isValid())
            continue;
        for (const Point& p : set->pointList())
            box.add(p.x, p.y);
    }
    for (MassItem* body : project->bodies()) {
        if (!body || !body->isVisible())
            continue;
        const Point c = body->getCenter();
        switch (body->kind()) {
        case BodyKind::Sphere: {
            // Two opposite corners are enough for the box: a centre at (100, 50) with radius 20
            // adds (80, 30) and (120, 70).
            const double r = static_cast<SphereItem*>(body)->getRadius();
            box.add(c.x - r, c.y - r);
            box.add(c.x + r, c.y + r);
            break;
        }
        case BodyKind::Cloud:
            for (const Point& p : static_cast<CloudItem*>(body)->pointList())
                box.add(c.x + p.x, c.y + p.y);
            break;
        case BodyKind::Cylinder:
        case BodyKind::PolygonPrism:
            // Endless along the strike: its axis point stands for it.
            box.add(c.x, c.y);
            break;
        }
    }
    return box;
}

// Appearance.

void MapView::setColouring(Colouring c)
{
    // The actions are ticked here as well because the call may come from code and not from the
    // menu. Going to or from plain colouring also moves the plot's right edge, which plotArea
    // notices through its key.
    colouring = c;
    plainaction->setChecked(c == Plain);
    residualaction->setChecked(c == ByResidual);
    measuredaction->setChecked(c == ByMeasured);
    update();
}

bool MapView::colourBarShown() const
{
    return colouring != Plain;
}

// An empty function brings back the project's own section labels, since sectionTitle tests for one
// before calling it.
void MapView::setSectionTitles(std::function<QString(const SectionDefinition*)> t)
{
    titles = std::move(t);
    update();
}

QString MapView::sectionTitle(const SectionDefinition* section) const
{
    if (titles)
        return titles(section);
    return Project::sectionLabel(*section);
}

// Kept without ownership and used just for comparison when the lines are drawn; the constructor's
// handler clears it when the section is removed.
void MapView::setActiveSection(const SectionDefinition* section)
{
    activesection = section;
    update();
}

void MapView::setSelectedBody(int index)
{
    // The selection is kept as a pointer, so it stays with its body when others are inserted or
    // removed before it. An index out of range, such as -1, gives null and so clears the
    // selection.
    selected = bodyAt(index);
    update();
}

int MapView::selectedBody() const
{
    return project && selected ? project->indexOfBody(selected) : -1;
}

void MapView::setNewSectionTool(bool on)
{
    // An open drag is closed before the tool takes over the mouse, so that its canvas edit does
    // not stay open behind the tool.
    if (on)
        endDrag();
    setTool(on ? &newsection : nullptr);
    // Setting the action emits toggled, which calls this method once more with the same value; the
    // comparison then finds both equal and the recursion ends. The action differs from the tool
    // when the call comes from code.
    if (newsectionaction->isChecked() != on)
        newsectionaction->setChecked(on);
    setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
}

bool MapView::isNewSectionTool() const
{
    return tool() == &newsection;
}

void MapView::holdView()
{
    // Stores the fitted frame as a set view. The picture stays where it is, but viewChanged is
    // still sent.
    if (!viewset) {
        const Frame f = frameFor(size());
        setView(QPointF(f.cx, f.cy), f.scale);
    }
}

MassItem* MapView::bodyAt(int index) const
{
    // Turns an index into a body and answers null for anything out of range, so callers can pass
    // on the -1 that hit tests return for no hit.
    if (!project || index < 0 || index >= int(project->bodies().size()))
        return nullptr;
    return project->bodies()[size_t(index)];
}

bool MapView::hasAxis(const MassItem* body) const
{
    return body && body->hasAzimuth();
}

// Handles and hits.

QPointF MapView::bodyHandle(int index) const
{
    MassItem* body = bodyAt(index);
    // The point (0, 0) returned for a missing body looks like a real place in the widget's corner,
    // so callers check the body before they use the handle.
    if (!body)
        return QPointF();
    const Point c = body->getCenter();
    return safePixel(mapToPixel(c.x, c.y));
}

// The handle stands a fixed number of pixels from the centre, whatever the zoom. An azimuth of 90
// degrees gives a sine of 1 and a cosine of 0, hence a handle straight to the right, towards the
// east.
QPointF MapView::azimuthHandle(int index) const
{
    MassItem* body = bodyAt(index);
    if (!hasAxis(body))
        return QPointF();
    const double a = body->getAzimuthrad();
    // North is up on screen, so the azimuth turns clockwise from it.
    return bodyHandle(index) + azimuthreach * QPointF(std::sin(a), -std::cos(a));
}

QPointF MapView::sectionHandle(const SectionDefinition* section, int end) const
{
    return end == 1 ? safePixel(mapToPixel(section->x1, section->y1))
                    : safePixel(mapToPixel(section->x2, section->y2));
}

// Searches from the start of the list because the first body is drawn on top, so where handles
// overlap the visible one wins. The handle is drawn handlesize wide, but this much is accepted to
// either side of its centre, which makes the target twice as wide as the mark.
int MapView::bodyHandleAt(QPointF p) const
{
    if (!project)
        return -1;
    const int n = int(project->bodies().size());
    for (int i = 0; i < n; ++i) {
        MassItem* body = bodyAt(i);
        if (!body || !body->isVisible())
            continue;
        const QPointF d = bodyHandle(i) - p;
        if (std::abs(d.x()) <= handlesize && std::abs(d.y()) <= handlesize)
            return i;
    }
    return -1;
}

// The target is round like the handle, with twice the drawn radius. Bodies without an azimuth are
// passed over, so a press can never start turning them.
int MapView::azimuthHandleAt(QPointF p) const
{
    if (!project)
        return -1;
    const int n = int(project->bodies().size());
    for (int i = 0; i < n; ++i) {
        MassItem* body = bodyAt(i);
        if (!hasAxis(body) || !body->isVisible())
            continue;
        const QPointF d = azimuthHandle(i) - p;
        if (std::hypot(d.x(), d.y()) <= handlesize)
            return i;
    }
    return -1;
}

int MapView::footprintAt(QPointF p) const
{
    if (!project)
        return -1;
    const Frame f = frameFor(size());
    // Bodies are tested in map coordinates and the distances are in metres, except for clouds,
    // whose dots have a fixed size in pixels.
    const QPointF m = mapgeometry::toMap(f, p);
    const int n = int(project->bodies().size());
    for (int i = 0; i < n; ++i) {
        MassItem* body = bodyAt(i);
        if (!body || !body->isVisible())
            continue;
        const Point c = body->getCenter();
        switch (body->kind()) {
        case BodyKind::Sphere:
            if (std::hypot(m.x() - c.x, m.y() - c.y) <= static_cast<SphereItem*>(body)->getRadius())
                return i;
            break;
        case BodyKind::Cylinder: {
            auto* cylinder = static_cast<CylinderItem*>(body);
            const double a = cylinder->getAzimuthrad();
            // Distance from the axis, measured square to the strike. At azimuth 0 it is the
            // easting difference alone, at 90 degrees the northing difference with its sign
            // turned. The cylinder has no ends in plan, so nothing is tested along it.
            const double across = (m.x() - c.x) * std::cos(a) - (m.y() - c.y) * std::sin(a);
            if (std::abs(across) <= cylinder->getRadius())
                return i;
            break;
        }
        case BodyKind::PolygonPrism: {
            auto* prism = static_cast<PolygonPrismItem*>(body);
            const double a = prism->getAzimuthrad();
            const double across = (m.x() - c.x) * std::cos(a) - (m.y() - c.y) * std::sin(a);
            const double along = prism->alongStrike(Point(m.x(), m.y(), c.z));
            // The prism's outline is seen from above, so just its extent across the strike
            // matters, which is the x range of its vertices. Without vertices the limits stay at
            // plus and minus infinity and no point can lie between them.
            double umin = HUGE_VAL, umax = -HUGE_VAL;
            for (const Point& v : prism->vertexList()) {
                umin = std::min(umin, v.x);
                umax = std::max(umax, v.x);
            }
            if (across >= umin && across <= umax && along >= prism->getStrikeFrom()
                && along <= prism->getStrikeTo())
                return i;
            break;
        }
        case BodyKind::Cloud: {
            for (const Point& q : static_cast<CloudItem*>(body)->pointList()) {
                // Compared in pixels so that the target is as easy to hit at any zoom: 3 pixels
                // either way around a dot that is itself 3 wide.
                const QPointF d = mapgeometry::toPixel(f, c.x + q.x, c.y + q.y) - p;
                if (std::abs(d.x()) <= 3 && std::abs(d.y()) <= 3)
                    return i;
            }
            break;
        }
        }
    }
    return -1;
}

const SectionDefinition* MapView::sectionHandleAt(QPointF p, int* end) const
{
    if (!project)
        return nullptr;
    for (const std::shared_ptr<SectionDefinition>& s : project->sections()) {
        // The second end is tried first, so if both ends lie on the same spot the second one is
        // taken. The caller's variable is written on a hit and left alone otherwise.
        for (int e : { 2, 1 }) {
            const QPointF d = sectionHandle(s.get(), e) - p;
            if (std::abs(d.x()) <= handlesize && std::abs(d.y()) <= handlesize) {
                *end = e;
                return s.get();
            }
        }
    }
    return nullptr;
}

const SectionDefinition* MapView::sectionLineAt(QPointF p) const
{
    if (!project)
        return nullptr;
    for (const std::shared_ptr<SectionDefinition>& s : project->sections()) {
        // Measures to the segment between the two drawn ends, so a click beyond an end, on the
        // line's extension, does not count.
        if (mapgeometry::segmentDistance(p, sectionHandle(s.get(), 1), sectionHandle(s.get(), 2))
            <= 4)
            return s.get();
    }
    return nullptr;
}

// Drawing.

void MapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintMap(painter, size(), false);
}

void MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void MapView::paintMap(QPainter& painter, QSize size, bool picture)
{
    const Frame f = frameFor(size);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (project) {
        painter.save();
        painter.setClipRect(f.plot);
        // The three passes below queue names with rank 0 for bodies, 1 for section titles and 2
        // for sets. The stable sort keeps the drawing order within a rank, and clearing here keeps
        // the names of the last paint from being placed again.
        names.clear();
        drawBodies(painter, f, picture);
        // Stations over the section lines, which often run along them.
        drawSections(painter, f, picture);
        drawStations(painter, f);
        // Bodies' names first, then sections' titles and sets' names, each where it overlaps none.
        std::stable_sort(names.begin(), names.end(),
            [](const Name& a, const Name& b) { return a.rank < b.rank; });
        drawNames(painter, f);
        if (!picture)
            paintTool(painter);
        drawScaleBar(painter, f);
        drawNorthArrow(painter, f);
        // Lifts the clip to the plot; the axis labels and the colour bar lie outside it and would
        // not show otherwise.
        painter.restore();
    }
    drawAxes(painter, f, size);
    if (colourBarShown())
        drawColourBar(painter, size);
}

void MapView::drawBodies(QPainter& painter, const Frame& f, bool picture)
{
    // Two passes: first the footprints, then handles and names, so that no footprint covers the
    // handle of a body drawn before it.
    const std::vector<MassItem*>& bodies = project->bodies();
    // The first body of the list lies on top, as on the canvas.
    for (int i = int(bodies.size()) - 1; i >= 0; --i) {
        MassItem* body = bodies[size_t(i)];
        if (!body || !body->isVisible())
            continue;
        drawBody(painter, f, body);
    }
    painter.setBrush(Qt::NoBrush);
    for (int i = int(bodies.size()) - 1; i >= 0; --i) {
        MassItem* body = bodies[size_t(i)];
        if (!body || !body->isVisible())
            continue;
        const Point c = body->getCenter();
        const QPointF centre = safePixel(mapgeometry::toPixel(f, c.x, c.y));
        if (!picture) {
            if (hasAxis(body)) {
                // Both handles are computed for the widget's own size, while the centre comes from
                // the frame being painted. Their difference is a pure offset in pixels and can be
                // added to any centre.
                const QPointF h = azimuthHandle(i) - bodyHandle(i) + centre;
                painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
                painter.drawLine(centre, h);
                painter.setPen(Qt::black);
                painter.setBrush(Qt::white);
                painter.drawEllipse(h, handlesize / 2.0, handlesize / 2.0);
            }
            painter.setPen(Qt::black);
            painter.setBrush(body == selected ? palette().color(QPalette::Highlight) : Qt::white);
            painter.drawRect(QRectF(centre.x() - handlesize / 2.0, centre.y() - handlesize / 2.0,
                handlesize, handlesize));
            painter.setBrush(Qt::NoBrush);
        }
        if (body->getName().isEmpty())
            continue;
        // Right of and above the centre handle, where names have always stood; else above it,
        // left of it, or below it.
        const QFontMetricsF metrics(painter.font());
        const QSizeF text(metrics.horizontalAdvance(body->getName()), metrics.height());
        // The name's baseline stands handlesize above the centre; subtracting the ascent turns
        // that into the top of the text box, which is what the placing works with.
        const QPointF topleft = centre + QPointF(handlesize, -handlesize - metrics.ascent());
        const double w = text.width(), h = text.height(), half = handlesize / 2.0 + 2;
        // The places are listed in order of preference. The text was measured with the painter's
        // plain font, so the entry is marked as not bold, and the last value is the rank that puts
        // bodies' names first.
        names.push_back({ body->getName(), Qt::black, false,
            { QRectF(topleft, text), QRectF(centre.x() - w / 2, centre.y() - half - h, w, h),
                QRectF(centre.x() - half - w, centre.y() - h / 2, w, h),
                QRectF(centre.x() - w / 2, centre.y() + half, w, h) },
            0 });
    }
}

void MapView::drawNames(QPainter& painter, const Frame& f)
{
    std::vector<std::vector<QRectF>> wanted;
    for (const Name& n : names)
        wanted.push_back(n.places);
    // The answer has one entry per name: the index of the place chosen from its list, or a
    // negative number when the name is to be left out.
    const std::vector<int> chosen = labelplacement::place(wanted, f.plot);
    namelabels.clear();
    const QFont font = painter.font();
    for (size_t i = 0; i < names.size(); ++i) {
        if (chosen[i] < 0)
            continue;
        QFont shown = font;
        // Has to agree with the weight the box was measured with, or a bold title would run out of
        // the place reserved for it.
        shown.setBold(names[i].bold);
        painter.setFont(shown);
        painter.setPen(names[i].colour);
        const QRectF& r = names[i].places[size_t(chosen[i])];
        painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, names[i].text);
        namelabels.push_back({ r, names[i].text });
    }
    // The scale bar and the north arrow write with the painter's font next and must not inherit
    // the weight of the last name.
    painter.setFont(font);
}

void MapView::drawBody(QPainter& painter, const Frame& f, MassItem* body)
{
    const Point c = body->getCenter();
    const QPointF centre = safePixel(mapgeometry::toPixel(f, c.x, c.y));
    painter.setBrush(footprintBrush(body));
    painter.setPen(footprintPen(body));
    const bool highlight = body == selected;
    QPainterPath outline;
    switch (body->kind()) {
    case BodyKind::Sphere: {
        // Zooming far in makes the radius in pixels very large, so it gets the same limit as a
        // coordinate.
        const double r
            = std::min(static_cast<SphereItem*>(body)->getRadius() * f.scale, pixellimit);
        outline.addEllipse(centre, r, r);
        break;
    }
    case BodyKind::Cylinder: {
        auto* cylinder = static_cast<CylinderItem*>(body);
        const double r = cylinder->getRadius();
        // The band has to run past the view on both sides of the centre, so its length is worked
        // out from the frame and changes with pan and zoom.
        const double reach = mapgeometry::reachAcross(f, c.x, c.y) + 1;
        outline.addPolygon(bandPolygon(
            f, mapgeometry::strikeBand(c.x, c.y, cylinder->getAzimuthrad(), -r, r, -reach, reach)));
        outline.closeSubpath();
        break;
    }
    case BodyKind::PolygonPrism: {
        auto* prism = static_cast<PolygonPrismItem*>(body);
        const std::vector<Point>& vertices = prism->vertexList();
        if (vertices.empty())
            return;
        double umin = HUGE_VAL, umax = -HUGE_VAL;
        for (const Point& v : vertices) {
            umin = std::min(umin, v.x);
            umax = std::max(umax, v.x);
        }
        // Ends beyond the view are drawn at its edge, so that the corners stay drawable; so
        // are the sides of an outline that runs without end across the strike.
        const double reach = mapgeometry::reachAcross(f, c.x, c.y) + 1;
        // With a reach of 5000, a strike range from minus infinity to 200 is drawn from -5000 to
        // 200. A range from 8000 to 9000 lies wholly outside: it becomes 8000 to 5000, and the
        // test below then draws nothing.
        const double from = std::max(prism->getStrikeFrom(), -reach);
        const double to = std::min(prism->getStrikeTo(), reach);
        umin = std::max(umin, -reach);
        umax = std::min(umax, reach);
        // Written with negations so that a limit that is NaN also ends here. Equal sides pass, and
        // such an outline is drawn as a line.
        if (!(from < to) || !(umin <= umax))
            return;
        outline.addPolygon(bandPolygon(
            f, mapgeometry::strikeBand(c.x, c.y, prism->getAzimuthrad(), umin, umax, from, to)));
        outline.closeSubpath();
        break;
    }
    case BodyKind::Cloud: {
        // A large cloud draws one dot per pixel it covers.
        const std::vector<Point>& points = static_cast<CloudItem*>(body)->pointList();
        polylinereduction::DotSieve sieve(int(f.plot.right()) + 3, int(f.plot.bottom()) + 3);
        QVector<QRect> dots;
        for (const Point& p : points) {
            const QPointF q = safePixel(mapgeometry::toPixel(f, c.x + p.x, c.y + p.y));
            // One pixel up and left of the point's own pixel, so that the dot of 3 by 3 is centred
            // on it: a point at (10.6, 20.2) lies in pixel (10, 20) and its dot starts at (9, 19).
            const QPoint corner(int(std::floor(q.x())) - 1, int(std::floor(q.y())) - 1);
            if (sieve.take(corner))
                dots.append(QRect(corner, QSize(3, 3)));
        }
        // Dots show no hatching, so an inactive cloud is told apart by its grey colour.
        QColor colour = body->isActive() ? body->getColor() : QColor(90, 90, 90);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRects(dots.constData(), dots.size());
        if (highlight) {
            QRect bounds;
            for (const QRect& r : dots)
                bounds = bounds.united(r);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(bounds.adjusted(-2, -2, 2, 2));
        }
        // The cloud has been drawn with its highlight already, and the outline used by the other
        // kinds is empty here.
        return;
    }
    }
    painter.drawPath(outline);
    if (highlight) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        painter.drawPath(outline);
    }
}

// Gives the number that a station's colour stands for, or NaN where there is none; callers test
// with isfinite. The row must lie within the list of measured values, which callers make sure of
// from its length. Any colouring other than by measured value yields measured minus computed
// effect: 5e-5 against 3e-5 gives 2e-5.
double MapView::stationValue(const ObservationSet* set, int row) const
{
    const double measured = set->empGravityList()[size_t(row)];
    // A station without a measured value has no colour.
    if (measured == ObservationSet::nodata)
        return std::numeric_limits<double>::quiet_NaN();
    if (colouring == ByMeasured)
        return measured;
    return measured - set->getOffsetGravityEffect(row);
}

// Finds one range over the valid sets together, so that a colour means the same value in each of
// them. drawStations and drawColourBar both take their limits from here, which keeps the dots and
// the bar in agreement.
void MapView::colourRange(double& low, double& high) const
{
    low = HUGE_VAL;
    high = -HUGE_VAL;
    for (const ObservationSet* set : project->observationSets()) {
        if (!set || !set->isValid())
            continue;
        // The list of measured values may be shorter than the set, so the rows end with whichever
        // is shorter.
        const int n = std::min(set->getSize(), int(set->empGravityList().size()));
        for (int k = 0; k < n; ++k) {
            const double v = stationValue(set, k);
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    }
    // No value was found, and the limits are still infinite and the wrong way round; a small range
    // about zero replaces them.
    if (!(low <= high)) {
        low = -1e-5;
        high = 1e-5;
    }
    // Values from -2e-5 to 5e-5 give the range -5e-5 to 5e-5, which puts zero exactly in the
    // middle of the colours. The floor of 1e-12 keeps the range from closing when the residuals
    // are all zero. Equal measured values are spread by 1e-6 for the same reason, since
    // drawStations divides by the width of the range.
    if (colouring == ByResidual) {
        // About zero, so that white means a fit.
        const double m = std::max({ std::abs(low), std::abs(high), 1e-12 });
        low = -m;
        high = m;
    } else if (!(high > low)) {
        low -= 1e-6;
        high += 1e-6;
    }
}

void MapView::drawStations(QPainter& painter, const Frame& f)
{
    double low = 0, high = 1;
    if (colouring != Plain)
        colourRange(low, high);
    const int width = int(f.plot.right()) + 3;
    const int height = int(f.plot.bottom()) + 3;
    for (const ObservationSet* set : project->observationSets()) {
        if (!set || !set->isValid() || set->pointList().empty())
            continue;
        // Refers into the cache and stays valid until stationDrawing is called again, so it must
        // not be kept beyond this turn of the loop.
        const StationDrawing& d = stationDrawing(set, f, width, height);
        const int n = set->getSize();
        painter.setPen(QPen(QColor(60, 60, 60), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(d.line.constData(), d.line.size());
        // The last bin holds the stations without a value, drawn as in plain colouring.
        std::vector<QVector<QRect>> bins(colouring == Plain ? 1 : colourbins + 1);
        // If there are fewer measured values than stations, the rows cannot be looked up, and the
        // whole set goes into the bin without a value.
        const bool values = colouring != Plain && int(set->empGravityList().size()) >= n;
        for (int i = 0; i < d.corners.size(); ++i) {
            int bin = 0;
            if (colouring != Plain) {
                const double t = values ? (stationValue(set, d.rows[i]) - low) / (high - low) : NAN;
                // Maps the range to bins 0 to 31: halfway gives bin 16, while the highest value
                // gives 32 and is brought back to 31. NaN has to be caught before the conversion
                // to int, which is undefined for it.
                bin = std::isfinite(t) ? std::clamp(int(t * colourbins), 0, colourbins - 1)
                                       : colourbins;
            }
            bins[size_t(bin)].append(QRect(d.corners[i], QSize(3, 3)));
        }
        painter.setPen(Qt::NoPen);
        if (colouring != Plain) {
            // A dark rim, so that a colour near white still shows on white paper.
            QVector<QRect> rims;
            // Grows each dot from 3 to 5 pixels. The rims of a set are drawn together before its
            // coloured dots, so that no rim covers the colour of a neighbour. The black dots of
            // the last bin get none.
            for (size_t b = 0; b < size_t(colourbins); ++b) {
                for (const QRect& r : bins[b])
                    rims.append(r.adjusted(-1, -1, 1, 1));
            }
            painter.setBrush(QColor(60, 60, 60));
            painter.drawRects(rims.constData(), rims.size());
        }
        for (size_t b = 0; b < bins.size(); ++b) {
            if (bins[b].isEmpty())
                continue;
            // The middle of the bin, so bin 0 is coloured as 0.5 / 32 and not as the very end of
            // the scale. For the bin without a value the result lies above 1 and is not used.
            const double t = (double(b) + 0.5) / colourbins;
            const bool plain = colouring == Plain || b == size_t(colourbins);
            painter.setBrush(plain            ? QColor(Qt::black)
                    : colouring == ByResidual ? mapgeometry::divergingColour(t)
                                              : mapgeometry::sequentialColour(t));
            painter.drawRects(bins[b].constData(), bins[b].size());
        }
        if (set->getName().isEmpty())
            continue;
        // Below and right of the first station, where names have always stood; else above it,
        // or left of it.
        const QFontMetricsF metrics(painter.font());
        const double w = metrics.horizontalAdvance(set->getName()), h = metrics.height();
        // The offset of 14 below the first station is meant for the baseline, hence the ascent
        // taken off for the top of the box.
        const QPointF p = d.first;
        names.push_back({ set->getName(), Qt::black, false,
            { QRectF(p.x() + 5, p.y() + 14 - metrics.ascent(), w, h),
                QRectF(p.x() + 5, p.y() - 5 - h, w, h), QRectF(p.x() - 5 - w, p.y() + 3, w, h),
                QRectF(p.x() - 5 - w, p.y() - 5 - h, w, h) },
            2 });
    }
}

// Works out a set's line and dots in pixels once and returns them again while the points, the view
// and the plot are unchanged. Values and colours are not part of it: rows says which station each
// dot stands for, so another colouring uses the same entry. The result refers into the vector, and
// a later call that adds an entry may move or remove it.
const MapView::StationDrawing& MapView::stationDrawing(
    const ObservationSet* set, const Frame& f, int width, int height) const
{
    // The doubles are compared exactly, which works because an unchanged view gives the same
    // numbers again; the smallest pan or zoom makes a new entry.
    for (const StationDrawing& d : stationdrawings) {
        if (d.set == set && d.version == set->pointsVersion() && d.cx == f.cx && d.cy == f.cy
            && d.scale == f.scale && d.plot == f.plot && d.width == width && d.height == height)
            return d;
    }
    // Kept for the sets drawn last; a drag in plan changes no station and draws from these.
    if (stationdrawings.size() >= 16)
        stationdrawings.erase(stationdrawings.begin());
    StationDrawing d;
    d.set = set;
    d.version = set->pointsVersion();
    d.cx = f.cx;
    d.cy = f.cy;
    d.scale = f.scale;
    d.plot = f.plot;
    d.width = width;
    d.height = height;
    const std::vector<Point>& points = set->pointList();
    const int n = int(points.size());
    // Through pixel centres and reduced per pixel column, a long line draws the same pixels
    // with a few points per column.
    QVector<QPointF> pixels(n);
    for (int k = 0; k < n; ++k)
        pixels[k] = polylinereduction::pixelCentre(
            safePixel(mapgeometry::toPixel(f, points[size_t(k)].x, points[size_t(k)].y)));
    // A short line is kept point by point. Just the line is reduced; the dots below are still
    // taken from the full list of pixels.
    const bool reduce = polylinereduction::worthReducing(size_t(n), int(f.plot.width()));
    d.line = reduce ? polylinereduction::reduceRuns(pixels) : pixels;
    d.first = n > 0 ? pixels[0] : QPointF();
    // One dot per pixel it covers: the first station of the line that falls there.
    polylinereduction::DotSieve sieve(width, height);
    for (int k = n - 1; k >= 0; --k) {
        const QPoint corner(int(std::floor(pixels[k].x())) - 1, int(std::floor(pixels[k].y())) - 1);
        if (!sieve.take(corner))
            continue;
        // The two lists grow together, so a dot and its station's row share the same index.
        d.corners.append(corner);
        d.rows.append(k);
    }
    stationdrawings.push_back(std::move(d));
    return stationdrawings.back();
}

void MapView::drawSections(QPainter& painter, const Frame& f, bool picture)
{
    painter.setBrush(Qt::NoBrush);
    for (const std::shared_ptr<SectionDefinition>& s : project->sections()) {
        const QPointF a = safePixel(mapgeometry::toPixel(f, s->x1, s->y1));
        const QPointF b = safePixel(mapgeometry::toPixel(f, s->x2, s->y2));
        const bool active = s.get() == activesection;
        const QColor colour = active ? QColor(0, 90, 200) : QColor(70, 70, 150);
        painter.setPen(QPen(colour, active ? 4 : 1.5));
        painter.drawLine(a, b);
        if (!picture) {
            painter.setPen(QPen(colour, 1));
            painter.setBrush(Qt::white);
            for (const QPointF& e : { a, b })
                painter.drawRect(QRectF(
                    e.x() - handlesize / 2.0, e.y() - handlesize / 2.0, handlesize, handlesize));
            painter.setBrush(Qt::NoBrush);
        }
        QFont font = painter.font();
        // The weight is set before measuring, because the bold title of the active section is
        // wider and its places must have room for it.
        font.setBold(active);
        // Below the second end: the first is where a set's name stands when the line follows
        // it, and bodies' names stand above their centres. Else on the end's other side, above
        // it, likewise at the first end, or about the middle of the line.
        const QString title = sectionTitle(s.get());
        const QFontMetricsF metrics(font);
        const double width = metrics.horizontalAdvance(title), h = metrics.height();
        std::vector<QRectF> places;
        // Builds eight places, four at each end, beginning with the second end and, on each side,
        // with the one below.
        for (const QPointF& e : { b, a }) {
            const double right = e.x() + 6, left = e.x() - 6 - width;
            // The right side is preferred while the title fits there. With the plot ending at 600,
            // an end at 560 and a title 80 wide, the right side would reach 646, so the left one,
            // starting at 474, is tried first and the right one after it.
            const double x = right + width <= f.plot.right() ? right : left;
            const double other = x == right ? left : right;
            for (double across : { x, other })
                for (double y : { e.y() + 6, e.y() - 6 - h })
                    places.push_back(QRectF(across, y, width, h));
        }
        // Last, along the line about its middle, within the plot.
        const QPointF m = (a + b) / 2;
        const double mx = std::clamp(m.x() - width / 2, f.plot.left(), f.plot.right() - width);
        for (double y : { m.y() + 6, m.y() - 6 - h })
            places.push_back(QRectF(mx, y, width, h));
        names.push_back({ title, colour, active, places, 1 });
    }
}

void MapView::drawAxes(QPainter& painter, const Frame& f, QSize size)
{
    const QRectF plot = f.plot;
    // White margins around the plot hold the tick labels.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0, 0, size.width(), plot.top()));
    painter.drawRect(QRectF(0, 0, plot.left(), size.height()));
    painter.drawRect(QRectF(0, plot.bottom(), size.width(), size.height() - plot.bottom()));
    painter.drawRect(QRectF(plot.right(), 0, size.width() - plot.right(), size.height()));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    // Drawn after the white margins, which would otherwise paint over part of the frame line.
    painter.drawRect(plot);

    for (const AxisTick& t : axisTicks(f, true))
        painter.drawLine(QPointF(t.pixel, plot.bottom()), QPointF(t.pixel, plot.bottom() + 4));
    for (const AxisTick& t : axisTicks(f, false))
        painter.drawLine(QPointF(plot.left() - 4, t.pixel), QPointF(plot.left(), t.pixel));

    const QFont font = painter.font();
    painter.setFont(axisFont());
    const std::vector<axislabels::Label> labels = axisLabels(f, size, QFontMetricsF(axisFont()));
    // The second is the northing title, written up the edge.
    axislabels::drawUpTitle(painter, labels[1]);
    for (size_t i = 0; i < labels.size(); ++i)
        if (i != 1)
            painter.drawText(labels[i].rect, Qt::AlignCenter, labels[i].text);
    // The colour bar is drawn next and both measures and writes with the painter's font, so the
    // axis font must not stay set.
    painter.setFont(font);
}

void MapView::drawScaleBar(QPainter& painter, const Frame& f)
{
    // About a fifth of the plot, a whole step in display units.
    const double toDisplay = Units::siToDisplayDistance(1);
    const double rough = f.plot.width() / 5 / f.scale * toDisplay;
    // A plot 600 pixels wide at 0.1 pixels per metre gives a rough length of 1200 m. Should
    // niceStep answer 2000, that is more than 1.5 times as long, so it is halved to 1000 and the
    // bar is drawn 100 pixels long.
    double length = mapgeometry::niceStep(rough);
    if (length > rough * 1.5)
        length /= 2;
    const double pixels = length / toDisplay * f.scale;
    const QPointF start(f.plot.left() + 16, f.plot.bottom() - 16);
    const QPointF end = start + QPointF(pixels, 0);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(start, end);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(start, start - QPointF(0, 6));
    painter.drawLine(end, end - QPointF(0, 6));
    const QString label
        = QStringLiteral("%1 %2").arg(axislabels::text(length, length), Units::distanceSuffix());
    const QFontMetrics metrics(painter.font());
    painter.drawText(
        QPointF((start.x() + end.x() - metrics.horizontalAdvance(label)) / 2, start.y() - 8),
        label);
}

void MapView::drawNorthArrow(QPainter& painter, const Frame& f)
{
    const QPointF tip(f.plot.right() - 24, f.plot.top() + 22);
    QPolygonF arrow;
    arrow << tip << tip + QPointF(-7, 24) << tip + QPointF(0, 18) << tip + QPointF(7, 24);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    painter.setBrush(Qt::NoBrush);
    const QFontMetrics metrics(painter.font());
    painter.drawText(
        QPointF(tip.x() - metrics.horizontalAdvance(QLatin1Char('N')) / 2.0, tip.y() - 4),
        QStringLiteral("N"));
}

void MapView::drawColourBar(QPainter& painter, QSize size)
{
    double low = 0, high = 1;
    colourRange(low, high);
    const QRectF plot = plotArea(size);
    const QFontMetrics metrics(painter.font());
    // Below the two-line title, with room for half the top label's height above the bar.
    const double bartop = plot.top() + 2.5 * metrics.height() + 4;
    const QRectF bar(plot.right() + 16, bartop, 14, std::max(plot.height() * 0.6, 40.0));
    // Runs from the bottom up, so high values are at the top. The eleven stops follow the colour
    // functions and Qt blends between them, so the bar is smooth while the stations use steps.
    QLinearGradient gradient(bar.bottomLeft(), bar.topLeft());
    for (int k = 0; k <= 10; ++k) {
        const double t = k / 10.0;
        gradient.setColorAt(t,
            colouring == ByResidual ? mapgeometry::divergingColour(t)
                                    : mapgeometry::sequentialColour(t));
    }
    painter.setPen(Qt::black);
    painter.setBrush(gradient);
    painter.drawRect(bar);
    painter.setBrush(Qt::NoBrush);
    for (int k = 0; k <= 2; ++k) {
        // Labels the low end, the middle and the high end. For residuals the range lies evenly
        // about zero, so the middle label is 0.
        const double v = low + (high - low) * k / 2;
        const double y = bar.bottom() - bar.height() * k / 2;
        painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 4, y));
        painter.drawText(QPointF(bar.right() + 6, y + metrics.ascent() / 2.0 - 1),
            QString::number(Units::siToDisplayGrav(v), 'g', 3));
    }
    // On two lines, within the room beside the plot.
    painter.drawText(QPointF(plot.right() + 8, plot.top() + metrics.ascent()),
        colouring == ByResidual ? QStringLiteral("Residual") : QStringLiteral("Measured"));
    painter.drawText(QPointF(plot.right() + 8, plot.top() + metrics.ascent() + metrics.height()),
        QStringLiteral("(%1)").arg(Units::gravSuffix()));
}

// Pictures.

bool MapView::writePicture(const QString& file, QSize size)
{
    // Paints through the same code as the screen, with the handles and the tool left out. A fitted
    // map is fitted anew to the picture's size, whereas a set view keeps its scale, so a larger
    // picture shows more ground.
    return picturewriter::write(file, size, QStringLiteral("Map"),
        [&](QPainter& painter) { paintMap(painter, size, true); });
}

void MapView::savePictureSlot()
{
    // The dialog runs its own event loop and may swallow the mouse release, so a drag is ended
    // before it opens.
    endDrag();
    QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Picture"), QString(), picturewriter::nameFilters());
    if (file.isEmpty())
        return;
    // A name without a format the writer knows gets one added, so "map" is saved as "map.png".
    if (picturewriter::formatFor(file).isEmpty())
        file += QStringLiteral(".png");
    if (!writePicture(file, size()))
        logline(QStringLiteral("Unable to save the picture to ") + file);
}

QString MapView::pointerText(double x, double y)
{
    const QString unit = Units::distanceSuffix();
    auto number
        = [](double metres) { return QString::number(Units::siToDisplayDistance(metres), 'f', 1); };
    // The unit is used twice through the same placeholder. With metres shown, an easting of
    // 1234.56 reads as "Map x 1234.6 m".
    return QStringLiteral("Map x %1 %3, y %2 %3").arg(number(x), number(y), unit);
}

// The mouse.

QString MapView::pointerTextAt(QPointF p) const
{
    // The margins can be converted to map positions too, but they show no map, so the text is
    // empty there.
    if (!plotArea(size()).contains(p))
        return QString();
    const QPointF m = pixelToMap(p);
    return pointerText(m.x(), m.y());
}

bool MapView::isEmptyAt(QPointF p) const
{
    if (!project)
        return true;
    // The hit test has to write the end somewhere; here only its answer counts. Section lines
    // themselves are not asked about, which matches viewPressed, where a press on a line away from
    // its ends grabs nothing.
    int end = 0;
    return !sectionHandleAt(p, &end) && azimuthHandleAt(p) < 0 && bodyHandleAt(p) < 0
        && footprintAt(p) < 0;
}

void MapView::panPixels(QPointF delta)
{
    panBy(delta);
}

void MapView::zoomAtPixel(QPointF pixel, double factor)
{
    zoomAt(pixel, factor);
}

// After a pan the cross has to come back if the new section tool is still on, or the cursor would
// no longer show that the tool is waiting.
void MapView::panChanged(bool on)
{
    if (on)
        setCursor(Qt::ClosedHandCursor);
    else if (isNewSectionTool())
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

void MapView::viewPressed(QMouseEvent* event)
{
    const QPointF p = event->localPos();
    // A second button pressed during a drag is ignored, so it can neither replace the target nor
    // open another edit.
    if (drag != None || event->button() != Qt::LeftButton || !project)
        return;
    // A view that frames everything would follow what is dragged; it stays where it is.
    holdView();
    // The small targets are tried before the large one: section ends, azimuth handles, centre
    // handles, and footprints last. In the other order a footprint would hide the handles that lie
    // on it.
    int end = 0;
    if (const SectionDefinition* section = sectionHandleAt(p, &end)) {
        drag = MoveEnd;
        // Holding a share keeps the section alive for as long as it is being dragged.
        dragsection = project->sectionShared(section);
        dragend = end;
        // From press to release, one step.
        beginCanvasEdit(project);
        return;
    }
    int index = azimuthHandleAt(p);
    if (index >= 0) {
        drag = TurnBody;
    } else {
        index = bodyHandleAt(p);
        if (index >= 0)
            drag = MoveBody;
    }
    if (index >= 0) {
        dragbody = bodyAt(index);
        // The centre and the pointer's position are both remembered, in map coordinates, so that
        // the body moves by the pointer's travel and does not jump to it.
        pressedcentre = dragbody->getCenter();
        pressedat = pixelToMap(p);
        // The drag is previewed and, from press to release, one step.
        beginCanvasEdit(project);
        selected = dragbody;
        emit bodyClicked(index);
        update();
        return;
    }
    // A press on a footprint selects the body but starts no drag and opens no edit; a body is
    // moved by its handle.
    index = footprintAt(p);
    if (index >= 0) {
        selected = bodyAt(index);
        emit bodyClicked(index);
        update();
    }
}

void MapView::viewMoved(QMouseEvent* event)
{
    const QPointF m = pixelToMap(event->localPos());
    switch (drag) {
    case None:
        break;
    case MoveBody:
        // The body is looked up by its pointer first, and nothing is done if the project no longer
        // has it.
        if (project && project->indexOfBody(dragbody) >= 0) {
            Project::BodyEdit step(project, dragbody, QStringLiteral("Move %1"));
            const Point& c = pressedcentre;
            // Counted from the press and not from the last move, so rounding does not add up. A
            // centre at (100, 200), pressed at (103, 198) with the pointer now at (113, 218), goes
            // to (110, 220). The depth is kept, as a drag in plan says nothing about it.
            dragbody->setCenter(
                Point(c.x + (m.x() - pressedat.x()), c.y + (m.y() - pressedat.y()), c.z));
        }
        break;
    case TurnBody:
        if (project && project->indexOfBody(dragbody) >= 0) {
            Project::BodyEdit step(project, dragbody, QStringLiteral("Turn %1"));
            const Point c = dragbody->getCenter();
            dragbody->setAzimuth(mapgeometry::azimuthTowards(m.x() - c.x, m.y() - c.y));
        }
        break;
    case MoveEnd:
        if (dragsection && project && project->indexOfSection(dragsection.get()) >= 0) {
            const SectionDefinition& s = *dragsection;
            // As typing an end point would: the line is the user's from now on.
            if (s.automaticcrossbounds)
                project->setSectionRange(&s, false);
            // setSectionLine takes both ends, so the one not being dragged is passed back
            // unchanged.
            if (dragend == 1)
                project->setSectionLine(&s, m.x(), m.y(), s.x2, s.y2);
            else
                project->setSectionLine(&s, s.x1, s.y1, m.x(), m.y());
        }
        break;
    }
}

void MapView::viewReleased(QMouseEvent*)
{
    endDrag();
}

// Ends any kind of drag and is also called when none is under way, for instance by the context
// menu, so endCanvasEdit can run without an edit having been begun here. The drag's fields are
// cleared first, so that whatever closing the edit sets off finds no drag. The cursor is left
// alone while the new section tool is on, which keeps its cross.
void MapView::endDrag()
{
    drag = None;
    dragbody = nullptr;
    dragsection.reset();
    endCanvasEdit();
    if (!isNewSectionTool())
        unsetCursor();
}

void MapView::viewDoubleClicked(QMouseEvent* event)
{
    // The first press of the double click may have grabbed a handle; that drag must be over before
    // a receiver of the signals below opens something.
    endDrag();
    const QPointF p = event->localPos();
    // Bodies come before sections, so a double click where a line crosses a footprint goes to the
    // body.
    int index = bodyHandleAt(p);
    if (index < 0)
        index = footprintAt(p);
    if (index >= 0) {
        emit bodyDoubleClicked(index);
        return;
    }
    if (const SectionDefinition* section = sectionLineAt(p))
        emit sectionDoubleClicked(section);
}

void MapView::contextMenuEvent(QContextMenuEvent* event)
{
    // exec below runs the menu in its own event loop, and the release that would end a drag or a
    // pan may go to the menu, so both are ended now.
    endDrag();
    cancelPan();
    // The menu lives only for this call. The actions belong to the widget and keep their checked
    // state from one menu to the next.
    QMenu menu(this);
    menu.addAction(fitallaction);
    menu.addAction(newsectionaction);
    menu.addSeparator();
    for (QAction* a : { plainaction, residualaction, measuredaction })
        menu.addAction(a);
    menu.addSeparator();
    menu.addAction(savepictureaction);
    menu.exec(event->globalPos());
}
