/*
 * Opens the Earth's field dialog from the menu of a real main window and checks both what it shows
 * and what reaches the project. Each test builds its own MainWindow and passes runFieldDialog a
 * callback that works the dialog while it is open. Checks after that call see the project once the
 * dialog has closed. The undo stack tells whether a step was added.
 */
#include "app/mainwindow.h"
#include "project/project.h"
#include "tests/support/fieldinput.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/testsupport.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>
#include <QtTest>

// "Model > Earth's Field..." on the real widgets: each form typed, shown and set as one step,
// and a date the model does not cover refused.
namespace {

// The answer is registered before the action is triggered, since answered is read as soon as
// trigger() returns: the dialog must open and be answered within that call. A failing QVERIFY
// returns only from the function or lambda it stands in.
void runFieldDialog(MainWindow& w, const std::function<void(QDialog*)>& answer)
{
    QAction* action
        = testsupport::menuAction(w, QStringLiteral("&Model"), QStringLiteral("&Earth's Field..."));
    QVERIFY(action);
    bool answered = false;
    testsupport::answerModal([&](QWidget* modal) {
        answered = true;
        QDialog* dialog = qobject_cast<QDialog*>(modal);
        QVERIFY(dialog);
        answer(dialog);
        // A dialog the callback leaves open, such as the reopened one in igrf() or the refused one
        // in dateRefused(), is closed here without setting a field. After an accepted OK it is
        // already hidden.
        if (dialog->isVisible())
            dialog->reject();
    });
    action->trigger();
    QVERIFY(answered);
}

QLineEdit* field(QDialog* d, const char* name)
{
    return d->findChild<QLineEdit*>(QLatin1String(name));
}

QString result(QDialog* d)
{
    return d->findChild<QLabel*>(QStringLiteral("result"))->text();
}

// A radio button takes a click on its mark or its label, not anywhere along its row.
void chooseIgrf(QDialog* d)
{
    auto* button = d->findChild<QRadioButton*>(QStringLiteral("igrfbutton"));
    // Without a position mouseClick hits the widget's centre, which in a wide row can lie past the
    // label.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    QVERIFY(button->isChecked());
}

void clickOk(QDialog* d)
{
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("okbutton")), Qt::LeftButton);
}

}

class TestEarthFieldUI : public QObject
{
    Q_OBJECT

private slots:
    // The default shows first; typed values show as the result and OK sets them as one step.
    void typed()
    {
        MainWindow w;
        // Starting from the saved state lets the later checks show that setting the field unsaves
        // the project and that undo brings the saved state back.
        w.project()->setSaved(true);
        runFieldDialog(w, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Earth's Field"));
            QVERIFY(d->findChild<QRadioButton*>(QStringLiteral("typedbutton"))->isChecked());
            QCOMPARE(result(d),
                QStringLiteral("Intensity 50000.0 nT, inclination 60.000°, declination 0.000°"));
            testsupport::typeInto(field(d, "intensity"), QStringLiteral("54120.5"));
            testsupport::typeInto(field(d, "inclination"), QStringLiteral("-52.75"));
            testsupport::typeInto(field(d, "declination"), QStringLiteral("1.5"));
            QCOMPARE(result(d),
                QStringLiteral("Intensity 54120.5 nT, inclination -52.750°, declination 1.500°"));
            clickOk(d);
            // This has to be checked inside the callback, because runFieldDialog closes a dialog
            // that is still open.
            QVERIFY(!d->isVisible());
        });
        QVERIFY(w.project()->hasEarthField());
        const EarthField set = w.project()->getEarthField();
        QCOMPARE(set.mode, EarthField::Mode::Typed);
        QCOMPARE(set.intensity, 54120.5);
        QCOMPARE(set.inclination, -52.75);
        QCOMPARE(set.declination, 1.5);
        QCOMPARE(w.project()->undoStack()->undoText(), QStringLiteral("Set Earth's Field"));
        QVERIFY(!w.project()->isSaved());
        // A single undo must remove the whole field, so the three typed values cannot be separate
        // steps.
        w.project()->undoStack()->undo();
        QVERIFY(!w.project()->hasEarthField());
        QVERIFY(w.project()->isSaved());
    }

    // IGRF-14 at a place and date: the computed elements show live and become the project's.
    void igrf()
    {
        MainWindow w;
        EarthField expected;
        expected.mode = EarthField::Mode::Igrf;
        expected.latitude = -21.25;
        expected.longitude = 118.75;
        expected.height = 320;
        expected.date = QDate(2024, 7, 15);
        // The expected elements come from EarthField itself, so the test compares the dialog with
        // that class and not with independent IGRF figures.
        const FieldElements e = expected.elements();
        runFieldDialog(w, [&](QDialog* d) {
            chooseIgrf(d);
            QVERIFY(!field(d, "intensity")->isEnabled());
            QVERIFY(field(d, "latitude")->isEnabled());
            testsupport::typeInto(field(d, "latitude"), QStringLiteral("-21.25"));
            testsupport::typeInto(field(d, "longitude"), QStringLiteral("118.75"));
            testsupport::typeInto(field(d, "height"), QStringLiteral("320"));
            testsupport::typeInto(field(d, "date"), QStringLiteral("2024-07-15"));
            QCOMPARE(result(d),
                QStringLiteral("Intensity %1 nT, inclination %2°, declination %3°")
                    .arg(e.intensity, 0, 'f', 1)
                    .arg(e.inclination, 0, 'f', 3)
                    .arg(e.declination, 0, 'f', 3));
            clickOk(d);
        });
        QCOMPARE(w.project()->getEarthField(), expected);
        // Opened again, the dialog shows the IGRF form.
        runFieldDialog(w, [&](QDialog* d) {
            QVERIFY(d->findChild<QRadioButton*>(QStringLiteral("igrfbutton"))->isChecked());
            QCOMPARE(field(d, "date")->text(), QStringLiteral("2024-07-15"));
        });
    }

    // A date outside 1900-01-01..2030-01-01 is marked and refused with the reason; nothing is
    // set and the dialog stays open.
    void dateRefused_data()
    {
        QTest::addColumn<QString>("date");
        // Each row lies one day beyond a limit, so a range too wide by a single day fails.
        QTest::newRow("day before 1900") << "1899-12-31";
        QTest::newRow("day after 2030") << "2030-01-02";
    }
    void dateRefused()
    {
        QFETCH(QString, date);
        MainWindow w;
        const int steps = w.project()->undoStack()->count();
        QString message;
        runFieldDialog(w, [&](QDialog* d) {
            chooseIgrf(d);
            testsupport::typeInto(field(d, "latitude"), QStringLiteral("51.48"));
            testsupport::typeInto(field(d, "date"), date);
            QVERIFY(testsupport::isMarked(field(d, "date")));
            // The message box opens during the click on OK, so its answer must be registered
            // first. Accepting the box lets clickOk return.
            testsupport::answerModal([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                message = box->text();
                box->accept();
            });
            clickOk(d);
            QVERIFY(d->isVisible());
            // The first covered day clears the mark without another OK. The dialog is then
            // rejected, so this valid date is not set either.
            testsupport::typeInto(field(d, "date"), QStringLiteral("1900-01-01"));
            QVERIFY(!testsupport::isMarked(field(d, "date")));
        });
        QCOMPARE(message,
            QStringLiteral("IGRF-14 covers 1900-01-01 to 2030-01-01; %1 is outside it.").arg(date));
        QVERIFY(!w.project()->hasEarthField());
        QCOMPARE(w.project()->undoStack()->count(), steps);
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a source file, not a
// header.
QTEST_MAIN(TestEarthFieldUI)
#include "tst_earthfieldui.moc"
