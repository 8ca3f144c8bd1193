/*
 * Exercises a set's regional, a polynomial in the distance along the line, from entry in a dialog
 * to its use in the data table, the profile preview and the density fit. Each test starts on a new
 * main window from init(), puts its sets and bodies into that window's project, works the widgets
 * by object name, and then reads the result back from the project, its undo stack or the widgets.
 * The project holds SI values while the widgets show display units, so expected numbers often
 * differ by 1 mGal = 1e-5 m/s^2.
 */
#include "app/densityfitui.h"
#include "app/mainwindow.h"
#include "app/observationsetlist.h"
#include "app/observationsettable.h"
#include "app/regionalui.h"
#include "crosssection/crosssection.h"
#include "crosssection/profilegraph.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/fieldinput.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/observationrow.h"
#include "tests/support/regionalline.h"
#include "tests/support/testsupport.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

// The regional on the real widgets: its dialog from the set list, the data table's columns and
// the density fit dialog that fits it.
class TestRegionalUI : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Replaced for each test, while dir lasts as long as the test object. Pointers to sets, bodies
    // or tables taken through this window are for use within one test only.
    std::unique_ptr<MainWindow> mw;

    // The regional action and openObservationSetTable() take no set argument, so the tests make
    // the set's entry current first. The set must already be in the project to have an entry.
    void select(ObservationSet* s)
    {
        testsupport::obsIndexList(*mw)->setCurrentItem(mw->listEntryOf(s));
    }

    // Matches the object name rather than the visible text, and returns null when no action has
    // it, so callers check the result before use.
    static QAction* regionalAction(MainWindow& w)
    {
        for (QAction* a : testsupport::obsIndexList(w)->actions())
            if (a->objectName() == QLatin1String("regionalaction"))
                return a;
        return nullptr;
    }

    // Each line holds x, y, z and gravity, separated by tabs. The set is loaded for the project
    // and then added to it, so the returned set already has its list entry.
    ObservationSet* addSet(const QString& name, const QStringList& lines)
    {
        ObservationSet* s = testsupport::loadSet(mw->project(),
            testsupport::writeObservationFile(dir.path(), name + ".txt", name, lines));
        mw->project()->addObservationSet(s);
        return s;
    }

private slots:
    void init()
    {
        mw = std::make_unique<MainWindow>();
        // The display units are static and outlive the window, so they are set here rather than
        // inherited from the test before.
        Units::displaygravunit = Units::MGAL;
        Units::displaydistanceunit = Units::METER;
    }

    void cleanup()
    {
        mw.reset();
        // Qt Test runs cleanup() even after a failed check has ended a test early, so the feet set
        // by dialogSetsTheRegional() cannot reach the next test.
        Units::displaydistanceunit = Units::METER;
    }

    // "Regional..." asks for the order and the coefficients in display units (here mGal per
    // foot^k), and gives the set its regional in SI as one step.
    void dialogSetsTheRegional()
    {
        Units::displaydistanceunit = Units::FOOT;
        ObservationSet* set = addSet(QStringLiteral("L10"),
            { "512000\t7034000\t310\t12.1", "512500\t7034000\t312\t12.4",
                "513000\t7034000\t315\t12.9" });
        select(set);
        QAction* action = regionalAction(*mw);
        QVERIFY(action && action->isEnabled());
        // A failed check inside the lambda returns from the lambda only. This flag stays false
        // then, and also when no dialog appears.
        bool answered = false;
        // The answer has to be armed before trigger(), because the modal dialog holds up the call
        // until it is closed.
        testsupport::answerModal([&answered](QWidget* w) {
            auto* dialog = qobject_cast<RegionalUI*>(w);
            QVERIFY(dialog);
            auto* order = dialog->findChild<QComboBox*>(QStringLiteral("regionalorder"));
            QCOMPARE(order->currentIndex(), 0);
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("coefficientunit2"))->text(),
                QStringLiteral("mGal/ft^2"));
            // The index is one above the order, since index 0 stands for no regional. Index 3 is
            // thus order 2, which uses coefficients 0 to 2 and leaves coefficient3 disabled.
            order->setCurrentIndex(3);
            QVERIFY(!dialog->findChild<QLineEdit*>(QStringLiteral("coefficient3"))->isEnabled());
            testsupport::typeInto(
                dialog->findChild<QLineEdit*>(QStringLiteral("coefficient0")), "12.5");
            testsupport::typeInto(
                dialog->findChild<QLineEdit*>(QStringLiteral("coefficient1")), "0.002");
            testsupport::typeInto(
                dialog->findChild<QLineEdit*>(QStringLiteral("coefficient2")), "-1e-7");
            QTest::mouseClick(
                dialog->findChild<QCheckBox*>(QStringLiteral("regionalfit")), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                Qt::LeftButton);
            answered = true;
        });
        // Counted after the set was added, so the difference below is the dialog's step alone.
        const int steps = mw->project()->undoStack()->count();
        action->trigger();
        QVERIFY(answered);
        QVERIFY(set->hasRegional());
        const Regional& r = *set->getRegional();
        QCOMPARE(r.order, 2);
        QVERIFY(r.fitted);
        // Coefficient k is divided by 0.3048^k to go from feet to metres: 0.002 mGal/ft becomes
        // 2e-8 / 0.3048, about 6.56e-8 m/s^2 per metre.
        TOLVANE_COMPARE(r.coefficients[0], 12.5e-5, 1e-12);
        TOLVANE_COMPARE(r.coefficients[1], 0.002e-5 / 0.3048, 1e-12);
        TOLVANE_COMPARE(r.coefficients[2], -1e-7 * 1e-5 / (0.3048 * 0.3048), 1e-12);
        QCOMPARE(mw->project()->undoStack()->count(), steps + 1);
        mw->project()->undoStack()->undo();
        QVERIFY(!set->hasRegional());
    }

    // A set of one station has no line to measure along: orders above 0 are not offered, and
    // the dialog says why.
    void oneStationOffersOnlyOrderZero()
    {
        ObservationSet* set = addSet(QStringLiteral("Base"), { "512000\t7034000\t310\t12.1" });
        // Built directly and not run as a modal dialog, so its widgets can be inspected without
        // arming an answer.
        RegionalUI dialog(mw.get(), set);
        auto* order = dialog.findChild<QComboBox*>(QStringLiteral("regionalorder"));
        auto* model = qobject_cast<QStandardItemModel*>(order->model());
        QVERIFY(model->item(0)->isEnabled());
        QVERIFY(model->item(1)->isEnabled());
        // Rows 2 to 4 are orders 1 to 3; "no regional" and order 0 stay available above them.
        for (int i = 2; i <= 4; ++i)
            QVERIFY(!model->item(i)->isEnabled());
        // isVisible() is false for a child of a window that is not shown, so the note can only be
        // checked after this.
        dialog.show();
        auto* note = dialog.findChild<QLabel*>(QStringLiteral("regionalnote"));
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().contains(QStringLiteral("only order 0")), qPrintable(note->text()));
    }

    // The data table of a set with a regional: a "Regional" column, and residual = measured -
    // modelled - regional, the offset left out.
    void tableShowsRegionalAndResidual()
    {
        auto* body = new testsupport::ConstantItem(mw->project(), 1e-5);
        mw->project()->addMassItem(body);
        // An offset of 0.5 mGal that must stay out of the columns while the set has a regional,
        // and come back once it is removed.
        mw->project()->setManualOffset(0.5e-5);
        mw->project()->setOffsetType(MainWindow::MANUAL);
        // 0, 1000 and 2000 m along the line (due east).
        ObservationSet* set = addSet(QStringLiteral("L20"),
            { "512000\t7034000\t310\t4", "513000\t7034000\t312\t6.5",
                "514000\t7034000\t315\t-999999" });
        Regional regional;
        regional.order = 1;
        // In SI: 2 mGal at the first station, plus 0.001 mGal per metre.
        regional.coefficients = { 2e-5, 1e-8 };
        mw->project()->setRegional(set, regional);
        select(set);
        mw->openObservationSetTable();
        QTableWidget* t = mw->tableOf(set)->tableWidget();
        QCOMPARE(t->columnCount(), 5);
        QCOMPARE(t->horizontalHeaderItem(3)->text(), QStringLiteral("Regional (mGal)"));
        QCOMPARE(t->horizontalHeaderItem(4)->text(), QStringLiteral("Residual (mGal)"));
        // Modelled: the body alone (1 mGal); regional 2 + 0.001 d mGal; residual 4 - 1 - 2 and
        // 6.5 - 1 - 3.
        const QStringList modelled { "1", "1", "1" }, regionals { "2", "3", "4" },
            residuals { "1", "2.5", "" };
        // The third station, with -999999 as its measured value, still gets modelled and regional
        // values, but its residual cell is empty.
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(t->item(r, 2)->text(), modelled[r]);
            QCOMPARE(t->item(r, 3)->text(), regionals[r]);
            QCOMPARE(t->item(r, 4)->text(), residuals[r]);
        }
        // Taken away, the table is as it always was: the offset back in the modelled value.
        mw->project()->setRegional(set, std::nullopt);
        // The table is still open and is read through the same pointer, so it has to follow the
        // change in place. The residual moves back to column 3: 4 - (1 + 0.5) = 2.5.
        QCOMPARE(t->columnCount(), 4);
        QCOMPARE(t->item(0, 2)->text(), QStringLiteral("1.5"));
        QCOMPARE(t->item(0, 3)->text(), QStringLiteral("2.5"));
    }

    // While a body is dragged, the profile's preview keeps a set with a regional on it, not on
    // the offset that the preview estimates: its misfit is that of the release.
    void previewKeepsTheRegional()
    {
        Project* project = mw->project();
        mw->resize(1400, 1000);
        mw->show();
        const Point start(0, 0, 0);
        SphereItem* sphere = testsupport::addDeepSphere(*project, Point(500, 0, 300), 0);
        const testsupport::RegionalLine line = testsupport::addRegionalLine(*project, dir,
            QStringLiteral("L40"), sphere, 2000, { 5e-4, 2e-8 }, start, 90, 1000, 201);
        // Differs from the 2000 the line was made with, so a real misfit remains and the relative
        // comparison below has something to measure.
        sphere->setDensity(1000);
        Regional regional;
        regional.order = 1;
        regional.coefficients = { 5e-4, 2e-8 };
        project->setRegional(line.set, regional);
        CrossSection* cs = testsupport::openEastSection(*mw);
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        QApplication::processEvents();
        ProfileGraph* graph = sectionparts::graph(cs);

        project->beginInteractiveEdit();
        // The sphere is not moved again before the release, so both misfits belong to the same
        // position and differ only in how they were computed.
        sphere->setCenter(Point(520, 0, -1150));
        QApplication::processEvents();
        QVERIFY(graph->isPreview());
        // Taken before endInteractiveEdit(), after which the graph gives the exact misfit.
        const Misfit preview = graph->getMisfit();
        project->endInteractiveEdit();
        QApplication::processEvents();
        const Misfit exact = graph->getMisfit();
        QVERIFY2(std::abs(preview.rms - exact.rms) <= 0.02 * exact.rms,
            qPrintable(QStringLiteral("preview %1, exact %2").arg(preview.rms).arg(exact.rms)));
    }

    // "Fit Densities" fits the density and a regional marked to be fitted; Apply is one step.
    void densityFitFitsTheRegional()
    {
        Project* project = mw->project();
        const Point start(512340.5, 7034210.25, 0);
        SphereItem* sphere
            = testsupport::addDeepSphere(*project, Point(start.x + 2500, start.y, 300), 0);
        // At d = 5000 m these terms give 10 - 2 + 1.25 = 9.25 mGal.
        const std::vector<double> truth { 1e-4, -4e-9, 5e-13 };
        const testsupport::RegionalLine line = testsupport::addRegionalLine(
            *project, dir, QStringLiteral("L30"), sphere, 350, truth, start, 90, 5000, 51);
        // Density and coefficients all start from zero, so the values checked after Apply can only
        // come from the fit.
        sphere->setDensity(0);
        Regional marked;
        marked.order = 2;
        // A regional of order n has n + 1 coefficients, here three.
        marked.coefficients = { 0, 0, 0 };
        marked.fitted = true;
        project->setRegional(line.set, marked);
        const int steps = project->undoStack()->count();

        DensityFitUI d(mw.get(), project);
        auto* sets = d.findChild<QListWidget*>(QStringLiteral("sets"));
        QVERIFY2(sets->item(0)->text().contains(QStringLiteral("regional of order 2, fitted")),
            qPrintable(sets->item(0)->text()));
        QTest::mouseClick(
            d.findChild<QPushButton*>(QStringLiteral("computebutton")), Qt::LeftButton);
        const QString shown = d.findChild<QLabel*>(QStringLiteral("resultlabel"))->text();
        // The label is in display units: c0 = 1e-4 m/s^2 reads as 10 mGal.
        QVERIFY2(
            shown.contains(QStringLiteral("Regional of \"L30\": c0 = 10 mGal")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("(held)")), qPrintable(shown));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("applybutton")), Qt::LeftButton);
        TOLVANE_COMPARE(sphere->getDensity(), 350, 1e-6);
        for (int k = 0; k < 3; ++k)
            TOLVANE_COMPARE(
                line.set->getRegional()->coefficients[size_t(k)], truth[size_t(k)], 1e-5);
        QCOMPARE(project->undoStack()->count(), steps + 1);
        // One undo must put back the density and the coefficients together, as Apply changed both
        // in a single step.
        project->undoStack()->undo();
        QCOMPARE(sphere->getDensity(), 0.0);
        QCOMPARE(line.set->getRegional()->coefficients, (std::vector<double> { 0, 0, 0 }));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output is included at the end, where
// the class is complete.
QTEST_MAIN(TestRegionalUI)
#include "tst_regionalui.moc"
