/*
 * Opens the dialogs of a real MainWindow, presses their buttons and checks what is left in the
 * project, the tables and the sections. Each test builds its own window and hands answer() a
 * callback before the call that opens a modal dialog, because that call comes back only once the
 * dialog is closed. The callback inspects the open dialog and usually presses Apply or Cancel,
 * then the test looks at the lasting state. A failed check inside a callback only leaves the
 * callback, so tests whose callbacks compare anything ask QTest::currentTestFailed() afterwards.
 * The display units are static members of Units, shared by all windows and projects, and are
 * therefore reset around the tests.
 */
#include "app/mainwindow.h"
#include "app/massindexmodel.h"
#include "app/observationsettable.h"
#include "crosssection/crosssection.h"
#include "editors/editclouditemui.h"
#include "editors/editcylinderitemui.h"
#include "editors/editpolygonprismitemui.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "tests/editors/editortest.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using editortest::answer;

// The main window's chooser of a new body's kind, the Add buttons and the Mass Index opening each
// body's editor, the display-units dialog and the help window. The editors themselves are tested
// in tests/editors.
class TestMainDialogs : public QObject
{
    Q_OBJECT

private:
    // The kind of editor a dialog is, by its class or, for the sphere, its form.
    static QString editorKind(QDialog* d)
    {
        if (qobject_cast<EditCylinderItemUI*>(d))
            return QStringLiteral("CylinderItem");
        if (qobject_cast<EditPolygonPrismItemUI*>(d))
            return QStringLiteral("PolygonPrismItem");
        if (qobject_cast<EditCloudItemUI*>(d))
            return QStringLiteral("CloudItem");
        // The sphere's editor is told by a child named "radius" together with the window title, so
        // another dialog with a radius field is not taken for it. The strings returned here are
        // spelled like the bodies' getType(), which lets the tests compare the two directly.
        if (d->findChild<QWidget*>(QStringLiteral("radius"))
            && d->windowTitle() == QLatin1String("Edit Sphere Item"))
            return QStringLiteral("SphereItem");
        return QStringLiteral("unknown");
    }
    // Column titles of the set's table, from left to right. The table must already be open, since
    // the result of tableOf() is used without a check.
    static QStringList headers(MainWindow& w, ObservationSet* set)
    {
        QStringList out;
        QTableWidget* t = w.tableOf(set)->tableWidget();
        for (int c = 0; c < t->columnCount(); ++c)
            out << t->horizontalHeaderItem(c)->text();
        return out;
    }
    // Packs the four unit boxes into one string, so that a single comparison covers their entries,
    // their order and the current choice. Each box gives its entries joined by '|', then '@' and
    // the current index: "m/s^2|mGal@1" is a box with two entries showing mGal. The boxes follow
    // in the order of the name list, separated by spaces.
    static QString comboState(QDialog* d)
    {
        QStringList out;
        for (const char* name : { "acceleration", "distance", "density", "mass" }) {
            QComboBox* c = d->findChild<QComboBox*>(QString::fromLatin1(name));
            QStringList items;
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
            out << items.join(QLatin1Char('|')) + QLatin1Char('@')
                    + QString::number(c->currentIndex());
        }
        return out.join(QLatin1Char(' '));
    }

private slots:
    // Runs before every test function and every data row. Without it a unit chosen in one test,
    // such as the feet in cancelChangesNothing(), would change what the next one reads.
    void init() { editortest::siUnits(); }
    void cleanupTestCase() { editortest::siUnits(); }

    // The first column is the object name of the button in the chooser, the second the kind that
    // both editorKind() and getType() report.
    void chooserCreatesEachKind_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("type");
        QTest::newRow("sphere") << "createSphere"
                                << "SphereItem";
        QTest::newRow("cylinder") << "createCylinder"
                                  << "CylinderItem";
        QTest::newRow("prism") << "createPolygonPrism"
                               << "PolygonPrismItem";
        QTest::newRow("cloud") << "createCloud"
                               << "CloudItem";
    }
    void chooserCreatesEachKind()
    {
        QFETCH(QString, button);
        QFETCH(QString, type);
        MainWindow w;
        // The chooser is modal but does not block here: trigger() returns while it is still open,
        // so it can be looked up directly and needs no answer().
        testsupport::menuAction(w, "&Add", "&Mass Item")->trigger();
        // A QPointer turns null when the dialog is deleted, which the callback and the last check
        // of this test rely on.
        QPointer<QDialog> chooser = w.findChild<QDialog*>(QStringLiteral("CreateMassUIClass"));
        QVERIFY(chooser);
        QVERIFY(chooser->isVisible());
        QVERIFY(chooser->isModal());
        QCOMPARE(chooser->windowTitle(), QStringLiteral("Create Mass Item"));
        // Equal minimum and maximum sizes mean that the user cannot resize the chooser.
        QCOMPARE(chooser->minimumSize(), QSize(301, 141));
        QCOMPARE(chooser->maximumSize(), QSize(301, 141));
        QPushButton* create = chooser->findChild<QPushButton*>(button);
        QVERIFY(create);
        QCOMPARE(create->text(), QStringLiteral("Create"));

        // Both start at values the later checks reject, so the test also fails if no editor opens
        // and the callback never runs.
        bool chooseropen = false;
        int bodies = -1;
        answer([&](QDialog* d) {
            chooseropen = chooser && chooser->isVisible();
            bodies = int(w.project()->bodies().size());
            QCOMPARE(editorKind(d), type);
            testsupport::clickButton(d, "cancelbutton");
        });
        // Returns after the callback has cancelled the editor, so what follows sees the state
        // after the cancel.
        create->click();
        QVERIFY(!QTest::currentTestFailed());
        // The body was listed while its editor was open, and the chooser waited for the editor;
        // the cancelled editor took the new body away again.
        QVERIFY(chooseropen);
        QCOMPARE(bodies, 1);
        QVERIFY(w.project()->bodies().empty());
        // Creating and cancelling must not leave a step that undo could bring back.
        QCOMPARE(w.project()->undoStack()->count(), 0);
        // The chooser is deleted through a deferred delete, which waits for the event loop. No
        // loop runs at this point of the test, so the pending deletions are carried out by hand
        // before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!chooser);
    }

    // Each kind's tool bar button opens its editor on a new body in the first colour of the
    // palette; cancelled, it leaves no body, no row, no step and the project as saved.
    void toolBarButtonOpensANewBody_data()
    {
        // Here the first column is the text of the tool bar action, not an object name as in the
        // chooser's data.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("type");
        QTest::newRow("sphere") << "Add Sphere"
                                << "SphereItem";
        QTest::newRow("cylinder") << "Add Cylinder"
                                  << "CylinderItem";
        QTest::newRow("prism") << "Add Polygon Prism"
                               << "PolygonPrismItem";
        QTest::newRow("cloud") << "Add Point Cloud"
                               << "CloudItem";
    }
    void toolBarButtonOpensANewBody()
    {
        QFETCH(QString, button);
        QFETCH(QString, type);
        MainWindow w;
        // A marked change would otherwise go unnoticed: the check of isSaved() at the end means
        // something only if the project counted as saved before the button was pressed.
        w.project()->setSaved(true);
        QAction* add = testsupport::toolBarAction(w, button);
        QVERIFY(add);
        // The checks after the trigger all expect an empty project and would pass if the button
        // did nothing, so the callback records that an editor really came up.
        bool opened = false;
        answer([&](QDialog* d) {
            opened = true;
            QCOMPARE(editorKind(d), type);
            QCOMPARE(int(w.project()->bodies().size()), 1);
            QCOMPARE(w.project()->bodies()[0]->getType(), type);
            // The Mass Index already has the body's row while the editor is open; the cancel has
            // to remove both the body and the row.
            QCOMPARE(testsupport::massIndexModel(w)->rowCount(), 1);
            QCOMPARE(editortest::iconColor(d), QColor(0xCC, 0x66, 0x77));
            testsupport::clickButton(d, "cancelbutton");
        });
        add->trigger();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(opened);
        QVERIFY(w.project()->bodies().empty());
        QCOMPARE(testsupport::massIndexModel(w)->rowCount(), 0);
        QCOMPARE(w.project()->undoStack()->count(), 0);
        QVERIFY(w.project()->isSaved());
    }

    void chooserClosedCreatesNothing()
    {
        MainWindow w;
        testsupport::menuAction(w, "&Add", "&Mass Item")->trigger();
        QDialog* chooser = w.findChild<QDialog*>(QStringLiteral("CreateMassUIClass"));
        QVERIFY(chooser);
        // Closing the chooser without pressing a Create button is enough to have it deleted. The
        // lookup by name after the deferred deletes finds nothing, so no hidden chooser stays
        // behind as a child of the window.
        QVERIFY(chooser->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w.findChild<QDialog*>(QStringLiteral("CreateMassUIClass")));
        QVERIFY(w.project()->bodies().empty());
    }

    // A double click on a body's name opens the editor of its kind.
    void doubleClickOpensTheMatchingEditor()
    {
        MainWindow w;
        w.show();
        w.project()->addMassItem(new CloudItem(w.project()));
        w.project()->addMassItem(new SphereItem(w.project()));
        w.project()->addMassItem(new PolygonPrismItem(w.project()));
        w.project()->addMassItem(new CylinderItem(w.project()));
        for (int row = 0; row < 4; ++row) {
            // Declared inside the loop so that it starts empty for each row. A double click that
            // opens no editor then fails the comparison instead of passing on the previous row's
            // kind.
            QString kind;
            answer([&kind](QDialog* d) {
                kind = editorKind(d);
                testsupport::clickButton(d, "cancelbutton");
            });
            QVERIFY(testsupport::doubleClickBody(w, row));
            // Relies on the rows of the Mass Index standing in the order in which the project
            // lists its bodies.
            QCOMPARE(kind, w.project()->bodies()[size_t(row)]->getType());
        }
    }

    void editWithoutCurrentRowDoesNothing()
    {
        MainWindow w;
        w.project()->addMassItem(new SphereItem(w.project()));
        QAction* edit = testsupport::massIndexAction(w, QStringLiteral("Edit..."));
        QVERIFY(edit);
        // Clears the current row explicitly, so the test does not depend on whether adding a body
        // makes it current. The second half of the test shows that the action works at all;
        // without it a dead menu entry would pass here.
        testsupport::massIndexView(w)->setCurrentIndex(QModelIndex());
        QVERIFY(!editortest::opensModal([edit]() { edit->trigger(); }));
        // The same entry with the row chosen does open the editor.
        testsupport::massIndexView(w)->setCurrentIndex(testsupport::massIndexModel(w)->index(0));
        QVERIFY(editortest::opensModal([edit]() { edit->trigger(); }));
    }

    void unitsReachTablesAndSections()
    {
        // Two sets, each with its own table and section, show that a new unit reaches every open
        // view and not just the active one.
        MainWindow w;
        QTemporaryDir dir;
        ObservationSet* a = editortest::addSet(
            *w.project(), dir, QStringLiteral("a"), { Point(0, 0, 0), Point(1000, 0, 0) });
        ObservationSet* b = editortest::addSet(
            *w.project(), dir, QStringLiteral("b"), { Point(0, 500, 10), Point(0, 0, 10) });
        for (int row = 0; row < 2; ++row) {
            // The table is opened for the current row of the observation index, so the row has to
            // be chosen first.
            testsupport::obsIndexList(w)->setCurrentRow(row);
            w.openObservationSetTable();
        }
        QVERIFY(w.tableOf(a) && w.tableOf(b));
        CrossSection* sections[2] = { w.addCrossSectionSlot(), w.addCrossSectionSlot() };
        for (int i = 0; i < 2; ++i) {
            QComboBox* combo = sections[i]->findChild<QComboBox*>(QStringLiteral("obscombo"));
            QVERIFY(combo);
            combo->setCurrentIndex(
                combo->findText(i == 0 ? QStringLiteral("a") : QStringLiteral("b")));
            // Confirms that choosing the name in the box really assigned the set: section 0 shows
            // a and section 1 shows b.
            QVERIFY(sections[i]->getObservationSet() == (i == 0 ? a : b));
        }
        QCOMPARE(headers(w, a),
            QStringList(
                { "Location (m)", "Measured (mGal)", "Modelled (mGal)", "Residual (mGal)" }));
        w.project()->setSaved(true);

        answer([](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Display units"));
            // The state before the change: mGal, metres, kg/m^3 and kg. Each of the four boxes is
            // then switched to its other entry, so a box that is not applied shows up in one of
            // the unit checks below.
            QCOMPARE(comboState(d), QStringLiteral("m/s^2|mGal@1 m|ft@0 kg/m^3|g/cm^3@0 kg|lb@0"));
            d->findChild<QComboBox*>(QStringLiteral("acceleration"))->setCurrentIndex(0);
            d->findChild<QComboBox*>(QStringLiteral("distance"))->setCurrentIndex(1);
            d->findChild<QComboBox*>(QStringLiteral("density"))->setCurrentIndex(1);
            d->findChild<QComboBox*>(QStringLiteral("mass"))->setCurrentIndex(1);
            testsupport::clickButton(d, "applybutton");
        });
        w.openUnitsDialog();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(Units::displaygravunit, int(Units::MPS2));
        QCOMPARE(Units::displaydistanceunit, int(Units::FOOT));
        QCOMPARE(Units::displaydensityunit, int(Units::GPCM3));
        QCOMPARE(Units::displaymassunit, int(Units::LB));
        QVERIFY(!w.project()->isSaved());
        for (ObservationSet* set : { a, b })
            QCOMPARE(headers(w, set),
                QStringList({ "Location (ft)", "Measured (m/s^2)", "Modelled (m/s^2)",
                    "Residual (m/s^2)" }));
        // The second station of a lies at x = 1000 m, and 1000 / 0.3048 = 3280.83989501312 ft to
        // 15 significant digits. For b, 500 m and 10 m give 1640.41994750656 and 32.8083989501312
        // in the same way.
        QCOMPARE(w.tableOf(a)->tableWidget()->item(1, 0)->text(),
            QStringLiteral("(3280.83989501312, 0, 0)"));
        QCOMPARE(w.tableOf(b)->tableWidget()->item(0, 0)->text(),
            QStringLiteral("(0, 1640.41994750656, 32.8083989501312)"));
        // The section end points are shown in feet: every section was refreshed.
        for (CrossSection* cs : sections) {
            for (const char* name : { "x1", "y1", "x2", "y2" }) {
                // The first letter of the name picks the axis and the digit picks the end, so "y2"
                // is compared with getY2(). The getters stay in metres whatever unit is displayed;
                // only the spin boxes convert.
                const double metres = name[0] == 'x' ? (name[1] == '1' ? cs->getX1() : cs->getX2())
                                                     : (name[1] == '1' ? cs->getY1() : cs->getY2());
                const double shown
                    = cs->findChild<QDoubleSpinBox*>(QString::fromLatin1(name))->value();
                const int decimals
                    = cs->findChild<QDoubleSpinBox*>(QString::fromLatin1(name))->decimals();
                // The box rounds to its number of decimals, so the shown value may be off by half
                // of the last one: with 2 decimals 0.005. The 1e-9 allows for floating-point error
                // at exactly that half.
                TOLVANE_COMPARE_ABS(shown, metres / 0.3048, 0.5 * std::pow(10, -decimals) + 1e-9);
            }
        }
        // Zero reads the same in metres and in feet. Different x ends mean that at least one of
        // them is not zero, so the loop above has compared a value that the unit changes.
        QVERIFY(sections[0]->getX2() != sections[0]->getX1());
    }

    // The susceptibility unit chosen in the dialog is what the editors show and what the
    // project's file keeps, on a line of its own; back in SI the file is as before, without it.
    void susceptibilityUnit()
    {
        MainWindow w;
        QTemporaryDir dir;
        SphereItem* ore = new SphereItem(w.project());
        ore->setCenter(Point(512340.5, 7023110, -180));
        ore->setMagnetization({ 0.01, 0, 0, 0 });
        w.project()->addMassItem(ore);
        const QString file = dir.filePath(QStringLiteral("units.gravproj"));
        // Opens the units dialog and changes only the susceptibility. It first checks that the box
        // shows the unit expected from before, so each call also tests that the last choice, or
        // the unit of an opened project, has reached the dialog.
        const auto choose = [&w](const QString& from, const QString& to) {
            answer([from, to](QDialog* d) {
                QComboBox* box = d->findChild<QComboBox*>(QStringLiteral("susceptibility"));
                QVERIFY(box);
                QCOMPARE(box->currentText(), from);
                box->setCurrentIndex(box->findText(to));
                testsupport::clickButton(d, "applybutton");
            });
            w.openUnitsDialog();
        };
        choose(QStringLiteral("SI"), QStringLiteral("cgs"));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(Units::displaysusceptibilityunit, int(Units::SUSCEPTIBILITY_CGS));
        QVERIFY(!w.project()->isSaved());
        // The body holds 0.01 in SI. The editor has to show it in cgs, 0.01 / 12.56637 =
        // 0.000795775, and the first ten characters are compared so that the number of further
        // digits does not matter.
        answer([](QDialog* d) {
            QCOMPARE(editortest::labelText(d, "susceptibilityu"), QStringLiteral("cgs"));
            // 0.01 / (4 pi)
            QCOMPARE(
                editortest::fieldText(d, "susceptibility").left(10), QStringLiteral("0.00079577"));
        });
        w.editBodySlot(ore);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(w.project()->save(file));
        // The expected text runs over the line breaks, so it fixes the place of the susceptibility
        // line too: directly after displayunits and before the offset.
        QVERIFY(testsupport::readAll(file).contains(
            "\ndisplayunits\t1\t0\t0\t0\nDisplaySusceptibility\tcgs\noffset"));
        // Opened where SI is shown, the project brings its unit.
        Units::setSusceptibilityDisplayUnit(Units::SUSCEPTIBILITY_SI);
        // A second project, apart from the window's own. As the units are shared, opening it also
        // changes what the window's dialog shows, which is why the next choose() starts from cgs.
        Project reopened;
        QVERIFY(reopened.open(file));
        QCOMPARE(Units::displaysusceptibilityunit, int(Units::SUSCEPTIBILITY_CGS));
        choose(QStringLiteral("cgs"), QStringLiteral("SI"));
        QVERIFY(!QTest::currentTestFailed());
        // Written over the same file, so the line saved before must be gone and not merely left
        // out of a new file.
        QVERIFY(w.project()->save(file));
        QVERIFY(!testsupport::readAll(file).contains("DisplaySusceptibility"));
    }

    void applyWithoutChangeMarksUnsaved()
    {
        MainWindow w;
        w.project()->setSaved(true);
        // Apply counts as a change even when no box was touched: the project becomes unsaved and
        // the title gets its asterisk, while the units stay as they were.
        answer([](QDialog* d) { testsupport::clickButton(d, "applybutton"); });
        w.openUnitsDialog();
        QVERIFY(!w.project()->isSaved());
        QVERIFY(w.windowTitle().contains(QLatin1Char('*')));
        QCOMPARE(Units::displaygravunit, int(Units::MGAL));
        QCOMPARE(Units::displaydistanceunit, int(Units::METER));
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel") << false;
        QTest::newRow("escape") << true;
    }
    void cancelChangesNothing()
    {
        QFETCH(bool, escape);
        // Set before the dialog opens and different from the metres the other tests start with, so
        // a cancel that fell back to a default would be noticed.
        Units::setDistanceDisplayUnit(Units::FOOT);
        MainWindow w;
        QTemporaryDir dir;
        ObservationSet* a
            = editortest::addSet(*w.project(), dir, QStringLiteral("a"), { Point(0, 0, 0) });
        testsupport::obsIndexList(w)->setCurrentRow(0);
        w.openObservationSetTable();
        // Comes after the set and the table are in place, so that only the dialog could make the
        // project unsaved.
        w.project()->setSaved(true);
        answer([escape](QDialog* d) {
            QCOMPARE(comboState(d), QStringLiteral("m/s^2|mGal@1 m|ft@1 kg/m^3|g/cm^3@0 kg|lb@0"));
            // Two boxes are changed first, so that there is something to discard. Leaving by the
            // button or by Escape must drop both choices.
            d->findChild<QComboBox*>(QStringLiteral("distance"))->setCurrentIndex(0);
            d->findChild<QComboBox*>(QStringLiteral("acceleration"))->setCurrentIndex(0);
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                testsupport::clickButton(d, "cancelbutton");
        });
        w.openUnitsDialog();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(Units::displaydistanceunit, int(Units::FOOT));
        QCOMPARE(Units::displaygravunit, int(Units::MGAL));
        QVERIFY(w.project()->isSaved());
        QCOMPARE(headers(w, a).first(), QStringLiteral("Location (ft)"));
    }

    void helpWindow()
    {
        MainWindow w;
        QStringList texts;
        answer([&texts](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Help and About"));
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("label_7"))->text(),
                QStringLiteral("v0.9.0<br>Tolvane comes with the command-line program tolvane-cli, "
                               "an example project (examples/channel.gravproj) and its README "
                               "file; the first tab describes how to use the program."));
            QPlainTextEdit* terms = d->findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit"));
            QVERIFY(terms->isReadOnly());
            QCOMPARE(terms->maximumHeight(), 55);
            texts << terms->toPlainText();
            // Label names serve as failure messages, so a missing or empty label is named in the
            // output. label_7 is not collected, since its text was compared in full above.
            for (const char* name :
                { "label_8", "label", "label_2", "label_4", "label_3", "label_5", "label_6" }) {
                QLabel* l = d->findChild<QLabel*>(QString::fromLatin1(name));
                QVERIFY2(l, name);
                QVERIFY2(!l->text().isEmpty(), name);
                texts << l->text();
            }
        });
        w.helpSlot();
        QVERIFY(!QTest::currentTestFailed());
        const QString all = texts.join(QLatin1Char('\n'));
        // These searches must succeed before the absence checks below mean anything: if the help
        // window never opened, the joined text would be empty and the first of them fails.
        QVERIFY(all.contains(QLatin1String("gravity")));
        QVERIFY(all.contains(QLatin1String("without warranty")));
        QVERIFY(all.contains(QLatin1String("README")));
        // No addresses to follow: nothing to mail and no web site.
        QVERIFY(!all.contains(QLatin1Char('@')));
        QVERIFY(!all.contains(QLatin1String("http")));
        QVERIFY(!all.contains(QLatin1String("www")));
    }
};

// Supplies main() with an application object for the widgets. The test class is declared in a
// source file and not in a header, so the code moc generates for it is included right after this
// line.
QTEST_MAIN(TestMainDialogs)
#include "tst_maindialogs.moc"
