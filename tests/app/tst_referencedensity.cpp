/*
 * Drives the main window, its dialogs and its tables to check that a project's reference density
 * turns a sphere's density into a contrast, in the gravity computed, in the texts shown and in the
 * density fit. Each test builds its own window and so its own project and undo stack. A reference
 * is set through a dialog or on the project, read back from the widgets or the gravity effect, and
 * in the end undone or cleared. The display units are shared by the whole process, so they are set
 * again before each test.
 */
#include "app/densityfitui.h"
#include "app/mainwindow.h"
#include "app/massindexitemdelegate.h"
#include "app/massindexmodel.h"
#include "app/observationsettable.h"
#include "model/clouditem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/support/fieldinput.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <cmath>
#include <optional>

Q_DECLARE_METATYPE(std::optional<double>)

// "Model > Reference Density...", the reference in the density fit, and the Mass Index's account
// of rock density and contrast, on the real widgets.
namespace {

const double PI = 3.14159265358979323846;
// In m^3/(kg s^2). The closed forms below are built on it, so it has to agree with the constant
// the program computes with to within the tolerances of those comparisons.
const double G = 6.67408e-11;

// Runs the dialog from the menu and hands it to answer, which presses its buttons.
void runReferenceDialog(MainWindow& w, const std::function<void(QDialog*)>& answer)
{
    QAction* action = testsupport::menuAction(
        w, QStringLiteral("&Model"), QStringLiteral("&Reference Density..."));
    QVERIFY(action);
    // Without this flag a menu action that opens no dialog would pass, since the checks in answer
    // would never run.
    bool answered = false;
    // Set up before the trigger, because a modal dialog keeps trigger() from returning until it
    // closes. The checks inside return only from this lambda, not from the test.
    testsupport::answerModal([&](QWidget* modal) {
        answered = true;
        QDialog* dialog = qobject_cast<QDialog*>(modal);
        QVERIFY(dialog);
        answer(dialog);
        // A check that fails inside answer returns before any button is pressed. Rejecting the
        // dialog then lets trigger() return and the test end, instead of waiting for ever.
        if (dialog->isVisible())
            dialog->reject();
    });
    action->trigger();
    QVERIFY(answered);
}

QLineEdit* referenceField(QDialog* d)
{
    return d->findChild<QLineEdit*>(QStringLiteral("reference"));
}

}

class TestReferenceDensityUI : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so a row that switched to g/cm^3 leaves nothing behind. The
    // third argument is the density unit: 0 for kg/m^3, 1 for g/cm^3.
    void init() { testsupport::setDisplayUnits(1, 0, 0, 0); }
    void cleanupTestCase() { testsupport::setDisplayUnits(0, 0, 0, 0); }

    // Typed in the display density unit, OK sets it as one step that undo takes back; the
    // dialog opened again shows it, and "None" clears it.
    void dialogSetsAndClears_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<double>("si");
        // The last column is what the project must store, in kg/m^3 whatever the unit typed: 2.67
        // g/cm^3 is 2.67 * 1000 = 2670.
        QTest::newRow("kg/m^3") << 0 << "2670"
                                << "kg/m^3" << 2670.0;
        QTest::newRow("g/cm^3") << 1 << "2.67"
                                << "g/cm^3" << 2670.0;
        // A reference below zero is taken as typed, and raises the contrast: 2950 - (-120.5) =
        // 3070.5.
        QTest::newRow("negative") << 0 << "-120.5"
                                  << "kg/m^3" << -120.5;
    }
    void dialogSetsAndClears()
    {
        QFETCH(int, unit);
        QFETCH(QString, typed);
        QFETCH(QString, suffix);
        QFETCH(double, si);
        testsupport::setDisplayUnits(1, 0, unit, 0);
        MainWindow w;
        auto* sphere = new SphereItem(w.project());
        sphere->setCenter(Point(500200, 7000000, -300));
        sphere->setRadius(100);
        sphere->setDensity(2950);
        w.project()->addMassItem(sphere);
        const Point station(500200, 7000000, 120);
        // The effect with no reference, where the whole density of 2950 counts as contrast. The
        // later values are measured against it.
        const double plain = sphere->getGravityEffect(station);
        // Comes after the sphere is added, so that setting the reference is the only change that
        // can make the project unsaved, and undoing it must make it saved again.
        w.project()->setSaved(true);

        runReferenceDialog(w, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Reference Density"));
            QCOMPARE(referenceField(d)->text(), QString());
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("referenceunit"))->text(), suffix);
            testsupport::typeInto(referenceField(d), typed);
            QTest::mouseClick(
                d->findChild<QPushButton*>(QStringLiteral("okbutton")), Qt::LeftButton);
        });
        // Checked first, because the next line dereferences the optional.
        QVERIFY(w.project()->getReferenceDensity());
        TOLVANE_COMPARE(*w.project()->getReferenceDensity(), si, 1e-15);
        // The effect is proportional to the contrast, so a reference of 2670 leaves 280/2950 of
        // it, about 9.5 percent.
        TOLVANE_COMPARE(sphere->getGravityEffect(station), plain * (2950 - si) / 2950, 1e-12);
        QCOMPARE(w.project()->undoStack()->undoText(), QStringLiteral("Set Reference Density"));
        QVERIFY(!w.project()->isSaved());
        w.project()->undoStack()->undo();
        QCOMPARE(w.project()->getReferenceDensity(), std::nullopt);
        // Compared exactly: undo has to bring back the very same computation, not subtract and add
        // the reference with a rounding error.
        TOLVANE_COMPARE_EXACT(sphere->getGravityEffect(station), plain);
        QVERIFY(w.project()->isSaved());
        // Puts the reference back, so that the dialog opened next has a value to show and to
        // clear.
        w.project()->undoStack()->redo();

        runReferenceDialog(w, [&](QDialog* d) {
            // The stored value is converted back for display: 2670 must read 2.67 again when the
            // unit is g/cm^3.
            QCOMPARE(referenceField(d)->text(), typed);
            QTest::mouseClick(
                d->findChild<QPushButton*>(QStringLiteral("nonebutton")), Qt::LeftButton);
            // "None" only empties the field; the dialog stays open, and it is OK that applies the
            // empty field as no reference.
            QCOMPARE(referenceField(d)->text(), QString());
            QTest::mouseClick(
                d->findChild<QPushButton*>(QStringLiteral("okbutton")), Qt::LeftButton);
        });
        QCOMPARE(w.project()->getReferenceDensity(), std::nullopt);
        QCOMPARE(w.project()->undoStack()->undoText(), QStringLiteral("Clear Reference Density"));
        TOLVANE_COMPARE_EXACT(sphere->getGravityEffect(station), plain);

        // Cancel changes nothing, whatever was typed.
        const int steps = w.project()->undoStack()->count();
        runReferenceDialog(w, [&](QDialog* d) {
            testsupport::typeInto(referenceField(d), typed);
            QTest::mouseClick(
                d->findChild<QPushButton*>(QStringLiteral("cancelbutton")), Qt::LeftButton);
        });
        QCOMPARE(w.project()->getReferenceDensity(), std::nullopt);
        // The reference was already clear, so the count is needed as well: it shows that not even
        // a step without effect was added.
        QCOMPARE(w.project()->undoStack()->count(), steps);
    }

    // The Mass Index's tool tip gives rock density and contrast under a reference, and that a
    // point mass takes none; without a reference it says nothing of either.
    void massIndexShowsBoth()
    {
        MainWindow w;
        auto* sphere = new SphereItem(w.project());
        sphere->setName(QStringLiteral("Massive sulphide"));
        sphere->setDensity(3120);
        w.project()->addMassItem(sphere);
        auto* cloud = new CloudItem(w.project());
        cloud->setName(QStringLiteral("Ore lens"));
        cloud->setPoints({ Point(0, 0, 0) });
        cloud->setPointmass(576000);
        w.project()->addMassItem(cloud);
        auto* light = new SphereItem(w.project());
        light->setName(QStringLiteral("Salt"));
        light->setDensity(2200);
        w.project()->addMassItem(light);
        MassIndexModel* model = testsupport::massIndexModel(w);
        // Asks the model anew at each call, so the texts follow the project's state at that
        // moment. Rows are in the order of adding: sphere, cloud, salt.
        const auto tip = [model](int row) {
            return model->data(model->index(row), Qt::ToolTipRole).toString();
        };
        QCOMPARE(tip(0), QString());
        QCOMPARE(tip(1), QString());
        w.project()->setReferenceDensity(2670.0);
        QCOMPARE(tip(0), QStringLiteral("Density 3120 kg/m^3 (contrast +450 against 2670)"));
        QCOMPARE(tip(1),
            QStringLiteral("Point mass 576000 kg (no reference density applies to a point mass)"));
        QCOMPARE(tip(2), QStringLiteral("Density 2200 kg/m^3 (contrast -470 against 2670)"));
        // A contrast of zero is still shown, and with a plus sign.
        sphere->setDensity(2670);
        QCOMPARE(tip(0), QStringLiteral("Density 2670 kg/m^3 (contrast +0 against 2670)"));
        // One undo takes back the reference, which shows that setDensity() on the item put no step
        // of its own above it.
        w.project()->undoStack()->undo();
        QCOMPARE(tip(0), QString());
    }

    // Where the row has room beside the whole name, it ends in the density and contrast: dark
    // text pixels at its right end under a reference, the background without one. The short
    // text says the same as the tool tip.
    void massIndexRowEndsInTheDensity()
    {
        MainWindow w;
        // Attached before the sphere is added, so that it also watches the row being inserted and
        // the changes that follow.
        QAbstractItemModelTester tester(testsupport::massIndexModel(w));
        auto* sphere = new SphereItem(w.project());
        sphere->setName(QStringLiteral("Ore"));
        sphere->setDensity(3120);
        w.project()->addMassItem(sphere);
        w.resize(1200, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QListView* view = testsupport::massIndexView(w);
        // As wide as a user drags the dock out for it.
        view->setFixedWidth(420);
        // Lets the new width reach the layout before any row is measured.
        QApplication::processEvents();
        MassIndexModel* model = testsupport::massIndexModel(w);
        // Looks for text in a strip at the right end of the row, by counting pixels of lightness
        // below 100 out of 255. This relies on a light background: a dark one would count as text.
        const auto darkAtTheEnd = [&]() {
            // Laid out afresh, so that the rectangle of the row fits what is then painted.
            view->doItemsLayout();
            const QRect row = view->visualRect(model->index(0));
            const QImage img = view->viewport()->grab().toImage();
            // Cut to the image, since pixelColor() must not be asked for a pixel outside it.
            const QRect end = MassIndexItemDelegate::densityRect(row, 60).intersected(img.rect());
            int dark = 0;
            for (int y = end.top(); y <= end.bottom(); ++y)
                for (int x = end.left(); x <= end.right(); ++x)
                    dark += img.pixelColor(x, y).lightness() < 100 ? 1 : 0;
            return dark > 0;
        };
        QCOMPARE(model->getDensityText(model->index(0)), QString());
        QVERIFY(!darkAtTheEnd());
        w.project()->setReferenceDensity(2670.0);
        QCOMPARE(model->getDensityText(model->index(0)), QStringLiteral("3120 kg/m^3 (+450)"));
        QVERIFY(darkAtTheEnd());
        w.project()->undoStack()->undo();
        QVERIFY(!darkAtTheEnd());
    }

    // The data table's modelled column follows the reference: the sphere's closed form for its
    // contrast, and for its density as a contrast once the reference is undone.
    void dataTableFollowsTheReference()
    {
        testsupport::setDisplayUnits(1, 0, 0, 0);
        QTemporaryDir dir;
        MainWindow w;
        Project* project = w.project();
        auto* sphere = new SphereItem(project);
        const Point centre(500700, 7000010, -220);
        sphere->setCenter(centre);
        sphere->setRadius(90);
        sphere->setDensity(3120);
        project->addMassItem(sphere);
        const Point station(500640, 7000000, 121.5);
        project->addObservationSet(testsupport::loadSet(project,
            testsupport::writeObservationRows(
                dir, QStringLiteral("line"), { { station.x, station.y, station.z, 0.25 } })));
        // With a fixed offset of zero the modelled column holds the sphere's attraction alone,
        // which is what the closed form gives.
        project->setManualOffset(0);
        project->setOffsetType(Project::MANUAL);
        testsupport::obsIndexList(w)->setCurrentRow(0);
        w.openObservationSetTable();
        QVERIFY(w.tableOf(project->observationSets().front()));
        QTableWidget* table = w.tableOf(project->observationSets().front())->tableWidget();
        // Found by its heading, so the test does not depend on the order of the columns.
        int column = -1;
        for (int c = 0; c < table->columnCount(); ++c)
            if (table->horizontalHeaderItem(c)->text().startsWith(QLatin1String("Modelled")))
                column = c;
        QVERIFY(column >= 0);
        // The vertical attraction of a uniform sphere, as of a point mass at its centre; 1e5 turns
        // m/s^2 into mGal. Here dz is 121.5 + 220 = 341.5 and r about 346.9, which gives about
        // 0.520 for 3120 and 0.075 for 450.
        const auto closed = [&](double contrast) {
            const double dx = station.x - centre.x, dy = station.y - centre.y,
                         dz = station.z - centre.z;
            const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
            return 1e5 * G * 4.0 / 3.0 * PI * 90 * 90 * 90 * contrast * dz / (r * r * r);
        };
        const auto shown = [&]() { return table->item(0, column)->text().toDouble(); };
        TOLVANE_COMPARE(shown(), closed(3120), 1e-5);
        // Nothing reopens or refills the table here: it has to notice the change by itself, and
        // again at the undo.
        project->setReferenceDensity(2670.0);
        TOLVANE_COMPARE(shown(), closed(450), 1e-5);
        project->undoStack()->undo();
        TOLVANE_COMPARE(shown(), closed(3120), 1e-5);
    }

    // The fit dialog sets the reference (one step), says what the bounds mean, and fits rock
    // densities: a sphere 450 kg/m^3 denser than 2670 is found at 3120.
    void fitDialogSetsTheReference()
    {
        testsupport::setDisplayUnits(0, 0, 0, 0);
        QTemporaryDir dir;
        MainWindow w;
        Project* project = w.project();
        auto* sphere = new SphereItem(project);
        sphere->setName(QStringLiteral("Ore"));
        const Point centre(500700, 7000010, -220);
        sphere->setCenter(centre);
        sphere->setRadius(90);
        // Well away from the 3120 expected, so a fit that leaves the density as it was cannot
        // pass.
        sphere->setDensity(2500);
        project->addMassItem(sphere);
        std::vector<testsupport::ObservationRow> rows;
        // 41 stations 35 m apart, at heights from 118 to 122. The one at i = 20 has the sphere's
        // easting, 500700, so the line covers both flanks of the anomaly. The values are those of
        // a contrast of 450, without noise.
        for (int i = 0; i <= 40; ++i) {
            const Point p(500000 + 35.0 * i, 7000000, 118 + i % 5);
            const double dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
            const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
            rows.push_back({ p.x, p.y, p.z,
                1e5 * G * 4.0 / 3.0 * PI * 90 * 90 * 90 * 450 * dz / (r * r * r) });
        }
        project->addObservationSet(testsupport::loadSet(
            project, testsupport::writeObservationRows(dir, QStringLiteral("line"), rows)));
        project->setManualOffset(0);
        project->setOffsetType(Project::MANUAL);

        // Shown without exec(), so the test goes on and works the dialog directly.
        DensityFitUI dialog(nullptr, project);
        dialog.show();
        QTableWidget* table = dialog.findChild<QTableWidget*>(QStringLiteral("bodies"));
        QLineEdit* field = dialog.findChild<QLineEdit*>(QStringLiteral("referencedensity"));
        QVERIFY(field);
        QCOMPARE(field->text(), QString());
        QCOMPARE(table->horizontalHeaderItem(DensityFitUI::LowerColumn)->text(),
            QStringLiteral("Lower bound"));
        const int steps = project->undoStack()->count();
        testsupport::typeInto(field, QStringLiteral("2670"));
        // Losing the focus can make the field emit editingFinished() itself; the explicit emit
        // serves when the field never had it. Whether the signal comes once or twice, the
        // reference must be set in one step.
        field->clearFocus();
        emit field->editingFinished();
        QCOMPARE(project->getReferenceDensity(), std::optional<double>(2670.0));
        QCOMPARE(project->undoStack()->count(), steps + 1);
        // Under a reference the bounds limit the contrast, not the density, and the headings have
        // to say so.
        QCOMPARE(table->horizontalHeaderItem(DensityFitUI::LowerColumn)->text(),
            QStringLiteral("Lower contrast"));
        QCOMPARE(table->horizontalHeaderItem(DensityFitUI::UpperColumn)->text(),
            QStringLiteral("Upper contrast"));

        // Leaves the sphere's density as the only unknown.
        dialog.findChild<QCheckBox*>(QStringLiteral("fitoffset"))->setChecked(false);
        QTest::mouseClick(
            dialog.findChild<QPushButton*>(QStringLiteral("computebutton")), Qt::LeftButton);
        bool ok = false;
        // ok tells a number from any other text in the cell, and the check below prints that text
        // when it fails.
        const double fitted = table->item(0, DensityFitUI::FittedColumn)->text().toDouble(&ok);
        QVERIFY2(ok, qPrintable(table->item(0, DensityFitUI::FittedColumn)->text()));
        // The fit finds the contrast of 450, and the column shows the rock density: 2670 + 450.
        TOLVANE_COMPARE(fitted, 3120, 1e-6);
        // A contrast bound of 300 holds it at 2970.
        testsupport::typeInto(
            qobject_cast<QLineEdit*>(table->cellWidget(0, DensityFitUI::UpperColumn)),
            QStringLiteral("300"));
        // The data ask for 450, so the bound of 300 is what stops the fit: 2670 + 300 = 2970.
        QTest::mouseClick(
            dialog.findChild<QPushButton*>(QStringLiteral("computebutton")), Qt::LeftButton);
        QCOMPARE(table->item(0, DensityFitUI::FittedColumn)->text(), QStringLiteral("2970"));

        // Emptied, the field clears the reference as a step of its own.
        field->clear();
        // clear() does not emit editingFinished(), so the signal that makes the dialog take the
        // empty field is sent by hand.
        emit field->editingFinished();
        QCOMPARE(project->getReferenceDensity(), std::nullopt);
        QCOMPARE(project->undoStack()->undoText(), QStringLiteral("Clear Reference Density"));
        QCOMPARE(table->horizontalHeaderItem(DensityFitUI::LowerColumn)->text(),
            QStringLiteral("Lower bound"));
    }
};

// Creates the QApplication the widgets need before the tests run. The moc file is included after
// it because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestReferenceDensityUI)
#include "tst_referencedensity.moc"
