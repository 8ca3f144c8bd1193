#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "map/mapview.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "project/windowstatefile.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/map/mapparts.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUndoStack>
#include <QtTest>

// How the main window joins the views to itself and to each other: the pointer read-outs in its
// status bar, the Mass Index and the work area's windows following the map, the Observation Set
// Index reaching the section windows, and the map's window in the window state.

namespace {

using namespace mapparts;

// A main window with the four bodies and its map open, the map shown at mapsize and centred on
// the origin at half a pixel per metre.
struct MapModel : Bodies
{
    MainWindow mw;
    MapView* map = nullptr;

    MapModel()
    {
        mw.resize(1400, 1000);
        mw.show();
        static_cast<Bodies&>(*this) = addBodies(*mw.project());
        mw.openMapView();
        map = mw.mapView();
        QMdiSubWindow* window = mw.mapWindow();
        window->showNormal();
        window->resize(window->size() - map->size() + mapsize);
        map->setView(QPointF(0, 0), 0.5);
        QCoreApplication::processEvents();
    }
};

}

class TestViewWiring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Units::setDistanceDisplayUnit(Units::METRE); }

    // The status bar shows what a section window reads out under the pointer, and nothing once
    // the pointer has left its canvas.
    void sectionPointerInTheStatusBar()
    {
        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        CrossSection* cs = testsupport::openEastSection(mw);
        QApplication::processEvents();
        CrossSectionScene* scene = sectionparts::canvas(cs);
        // Pixel (350, 179): 500 m along the line, 8 - (179 - 25) * 2 = -300 m, at map (500, 0).
        QTest::mouseMove(scene, QPoint(350, 179));
        QCOMPARE(mw.statusBar()->currentMessage(),
            QStringLiteral("Distance 500.0 m, elevation -300.0 m, map x 500.0 m, y 0.0 m"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(scene, &leave);
        QVERIFY(mw.statusBar()->currentMessage().isEmpty());
    }

    // "Remove" in the Observation Set Index reaches the chooser of a section window: another
    // set's removal keeps the one shown, the shown set's removal empties the window.
    void removingASetRefillsTheSectionChooser()
    {
        QTemporaryDir dir;
        MainWindow mw;
        CrossSection* cs = mw.addCrossSectionSlot();
        QVERIFY(cs);
        std::vector<ObservationSet*> sets;
        for (const char* name : { "A", "B" }) {
            auto* set = new ObservationSet(
                testsupport::writeObservationRows(
                    dir, QString::fromLatin1(name), { { 0, 0, 0, 1e-5 }, { 100, 0, 0, 2e-5 } }),
                Units::MPS2, Units::METER, mw.project());
            mw.project()->addObservationSet(set);
            sets.push_back(set);
        }
        QComboBox* chooser = sectionparts::chooser(cs);
        chooser->setCurrentIndex(2);
        QCOMPARE(cs->getObservationSet(), sets[1]);

        testsupport::obsIndexList(mw)->setCurrentItem(mw.listEntryOf(sets[0]));
        mw.removeObservationSetSlot();
        QCOMPARE(chooser->count(), 2);
        QCOMPARE(chooser->currentText(), QStringLiteral("B"));
        QCOMPARE(cs->getObservationSet(), sets[1]);

        testsupport::obsIndexList(mw)->setCurrentItem(mw.listEntryOf(sets[1]));
        mw.removeObservationSetSlot();
        QCOMPARE(cs->getObservationSet(), static_cast<ObservationSet*>(nullptr));
        QCOMPARE(chooser->currentIndex(), 0);
        QCOMPARE(chooser->count(), 1);
    }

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

    void mapPointerInTheStatusBar()
    {
        MapModel m;
        const QPointF p = m.map->mapToPixel(123.4, -56.7);
        mouse(m.map, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        const QPointF at = m.map->pixelToMap(p);
        const QString expected = QStringLiteral("Map x %1 %3, y %2 %3")
                                     .arg(QString::number(at.x(), 'f', 1),
                                         QString::number(at.y(), 'f', 1), Units::distanceSuffix());
        QCOMPARE(m.mw.statusBar()->currentMessage(), expected);
        QVERIFY(expected.contains(QStringLiteral("123.")));
    }

    void sectionEndDragMovesTheWindowFields_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<QPointF>("move");
        QTest::newRow("first end") << 1 << QPointF(-30, 50);
        QTest::newRow("second end") << 2 << QPointF(45, -25);
    }

    // The section window on a section whose end is dragged on the map shows the new end, its
    // bounds by hand; the drag's undo puts the window's fields back too.
    void sectionEndDragMovesTheWindowFields()
    {
        QFETCH(int, end);
        QFETCH(QPointF, move);
        MapModel m;
        CrossSection* cs = m.mw.addCrossSectionSlot();
        QVERIFY(cs);
        const SectionDefinition* section = cs->definition();
        Project* project = m.mw.project();
        project->setSectionLine(section, -200, 0, 200, 100);
        project->setSectionRange(section, true);
        QVERIFY(cs->getAutomaticCrossBounds());
        m.map->update();
        const QPointF handle = m.map->sectionHandle(section, end);
        const QPointF expected = m.map->pixelToMap(handle + move);
        drag(m.map, handle, handle + move);
        QVERIFY(!cs->getAutomaticCrossBounds());
        QCheckBox* automatic = sectionparts::boundsBox(cs);
        QVERIFY(!automatic->isChecked());
        QDoubleSpinBox* xfield = sectionparts::endPoint(cs, end == 1 ? "x1" : "x2");
        QDoubleSpinBox* yfield = sectionparts::endPoint(cs, end == 1 ? "y1" : "y2");
        TOLVANE_COMPARE_ABS(xfield->value(), expected.x(), 0.01);
        TOLVANE_COMPARE_ABS(yfield->value(), expected.y(), 0.01);
        QVERIFY(xfield->isEnabled());

        project->undoStack()->undo();
        QVERIFY(cs->getAutomaticCrossBounds());
        QVERIFY(automatic->isChecked());
        QCOMPARE(xfield->value(), end == 1 ? -200.0 : 200.0);
    }

    // A click on a body selects it in the Mass Index; a selection in the list is the map's.
    void mapSelectionFollowsTheMassIndex()
    {
        MapModel m;
        QListView* list = testsupport::massIndexView(m.mw);
        // A click on the sphere's disc (not its handle) selects it in the list.
        click(m.map, m.map->mapToPixel(-300 + 50, 200 - 30));
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(m.map->selectedBody(), 0);
        list->setCurrentIndex(list->model()->index(2, 0));
        QCOMPARE(m.map->selectedBody(), 2);
        const QImage image = m.map->grab().toImage();
        QCOMPARE(pixelAt(image, m.map->bodyHandle(2)), m.map->palette().color(QPalette::Highlight));
        QCOMPARE(pixelAt(image, m.map->bodyHandle(0)), QColor(Qt::white));
    }

    void doubleClickOnABodyOpensItsEditor()
    {
        MapModel m;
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
        MapModel m;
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

    // The line the map's "New Section" tool draws becomes a section with bounds by hand, and its
    // window opens on it.
    void newSectionToolOpensASectionWindow()
    {
        MapModel m;
        const size_t before = m.mw.project()->sections().size();
        m.map->newSectionAction()->trigger();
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
        CrossSection* cs = m.mw.crossSectionOf(s);
        QVERIFY(cs);
        TOLVANE_COMPARE_ABS(sectionparts::endPoint(cs, "x2")->value(), b.x(), 0.01);
    }

    // The section whose window is active is the one the map emphasises.
    void activeSectionWindowIsEmphasisedOnTheMap()
    {
        MapModel m;
        CrossSection* cs = m.mw.addCrossSectionSlot();
        m.mw.project()->setSectionLine(cs->definition(), -500, -100, -100, -100);
        QMdiArea* area = testsupport::workspace(m.mw);
        // Two pixels off the line: covered by the wide line of the active section only.
        const QPointF off = m.map->mapToPixel(-300, -100) + QPointF(0, 1.5);
        area->setActiveSubWindow(m.mw.mapWindow());
        m.map->setActiveSection(nullptr);
        QCOMPARE(pixelAt(m.map->grab().toImage(), off), QColor(Qt::white));
        area->setActiveSubWindow(cs->getWindow());
        QVERIFY(pixelAt(m.map->grab().toImage(), off) != QColor(Qt::white));
    }

    void windowStateKeepsTheMap()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.gravproj"));
        QRect geometry;
        {
            MapModel m;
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
};

QTEST_MAIN(TestViewWiring)
#include "tst_viewwiring.moc"
