/*
 * Drives the main window and its offset dialog through their widgets, found by object name, and
 * compares what they show with the state of the project behind them. A test that needs the dialog
 * registers an answer with answerModal first and only then calls openOffsetDialog, since the
 * answer has to act while the dialog is up. Answers pass their findings back through captured
 * locals, which are checked after the dialog has closed. The tests share the temporary directory,
 * the helper that adds sets and the global display units; each works on a main window and project
 * of its own. Values are typed and shown in mGal but held in m/s^2, so 1 mGal appears as 1e-5.
 */
#include "app/logconsole.h"
#include "app/mainwindow.h"
#include "app/offsetui.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/support/fieldinput.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/projectfixtures.h"
#include "tests/support/testsupport.h"
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>

using testsupport::ConstantItem;

// The offset as the windows show and ask for it: the offset dialog, the set list's switch and
// tool tips, the status bar. The arithmetic is the project's, tested without a window.
class TestOffset : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Adds a named set to a project from a list of measured values in mGal. In these tests -999999
    // stands for a station without a measurement.
    testsupport::ValueLines sets;

private slots:
    // Qt Test runs this before each test function and data row. The unit is global and
    // offsetInUseIsShown changes it, so a test that stopped halfway would otherwise leave its unit
    // to the next one.
    void init() { Units::setGravityDisplayUnit(Units::MGAL); }

    // Checks how the dialog lists the points that can serve as anchor. Stations without a measured
    // value are left out, but the others keep their index in the set as the leading number, which
    // leadingNumber reads back from the text.
    void dialogAnchorEntries()
    {
        MainWindow mw;
        Units::setDistanceDisplayUnit(Units::METER);
        // Each line holds three coordinates and the measured value, separated by tabs. The first
        // has no measurement, so four stations give three entries, 1 to 3, and the prompt at
        // position 0 brings the count to 4.
        QStringList lines
            = { "100\t250\t-12.5\t-999999", "0\t0\t0\t1", "0\t0\t0\t2", "100\t250\t-12.5\t3.214" };
        ObservationSet* s = testsupport::loadSet(
            mw.project(), testsupport::writeObservationFile(dir.path(), "anchor.txt", "L", lines));
        mw.project()->addObservationSet(s);
        ObservationSet* none = sets.add(*mw.project(), "none", { "-999999" });
        Q_UNUSED(none);
        OffsetUI ui(&mw, mw.project());
        // The list is rebuilt by hand to fix the positions used below: L at 1, none at 2. The
        // first entry added to an empty combo box becomes current, so going to 1 is a real change
        // and the point list follows it.
        ui.findChild<QComboBox*>("anchorset")->clear();
        ui.findChild<QComboBox*>("anchorset")->addItem("Select Observationset");
        ui.findChild<QComboBox*>("anchorset")->addItem("L");
        ui.findChild<QComboBox*>("anchorset")->addItem("none");
        ui.findChild<QComboBox*>("anchorset")->setCurrentIndex(1);
        QCOMPARE(ui.findChild<QComboBox*>("anchorpoint")->count(), 4);
        QCOMPARE(ui.findChild<QComboBox*>("anchorpoint")->itemText(0),
            QString("Select empirical data point"));
        QCOMPARE(ui.findChild<QComboBox*>("anchorpoint")->itemText(3),
            QString("3  (100, 250, -12.5)m  3.214mGal"));
        QCOMPARE(OffsetUI::leadingNumber(ui.findChild<QComboBox*>("anchorpoint")->itemText(3)), 3);
        // With no measured value in the set, a single notice takes the place of the prompt and the
        // points.
        ui.findChild<QComboBox*>("anchorset")->setCurrentIndex(2);
        QCOMPARE(ui.findChild<QComboBox*>("anchorpoint")->count(), 1);
        QCOMPARE(ui.findChild<QComboBox*>("anchorpoint")->itemText(0),
            QString("[No empirical points in this observation set]"));
    }

    // Applies an anchor through the dialog and checks set, index and resulting offset. The body
    // gives 2 mGal everywhere and point 2 measures 7 mGal, so the offset that makes them agree
    // there is 7 - 2 = 5 mGal, or 5e-5.
    void dialogAppliesAnAnchor()
    {
        MainWindow mw;
        mw.project()->addMassItem(new ConstantItem(mw.project(), 2e-5));
        ObservationSet* s = sets.add(*mw.project(), "line", { "-999999", "5", "7" });
        testsupport::answerModal([](QWidget* w) {
            auto* d = qobject_cast<OffsetUI*>(w);
            QVERIFY(d);
            d->findChild<QRadioButton*>("anchor")->click();
            // Choosing the mode must enable its own fields and disable those of the manual offset.
            QVERIFY(d->findChild<QComboBox*>("anchorset")->isEnabled());
            QVERIFY(!d->findChild<QLineEdit*>("manualoffset")->isEnabled());
            // Position 0 is the prompt, so the only set of the project is at 1.
            d->findChild<QComboBox*>("anchorset")->setCurrentIndex(1);
            d->findChild<QComboBox*>("anchorpoint")->setCurrentIndex(2); // "2  (...)"
            testsupport::clickButton(d, "applybutton");
        });
        mw.openOffsetDialog();
        QCOMPARE(mw.project()->getOffsetType(), MainWindow::ANCHOR);
        QCOMPARE(mw.project()->getOffsetAnchorSet(), s);
        QCOMPARE(mw.project()->getOffsetAnchorIndex(), 2);
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 5e-5, 1e-12);
    }

    // A set is chosen but the point list stays on its prompt. Apply must then warn and keep the
    // dialog open, and cancelling it leaves the project in best fit.
    void dialogRefusesAnIncompleteAnchor()
    {
        MainWindow mw;
        sets.add(*mw.project(), "line", { "5" });
        bool warned = false;
        testsupport::answerModal([&warned](QWidget* w) {
            auto* d = qobject_cast<OffsetUI*>(w);
            QVERIFY(d);
            d->findChild<QRadioButton*>("anchor")->click();
            d->findChild<QComboBox*>("anchorset")->setCurrentIndex(1);
            d->findChild<QComboBox*>("anchorpoint")->setCurrentIndex(0);
            // Registered before Apply is clicked, because that click opens the message box and the
            // box needs its answer while it is up.
            testsupport::answerModal([&warned](QWidget* box) {
                auto* m = qobject_cast<QMessageBox*>(box);
                QVERIFY(m);
                warned = m->windowTitle() == "Invalid Anchor"
                    && m->text()
                        == "Please select a valid observation point to serve as your anchor.";
                m->accept();
                // The offset dialog stays open; leave it.
                testsupport::answerModal(
                    [](QWidget* again) { testsupport::clickButton(again, "cancelbutton"); });
            });
            testsupport::clickButton(d, "applybutton");
        });
        mw.openOffsetDialog();
        QVERIFY(warned);
        QCOMPARE(mw.project()->getOffsetType(), MainWindow::BESTFIT);
    }

    // The manual offset accepts what the C locale reads as a number; any other text stays as
    // typed, is marked while it is there, and Apply refuses it.
    void dialogManualOffset_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("expected");
        // The expected values are in m/s^2: 2.5 mGal is 2.5e-5, and -1.5e1 is -15 mGal, so -15e-5.
        // In the refused rows the last column is not used.
        QTest::newRow("decimal") << "2.5" << true << 2.5e-5;
        QTest::newRow("exponent") << "-1.5e1" << true << -15e-5;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("decimal comma") << "1,5" << false << 0.0;
        // Qt's number parsing takes "nan" and "inf" as valid doubles, so these two rows need more
        // than a successful conversion: the value must also be finite.
        QTest::newRow("not a number") << "nan" << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void dialogManualOffset()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(double, expected);
        MainWindow mw;
        // The starting value of 1 mGal is what the field must show as "1" and what a refused entry
        // must leave in place. The saved flag is set after it, so that a cleared flag at the end
        // can only come from the dialog.
        mw.project()->setManualOffset(1e-5);
        mw.project()->setSaved(true);
        bool marked = false;
        bool warned = false;
        bool stayed = false;
        QString kept;
        testsupport::answerModal([&](QWidget* w) {
            auto* d = qobject_cast<OffsetUI*>(w);
            QVERIFY(d);
            d->findChild<QRadioButton*>("manual")->click();
            QLineEdit* edit = d->findChild<QLineEdit*>("manualoffset");
            QCOMPARE(edit->text(), QString("1"));
            QVERIFY(edit->toolTip().isEmpty());
            testsupport::typeInto(edit, typed);
            // Leaving the field keeps the text as typed.
            QMetaObject::invokeMethod(edit, "editingFinished");
            // Text and mark are read before Apply is clicked, while the dialog still holds what
            // was typed.
            kept = edit->text();
            marked = testsupport::isMarked(edit);
            // An accepted value closes the dialog without a message box, so no further answer may
            // be registered: it would wait for a window that does not come.
            if (accepted) {
                testsupport::clickButton(d, "applybutton");
                return;
            }
            // The answers run after this one has returned: they capture d by value.
            testsupport::answerModal([&, d](QWidget* box) {
                auto* m = qobject_cast<QMessageBox*>(box);
                QVERIFY(m);
                warned = m->windowTitle() == "Invalid Manual Offset"
                    && m->text() == "You entered an invalid manual offset.";
                // The box is closed before the next answer is registered, so that answer meets the
                // offset dialog again; comparing it with d proves that the refused Apply left the
                // same dialog open.
                m->accept();
                testsupport::answerModal([&, d](QWidget* again) {
                    stayed = again == d;
                    testsupport::clickButton(again, "cancelbutton");
                });
            });
            testsupport::clickButton(d, "applybutton");
        });
        mw.openOffsetDialog();
        // A failed check inside an answer only leaves that lambda, and the test function would run
        // on with half-filled results. Asking here stops it.
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(kept, typed);
        QCOMPARE(marked, !accepted);
        QCOMPARE(warned, !accepted);
        QCOMPARE(stayed, !accepted);
        if (accepted) {
            QCOMPARE(mw.project()->getOffsetType(), MainWindow::MANUAL);
            TOLVANE_COMPARE(mw.project()->getManualOffset(), expected, 1e-12);
            TOLVANE_COMPARE(mw.project()->gravityOffset(), expected, 1e-12);
            QVERIFY(!mw.project()->isSaved());
        } else {
            QCOMPARE(mw.project()->getOffsetType(), MainWindow::BESTFIT);
            QCOMPARE(mw.project()->getManualOffset(), 1e-5);
            QVERIFY(mw.project()->isSaved());
        }
    }

    // In another mode the manual offset is not used; a text there that is no number keeps the
    // previous value and is logged.
    void dialogBestFitKeepsManualOffset()
    {
        MainWindow mw;
        mw.project()->setManualOffset(1e-5);
        testsupport::answerModal([](QWidget* w) {
            auto* d = qobject_cast<OffsetUI*>(w);
            QVERIFY(d);
            d->findChild<QRadioButton*>("manual")->click();
            d->findChild<QLineEdit*>("manualoffset")->setText("nan");
            d->findChild<QRadioButton*>("bestfit")->click();
            // No answer is registered for a message box: outside the manual mode the unreadable
            // text must not hold up Apply.
            testsupport::clickButton(d, "applybutton");
        });
        mw.openOffsetDialog();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(mw.project()->getOffsetType(), MainWindow::BESTFIT);
        QCOMPARE(mw.project()->getManualOffset(), 1e-5);
        QVERIFY(
            LogConsole::text().contains("Manual gravity offset could not be parsed as a double."));
    }

    // Both the mode and a readable value are changed before Cancel, so if the dialog wrote
    // anything to the project early, the type would be manual or the offset 9e-5.
    void dialogCancelKeepsSettings()
    {
        MainWindow mw;
        mw.project()->setManualOffset(1e-5);
        mw.project()->setSaved(true);
        testsupport::answerModal([](QWidget* w) {
            auto* d = qobject_cast<OffsetUI*>(w);
            QVERIFY(d);
            d->findChild<QRadioButton*>("manual")->click();
            d->findChild<QLineEdit*>("manualoffset")->setText("9");
            testsupport::clickButton(d, "cancelbutton");
        });
        mw.openOffsetDialog();
        QCOMPARE(mw.project()->getOffsetType(), MainWindow::BESTFIT);
        QCOMPARE(mw.project()->getManualOffset(), 1e-5);
        // No section is open, so nothing marks the project.
        QVERIFY(mw.project()->isSaved());
    }

    // The switch of the list's context menu works on the current set and shows its state; a set
    // switched off is in italics and says so in its tool tip.
    void switchInTheSetList()
    {
        MainWindow mw;
        mw.project()->addMassItem(new ConstantItem(mw.project(), 4e-5));
        ObservationSet* a = sets.add(*mw.project(), "a", { "10" });
        ObservationSet* b = sets.add(*mw.project(), "b", { "20" });
        auto* list = mw.findChild<QListWidget*>("obsindexlist");
        auto* action = mw.findChild<QAction*>("usebestfitaction");
        QVERIFY(list && action);
        QVERIFY(list->actions().contains(action));
        QVERIFY(action->isCheckable());
        list->setCurrentItem(mw.listEntryOf(b));
        QVERIFY(action->isChecked());
        // Triggering a checkable action flips its check as a click in the menu would, so b,
        // checked until now, is switched off. With both sets the offset would be the mean of 6 and
        // 16, which is 11 mGal.
        action->trigger();
        QVERIFY(!b->isUsedInBestFit());
        QVERIFY(a->isUsedInBestFit());
        // Residual of a alone: 10 - 4 = 6 mGal.
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 6e-5, 1e-12);
        QVERIFY(mw.listEntryOf(b)->font().italic());
        QVERIFY(!mw.listEntryOf(a)->font().italic());
        QVERIFY(mw.listEntryOf(b)->toolTip().contains("Not used in the best fit"));
        QVERIFY(!mw.listEntryOf(a)->toolTip().contains("Not used in the best fit"));
        // The check follows the current set.
        list->setCurrentItem(mw.listEntryOf(a));
        QVERIFY(action->isChecked());
        list->setCurrentItem(mw.listEntryOf(b));
        QVERIFY(!action->isChecked());
        action->trigger();
        QVERIFY(b->isUsedInBestFit());
        QVERIFY(!mw.listEntryOf(b)->font().italic());
    }

    // The list's tool tip gives the misfit of the model as it is when asked. Measured 10 and
    // 20 mGal against a body of 4 mGal and a manual offset of 1 mGal: residuals 5 and 15, mean
    // 10, RMS sqrt((25 + 225) / 2) = 11.18, largest 15.
    void misfitInTheSetList()
    {
        MainWindow mw;
        // The pointer is kept so that the body's effect can be changed after the first tool tip
        // has been read.
        ConstantItem* body = new ConstantItem(mw.project(), 4e-5);
        mw.project()->addMassItem(body);
        mw.project()->setManualOffset(1e-5);
        mw.project()->setOffsetType(MainWindow::MANUAL);
        ObservationSet* a = sets.add(*mw.project(), "a", { "10", "-999999", "20" });
        // The station without a measurement does not count, hence n = 2 for three stations.
        // Figures are shown to three significant digits: 11.18 becomes 11.2.
        QCOMPARE(mw.listEntryOf(a)->toolTip(),
            QString("RMS 11.2 mGal, mean 10 mGal, max |residual| 15 mGal, n = 2"));
        // The body at 9 mGal: residuals 0 and 10, mean 5, RMS sqrt(50) = 7.07.
        body->setEffect(9e-5);
        QCOMPARE(mw.listEntryOf(a)->toolTip(),
            QString("RMS 7.07 mGal, mean 5 mGal, max |residual| 10 mGal, n = 2"));
        ObservationSet* none = sets.add(*mw.project(), "none", { "-999999" });
        QCOMPARE(mw.listEntryOf(none)->toolTip(), QString("No measured values to compare with"));
    }

    // The offset in force is always in the status bar, in the display unit, with its mode; the
    // offset dialog shows it too.
    void offsetInUseIsShown()
    {
        MainWindow mw;
        auto* label = mw.findChild<QLabel*>("offsetlabel");
        QVERIFY(label);
        QCOMPARE(label->text(), QString("Offset 0 mGal (best fit)"));
        ConstantItem* body = new ConstantItem(mw.project(), 4e-5);
        // The body's effect grows by 0.2 mGal per metre, so it is 4 mGal at the first station and
        // 4 + 0.2 * 10 = 6 mGal at the second, 10 m on. The best fit is the mean residual, (6 +
        // 14) / 2 = 10.
        body->slope = 0.2e-5;
        mw.project()->addMassItem(body);
        sets.add(*mw.project(), "a", { "10", "20" });
        // Residuals 6 and 14.
        QCOMPARE(label->text(), QString("Offset 10 mGal (best fit)"));
        // Residuals are now 5 and 13, mean 9. The label has to follow the changed body without a
        // call to refresh it.
        body->setEffect(5e-5);
        QCOMPARE(label->text(), QString("Offset 9 mGal (best fit)"));
        mw.project()->setManualOffset(0.25e-5);
        mw.project()->setOffsetType(MainWindow::MANUAL);
        QCOMPARE(label->text(), QString("Offset 0.25 mGal (manual)"));
        Units::setGravityDisplayUnit(Units::MPS2);
        // Changing the global unit is followed by an explicit refresh, which rewrites the label:
        // 0.25 mGal is 2.5e-06 m/s^2.
        mw.project()->refreshViews();
        QCOMPARE(label->text(), QString("Offset 2.5e-06 m/s^2 (manual)"));
        Units::setGravityDisplayUnit(Units::MGAL);
        mw.project()->setOffsetType(MainWindow::ANCHOR);
        // Indices count from 0, so 1 is the station that measures 20 mGal.
        mw.project()->setOffsetAnchor(mw.observationSets()[0], 1);
        // 20 - (5 + 0.2 * 10) = 13.
        QCOMPARE(label->text(), QString("Offset 13 mGal (anchor point)"));

        QString shown;
        testsupport::answerModal([&shown](QWidget* w) {
            auto* d = qobject_cast<OffsetUI*>(w);
            QVERIFY(d);
            // The text is copied out and compared after the dialog has closed; a comparison
            // failing in here would return before the click on Cancel.
            shown = d->findChild<QLabel*>("offsetinuse")->text();
            testsupport::clickButton(d, "cancelbutton");
        });
        mw.openOffsetDialog();
        QCOMPARE(shown, QString("Offset in use: 13 mGal (anchor point)"));
    }
};

// Supplies a main function with the application object that widgets need. The moc include after it
// is required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestOffset)
#include "tst_offset.moc"
