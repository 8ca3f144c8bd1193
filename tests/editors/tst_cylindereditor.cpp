/*
 * Opens the cylinder editor on a body in a project and checks the shown texts, then the values
 * stored after Apply. One test applies without editing and expects no change; the other types
 * azimuths from a data table and follows each from the field to the body. The handler given to
 * answer() must be registered before editortest::edit() opens the dialog.
 */
#include "editors/editcylinderitemui.h"
#include "editortest.h"
#include "model/cylinderitem.h"
#include <QAbstractButton>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using editortest::answer;

class TestCylinderEditor : public QObject
{
    Q_OBJECT

private slots:
    void init() { editortest::siUnits(); }
    void cleanupTestCase() { editortest::siUnits(); }

    // The stored values are in SI and the editor shows feet, so 10 m reads as 10 / 0.3048 =
    // 32.808... Applying must keep the stored numbers rather than read the shown ones back.
    void showsFeetAndKeepsUntouchedValues()
    {
        Units::setDistanceDisplayUnit(Units::FOOT);
        Project project;
        CylinderItem* c = new CylinderItem(&project);
        c->setName(QStringLiteral("channel"));
        c->setCenter(Point(100, 0, -40));
        c->setRadius(10);
        c->setAzimuth(33.33333333);
        // A negative density is a valid value and is shown with its sign.
        c->setDensity(-400);
        c->setActive(false);
        project.addMassItem(c);
        // Clears the change made by the setup, so isSaved() at the end speaks for Apply alone.
        project.setSaved(true);
        answer([](QDialog* d) {
            QVERIFY(qobject_cast<EditCylinderItemUI*>(d));
            QCOMPARE(d->windowTitle(), QStringLiteral("Edit Cylinder Item"));
            QCOMPARE(editortest::fieldText(d, "radius"), QStringLiteral("32.80839895013123"));
            QCOMPARE(editortest::fieldText(d, "x"), QStringLiteral("328.0839895013123"));
            QCOMPARE(editortest::fieldText(d, "azimuth"), QStringLiteral("33.33333333"));
            QCOMPARE(editortest::fieldText(d, "density"), QStringLiteral("-400"));
            for (const char* u : { "xu", "yu", "zu", "radiusu" })
                QCOMPARE(editortest::labelText(d, u), QStringLiteral("ft"));
            QCOMPARE(editortest::labelText(d, "densityu"), QStringLiteral("kg/m^3"));
            QCOMPARE(editortest::labelText(d, "azimuthu"), QStringLiteral("deg."));
            QVERIFY(!d->findChild<QAbstractButton*>(QStringLiteral("active"))->isChecked());
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, c);
        QVERIFY(!QTest::currentTestFailed());
        // Nothing was edited: every value is the stored one, and no step was made.
        QCOMPARE(c->getRadius(), 10.0);
        QCOMPARE(c->getCenter().x, 100.0);
        QCOMPARE(c->getCenter().z, -40.0);
        QCOMPARE(c->getAzimuth(), 33.33333333);
        QCOMPARE(c->getDensity(), -400.0);
        QVERIFY(!c->isActive());
        QVERIFY(project.isSaved());
        QCOMPARE(project.undoStack()->count(), 0);
    }

    // Any finite azimuth is taken; one typed outside -180 to 180 is shown and applied reduced,
    // the same direction.
    void azimuthTypedOutsideIsReduced_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("applied");
        // One turn is taken off: 400 - 360 = 40. For -190 one is added, which gives 170.
        QTest::newRow("400") << "400"
                             << "40" << 40.0;
        QTest::newRow("-190") << "-190"
                              << "170" << 170.0;
        // Both ends of the range are kept as typed, although 180 and -180 are the same direction.
        QTest::newRow("180 stays") << "180"
                                   << "180" << 180.0;
        QTest::newRow("-180 stays") << "-180"
                                    << "-180" << -180.0;
        // 3600045.5 is 10000 turns of 360 plus 45.5. The fraction has an exact binary form, so the
        // result can be compared exactly.
        QTest::newRow("many turns") << "3600045.5"
                                    << "45.5" << 45.5;
        // The double nearest 1e300 is a whole number of turns.
        QTest::newRow("huge") << "1e300"
                              << "0" << 0.0;
    }
    void azimuthTypedOutsideIsReduced()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, applied);
        Project project;
        CylinderItem* c = new CylinderItem(&project);
        c->setRadius(10);
        c->setCenter(Point(0, 0, -50));
        project.addMassItem(c);
        QString seen;
        answer([&](QDialog* d) {
            QLineEdit* azimuth = editortest::field(d, "azimuth");
            testsupport::typeInto(azimuth, typed);
            // A number outside the range is no error, so the field must not be marked.
            QVERIFY(!testsupport::isMarked(azimuth));
            // Sends the signal of a finished edit directly. The text is read after it and before
            // Apply, so seen is what the user would have in view.
            emit azimuth->editingFinished();
            seen = azimuth->text();
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, c);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(seen, shown);
        QCOMPARE(c->getAzimuth(), applied);
    }
};

QTEST_MAIN(TestCylinderEditor)
#include "tst_cylindereditor.moc"
