#pragma once

#include "canvas/axislabels.h"
#include "canvas/canvaswidget.h"
#include "canvas/densityscale.h"
#include "crosssection/scenegeometry.h"
#include "crosssection/sectionmapping.h"
#include "model/point.h"
#include "model/polylinereduction.h"
#include "project/sectiondefinition.h"
#include "project/sectiongeometry.h"
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QPolygonF>
#include <QRectF>
#include <QVector>
#include <QWidget>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class Project;
class MassItem;
class CylinderItem;
class ObservationSet;
class PolygonPrismItem;
class QBrush;
class QFontMetrics;
class QPainter;

// The lower pane of a cross-section window: the bodies and observation points in the section's
// vertical plane, with handles for moving and resizing them with the mouse. It draws from the
// section and the model alone, through the pixel mapping it makes from the section and its width.
class CrossSectionScene : public CanvasWidget
{
    Q_OBJECT
public:
    CrossSectionScene(QWidget* parent, const SectionDefinition* section, Project* project);
    // The project whose bodies it draws; null draws none.
    void setProject(Project* p);
    ~CrossSectionScene() override;

    void setUiFlag(bool flag);
    // The mapping between the pane's pixels and the section as it is now.
    SectionMapping mapping() const;
    // The spacing of the distance axis's labels (m), which the profile above chooses.
    void setDistanceTickInterval(double metres) { ztickinterval = metres; }

    // Mouse editing. Each change is an undoable step of the project; a press and its release
    // make one step of all the changes between them.
    // Body i's centre under the canvas pixel p, body i's radius d pixels, prism vertex k at p.
    void updateMassItemFromPosition(int i, QPointF p);
    void updateMassItemFromRadius(int i, double d);
    void updateVertexFromPostion(PolygonPrismItem* prism, int k, QPointF p);
    // The vertex (across the strike, up; metres from the prism's axis point) that puts a vertex
    // of the prism at the canvas pixel p.
    QPointF vertexAtPixel(PolygonPrismItem* prism, QPointF p) const;
    // Where a vertex put into edge `edge` of the prism at the canvas pixel p goes: under the
    // pointer, or on a ray or line to infinity at its depth to the bit, beside the pointer.
    QPointF insertedVertex(PolygonPrismItem* prism, int edge, QPointF p) const;
    // +1 when the prism's across-strike direction points along the section, -1 against it.
    // Drawing projects a vertex's across-strike offset onto the section, which mirrors it in the
    // second case; editing applies the same sign so that a vertex lands under the pointer.
    double acrossStrikeSign(const PolygonPrismItem* prism) const;

    void hoverCheck(QPoint p);
    // The body whose handle is under p and the handle (1 move, 2 scale); -1 for none. The check
    // also remembers whether the pointer is on a handle, for the cursor.
    std::pair<int, int> handleAt(QPoint p) const;
    std::pair<int, int> handleCheck(QPoint p);
    // The visible bodies whose figure as last drawn (or move handle) holds p, the one on top
    // first: those a press at p can take.
    std::vector<int> bodiesAt(QPoint p) const;
    // The body a click at a stack of bodies passed the pick to (it shows its handles and takes
    // the next press on it); -1 for none, when the one on top is meant.
    int pickedBody() const;
    int closestVertex(QPoint p, PolygonPrismItem*& prism, int& vertex) const;
    std::vector<int> checkForVertex(
        QPoint p, std::vector<PolygonPrismItem*>& prisms, std::vector<int>& vertices) const;
    std::vector<int> checkForEdge(
        QPoint p, std::vector<PolygonPrismItem*>& prisms, std::vector<int>& vertices) const;

    // The pixel of a prism's vertex k, with its offset from the centre truncated as drawn or
    // not (the edge test); held within the pixel limit.
    QPointF vertexPixel(PolygonPrismItem* prism, int k, bool truncate) const;

    // Ends the current press without a release, e.g. when a context menu takes the mouse.
    void cancelPress();

    // Shared boundaries. A vertex dragged (or a point placed) within a few pixels of another
    // prism's vertex or edge snaps to it, unless Shift is held; the drop links the two, making
    // the edge point a vertex of that prism.
    // What a point at pixel p snaps to among the editable prisms other than those in skip: the
    // prism, its vertex or the edge with the point on it (in that prism's metres), and the pixel
    // there; prism null when nothing is within reach.
    struct SnapTarget
    {
        PolygonPrismItem* prism = nullptr;
        int vertex = -1;
        int edge = -1;
        Point at;
        QPointF pixel;
    };
    SnapTarget snapAt(QPointF p, const std::vector<const PolygonPrismItem*>& skip) const;
    // The snapped point in the section (distance along it, elevation; metres).
    QPointF sectionPoint(const SnapTarget& target) const;
    // Where the snapped point lies as a vertex of prism (across the strike, up; metres).
    QPointF snappedVertex(PolygonPrismItem* prism, const SnapTarget& target) const;
    // Links vertex k of prism to the target, first inserting the point into the target's edge;
    // part of the step under way. The point is found again in the target's vertices, which
    // earlier links may have added to since it snapped. False when the strikes are not parallel or
    // the link cannot be made.
    bool linkToTarget(PolygonPrismItem* prism, int k, const SnapTarget& target);
    // What the pointer read-out adds while a dragged vertex snaps: "; snapped to a vertex of East
    // (hold Shift to place it freely)".
    static QString snapText(const SnapTarget& target);
    // Whether a pointer event's modifiers turn snapping off.
    static bool snappingOff(Qt::KeyboardModifiers modifiers)
    {
        return modifiers & Qt::ShiftModifier;
    }

    bool getUiFlag() const { return uiflag; }
    // For a picture: names, but no handles, hover marks or vertex squares; changes nothing on
    // screen by itself.
    void setPictureMode(bool on) { picturemode = on; }
    // Where the last paint wrote the names (empty where one found no place), and of which
    // bodies, in placing order.
    const std::vector<QRectF>& labelPlaces() const { return labelplaces; }
    const std::vector<int>& labelBodies() const { return labelbodies; }
    // Whether the last paint coloured the bodies by density, on which scale, and where it drew
    // the scale's legend (empty without).
    bool colouredByDensity() const { return bydensity; }
    const densityscale::Scale& densityScale() const { return paintscale; }
    const QRectF& legendPlace() const { return legendrect; }

    // The labelled elevations of the scale (display units), spaced for the canvas height.
    std::vector<double> elevationTickValues(double* step = nullptr) const;
    // The distance ticks, in display units.
    std::vector<double> distanceTickValues() const;
    // The axes' labels and titles as the canvas writes them: the elevation title first (turned
    // up the margin, its box as it stands), the distance title second.
    std::vector<axislabels::Label> axisLabels() const;
    // Reduction of long lines and clouds to what each pixel column shows; on by default. Off
    // draws every point, the reference the reduced picture must equal.
    void setReducedDrawing(bool reduced)
    {
        reduceddrawing = reduced;
        update();
    }
    // Figures wholly covered by opaque figures above them are not drawn; on by default. Off draws
    // every figure, the reference the picture must equal.
    void setHiddenFiguresSkipped(bool skip)
    {
        skiphidden = skip;
        update();
    }
    // How many times the bodies were drawn anew rather than from the last paint.
    int bodyLayerDraws() const { return bodylayerdraws; }
    // How many figures on the canvas the last paint left out as covered.
    int coveredFigures() const { return coveredfigures; }
    bool reducedDrawing(std::size_t count) const
    {
        return reduceddrawing && polylinereduction::worthReducing(count, width());
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The pointer reads distance along the section, elevation and map position. The wheel and
    // the drags that pan move the section's view; a left press on a handle, a vertex or the
    // elevation scale edits.
    QString pointerTextAt(QPointF p) const override;
    bool isEmptyAt(QPointF p) const override;
    void panPixels(QPointF delta) override;
    void zoomAtPixel(QPointF pixel, double factor) override;
    void panChanged(bool on) override;
    void viewPressed(QMouseEvent* event) override;
    void viewMoved(QMouseEvent* event) override;
    void viewReleased(QMouseEvent* event) override;
    // The second press of a quick pair of clicks comes as a double click: on a body it is a
    // press like the first, so that clicking fast through a stack misses none.
    void viewDoubleClicked(QMouseEvent* event) override;
    // A left press with Ctrl by a prism's edge inserts a vertex there (insertVertexAt).
    void mousePressEvent(QMouseEvent* event) override;
    // Delete removes the prism vertex under the pointer, as one step.
    bool viewKeyPressed(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double sectionAngle() const;
    // The body at position i of the project's list; logs and gives null when there is none.
    MassItem* editedBody(int i) const;
    // Whether the prism's vertices can be edited in this section.
    bool isEligible(PolygonPrismItem* prism) const;
    // Centre pixel of a body (infinite values held at the far pixel).
    QPointF centerPixel(MassItem* item) const;
    QPointF centerPixel(CylinderItem* cylinder, const scenegeometry::CylinderCut& cut) const;
    // Where the section's plane cuts a cylinder, and whether it does so within the range.
    scenegeometry::CylinderCut cylinderCut(CylinderItem* cylinder) const;
    bool isCut(CylinderItem* cylinder, const scenegeometry::CylinderCut& cut) const;
    // The scale handle's distance from the centre of a body's area (pixels, signed as the
    // radius); 0 for a body without a radius.
    double scaleReach(MassItem* item) const;
    // Pixels of that distance per pixel of radius.
    double radiusStretch(MassItem* item) const;
    // Pixel offset of a prism vertex (u across the strike, v up) from the prism's centre pixel.
    QPointF vertexOffset(double u, double v, double az) const;
    // The visible prisms whose vertices can be edited, in body-list order.
    std::vector<PolygonPrismItem*> eligiblePrisms() const;
    void drawObservations(QPainter& painter);
    // The pixels of the station line and marks, into obsline and obsrects.
    void projectStations(const std::vector<Point>& points, bool reduce);
    // The bodies from the last of the list to the first, which ends on top.
    void drawBodies(QPainter& painter, const std::vector<MassItem*>& items);
    void drawBody(QPainter& painter, int i, MassItem* item);
    // What a figure paints for sure: nothing of its own, everything inside its outline (an
    // ellipse or a rectangle in its area) in an opaque fill.
    enum class Cover { None, Ellipse, Rect };
    // Whether body i's figure within area is to be drawn: it can show on the canvas, and in a
    // wall of many bodies it is not hidden under opaque figures above it. While the hidden
    // figures are worked out it draws nothing and files what the figure covers instead.
    bool figureShows(int i, const QRectF& area, Cover cover = Cover::None, bool opaque = false);
    // The ellipse or rectangle (shape) in area with the painter's pen and brush; a figure too
    // small to draw as one is a dot.
    static void drawFigure(QPainter& painter, const QRectF& area, Cover shape);
    // The figures wholly under opaque fills of the figures above them, from the top down: a
    // canvas of many bodies spends most of a paint on figures that end up covered.
    void findHiddenFigures(QPainter& painter, const std::vector<MassItem*>& items);
    void drawScaleHandle(QPainter& painter, int i, QPointF h);
    void drawCommonMarks(QPainter& painter, int i, MassItem* item);
    void drawLabels(QPainter& painter, const std::vector<MassItem*>& items);
    void drawPrismCut(QPainter& painter, int i, PolygonPrismItem* prism, double a);
    // A figure of a prism whose outline crosses itself, filled as its effect counts it: brush
    // where it adds mass (w * masssign > 0, scenegeometry::windingSpans), the crossing hatch over
    // all it winds round, then the outline with the current pen.
    void drawCrossingFigure(
        QPainter& painter, const QPolygonF& figure, int masssign, const QBrush& brush) const;
    // The sign of w that adds mass in the pixels of a prism whose vertex u across the strike
    // moves alongpixels per metre to the right (negative: to the left); rows go down.
    static int pixelMassSign(const PolygonPrismItem* prism, double alongpixels);
    // The part of the section, in metres along it, within the prism's strike limits.
    std::pair<double, double> strikeStretch(PolygonPrismItem* prism) const;
    // The colour a body is filled with: its own, or its density's on the scale.
    QColor fillColour(MassItem* item) const;
    QBrush bodyBrush(MassItem* item) const;
    bool opaqueFill(MassItem* item) const;
    // The colour scale's legend: its size for the font, and drawn in legendrect.
    QSizeF legendSize(const QFontMetrics& fm) const;
    void drawLegend(QPainter& painter);
    // The text written beside body i, without what the hovered body adds.
    QString labelText(int i, MassItem* item) const;
    // The hovered body that shows its handles and bold name: the picked one, else the one a
    // press would take, else the first in the list.
    int hotIndex() const;
    bool aidsOn() const { return uiflag && !picturemode; }
    void drawScale(QPainter& painter);
    void drawDistanceAxis(QPainter& painter);
    void drawAxisLabels(QPainter& painter);
    std::vector<axislabels::Label> axisLabels(const QFontMetrics& fm) const;

    const SectionDefinition* definition;
    Project* project;
    double ztickinterval = 1;
    bool uiflag = true;
    QVector<QRectF> handlerects;
    QVector<bool> hovered;

    // What a left drag is doing.
    enum Mode { Idle, MoveBody, ResizeBody, MoveVertex, ScrollDepth };
    Mode mode = Idle;
    QPoint lastmouse;
    int grabbedindex = -1;
    PolygonPrismItem* dragprism = nullptr;
    int dragvertex = 0;
    // What the dragged vertex snapped to at the last move.
    SnapTarget dragsnap;
    // The extent of each prism's vertices (across, up; metres) by its vertices' version, kept
    // through a drag: a move tests only the prisms whose extent comes within reach of the
    // pointer, not every vertex of every prism.
    struct SnapExtent
    {
        std::uint64_t version = 0;
        double umin = 0, umax = 0, vmin = 0, vmax = 0;
    };
    mutable std::unordered_map<const PolygonPrismItem*, SnapExtent> snapextents;
    void dragVertexTo(QPointF p, bool snap);
    // The shared vertices of a prism, as filled diamonds over its vertex marks.
    void drawLinkedVertices(QPainter& painter, PolygonPrismItem* prism);
    bool onhandle = false;
    // A moved body follows the pointer's displacement from the press, from its centre then.
    QPoint pressedat;
    Point pressedcentre;
    MassItem* grabbedbody = nullptr;
    bool dragged = false;
    // The body a click passed the pick to, by position and identity; -1 for none.
    int picked = -1;
    const MassItem* pickedbody = nullptr;
    // The body a press at the pointer's last hover check would take; -1 for none.
    int takenbody = -1;
    // Whether p lands on body i as drawn: its move handle, or inside its figure.
    bool bodyContains(int i, QPointF p) const;
    // The first of bodiesAt(p), or -1.
    int topBodyAt(QPoint p) const;
    bool prismContains(int i, PolygonPrismItem* prism, QPointF p) const;
    // Which handle of body i holds p: 1 move, 2 scale, 0 none.
    int handleKind(int i, MassItem* item, QPointF p) const;
    void grabBody(int i, int kind, QPoint p);
    // A press with Ctrl on a prism's edge (within 9 pixels, no vertex within 6): a vertex there,
    // which the drag then moves, all one step. False when no edge is there.
    bool insertVertexAt(QPoint p);
    // Whether the pointer is over the canvas, at lastmouse.
    bool pointerinside = false;
    // A click (no movement) on a stack of bodies passes the pick to the one below the body it
    // took, and from the lowest back to the top.
    void passPick(QPoint p);

    // The hidden figures of this paint by body index, and which canvas pixels the figures above
    // cover (one bit a pixel) while they are worked out.
    // The bodies as the last paint drew them, and what they were drawn from besides the
    // project, whose changes drop them.
    struct BodyLayerKey
    {
        SectionMapping mapping;
        QSize size;
        double ratio = 1;
        bool aids = false, skiphidden = false, reduced = false;
        std::size_t count = 0;
        bool bydensity = false;
        densityscale::Scale scale;
        bool operator==(const BodyLayerKey& o) const
        {
            return mapping == o.mapping && size == o.size && ratio == o.ratio && aids == o.aids
                && skiphidden == o.skiphidden && reduced == o.reduced && count == o.count
                && bydensity == o.bydensity && scale == o.scale;
        }
    };
    QImage bodylayer;
    BodyLayerKey bodylayerkey;
    bool bodylayervalid = false;
    int bodylayerdraws = 0;
    // Drawing that layer, which leaves the scale handle out.
    bool layerpaint = false;
    void drawScaleHandleBetween(QPainter& painter, const std::vector<MassItem*>& items);
    std::vector<QMetaObject::Connection> projectwatch;
    void watchProject();
    // The body whose handles this paint shows; -1 for none.
    int painthot = -1;
    // The mapping and the section's direction, held while a paint asks for them many times for
    // each of many bodies.
    bool paintheld = false;
    SectionMapping heldmapping;
    double heldangle = 0;
    sectiongeometry::LineProjection heldline { 0, 0, 1, 0 };
    SectionMapping::Pixels heldpixels;
    // A map point's distance along the section, the pixel of a distance and an elevation and
    // lengths in pixels, as the mapping gives them.
    double alongLine(double x, double y) const
    {
        return paintheld ? heldline(x, y) : mapping().along(x, y);
    }
    QPointF pixelAt(double distance, double elevation) const
    {
        return paintheld ? heldpixels.toPixel(distance, elevation)
                         : mapping().toPixel(distance, elevation);
    }
    double horizontalPixelsOf(double metres) const
    {
        return paintheld ? heldpixels.horizontalPixels(metres) : mapping().horizontalPixels(metres);
    }
    double verticalPixelsOf(double metres) const
    {
        return paintheld ? heldpixels.verticalPixels(metres) : mapping().verticalPixels(metres);
    }
    bool skiphidden = true;
    int coveredfigures = 0;
    bool findinghidden = false;
    std::vector<char> hiddenfigures;
    // The shape (a Cover) and area of each ellipse or rectangle the search found showing.
    std::vector<char> figureshapes;
    std::vector<QRectF> figurerects;
    std::vector<quint64> coveredpixels;
    int coveredwords = 0;

    QPixmap scalearrows;
    QPixmap movearrows;

    // Reused by every paint so that dragging allocates nothing per frame: one drawn copy of a
    // prism.
    QPolygonF figure;
    // A prism's cut in metres, kept from prism to prism so that each does not allocate its own.
    std::vector<QPointF> cutpoints;
    QVector<QPointF> obspixels;
    QVector<QPointF> obscentres;
    QVector<QPoint> cloudoffsets;
    // The station line and marks as last drawn, and what they were drawn from: projecting a
    // long survey costs more than the rest of a frame, while a drag changes none of it.
    struct StationDrawing
    {
        const ObservationSet* set = nullptr;
        std::uint64_t version = 0;
        SectionMapping mapping;
        QSize size;
        bool reduce = false;
        bool operator==(const StationDrawing& o) const
        {
            return set == o.set && version == o.version && mapping == o.mapping && size == o.size
                && reduce == o.reduce;
        }
    };
    StationDrawing stationsdrawn;
    bool stationsvalid = false;
    QVector<QPointF> obsline;
    bool obslineinrange = true;
    QVector<QRect> obsrects;
    // A prism's outline as drawn (pixel offsets from its centre), kept while its vertices, its
    // azimuth and the section's line and scale stay the same: a prism of millions of vertices
    // costs a pass over them only when one of these changes, not at every paint.
    struct PrismOutline
    {
        std::uint64_t version = 0;
        double az = 0;
        SectionMapping mapping;
        double scale = 0;
        bool reduce = false;
        // Reduced to what the pane shows when reduce is on, else every vertex.
        QVector<QPoint> outline;
        // Every vertex pixel, once.
        QVector<QPoint> marks;
        scenegeometry::Bounds bounds;
        // The vertices' extent across the strike and up (metres).
        double umin = 1e308, umax = -1e308, vmin = 1e308, vmax = -1e308;
        // The prism it was made for, and the last paint that drew it.
        const PolygonPrismItem* prism = nullptr;
        std::uint64_t paint = 0;
        bool sameKey(const PrismOutline& o) const
        {
            return version == o.version && az == o.az && mapping == o.mapping && scale == o.scale
                && reduce == o.reduce;
        }
    };
    const PrismOutline& prismOutline(int i, PolygonPrismItem* prism);
    // The pixels of the oblique cut through the prism that the hit tests last asked for, kept
    // while the prism and the view stay as they were: a pointer resting on a prism of millions
    // of vertices costs a pass over them only when one of these changes.
    struct CutOutline
    {
        const PolygonPrismItem* prism = nullptr;
        std::uint64_t version = 0;
        std::size_t count = 0;
        double az = 0, cx = 0, cy = 0, cz = 0;
        SectionMapping mapping;
        QVector<QPoint> outline;
        bool sameKey(const CutOutline& o) const
        {
            return prism == o.prism && version == o.version && count == o.count && az == o.az
                && cx == o.cx && cy == o.cy && cz == o.cz && mapping == o.mapping;
        }
    };
    const QVector<QPoint>& cutOutline(PolygonPrismItem* prism, double a) const;
    mutable CutOutline lastcut;
    // A body that the section does not cut within its range: an outline in dashes where it
    // projects, without fill.
    void setProjectedPen(QPainter& painter, MassItem* item) const;
    void drawProjectedPrism(QPainter& painter, int i, PolygonPrismItem* prism,
        const PrismOutline& o, double a, QPointF c);
    // By body index: a paint takes the bodies in order, and walks this array where a lookup of
    // each of many prisms in a hash would mostly wait for memory.
    std::vector<PrismOutline> outlines;
    // Counts the paints, so that the outlines of prisms a paint did not draw go after it: marks
    // in the outlines rather than a set of the prisms drawn, made again at every paint.
    std::uint64_t paintserial = 0;
    // Bodies drawn where they project rather than as a cut, for the hover text.
    QVector<bool> projected;
    bool reduceddrawing = true;
    bool picturemode = false;
    std::vector<QRectF> labelplaces;
    std::vector<int> labelbodies;
    // Widths of the names in the labels' font: measuring a name shapes its text, too slow to do
    // for every body at every paint of a large model.
    // By body index, with the name measured.
    struct LabelWidth
    {
        QString name;
        bool named = false;
        int width = -1;
    };
    std::vector<LabelWidth> labelwidths;
    // What the search for hidden figures saw of each body for its name while it had the body at
    // hand, so that the names of that paint need not ask the bodies again: invisible, its name
    // the one measured, or to be asked. By body index; made at paint namenotespaint.
    enum class NameNote : unsigned char { Ask, Invisible, Measured };
    std::vector<NameNote> namenotes;
    std::uint64_t namenotespaint = 0;
    std::uint64_t paints = 0;
    void noteName(int i, const MassItem* item, bool visible);
    QFont labelwidthsfont;
    // What the labels held when they were measured, and with densities, by body index, what
    // each label was made of: the name, the density (or point mass) and the units. Apart from
    // the widths, which a paint of names alone walks for every body.
    BodyLabels labelwidthscontent = BodyLabels::Name;
    struct LabelSource
    {
        QString name;
        double value = 0;
        int unit = -1;
    };
    std::vector<LabelSource> labelsources;
    // Colouring by density: whether this paint does, on which scale, and the legend's place.
    bool bydensity = false;
    densityscale::Scale paintscale;
    QRectF legendrect;
};
