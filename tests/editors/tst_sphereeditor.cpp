/*
 * Drives the sphere's edit dialog through its named widgets, then checks what reached the
 * SphereItem and, where it matters, the undo stack and the project's saved flag. Every test
 * registers a callback with answer before editortest::edit brings up the dialog; the callback
 * types and presses applybutton, and the model is checked once edit has returned. A failed
 * QCOMPARE or QVERIFY inside a callback leaves just that callback, so the tests ask
 * QTest::currentTestFailed afterwards and stop there.
 */
#include "editortest.h"
#include "model/sphereitem.h"
#include <QAbstractButton>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using editortest::answer;

class TestSphereEditor : public QObject
{
    Q_OBJECT

private slots:
    void init() { editortest::siUnits(); }
    void cleanupTestCase() { editortest::siUnits(); }

    // A field left as shown gives the stored value back to the bit, although the display value
    // converts back to something a little off (1389.7 m shows as 4559.383202099737 ft, which
    // gives back 1389.6999999999998 m); an Apply that changes nothing is no step and leaves the
    // project saved. Only an edited field is converted.
    void untouchedFieldsKeepStoredValues_data()
    {
        // Object name of the field to type into; empty means Apply is pressed on an untouched
        // dialog.
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing edited") << ""
                                        << "";
        QTest::newRow("radius edited") << "radius"
                                       << "100";
        QTest::newRow("density edited") << "density"
                                        << "3";
    }
    void untouchedFieldsKeepStoredValues()
    {
        QFETCH(QString, edited);
        QFETCH(QString, typed);
        // Units whose conversion does not come back exactly for the values below; in SI units a
        // needless conversion would not show.
        Units::setDistanceDisplayUnit(Units::FOOT);
        Units::setDensityDisplayUnit(Units::GPCM3);
        Project project;
        SphereItem* s = new SphereItem(&project);
        s->setName(QStringLiteral("ore"));
        const Point center(1389.7, 520, -300.7);
        const double radius = 55;
        const double density = 2671.3;
        s->setCenter(center);
        s->setRadius(radius);
        s->setDensity(density);
        project.addMassItem(s);
        // Comes after the setters and addMassItem, so that the saved flag and the step count taken
        // next reflect what the dialog does and not the setup.
        project.setSaved(true);
        const int steps = project.undoStack()->count();

        answer([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Edit Sphere Item"));
            QCOMPARE(
                d->findChild<QLineEdit*>(QStringLiteral("name"))->text(), QStringLiteral("ore"));
            // Every shown text reads back as the display value itself.
            QCOMPARE(editortest::fieldText(d, "x").toDouble(), Units::siToDisplayDistance(1389.7));
            QCOMPARE(editortest::fieldText(d, "y").toDouble(), Units::siToDisplayDistance(520));
            QCOMPARE(editortest::fieldText(d, "radius").toDouble(), Units::siToDisplayDistance(55));
            // 2671.3 kg/m^3 is shown as 2.6713 g/cm^3.
            QCOMPARE(editortest::fieldText(d, "density").toDouble(), 2671.3 * 0.001);
            for (const char* u : { "xu", "yu", "zu", "radiusu" })
                QCOMPARE(editortest::labelText(d, u), QStringLiteral("ft"));
            QCOMPARE(editortest::labelText(d, "densityu"), QStringLiteral("g/cm^3"));
            // No colour was set on this sphere, so the icon shows the one a new SphereItem starts
            // with.
            QCOMPARE(editortest::iconColor(d), QColor(170, 170, 170));
            if (!edited.isEmpty())
                editortest::typeInto(editortest::field(d, edited), typed);
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, s);
        QVERIFY(!QTest::currentTestFailed());
        // The conversion there and back is not exact, so the exact checks below can fail.
        QVERIFY(Units::displayToSiDistance(Units::siToDisplayDistance(1389.7)) != 1389.7);
        QVERIFY(Units::displayToSiDensity(Units::siToDisplayDensity(2671.3)) != 2671.3);
        QCOMPARE(s->getCenter().x, center.x);
        QCOMPARE(s->getCenter().y, center.y);
        QCOMPARE(s->getCenter().z, center.z);
        // The 100 typed is in feet: 100 * 0.3048 = 30.48 m. In the other rows the radius stays 55.
        QCOMPARE(s->getRadius(), edited == "radius" ? typed.toDouble() * 0.3048 : radius);
        // 3 g/cm^3 becomes 3 * 1000 = 3000 kg/m^3; rows that leave the density alone expect
        // 2671.3.
        QCOMPARE(s->getDensity(), edited == "density" ? typed.toDouble() * 1000 : density);
        QCOMPARE(s->getName(), QStringLiteral("ore"));
        // One Apply with an edited field adds one undo step, and an untouched one adds none.
        QCOMPARE(project.undoStack()->count(), steps + (edited.isEmpty() ? 0 : 1));
        QCOMPARE(project.isSaved(), edited.isEmpty());
    }

    // What is typed is what the body gets: "1e5" is 100000, not 15.
    void typedValuesReachTheBody()
    {
        Project project;
        SphereItem* s = new SphereItem(&project);
        project.addMassItem(s);
        answer([](QDialog* d) {
            editortest::typeInto(editortest::field(d, QStringLiteral("name")), QStringLiteral("b"));
            // A negative density is accepted, unlike a negative radius.
            editortest::typeInto(editortest::field(d, QStringLiteral("density")), "-300");
            editortest::typeInto(editortest::field(d, QStringLiteral("z")), "1e5");
            // A capital E and a negative exponent are read as well: 2.5E-1 is 0.25.
            editortest::typeInto(editortest::field(d, QStringLiteral("radius")), "2.5E-1");
            // A click toggles the box, so this relies on a new sphere being active. The visibility
            // check at the end shows that the two flags are separate.
            d->findChild<QAbstractButton*>(QStringLiteral("active"))->click();
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, s);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(s->getName(), QStringLiteral("b"));
        QCOMPARE(s->getDensity(), -300.0);
        QCOMPARE(s->getCenter().z, 100000.0);
        QCOMPARE(s->getRadius(), 0.25);
        QVERIFY(!s->isActive());
        QVERIFY(s->isVisible());
    }

    // The fields keep their ranges, but a number outside is marked and refused instead of being
    // clamped: a negative radius, a radius beyond 1e9, and a stored value beyond the range.
    void outOfRangeIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("negative radius") << "radius"
                                         << "-5";
        QTest::newRow("radius beyond 1e9") << "radius"
                                           << "5e9";
        // Just 0.1 past the lower limit, so a check that rounded to whole metres would let it
        // through.
        QTest::newRow("x below -1e9") << "x"
                                      << "-1000000000.1";
        // Nothing is typed in this row: an empty text makes the test store x = 2e9 in the sphere
        // beforehand, so the bad number comes from the model.
        QTest::newRow("stored x beyond 1e9") << "x"
                                             << "";
    }
    void outOfRangeIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        Project project;
        SphereItem* s = new SphereItem(&project);
        s->setCenter(Point(typed.isEmpty() ? 2e9 : 10, 20, 30));
        s->setRadius(7);
        project.addMassItem(s);
        project.setSaved(true);
        // The stored 2e9 has to appear in plain digits, not as 2e+09, and typed text has to stay
        // as it was typed.
        const QString shown = typed.isEmpty() ? QStringLiteral("2000000000") : typed;
        // Both flags are checked after edit returns, so a callback that never ran fails the test
        // too.
        bool marked = false;
        bool refused = false;
        answer([&](QDialog* d) {
            QLineEdit* edit = editortest::field(d, field);
            if (!typed.isEmpty())
                editortest::typeInto(edit, typed);
            QCOMPARE(edit->text(), shown);
            marked = editortest::isMarked(edit);
            QVERIFY(edit->toolTip().startsWith(QStringLiteral("Expected a number from ")));
            // Has to be set up before the click, because the refusal comes while Apply is being
            // handled.
            editortest::expectRefusal(field, shown, &refused);
            testsupport::clickButton(d, "applybutton");
            // Lets queued events run first, so a close or a change of focus still pending would
            // show in the two checks that follow.
            QCoreApplication::processEvents();
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), edit);
        });
        editortest::edit(project, s);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(marked);
        QVERIFY(refused);
        // The refused Apply changes nothing: x keeps 2e9 or 10, the radius keeps 7, and the
        // project still counts as saved.
        QCOMPARE(s->getCenter().x, typed.isEmpty() ? 2e9 : 10.0);
        QCOMPARE(s->getRadius(), 7.0);
        QVERIFY(project.isSaved());
    }
};

// QTEST_MAIN supplies the main function and the application object that widgets need. The moc file
// is included below it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestSphereEditor)
#include "tst_sphereeditor.moc"
