#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/scenegeometry.h"
#include "crosssection/sectionview.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

Q_DECLARE_METATYPE(Point)

namespace {

const QColor marginColor(240, 240, 250);

using sectionparts::moveHandleAt;

// The points just on and just off the hover area of a body whose area is r (grown by half a
// handle), at the middle of each side: (point, on it).
QList<QPair<QPoint, bool>> hoverEdges(const QRectF& r)
{
    const int g = scenegeometry::handlesize / 2;
    const int mx = int(r.center().x());
    const int my = int(r.center().y());
    const int left = int(r.left()) - g;
    const int right = int(r.right()) + g;
    const int top = int(r.top()) - g;
    const int bottom = int(r.bottom()) + g;
    return { { QPoint(left, my), true }, { QPoint(left - 1, my), false },
        { QPoint(right, my), true }, { QPoint(right + 1, my), false }, { QPoint(mx, top), true },
        { QPoint(mx, top - 1), false }, { QPoint(mx, bottom), true },
        { QPoint(mx, bottom + 1), false } };
}

// Counts the paint events of a widget.
struct PaintCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// A section due east from (0, 0) to (1000, 0), bounds by hand, on a canvas 620 pixels wide:
// 0.5 pixel per metre, column 100 at distance 0, row 25 at elevation 8.
struct Canvas
{
    Project document;
    std::unique_ptr<CrossSection> cs;
    CrossSectionScene* scene = nullptr;

    explicit Canvas(int height = 400)
        : cs(new CrossSection(&document, document.addSection()))
        , scene(sectionparts::canvas(cs))
    {
        scene->setFixedSize(620, height);
        cs->resize(700, height + 400);
        cs->show();
        sectionparts::boundsBox(cs)->setChecked(false);
        cs->automaticCheck();
        cs->setX2(1000);
        QApplication::processEvents();
    }
    Project* project() { return &document; }
    // Pixel of section coordinates, from the numbers above.
    static QPointF pixel(double x, double z) { return QPointF(100 + x * 0.5, 25 - (z - 8) * 0.5); }
    QImage grab() { return scene->grab().toImage(); }
    // Checks through the canvas that a visible body's area is r: on the edges of r grown by
    // half a handle the pointer shows that body's move handle at r's centre, a pixel further
    // out it does not.
    void checkArea(const QRectF& r)
    {
        for (const auto& edge : hoverEdges(r)) {
            scene->hoverCheck(edge.first);
            QVERIFY2(moveHandleAt(grab(), r.center()) == edge.second,
                qPrintable(QString("hover at %1,%2").arg(edge.first.x()).arg(edge.first.y())));
        }
    }

    template <class T> T* add(T* item)
    {
        project()->addMassItem(item);
        return item;
    }
    SphereItem* sphere(Point c, double r, QColor color)
    {
        auto* s = new SphereItem(project());
        s->setCenter(c);
        s->setRadius(r);
        s->setColor(color);
        return add(s);
    }
};

QColor at(const QImage& img, QPointF p)
{
    return img.pixelColor(int(p.x()), int(p.y()));
}
bool isDark(QColor c)
{
    return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}
// Whether any pixel within d of p (a square) is dark: outlines fall on whole pixels that the
// rounding of the painter chooses.
bool darkNear(const QImage& img, QPointF p, int d = 1)
{
    for (int dx = -d; dx <= d; ++dx)
        for (int dy = -d; dy <= d; ++dy) {
            const int x = int(std::lround(p.x())) + dx;
            const int y = int(std::lround(p.y())) + dy;
            if (img.valid(x, y) && isDark(img.pixelColor(x, y)))
                return true;
        }
    return false;
}
int darkCount(const QImage& img, QRect r)
{
    int n = 0;
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (img.valid(x, y) && isDark(img.pixelColor(x, y)))
                ++n;
    return n;
}

// Many bodies of every kind over a UTM section from 500 000 to 501 000, most under others.
void buildWall(Canvas& c)
{
    c.cs->setX1(500000);
    c.cs->setY1(7000000);
    c.cs->setX2(501000);
    c.cs->setY2(7000000);
    QRandomGenerator rng(29);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
    const QColor colours[]
        = { QColor(30, 60, 200), QColor(200, 40, 40), QColor(40, 160, 60, 120), Qt::black };
    for (int i = 0; i < 900; ++i) {
        // Most on the line (cut, filled), some beside it (projected outlines).
        const Point centre(uniform(500000, 501000), 7000000 + (i % 5 == 0 ? 300 : uniform(-2, 2)),
            uniform(-400, -20));
        const double r = uniform(2, 60);
        MassItem* item = nullptr;
        switch (i % 4) {
        case 0:
        case 1: {
            auto* s = new SphereItem(c.project());
            s->setRadius(r);
            item = s;
            break;
        }
        case 2: {
            auto* cyl = new CylinderItem(c.project());
            cyl->setRadius(r);
            // Across the line, oblique, and now and then along it (a band).
            cyl->setAzimuth(i % 40 == 2 ? 90 : uniform(0, 80));
            item = cyl;
            break;
        }
        default: {
            auto* prism = new PolygonPrismItem(c.project());
            prism->setAzimuth(i % 8 == 3 ? 90 : uniform(0, 60));
            prism->setVertices(
                { Point(-r, 0, 0), Point(r, 0, 0), Point(1.5 * r, -r, 0), Point(-1.5 * r, -r, 0) });
            item = prism;
            break;
        }
        }
        item->setCenter(centre);
        item->setColor(colours[i % 4]);
        c.add(item);
        if (i % 7 == 0)
            item->setActive(false);
        if (i % 50 == 0)
            item->setVisible(false);
    }
    auto* cloud = c.add(new CloudItem(c.project()));
    cloud->setCenter(Point(500400, 7000000, -300));
    cloud->setPoints({ Point(0, 0, 0), Point(10, 0, -5), Point(-20, 0, 8) });
}

}

class TestCrossSectionScene : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Units::setDistanceDisplayUnit(Units::METRE); }

    void emptyCanvas();
    void coveredFiguresLeftOut_data();
    void coveredFiguresLeftOut();
    void crowdedModelDrawnAsEveryFigure_data();
    void crowdedModelDrawnAsEveryFigure();
    void hoverRedrawsNoBodies();
    void smallBodiesShow_data();
    void smallBodiesShow();
    void sphereAtItsPixel();
    void cylinderByAzimuth_data();
    void cylinderByAzimuth();
    void prismVertexMarks_data();
    void prismVertexMarks();
    void prismCutBySection_data();
    void prismCutBySection();
    void cloudAsDots();
    void emptyBodiesStoreEmptyAreas();
    void firstBodyOnTop();
    void hiddenBodyAbsent();
    void aidsOffHidesNamesAndHandles();
    void hoverShowsHandles();
    void handlesShowOnDarkFill_data();
    void handlesShowOnDarkFill();
    void observationPoints();
    void marginsRunFullHeight();
    void longLineReduced();
    void denseprismReduced_data();
    void denseprismReduced();
    void bodiesBesideThePlane_data();
    void bodiesBesideThePlane();
    void projectedOnHover();
    void finitePrism_data();
    void finitePrism();
    void finitePrismHoverText_data();
    void finitePrismHoverText();
    void oneHoveredBodyAtATime();
    void labelsDoNotOverlap();
    void changedNamePlaced_data();
    void changedNamePlaced();
    void inactiveBodyFaded();
    void crossingPrismDrawnAsComputed_data();
    void crossingPrismDrawnAsComputed();
    void vertexDraggedAcrossHatches();
    void crossingPrismHatchedWhereverDrawn_data();
    void crossingPrismHatchedWhereverDrawn();
    void pointerReadout();
    void hostileNumbers_data();
    void hostileNumbers();
    void bodiesReachingIn_data();
    void bodiesReachingIn();
    void prismsKeepTheirOutlines();
};

void TestCrossSectionScene::emptyCanvas()
{
    Canvas c;
    QCOMPARE(c.scene->width(), 620);
    const QImage img = c.grab();
    QCOMPARE(at(img, QPointF(5, 5)), marginColor);
    QCOMPARE(at(img, QPointF(610, 300)), marginColor);
    QCOMPARE(at(img, QPointF(350, 200)), QColor(Qt::white));
    QCOMPARE(at(img, QPointF(101, 200)), QColor(Qt::white));
    // Elevation ticks: 4-pixel lines left of column 100 at every tick elevation. The canvas is
    // 0.5 px/m with row 25 at 8 m, so its rows above the distance axis (0 to 370) run from
    // 58 m down to -682 m; ticks stand at least two label heights (28 px = 56 m) apart, so
    // every 100 m: 0 down to -600.
    const std::vector<double> ticks = c.scene->elevationTickValues();
    QCOMPARE(int(ticks.size()), 7);
    for (size_t k = 0; k < ticks.size(); ++k)
        QCOMPARE(ticks[k], -100.0 * double(ticks.size() - 1 - k));
    for (double z : ticks) {
        const QPointF p = Canvas::pixel(0, z);
        if (p.y() < 2 || p.y() > img.height() - 40)
            continue;
        QVERIFY2(darkNear(img, QPointF(98, p.y()), 0) || darkNear(img, QPointF(98, p.y() + 1), 0),
            qPrintable(QString("no tick at elevation %1").arg(z)));
        // Its label stands right-aligned in the margin, left of the tick.
        QVERIFY(darkCount(img, QRect(50, int(p.y()) - 6, 44, 12)) > 0);
    }
    // Between two ticks the edge of the plot is left light.
    QVERIFY(!darkNear(img, QPointF(98, Canvas::pixel(0, -50).y()), 0));
    // The distance axis under the canvas: its line, and ticks on the profile's spacing.
    const int axisrow = img.height() - 30;
    QVERIFY(darkNear(img, QPointF(350, axisrow), 0));
    const double t = c.cs->getZTickInterval();
    for (double x = 0; x <= c.cs->getXMax() + 1e-9; x += t)
        QVERIFY2(darkNear(img, QPointF(Canvas::pixel(x, 0).x(), axisrow + 3), 1),
            qPrintable(QString("no distance tick at %1").arg(x)));
}

// Many bodies of every kind over a UTM section, most of them under others: the figures that
// opaque fills above them cover wholly are left out, and the picture stays pixel for pixel the
// one that draws every figure, with the hovered body's scale handle between the figures and
// with the aids off.
void TestCrossSectionScene::coveredFiguresLeftOut_data()
{
    QTest::addColumn<bool>("aids");
    QTest::newRow("hovered") << true;
    QTest::newRow("picture") << false;
}

void TestCrossSectionScene::coveredFiguresLeftOut()
{
    QFETCH(bool, aids);
    Canvas c;
    buildWall(c);
    QApplication::processEvents();
    if (aids) {
        c.scene->hoverCheck(QPoint(360, 150));
        QVERIFY(c.scene->getUiFlag());
    } else {
        c.scene->setUiFlag(false);
    }
    c.scene->setHiddenFiguresSkipped(false);
    const QImage every = c.grab();
    QCOMPARE(c.scene->coveredFigures(), 0);
    c.scene->setHiddenFiguresSkipped(true);
    const QImage skipped = c.grab();
    QVERIFY2(
        c.scene->coveredFigures() > 200, qPrintable(QString::number(c.scene->coveredFigures())));
    QCOMPARE(skipped, every);
}

// A large model seen whole over a 2 km UTM section: thousands of named bodies from a pixel to a
// few across, stacked many deep, after pans by whole and fractional pixels. The paint that
// leaves out covered figures and tries every name's places at once gives, pixel for pixel, the
// picture that draws every figure and every point.
void TestCrossSectionScene::crowdedModelDrawnAsEveryFigure_data()
{
    QTest::addColumn<bool>("aids");
    QTest::addColumn<double>("pan"); // pixels
    QTest::newRow("seen whole, hovered") << true << 0.0;
    QTest::newRow("panned a pixel, hovered") << true << 1.0;
    QTest::newRow("panned a third of a pixel, picture") << false << 1.0 / 3;
    QTest::newRow("panned back 2.7 pixels, picture") << false << -2.7;
}

void TestCrossSectionScene::crowdedModelDrawnAsEveryFigure()
{
    QFETCH(bool, aids);
    QFETCH(double, pan);
    Canvas c(500);
    c.cs->setX1(499000);
    c.cs->setY1(7000000);
    c.cs->setX2(501000);
    c.cs->setY2(7000000);
    QRandomGenerator rng(41);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
    const QColor colours[] = { QColor(18, 171, 52), QColor(0, 0, 255), QColor(128, 128, 128),
        QColor(200, 40, 40, 140) };
    for (int i = 0; i < 6000; ++i) {
        // On the line or up to 40 m beside it, so that some are cut and some project.
        const Point centre(
            uniform(498800, 501200), 7000000 + uniform(-40, 40), uniform(-1500, -50));
        const double r = uniform(5, 60);
        MassItem* item = nullptr;
        switch (i % 3) {
        case 0: {
            auto* s = new SphereItem(c.project());
            s->setRadius(r);
            item = s;
            break;
        }
        case 1: {
            auto* cyl = new CylinderItem(c.project());
            cyl->setRadius(r);
            cyl->setAzimuth(uniform(0, 180));
            item = cyl;
            break;
        }
        default: {
            auto* prism = new PolygonPrismItem(c.project());
            prism->setAzimuth(uniform(0, 180));
            prism->setVertices(
                { Point(-r, 0, 0), Point(r, 0, 0), Point(1.5 * r, -r, 0), Point(-1.5 * r, -r, 0) });
            item = prism;
            break;
        }
        }
        item->setCenter(centre);
        item->setColor(colours[i % 7 == 0 ? 3 : i % 3]);
        item->setName(QStringLiteral("B%1").arg(i));
        c.add(item);
        if (i % 11 == 0)
            item->setActive(false);
    }
    QApplication::processEvents();
    const SectionDefinition* section = c.cs->definition();
    if (pan != 0)
        c.project()->setSectionView(
            section, sectionview::pannedView(*section, c.scene->width(), QPointF(pan, 0)));
    if (aids) {
        c.scene->hoverCheck(QPoint(360, 200));
        QVERIFY(c.scene->getUiFlag());
    } else {
        c.scene->setUiFlag(false);
    }
    c.scene->setHiddenFiguresSkipped(false);
    c.scene->setReducedDrawing(false);
    const QImage every = c.grab();
    c.scene->setHiddenFiguresSkipped(true);
    c.scene->setReducedDrawing(true);
    const QImage skipped = c.grab();
    QVERIFY2(
        c.scene->coveredFigures() > 500, qPrintable(QString::number(c.scene->coveredFigures())));
    QCOMPARE(skipped, every);
}

// Moving the pointer from body to body draws the bodies from what it drew last, the hovered
// sphere's or cylinder's scale handle between them where it lies: the picture is the one a
// fresh drawing gives. A change of the model draws them anew.
void TestCrossSectionScene::hoverRedrawsNoBodies()
{
    Canvas c;
    buildWall(c);
    QApplication::processEvents();
    const std::vector<MassItem*>& bodies = c.project()->bodies();
    c.scene->hoverCheck(QPoint(5, 5));
    const QImage idle = c.grab();
    int hovered = 0;
    for (const QPoint& p : { QPoint(300, 120), QPoint(420, 150), QPoint(200, 90), QPoint(500, 60),
             QPoint(350, 200) }) {
        c.scene->hoverCheck(p);
        const int draws = c.scene->bodyLayerDraws();
        const QImage kept = c.grab();
        QCOMPARE(c.scene->bodyLayerDraws(), draws);
        // A setting that the bodies are drawn with (which these bodies are too few to show)
        // draws them anew.
        c.scene->setReducedDrawing(false);
        const QImage fresh = c.grab();
        c.scene->setReducedDrawing(true);
        QVERIFY(c.scene->bodyLayerDraws() > draws);
        QCOMPARE(kept, fresh);
        hovered += kept != idle;
    }
    // The pointer was over bodies, which showed their handles.
    QVERIFY(hovered >= 4);
    const int draws = c.scene->bodyLayerDraws();
    bodies.front()->setCenter(Point(500500, 7000000, -100));
    c.grab();
    QCOMPARE(c.scene->bodyLayerDraws(), draws + 1);

    // A sphere above the hovered one covers part of its scale handle, on the rim at 500 460.
    Canvas d;
    d.cs->setX1(500000);
    d.cs->setY1(7000000);
    d.cs->setX2(501000);
    d.cs->setY2(7000000);
    d.sphere(Point(500460, 7000000, -300), 10, QColor(200, 40, 40));
    d.sphere(Point(500400, 7000000, -300), 60, QColor(30, 60, 200));
    QApplication::processEvents();
    d.scene->hoverCheck(d.pixel(400, -300).toPoint() - QPoint(20, 0));
    const QImage kept = d.grab();
    d.scene->setReducedDrawing(false);
    QCOMPARE(kept, d.grab());
    d.scene->setReducedDrawing(true);
    QCOMPARE(at(kept, d.pixel(460, -300)), QColor(200, 40, 40));
}

// Bodies smaller than a pixel, a little larger, and of ordinary size, alone, over a larger
// opaque body, and under one with a part beyond its rim: each shows where it lies, the smallest
// as a dot that the painter's ellipse would not give, and the picture is the one that draws
// every figure.
void TestCrossSectionScene::smallBodiesShow_data()
{
    QTest::addColumn<double>("radius"); // of the body looked at (m), 0.5 pixel a metre
    QTest::addColumn<int>("place"); // 0 alone, 1 over a large body, 2 under one, at its rim
    for (double radius : { 0.4, 1.5, 30.0 }) {
        const QByteArray size = radius < 1 ? "sub-pixel" : radius < 10 ? "small" : "ordinary";
        QTest::newRow(size + " alone") << radius << 0;
        QTest::newRow(size + " over a body") << radius << 1;
        QTest::newRow(size + " at a rim") << radius << 2;
    }
}

void TestCrossSectionScene::smallBodiesShow()
{
    QFETCH(double, radius);
    QFETCH(int, place);
    Canvas c;
    c.cs->setX1(500000);
    c.cs->setY1(7000000);
    c.cs->setX2(501000);
    c.cs->setY2(7000000);
    const QColor blue(30, 60, 200), red(200, 40, 40);
    // The large body's rim passes 100 m left of its centre at 500 400; the body at the rim lies
    // 4 m (2 pixels) and half its radius beyond it.
    const double x = place == 2 ? 500300 - 4 - radius / 2 : 500400;
    if (place == 2)
        c.sphere(Point(500400, 7000000, -300), 100, blue);
    c.sphere(Point(x, 7000000, -300), radius, red);
    if (place == 1)
        c.sphere(Point(500400, 7000000, -300), 100, blue);
    c.scene->setUiFlag(false);
    c.scene->setHiddenFiguresSkipped(false);
    const QImage every = c.grab();
    c.scene->setHiddenFiguresSkipped(true);
    const QImage img = c.grab();
    QCOMPARE(img, every);
    // An ordinary body shows its fill (beyond the rim, in the last case); a small one shows ink
    // on its pixel or one beside it, over what lies under it.
    const QPointF centre = Canvas::pixel(x - 500000, -300);
    if (radius > 10) {
        QCOMPARE(at(img, place == 2 ? centre - QPointF(radius / 4, 0) : centre), red);
        if (place != 2)
            QVERIFY(darkNear(img, centre + QPointF(radius / 2, 0)));
        return;
    }
    const QColor ground = place == 1 ? blue : QColor(Qt::white);
    int inked = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            inked += at(img, centre + QPointF(dx, dy)) != ground;
    QVERIFY(inked > 0);
}

void TestCrossSectionScene::sphereAtItsPixel()
{
    Canvas c;
    const QColor red(200, 30, 30);
    // Off the line by 50 m, which the projection discards.
    c.sphere(Point(500, 50, -300), 100, red);
    const QImage img = c.grab();
    const QPointF centre(350, 179);
    QCOMPARE(Canvas::pixel(500, -300), centre);
    QCOMPARE(at(img, centre + QPointF(-45, 0)), red);
    QCOMPARE(at(img, centre + QPointF(0, -45)), red);
    QCOMPARE(at(img, centre + QPointF(-30, 30)), red);
    QCOMPARE(at(img, centre + QPointF(-55, 0)), QColor(Qt::white));
    QCOMPARE(at(img, centre + QPointF(0, -55)), QColor(Qt::white));
    QCOMPARE(at(img, centre + QPointF(0, 55)), QColor(Qt::white));
    QVERIFY(darkNear(img, centre + QPointF(-50, 0)));
    QVERIFY(darkNear(img, centre + QPointF(0, 50)));
    c.checkArea(QRectF(300, 129, 100, 100));
}

void TestCrossSectionScene::cylinderByAzimuth_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("side"); // the centre's y, off the line along y = 0
    QTest::addColumn<double>("exaggeration");
    QTest::addColumn<QPointF>("centre"); // pixel the figure is drawn around
    QTest::addColumn<QList<QPointF>>("body"); // offsets from it, in radii (50 pixels)
    QTest::addColumn<QList<QPointF>>("white");
    QTest::addColumn<QList<QPointF>>("outline");
    // Radius 100 m, 50 pixels, centre at (500, side, -300). The plane cuts the ellipse of
    // semi-axes r / sin t along the line (t the angle between the axis and the line) and r
    // up, the latter stretched by the vertical exaggeration.
    const QPointF centre(350, 179);
    QTest::newRow("0: circle") << 0.0 << 0.0 << 1.0 << centre
                               << QList<QPointF> { { -0.9, 0 }, { 0, -0.9 }, { 0.6, 0.6 } }
                               << QList<QPointF> { { -1.1, 0 }, { 0, 1.1 }, { 0.75, 0.75 } }
                               << QList<QPointF> { { -1, 0 }, { 1, 0 }, { 0, -1 } };
    // Elevations twice as tall: an upright ellipse, as a sphere becomes.
    QTest::newRow("0 at 2:1: ellipse twice as tall")
        << 0.0 << 0.0 << 2.0 << centre << QList<QPointF> { { 0, -1.9 }, { 0, 1.9 }, { -0.9, 0 } }
        << QList<QPointF> { { 0, -2.1 }, { 0, 2.1 }, { -1.1, 0 }, { 0.75, 1.4 } }
        << QList<QPointF> { { 0, -2 }, { 0, 2 }, { 1, 0 } };
    // At 30 degrees to the line: twice as wide; at 45: sqrt(2) times. No band between caps: a
    // corner of the bounding box is paper.
    QTest::newRow("60: ellipse twice as wide")
        << 60.0 << 0.0 << 1.0 << centre << QList<QPointF> { { -1.8, 0 }, { 1.8, 0 }, { 0, 0.9 } }
        << QList<QPointF> { { -2.2, 0 }, { 2.2, 0 }, { 1.6, 0.8 }, { -1.6, -0.8 } }
        << QList<QPointF> { { 2, 0 }, { -2, 0 }, { 0, -1 } };
    QTest::newRow("45: ellipse") << 45.0 << 0.0 << 1.0 << centre
                                 << QList<QPointF> { { -1.3, 0 }, { 1.3, 0 }, { 0, 0.9 } }
                                 << QList<QPointF> { { -1.5, 0 }, { 1.5, 0 }, { 1.2, 0.7 } }
                                 << QList<QPointF> { { M_SQRT2, 0 }, { 0, 1 } };
    QTest::newRow("135: the same ellipse")
        << 135.0 << 0.0 << 1.0 << centre << QList<QPointF> { { -1.3, 0 }, { 1.3, 0 }, { 0, -0.9 } }
        << QList<QPointF> { { -1.5, 0 }, { 1.5, 0 }, { -1.2, -0.7 } }
        << QList<QPointF> { { -M_SQRT2, 0 }, { 0, -1 } };
    // 40 m off the line at 60 degrees, the axis pierces the plane 40 / tan 60 m before the
    // centre's projection: at 476.9 m, column 338.45.
    QTest::newRow("30, centre off the line: where the axis crosses")
        << 30.0 << 40.0 << 1.0 << QPointF(100 + 0.5 * (500 - 40 / std::sqrt(3.0)), 179)
        << QList<QPointF> { { -1.05, 0 }, { 1.05, 0 }, { 0, 0.9 } }
        << QList<QPointF> { { -1.25, 0 }, { 1.25, 0 } }
        << QList<QPointF> { { -2 / std::sqrt(3.0), 0 }, { 0, 1 } };
    // Along the line the plane cuts a band across the whole section: 35 m off the axis it is
    // sqrt(100^2 - 35^2) = 93.7 m either side, 46.8 pixels.
    QTest::newRow("90: band across the section")
        << 90.0 << 0.0 << 1.0 << centre
        << QList<QPointF> { { -0.9, 0 }, { -4.9, 0.9 }, { 4.9, -0.9 }, { 2, 0 } }
        << QList<QPointF> { { 0, 1.1 }, { -3, -1.1 } }
        << QList<QPointF> { { 0, -1 }, { -4, 1 }, { 3, -1 } };
    QTest::newRow("90, 35 m off the axis: a lower band")
        << 90.0 << 35.0 << 1.0 << centre << QList<QPointF> { { -4, 0.9 }, { 4, -0.9 } }
        << QList<QPointF> { { 0, 0.99 }, { -4, -0.99 } }
        << QList<QPointF> { { 0, 0.937 }, { -4, -0.937 } };
}

void TestCrossSectionScene::cylinderByAzimuth()
{
    QFETCH(double, azimuth);
    QFETCH(double, side);
    QFETCH(double, exaggeration);
    QFETCH(QPointF, centre);
    QFETCH(QList<QPointF>, body);
    QFETCH(QList<QPointF>, white);
    QFETCH(QList<QPointF>, outline);
    Canvas c;
    c.scene->setUiFlag(false);
    // The top row moves so that the centre stays on row 179 at any exaggeration.
    c.cs->setExaggeration(exaggeration);
    c.cs->setRealZOffset(-300 + 308 / exaggeration);
    const QColor green(30, 160, 60);
    auto* cyl = new CylinderItem(c.project());
    cyl->setCenter(Point(500, side, -300));
    cyl->setRadius(100);
    cyl->setAzimuth(azimuth);
    cyl->setColor(green);
    c.add(cyl);
    const QImage img = c.grab();
    const double r = 50;
    for (const QPointF& q : body)
        QVERIFY2(at(img, centre + q * r) == green,
            qPrintable(QString("not body at %1,%2").arg(q.x()).arg(q.y())));
    for (const QPointF& q : white)
        QVERIFY2(at(img, centre + q * r) == QColor(Qt::white),
            qPrintable(QString("not white at %1,%2").arg(q.x()).arg(q.y())));
    for (const QPointF& q : outline)
        QVERIFY2(darkNear(img, centre + q * r),
            qPrintable(QString("no outline at %1,%2").arg(q.x()).arg(q.y())));
}

void TestCrossSectionScene::prismVertexMarks_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<bool>("marks");
    // The section runs due east (direction 0), so the angle is the azimuth itself.
    QTest::newRow("across the strike") << 0.0 << true;
    QTest::newRow("half a turn, across") << 180.0 << true;
    // a = -0.001 rad: the fold gives 3.14059, no marks.
    QTest::newRow("just short of across") << -0.001 * 180 / M_PI << false;
}

void TestCrossSectionScene::prismVertexMarks()
{
    QFETCH(double, azimuth);
    QFETCH(bool, marks);
    Canvas c;
    const QColor blue(40, 60, 200);
    auto* prism = new PolygonPrismItem(c.project());
    prism->setCenter(Point(500, 0, -300));
    prism->setAzimuth(azimuth);
    // A square 200 m wide and 100 m high hanging below the axis point.
    prism->setVertices(
        { Point(-100, 0, 0), Point(100, 0, 0), Point(100, -100, 0), Point(-100, -100, 0) });
    prism->setColor(blue);
    c.add(prism);
    // Top corners at the axis row 179, 50 pixels either side of column 350; bottom 50 rows down.
    const QImage img = c.grab();
    QCOMPARE(at(img, QPointF(330, 200)), blue);
    QCOMPARE(at(img, QPointF(330, 235)), QColor(Qt::white));
    QCOMPARE(at(img, QPointF(295, 200)), QColor(Qt::white));
    // The mark is a 3 by 3 outline around the vertex: its corner outside the square.
    const QList<QPointF> outside { { 299, 178 }, { 402, 178 }, { 402, 231 }, { 299, 231 } };
    for (const QPointF& p : outside)
        QCOMPARE(isDark(at(img, p)), marks);
    c.scene->setUiFlag(false);
    const QImage plain = c.grab();
    for (const QPointF& p : outside)
        QVERIFY(!isDark(at(plain, p)));
}

void TestCrossSectionScene::prismCutBySection_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<QRectF>("area"); // the drawn cut, pixels
    // Strike along the line: the section runs through the prism's axis, so it shows the
    // band from 250 m to 350 m deep (rows 154 to 204) over the whole section.
    QTest::newRow("along the strike") << 90.0 << QRectF(100, 154, 500, 50);
    // Strike at 45 degrees: the 200 m width across the strike is cut over 200 / cos 45 =
    // 282.8 m of the section, 141.4 px around column 350.
    QTest::newRow("oblique") << 45.0 << QRectF(279, 154, 141, 50);
    QTest::newRow("oblique the other way") << -45.0 << QRectF(279, 154, 141, 50);
}

void TestCrossSectionScene::prismCutBySection()
{
    QFETCH(double, azimuth);
    QFETCH(QRectF, area);
    Canvas c;
    c.scene->setUiFlag(false);
    const QColor blue(40, 60, 200);
    auto* prism = new PolygonPrismItem(c.project());
    prism->setCenter(Point(500, 0, -300));
    prism->setAzimuth(azimuth);
    prism->setVertices(
        { Point(-100, 50, 0), Point(100, 50, 0), Point(100, -50, 0), Point(-100, -50, 0) });
    prism->setColor(blue);
    c.add(prism);
    const QImage img = c.grab();
    // One figure, filled in the body's colour, nothing beside it.
    const QPointF m = area.center();
    for (QPointF p : { m, QPointF(area.left() + 4, m.y()), QPointF(area.right() - 4, m.y()),
             QPointF(m.x(), area.top() + 4), QPointF(m.x(), area.bottom() - 4) })
        QVERIFY2(at(img, p) == blue, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    for (QPointF p : { QPointF(m.x(), area.top() - 4), QPointF(m.x(), area.bottom() + 4) })
        QCOMPARE(at(img, p), QColor(Qt::white));
    if (area.left() > 110)
        QCOMPARE(at(img, QPointF(area.left() - 4, m.y())), QColor(Qt::white));
    // Its handles follow the drawing.
    c.scene->setUiFlag(true);
    c.checkArea(area);
}

void TestCrossSectionScene::cloudAsDots()
{
    Canvas c;
    c.scene->setUiFlag(false);
    auto* cloud = new CloudItem(c.project());
    cloud->setCenter(Point(500, 0, -300));
    cloud->setPoints({ Point(-200, 30, 0), Point(200, -30, -100), Point(0, 0, 60) });
    cloud->setColor(QColor(200, 120, 0));
    c.add(cloud);
    const QImage img = c.grab();
    // Dots at the projected offsets: (-100, 0), (100, 50), (0, -30) pixels from (350, 179).
    QVERIFY(darkNear(img, QPointF(250, 179), 2));
    QVERIFY(darkNear(img, QPointF(450, 229), 2));
    QVERIFY(darkNear(img, QPointF(350, 149), 2));
    QVERIFY(!darkNear(img, QPointF(300, 179), 3));
    c.scene->setUiFlag(true);
    c.checkArea(QRectF(250, 149, 200, 80));
}

void TestCrossSectionScene::emptyBodiesStoreEmptyAreas()
{
    // Nothing to bound: an empty area at the centre pixel, so the hover and move handle sit
    // where the body is, not in a rectangle of negative size.
    Canvas c;
    auto* prism = c.add(new PolygonPrismItem(c.project()));
    prism->setCenter(Point(500, 0, -300));
    auto* cloud = c.add(new CloudItem(c.project()));
    cloud->setCenter(Point(200, 0, -100));
    c.grab();
    c.checkArea(QRectF(350, 179, 0, 0));
    c.checkArea(QRectF(200, 79, 0, 0));
}

void TestCrossSectionScene::firstBodyOnTop()
{
    Canvas c;
    const QColor first(200, 30, 30);
    const QColor second(30, 30, 200);
    c.sphere(Point(450, 0, -300), 100, first);
    c.sphere(Point(550, 0, -300), 100, second);
    const QImage img = c.grab();
    // The overlap lies between columns 325 and 350.
    QCOMPARE(at(img, QPointF(340, 160)), first);
    QCOMPARE(at(img, QPointF(390, 160)), second);
    QCOMPARE(at(img, QPointF(300, 160)), first);
}

void TestCrossSectionScene::hiddenBodyAbsent()
{
    Canvas c;
    SphereItem* s = c.sphere(Point(500, 0, -300), 100, QColor(200, 30, 30));
    s->setName(QStringLiteral("HiddenOne"));
    const QImage shown = c.grab();
    const int namedark = darkCount(shown, QRect(352, 180, 80, 20));
    QVERIFY(namedark > 0);
    s->setVisible(false);
    const QImage hidden = c.grab();
    QCOMPARE(at(hidden, QPointF(330, 160)), QColor(Qt::white));
    QCOMPARE(darkCount(hidden, QRect(290, 120, 140, 120)), 0);
    // Its area stays as last drawn: crossing the edges of that area grown by half a handle
    // changes its hover state, which repaints the canvas, though nothing of it is drawn.
    c.scene->hoverCheck(QPoint(200, 300));
    PaintCounter paints;
    c.scene->installEventFilter(&paints);
    for (const auto& edge : hoverEdges(QRectF(300, 129, 100, 100))) {
        const int before = paints.count;
        c.scene->hoverCheck(edge.first);
        QCOMPARE(paints.count, before + 1);
        QVERIFY(!moveHandleAt(c.grab(), QPointF(350, 179)));
        paints.count = 0;
    }
    c.scene->removeEventFilter(&paints);
}

void TestCrossSectionScene::aidsOffHidesNamesAndHandles()
{
    Canvas c;
    SphereItem* s = c.sphere(Point(500, 0, -300), 100, QColor(200, 30, 30));
    s->setName(QStringLiteral("Named"));
    c.grab();
    c.scene->hoverCheck(QPoint(350, 179));
    const QImage on = c.grab();
    QVERIFY(moveHandleAt(on, QPointF(350, 179)));
    c.scene->setUiFlag(false);
    const QImage off = c.grab();
    // Name, cross and move handle are all around the centre.
    const QRect around(336, 165, 55, 36);
    QVERIFY(darkCount(on, around) > 10);
    QCOMPARE(darkCount(off, around), 0);
    // The figure itself stays.
    QCOMPARE(at(off, QPointF(320, 160)), QColor(200, 30, 30));
}

void TestCrossSectionScene::hoverShowsHandles()
{
    Canvas c;
    const QColor red(200, 30, 30);
    c.sphere(Point(500, 0, -300), 100, red);
    c.grab();
    const QImage idle = c.grab();
    c.scene->hoverCheck(QPoint(395, 179));
    const QImage hover = c.grab();
    QVERIFY(moveHandleAt(hover, QPointF(350, 179)));
    // The scale handle image sits at the right edge (400, 179), the move handle at the centre.
    int changedscale = 0;
    int changedmove = 0;
    for (int x = -7; x < 9; ++x)
        for (int y = -7; y < 9; ++y) {
            changedscale += hover.pixel(400 + x, 179 + y) != idle.pixel(400 + x, 179 + y);
            changedmove += hover.pixel(350 + x, 179 + y) != idle.pixel(350 + x, 179 + y);
        }
    QVERIFY(changedscale > 10);
    QVERIFY(changedmove > 10);
    // The hover area is the figure grown by 7 pixels.
    c.scene->hoverCheck(QPoint(406, 129));
    QVERIFY(moveHandleAt(c.grab(), QPointF(350, 179)));
    c.scene->hoverCheck(QPoint(408, 129));
    QVERIFY(!moveHandleAt(c.grab(), QPointF(350, 179)));
}

void TestCrossSectionScene::handlesShowOnDarkFill_data()
{
    QTest::addColumn<QRect>("box"); // a part of a handle's picture that lies on the body
    // Over a sphere in near black, its centre at (350, 179) and its right edge at (400, 179):
    // the move handle whole, and the left half of the scale handle.
    QTest::newRow("move handle") << QRect(343, 172, 16, 16);
    QTest::newRow("scale handle") << QRect(393, 172, 7, 16);
}

void TestCrossSectionScene::handlesShowOnDarkFill()
{
    QFETCH(QRect, box);
    Canvas c;
    const QColor fill(25, 25, 35);
    c.sphere(Point(500, 0, -300), 100, fill);
    c.grab();
    const QImage idle = c.grab();
    c.scene->hoverCheck(QPoint(350, 179));
    const QImage hover = c.grab();
    // Without the pointer the box is the fill and the outline: all dark. With it the arrows
    // stand out by a light rim.
    int light = 0, dark = 0;
    for (int x = box.left(); x <= box.right(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y) {
            QVERIFY(isDark(idle.pixelColor(x, y)));
            const QColor h = hover.pixelColor(x, y);
            light += h.lightness() > 200;
            dark += isDark(h);
        }
    QVERIFY2(light >= 12, qPrintable(QString::number(light)));
    QVERIFY(dark > 0);
}

void TestCrossSectionScene::observationPoints()
{
    Canvas c;
    QTemporaryDir dir;
    QFile f(dir.filePath("line.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write("line\n0\t0\t0\t1\n400\t30\t-40\t2\n800\t0\t0\t3\n");
    f.close();
    auto* set = new ObservationSet(f.fileName(), Units::MGAL, Units::METRE, c.project());
    c.project()->addObservationSet(set);
    c.cs->updateObservationSetCombo();
    c.cs->setObservationSet(1);
    sectionparts::boundsBox(c.cs)->setChecked(false);
    c.cs->automaticCheck();
    c.cs->setX1(0);
    c.cs->setY1(0);
    c.cs->setX2(1000);
    c.cs->setY2(0);
    QCOMPARE(c.cs->getXMax(), 1000.0);
    const QImage img = c.grab();
    // Points at (100, 29), (300, 49), (500, 29); the polyline between them.
    for (QPointF p : { QPointF(101, 29), QPointF(300, 49), QPointF(500, 29) })
        QVERIFY(isDark(at(img, p)));
    QVERIFY(darkNear(img, QPointF(200, 39)));
    QVERIFY(darkNear(img, QPointF(400, 39)));
    QVERIFY(!darkNear(img, QPointF(300, 29), 2));

    // The marks follow what they are drawn from, whatever was drawn before: the file read again
    // with the middle station 40 m higher, then the canvas scrolled 20 m up, then the section
    // line reversed (same length and range, so only its end points differ).
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write("line\n0\t0\t0\t1\n400\t30\t0\t2\n800\t0\t0\t3\n");
    f.close();
    QVERIFY(!set->initializeFromFile(f.fileName()).refused);
    QImage moved = c.grab();
    QVERIFY(isDark(at(moved, QPointF(300, 29))));
    QVERIFY(!darkNear(moved, QPointF(300, 49), 2));
    c.cs->setRealZOffset(28);
    moved = c.grab();
    QVERIFY(isDark(at(moved, QPointF(101, 39))));
    QVERIFY(!darkNear(moved, QPointF(101, 29), 2));
    c.cs->setX1(1000);
    c.cs->setX2(0);
    QCOMPARE(c.cs->getXMax(), 1000.0);
    moved = c.grab();
    // Distances 1000, 600 and 200 now: marks (3 x 3, above the line's row 39) at columns 400
    // and 200, none left at column 300.
    QVERIFY(isDark(at(moved, QPointF(400, 38))));
    QVERIFY(isDark(at(moved, QPointF(200, 38))));
    QVERIFY(!isDark(at(moved, QPointF(300, 38))));
}

void TestCrossSectionScene::marginsRunFullHeight()
{
    Canvas c(760);
    QCOMPARE(c.scene->height(), 760);
    // A sphere 500 pixels in radius centred at row 720 covers both strips far down, where the
    // scale's labels and the distance axis need a plain ground: the strips hide it.
    const QColor red(200, 30, 30);
    c.sphere(Point(500, 0, 8 - (720 - 25) * 2), 1000, red);
    const QImage img = c.grab();
    QCOMPARE(at(img, QPointF(5, 699)), marginColor);
    QCOMPARE(at(img, QPointF(610, 699)), marginColor);
    QCOMPARE(at(img, QPointF(5, 700)), marginColor);
    QCOMPARE(at(img, QPointF(610, 720)), marginColor);
    // Inside the plot, above the distance axis, the sphere shows.
    QCOMPARE(at(img, QPointF(300, 720)), red);
}

// 40 000 stations wandering up and down along the section, and a cloud of as many points: the
// canvas draws what each pixel shows, with exactly the pixels of the full drawing.
void TestCrossSectionScene::longLineReduced()
{
    Canvas c;
    QTemporaryDir dir;
    std::vector<testsupport::ObservationRow> rows;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        const double x = 1000.0 * i / (n - 1);
        rows.push_back({ x, 0, -100 + 60 * std::sin(x / 50) + ((i * 7919) % 11) * 3, 1 });
    }
    const QString path = testsupport::writeObservationRows(dir, QStringLiteral("long"), rows);
    QVERIFY(!path.isEmpty());
    c.project()->addObservationSet(
        new ObservationSet(path, Units::MGAL, Units::METRE, c.project()));
    c.cs->updateObservationSetCombo();
    c.cs->setObservationSet(1);
    sectionparts::boundsBox(c.cs)->setChecked(false);
    c.cs->automaticCheck();
    c.cs->setX2(1000);
    auto* cloud = new CloudItem(c.project());
    cloud->setCenter(Point(500, 0, -400));
    std::vector<Point> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back((i % 200) - 100.0, 0, -((i * 31) % 150) * 1.0);
    cloud->setPoints(points);
    cloud->setColor(QColor(30, 160, 60));
    c.add(cloud);
    c.scene->setReducedDrawing(false);
    const QImage full = c.grab();
    c.scene->setReducedDrawing(true);
    QCOMPARE(c.grab(), full);
    // The line and the cloud are there to compare: ink along the stations and the cloud's
    // colour below its centre (column 350, row 25 + 408 / 2 = 229).
    QVERIFY(darkNear(c.grab(), Canvas::pixel(500, rows[n / 2].z), 2));
    int coloured = 0;
    for (int y = 229; y < 300; ++y)
        for (int x = 300; x < 400; ++x)
            coloured += at(full, QPointF(x, y)) == QColor(30, 160, 60);
    QVERIFY(coloured > 0);
}

// A prism of 60 000 vertices, digitised finely with a ripple, along and slightly off the
// strike's normal (one copy, then two shifted ones), active and not: drawn from its reduced
// outline, with each vertex mark once, it shows exactly the pixels of the full drawing.
void TestCrossSectionScene::denseprismReduced_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<bool>("active");
    QTest::newRow("across, active") << 0.0 << true;
    QTest::newRow("across, inactive") << 0.0 << false;
    QTest::newRow("slightly oblique") << 0.4 << true;
}

void TestCrossSectionScene::denseprismReduced()
{
    QFETCH(double, azimuth);
    QFETCH(bool, active);
    Canvas c;
    auto* prism = new PolygonPrismItem(c.project());
    prism->setCenter(Point(500, 0, -300));
    prism->setAzimuth(azimuth);
    const int n = 60000;
    std::vector<Point> vertices;
    for (int k = 0; k < n; ++k) {
        const double t = -2 * M_PI * k / n;
        const double r = 150 + 30 * std::sin(5 * t) + 0.8 * std::sin(k * 0.7);
        vertices.emplace_back(r * std::cos(t), 0.6 * r * std::sin(t), 0);
    }
    prism->setVertices(vertices);
    prism->setColor(QColor(200, 120, 40));
    c.add(prism);
    c.project()->setBodyActive(prism, active);
    c.scene->setReducedDrawing(false);
    const QImage full = c.grab();
    c.scene->setReducedDrawing(true);
    const QImage reduced = c.grab();
    QCOMPARE(reduced, full);
    // The prism is there to compare: its colour at its centre (column 350, row 179), or its
    // hatching's pale ground.
    QVERIFY(at(full, QPointF(350, 179)) != QColor(Qt::white));
    // Drawn again unchanged, it comes from the kept outline; a moved vertex is seen.
    QCOMPARE(c.grab(), reduced);
    prism->setVertex(0, 400, 0);
    QVERIFY(c.grab() != reduced);
}

// Bodies that the section's plane does not cut within its range (0 to 1000 m along y = 0):
// an outline in dashes where they project, no fill; the same bodies on the plane are cut and
// filled. Rows: the pixel at the body's projected centre, and a box on its outline that holds
// both the body's colour and white.
void TestCrossSectionScene::bodiesBesideThePlane_data()
{
    QTest::addColumn<int>("kind"); // 0 sphere, 1 cylinder, 2 prism
    QTest::addColumn<double>("y"); // of the centre
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<bool>("projected");
    QTest::addColumn<QPointF>("inside");
    QTest::addColumn<QRect>("outline");
    // A sphere of radius 100 m at (500, y, -300): centre pixel (350, 179), radius 50 px.
    QTest::newRow("sphere 450 m off the plane")
        << 0 << 450.0 << 0.0 << true << QPointF(350, 179) << QRect(340, 127, 20, 4);
    QTest::newRow("sphere on the plane")
        << 0 << 0.0 << 0.0 << false << QPointF(350, 179) << QRect(340, 127, 20, 4);
    // A cylinder of radius 60 m at azimuth 80 through (500, 300): its axis crosses y = 0 at
    // x = 500 - 300 tan 80 = -1201, outside the range.
    QTest::newRow("cylinder crossing before the start")
        << 1 << 300.0 << 80.0 << true << QPointF(350, 179) << QRect(300, 147, 100, 4);
    QTest::newRow("cylinder through the section")
        << 1 << 0.0 << 80.0 << false << QPointF(350, 179) << QRect(300, 147, 100, 4);
    // A prism striking east (azimuth 90), parallel to the section, 100 m square hanging from
    // z = -300: 450 m off, it projects to a band across the range, rows 179 to 229.
    QTest::newRow("prism parallel, 450 m off")
        << 2 << 450.0 << 90.0 << true << QPointF(350, 204) << QRect(200, 178, 300, 3);
    QTest::newRow("prism parallel, through it")
        << 2 << 20.0 << 90.0 << false << QPointF(350, 204) << QRect(200, 178, 300, 3);
}

void TestCrossSectionScene::bodiesBesideThePlane()
{
    QFETCH(int, kind);
    QFETCH(double, y);
    QFETCH(double, azimuth);
    QFETCH(bool, projected);
    QFETCH(QPointF, inside);
    QFETCH(QRect, outline);
    Canvas c;
    const QColor colour(40, 150, 60);
    MassItem* body = nullptr;
    if (kind == 0) {
        body = c.sphere(Point(500, y, -300), 100, colour);
    } else if (kind == 1) {
        auto* cylinder = new CylinderItem(c.project());
        cylinder->setCenter(Point(500, y, -300));
        cylinder->setRadius(60);
        cylinder->setAzimuth(azimuth);
        cylinder->setColor(colour);
        body = c.add(cylinder);
    } else {
        auto* prism = new PolygonPrismItem(c.project());
        prism->setCenter(Point(500, y, -300));
        prism->setAzimuth(azimuth);
        prism->setVertices(
            { Point(-50, 0, 0), Point(50, 0, 0), Point(50, -100, 0), Point(-50, -100, 0) });
        prism->setColor(colour);
        body = c.add(prism);
    }
    Q_UNUSED(body);
    const QImage img = c.grab();
    QCOMPARE(at(img, inside) == colour, !projected);
    if (projected) {
        QCOMPARE(at(img, inside), QColor(Qt::white));
        int ink = 0, paper = 0;
        for (int x = outline.left(); x <= outline.right(); ++x)
            for (int yy = outline.top(); yy <= outline.bottom(); ++yy) {
                ink += img.pixelColor(x, yy) == colour;
                paper += img.pixelColor(x, yy) == QColor(Qt::white);
            }
        QVERIFY2(ink > 3 && paper > 3, qPrintable(QStringLiteral("%1 %2").arg(ink).arg(paper)));
        // Dashes: along the band's top edge, its colour with gaps between.
        if (kind == 2) {
            int row = outline.top(), most = 0;
            for (int yy = outline.top(); yy <= outline.bottom(); ++yy) {
                int n = 0;
                for (int x = outline.left(); x <= outline.right(); ++x)
                    n += img.pixelColor(x, yy) == colour;
                if (n > most) {
                    most = n;
                    row = yy;
                }
            }
            int gaps = 0;
            for (int x = outline.left(); x <= outline.right(); ++x)
                gaps += img.pixelColor(x, row) == QColor(Qt::white);
            QVERIFY2(most > outline.width() / 3 && gaps > outline.width() / 6,
                qPrintable(QStringLiteral("%1 %2").arg(most).arg(gaps)));
        }
    }
}

// The hovered name of a projected body says so; a cut body's does not.
void TestCrossSectionScene::projectedOnHover()
{
    Canvas c;
    SphereItem* away = c.sphere(Point(300, 450, -300), 60, QColor(40, 150, 60));
    SphereItem* cut = c.sphere(Point(700, 0, -300), 60, QColor(40, 150, 60));
    away->setName(QStringLiteral("Away"));
    cut->setName(QStringLiteral("Cut"));
    c.grab();
    QFont font = c.scene->font();
    font.setPixelSize(12);
    font.setWeight(75);
    const QFontMetrics bold(font);
    auto widthWhenHovered = [&](QPointF centre, const QString& name) {
        c.scene->hoverCheck(centre.toPoint());
        c.grab();
        const std::vector<int>& bodies = c.scene->labelBodies();
        for (size_t k = 0; k < bodies.size(); ++k)
            if (c.project()->bodies()[size_t(bodies[k])]->getName() == name)
                return c.scene->labelPlaces()[k].width();
        return -1.0;
    };
    QCOMPARE(widthWhenHovered(Canvas::pixel(300, -300), "Away"),
        double(bold.horizontalAdvance(QStringLiteral("Away (projected)")) + 2));
    QCOMPARE(widthWhenHovered(Canvas::pixel(700, -300), "Cut"),
        double(bold.horizontalAdvance(QStringLiteral("Cut")) + 2));
}

// A prism 100 m square hanging from (500, cy, -300) with strike limits, on the section along
// y = 0 from 0 to 1000 m. Where the plane passes between its ends it is filled where the plane
// cuts it; beyond them it is a dashed outline where it projects. Rows: a pixel that must be
// filled, a pixel that must stay white, and for an outline a box on it holding both the
// colour and white.
void TestCrossSectionScene::finitePrism_data()
{
    QTest::addColumn<double>("cy");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QPointF>("filled"); // (-1, -1) for none
    QTest::addColumn<QPointF>("blank");
    QTest::addColumn<QRect>("outline"); // empty for a cut
    const double inf = std::numeric_limits<double>::infinity();
    const QPointF none(-1, -1);
    // Striking north, across the section: cut when 0 lies within its limits.
    QTest::newRow("across, between its ends")
        << 0.0 << 0.0 << -100.0 << 100.0 << Canvas::pixel(500, -350) << Canvas::pixel(600, -350)
        << QRect();
    QTest::newRow("across, one end beyond")
        << 0.0 << 0.0 << -inf << 20.0 << Canvas::pixel(500, -350) << Canvas::pixel(600, -350)
        << QRect();
    QTest::newRow("across, beyond its end") << 0.0 << 0.0 << 50.0 << 300.0 << none
                                            << Canvas::pixel(500, -350) << QRect(330, 177, 40, 4);
    // At azimuth 45 the plane cuts the square from 429.3 to 570.7 m along the section, and lies
    // 0 to 200 m along the strike from 500 to 782.8 m: the part from 500 to 570.7 is filled.
    QTest::newRow("oblique, without ends") << 0.0 << 45.0 << -inf << inf << Canvas::pixel(460, -350)
                                           << Canvas::pixel(600, -350) << QRect();
    QTest::newRow("oblique, from the axis on")
        << 0.0 << 45.0 << 0.0 << 200.0 << Canvas::pixel(540, -350) << Canvas::pixel(460, -350)
        << QRect();
    QTest::newRow("oblique, up to the axis")
        << 0.0 << 45.0 << -inf << 0.0 << Canvas::pixel(460, -350) << Canvas::pixel(540, -350)
        << QRect();
    // From 100 along the strike the plane is within from 641 m on, past the cut: the outline
    // where the square projects (35 m to either side of 500).
    QTest::newRow("oblique, beyond its end") << 0.0 << 45.0 << 100.0 << 200.0 << none
                                             << Canvas::pixel(500, -350) << QRect(340, 177, 20, 4);
    // Striking east, 20 m off the section: the plane runs inside it from 300 to 600 m.
    QTest::newRow("along, its length")
        << 20.0 << 90.0 << -200.0 << 100.0 << Canvas::pixel(400, -350) << Canvas::pixel(700, -350)
        << QRect();
    QTest::newRow("along, before its start")
        << 20.0 << 90.0 << -200.0 << 100.0 << Canvas::pixel(550, -350) << Canvas::pixel(250, -350)
        << QRect();
}

void TestCrossSectionScene::finitePrism()
{
    QFETCH(double, cy);
    QFETCH(double, azimuth);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QPointF, filled);
    QFETCH(QPointF, blank);
    QFETCH(QRect, outline);
    Canvas c;
    const QColor colour(40, 150, 60);
    auto* prism = new PolygonPrismItem(c.project());
    prism->setCenter(Point(500, cy, -300));
    prism->setAzimuth(azimuth);
    prism->setVertices(
        { Point(-50, 0, 0), Point(50, 0, 0), Point(50, -100, 0), Point(-50, -100, 0) });
    prism->setStrikeLimits(from, to);
    prism->setColor(colour);
    c.add(prism);
    const QImage img = c.grab();
    if (filled.x() >= 0)
        QCOMPARE(at(img, filled), colour);
    QCOMPARE(at(img, blank), QColor(Qt::white));
    if (!outline.isEmpty()) {
        int ink = 0, paper = 0;
        for (int x = outline.left(); x <= outline.right(); ++x)
            for (int y = outline.top(); y <= outline.bottom(); ++y) {
                ink += img.pixelColor(x, y) == colour;
                paper += img.pixelColor(x, y) == QColor(Qt::white);
            }
        QVERIFY2(ink > 3 && paper > 3, qPrintable(QStringLiteral("%1 %2").arg(ink).arg(paper)));
    }
}

// The hovered prism's name tells its extent when it has ends, after "(projected)" when the
// section passes beyond them; the label's width shows the text.
void TestCrossSectionScene::finitePrismHoverText_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("without ends") << -inf << inf << "Lens"
                                  << "Lens";
    QTest::newRow("cut") << -100.0 << 100.0 << "Lens"
                         << "Lens: Strike from -100 to 100 m";
    QTest::newRow("one end") << -inf << 100.0 << "Lens"
                             << "Lens: Strike up to 100 m";
    QTest::newRow("beyond its end") << 50.0 << 300.0 << "Lens"
                                    << "Lens (projected): Strike from 50 to 300 m";
    QTest::newRow("no name") << -100.0 << inf << ""
                             << "Strike from -100 m on";
    QTest::newRow("no name, beyond its end") << 50.0 << inf << ""
                                             << "(projected): Strike from 50 m on";
}

void TestCrossSectionScene::finitePrismHoverText()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QString, name);
    QFETCH(QString, text);
    Canvas c;
    auto* prism = new PolygonPrismItem(c.project());
    prism->setCenter(Point(500, 0, -300));
    prism->setVertices(
        { Point(-50, 0, 0), Point(50, 0, 0), Point(50, -100, 0), Point(-50, -100, 0) });
    prism->setStrikeLimits(from, to);
    prism->setName(name);
    c.add(prism);
    c.grab();
    c.scene->hoverCheck(Canvas::pixel(500, -350).toPoint());
    c.grab();
    QFont font = c.scene->font();
    font.setPixelSize(12);
    font.setWeight(75);
    const QFontMetrics bold(font);
    const std::vector<int>& bodies = c.scene->labelBodies();
    QCOMPARE(int(bodies.size()), 1);
    QCOMPARE(c.scene->labelPlaces()[0].width(), double(bold.horizontalAdvance(text) + 2));
}

// Two bodies under the pointer: only the one on top shows its handles and bold name.
void TestCrossSectionScene::oneHoveredBodyAtATime()
{
    Canvas c;
    SphereItem* top = c.sphere(Point(500, 0, -300), 60, QColor(200, 30, 30));
    SphereItem* below = c.sphere(Point(540, 0, -300), 60, QColor(30, 30, 200));
    top->setName(QStringLiteral("Top"));
    below->setName(QStringLiteral("Below"));
    c.grab();
    // Centres at columns 350 and 370, row 179; the pointer between them is over both.
    c.scene->hoverCheck(QPoint(360, 179));
    const QImage img = c.grab();
    QVERIFY(moveHandleAt(img, QPointF(350, 179)));
    QVERIFY(!moveHandleAt(img, QPointF(370, 179)));
    // With the pointer on the lower body alone, it is the hovered one.
    c.scene->hoverCheck(QPoint(395, 179));
    const QImage other = c.grab();
    QVERIFY(!moveHandleAt(other, QPointF(350, 179)));
    QVERIFY(moveHandleAt(other, QPointF(370, 179)));
}

// Bodies side by side with long names: no two names overlap; one that finds no place shows
// while its body is under the pointer.
// A body renamed or hidden between two paints over a UTM section: the second paint places the
// new name at its own width, or none.
void TestCrossSectionScene::changedNamePlaced_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("visible");
    QTest::newRow("longer") << "S7"
                            << "S7 north lobe" << true;
    QTest::newRow("shorter") << "Intrusion 12"
                             << "I12" << true;
    QTest::newRow("same length") << "MMMM"
                                 << "iiii" << true;
    QTest::newRow("hidden") << "S7"
                            << "S7" << false;
}

void TestCrossSectionScene::changedNamePlaced()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, visible);
    Canvas c;
    c.cs->setX1(500000);
    c.cs->setY1(7000000);
    c.cs->setX2(501000);
    c.cs->setY2(7000000);
    SphereItem* s = c.sphere(Point(500500, 7000000, -300), 15, QColor(200, 30, 30));
    c.sphere(Point(500300, 7000000, -200), 15, QColor(30, 30, 200))->setName("Other");
    s->setName(before);
    // The pointer away from both: each name in the plain font.
    c.scene->hoverCheck(QPoint(0, 0));
    c.grab();
    s->setName(after);
    s->setVisible(visible);
    c.grab();
    QFont font = c.scene->font();
    font.setPixelSize(12);
    font.setWeight(75);
    const QFontMetrics bold(font);
    const std::vector<int>& bodies = c.scene->labelBodies();
    const auto k = std::find(bodies.begin(), bodies.end(), 0);
    QCOMPARE(k != bodies.end(), visible);
    if (visible)
        QCOMPARE(c.scene->labelPlaces()[size_t(k - bodies.begin())].width(),
            double(bold.horizontalAdvance(after) + 2));
}

void TestCrossSectionScene::labelsDoNotOverlap()
{
    Canvas c;
    std::vector<SphereItem*> spheres;
    for (int k = 0; k < 6; ++k) {
        SphereItem* s = c.sphere(Point(300 + 40 * k, 0, -300), 15, QColor(200, 30, 30));
        s->setName(QStringLiteral("A rather long body name %1").arg(k));
        spheres.push_back(s);
    }
    c.grab();
    auto checkApart = [&c]() {
        const std::vector<QRectF>& places = c.scene->labelPlaces();
        for (size_t a = 0; a < places.size(); ++a)
            for (size_t b = a + 1; b < places.size(); ++b)
                QVERIFY(
                    places[a].isNull() || places[b].isNull() || !places[a].intersects(places[b]));
    };
    checkApart();
    const std::vector<int> bodies = c.scene->labelBodies();
    const std::vector<QRectF> places = c.scene->labelPlaces();
    QCOMPARE(int(bodies.size()), 6);
    int dropped = -1;
    for (size_t k = 0; k < bodies.size(); ++k) {
        if (places[k].isNull())
            dropped = bodies[k];
    }
    // Six names of about 170 px around six bodies 20 px apart cannot all stand.
    QVERIFY(dropped >= 0);
    const QPoint centre(int(Canvas::pixel(300 + 40 * dropped, 0).x()), 179);
    c.scene->hoverCheck(centre);
    c.grab();
    QCOMPARE(c.scene->labelBodies().front(), dropped);
    QVERIFY(!c.scene->labelPlaces().front().isNull());
    checkApart();
}

// An inactive body is drawn pale and hatched, not in its solid colour.
void TestCrossSectionScene::inactiveBodyFaded()
{
    Canvas c;
    c.scene->setUiFlag(false);
    const QColor red(200, 30, 30);
    SphereItem* s = c.sphere(Point(500, 0, -300), 100, red);
    int solid = 0;
    QImage img = c.grab();
    for (int y = 160; y < 200; ++y)
        for (int x = 330; x < 370; ++x)
            solid += at(img, QPointF(x, y)) == red;
    QCOMPARE(solid, 1600);
    s->setActive(false);
    img = c.grab();
    int hatch = 0, pale = 0;
    for (int y = 160; y < 200; ++y)
        for (int x = 330; x < 370; ++x) {
            const QColor p = at(img, QPointF(x, y));
            hatch += p == red;
            pale += p != red && p.red() > 200 && p.green() > 150;
        }
    // One pixel in eight on the diagonals, the rest a pale wash of the colour.
    QVERIFY(hatch > 100 && hatch < 400);
    QVERIFY(pale > 1000);
}

namespace {

// The pixels of a square of side 2d + 1 around p: in the body's colour, in the crossing hatch's
// red, and white.
struct Tally
{
    int colour = 0, red = 0, white = 0;
};
Tally tally(const QImage& img, QPointF p, QColor colour, int d = 8)
{
    Tally t;
    for (int y = int(p.y()) - d; y <= int(p.y()) + d; ++y)
        for (int x = int(p.x()) - d; x <= int(p.x()) + d; ++x) {
            const QColor c = img.pixelColor(x, y);
            t.colour += c == colour;
            t.red += c == QColor(200, 0, 0);
            t.white += c == QColor(Qt::white);
        }
    return t;
}

}

// A figure of eight over two rectangles that meet at a corner: the upper one (0..100 m across,
// 100..200 m below the axis point) wound clockwise, the taller lower one (100..200 m across,
// 200..400 m below) anticlockwise. The effect counts the lower one as the body and takes the
// upper one off (tst_polygonprismitem's crossingLobesSubtract): the canvas fills the lower one in
// the body's colour, leaves the upper one white, and cross-hatches both in red. The pixel of
// (u, v) is (350 + k u, 129 - v / 2), k the pixels per metre across the strike along the section.
void TestCrossSectionScene::crossingPrismDrawnAsComputed_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("k");
    QTest::newRow("across the strike") << 0.0 << 0.5;
    // Across the other way: the section sees the vertices mirrored.
    QTest::newRow("half a turn") << 180.0 << -0.5;
    // Cut obliquely: 1 / cos 45 metres along the section per metre across, at 0.5 pixel a metre.
    QTest::newRow("oblique") << 45.0 << 0.5 * std::sqrt(2.0);
}

void TestCrossSectionScene::crossingPrismDrawnAsComputed()
{
    QFETCH(double, azimuth);
    QFETCH(double, k);
    Canvas c;
    c.scene->setUiFlag(false);
    const QColor blue(40, 60, 200);
    auto* prism = new PolygonPrismItem(c.project());
    prism->setCenter(Point(500, 0, -200));
    prism->setAzimuth(azimuth);
    prism->setColor(blue);
    prism->setVertices(
        { Point(0, -100, 0), Point(100, -100, 0), Point(100, -200, 0), Point(100, -400, 0),
            Point(200, -400, 0), Point(200, -200, 0), Point(100, -200, 0), Point(0, -200, 0) });
    c.add(prism);
    auto pixel = [k](double u, double v) { return QPointF(350 + k * u, 129 - v / 2); };
    const QImage img = c.grab();
    const Tally adds = tally(img, pixel(150, -300), blue);
    const Tally takes = tally(img, pixel(50, -150), blue);
    QVERIFY2(adds.colour > 100 && adds.red > 20 && adds.white == 0,
        qPrintable(QString("%1 %2 %3").arg(adds.colour).arg(adds.red).arg(adds.white)));
    QVERIFY2(takes.colour == 0 && takes.red > 20 && takes.white > 100,
        qPrintable(QString("%1 %2 %3").arg(takes.colour).arg(takes.red).arg(takes.white)));
    // Beside the figure, nothing.
    QCOMPARE(tally(img, pixel(150, -150), blue).white, 17 * 17);

    // Made simple (the lower rectangle alone), it is drawn as ever: solid, without hatching.
    prism->setVertices(
        { Point(100, -200, 0), Point(200, -200, 0), Point(200, -400, 0), Point(100, -400, 0) });
    const Tally simple = tally(c.grab(), pixel(150, -300), blue);
    QCOMPARE(simple.colour, 17 * 17);
}

// The figure of eight above is hatched however the section meets it: cut along its strike (the
// band where the plane runs through the upper lobe, u = 20), beside the plane along the strike
// (the band of its height, 450 m off) and missed beyond its strike limits (its outline where it
// projects).
void TestCrossSectionScene::crossingPrismHatchedWhereverDrawn_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("limits");
    QTest::addColumn<QPointF>("inside");
    QTest::newRow("cut along the strike") << 90.0 << 20.0 << false << QPointF(350, 204);
    QTest::newRow("beside the plane") << 90.0 << 450.0 << false << QPointF(350, 250);
    QTest::newRow("beyond its ends") << 0.0 << 0.0 << true << QPointF(425, 279);
}

void TestCrossSectionScene::crossingPrismHatchedWhereverDrawn()
{
    QFETCH(double, azimuth);
    QFETCH(double, y);
    QFETCH(bool, limits);
    QFETCH(QPointF, inside);
    Canvas c;
    c.scene->setUiFlag(false);
    const QColor blue(40, 60, 200);
    auto* prism = new PolygonPrismItem(c.project());
    prism->setCenter(Point(500, y, -200));
    prism->setAzimuth(azimuth);
    prism->setColor(blue);
    if (limits)
        prism->setStrikeLimits(100, 200);
    const std::vector<Point> eight { Point(0, -100, 0), Point(100, -100, 0), Point(100, -200, 0),
        Point(100, -400, 0), Point(200, -400, 0), Point(200, -200, 0), Point(100, -200, 0),
        Point(0, -200, 0) };
    prism->setVertices(eight);
    c.add(prism);
    QVERIFY(tally(c.grab(), inside, blue, 6).red > 5);
    // The same figure without the crossing (the lower lobe alone) is not hatched.
    prism->setVertices({ eight[3], eight[4], eight[5], eight[6] });
    QCOMPARE(tally(c.grab(), QPointF(425, 279), blue, 6).red, 0);
}

// A vertex of the square below (500, 0, -300) dragged with the mouse across the opposite side of
// it: the drag is kept, and the canvas hatches the prism from then on.
void TestCrossSectionScene::vertexDraggedAcrossHatches()
{
    Canvas c;
    const QColor blue(40, 60, 200);
    auto* prism = new PolygonPrismItem(c.project());
    prism->setCenter(Point(500, 0, -300));
    prism->setColor(blue);
    prism->setVertices(
        { Point(-100, 0, 0), Point(100, 0, 0), Point(100, -100, 0), Point(-100, -100, 0) });
    c.add(prism);
    // Corners at columns 300 and 400, rows 179 and 229.
    QCOMPARE(tally(c.grab(), QPointF(350, 204), blue).red, 0);
    auto move = [&c](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, c.scene->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(c.scene, &e);
    };
    QTest::mousePress(c.scene, Qt::LeftButton, Qt::NoModifier, QPoint(400, 229));
    move(QPoint(350, 220));
    move(QPoint(280, 204));
    QTest::mouseRelease(c.scene, Qt::LeftButton, Qt::NoModifier, QPoint(280, 204));
    // Vertex 3 is now (-140, -50): its edge from vertex 2 crosses the side x = -100.
    TOLVANE_COMPARE(prism->vertexList().at(2).x, -140.0, 1e-9);
    QVERIFY(prism->crossesItself());
    QVERIFY(tally(c.grab(), QPointF(340, 190), blue, 6).red > 5);
}

// The window reads out the pointer over the canvas (for the status bar), in display units.
void TestCrossSectionScene::pointerReadout()
{
    Canvas c;
    QSignalSpy readout(c.cs.get(), &CrossSection::pointerTextChanged);
    // Pixel (350, 179): 500 m along the line, 8 - (179 - 25) * 2 = -300 m, at map (500, 0).
    QTest::mouseMove(c.scene, QPoint(350, 179));
    QVERIFY(!readout.isEmpty());
    QCOMPARE(readout.last().at(0).toString(),
        QStringLiteral("Distance 500.0 m, elevation -300.0 m, map x 500.0 m, y 0.0 m"));
    Units::setDistanceDisplayUnit(Units::FOOT);
    readout.clear();
    QTest::mouseMove(c.scene, QPoint(351, 179));
    QVERIFY(!readout.isEmpty());
    QCOMPARE(readout.last().at(0).toString(),
        QStringLiteral("Distance 1647.0 ft, elevation -984.3 ft, map x 1647.0 ft, y 0.0 ft"));
    Units::setDistanceDisplayUnit(Units::METRE);
    readout.clear();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(c.scene, &leave);
    QVERIFY(!readout.isEmpty());
    QVERIFY(readout.last().at(0).toString().isEmpty());
    // On a line running 3-4-5, 10 m along it is 6 m east and 8 m north of its start.
    c.cs->setX1(100);
    c.cs->setY1(200);
    c.cs->setX2(400);
    c.cs->setY2(600);
    const QPointF m = c.cs->mapping().mapPoint(10);
    TOLVANE_COMPARE(m.x(), 106.0, 1e-9);
    TOLVANE_COMPARE(m.y(), 208.0, 1e-9);
}

void TestCrossSectionScene::hostileNumbers_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Point>("centre");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QList<QPointF>>("shape"); // prism vertices (u, v), cloud points (x, z)
    QTest::addColumn<QList<QPointF>>("stations"); // (x, z), measured 1, 2, 3 ... mGal
    QTest::addColumn<double>("x2"); // the section's end and the elevation at its top row
    QTest::addColumn<double>("top");
    QTest::addColumn<QList<QPointF>>("colour"); // pixels of the body's colour
    QTest::addColumn<QList<QPointF>>("dark"); // within 2 pixels
    QTest::addColumn<QList<QPointF>>("white");
    const QList<QPointF> line { { 0, 0 }, { 500, 0 }, { 1000, 0 } };
    const QList<QPointF> everywhere { { 350, 200 }, { 150, 40 }, { 590, 365 } };
    const Point middle(500, 0, -300);
    // Circles and tubes far larger than the canvas cover all of it above the distance axis.
    QTest::newRow("sphere of radius 1e300 m")
        << "sphere" << middle << 1e300 << QList<QPointF> {} << line << 1000.0 << 8.0 << everywhere
        << QList<QPointF> {} << QList<QPointF> {};
    QTest::newRow("sphere of infinite radius")
        << "sphere" << middle << inf << QList<QPointF> {} << line << 1000.0 << 8.0 << everywhere
        << QList<QPointF> {} << QList<QPointF> {};
    QTest::newRow("sphere as large, as far down")
        << "sphere" << Point(500, 0, -1e300) << 1e300 << QList<QPointF> {} << line << 1000.0 << 8.0
        << everywhere << QList<QPointF> {} << QList<QPointF> {};
    QTest::newRow("cylinder of radius 1e300 m across")
        << "cylinder 0" << middle << 1e300 << QList<QPointF> {} << line << 1000.0 << 8.0
        << everywhere << QList<QPointF> {} << QList<QPointF> {};
    QTest::newRow("cylinder of radius 1e300 m along")
        << "cylinder 90" << middle << 1e300 << QList<QPointF> {} << line << 1000.0 << 8.0
        << everywhere << QList<QPointF> {} << QList<QPointF> {};
    // A centre that is not a number draws nothing where a body would be.
    QTest::newRow("sphere centre not a number")
        << "sphere" << Point(nan, 0, nan) << 100.0 << QList<QPointF> {} << line << 1000.0 << 8.0
        << QList<QPointF> {} << QList<QPointF> {}
        << QList<QPointF> { { 350, 179 }, { 350, 200 }, { 120, 40 } };
    // On a section a metre long (500 px/m) a body 3 km off is a million pixels away: a circle of
    // 2 km stays out of sight, one of 4 km covers the canvas.
    QTest::newRow("sphere 3 km off a metre-long section")
        << "sphere" << Point(3000, 0, -300) << 2000.0 << QList<QPointF> {} << line << 1.0 << 8.0
        << QList<QPointF> {} << QList<QPointF> {} << everywhere;
    QTest::newRow("sphere around a metre-long section")
        << "sphere" << Point(3000, 0, -300) << 4000.0 << QList<QPointF> {} << line << 1.0 << 8.0
        << everywhere << QList<QPointF> {} << QList<QPointF> {};
    // Dots at (250, 179) and (450, 229); the third is out of sight below.
    QTest::newRow("cloud point 1e308 m down")
        << "cloud" << middle << 0.0 << QList<QPointF> { { -200, 0 }, { 200, -100 }, { 0, -1e308 } }
        << line << 1000.0 << 8.0 << QList<QPointF> {}
        << QList<QPointF> { { 250, 179 }, { 450, 229 } }
        << QList<QPointF> { { 350, 300 }, { 350, 365 } };
    // A wedge from the top corners (300, 179) and (400, 179) down out of sight.
    QTest::newRow("prism vertex 1e40 m down")
        << "prism" << middle << 0.0 << QList<QPointF> { { -100, 0 }, { 100, 0 }, { 0, -1e40 } }
        << line << 1000.0 << 8.0 << QList<QPointF> { { 350, 300 }, { 310, 365 }, { 390, 365 } }
        << QList<QPointF> {} << QList<QPointF> { { 290, 300 }, { 410, 300 } };
    // A band 50 rows high from column 300 to beyond the right edge.
    QTest::newRow("prism reaching 1e40 m along")
        << "prism" << middle << 0.0
        << QList<QPointF> { { -100, 0 }, { 1e40, 0 }, { 1e40, -100 }, { -100, -100 } } << line
        << 1000.0 << 8.0 << QList<QPointF> { { 500, 200 }, { 590, 200 } } << QList<QPointF> {}
        << QList<QPointF> { { 290, 200 }, { 500, 240 } };
    // Stations at 0, 0.5 and 0.8 m along a metre-long section, the middle one 9e7 m down
    // (4.5e10 pixels): the lines to it leave straight down from columns 100 and 500.
    QTest::newRow("station 9e7 m down")
        << "" << middle << 0.0 << QList<QPointF> {}
        << QList<QPointF> { { 0, 0 }, { 0.5, -9e7 }, { 0.8, 0 } } << 1.0 << 0.1 << QList<QPointF> {}
        << QList<QPointF> { { 100, 300 }, { 500, 300 } }
        << QList<QPointF> { { 350, 300 }, { 300, 200 } };
}

void TestCrossSectionScene::hostileNumbers()
{
    QFETCH(QString, kind);
    QFETCH(Point, centre);
    QFETCH(double, radius);
    QFETCH(QList<QPointF>, shape);
    QFETCH(QList<QPointF>, stations);
    QFETCH(double, x2);
    QFETCH(double, top);
    QFETCH(QList<QPointF>, colour);
    QFETCH(QList<QPointF>, dark);
    QFETCH(QList<QPointF>, white);
    Canvas c;
    QTemporaryDir dir;
    std::vector<testsupport::ObservationRow> rows;
    for (const QPointF& q : stations)
        rows.push_back({ q.x(), 0, q.y(), double(rows.size() + 1) });
    const QString path = testsupport::writeObservationRows(dir, QStringLiteral("line"), rows);
    QVERIFY(!path.isEmpty());
    c.project()->addObservationSet(
        new ObservationSet(path, Units::MGAL, Units::METRE, c.project()));
    c.cs->updateObservationSetCombo();
    c.cs->setObservationSet(1);
    c.cs->setX2(x2);
    c.cs->setRealZOffset(top);

    const QColor body(30, 160, 60);
    if (kind == "sphere") {
        c.sphere(centre, radius, body);
    } else if (kind.startsWith("cylinder")) {
        auto* cyl = new CylinderItem(c.project());
        cyl->setCenter(centre);
        cyl->setRadius(radius);
        cyl->setAzimuth(kind.endsWith("90") ? 90 : 0);
        cyl->setColor(body);
        c.add(cyl);
    } else if (kind == "cloud") {
        auto* cloud = new CloudItem(c.project());
        cloud->setCenter(centre);
        std::vector<Point> points;
        for (const QPointF& q : shape)
            points.emplace_back(q.x(), 0, q.y());
        cloud->setPoints(points);
        cloud->setColor(body);
        c.add(cloud);
    } else if (kind == "prism") {
        auto* prism = new PolygonPrismItem(c.project());
        prism->setCenter(centre);
        std::vector<Point> vertices;
        for (const QPointF& q : shape)
            vertices.emplace_back(q.x(), q.y(), 0);
        prism->setVertices(vertices);
        prism->setColor(body);
        c.add(prism);
    }
    // With the editing aids on and the pointer over the body, so that names and handles are
    // placed from the same numbers.
    c.grab();
    c.scene->hoverCheck(QPoint(350, 200));
    const QImage img = c.grab();
    QCOMPARE(at(img, QPointF(5, 5)), marginColor);
    QCOMPARE(at(img, QPointF(610, 300)), marginColor);
    for (const QPointF& p : colour)
        QVERIFY2(
            at(img, p) == body, qPrintable(QString("not body at %1,%2").arg(p.x()).arg(p.y())));
    for (const QPointF& p : dark)
        QVERIFY2(
            darkNear(img, p, 2), qPrintable(QString("not dark at %1,%2").arg(p.x()).arg(p.y())));
    for (const QPointF& p : white)
        QVERIFY2(at(img, p) == QColor(Qt::white),
            qPrintable(QString("not white at %1,%2").arg(p.x()).arg(p.y())));

    // The profile above draws its axes whatever the modelled values came to.
    ProfileGraph* graph = sectionparts::graph(c.cs);
    const QImage profile = graph->grab().toImage();
    const int h = graph->height();
    QVERIFY(h > 60);
    QCOMPARE(profile.pixelColor(100, (25 + h - 30) / 2), QColor(Qt::black));
    QCOMPARE(profile.pixelColor(300, h - 30), QColor(Qt::black));
}

// Bodies whose centres lie off the canvas but whose figures reach into the plot show there: the
// canvas leaves out only the drawing of figures that cannot show.
void TestCrossSectionScene::bodiesReachingIn_data()
{
    QTest::addColumn<int>("kind"); // 0 sphere, 1 cylinder, 2 prism
    QTest::addColumn<Point>("centre");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QPointF>("inside"); // a pixel in the plot the figure covers
    // Pixels: x = 100 + 0.5 d, y = 25 - 0.5 (z - 8); the canvas is 620 by 400.
    const Point beyondRight(1100, 0, -300), beyondLeft(-260, 0, -300), aboveTop(500, 0, 150);
    for (int kind : { 0, 1, 2 }) {
        const QString name = QStringList { "sphere", "cylinder", "prism" }[kind];
        QTest::newRow(qPrintable(name + ", right"))
            << kind << beyondRight << 200.0 << QPointF(590, 179);
        QTest::newRow(qPrintable(name + ", left"))
            << kind << beyondLeft << 300.0 << QPointF(110, 179);
        QTest::newRow(qPrintable(name + ", top")) << kind << aboveTop << 120.0 << QPointF(350, 5);
    }
}

void TestCrossSectionScene::bodiesReachingIn()
{
    QFETCH(int, kind);
    QFETCH(Point, centre);
    QFETCH(double, radius);
    QFETCH(QPointF, inside);
    Canvas c;
    const QColor green(20, 160, 40);
    MassItem* body = nullptr;
    if (kind == 0) {
        body = c.sphere(centre, radius, green);
    } else if (kind == 1) {
        auto* cyl = new CylinderItem(c.project());
        cyl->setCenter(centre);
        cyl->setRadius(radius);
        cyl->setColor(green);
        body = c.add(cyl);
    } else {
        auto* prism = new PolygonPrismItem(c.project());
        prism->setCenter(centre);
        prism->setVertices({ Point(-radius, radius, 0), Point(radius, radius, 0),
            Point(radius, -radius, 0), Point(-radius, -radius, 0) });
        prism->setColor(green);
        body = c.add(prism);
    }
    QCOMPARE(at(c.grab(), inside), green);
    // Moved wholly off the canvas, its name has no place and nothing of it shows.
    body->setName(QStringLiteral("Far"));
    body->setCenter(Point(centre.x + 3000, centre.y, centre.z));
    QCOMPARE(at(c.grab(), inside), QColor(Qt::white));
    QCOMPARE(c.scene->labelBodies(), std::vector<int> { 0 });
    QCOMPARE(c.scene->labelPlaces(), std::vector<QRectF> { QRectF() });
}

// The outlines the canvas keeps between paints follow their prisms when the bodies change
// places in the list, or one leaves it.
void TestCrossSectionScene::prismsKeepTheirOutlines()
{
    Canvas c;
    const QColor red(200, 30, 30), blue(30, 30, 200);
    auto prism = [&](double x, double half, QColor colour) {
        auto* p = new PolygonPrismItem(c.project());
        p->setCenter(Point(x, 0, -300));
        p->setVertices({ Point(-half, half, 0), Point(half, half, 0), Point(half, -half, 0),
            Point(-half, -half, 0) });
        p->setColor(colour);
        return c.add(p);
    };
    prism(300, 100, red); // pixels 200..300 across, rows 129..229
    prism(700, 40, blue); // pixels 430..470 across, rows 159..199
    auto check = [&]() {
        const QImage img = c.grab();
        QCOMPARE(at(img, Canvas::pixel(300, -300)), red);
        QCOMPARE(at(img, Canvas::pixel(390, -300)), red);
        QCOMPARE(at(img, Canvas::pixel(700, -300)), blue);
        QCOMPARE(at(img, Canvas::pixel(760, -300)), QColor(Qt::white));
        QCOMPARE(at(img, Canvas::pixel(700, -370)), QColor(Qt::white));
    };
    check();
    c.project()->moveBodyDown(0);
    check();
    c.project()->removeBody(0);
    const QImage img = c.grab();
    QCOMPARE(at(img, Canvas::pixel(300, -300)), red);
    QCOMPARE(at(img, Canvas::pixel(700, -300)), QColor(Qt::white));
}

QTEST_MAIN(TestCrossSectionScene)
#include "tst_crosssectionscene.moc"
