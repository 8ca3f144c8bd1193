#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/testsupport.h"
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A section due east from (0, 0) to (1000, 0) by hand on a canvas 620 pixels wide: 0.5 pixel
// per metre, column 100 at distance 0, row 25 at elevation 8.
struct Canvas
{
    Project project;
    std::unique_ptr<CrossSection> cs;
    CrossSectionScene* scene = nullptr;

    explicit Canvas(double x1 = 0, double x2 = 1000)
        : cs(sectionparts::openEastSection(project, x1, x2))
        , scene(sectionparts::canvas(cs))
    {
        QApplication::processEvents();
    }
    SphereItem* sphere(Point c, double r)
    {
        auto* s = new SphereItem(&project);
        s->setCenter(c);
        s->setRadius(r);
        s->setDensity(1000);
        project.addMassItem(s);
        return s;
    }
    // A square 200 m wide and 100 m high hanging below (500, 0, -300): corners at columns 300
    // and 400, rows 179 and 229 on the east section.
    PolygonPrismItem* prism(double azimuth, const QString& name = QStringLiteral("P"))
    {
        auto* p = new PolygonPrismItem(&project);
        p->setName(name);
        p->setCenter(Point(500, 0, -300));
        p->setAzimuth(azimuth);
        p->setVertices(
            { Point(-100, 0, 0), Point(100, 0, 0), Point(100, -100, 0), Point(-100, -100, 0) });
        project.addMassItem(p);
        return p;
    }
    void paint() { scene->repaint(); }

    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(scene, b, Qt::NoModifier, p);
    }
    void move(QPoint p, Qt::MouseButtons held = Qt::LeftButton)
    {
        QMouseEvent e(
            QEvent::MouseMove, p, scene->mapToGlobal(p), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(scene, &e);
    }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(scene, b, Qt::NoModifier, p);
    }
    // Opens the canvas menu at p as a right click does; answer gets the menu's entries (empty
    // text for a separator) and returns the text of the entry to choose, or none.
    QStringList contextMenu(QPoint p, std::function<QString(const QStringList&)> answer)
    {
        QStringList entries;
        bool answered = false;
        QTimer::singleShot(0, [&]() {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            answered = true;
            for (QAction* a : menu->actions())
                entries << (a->isSeparator() ? QString() : a->text());
            const QString choice = answer(entries);
            for (QAction* a : menu->actions())
                if (!choice.isEmpty() && a->text() == choice)
                    a->trigger();
            menu->close();
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, scene->mapToGlobal(p));
        QApplication::sendEvent(scene, &e);
        if (!answered)
            QTest::qFail("no menu opened", __FILE__, __LINE__);
        return entries;
    }
};

// Whether two vertex lists hold the same coordinates to the bit.
bool sameVertices(const std::vector<Point>& a, const std::vector<Point>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const Point& p, const Point& q) { return p.x == q.x && p.y == q.y; });
}

// Vertical attraction of a sphere, from its closed form.
double sphereEffect(Point c, double r, double density, Point p)
{
    const double mass = 4.0 / 3.0 * M_PI * r * r * r * density;
    const double dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
    return 6.67408e-11 * mass * dz / std::pow(dx * dx + dy * dy + dz * dz, 1.5);
}

ObservationSet* addSet(Project& project, const QTemporaryDir& dir, const QByteArray& lines)
{
    QFile f(dir.filePath("obs.txt"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return nullptr;
    f.write("obs\n" + lines);
    f.close();
    auto* set = new ObservationSet(f.fileName(), Units::MGAL, Units::METRE, &project);
    project.addObservationSet(set);
    return set;
}

}

class TestCrossSectionEditing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Units::setDistanceDisplayUnit(Units::METRE); }

    void moveHandleMovesCentreAndRecalculates();
    void moveHandleFollowsPointerBetweenPaints();
    void moveFollowsPointerOnFoldedRange();
    void earlierBodyGrabbedFirst();
    void dragMovesByDisplacement_data();
    void dragMovesByDisplacement();
    void clickReachesBodyBehind_data();
    void clickReachesBodyBehind();
    void handlesShowOnTheBodyAPressTakes();
    void pressInsidePrism_data();
    void pressInsidePrism();
    void scaleHandle_data();
    void scaleHandle();
    void vertexDrag_data();
    void vertexDrag();
    void marginScroll_data();
    void marginScroll();
    void cursors();
    void aidsReturnOnMove();
    void vertexMenu_data();
    void vertexMenu();
    void edgeMenu_data();
    void edgeMenu();
    void ctrlPressInsertsVertex_data();
    void ctrlPressInsertsVertex();
    void deleteKeyRemovesVertex_data();
    void deleteKeyRemovesVertex();
    void menuKeepsThreeVertices();
    void menuEndsPress();
    void logsUnknownBody();
};

void TestCrossSectionEditing::moveHandleMovesCentreAndRecalculates()
{
    Canvas c;
    QTemporaryDir dir;
    ObservationSet* set = addSet(c.project, dir, "300\t50\t0\t0\n700\t50\t0\t0\n");
    QVERIFY(set);
    SphereItem* s = c.sphere(Point(500, 50, -300), 100);
    c.paint();
    const double before = set->gravityEffects().at(1).at(0);
    TOLVANE_COMPARE(before, sphereEffect(Point(500, 50, -300), 100, 1000, Point(700, 50, 0)), 1e-9);
    c.press(QPoint(350, 179));
    c.move(QPoint(380, 190));
    c.move(QPoint(400, 200));
    c.release(QPoint(400, 200));
    // Column 400 is distance 600; row 200 is elevation 8 - 175 * 2. The y off the line stays.
    const Point moved = s->getCenter();
    TOLVANE_COMPARE(moved.x, 600.0, 1e-6);
    TOLVANE_COMPARE(moved.y, 50.0, 1e-12);
    TOLVANE_COMPARE(moved.z, -342.0, 1e-12);
    // The set's column was recomputed while dragging.
    TOLVANE_COMPARE(set->gravityEffects().at(1).at(0),
        sphereEffect(Point(600, 50, -342), 100, 1000, Point(700, 50, 0)), 1e-5);
    QVERIFY(set->gravityEffects().at(1).at(0) > before);
}

void TestCrossSectionEditing::moveHandleFollowsPointerBetweenPaints()
{
    // Moves that arrive before the canvas repaints must still put the handle under the pointer.
    Canvas c;
    PolygonPrismItem* p = c.prism(0);
    c.paint();
    // The square's area runs from (300, 179) to (400, 229): its move handle sits at the centre.
    c.scene->hoverCheck(QPoint(350, 204));
    QVERIFY(sectionparts::moveHandleAt(c.scene->grab().toImage(), QPointF(350, 204)));
    c.press(QPoint(350, 204));
    for (int k = 1; k <= 4; ++k)
        c.move(QPoint(350 + 3 * k, 204));
    c.release(QPoint(362, 204));
    // The axis point sat 25 pixels above the handle and moved 12 pixels right.
    TOLVANE_COMPARE(p->getCenter().x, 524.0, 1e-6);
    TOLVANE_COMPARE(p->getCenter().z, -300.0, 1e-12);
}

void TestCrossSectionEditing::moveFollowsPointerOnFoldedRange()
{
    // The set folds back beyond its last point: the range runs to 1500 m on a 1000 m line, and
    // the body must still land under the pointer (1/3 pixel per metre).
    Canvas c;
    QTemporaryDir dir;
    QVERIFY(addSet(c.project, dir, "0\t0\t0\t0\n1500\t0\t0\t0\n1000\t0\t0\t0\n"));
    c.cs->updateObservationSetCombo();
    sectionparts::boundsBox(c.cs)->click();
    c.cs->setObservationSet(1);
    QCOMPARE(c.cs->getX2(), 1000.0);
    QCOMPARE(c.cs->getXMax(), 1500.0);
    SphereItem* s = c.sphere(Point(300, 0, -301), 100);
    c.paint();
    c.press(QPoint(200, 128));
    c.move(QPoint(300, 128));
    c.release(QPoint(300, 128));
    TOLVANE_COMPARE(s->getCenter().x, 600.0, 1e-6);
    TOLVANE_COMPARE(s->getCenter().z, -301.0, 1e-9);
}

void TestCrossSectionEditing::earlierBodyGrabbedFirst()
{
    Canvas c;
    SphereItem* first = c.sphere(Point(500, 0, -300), 100);
    SphereItem* second = c.sphere(Point(510, 0, -300), 100);
    c.paint();
    c.press(QPoint(353, 179)); // inside both move handles (343-357 and 348-362)
    c.move(QPoint(353, 229));
    c.release(QPoint(353, 229));
    TOLVANE_COMPARE(first->getCenter().z, -400.0, 1e-9);
    TOLVANE_COMPARE(second->getCenter().z, -300.0, 1e-12);
    TOLVANE_COMPARE(second->getCenter().x, 510.0, 1e-12);
}

void TestCrossSectionEditing::dragMovesByDisplacement_data()
{
    QTest::addColumn<QPoint>("grip"); // where the press lands, from the centre pixel
    QTest::addColumn<QPoint>("delta"); // how far the pointer goes
    QTest::newRow("straight down from the centre") << QPoint(0, 0) << QPoint(0, 40);
    QTest::newRow("straight down, gripped off the handle") << QPoint(20, -15) << QPoint(0, 40);
    QTest::newRow("sideways, gripped low") << QPoint(-25, 30) << QPoint(30, 0);
    QTest::newRow("up and along") << QPoint(9, 9) << QPoint(25, -10);
}

void TestCrossSectionEditing::dragMovesByDisplacement()
{
    // A contractor's line in UTM, 800 m east and 600 m north (1000 m, 0.5 pixel per metre), and
    // a sphere 30 m left of it, 500 m along, at a surveyed depth: its centre pixel is
    // (350, 179.155). Wherever the press lands on the body, the centre moves by the pointer's
    // displacement, and a coordinate the drag does not change stays to the last bit.
    QFETCH(QPoint, grip);
    QFETCH(QPoint, delta);
    Canvas c;
    c.cs->setX1(512345.67);
    c.cs->setY1(7012345.89);
    c.cs->setX2(513145.67);
    c.cs->setY2(7012945.89);
    const Point start(512727.67, 7012669.89, -300.31);
    SphereItem* s = c.sphere(start, 100);
    c.paint();
    const int steps = c.project.undoStack()->count();
    const QPoint pressed = QPoint(350, 179) + grip;
    c.press(pressed);
    // Before the pointer goes anywhere the body stays where it is: no jump to the pointer.
    c.move(pressed);
    TOLVANE_COMPARE_EXACT(s->getCenter().x, start.x);
    TOLVANE_COMPARE_EXACT(s->getCenter().y, start.y);
    TOLVANE_COMPARE_EXACT(s->getCenter().z, start.z);
    c.move(pressed + delta / 2);
    c.move(pressed + delta);
    c.release(pressed + delta);
    const Point moved = s->getCenter();
    // 2 m a pixel, along (0.8, 0.6); rows count downward.
    const double along = 2.0 * delta.x();
    if (delta.x() == 0) {
        TOLVANE_COMPARE_EXACT(moved.x, start.x);
        TOLVANE_COMPARE_EXACT(moved.y, start.y);
    } else {
        TOLVANE_COMPARE_ABS(moved.x, start.x + along * 0.8, 1e-6);
        TOLVANE_COMPARE_ABS(moved.y, start.y + along * 0.6, 1e-6);
    }
    if (delta.y() == 0)
        TOLVANE_COMPARE_EXACT(moved.z, start.z);
    else
        TOLVANE_COMPARE_ABS(moved.z, start.z - 2.0 * delta.y(), 1e-9);
    // The whole drag is one step, and undoing it gives the centre back as it was.
    QCOMPARE(c.project.undoStack()->count(), steps + 1);
    c.project.undoStack()->undo();
    TOLVANE_COMPARE_EXACT(s->getCenter().x, start.x);
    TOLVANE_COMPARE_EXACT(s->getCenter().y, start.y);
    TOLVANE_COMPARE_EXACT(s->getCenter().z, start.z);
}

void TestCrossSectionEditing::clickReachesBodyBehind_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("doubleclick"); // the clicks come as one double click
    QTest::addColumn<int>("moved"); // 0 the body on top, 1 the middle one, 2 the last
    QTest::newRow("no click: the body on top") << 0 << false << 0;
    QTest::newRow("one click: the one behind it") << 1 << false << 1;
    QTest::newRow("two clicks: the last") << 2 << false << 2;
    QTest::newRow("three clicks: back to the top") << 3 << false << 0;
    QTest::newRow("a double click: two clicks") << 2 << true << 2;
}

void TestCrossSectionEditing::clickReachesBodyBehind()
{
    // Smaller spheres wholly behind a large one (the first in the list is drawn on top): each
    // click without moving passes the pick one body down, and the next drag takes that body.
    QFETCH(int, clicks);
    QFETCH(bool, doubleclick);
    QFETCH(int, moved);
    Canvas c;
    const std::vector<SphereItem*> spheres { c.sphere(Point(500, 0, -300), 150),
        c.sphere(Point(540, 0, -300), 80), c.sphere(Point(560, 0, -300), 40) };
    const QList<QPointF> centres { { 350, 179 }, { 370, 179 }, { 380, 179 } };
    c.paint();
    // Inside all three, on none of their handles.
    const QPoint p(378, 190);
    c.move(p, Qt::NoButton);
    const int steps = c.project.undoStack()->count();
    if (doubleclick) {
        // As the system delivers it: the second press comes as the double click.
        QTest::mouseClick(c.scene, Qt::LeftButton, Qt::NoModifier, p);
        QMouseEvent twice(QEvent::MouseButtonDblClick, p, c.scene->mapToGlobal(p), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c.scene, &twice);
        c.release(p);
    } else {
        for (int k = 0; k < clicks; ++k)
            QTest::mouseClick(c.scene, Qt::LeftButton, Qt::NoModifier, p);
    }
    // Clicks change nothing in the model.
    QCOMPARE(c.project.undoStack()->count(), steps);
    QCOMPARE(c.scene->pickedBody(), clicks == 0 ? -1 : clicks % 3);
    // The picked body shows its move handle at its centre, the others none.
    c.paint();
    const QImage img = c.scene->grab().toImage();
    for (int k = 0; k < 3; ++k)
        QCOMPARE(sectionparts::moveHandleAt(img, centres[k]), k == moved);
    c.press(p);
    c.move(p + QPoint(0, 20));
    c.release(p + QPoint(0, 20));
    for (int k = 0; k < 3; ++k)
        TOLVANE_COMPARE(spheres[size_t(k)]->getCenter().z, k == moved ? -340.0 : -300.0, 1e-12);
    QCOMPARE(c.project.undoStack()->count(), steps + 1);
    // Away from the bodies the pick is given up: the top one is the one a press takes again.
    c.move(QPoint(150, 330), Qt::NoButton);
    QCOMPARE(c.scene->pickedBody(), -1);
}

void TestCrossSectionEditing::handlesShowOnTheBodyAPressTakes()
{
    // The pointer is inside the second sphere (centre (405, 179), 40 pixels) and only within
    // the grown area of the first (centre (350, 179), 30 pixels), which comes first in the list:
    // the handles show on the second, and the press takes it.
    Canvas c;
    SphereItem* first = c.sphere(Point(500, 0, -300), 60);
    SphereItem* second = c.sphere(Point(610, 0, -300), 80);
    c.paint();
    const QPoint p(378, 205);
    c.move(p, Qt::NoButton);
    c.paint();
    const QImage img = c.scene->grab().toImage();
    QVERIFY(sectionparts::moveHandleAt(img, QPointF(405, 179)));
    QVERIFY(!sectionparts::moveHandleAt(img, QPointF(350, 179)));
    c.press(p);
    c.move(p + QPoint(10, 0));
    c.release(p + QPoint(10, 0));
    TOLVANE_COMPARE(second->getCenter().x, 630.0, 1e-12);
    QCOMPARE(first->getCenter().x, 500.0);
}

void TestCrossSectionEditing::pressInsidePrism_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("grabbed");
    // The square spans columns 300 to 400 and rows 179 to 229; its move handle is at (350, 204).
    QTest::newRow("inside, far from the handle") << 0.0 << QPoint(310, 222) << true;
    QTest::newRow("inside, near a corner") << 0.0 << QPoint(392, 186) << true;
    QTest::newRow("outside, beside it") << 0.0 << QPoint(420, 200) << false;
    // Struck at 50 degrees the plane cuts it 200 / cos 50 m wide: columns 272.2 to 427.8.
    QTest::newRow("oblique, inside the wider cut") << 50.0 << QPoint(280, 222) << true;
    QTest::newRow("oblique, beside the cut") << 50.0 << QPoint(265, 200) << false;
}

void TestCrossSectionEditing::pressInsidePrism()
{
    // A press anywhere inside the figure takes the body; outside it the drag pans the view.
    QFETCH(double, azimuth);
    QFETCH(QPoint, at);
    QFETCH(bool, grabbed);
    Canvas c;
    PolygonPrismItem* p = c.prism(azimuth);
    c.paint();
    c.press(at);
    c.move(at + QPoint(15, 5));
    c.release(at + QPoint(15, 5));
    if (grabbed) {
        TOLVANE_COMPARE(p->getCenter().x, 530.0, 1e-9);
        TOLVANE_COMPARE(p->getCenter().z, -310.0, 1e-12);
        QCOMPARE(c.cs->shownMin(), 0.0);
    } else {
        QCOMPARE(p->getCenter().x, 500.0);
        TOLVANE_COMPARE_ABS(c.cs->shownMin(), -30.0, 1e-9);
    }
}

void TestCrossSectionEditing::scaleHandle_data()
{
    QTest::addColumn<bool>("cylinder");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<QPoint>("handle"); // where the scale handle is pressed
    QTest::addColumn<int>("dx");
    QTest::addColumn<double>("radius");
    // 0.5 pixel per metre: 40 pixels from the centre is 80 m. Left of the centre the body gets
    // a negative value and keeps its size. The handle is at (400, 179), the right end of the
    // cut.
    QTest::newRow("sphere right") << false << 0.0 << QPoint(398, 181) << 40 << 80.0;
    QTest::newRow("sphere left") << false << 0.0 << QPoint(398, 181) << -40 << 80.0;
    QTest::newRow("cylinder right") << true << 0.0 << QPoint(398, 181) << 75 << 150.0;
    // At 30 degrees to the line the cut reaches twice the radius, to (450, 179): the rim that
    // follows the pointer 75 pixels from the centre is that of a radius of 75 m.
    QTest::newRow("cylinder oblique") << true << 60.0 << QPoint(448, 181) << 75 << 75.0;
}

void TestCrossSectionEditing::scaleHandle()
{
    QFETCH(bool, cylinder);
    QFETCH(double, azimuth);
    QFETCH(QPoint, handle);
    QFETCH(int, dx);
    QFETCH(double, radius);
    Canvas c;
    MassItem* body = nullptr;
    if (cylinder) {
        auto* cyl = new CylinderItem(&c.project);
        cyl->setCenter(Point(500, 0, -300));
        cyl->setAzimuth(azimuth);
        cyl->setRadius(100);
        c.project.addMassItem(cyl);
        body = cyl;
    } else {
        body = c.sphere(Point(500, 0, -300), 100);
    }
    c.paint();
    c.press(handle);
    c.move(QPoint(350 + dx, 185));
    c.release(QPoint(350 + dx, 185));
    const double r = cylinder ? static_cast<CylinderItem*>(body)->getRadius()
                              : static_cast<SphereItem*>(body)->getRadius();
    TOLVANE_COMPARE(r, radius, 1e-9);
    TOLVANE_COMPARE(body->getCenter().x, 500.0, 1e-12);
}

void TestCrossSectionEditing::vertexDrag_data()
{
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("x2");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("dragged");
    QTest::addColumn<double>("sign"); // across-strike offset per metre along the section
    QTest::newRow("east, on the vertex") << 0.0 << 1000.0 << 0.0 << 0 << true << 1.0;
    QTest::newRow("east, 6 pixels") << 0.0 << 1000.0 << 0.0 << 6 << true << 1.0;
    QTest::newRow("east, 7 pixels") << 0.0 << 1000.0 << 0.0 << 7 << false << 1.0;
    // Running west the section meets the across-strike direction head on: the drawing mirrors
    // the vertices, and the drag must put the vertex under the pointer all the same.
    QTest::newRow("west, on the vertex") << 1000.0 << 0.0 << 0.0 << 0 << true << -1.0;
    QTest::newRow("strike along the line") << 0.0 << 1000.0 << 90.0 << 0 << false << 1.0;
}

void TestCrossSectionEditing::vertexDrag()
{
    QFETCH(double, x1);
    QFETCH(double, x2);
    QFETCH(double, azimuth);
    QFETCH(int, offset);
    QFETCH(bool, dragged);
    QFETCH(double, sign);
    Canvas c(x1, x2);
    PolygonPrismItem* p = c.prism(azimuth);
    c.paint();
    // Vertex 0 (u = -100, v = 0) lies at distance 500 + sign * -100 along the section.
    const QPoint vertex = azimuth == 0 ? QPoint(int(350 - 50 * sign), 179) : QPoint(350, 179);
    QCOMPARE(c.scene->vertexPixel(p, 0, true), QPointF(vertex));
    c.press(vertex + QPoint(0, offset));
    const QPoint target(320, 160);
    c.move(QPoint(330, 170));
    c.move(target);
    c.release(target);
    const Point v = p->vertexList().at(0);
    if (!dragged) {
        QCOMPARE(v.x, -100.0);
        QCOMPARE(v.y, 0.0);
        return;
    }
    // Column 320 is distance 440, row 160 elevation 8 - 270; the axis point is at 500, -300.
    TOLVANE_COMPARE(v.x, sign * (440 - 500), 1e-4);
    TOLVANE_COMPARE(v.y, 38.0, 1e-9);
    c.paint();
    QCOMPARE(c.scene->vertexPixel(p, 0, true), QPointF(target));
    QCOMPARE(p->vertexList().at(1).x, 100.0);
}

void TestCrossSectionEditing::marginScroll_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<double>("from");
    // 10 pixels down at 2 m per pixel raises the top elevation by 20 m: in the margin the drag
    // scrolls the elevations alone, on the plot's empty space it pans, 20 pixels right too.
    QTest::newRow("in the margin") << 99 << 0.0;
    QTest::newRow("on the plot edge") << 100 << -40.0;
}

void TestCrossSectionEditing::marginScroll()
{
    QFETCH(int, x);
    QFETCH(double, from);
    Canvas c;
    c.paint();
    QCOMPARE(c.cs->getRealZOffset(), 8.0);
    c.move(QPoint(x, 200), Qt::NoButton);
    c.press(QPoint(x, 200));
    c.move(QPoint(x + 10, 204));
    c.move(QPoint(x + 20, 210));
    c.release(QPoint(x + 20, 210));
    TOLVANE_COMPARE(c.cs->getRealZOffset(), 28.0, 1e-12);
    TOLVANE_COMPARE_ABS(c.cs->shownMin(), from, 1e-9);
    // Released, a move changes nothing.
    c.move(QPoint(x, 230), Qt::NoButton);
    TOLVANE_COMPARE(c.cs->getRealZOffset(), 28.0, 1e-12);
}

void TestCrossSectionEditing::cursors()
{
    Canvas c;
    c.sphere(Point(500, 0, -300), 100);
    c.paint();
    c.move(QPoint(200, 300), Qt::NoButton);
    QCOMPARE(c.scene->cursor().shape(), Qt::ArrowCursor);
    c.move(QPoint(351, 180), Qt::NoButton);
    QCOMPARE(c.scene->cursor().shape(), Qt::OpenHandCursor);
    c.press(QPoint(351, 180));
    QCOMPARE(c.scene->cursor().shape(), Qt::ClosedHandCursor);
    c.release(QPoint(351, 180));
    QCOMPARE(c.scene->cursor().shape(), Qt::OpenHandCursor);
    c.move(QPoint(250, 300), Qt::NoButton);
    QCOMPARE(c.scene->cursor().shape(), Qt::ArrowCursor);
    c.move(QPoint(50, 300), Qt::NoButton);
    QCOMPARE(c.scene->cursor().shape(), Qt::OpenHandCursor);
    c.move(QPoint(150, 300), Qt::NoButton);
    QCOMPARE(c.scene->cursor().shape(), Qt::ArrowCursor);
}

void TestCrossSectionEditing::aidsReturnOnMove()
{
    Canvas c;
    SphereItem* s = c.sphere(Point(500, 0, -300), 100);
    s->setName(QStringLiteral("Named"));
    c.paint();
    c.scene->setUiFlag(false);
    const QImage off = c.scene->grab().toImage();
    c.move(QPoint(200, 300), Qt::NoButton);
    const QImage on = c.scene->grab().toImage();
    // The aids are on: turning them on changes nothing more.
    c.scene->setUiFlag(true);
    QCOMPARE(c.scene->grab().toImage(), on);
    // The name below and right of the centre is back.
    int changed = 0;
    for (int x = 352; x < 390; ++x)
        for (int y = 182; y < 198; ++y)
            changed += off.pixel(x, y) != on.pixel(x, y);
    QVERIFY(changed > 5);
}

void TestCrossSectionEditing::vertexMenu_data()
{
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("x2");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<double>("u");
    QTest::addColumn<int>("count");
    QTest::newRow("far left") << 0.0 << 1000.0 << "Send this vertex far left (\"P\")" << -10100.0
                              << 4;
    QTest::newRow("far right") << 0.0 << 1000.0 << "Send this vertex far right (\"P\")" << 9900.0
                               << 4;
    // Against the across-strike direction, far left is still toward the canvas's left side.
    QTest::newRow("far left, west")
        << 1000.0 << 0.0 << "Send this vertex far left (\"P\")" << 9900.0 << 4;
    QTest::newRow("remove") << 0.0 << 1000.0 << "Remove this vertex (\"P\")" << 100.0 << 3;
}

void TestCrossSectionEditing::vertexMenu()
{
    QFETCH(double, x1);
    QFETCH(double, x2);
    QFETCH(QString, choice);
    QFETCH(double, u);
    QFETCH(int, count);
    Canvas c(x1, x2);
    PolygonPrismItem* p = c.prism(0);
    c.prism(90, QStringLiteral("Q")); // strike along the line: never offered
    c.paint();
    const QPoint vertex = c.scene->vertexPixel(p, 0, true).toPoint();
    const QStringList entries
        = c.contextMenu(vertex + QPoint(3, 0), [&](const QStringList&) { return choice; });
    QCOMPARE(entries,
        QStringList({ "Remove this vertex (\"P\")", "Send this vertex far left (\"P\")",
            "Send this vertex far right (\"P\")", QString(), "Fit All", "Draw Prism",
            "Vertical Exaggeration", "Colour by", "Labels", "Save Picture..." }));
    QCOMPARE(p->vertexCount(), count);
    QCOMPARE(p->vertexList().at(0).x, u);
    c.paint();
    if (choice.contains("left"))
        QVERIFY(c.scene->vertexPixel(p, 0, true).x() < 100);
    if (choice.contains("right"))
        QVERIFY(c.scene->vertexPixel(p, 0, true).x() > 600);
}

void TestCrossSectionEditing::edgeMenu_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("offered");
    // 8 pixels above the top edge (from 300 to 400 at row 179), far from every vertex.
    QTest::newRow("8 pixels from the edge") << QPoint(350, 171) << 2;
    QTest::newRow("10 pixels from the edge") << QPoint(350, 169) << 0;
    // Close to the line through the top edge but beyond its end, 12 pixels from the corner.
    QTest::newRow("beyond the edge's end") << QPoint(410, 171) << 0;
}

void TestCrossSectionEditing::edgeMenu()
{
    QFETCH(QPoint, at);
    QFETCH(int, offered);
    Canvas c;
    PolygonPrismItem* a = c.prism(0, QStringLiteral("A"));
    PolygonPrismItem* b = c.prism(0, QStringLiteral("B"));
    c.paint();
    const QStringList entries = c.contextMenu(
        at, [&](const QStringList&) { return QStringLiteral("Add vertex here (\"B\")"); });
    QStringList expected;
    if (offered)
        expected << "Add vertex here (\"A\")"
                 << "Add vertex here (\"B\")";
    expected << QString() << "Fit All"
             << "Draw Prism"
             << "Vertical Exaggeration"
             << "Colour by"
             << "Labels"
             << "Save Picture...";
    QCOMPARE(entries, expected);
    QCOMPARE(a->vertexCount(), 4);
    if (!offered) {
        QCOMPARE(b->vertexCount(), 4);
        return;
    }
    // Inserted between the top edge's vertices, at the pointer: distance 500, elevation 16.
    QCOMPARE(b->vertexCount(), 5);
    TOLVANE_COMPARE_ABS(b->vertexList().at(1).x, 0.0, 1e-6);
    TOLVANE_COMPARE(b->vertexList().at(1).y, 16.0, 1e-9);
    QCOMPARE(b->vertexList().at(2).x, 100.0);
}

void TestCrossSectionEditing::ctrlPressInsertsVertex_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPoint>("to");
    // Where the new vertex is in the list, -1 for none; and where it lands, across and up from
    // the axis point (500, 0, -300): column c is distance 2 (c - 100), row r elevation
    // 8 - 2 (r - 25).
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("v");
    // 2 pixels below the top edge (columns 300 to 400 at row 179).
    QTest::newRow("click by the top edge")
        << QPoint(350, 181) << QPoint(350, 181) << 1 << 0.0 << -4.0;
    // By the right edge (column 400, rows 179 to 229), then dragged to column 420, row 160.
    QTest::newRow("drag from the right edge")
        << QPoint(402, 200) << QPoint(420, 160) << 2 << 140.0 << 38.0;
    QTest::newRow("no edge near") << QPoint(350, 150) << QPoint(350, 150) << -1 << 0.0 << 0.0;
    // On a vertex the press is the vertex's, as without Ctrl.
    QTest::newRow("on a vertex") << QPoint(301, 180) << QPoint(301, 180) << -1 << 0.0 << 0.0;
}

void TestCrossSectionEditing::ctrlPressInsertsVertex()
{
    QFETCH(QPoint, at);
    QFETCH(QPoint, to);
    QFETCH(int, index);
    QFETCH(double, u);
    QFETCH(double, v);
    Canvas c;
    PolygonPrismItem* p = c.prism(0);
    const std::vector<Point> before = p->getVertices();
    c.paint();
    const int steps = c.project.undoStack()->count();
    QTest::mousePress(c.scene, Qt::LeftButton, Qt::ControlModifier, at);
    if (to != at)
        c.move(to);
    c.release(to);
    if (index < 0) {
        QCOMPARE(p->vertexCount(), 4);
        QCOMPARE(c.project.undoStack()->count(), steps);
        return;
    }
    QCOMPARE(p->vertexCount(), 5);
    TOLVANE_COMPARE_ABS(p->vertexList()[size_t(index)].x, u, 1e-9);
    TOLVANE_COMPARE_ABS(p->vertexList()[size_t(index)].y, v, 1e-9);
    std::vector<Point> others = p->getVertices();
    others.erase(others.begin() + index);
    QVERIFY(sameVertices(others, before));
    // The insertion and the drag are one step.
    QCOMPARE(c.project.undoStack()->count(), steps + 1);
    QCOMPARE(c.project.undoStack()->undoText(), QStringLiteral("Insert Vertex in P"));
    c.project.undoStack()->undo();
    QVERIFY(sameVertices(p->getVertices(), before));
}

void TestCrossSectionEditing::deleteKeyRemovesVertex_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("inside");
    // The vertex removed, -1 for none.
    QTest::addColumn<int>("removed");
    // Vertex 0 is at column 300, row 179.
    QTest::newRow("pointer on a vertex") << QPoint(302, 181) << 4 << true << 0;
    QTest::newRow("pointer between vertices") << QPoint(350, 200) << 4 << true << -1;
    QTest::newRow("pointer left the canvas") << QPoint(302, 181) << 4 << false << -1;
    QTest::newRow("a triangle keeps its vertices") << QPoint(302, 181) << 3 << true << -1;
}

void TestCrossSectionEditing::deleteKeyRemovesVertex()
{
    QFETCH(QPoint, at);
    QFETCH(int, count);
    QFETCH(bool, inside);
    QFETCH(int, removed);
    Canvas c;
    PolygonPrismItem* p = c.prism(0);
    std::vector<Point> before = p->getVertices();
    before.resize(size_t(count));
    p->setVertices(before);
    c.paint();
    const int steps = c.project.undoStack()->count();
    c.move(at, Qt::NoButton);
    if (!inside) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(c.scene, &leave);
    }
    QTest::keyClick(c.scene, Qt::Key_Delete);
    if (removed < 0) {
        QVERIFY(sameVertices(p->getVertices(), before));
        QCOMPARE(c.project.undoStack()->count(), steps);
        return;
    }
    std::vector<Point> after = before;
    after.erase(after.begin() + removed);
    QVERIFY(sameVertices(p->getVertices(), after));
    QCOMPARE(c.project.undoStack()->count(), steps + 1);
    QCOMPARE(c.project.undoStack()->undoText(), QStringLiteral("Remove Vertex of P"));
    c.project.undoStack()->undo();
    QVERIFY(sameVertices(p->getVertices(), before));
}

void TestCrossSectionEditing::menuKeepsThreeVertices()
{
    Canvas c;
    PolygonPrismItem* p = c.prism(0);
    p->setVertices({ Point(-100, 0, 0), Point(100, 0, 0), Point(100, -100, 0) });
    c.paint();
    bool enabled = true;
    c.contextMenu(QPoint(303, 179), [&](const QStringList&) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String("Remove this vertex (\"P\")"))
                enabled = a->isEnabled();
        return QStringLiteral("Remove this vertex (\"P\")");
    });
    QVERIFY(!enabled);
    QCOMPARE(p->vertexCount(), 3);
}

void TestCrossSectionEditing::menuEndsPress()
{
    // A right press on a handle opens the menu, which takes the release; the next plain move
    // must not drag the body.
    Canvas c;
    SphereItem* s = c.sphere(Point(500, 0, -300), 100);
    c.paint();
    c.press(QPoint(350, 179), Qt::RightButton);
    // Only the left button edits: the right one opens no edit.
    QVERIFY(!c.project.isInteractiveEdit());
    c.contextMenu(QPoint(350, 179), [](const QStringList&) { return QString(); });
    // No press is held: leaving the handle gives the arrow again, which a held press would
    // leave closed.
    c.move(QPoint(450, 250), Qt::NoButton);
    QCOMPARE(c.scene->cursor().shape(), Qt::ArrowCursor);
    TOLVANE_COMPARE(s->getCenter().x, 500.0, 1e-12);
    TOLVANE_COMPARE(s->getCenter().z, -300.0, 1e-12);
}

void TestCrossSectionEditing::logsUnknownBody()
{
    Canvas c;
    c.sphere(Point(500, 0, -300), 100);
    // A position outside the body list changes nothing (the message goes to the log).
    c.scene->updateMassItemFromPosition(5, QPointF(300, 100));
    c.scene->updateMassItemFromRadius(-1, 20);
    c.scene->updateVertexFromPostion(nullptr, 0, QPointF(300, 100));
    auto* s = static_cast<SphereItem*>(c.project.bodies().at(0));
    QCOMPARE(s->getCenter().x, 500.0);
    QCOMPARE(s->getRadius(), 100.0);
}

QTEST_MAIN(TestCrossSectionEditing)
#include "tst_crosssectionediting.moc"
