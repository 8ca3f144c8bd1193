/*
 * Drives a MapView with synthetic mouse, wheel and context menu events and checks what comes out:
 * painted pixels, emitted signals, mapped coordinates and the changes left in the Project. A test
 * that needs a map builds its own Model, whose known bodies, size and scale let expected positions
 * be worked out by hand. Painting is checked by asking the map where a point lies and reading that
 * pixel from a grab or a saved picture. Edits are followed from the handle to the body or section
 * and on to the undo stack. The last test needs no map and parses saved window state instead.
 */
#include "map/mapview.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "project/sectiondefinition.h"
#include "project/windowstatefile.h"
#include "tests/map/mapparts.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>
#include <cmath>

// Lets a test read the section pointer back out of the QVariant in which a signal spy stores it.
// The macro has to stand at global scope, before the first use of the type with QVariant.
Q_DECLARE_METATYPE(const SectionDefinition*)

namespace {

using namespace mapparts;

// The four bodies on a map of their own, shown at mapsize and centred on the origin at half a
// pixel per metre.
struct Model : Bodies
{
    // The project is declared before the view because the view is built on its address. Members
    // are destroyed in reverse order, so the view goes first and never outlives the project.
    Project project;
    MapView view;
    // Points into this same object, so that tests can pass the view to the event helpers as a
    // pointer. A copied Model would still point at the original's view.
    MapView* map = &view;

    Model()
        : view(&project)
    {
        // addBodies fills the project and returns the pointers to its bodies. Assigning them to
        // the base part makes m.sphere, m.cylinder and the others usable, which they are not
        // before this line.
        static_cast<Bodies&>(*this) = addBodies(project);
        view.resize(mapsize);
        view.show();
        view.setView(QPointF(0, 0), 0.5);
        // Lets the events queued by showing and resizing run now, so that a test measures a
        // settled window.
        QCoreApplication::processEvents();
    }
};

// A body's colour as a footprint shows it over white paper.
QColor overWhite(const QColor& c)
{
    // A blend of 170 parts colour and 85 parts white out of 255, that is two thirds to one third.
    // A channel of 200 gives (34000 + 21675) / 255 = 218.3, so 218; one of 30 gives 105.
    auto channel = [](int v) { return int(std::lround((v * 170 + 255 * 85) / 255.0)); };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

// Compares channel by channel, the tolerance included, because blending may round differently from
// overWhite. With the default of 3, a channel of 218 matches 221 but not 222. Alpha is ignored.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Gives failure messages the channels as decimal numbers, which can be held against the tolerance
// in near.
QString colourText(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

}

// Each test slot with a partner ending in _data runs once per row of that table, and QFETCH picks
// the columns by name. A column's name and type must therefore agree in both. No state passes from
// one row to the next, since a Model lives only as long as one run of a slot.
class TestMapView : public QObject
{
    Q_OBJECT

private slots:
    // For the spy on the signal that names a section.
    void initTestCase() { qRegisterMetaType<const SectionDefinition*>(); }

    // Offsets are pixels from the plot's centre at half a pixel per metre. Pixel y grows downwards
    // while the map's y grows north, so 200 m north is -100 and 60 m south is +30.
    void mappingHasEqualScales_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("centre") << 0.0 << 0.0 << QPointF(0, 0);
        QTest::newRow("east") << 200.0 << 0.0 << QPointF(100, 0);
        QTest::newRow("north") << 0.0 << 200.0 << QPointF(0, -100);
        QTest::newRow("south-west") << -100.0 << -60.0 << QPointF(-50, 30);
    }

    // Checks the mapping both ways: the pixel against the hand-worked offset, then the pixel
    // mapped back against the starting point. The round trip alone would also pass with a wrong
    // scale or a flipped axis.
    void mappingHasEqualScales()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QPointF, offset);
        Model m;
        // plotcentre holds for this window size only, so a window of another size fails here
        // rather than with puzzling offsets below.
        QCOMPARE(m.map->size(), mapsize);
        const QPointF p = m.map->mapToPixel(x, y);
        TOLVANE_COMPARE_ABS(p.x(), plotcentre.x() + offset.x(), 1e-9);
        TOLVANE_COMPARE_ABS(p.y(), plotcentre.y() + offset.y(), 1e-9);
        const QPointF back = m.map->pixelToMap(p);
        TOLVANE_COMPARE_ABS(back.x(), x, 1e-9);
        TOLVANE_COMPARE_ABS(back.y(), y, 1e-9);
    }

    // Pairs points inside each footprint with points just outside it. The sphere's radius is 80 m,
    // so 60 m from its centre is covered and 100 m is not. The cylinder strikes north and is
    // probed at both ends of the plot, as its band has to run right across. The prism strikes
    // east, so its ends are probed along x and its band along y.
    void footprints_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("covered");
        QTest::newRow("sphere inside") << -300.0 + 60 << 200.0 << spherecolour << true;
        QTest::newRow("sphere beyond its radius") << -300.0 + 100 << 200.0 << spherecolour << false;
        QTest::newRow("cylinder far along its axis") << 420.0 << 450.0 << cylindercolour << true;
        QTest::newRow("cylinder south of its centre") << 380.0 << -450.0 << cylindercolour << true;
        QTest::newRow("cylinder beside its band") << 460.0 << 450.0 << cylindercolour << false;
        QTest::newRow("prism inside") << 100.0 << -410.0 << prismcolour << true;
        QTest::newRow("prism beyond its strike end") << 190.0 << -410.0 << prismcolour << false;
        QTest::newRow("prism before its strike start") << -290.0 << -410.0 << prismcolour << false;
        QTest::newRow("prism north of its band") << 100.0 << -350.0 << prismcolour << false;
        QTest::newRow("cloud point") << 80.0 << 320.0 << cloudcolour << true;
        QTest::newRow("cloud between points") << 90.0 << 310.0 << cloudcolour << false;
    }

    // Reads one pixel of the painted widget for each row. An uncovered point must be exactly
    // white, so paint from any other body or line there fails the row as well.
    void footprints()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QColor, colour);
        QFETCH(bool, covered);
        Model m;
        const QImage image = m.map->grab().toImage();
        const QColor seen = pixelAt(image, m.map->mapToPixel(x, y));
        // The cloud's dots are opaque; the other footprints let what lies below show through.
        const QColor expected = colour == cloudcolour ? colour : overWhite(colour);
        // A covered point may differ slightly through blending; bare paper may not differ at all.
        if (covered)
            QVERIFY2(near(seen, expected),
                qPrintable(colourText(seen) + QStringLiteral(" is not ") + colourText(expected)));
        else
            QVERIFY2(seen == QColor(Qt::white), qPrintable(colourText(seen)));
    }

    void hiddenAndInactiveBodies()
    {
        Model m;
        // 60 m east of the sphere's centre: within its radius of 80 m, yet 30 pixels clear of the
        // handle, whose own colour would spoil the reading.
        const QPointF inside = m.map->mapToPixel(-240, 200);
        m.project.setBodyVisible(m.sphere, false);
        QImage image = m.map->grab().toImage();
        QCOMPARE(pixelAt(image, inside), QColor(Qt::white));
        // Shown again before it is made inactive, so that the second picture tests inactivity
        // alone and not a body that is still hidden.
        m.project.setBodyVisible(m.sphere, true);
        m.project.setBodyActive(m.sphere, false);
        image = m.map->grab().toImage();
        // Hatched on a pale ground: neither paper nor the full colour.
        const QColor seen = pixelAt(image, inside);
        QVERIFY(seen != QColor(Qt::white));
        QVERIFY(!near(seen, overWhite(spherecolour)));
    }

    // The index is the body's place in the project's list, and the move is in pixels. The sphere's
    // (60, 30) should come out as 120 m east and 60 m south.
    void bodyDragMovesInPlanAsOneStep_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QPointF>("move");
        QTest::newRow("sphere") << 0 << QPointF(60, 30);
        QTest::newRow("cylinder") << 1 << QPointF(-40, -20);
        QTest::newRow("prism") << 2 << QPointF(25, -55);
        QTest::newRow("cloud") << 3 << QPointF(-70, 10);
    }

    // Drags by the centre handle in two moves, to show that the change is previewed on the way and
    // lands on the undo stack only once. Undo must restore the old coordinates, and redo must
    // bring back the whole move rather than its last half.
    void bodyDragMovesInPlanAsOneStep()
    {
        QFETCH(int, index);
        QFETCH(QPointF, move);
        Model m;
        // The project's list and bodyHandle share one numbering, so the same index finds the body
        // and its handle.
        MassItem* body = m.project.bodies()[size_t(index)];
        const Point before = body->getCenter();
        const QPointF handle = m.map->bodyHandle(index);
        // Between press and release the change is a preview, as on the canvas.
        mouse(m.map, QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
        mouse(m.map, QEvent::MouseMove, handle + move / 2, Qt::NoButton, Qt::LeftButton);
        QVERIFY(m.project.isInteractiveEdit());
        // Only the dragged body may be under preview; the other three stay out of it.
        QCOMPARE(m.project.previewedBodies(), std::vector<MassItem*> { body });
        mouse(m.map, QEvent::MouseMove, handle + move, Qt::NoButton, Qt::LeftButton);
        mouse(m.map, QEvent::MouseButtonRelease, handle + move, Qt::LeftButton, Qt::NoButton);
        const Point after = body->getCenter();
        // Half a pixel per metre: two metres a pixel, north up.
        TOLVANE_COMPARE_ABS(after.x, before.x + 2 * move.x(), 1e-6);
        TOLVANE_COMPARE_ABS(after.y, before.y - 2 * move.y(), 1e-6);
        // The map shows the plan only, so a drag has no say over depth.
        QCOMPARE(after.z, before.z);
        QVERIFY(!m.project.isInteractiveEdit());
        QUndoStack* stack = m.project.undoStack();
        // Building the Model leaves the stack empty, so one entry means that both moves went into
        // a single step.
        QCOMPARE(stack->count(), 1);
        stack->undo();
        QCOMPARE(body->getCenter().x, before.x);
        QCOMPARE(body->getCenter().y, before.y);
        stack->redo();
        TOLVANE_COMPARE_ABS(body->getCenter().x, before.x + 2 * move.x(), 1e-6);
    }

    // Each row fixes the body, the view, the grip and the move separately, so that a grip off the
    // centre can be told from the move itself. Near 7 million, neighbouring doubles are about 1e-9
    // apart, which leaves ample room below the 1e-6 tolerance used for a coordinate that changes.
    void bodyDragMovesByThePointer_data()
    {
        QTest::addColumn<QPointF>("centre"); // the body's, in plan
        QTest::addColumn<QPointF>("view"); // the map's centre
        QTest::addColumn<QPointF>("grip"); // where the press lands, from the handle
        QTest::addColumn<QPointF>("move");
        const QPointF utm(512727.67, 7012669.89);
        const QPointF utmview(512700.25, 7012650.5);
        QTest::newRow("UTM, straight down, gripped off centre")
            << utm << utmview << QPointF(5, -4) << QPointF(0, 40);
        QTest::newRow("UTM, straight across") << utm << utmview << QPointF(-6, 3) << QPointF(30, 0);
        QTest::newRow("UTM, diagonal") << utm << utmview << QPointF(0, 0) << QPointF(-25, 15);
        // Local coordinates about the origin, where the offset from the pointer to the centre
        // and back again loses the last bit: 3.7 + 8 - 8 is not 3.7.
        QTest::newRow("local, straight down")
            << QPointF(3.7, 1.1) << QPointF(0, 0) << QPointF(-6, 0) << QPointF(0, 40);
        QTest::newRow("local, straight across")
            << QPointF(3.7, 1.1) << QPointF(0, 0) << QPointF(0, -6) << QPointF(-30, 0);
    }

    void bodyDragMovesByThePointer()
    {
        // Wherever the press lands on its handle, a body moves by the pointer's displacement,
        // and keeps to the last bit a coordinate the drag does not change.
        QFETCH(QPointF, centre);
        QFETCH(QPointF, view);
        QFETCH(QPointF, grip);
        QFETCH(QPointF, move);
        Model m;
        // The odd depth would show any rounding, as z is compared exactly at the end.
        m.sphere->setCenter(Point(centre.x(), centre.y(), -300.31));
        // The view has to follow the body: with the map still centred on the origin, a sphere at
        // UTM coordinates would lie far outside the plot and its handle could not be pressed.
        m.map->setView(view, 0.5);
        QCoreApplication::processEvents();
        const Point before = m.sphere->getCenter();
        // On whole pixels, as a mouse reports them.
        const QPointF pressed = (m.map->bodyHandle(0) + grip).toPoint();
        mouse(m.map, QEvent::MouseButtonPress, pressed, Qt::LeftButton, Qt::LeftButton);
        // A move without displacement must neither snap the centre to the pointer nor change its
        // last bit. The press is off the centre in several rows, so snapping would show here.
        mouse(m.map, QEvent::MouseMove, pressed, Qt::NoButton, Qt::LeftButton);
        TOLVANE_COMPARE_EXACT(m.sphere->getCenter().x, before.x);
        TOLVANE_COMPARE_EXACT(m.sphere->getCenter().y, before.y);
        mouse(m.map, QEvent::MouseMove, pressed + move, Qt::NoButton, Qt::LeftButton);
        mouse(m.map, QEvent::MouseButtonRelease, pressed + move, Qt::LeftButton, Qt::NoButton);
        const Point after = m.sphere->getCenter();
        // An axis the pointer did not move along must keep its value bit for bit. The other axis
        // is compared with a tolerance, since pixels are turned into metres on the way.
        if (move.x() == 0)
            TOLVANE_COMPARE_EXACT(after.x, before.x);
        else
            TOLVANE_COMPARE_ABS(after.x, before.x + 2 * move.x(), 1e-6);
        if (move.y() == 0)
            TOLVANE_COMPARE_EXACT(after.y, before.y);
        else
            TOLVANE_COMPARE_ABS(after.y, before.y - 2 * move.y(), 1e-6);
        TOLVANE_COMPARE_EXACT(after.z, before.z);
    }

    // Angles are degrees clockwise from north. The rows start from a cylinder striking 0 and a
    // prism striking 90, and none of them asks for the strike the body already has.
    void azimuthHandleTurnsTheStrike_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("towards");
        QTest::addColumn<double>("azimuth");
        QTest::newRow("cylinder to east") << 1 << 90.0 << 90.0;
        QTest::newRow("cylinder to north-west") << 1 << 315.0 << 315.0;
        QTest::newRow("prism to north") << 2 << 0.0 << 0.0;
        QTest::newRow("prism to south-east") << 2 << 135.0 << 135.0;
    }

    // Drags the strike handle to a point in a known direction from the centre and expects the
    // strike to follow that direction. The centre must stay where it is, which tells turning from
    // moving.
    void azimuthHandleTurnsTheStrike()
    {
        QFETCH(int, index);
        QFETCH(double, towards);
        QFETCH(double, azimuth);
        Model m;
        MassItem* body = m.project.bodies()[size_t(index)];
        const Point centre = body->getCenter();
        const QPointF handle = m.map->azimuthHandle(index);
        // 60 pixels from the centre in the direction asked, north up.
        const double a = towards * M_PI / 180;
        // Pixel y points down, hence the minus before the cosine. For 90 degrees the offset is
        // (60, 0), due east; for 315 it is about (-42, -42), up and to the left.
        const QPointF target = m.map->bodyHandle(index) + 60 * QPointF(std::sin(a), -std::cos(a));
        drag(m.map, handle, target);
        // The strike is read through the typed pointers because body is only known as a MassItem
        // here.
        const double got = index == 1 ? m.cylinder->getAzimuth() : m.prism->getAzimuth();
        TOLVANE_COMPARE_ABS(got, azimuth, 1e-6);
        QCOMPARE(body->getCenter().x, centre.x);
        QCOMPARE(body->getCenter().y, centre.y);
        QCOMPARE(m.project.undoStack()->count(), 1);
        m.project.undoStack()->undo();
        const double undone = index == 1 ? m.cylinder->getAzimuth() : m.prism->getAzimuth();
        // These are the strikes the bodies had before the drag.
        QCOMPARE(undone, index == 1 ? 0.0 : 90.0);
    }

    // End 1 is the section's (x1, y1) and end 2 its (x2, y2).
    void sectionEndDragMovesTheEnd_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<QPointF>("move");
        QTest::newRow("first end") << 1 << QPointF(-30, 50);
        QTest::newRow("second end") << 2 << QPointF(45, -25);
    }

    // A section's end follows the pointer; its bounds are the user's from then on. The window on
    // the section follows the document, as tests/app/tst_viewwiring checks.
    void sectionEndDragMovesTheEnd()
    {
        QFETCH(int, end);
        QFETCH(QPointF, move);
        Model m;
        const SectionDefinition* section = m.project.addSection();
        m.project.setSectionLine(section, -200, 0, 200, 100);
        m.project.setSectionRange(section, true);
        // The bounds must be automatic before the drag, or finding them no longer automatic
        // afterwards would prove nothing.
        QVERIFY(section->automaticcrossbounds);
        QUndoStack* stack = m.project.undoStack();
        // The set-up above may itself have added steps, so only the growth from this count is
        // tested.
        const int steps = stack->count();
        m.map->update();
        const QPointF handle = m.map->sectionHandle(section, end);
        // The target is worked out before the drag, from the same mapping that placed the handle.
        const QPointF expected = m.map->pixelToMap(handle + move);
        drag(m.map, handle, handle + move);
        const double x = end == 1 ? section->x1 : section->x2;
        const double y = end == 1 ? section->y1 : section->y2;
        TOLVANE_COMPARE_ABS(x, expected.x(), 1e-6);
        TOLVANE_COMPARE_ABS(y, expected.y(), 1e-6);
        // The other end stays.
        QCOMPARE(end == 1 ? section->x2 : section->x1, end == 1 ? 200.0 : -200.0);
        QVERIFY(!section->automaticcrossbounds);

        // The whole drag is one step; its undo puts the line and its bounds back.
        QCOMPARE(stack->count(), steps + 1);
        // Steps are numbered from 0, so the old count is the index of the newest step: after three
        // earlier steps the drag is number 3.
        QCOMPARE(stack->text(steps), QStringLiteral("Move Section (no set)"));
        stack->undo();
        // One coordinate of each end is compared, so whichever end the row moved is seen to
        // return.
        QCOMPARE(section->x1, -200.0);
        QCOMPARE(section->y2, 100.0);
        QVERIFY(section->automaticcrossbounds);
    }

    // Wheel angles come in eighths of a degree, and 120 is one notch of a usual mouse. Positive
    // values zoom in. Two rows lie away from the centre, where a zoom about the middle of the plot
    // would shift the point and fail.
    void wheelKeepsThePointUnderThePointer_data()
    {
        QTest::addColumn<QPointF>("pixel");
        QTest::addColumn<int>("delta");
        QTest::newRow("in near a corner") << QPointF(100, 60) << 120;
        QTest::newRow("out off centre") << QPointF(500, 400) << -240;
        QTest::newRow("in twice at the middle") << plotcentre << 240;
    }

    // Takes the map position under one pixel before and after the wheel event and expects the same
    // position at a different scale.
    void wheelKeepsThePointUnderThePointer()
    {
        QFETCH(QPointF, pixel);
        QFETCH(int, delta);
        Model m;
        const QPointF before = m.map->pixelToMap(pixel);
        const double scale = m.map->getScale();
        QWheelEvent event(pixel, m.map->mapToGlobal(pixel.toPoint()), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m.map, &event);
        const QPointF after = m.map->pixelToMap(pixel);
        TOLVANE_COMPARE_ABS(after.x(), before.x(), 1e-6);
        TOLVANE_COMPARE_ABS(after.y(), before.y(), 1e-6);
        // Only the direction of the zoom is fixed here, so the step per notch can change without
        // breaking the test.
        if (delta > 0)
            QVERIFY(m.map->getScale() > scale);
        else
            QVERIFY(m.map->getScale() < scale);
    }

    // The middle of the plot is (377, 265), which puts the sphere's centre at (227, 165): 150
    // pixels left and 100 up. Another 20 pixels to the right is 40 m, still on the disc of 80 m
    // radius, so the second row really starts over a body.
    void dragOnEmptySpacePans_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPointF>("start");
        QTest::newRow("left on empty space") << int(Qt::LeftButton) << QPointF(150, 300);
        QTest::newRow("middle over a body") << int(Qt::MiddleButton) << QPointF(227 + 20, 165);
    }

    // Remembers the map position under the press and looks up its pixel after the drag, which must
    // have shifted by exactly the pointer's movement. A pan changes the view and not the document,
    // so the undo stack stays empty.
    void dragOnEmptySpacePans()
    {
        QFETCH(int, button);
        QFETCH(QPointF, start);
        Model m;
        const QPointF grabbed = m.map->pixelToMap(start);
        const Point sphere = m.sphere->getCenter();
        drag(m.map, start, start + QPointF(80, -40), Qt::MouseButton(button));
        // The point grabbed followed the pointer; nothing moved on the map.
        const QPointF now = m.map->mapToPixel(grabbed.x(), grabbed.y());
        TOLVANE_COMPARE_ABS(now.x(), start.x() + 80, 1e-6);
        TOLVANE_COMPARE_ABS(now.y(), start.y() - 40, 1e-6);
        QCOMPARE(m.sphere->getCenter().x, sphere.x);
        QCOMPARE(m.project.undoStack()->count(), 0);
    }

    void fitAllFramesEverything()
    {
        Model m;
        // Looks far away at a tiny scale first, so that the bodies cannot already be framed by
        // chance.
        m.map->setView(QPointF(50000, -80000), 0.001);
        m.map->fitAllAction()->trigger();
        // Fitting replaces the view set by hand, and the map must no longer report one.
        QVERIFY(!m.map->isViewSet());
        // The plot's area within the widget, in pixels; the margins around it do not count as in
        // view.
        const QRectF plot(64, 10, 626, 510);
        for (int i = 0; i < 4; ++i) {
            const QPointF p = m.map->bodyHandle(i);
            QVERIFY2(plot.contains(p), qPrintable(QString::number(i)));
        }
        // The sphere's western edge is in view too.
        QVERIFY(plot.contains(m.map->mapToPixel(-300 - 80, 200)));
    }

    // The map position under the pointer is read out (for the status bar); off the plot, none.
    void readsOutThePointer()
    {
        Model m;
        QSignalSpy readout(m.map, &MapView::pointerTextChanged);
        const QPointF p = m.map->mapToPixel(123.4, -56.7);
        mouse(m.map, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        const QPointF at = m.map->pixelToMap(p);
        // The text is built from the pixel mapped back rather than from 123.4 and -56.7, to follow
        // the map's own arithmetic. The unit goes in twice through %3.
        const QString expected = QStringLiteral("Map x %1 %3, y %2 %3")
                                     .arg(QString::number(at.x(), 'f', 1),
                                         QString::number(at.y(), 'f', 1), Units::distanceSuffix());
        QVERIFY(!readout.isEmpty());
        QCOMPARE(readout.last().at(0).toString(), expected);
        // Guards the expectation itself: were the mapping wrong both ways, the two texts could
        // agree on a false position.
        QVERIFY(expected.contains(QStringLiteral("123.")));
        // Cleared so that the next reading can only come from the second move.
        readout.clear();
        // The plot begins 64 pixels from the left, so x = 20 lies in the margin. The readout has
        // to be emptied by a signal; silence would leave the old position standing.
        mouse(m.map, QEvent::MouseMove, QPointF(20, 20), Qt::NoButton, Qt::NoButton);
        QVERIFY(!readout.isEmpty());
        QVERIFY(readout.last().at(0).toString().isEmpty());
    }

    // A click on a body selects it and says so (the Mass Index follows, as tests/app checks); a
    // body selected from outside has its handle highlighted.
    void clickSelectsABody()
    {
        Model m;
        QSignalSpy clicked(m.map, &MapView::bodyClicked);
        // On the sphere's disc, not its handle.
        click(m.map, m.map->mapToPixel(-300 + 50, 200 - 30));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.last().at(0).toInt(), 0);
        QCOMPARE(m.map->selectedBody(), 0);
        m.map->setSelectedBody(2);
        QCOMPARE(m.map->selectedBody(), 2);
        const QImage image = m.map->grab().toImage();
        // The click had selected body 0, so its white handle in the next check shows that the
        // highlight moved on and did not merely spread to a second body.
        QCOMPARE(pixelAt(image, m.map->bodyHandle(2)), m.map->palette().color(QPalette::Highlight));
        QCOMPARE(pixelAt(image, m.map->bodyHandle(0)), QColor(Qt::white));
    }

    // A double click on a body asks for its editor (which the main window opens).
    void doubleClickOnABodyAsksForItsEditor()
    {
        Model m;
        QSignalSpy asked(m.map, &MapView::bodyDoubleClicked);
        // 40 m east and 40 m north is about 57 m from the centre, inside the radius of 80 m but
        // well away from the handle.
        doubleClick(m.map, m.map->mapToPixel(-300 + 40, 200 + 40));
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.last().at(0).toInt(), 0);
    }

    // A double click on a section's line names that section (whose window the main window
    // brings forward).
    void doubleClickOnASectionNamesIt()
    {
        Model m;
        const SectionDefinition* first = m.project.addSection();
        const SectionDefinition* second = m.project.addSection();
        // Two sections are needed, as with one alone the signal could name the right section by
        // accident.
        for (auto [section, y] : { std::pair { first, 150.0 }, std::pair { second, -200.0 } })
            m.project.setSectionLine(section, -500, y, -100, y);
        QSignalSpy named(m.map, &MapView::sectionDoubleClicked);
        // This line crosses the sphere between about x = -362 and -238, so the double click at
        // -150 meets the line alone and no body competes for it.
        doubleClick(m.map, m.map->mapToPixel(-150, 150));
        QCOMPARE(named.count(), 1);
        QCOMPARE(named.last().at(0).value<const SectionDefinition*>(), first);
        doubleClick(m.map, m.map->mapToPixel(-400, -200));
        QCOMPARE(named.count(), 2);
        QCOMPARE(named.last().at(0).value<const SectionDefinition*>(), second);
    }

    // The "New Section" tool draws a line from press to release, hands its ends on (the main
    // window makes the section) and is done.
    void newSectionToolDrawsALine()
    {
        Model m;
        QSignalSpy drawn(m.map, &MapView::newSectionDrawn);
        // Goes through the action, as a menu would, which also checks that the action switches the
        // tool on.
        m.map->newSectionAction()->trigger();
        QVERIFY(m.map->isNewSectionTool());
        const QPointF from(150, 120);
        const QPointF to(420, 380);
        // Both ends are mapped before the drag. If the drag panned instead of drawing, no signal
        // would arrive and the count below would fail.
        const QPointF a = m.map->pixelToMap(from);
        const QPointF b = m.map->pixelToMap(to);
        drag(m.map, from, to);
        // One signal for the finished line, and none for the moves on the way.
        QCOMPARE(drawn.count(), 1);
        const QPointF start = drawn.last().at(0).toPointF();
        const QPointF finish = drawn.last().at(1).toPointF();
        TOLVANE_COMPARE_ABS(start.x(), a.x(), 1e-6);
        TOLVANE_COMPARE_ABS(start.y(), a.y(), 1e-6);
        TOLVANE_COMPARE_ABS(finish.x(), b.x(), 1e-6);
        TOLVANE_COMPARE_ABS(finish.y(), b.y(), 1e-6);
        QVERIFY(!m.map->isNewSectionTool());
    }

    void activeSectionIsEmphasised()
    {
        Model m;
        const SectionDefinition* section = m.project.addSection();
        m.project.setSectionLine(section, -500, -100, -100, -100);
        // Two pixels off the line: covered by the wide line of the active section only.
        const QPointF off = m.map->mapToPixel(-300, -100) + QPointF(0, 1.5);
        // The same pixel is read with the section active and then with none active, so the
        // difference can only come from the emphasis.
        m.map->setActiveSection(section);
        QImage image = m.map->grab().toImage();
        QVERIFY(pixelAt(image, off) != QColor(Qt::white));
        m.map->setActiveSection(nullptr);
        image = m.map->grab().toImage();
        QCOMPARE(pixelAt(image, off), QColor(Qt::white));
    }

    void stationsColouredByResidual()
    {
        QTemporaryDir dir;
        // Two stations far from every body, one measuring well above the model, one well below.
        const QString file = testsupport::writeObservationFile(dir.path(), QStringLiteral("s.txt"),
            QStringLiteral("Line"),
            { QStringLiteral("-500\t-150\t0\t5"), QStringLiteral("-100\t-150\t0\t-5") });
        // The file's first two fields are x and y and its last the measured value, so the stations
        // differ only in place and in the sign of their 5 mGal.
        Model m;
        m.project.addObservationSetStep(
            new ObservationSet(file, Units::MGAL, Units::METER, &m.project));
        m.map->setColouring(MapView::ByResidual);
        m.map->setView(QPointF(0, 0), 0.5);
        const QImage image = m.map->grab().toImage();
        // Pixels are looked up after the colouring is switched on. The colour bar moves the plot's
        // centre to the left, so positions taken earlier would miss the stations.
        const QColor high = pixelAt(image, m.map->mapToPixel(-500, -150));
        const QColor low = pixelAt(image, m.map->mapToPixel(-100, -150));
        // A clear lead of one channel is asked for instead of an exact colour, so the shades of
        // the scale may change as long as high stays red and low stays blue.
        QVERIFY2(high.red() > high.blue() + 80, qPrintable(colourText(high)));
        QVERIFY2(low.blue() > low.red() + 80, qPrintable(colourText(low)));
        // The colour bar stands right of the plot, which is narrower now.
        QVERIFY(m.map->mapToPixel(0, 0).x() < plotcentre.x());
    }

    void stationsFollowTheView()
    {
        QTemporaryDir dir;
        const QString file = testsupport::writeObservationFile(dir.path(), QStringLiteral("s.txt"),
            QStringLiteral("Line"),
            { QStringLiteral("-500\t-150\t0\t1"), QStringLiteral("-100\t-150\t0\t1") });
        Model m;
        m.project.addObservationSetStep(
            new ObservationSet(file, Units::MGAL, Units::METER, &m.project));
        const QPointF before = m.map->mapToPixel(-500, -150);
        QImage image = m.map->grab().toImage();
        // Stations are plain black while no colouring is chosen, which makes them easy to find at
        // one pixel.
        QCOMPARE(pixelAt(image, before), QColor(Qt::black));
        // Panned, and again after a zoom: the stations are drawn where the view puts them now.
        m.map->panBy(QPointF(30, 20));
        const QPointF panned = m.map->mapToPixel(-500, -150);
        QCOMPARE(panned, before + QPointF(30, 20));
        image = m.map->grab().toImage();
        QCOMPARE(pixelAt(image, panned), QColor(Qt::black));
        // The old place must be bare again. A station drawn from remembered pixels would still
        // show there.
        QCOMPARE(pixelAt(image, before), QColor(Qt::white));
        m.map->zoomAt(plotcentre, 1.5);
        // The second station is used now because the first has left the plot. After the pan it
        // stood 220 pixels left of the centre, and 1.5 times that is 330, beyond the left edge at
        // 313.
        const QPointF zoomed = m.map->mapToPixel(-100, -150);
        image = m.map->grab().toImage();
        QCOMPARE(pixelAt(image, zoomed), QColor(Qt::black));
    }

    void picturesHoldTheMap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("png") << QStringLiteral("map.png");
        QTest::newRow("svg") << QStringLiteral("map.svg");
    }

    // Writes the picture at the widget's own size, so that the map's pixel positions hold in the
    // file too.
    void picturesHoldTheMap()
    {
        QFETCH(QString, name);
        Model m;
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        QVERIFY(m.map->writePicture(file, mapsize));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // An SVG is checked as text, for its root tag and for the word Ball; the pixel checks
        // below apply to the PNG only.
        if (name.endsWith(QLatin1String(".svg"))) {
            QVERIFY(bytes.contains("<svg"));
            QVERIFY(bytes.contains("Ball"));
            return;
        }
        QImage image;
        // The format is named outright, so a file that is a picture of some other kind fails to
        // load.
        QVERIFY(image.loadFromData(bytes, "PNG"));
        QCOMPARE(image.size(), mapsize);
        QVERIFY(near(pixelAt(image, m.map->mapToPixel(-240, 200)), overWhite(spherecolour)));
        // No editing handles in a picture: the centre shows the footprint.
        QVERIFY(
            near(pixelAt(image, m.map->bodyHandle(0) + QPointF(1, 1)), overWhite(spherecolour)));
    }

    void contextMenuOffersTheMapsActions()
    {
        Model m;
        QStringList texts;
        // Queued before the event is sent, because the menu holds up sendEvent until it closes.
        // The timer fires inside the menu's own event loop, reads the entries and closes it.
        QTimer::singleShot(0, [&texts]() {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without a menu the list stays empty and the comparison below fails.
            if (!menu)
                return;
            for (QAction* a : menu->actions()) {
                if (!a->isSeparator())
                    texts << a->text();
            }
            // Needed for sendEvent to return; an open menu would leave the test hanging.
            menu->close();
        });
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, QPoint(150, 300), m.map->mapToGlobal(QPoint(150, 300)));
        QApplication::sendEvent(m.map, &event);
        QCOMPARE(texts,
            (QStringList { "Fit All", "New Section", "Plain Stations", "Colour by Residual",
                "Colour by Measured Value", "Save Picture..." }));
    }

    // The last row gives a name without a suffix and expects a PNG under the same name with .png
    // added.
    void savePictureWritesTheChosenFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("png") << QStringLiteral("plan.png") << QStringLiteral("plan.png");
        QTest::newRow("svg") << QStringLiteral("plan.svg") << QStringLiteral("plan.svg");
        QTest::newRow("no suffix") << QStringLiteral("plan") << QStringLiteral("plan.png");
    }

    void savePictureWritesTheChosenFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        Model m;
        QTemporaryDir dir;
        // The answer is set up before the action is triggered, since the dialog blocks until it is
        // closed.
        testsupport::answerModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                return;
            dialog->selectFile(dir.filePath(name));
            // accept is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        m.map->savePictureAction()->trigger();
        QVERIFY(QFileInfo(dir.filePath(written)).isFile());
        // For the SVG it is enough that the file exists; its contents are checked with the other
        // pictures.
        if (written.endsWith(QLatin1String(".png"))) {
            const QImage image(dir.filePath(written));
            QCOMPARE(image.size(), mapsize);
            QVERIFY(near(pixelAt(image, m.map->mapToPixel(-240, 200)), overWhite(spherecolour)));
        }
    }

    // A view is three numbers, the centre's x and y and then the scale. The bad rows differ in
    // kind: a scale of 0, a missing number, a value that is not a number, and 1e300, which is
    // finite and so passes a plain test for finiteness.
    void windowStateRefusesBadViews_data()
    {
        QTest::addColumn<QByteArray>("view");
        QTest::addColumn<bool>("kept");
        QTest::newRow("good") << QByteArray("1 2 0.5") << true;
        QTest::newRow("zero scale") << QByteArray("1 2 0") << false;
        QTest::newRow("two numbers") << QByteArray("1 2") << false;
        QTest::newRow("not a number") << QByteArray("1 nan 3") << false;
        QTest::newRow("far away") << QByteArray("1e300 2 3") << false;
    }

    // A bad view is dropped alone: the window's rectangle from the same text must still be read,
    // or one bad entry would cost the user the window's place as well.
    void windowStateRefusesBadViews()
    {
        QFETCH(QByteArray, view);
        QFETCH(bool, kept);
        const WindowState state
            = parseWindowState("[General]\nmaprect=1 2 300 200\nmapview=" + view + "\n", 0);
        QVERIFY(state.map);
        QCOMPARE(state.map->geometry, std::optional<QRect>(QRect(1, 2, 300, 200)));
        QCOMPARE(bool(state.map->view), kept);
        // A refused view has to leave a message in the log, and a good one must leave none.
        QCOMPARE(state.log.isEmpty(), kept);
    }
};

// Makes the main function and the application object that widgets need. The moc file is included
// after it because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestMapView)
#include "tst_mapview.moc"
