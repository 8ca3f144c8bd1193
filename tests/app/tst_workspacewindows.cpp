#include "app/mainwindow.h"
#include "app/observationsettable.h"
#include "app/workspacewindows.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/profilegraph.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

QMenu* windowMenu(const MainWindow& mw)
{
    return mw.findChild<QMenu*>(QStringLiteral("windowmenu"));
}

// A separator gives "---", so a position in the returned list is also the index into
// menu->actions(). Actions fetched before this call should not be used after it.
QStringList menuTexts(QMenu* menu)
{
    // The entries are rebuilt as the menu opens.
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("---") : a->text());
    return texts;
}

// Whether the widget lies wholly inside the work area's visible part.
bool wholeInWorkspace(QWidget* w, QMdiArea* area)
{
    // mapTo gives the widget's corner in the viewport's coordinates however deeply the widget is
    // nested, but the viewport has to be one of its ancestors.
    const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
    return area->viewport()->rect().contains(r);
}

}

class TestWorkspaceWindows : public QObject
{
    Q_OBJECT

private slots:
    void fit_data()
    {
        // Width and height are treated separately: each is cut to the area and then raised to the
        // minimum if it fell below. In the last row the width 800 is cut to 300 and raised to 500,
        // and the height 600 is cut to 200 and raised to 400.
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("size");
        QTest::newRow("room enough")
            << QSize(800, 600) << QSize(300, 300) << QSize(1200, 900) << QSize(800, 600);
        QTest::newRow("too tall") << QSize(800, 900) << QSize(300, 300) << QSize(1200, 700)
                                  << QSize(800, 700);
        QTest::newRow("too wide") << QSize(1500, 600) << QSize(300, 300) << QSize(1200, 700)
                                  << QSize(1200, 600);
        // Below the content's minimum the window keeps it and the area scrolls.
        QTest::newRow("area too small")
            << QSize(800, 600) << QSize(500, 400) << QSize(300, 200) << QSize(500, 400);
    }

    void fit()
    {
        QFETCH(QSize, wanted);
        QFETCH(QSize, minimum);
        QFETCH(QSize, area);
        QFETCH(QSize, size);
        QCOMPARE(workspacewindows::fit(wanted, minimum, area), size);
    }

    // A new section shows its controls and both panes inside the work area, however large the
    // main window.
    void sectionOpensVisible_data()
    {
        QTest::addColumn<QSize>("mainwindow");
        QTest::newRow("large") << QSize(1600, 1100);
        // The work area is then a little narrower and lower than the window wants.
        QTest::newRow("small") << QSize(1300, 760);
    }

    void sectionOpensVisible()
    {
        QFETCH(QSize, mainwindow);
        MainWindow mw;
        mw.resize(mainwindow);
        mw.show();
        // The section's window is fitted to the work area, so the main window has to be on the
        // screen with its layout done before the section is added.
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        QMdiArea* area = testsupport::workspace(mw);
        CrossSection* cs = mw.addCrossSectionSlot();
        QApplication::processEvents();
        QVERIFY(wholeInWorkspace(cs->getWindow(), area));
        ProfileGraph* graph = cs->findChild<ProfileGraph*>(QStringLiteral("profilegraph"));
        CrossSectionScene* scene = cs->findChild<CrossSectionScene*>();
        // A pane squeezed to almost nothing would still lie inside the area, so both panes also
        // need a least height.
        QVERIFY(graph->height() >= 100);
        QVERIFY(scene->height() >= 150);
        QVERIFY(wholeInWorkspace(scene, area));
        QVERIFY(wholeInWorkspace(graph, area));
    }

    // A project of many sections opens a window for each: every one shown, enabled and inside
    // the work area, the last one active, and the work area itself shown, as for a few.
    void manySectionsOpen_data()
    {
        QTest::addColumn<int>("sections");
        QTest::newRow("a few") << 3;
        QTest::newRow("more than the area places") << 20;
    }

    void manySectionsOpen()
    {
        QFETCH(int, sections);
        QTemporaryDir dir;
        QByteArray text = "HEADER\ndisplayunits\t0\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
                          "OBSERVATION SETS\nCROSS SECTIONS\n";
        for (int i = 0; i < sections; ++i)
            text += "CrossSection\t-1\tfalse\t0\t" + QByteArray::number(i)
                + "\t2000\t0\ttrue\t0\t1e-05\t0\t1e-06\t0\t2000\t0\n";
        text += "END\n";
        const QString file = dir.filePath(QStringLiteral("many.gravproj"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        mw.openFromFile(file);
        QApplication::processEvents();
        QMdiArea* area = testsupport::workspace(mw);
        QVERIFY(area->isVisible());
        // The screen shows every window as it paints: no repaint asked for while they opened is
        // lost. (A blinking text cursor would differ between the two pictures.)
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        QApplication::processEvents();
        const QImage shown
            = mw.screen()->grabWindow(mw.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage painted = mw.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QApplication::setCursorFlashTime(flash);
        QCOMPARE(shown.size(), painted.size());
        QVERIFY(shown == painted);
        const QList<QMdiSubWindow*> windows = area->subWindowList();
        QCOMPARE(windows.size(), sections);
        QCOMPARE(int(mw.crossSections().size()), sections);
        for (QMdiSubWindow* w : windows) {
            QVERIFY(w->isVisible());
            QVERIFY(w->isEnabled());
            QVERIFY(area->viewport()->rect().contains(w->geometry().topLeft()));
            // None stays on top of the windows opened after it, and each closes by its keys.
            QVERIFY(!(w->windowFlags() & Qt::WindowStaysOnTopHint));
            const QList<QAction*> menu = w->systemMenu()->actions();
            QVERIFY(std::any_of(menu.begin(), menu.end(), [](QAction* a) {
                return a->shortcuts() == QKeySequence::keyBindings(QKeySequence::Close);
            }));
        }
        QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(area->activeSubWindow(), mw.crossSections().back()->getWindow());
        // The windows' menu icons are decoded once and shared, not made again for each window.
        const auto iconKeys = [](QMdiSubWindow* w) {
            QList<qint64> keys;
            for (QAction* a : w->systemMenu()->actions())
                if (!a->icon().isNull())
                    keys << a->icon().cacheKey();
            return keys;
        };
        QVERIFY(!iconKeys(windows.front()).isEmpty());
        QCOMPARE(iconKeys(windows.back()), iconKeys(windows.front()));
        // A new project takes every window with it and leaves the work area as it was.
        mw.project()->setSaved(true);
        mw.newSlot();
        QApplication::processEvents();
        QVERIFY(mw.crossSections().empty());
        QVERIFY(area->isVisible());
        QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    }

    // The data table opens wide enough for every column.
    void tableShowsEveryColumn()
    {
        MainWindow mw;
        mw.resize(1600, 1100);
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        QTemporaryDir dir;
        std::vector<testsupport::ObservationRow> rows;
        // Long coordinates make for wide cells, so the table has to be sized by its content to
        // pass.
        for (int k = 0; k < 30; ++k)
            rows.push_back({ 123456.5 + k, 6543210.25, -12.5, 1.234567 });
        const QString path = testsupport::writeObservationRows(dir, QStringLiteral("wide"), rows);
        mw.project()->addObservationSet(
            new ObservationSet(path, Units::MGAL, Units::METRE, mw.project()));
        QListWidget* list = testsupport::obsIndexList(mw);
        // openObservationSetTable takes no set; the row that is current in the list decides which
        // table opens.
        list->setCurrentRow(0);
        mw.openObservationSetTable();
        QApplication::processEvents();
        ObservationSetTable* table = mw.findChild<ObservationSetTable*>();
        QVERIFY(table);
        QTableWidget* t = table->tableWidget();
        QVERIFY(t->columnCount() >= 3);
        // A maximum of 0 means that there is nothing to scroll to. The check after it confirms
        // this from the geometry: the last column's right edge lies within the viewport.
        QCOMPARE(t->horizontalScrollBar()->maximum(), 0);
        const int last = t->columnCount() - 1;
        QVERIFY(t->columnViewportPosition(last) + t->columnWidth(last) <= t->viewport()->width());
        QVERIFY(wholeInWorkspace(table, testsupport::workspace(mw)));
    }

    // A window opened while the active one is maximised is maximised by the work area: it fills
    // the area at once, and restored it has the size it would have opened with.
    void maximisedWindowFillsTheArea_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::newRow("section") << QStringLiteral("section");
        QTest::newRow("map") << QStringLiteral("map");
        QTest::newRow("table") << QStringLiteral("table");
    }

    void maximisedWindowFillsTheArea()
    {
        QFETCH(QString, opened);
        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        QTemporaryDir dir;
        std::vector<testsupport::ObservationRow> rows;
        for (int k = 0; k < 30; ++k)
            rows.push_back({ 500000.0 + 25 * k, 7012345.0, 312.5, -14.25 + 0.1 * k });
        const QString path = testsupport::writeObservationRows(dir, QStringLiteral("L1040"), rows);
        mw.project()->addObservationSet(
            new ObservationSet(path, Units::MGAL, Units::METRE, mw.project()));
        QMdiArea* area = testsupport::workspace(mw);
        CrossSection* first = mw.addCrossSectionSlot();
        first->getWindow()->showMaximized();
        QApplication::processEvents();
        QCOMPARE(first->getWindow()->geometry(), area->viewport()->rect());

        QMdiSubWindow* window = nullptr;
        if (opened == QLatin1String("section")) {
            window = mw.addCrossSectionSlot()->getWindow();
        } else if (opened == QLatin1String("map")) {
            mw.openMapView();
            window = mw.mapWindow();
        } else {
            mw.openObservationSetTableFor(mw.observationSets().front());
            window = mw.tableWindowOf(mw.observationSets().front());
        }
        QVERIFY(window);
        QVERIFY(window->isMaximized());
        QCOMPARE(window->geometry(), area->viewport()->rect());
        window->showNormal();
        QVERIFY(window->width() >= 200 && window->height() >= 200);
        QVERIFY(window->geometry() != area->viewport()->rect());
        QVERIFY(area->viewport()->rect().contains(window->geometry()));
        mw.project()->setSaved(true);
    }

    void windowMenu()
    {
        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        // Inside the class the name windowMenu means this test slot, so the leading :: is needed
        // to reach the helper.
        QMenu* menu = ::windowMenu(mw);
        QVERIFY(menu);
        // The map comes first, whether open or not.
        QCOMPARE(menuTexts(menu),
            (QStringList { "&Map", "---", "&Tile", "&Cascade", "Ne&xt", "Pre&vious" }));
        CrossSection* first = mw.addCrossSectionSlot();
        CrossSection* second = mw.addCrossSectionSlot();
        first->getWindow()->setWindowTitle(QStringLiteral("First"));
        second->getWindow()->setWindowTitle(QStringLiteral("Second"));
        QMdiArea* area = testsupport::workspace(mw);
        area->setActiveSubWindow(second->getWindow());
        QCOMPARE(menuTexts(menu),
            (QStringList { "&Map", "---", "&Tile", "&Cascade", "Ne&xt", "Pre&vious", "---",
                "&1 First", "&2 Second" }));
        // Positions follow the list just compared: 2 tiles, 4 goes to the next window, 7 is First
        // and 8 is Second. The check mark belongs to the active window, here the second.
        QList<QAction*> actions = menu->actions();
        QVERIFY(!actions[7]->isChecked());
        QVERIFY(actions[8]->isChecked());
        actions[7]->trigger();
        QCOMPARE(area->activeSubWindow(), first->getWindow());
        // Next goes on to the other window; tiling puts both side by side without overlap.
        menuTexts(menu);
        // The entries were rebuilt by the call above, so the action is fetched anew instead of
        // taken from the list held in actions.
        menu->actions()[4]->trigger();
        QCOMPARE(area->activeSubWindow(), second->getWindow());
        menu->actions()[2]->trigger();
        QVERIFY(!first->getWindow()->geometry().intersects(second->getWindow()->geometry()));
        // Tiling has to leave the scroll bars available on demand, so that a window lying partly
        // outside the area can still be reached.
        QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    }
};

QTEST_MAIN(TestWorkspaceWindows)
#include "tst_workspacewindows.moc"
