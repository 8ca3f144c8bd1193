#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/profilegraph.h"
#include "crosssection/sectionview.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/projectfixtures.h"
#include "tests/support/testsupport.h"
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

const QColor red(200, 30, 30);

// A section due east from (0, 0) to (1000, 0), bounds by hand, on a canvas 620 x 400: 0.5 pixel
// per metre, column 100 at distance 0, row 25 at elevation 8; a red sphere of radius 100 m at
// distance 500, elevation -300, that is at pixel (350, 179) with a radius of 50 pixels.
struct Canvas
{
    Project project;
    std::unique_ptr<CrossSection> cs;
    CrossSectionScene* scene = nullptr;
    SphereItem* sphere = nullptr;

    Canvas()
        : cs(sectionparts::openEastSection(project))
        , scene(sectionparts::canvas(cs))
    {
        sphere = new SphereItem(&project);
        sphere->setCenter(Point(500, 0, -300));
        sphere->setRadius(100);
        sphere->setColor(red);
        project.addMassItem(sphere);
        QApplication::processEvents();
    }
    QImage grab() { return scene->grab().toImage(); }
    // Whether the sphere's red is drawn at p.
    bool redAt(QPointF p)
    {
        const QImage img = grab();
        return img.valid(p.toPoint()) && img.pixelColor(p.toPoint()) == red;
    }
    void wheel(QPointF at, int delta)
    {
        QWheelEvent e(at, scene->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scene, &e);
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, at, scene->mapToGlobal(at.toPoint()), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(scene, &e);
    }
    void key(QEvent::Type type, int key)
    {
        QKeyEvent e(type, key, Qt::NoModifier);
        QApplication::sendEvent(scene, &e);
    }
    // The profile as drawn, and as a graph of the same size shows the range lo to hi.
    void checkProfileRange(double lo, double hi)
    {
        ProfileGraph* g = sectionparts::graph(cs);
        const ProfileYAxis axis { true, -1e-5, 1e-5, 0, 1e-5 };
        const QImage shown = sectionparts::picture(g);
        QCOMPARE(shown, sectionparts::profilePicture(shown.size(), {}, {}, {}, lo, hi, axis));
    }
};

}

class TestSectionNavigation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Units::setDistanceDisplayUnit(Units::METRE); }

    void wheelZoomsAboutPointer_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<int>("delta");
        QTest::newRow("one notch in, left of the sphere") << QPointF(200, 100) << 120;
        QTest::newRow("two notches in, on the sphere") << QPointF(350, 179) << 240;
        QTest::newRow("one notch out, right of it") << QPointF(500, 300) << -120;
    }

    void wheelZoomsAboutPointer()
    {
        QFETCH(QPointF, pointer);
        QFETCH(int, delta);
        Canvas c;
        QVERIFY(c.redAt(QPointF(350, 179)));
        const int steps = c.project.undoStack()->count();
        const QPointF under = c.cs->mapping().toSection(pointer);
        c.wheel(pointer, delta);
        const double f = std::pow(1.25, delta / 120.0);
        // The distance range shown, on the canvas and in the profile above.
        TOLVANE_COMPARE_ABS(c.cs->shownMin(), under.x() - under.x() / f, 1e-6);
        TOLVANE_COMPARE_ABS(c.cs->shownMax(), under.x() + (1000 - under.x()) / f, 1e-6);
        c.checkProfileRange(c.cs->shownMin(), c.cs->shownMax());
        // What was under the pointer still is; the sphere grew about it.
        const QPointF still = c.cs->mapping().toPixel(under.x(), under.y());
        TOLVANE_COMPARE_ABS(still.x(), pointer.x(), 1e-6);
        TOLVANE_COMPARE_ABS(still.y(), pointer.y(), 1e-6);
        const QPointF centre = pointer + (QPointF(350, 179) - pointer) * f;
        const double r = 50 * f;
        // Left of and above the centre, clear of its name and handles.
        QVERIFY(c.redAt(centre - QPointF(0.5 * r, 0.5 * r)));
        QVERIFY(c.redAt(centre - QPointF(0.9 * r, 0)));
        QVERIFY(!c.redAt(centre - QPointF(1.1 * r + 1, 0)));
        QVERIFY(c.redAt(centre - QPointF(0, 0.9 * r)));
        QVERIFY(!c.redAt(centre - QPointF(0, 1.1 * r + 1)));
        // Looking closer changes nothing of the bodies; the view is one step of its own, and
        // its undo shows the whole range again.
        QCOMPARE(c.sphere->getCenter().x, 500.0);
        QUndoStack* stack = c.project.undoStack();
        QCOMPARE(stack->count(), steps + 1);
        QCOMPARE(stack->text(steps), QStringLiteral("View Section (no set)"));
        stack->undo();
        QVERIFY(!c.cs->isZoomed());
        QCOMPARE(c.cs->shownMax(), 1000.0);
    }

    void dragPans_data()
    {
        QTest::addColumn<bool>("space");
        QTest::newRow("middle button") << false;
        QTest::newRow("left button with Space") << true;
    }

    void dragPans()
    {
        QFETCH(bool, space);
        Canvas c;
        const int steps = c.project.undoStack()->count();
        const Qt::MouseButton button = space ? Qt::LeftButton : Qt::MiddleButton;
        if (space)
            c.key(QEvent::KeyPress, Qt::Key_Space);
        // Pressed on the sphere itself: the drag moves the view, not the body.
        c.mouse(QEvent::MouseButtonPress, QPointF(350, 179), button, button);
        c.mouse(QEvent::MouseMove, QPointF(380, 189), Qt::NoButton, button);
        c.mouse(QEvent::MouseMove, QPointF(400, 209), Qt::NoButton, button);
        c.mouse(QEvent::MouseButtonRelease, QPointF(400, 209), button, Qt::NoButton);
        if (space)
            c.key(QEvent::KeyRelease, Qt::Key_Space);
        // 50 pixels right is 100 m: the view starts 100 m before the section.
        TOLVANE_COMPARE_ABS(c.cs->shownMin(), -100.0, 1e-9);
        TOLVANE_COMPARE_ABS(c.cs->shownMax(), 900.0, 1e-9);
        TOLVANE_COMPARE_ABS(c.cs->getRealZOffset(), 68.0, 1e-9);
        c.checkProfileRange(-100, 900);
        // The sphere's centre went with the pointer to (400, 209).
        QVERIFY(c.redAt(QPointF(400 - 45, 209)));
        QVERIFY(!c.redAt(QPointF(400 - 55, 209)));
        QVERIFY(c.redAt(QPointF(400, 209 - 45)));
        QVERIFY(!c.redAt(QPointF(400, 209 - 55)));
        // The whole drag is one step of the view.
        QCOMPARE(c.project.undoStack()->count(), steps + 1);
        QCOMPARE(c.sphere->getCenter().x, 500.0);
        QCOMPARE(c.sphere->getCenter().z, -300.0);

        // Without Space, a left drag from empty canvas pans too: 50 pixels further right is
        // another 100 m, and the body stays.
        c.mouse(QEvent::MouseButtonPress, QPointF(200, 300), Qt::LeftButton, Qt::LeftButton);
        c.mouse(QEvent::MouseMove, QPointF(250, 300), Qt::NoButton, Qt::LeftButton);
        c.mouse(QEvent::MouseButtonRelease, QPointF(250, 300), Qt::LeftButton, Qt::NoButton);
        TOLVANE_COMPARE_ABS(c.cs->shownMin(), -200.0, 1e-9);
        QCOMPARE(c.sphere->getCenter().x, 500.0);
        QVERIFY(!c.project.isInteractiveEdit());
    }

    void fitAll()
    {
        Canvas c;
        c.wheel(QPointF(200, 100), 360);
        c.mouse(QEvent::MouseButtonPress, QPointF(300, 200), Qt::MiddleButton, Qt::MiddleButton);
        c.mouse(QEvent::MouseMove, QPointF(100, 50), Qt::NoButton, Qt::MiddleButton);
        c.mouse(QEvent::MouseButtonRelease, QPointF(100, 50), Qt::MiddleButton, Qt::NoButton);
        QVERIFY(c.cs->isZoomed());
        QVERIFY(!c.redAt(QPointF(310, 215)));
        // "Fit All" from the canvas menu.
        bool found = false;
        QTimer::singleShot(0, [&found]() {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions()) {
                if (a->text() == QStringLiteral("Fit All")) {
                    found = true;
                    menu->hide();
                    a->trigger();
                    return;
                }
            }
            menu->hide();
        });
        c.cs->customCrossSectionMenuSlot(QPoint(300, 300));
        QVERIFY(found);
        QVERIFY(!c.cs->isZoomed());
        QCOMPARE(c.cs->shownMin(), 0.0);
        QCOMPARE(c.cs->shownMax(), 1000.0);
        c.checkProfileRange(0, 1000);
        // The ground 20 pixels below the top at 0.5 px/m: elevation 40 m at the top row, the
        // sphere's centre at row 25 + 340 / 2.
        TOLVANE_COMPARE_ABS(c.cs->getRealZOffset(), 40.0, 1e-9);
        QVERIFY(c.redAt(QPointF(310, 215)));
        QVERIFY(c.redAt(QPointF(350 - 45, 195)));
        QVERIFY(!c.redAt(QPointF(350 - 55, 195)));
        QVERIFY(c.redAt(QPointF(350, 195 - 45)));
        QVERIFY(!c.redAt(QPointF(350, 195 - 55)));
    }

    // The canvas menu's choices; the elevation at the middle of the canvas keeps its row.
    void exaggeration_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<double>("e");
        QTest::newRow("2:1") << "2:1" << 2.0;
        QTest::newRow("5:1") << "5:1" << 5.0;
        QTest::newRow("1:1") << "1:1" << 1.0;
    }

    void exaggeration()
    {
        QFETCH(QString, choice);
        QFETCH(double, e);
        Canvas c;
        // New sections show true scale.
        QCOMPARE(c.cs->getExaggeration(), 1.0);
        const int steps = c.project.undoStack()->count();
        const double middle = c.cs->mapping().toSection(QPointF(0, 200)).y();
        bool found = false;
        QTimer::singleShot(0, [&found, choice]() {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions()) {
                if (a->menu() && a->text() == QStringLiteral("Vertical Exaggeration")) {
                    for (QAction* b : a->menu()->actions()) {
                        if (b->text() == choice) {
                            // The current one is checked.
                            QCOMPARE(b->isChecked(), choice == QStringLiteral("1:1"));
                            found = true;
                            menu->hide();
                            b->trigger();
                            return;
                        }
                    }
                }
            }
            menu->hide();
        });
        c.cs->customCrossSectionMenuSlot(QPoint(300, 300));
        QVERIFY(found);
        QCOMPARE(c.cs->getExaggeration(), e);
        TOLVANE_COMPARE_ABS(c.cs->mapping().toSection(QPointF(0, 200)).y(), middle, 1e-9);
        // Distances keep their scale, elevations are stretched e times about row 200: the
        // sphere, 42 m above that row's -342 m, is an ellipse 50 pixels wide either side and
        // 50 e high.
        TOLVANE_COMPARE_ABS(c.cs->shownMin(), 0.0, 1e-9);
        TOLVANE_COMPARE_ABS(c.cs->shownMax(), 1000.0, 1e-9);
        const double cy = 200 - 42 * 0.5 * e;
        const QPointF centre = c.cs->mapping().toPixel(500, -300);
        TOLVANE_COMPARE_ABS(centre.x(), 350.0, 1e-9);
        TOLVANE_COMPARE_ABS(centre.y(), cy, 1e-9);
        const double rv = 50 * e;
        QVERIFY(c.redAt(QPointF(350 - 45, cy)));
        QVERIFY(!c.redAt(QPointF(350 - 55, cy)));
        if (cy - 0.9 * rv > 0) {
            QVERIFY(c.redAt(QPointF(350, cy - 0.9 * rv)));
            QVERIFY(!c.redAt(QPointF(350, cy - 1.1 * rv - 1)));
        } else {
            QVERIFY(c.redAt(QPointF(350, 2)));
        }
        // A new exaggeration is a step of the view; the one in use is none.
        QCOMPARE(c.project.undoStack()->count(), steps + (e == 1 ? 0 : 1));
    }

    // A zoomed and exaggerated window comes back as it was left: a window on the section of the
    // project read back shows the same view.
    void viewSavedWithTheProject()
    {
        QTemporaryDir dir;
        Canvas c;
        c.wheel(QPointF(200, 100), 240);
        c.cs->setExaggeration(5);
        const double lo = c.cs->shownMin();
        const double hi = c.cs->shownMax();
        const double offset = c.cs->getRealZOffset();
        std::unique_ptr<Project> back
            = testsupport::saveAndReopen(c.project, dir.filePath(QStringLiteral("v.gravproj")));
        QVERIFY(back);
        QCOMPARE(back->sections().size(), size_t(1));
        CrossSection cs(back.get(), back->sections()[0].get());
        cs.resize(700, 800);
        cs.show();
        QVERIFY(cs.isZoomed());
        QCOMPARE(cs.shownMin(), lo);
        QCOMPARE(cs.shownMax(), hi);
        QCOMPARE(cs.getExaggeration(), 5.0);
        TOLVANE_COMPARE_ABS(cs.getRealZOffset(), offset, 1e-6);
    }
};

QTEST_MAIN(TestSectionNavigation)
#include "tst_sectionnavigation.moc"
