/*
 * Drives the data table of an observation set through a real main window and checks what a user
 * would read in it: cell texts, headers and the line of misfit figures. Each test starts with a
 * project holding one constant body, a manual offset and one set, opens the table through the
 * window, then changes the body, the units or the survey file, and reads the cells again. The
 * later tests take the set, the table and its window apart in different orders. The display units
 * are shared global state, and the window acts on the set selected in its list, so selecting comes
 * before opening, reloading or removing.
 */
#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"
#include "app/mainwindow.h"
#include "app/observationsettable.h"
#include "model/units.h"
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <memory>

// Rows of expected cell texts: location, empirical, modelled, residual.
using Cells = QVector<QStringList>;

// Qt Test runs init() and cleanup() around every test and every data row, so the window, body and
// set are new each time. Only dir lives across them, which is why the same file names are written
// again and again.
class TestObservationSetTable : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Held by pointer so that cleanup() can destroy the whole window between tests.
    std::unique_ptr<MainWindow> mw;
    // Takes its effect in m/s^2, so 1e-5 stands for 1 mGal.
    testsupport::ConstantItem* body = nullptr;
    // The set made by init(). It must not be used once a test has removed it from the project.
    ObservationSet* set = nullptr;

    // A set with a measured and an unmeasured point; one body worth 1 mGal everywhere and a
    // manual offset of 0.5 mGal make every modelled value 1.5 mGal.
    ObservationSet* addSet(
        const QString& filename, const QStringList& lines, const QString& name = "Line A")
    {
        // Loading and adding are separate steps: deleteSetDirectly() loads a set the same way but
        // never adds it, so that it can delete the set itself.
        ObservationSet* s = testsupport::loadSet(
            mw->project(), testsupport::writeObservationFile(dir.path(), filename, name, lines));
        mw->project()->addObservationSet(s);
        return s;
    }

    // The window's open, reload and remove slots take no argument and work on the current entry of
    // the list, so a test has to select the set before calling them.
    void select(ObservationSet* s)
    {
        testsupport::obsIndexList(*mw)->setCurrentItem(mw->listEntryOf(s));
    }

    // Runs the deletions queued by deleteLater() at once. A test function does not return to the
    // event loop between its steps, so without this call a closed window would still exist when a
    // QPointer to it is checked.
    static void deferredDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static Cells cells(QTableWidget* t)
    {
        Cells out;
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < t->columnCount(); ++c)
                row << (t->item(r, c) ? t->item(r, c)->text() : QStringLiteral("<none>"));
            out << row;
        }
        return out;
    }

    // Unlike cells(), this expects every column to have a header item and would dereference null
    // otherwise.
    static QStringList headers(QTableWidget* t)
    {
        QStringList out;
        for (int c = 0; c < t->columnCount(); ++c)
            out << t->horizontalHeaderItem(c)->text();
        return out;
    }

    // Finds the label by its object name inside the table of the set, so that table must be open.
    QString misfitLabel(ObservationSet* s)
    {
        return mw->tableOf(s)->findChild<QLabel*>(QStringLiteral("misfitlabel"))->text();
    }

    // Opens the table the way a user does, by selecting the set and calling the slot. Returns null
    // when the window has no table for the set afterwards, so callers check the result before
    // reading cells.
    QTableWidget* openTable(ObservationSet* s)
    {
        select(s);
        mw->openObservationSetTable();
        if (!mw->tableOf(s))
            return nullptr;
        QTableWidget* t = mw->tableOf(s)->tableWidget();
        // The tester is a child of the table, so it checks the model through every later change in
        // the test and goes away with the table. In this mode a broken model rule counts as a test
        // failure.
        new QAbstractItemModelTester(
            t->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, t);
        return t;
    }

private slots:
    void init()
    {
        mw = std::make_unique<MainWindow>();
        // The units are global and several tests change them, so they are set again here; a test
        // that stops halfway cannot pass its units on to the next.
        Units::displaygravunit = Units::MGAL;
        Units::displaydistanceunit = Units::METER;
        // 1e-5 m/s^2 from the body and 0.5e-5 from the offset below add up to the 1.5 mGal that
        // most expected cells start from.
        body = new testsupport::ConstantItem(mw->project(), 1e-5);
        mw->project()->addMassItem(body);
        mw->project()->setManualOffset(0.5e-5);
        mw->project()->setOffsetType(MainWindow::MANUAL);
        // The second line carries -999999 as its value, which makes it the unmeasured point: its
        // measured and residual cells are expected blank, while its modelled cell is filled like
        // any other.
        set = addSet(
            QStringLiteral("a.txt"), { "1250\t-300\t12.5\t3.214", "100\t0\t-10\t-999999" });
    }

    void cleanup()
    {
        // The window goes first, then whatever deletions its end has queued, so that no widget of
        // this test is still waiting when the next one starts.
        mw.reset();
        deferredDeletes();
    }

    void cellTexts_data()
    {
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("grav");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<Cells>("cells");
        // The residual is measured minus modelled, 3.214 - 1.5 = 1.714, and stays blank where
        // nothing was measured.
        QTest::newRow("m, mGal") << int(Units::METER) << int(Units::MGAL)
                                 << QStringList { "Location (m)", "Measured (mGal)",
                                        "Modelled (mGal)", "Residual (mGal)" }
                                 << Cells { { "(1250, -300, 12.5)", "3.214", "1.5", "1.714" },
                                        { "(100, 0, -10)", "", "1.5", "" } };
        // 1250 m = 4101.049868766404 ft, -300 m = -984.251968503937 ft, 12.5 m =
        // 41.01049868766404 ft, to the 15 significant digits a double holds.
        QTest::newRow("ft, mGal")
            << int(Units::FOOT) << int(Units::MGAL)
            << QStringList { "Location (ft)", "Measured (mGal)", "Modelled (mGal)",
                   "Residual (mGal)" }
            << Cells { { "(4101.0498687664, -984.251968503937, 41.010498687664)", "3.214", "1.5",
                           "1.714" },
                   { "(328.083989501312, 0, -32.8083989501312)", "", "1.5", "" } };
        // 1 mGal is 1e-5 m/s^2, so 3.214 becomes 0.00003214. The cells keep fixed notation for
        // such small values instead of turning to an exponent.
        QTest::newRow("m, m/s^2") << int(Units::METER) << int(Units::MPS2)
                                  << QStringList { "Location (m)", "Measured (m/s^2)",
                                         "Modelled (m/s^2)", "Residual (m/s^2)" }
                                  << Cells { { "(1250, -300, 12.5)", "0.00003214", "0.000015",
                                                 "0.00001714" },
                                         { "(100, 0, -10)", "", "0.000015", "" } };
        // Both units change together here, so a conversion applied to the wrong column would show.
        QTest::newRow("ft, m/s^2")
            << int(Units::FOOT) << int(Units::MPS2)
            << QStringList { "Location (ft)", "Measured (m/s^2)", "Modelled (m/s^2)",
                   "Residual (m/s^2)" }
            << Cells { { "(4101.0498687664, -984.251968503937, 41.010498687664)", "0.00003214",
                           "0.000015", "0.00001714" },
                   { "(328.083989501312, 0, -32.8083989501312)", "", "0.000015", "" } };
    }

    // The table is opened in metres and mGal, then the units change and the table is refreshed,
    // as the units dialog does: every cell and header must follow.
    void cellTexts()
    {
        QFETCH(int, distance);
        QFETCH(int, grav);
        QTableWidget* t = openTable(set);
        QVERIFY(t);
        QCOMPARE(mw->tableOf(set)->findChild<QLabel*>(QStringLiteral("titlelabel"))->text(),
            QStringLiteral("Line A"));
        QCOMPARE(mw->tableOf(set)->windowTitle(), QStringLiteral("Data Table"));
        QCOMPARE(t->columnCount(), 4);

        // These are plain assignments to the shared units; the refresh that follows is what has to
        // carry them into the open table.
        Units::displaydistanceunit = distance;
        Units::displaygravunit = grav;
        mw->tableOf(set)->refresh();
        QTEST(headers(t), "headers");
        QTEST(cells(t), "cells");
        // Checked after the refresh, so that cells rewritten by it are covered as well as those
        // first made.
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < 4; ++c)
                QVERIFY(!(t->item(r, c)->flags() & Qt::ItemIsEditable));
    }

    // A survey that names its stations shows their ids in a first column; one that does not,
    // the four columns as before (cellTexts).
    void stationColumn()
    {
        QFile f(dir.filePath(QStringLiteral("gravity.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The second station ends in an empty field, which has to read as unmeasured and not as
        // zero.
        f.write("Station,Easting,Northing,Elev_m,Bouguer_mGal\n"
                "GR-0101,500100.5,7123456.5,312.5,1.25\n"
                "GR-0102,500150,7123460.25,313,\n");
        // Closing writes out the buffered text before the import opens the same file by its name.
        f.close();
        const std::vector<ObservationSet*> sets
            = importObservationSets(f.fileName(), guessImportRecipe(f.fileName()), mw->project());
        QCOMPARE(sets.size(), size_t(1));
        mw->project()->addObservationSet(sets.front());
        QTableWidget* t = openTable(sets.front());
        QVERIFY(t);
        QCOMPARE(headers(t),
            QStringList({ "Station", "Location (m)", "Measured (mGal)", "Modelled (mGal)",
                "Residual (mGal)" }));
        // The ids before the numbers, which keep their columns' order.
        Cells shown = cells(t);
        // The location is taken out of the comparison of whole rows; the start of one such cell is
        // checked separately below.
        for (QStringList& row : shown)
            row.removeAt(1);
        QCOMPARE(
            shown, Cells({ { "GR-0101", "1.25", "1.5", "-0.25" }, { "GR-0102", "", "1.5", "" } }));
        QVERIFY(t->item(1, 1)->text().startsWith(QStringLiteral("(500150, ")));
        QVERIFY(!(t->item(0, 0)->flags() & Qt::ItemIsEditable));
    }

    // A set with uncertainties shows them beside the measured values, in the display unit, and
    // the chi-square per station beside the RMS above; others as before (stationColumn).
    void uncertaintyColumn()
    {
        QFile f(dir.filePath(QStringLiteral("weighted.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The middle station has neither value nor error, so both cells are blank and it is left
        // out of the figures. With residuals -0.25 and 0.5 that leaves n = 2, RMS sqrt((0.0625 +
        // 0.25) / 2) = 0.395 and mean 0.25 / 2 = 0.125.
        f.write("Station,Easting,Northing,Elev_m,Bouguer_mGal,Error\n"
                "GR-0101,500100.5,7123456.5,312.5,1.25,0.05\n"
                "GR-0102,500150,7123460.25,313,,\n"
                "GR-0103,500200,7123464,314,2,0.1\n");
        f.close();
        const std::vector<ObservationSet*> sets
            = importObservationSets(f.fileName(), guessImportRecipe(f.fileName()), mw->project());
        QCOMPARE(sets.size(), size_t(1));
        mw->project()->addObservationSet(sets.front());
        QTableWidget* t = openTable(sets.front());
        QVERIFY(t);
        QAbstractItemModelTester tester(t->model());
        QCOMPARE(headers(t),
            QStringList({ "Station", "Location (m)", "Measured (mGal)", "Uncertainty (mGal)",
                "Modelled (mGal)", "Residual (mGal)" }));
        Cells shown = cells(t);
        for (QStringList& row : shown)
            row.removeAt(1);
        QCOMPARE(shown,
            Cells({ { "GR-0101", "1.25", "0.05", "1.5", "-0.25" }, { "GR-0102", "", "", "1.5", "" },
                { "GR-0103", "2", "0.1", "1.5", "0.5" } }));
        // Residuals -0.25 and 0.5 mGal at sigmas 0.05 and 0.1: (5^2 + 5^2) / 2.
        QCOMPARE(misfitLabel(sets.front()),
            QStringLiteral("RMS 0.395 mGal (unweighted), chi-square per station 25, mean 0.125 "
                           "mGal, max |residual| 0.5 mGal, n = 2"));
        Units::displaygravunit = Units::MPS2;
        mw->tableOf(sets.front())->refresh();
        QCOMPARE(t->horizontalHeaderItem(3)->text(), QStringLiteral("Uncertainty (m/s^2)"));
        // 0.05 mGal is 5e-7 m/s^2. Compared as a number, so this check does not depend on how the
        // cell writes it.
        QCOMPARE(t->item(0, 3)->text().toDouble(), 5e-7);
        Units::displaygravunit = Units::MGAL;
    }

    void cellsAreNotEditable()
    {
        QTableWidget* t = openTable(set);
        // Typed keys go to the current cell, so it is set first. Two ways into an editor are then
        // tried: a direct call to edit() and plain typing.
        t->setCurrentCell(0, 1);
        t->edit(t->model()->index(0, 1));
        QVERIFY(t->viewport()->findChildren<QLineEdit*>().isEmpty()); // no editor opened
        QTest::keyClicks(t->viewport(), QStringLiteral("42"));
        QCOMPARE(t->item(0, 1)->text(), QStringLiteral("3.214"));
    }

    void emptySetShowsHeaders()
    {
        // A file without points still makes a set. Its table must open with headers and no rows,
        // and the label gives a sentence in place of figures that would divide by zero points.
        ObservationSet* empty = addSet(QStringLiteral("empty.txt"), {}, QStringLiteral("Nothing"));
        QTableWidget* t = openTable(empty);
        QVERIFY(t);
        QCOMPARE(t->rowCount(), 0);
        QCOMPARE(headers(t),
            QStringList(
                { "Location (m)", "Measured (mGal)", "Modelled (mGal)", "Residual (mGal)" }));
        QCOMPARE(misfitLabel(empty), QStringLiteral("No measured values to compare with"));
    }

    // A body change refreshes only the modelled column; a reload with new points must still
    // replace the location and empirical cells, also when the number of points is the same.
    void followsBodiesAndReload()
    {
        QTableWidget* t = openTable(set);
        // Attached before the body changes, since a spy records only the signals sent after it is
        // made.
        QSignalSpy spy(t->model(), &QAbstractItemModel::dataChanged);
        // 2 mGal and the offset of 0.5 give 2.5, and 3.214 - 2.5 = 0.714. No refresh is called:
        // the table has to follow the body by itself.
        body->setEffect(2e-5);
        QCOMPARE(cells(t),
            Cells({ { "(1250, -300, 12.5)", "3.214", "2.5", "0.714" },
                { "(100, 0, -10)", "", "2.5", "" } }));
        // The view must hear of every changed cell, or it keeps painting the old texts: the
        // modelled cells of both rows and the residual of the measured one.
        bool covered[2] = { false, false };
        bool residualcovered = false;
        for (const QList<QVariant>& signal : spy) {
            // dataChanged carries the top left and bottom right corners of the changed block, both
            // included. Coverage is gathered over all signals, so one wide block passes as well as
            // a signal for each cell. Column 2 is the modelled value and column 3 the residual.
            const QModelIndex tl = signal[0].toModelIndex(), br = signal[1].toModelIndex();
            for (int r = 0; r < 2; ++r)
                covered[r] = covered[r]
                    || (tl.row() <= r && r <= br.row() && tl.column() <= 2 && 2 <= br.column());
            residualcovered = residualcovered
                || (tl.row() <= 0 && 0 <= br.row() && tl.column() <= 3 && 3 <= br.column());
        }
        QVERIFY(covered[0] && covered[1]);
        QVERIFY(residualcovered);
        // The body still gives 2 mGal, so an offset of -1 brings the modelled value to 1 and the
        // residual to 2.214.
        mw->project()->setManualOffset(-1e-5);
        mw->project()->setOffsetType(MainWindow::MANUAL);
        QCOMPARE(cells(t),
            Cells({ { "(1250, -300, 12.5)", "3.214", "1", "2.214" },
                { "(100, 0, -10)", "", "1", "" } }));

        // Written over the file the set was loaded from. The measured point moves from the first
        // row to the second while the count stays at two, so an old value or an old blank left in
        // place would be seen.
        testsupport::writeObservationFile(dir.path(), QStringLiteral("a.txt"),
            QStringLiteral("Line B"), { "1\t2\t3\t-999999", "4\t5\t6\t7" });
        select(set);
        mw->reloadObservationSetSlot();
        QCOMPARE(cells(t), Cells({ { "(1, 2, 3)", "", "1", "" }, { "(4, 5, 6)", "7", "1", "6" } }));

        // Now the count grows from two to three, so the reload has to add a row as well as replace
        // texts.
        testsupport::writeObservationFile(dir.path(), QStringLiteral("a.txt"),
            QStringLiteral("Line C"), { "8\t9\t10\t11", "12\t13\t14\t15", "16\t17\t18\t-999999" });
        mw->reloadObservationSetSlot();
        QCOMPARE(cells(t),
            Cells({ { "(8, 9, 10)", "11", "1", "10" }, { "(12, 13, 14)", "15", "1", "14" },
                { "(16, 17, 18)", "", "1", "" } }));
    }

    // The figures above the table follow every change, in the display units. Measured 2 and 0
    // against a modelled 1.5: residuals 0.5 and -1.5, mean -0.5, RMS sqrt(1.25) = 1.118, largest
    // 1.5. With the body at 2 mGal: residuals -0.5 and -2.5, mean -1.5, RMS sqrt(3.25) = 1.803.
    void misfitFigures()
    {
        // The third point measures 0, which is a real value and counts, while the second is
        // unmeasured and does not: n is 2.
        ObservationSet* two = addSet(QStringLiteral("two.txt"),
            { "0\t0\t0\t2", "1\t0\t0\t-999999", "2\t0\t0\t0" }, QStringLiteral("Two"));
        QVERIFY(openTable(two));
        QCOMPARE(misfitLabel(two),
            QStringLiteral("RMS 1.12 mGal, mean -0.5 mGal, max |residual| 1.5 mGal, n = 2"));
        // The label shows three significant digits without trailing zeros, so an RMS of 1.803
        // reads 1.8 while 1.118 reads 1.12.
        body->setEffect(2e-5);
        QCOMPARE(misfitLabel(two),
            QStringLiteral("RMS 1.8 mGal, mean -1.5 mGal, max |residual| 2.5 mGal, n = 2"));
        Units::displaygravunit = Units::MPS2;
        // Here the refresh goes through the project and not through the table as in cellTexts().
        // Unlike the cells, the label does use an exponent for small values.
        mw->project()->refreshViews();
        QCOMPARE(misfitLabel(two),
            QStringLiteral(
                "RMS 1.8e-05 m/s^2, mean -1.5e-05 m/s^2, max |residual| 2.5e-05 m/s^2, n = 2"));
    }

    void openTwiceOpensOneWindow()
    {
        // Installed before the table is opened, so that messages from both openings are caught.
        LogView console;
        LogConsole::setConsole(&console);
        QTableWidget* t = openTable(set);
        QVERIFY(t);
        ObservationSetTable* first = mw->tableOf(set);
        // The set is still selected, so this asks for the same table again. The first one must be
        // kept, with a single window in the workspace.
        mw->openObservationSetTable();
        QCOMPARE(mw->tableOf(set), first);
        QCOMPARE(testsupport::workspace(*mw)->subWindowList().size(), 1);
        QVERIFY(!console.logModel()->text().contains(QStringLiteral("overwriting")));
        // The console is a local object, so it is unhooked before it goes out of scope; later
        // messages would otherwise reach a destroyed view.
        LogConsole::setConsole(nullptr);
    }

    void closeThenOpenAgain()
    {
        // QPointer turns null when its object is destroyed, which lets the test ask whether the
        // widgets are gone without touching freed memory.
        QPointer<QTableWidget> t = openTable(set);
        QPointer<QMdiSubWindow> window = mw->tableWindowOf(set);
        QVERIFY(window);
        window->close();
        // close() alone leaves the deletion queued; the checks below hold only after it has run.
        deferredDeletes();
        QVERIFY(!window);
        QVERIFY(!t);
        QVERIFY(!mw->tableOf(set));
        QVERIFY(!mw->tableWindowOf(set));
        body->setEffect(3e-5); // must not reach the destroyed table

        // A new table has to pick up the change made while none was open: 3 + 0.5 = 3.5, and 3.214
        // - 3.5 = -0.286.
        QTableWidget* again = openTable(set);
        QVERIFY(again);
        QCOMPARE(testsupport::workspace(*mw)->subWindowList().size(), 1);
        QCOMPARE(cells(again),
            Cells({ { "(1250, -300, 12.5)", "3.214", "3.5", "-0.286" },
                { "(100, 0, -10)", "", "3.5", "" } }));
    }

    // Every order of the three ways the link can end: the sanitizer build turns any dangling
    // pointer here into a failure.
    void removeSetWhileOpen()
    {
        QPointer<QTableWidget> t = openTable(set);
        QPointer<QMdiSubWindow> window = mw->tableWindowOf(set);
        select(set);
        mw->removeObservationSetSlot();
        QVERIFY(mw->observationSets().empty());
        // Removing the set hides the window at once, but its deletion is still queued. This must
        // therefore be read before the flush, while the window exists.
        QVERIFY(window->isHidden());
        deferredDeletes();
        QVERIFY(!window);
        QVERIFY(!t);
    }

    void clearWhileOpen()
    {
        ObservationSet* other
            = addSet(QStringLiteral("b.txt"), { "0\t0\t0\t1" }, QStringLiteral("Line B"));
        // Two tables are open together, so clearing has to take down both of them and leave no
        // window in the workspace.
        QPointer<QTableWidget> t1 = openTable(set);
        QPointer<QTableWidget> t2 = openTable(other);
        QVERIFY(t1 && t2);
        mw->clearApplication();
        deferredDeletes();
        QVERIFY(!t1);
        QVERIFY(!t2);
        QVERIFY(testsupport::workspace(*mw)->subWindowList().isEmpty());
    }

    void closeWindowThenRemoveSet()
    {
        // The comma operator runs openTable() first and drops its result, so the window is looked
        // up only once it exists.
        QPointer<QMdiSubWindow> window = (openTable(set), mw->tableWindowOf(set));
        window->close();
        deferredDeletes();
        QVERIFY(!window);
        // The set outlives its table window. Removing it now must not reach for the window that is
        // already destroyed.
        select(set);
        mw->removeObservationSetSlot();
        QVERIFY(mw->observationSets().empty());
    }

    void deleteSetDirectly()
    {
        // Without the project: a table whose set is deleted shows it no more and never reaches
        // back to it, which the sanitizer build reports as a use after free.
        ObservationSet* loose = testsupport::loadSet(mw->project(),
            testsupport::writeObservationFile(
                dir.path(), QStringLiteral("c.txt"), QStringLiteral("Loose"), { "0\t0\t0\t1" }));
        auto* table = new ObservationSetTable(mw->project(), loose);
        QPointer<QMdiSubWindow> window = testsupport::workspace(*mw)->addSubWindow(table);
        QCOMPARE(table->tableWidget()->rowCount(), 1);
        // The table must let go of its pointer during this delete, as the next check reads it
        // straight away.
        delete loose;
        QVERIFY(!table->observationSet());
        body->setEffect(4e-5);
        // The row stays after its set is gone. The body change above finds a table without a set,
        // and must neither read the set nor clear the cells.
        QCOMPARE(table->tableWidget()->rowCount(), 1);
        window->close();
        deferredDeletes();
        QVERIFY(!window);
    }

    // A second table of the same set follows the model as well; closing the first leaves it
    // showing, and once the set leaves the model it shows it no more.
    void secondTable()
    {
        openTable(set);
        QPointer<QMdiSubWindow> oldwindow = mw->tableWindowOf(set);
        // Built directly and not through the window's slot, so that a second table of the same set
        // can exist beside the first.
        auto* second = new ObservationSetTable(mw->project(), set);
        QPointer<QMdiSubWindow> newwindow = testsupport::workspace(*mw)->addSubWindow(second);

        oldwindow->close();
        deferredDeletes();
        QVERIFY(!oldwindow);
        // With the first table destroyed, the second must still hear of the change: 4 + 0.5 = 4.5
        // mGal.
        body->setEffect(4e-5);
        QCOMPARE(second->tableWidget()->item(0, 2)->text(), QStringLiteral("4.5"));

        select(set);
        mw->removeObservationSetSlot();
        deferredDeletes();
        // Read after the flush: removing the set must leave this second table alive, only without
        // a set.
        QVERIFY(!second->observationSet());
        // The subwindow owns the table placed in it, so this deletes both, before cleanup() takes
        // the main window down.
        delete newwindow;
    }
};

// Supplies a main() with the application object that widgets need. The moc output is included
// after it because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TestObservationSetTable)
#include "tst_observationsettable.moc"
