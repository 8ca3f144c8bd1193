#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "map/mapview.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/windowstatefile.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/testsupport.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QtTest>
#include <cmath>

namespace {

const QColor spherecolour(200, 30, 30);
const QColor cylindercolour(30, 160, 30);
const QColor prismcolour(30, 60, 200);
const QColor cloudcolour(150, 0, 150);

// The map shown at 700 by 560 pixels: the plot runs from (64, 10) over 626 by 510 pixels, so its
// middle is pixel (377, 265).
const QSize mapsize(700, 560);
const QPointF plotcentre(64 + 626 / 2.0, 10 + 510 / 2.0);

// A main window with four bodies apart from each other and its map open, centred on the origin
// at half a pixel per metre.
struct Model
{
    MainWindow mw;
    SphereItem* sphere = nullptr;
    CylinderItem* cylinder = nullptr;
    PolygonPrismItem* prism = nullptr;
    CloudItem* cloud = nullptr;
    MapView* map = nullptr;

    Model()
    {
        mw.resize(1400, 1000);
        mw.show();
        Project* p = mw.project();
        // A disc of radius 80 m about (-300, 200).
        sphere = new SphereItem(p);
        sphere->setCenter(Point(-300, 200, -100));
        sphere->setRadius(80);
        sphere->setColor(spherecolour);
        sphere->setName(QStringLiteral("Ball"));
        p->addMassItem(sphere);
        // A band from x 360 to 440 m, due north.
        cylinder = new CylinderItem(p);
        cylinder->setCenter(Point(400, -100, -100));
        cylinder->setRadius(40);
        cylinder->setAzimuth(0);
        cylinder->setColor(cylindercolour);
        p->addMassItem(cylinder);
        // Striking east, 30 m north to 50 m south of y = -400, from x -250 to 150 m.
        prism = new PolygonPrismItem(p);
        prism->setCenter(Point(-100, -400, -100));
        prism->setAzimuth(90);
        prism->setVertices(
            { Point(-30, 0, 0), Point(50, 0, 0), Point(50, -40, 0), Point(-30, -40, 0) });
        prism->setStrikeLimits(-150, 250);
        prism->setColor(prismcolour);
        p->addMassItem(prism);
        // Nine points 20 m apart about (100, 300).
        cloud = new CloudItem(p);
        cloud->setCenter(Point(100, 300, -50));
        std::vector<Point> points;
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j)
                points.push_back(Point(20 * i, 20 * j, 0));
        }
        cloud->setPoints(points);
        cloud->setPointmass(1e6);
        cloud->setColor(cloudcolour);
        p->addMassItem(cloud);
        p->undoStack()->clear();
        mw.openMapView();
        map = mw.mapView();
        QMdiSubWindow* window = mw.mapWindow();
        window->showNormal();
        window->resize(window->size() - map->size() + mapsize);
        map->setView(QPointF(0, 0), 0.5);
        QCoreApplication::processEvents();
    }
};

void mouse(
    QWidget* w, QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, p, w->mapToGlobal(p.toPoint()), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A press at from, moves in steps to to and a release there.
void drag(QWidget* w, QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(w, QEvent::MouseButtonPress, from, button, button);
    constexpr int steps = 5;
    for (int k = 1; k <= steps; ++k)
        mouse(w, QEvent::MouseMove, from + (to - from) * k / steps, Qt::NoButton, button);
    mouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

void click(QWidget* w, QPointF p)
{
    mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

void doubleClick(QWidget* w, QPointF p)
{
    click(w, p);
    mouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// A body's colour as a footprint shows it over white paper.
QColor overWhite(const QColor& c)
{
    auto channel = [](int v) { return int(std::lround((v * 170 + 255 * 85) / 255.0)); };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QString colourText(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QColor pixelAt(const QImage& image, QPointF p)
{
    return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
}

}

class TestMapView : public QObject
{
    Q_OBJECT

private slots:
    void windowMenuAndToolBarOpenOneMap()
    {
        MainWindow mw;
        mw.show();
        QVERIFY(!mw.mapWindow());
        QAction* action = mw.findChild<QAction*>(QStringLiteral("mapaction"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("&Map"));
        auto* windowmenu = mw.findChild<QMenu*>(QStringLiteral("windowmenu"));
        QVERIFY(windowmenu);
        QVERIFY(windowmenu->actions().contains(action));
        auto* toolbar = mw.findChild<QToolBar*>(QStringLiteral("toolbar"));
        QVERIFY(toolbar->actions().contains(action));
        action->trigger();
        QVERIFY(mw.mapWindow());
        QVERIFY(mw.mapView());
        QMdiSubWindow* first = mw.mapWindow();
        const int windows = testsupport::workspace(mw)->subWindowList().size();
        // Once per project: asking again brings the same window forward.
        mw.openMapView();
        QCOMPARE(mw.mapWindow(), first);
        QCOMPARE(testsupport::workspace(mw)->subWindowList().size(), windows);
        QCOMPARE(testsupport::workspace(mw)->activeSubWindow(), first);
    }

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

    void mappingHasEqualScales()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QPointF, offset);
        Model m;
        QCOMPARE(m.map->size(), mapsize);
        const QPointF p = m.map->mapToPixel(x, y);
        TOLVANE_COMPARE_ABS(p.x(), plotcentre.x() + offset.x(), 1e-9);
        TOLVANE_COMPARE_ABS(p.y(), plotcentre.y() + offset.y(), 1e-9);
        const QPointF back = m.map->pixelToMap(p);
        TOLVANE_COMPARE_ABS(back.x(), x, 1e-9);
        TOLVANE_COMPARE_ABS(back.y(), y, 1e-9);
    }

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
        if (covered)
            QVERIFY2(near(seen, expected),
                qPrintable(colourText(seen) + QStringLiteral(" is not ") + colourText(expected)));
        else
            QVERIFY2(seen == QColor(Qt::white), qPrintable(colourText(seen)));
    }

    void hiddenAndInactiveBodies()
    {
        Model m;
        const QPointF inside = m.map->mapToPixel(-240, 200);
        m.mw.project()->setBodyVisible(m.sphere, false);
        QImage image = m.map->grab().toImage();
        QCOMPARE(pixelAt(image, inside), QColor(Qt::white));
        m.mw.project()->setBodyVisible(m.sphere, true);
        m.mw.project()->setBodyActive(m.sphere, false);
        image = m.map->grab().toImage();
        // Hatched on a pale ground: neither paper nor the full colour.
        const QColor seen = pixelAt(image, inside);
        QVERIFY(seen != QColor(Qt::white));
        QVERIFY(!near(seen, overWhite(spherecolour)));
    }

    void bodyDragMovesInPlanAsOneStep_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QPointF>("move");
        QTest::newRow("sphere") << 0 << QPointF(60, 30);
        QTest::newRow("cylinder") << 1 << QPointF(-40, -20);
        QTest::newRow("prism") << 2 << QPointF(25, -55);
        QTest::newRow("cloud") << 3 << QPointF(-70, 10);
    }

    void bodyDragMovesInPlanAsOneStep()
    {
        QFETCH(int, index);
        QFETCH(QPointF, move);
        Model m;
        MassItem* body = m.mw.project()->bodies()[size_t(index)];
        const Point before = body->getCenter();
        const QPointF handle = m.map->bodyHandle(index);
        // Between press and release the change is a preview, as on the canvas.
        mouse(m.map, QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
        mouse(m.map, QEvent::MouseMove, handle + move / 2, Qt::NoButton, Qt::LeftButton);
        QVERIFY(m.mw.project()->isInteractiveEdit());
        QCOMPARE(m.mw.project()->previewedBodies(), std::vector<MassItem*> { body });
        mouse(m.map, QEvent::MouseMove, handle + move, Qt::NoButton, Qt::LeftButton);
        mouse(m.map, QEvent::MouseButtonRelease, handle + move, Qt::LeftButton, Qt::NoButton);
        const Point after = body->getCenter();
        // Half a pixel per metre: two metres a pixel, north up.
        TOLVANE_COMPARE_ABS(after.x, before.x + 2 * move.x(), 1e-6);
        TOLVANE_COMPARE_ABS(after.y, before.y - 2 * move.y(), 1e-6);
        QCOMPARE(after.z, before.z);
        QVERIFY(!m.mw.project()->isInteractiveEdit());
        QUndoStack* stack = m.mw.project()->undoStack();
        QCOMPARE(stack->count(), 1);
        stack->undo();
        QCOMPARE(body->getCenter().x, before.x);
        QCOMPARE(body->getCenter().y, before.y);
        stack->redo();
        TOLVANE_COMPARE_ABS(body->getCenter().x, before.x + 2 * move.x(), 1e-6);
    }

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

    void azimuthHandleTurnsTheStrike()
    {
        QFETCH(int, index);
        QFETCH(double, towards);
        QFETCH(double, azimuth);
        Model m;
        MassItem* body = m.mw.project()->bodies()[size_t(index)];
        const Point centre = body->getCenter();
        const QPointF handle = m.map->azimuthHandle(index);
        // 60 pixels from the centre in the direction asked, north up.
        const double a = towards * M_PI / 180;
        const QPointF target = m.map->bodyHandle(index) + 60 * QPointF(std::sin(a), -std::cos(a));
        drag(m.map, handle, target);
        const double got = index == 1 ? m.cylinder->getAzimuth() : m.prism->getAzimuth();
        TOLVANE_COMPARE_ABS(got, azimuth, 1e-6);
        QCOMPARE(body->getCenter().x, centre.x);
        QCOMPARE(body->getCenter().y, centre.y);
        QCOMPARE(m.mw.project()->undoStack()->count(), 1);
        m.mw.project()->undoStack()->undo();
        const double undone = index == 1 ? m.cylinder->getAzimuth() : m.prism->getAzimuth();
        QCOMPARE(undone, index == 1 ? 0.0 : 90.0);
    }

    void sectionEndDragMovesTheEndAndTheWindowFields_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<QPointF>("move");
        QTest::newRow("first end") << 1 << QPointF(-30, 50);
        QTest::newRow("second end") << 2 << QPointF(45, -25);
    }

    void sectionEndDragMovesTheEndAndTheWindowFields()
    {
        QFETCH(int, end);
        QFETCH(QPointF, move);
        Model m;
        CrossSection* cs = m.mw.addCrossSectionSlot();
        QVERIFY(cs);
        const SectionDefinition* section = cs->definition();
        Project* project = m.mw.project();
        project->setSectionLine(section, -200, 0, 200, 100);
        project->setSectionRange(section, true);
        QVERIFY(cs->getAutomaticCrossBounds());
        const int steps = project->undoStack()->count();
        m.map->update();
        const QPointF handle = m.map->sectionHandle(section, end);
        const QPointF expected = m.map->pixelToMap(handle + move);
        drag(m.map, handle, handle + move);
        const double x = end == 1 ? section->x1 : section->x2;
        const double y = end == 1 ? section->y1 : section->y2;
        TOLVANE_COMPARE_ABS(x, expected.x(), 1e-6);
        TOLVANE_COMPARE_ABS(y, expected.y(), 1e-6);
        // The other end stays.
        QCOMPARE(end == 1 ? section->x2 : section->x1, end == 1 ? 200.0 : -200.0);
        QVERIFY(!cs->getAutomaticCrossBounds());
        auto* automatic = cs->findChild<QCheckBox*>(QStringLiteral("automaticcrossbounds"));
        QVERIFY(automatic);
        QVERIFY(!automatic->isChecked());
        const char* xname = end == 1 ? "x1" : "x2";
        const char* yname = end == 1 ? "y1" : "y2";
        auto* xfield = cs->findChild<QDoubleSpinBox*>(QString::fromLatin1(xname));
        auto* yfield = cs->findChild<QDoubleSpinBox*>(QString::fromLatin1(yname));
        QVERIFY(xfield && yfield);
        TOLVANE_COMPARE_ABS(xfield->value(), expected.x(), 0.01);
        TOLVANE_COMPARE_ABS(yfield->value(), expected.y(), 0.01);
        QVERIFY(xfield->isEnabled());

        // The whole drag is one step; its undo puts the line and its bounds back, in the window
        // too.
        QCOMPARE(project->undoStack()->count(), steps + 1);
        QCOMPARE(project->undoStack()->text(steps), QStringLiteral("Move Section (no set)"));
        project->undoStack()->undo();
        QCOMPARE(section->x1, -200.0);
        QCOMPARE(section->y2, 100.0);
        QVERIFY(cs->getAutomaticCrossBounds());
        QVERIFY(automatic->isChecked());
        QCOMPARE(xfield->value(), end == 1 ? -200.0 : 200.0);
    }

    void wheelKeepsThePointUnderThePointer_data()
    {
        QTest::addColumn<QPointF>("pixel");
        QTest::addColumn<int>("delta");
        QTest::newRow("in near a corner") << QPointF(100, 60) << 120;
        QTest::newRow("out off centre") << QPointF(500, 400) << -240;
        QTest::newRow("in twice at the middle") << plotcentre << 240;
    }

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
        if (delta > 0)
            QVERIFY(m.map->getScale() > scale);
        else
            QVERIFY(m.map->getScale() < scale);
    }

    void dragOnEmptySpacePans_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPointF>("start");
        QTest::newRow("left on empty space") << int(Qt::LeftButton) << QPointF(150, 300);
        QTest::newRow("middle over a body") << int(Qt::MiddleButton) << QPointF(227 + 20, 165);
    }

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
        QCOMPARE(m.mw.project()->undoStack()->count(), 0);
    }

    void fitAllFramesEverything()
    {
        Model m;
        m.map->setView(QPointF(50000, -80000), 0.001);
        m.map->fitAllAction()->trigger();
        QVERIFY(!m.map->isViewSet());
        const QRectF plot(64, 10, 626, 510);
        for (int i = 0; i < 4; ++i) {
            const QPointF p = m.map->bodyHandle(i);
            QVERIFY2(plot.contains(p), qPrintable(QString::number(i)));
        }
        // The sphere's western edge is in view too.
        QVERIFY(plot.contains(m.map->mapToPixel(-300 - 80, 200)));
    }

    void statusBarReadsOutThePointer()
    {
        Model m;
        const QPointF p = m.map->mapToPixel(123.4, -56.7);
        mouse(m.map, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        const QPointF at = m.map->pixelToMap(p);
        const QString expected = QStringLiteral("Map x %1 %3, y %2 %3")
                                     .arg(QString::number(at.x(), 'f', 1),
                                         QString::number(at.y(), 'f', 1), Units::distanceSuffix());
        QCOMPARE(m.mw.statusBar()->currentMessage(), expected);
        QVERIFY(expected.contains(QStringLiteral("123.")));
    }

    void selectionFollowsTheMassIndex()
    {
        Model m;
        QListView* list = testsupport::massIndexView(m.mw);
        // A click on the sphere's disc (not its handle) selects it in the list.
        click(m.map, m.map->mapToPixel(-300 + 50, 200 - 30));
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(m.map->selectedBody(), 0);
        // A selection in the list highlights the body's handle here.
        list->setCurrentIndex(list->model()->index(2, 0));
        QCOMPARE(m.map->selectedBody(), 2);
        const QImage image = m.map->grab().toImage();
        QCOMPARE(pixelAt(image, m.map->bodyHandle(2)), m.map->palette().color(QPalette::Highlight));
        QCOMPARE(pixelAt(image, m.map->bodyHandle(0)), QColor(Qt::white));
    }

    void doubleClickOnABodyOpensItsEditor()
    {
        Model m;
        QString opened;
        testsupport::answerModal([&opened](QWidget* w) {
            opened = w->metaObject()->className();
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
        });
        doubleClick(m.map, m.map->mapToPixel(-300 + 40, 200 + 40));
        QCOMPARE(opened, QStringLiteral("EditSphereItemUI"));
        QCOMPARE(testsupport::massIndexView(m.mw)->currentIndex().row(), 0);
    }

    void doubleClickOnASectionActivatesItsWindow()
    {
        Model m;
        CrossSection* first = m.mw.addCrossSectionSlot();
        CrossSection* second = m.mw.addCrossSectionSlot();
        for (auto [cs, y] : { std::pair { first, 150.0 }, std::pair { second, -200.0 } })
            m.mw.project()->setSectionLine(cs->definition(), -500, y, -100, y);
        QMdiArea* area = testsupport::workspace(m.mw);
        area->setActiveSubWindow(m.mw.mapWindow());
        doubleClick(m.map, m.map->mapToPixel(-150, 150));
        QCOMPARE(area->activeSubWindow(), first->getWindow());
        doubleClick(m.map, m.map->mapToPixel(-400, -200));
        QCOMPARE(area->activeSubWindow(), second->getWindow());
    }

    void newSectionToolDrawsASection()
    {
        Model m;
        const size_t before = m.mw.project()->sections().size();
        m.map->newSectionAction()->trigger();
        QVERIFY(m.map->isNewSectionTool());
        const QPointF from(150, 120);
        const QPointF to(420, 380);
        const QPointF a = m.map->pixelToMap(from);
        const QPointF b = m.map->pixelToMap(to);
        drag(m.map, from, to);
        QCOMPARE(m.mw.project()->sections().size(), before + 1);
        const SectionDefinition* s = m.mw.project()->sections().back().get();
        TOLVANE_COMPARE_ABS(s->x1, a.x(), 1e-6);
        TOLVANE_COMPARE_ABS(s->y1, a.y(), 1e-6);
        TOLVANE_COMPARE_ABS(s->x2, b.x(), 1e-6);
        TOLVANE_COMPARE_ABS(s->y2, b.y(), 1e-6);
        QVERIFY(!s->automaticcrossbounds);
        QVERIFY(!m.map->isNewSectionTool());
        CrossSection* cs = m.mw.crossSectionOf(s);
        QVERIFY(cs);
        TOLVANE_COMPARE_ABS(
            cs->findChild<QDoubleSpinBox*>(QStringLiteral("x2"))->value(), b.x(), 0.01);
    }

    void activeSectionIsEmphasised()
    {
        Model m;
        CrossSection* cs = m.mw.addCrossSectionSlot();
        m.mw.project()->setSectionLine(cs->definition(), -500, -100, -100, -100);
        QMdiArea* area = testsupport::workspace(m.mw);
        // Two pixels off the line: covered by the wide line of the active section only.
        const QPointF off = m.map->mapToPixel(-300, -100) + QPointF(0, 1.5);
        area->setActiveSubWindow(cs->getWindow());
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
        Model m;
        m.mw.project()->addObservationSetStep(
            new ObservationSet(file, Units::MGAL, Units::METER, m.mw.project()));
        m.map->setColouring(MapView::ByResidual);
        m.map->setView(QPointF(0, 0), 0.5);
        const QImage image = m.map->grab().toImage();
        const QColor high = pixelAt(image, m.map->mapToPixel(-500, -150));
        const QColor low = pixelAt(image, m.map->mapToPixel(-100, -150));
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
        m.mw.project()->addObservationSetStep(
            new ObservationSet(file, Units::MGAL, Units::METER, m.mw.project()));
        const QPointF before = m.map->mapToPixel(-500, -150);
        QImage image = m.map->grab().toImage();
        QCOMPARE(pixelAt(image, before), QColor(Qt::black));
        // Panned, and again after a zoom: the stations are drawn where the view puts them now.
        m.map->panBy(QPointF(30, 20));
        const QPointF panned = m.map->mapToPixel(-500, -150);
        QCOMPARE(panned, before + QPointF(30, 20));
        image = m.map->grab().toImage();
        QCOMPARE(pixelAt(image, panned), QColor(Qt::black));
        QCOMPARE(pixelAt(image, before), QColor(Qt::white));
        m.map->zoomAt(plotcentre, 1.5);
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
        if (name.endsWith(QLatin1String(".svg"))) {
            QVERIFY(bytes.contains("<svg"));
            QVERIFY(bytes.contains("Ball"));
            return;
        }
        QImage image;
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
        QTimer::singleShot(0, [&texts]() {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions()) {
                if (!a->isSeparator())
                    texts << a->text();
            }
            menu->close();
        });
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, QPoint(150, 300), m.map->mapToGlobal(QPoint(150, 300)));
        QApplication::sendEvent(m.map, &event);
        QCOMPARE(texts,
            (QStringList { "Fit All", "New Section", "Plain Stations", "Colour by Residual",
                "Colour by Measured Value", "Save Picture..." }));
    }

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
        testsupport::answerModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                return;
            dialog->selectFile(dir.filePath(name));
            static_cast<QDialog*>(dialog)->accept();
        });
        m.map->savePictureAction()->trigger();
        QVERIFY(QFileInfo(dir.filePath(written)).isFile());
        if (written.endsWith(QLatin1String(".png"))) {
            const QImage image(dir.filePath(written));
            QCOMPARE(image.size(), mapsize);
            QVERIFY(near(pixelAt(image, m.map->mapToPixel(-240, 200)), overWhite(spherecolour)));
        }
    }

    void windowStateKeepsTheMap()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.gravproj"));
        QRect geometry;
        {
            Model m;
            // Within the work area of a main window on the offscreen platform's 800 by 600 screen.
            m.mw.mapWindow()->setGeometry(QRect(30, 40, 400, 300));
            geometry = m.mw.mapWindow()->geometry();
            m.map->setView(QPointF(123.5, -45.25), 0.75);
            QVERIFY(m.mw.saveToFile(file));
        }
        const QString ini = windowStatePath(file);
        QFile state(ini);
        QVERIFY(state.open(QIODevice::ReadOnly));
        const QByteArray text = state.readAll();
        QVERIFY(text.contains("maprect=30 40 400 300"));
        QVERIFY(text.contains("mapview=123.5 -45.25 0.75"));
        state.close();
        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        QVERIFY(mw.openFromFile(file));
        QVERIFY(mw.mapWindow());
        QCOMPARE(mw.mapWindow()->geometry(), geometry);
        QCOMPARE(mw.mapView()->getViewCentre(), QPointF(123.5, -45.25));
        QCOMPARE(mw.mapView()->getScale(), 0.75);
    }

    void noMapNoKeys()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.gravproj"));
        MainWindow mw;
        mw.show();
        QVERIFY(mw.saveToFile(file));
        QFile state(windowStatePath(file));
        QVERIFY(state.open(QIODevice::ReadOnly));
        QVERIFY(!state.readAll().contains("map"));
        state.close();
        // A map closed since leaves nothing behind either.
        mw.openMapView();
        QVERIFY(mw.saveToFile(file));
        QVERIFY(state.open(QIODevice::ReadOnly));
        QVERIFY(state.readAll().contains("maprect"));
        state.close();
        mw.mapWindow()->close();
        QTRY_VERIFY(!mw.mapWindow());
        QVERIFY(mw.saveToFile(file));
        QVERIFY(state.open(QIODevice::ReadOnly));
        QVERIFY(!state.readAll().contains("map"));
    }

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

    void windowStateRefusesBadViews()
    {
        QFETCH(QByteArray, view);
        QFETCH(bool, kept);
        const WindowState state
            = parseWindowState("[General]\nmaprect=1 2 300 200\nmapview=" + view + "\n", 0);
        QVERIFY(state.map);
        QCOMPARE(state.map->geometry, std::optional<QRect>(QRect(1, 2, 300, 200)));
        QCOMPARE(bool(state.map->view), kept);
        QCOMPARE(state.log.isEmpty(), kept);
    }
};

QTEST_MAIN(TestMapView)
#include "tst_mapview.moc"
