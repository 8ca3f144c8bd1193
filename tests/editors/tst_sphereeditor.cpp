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

    void showsDisplayUnitsAndAppliesRounded()
    {
        Units::setDistanceDisplayUnit(Units::FOOT);
        Units::setDensityDisplayUnit(Units::GPCM3);
        MainWindow w;
        SphereItem* s = new SphereItem(w.project());
        s->setName(QStringLiteral("ore"));
        s->setCenter(Point(100, -20, -300));
        s->setRadius(10);
        s->setDensity(2670);
        w.project()->addMassItem(s);
        w.project()->setSaved(true);

        answer([](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Edit Sphere Item"));
            QCOMPARE(
                d->findChild<QLineEdit*>(QStringLiteral("name"))->text(), QStringLiteral("ore"));
            QCOMPARE(editortest::fieldText(d, "x"),
                QStringLiteral("328.0840")); // 100 / 0.3048 = 328.08398..
            QCOMPARE(editortest::fieldText(d, "y"), QStringLiteral("-65.6168"));
            QCOMPARE(editortest::fieldText(d, "z"), QStringLiteral("-984.2520"));
            QCOMPARE(editortest::fieldText(d, "radius"), QStringLiteral("32.8084"));
            QCOMPARE(editortest::fieldText(d, "density"), QStringLiteral("2.6700"));
            for (const char* u : { "xu", "yu", "zu", "radiusu" })
                QCOMPARE(editortest::labelText(d, u), QStringLiteral("ft"));
            QCOMPARE(editortest::labelText(d, "densityu"), QStringLiteral("g/cm^3"));
            QCOMPARE(editortest::iconColor(d), QColor(170, 170, 170));
            testsupport::clickButton(d, "applybutton");
        });
        w.editSphereItemSlot(s);
        QVERIFY(!QTest::currentTestFailed());
        // The shown, rounded values come back: 32.8084 ft is 10.00000032 m.
        TOLVANE_COMPARE(s->getRadius(), 10.00000032, 1e-14);
        TOLVANE_COMPARE(s->getCenter().x, 100.0000032, 1e-14);
        TOLVANE_COMPARE(s->getCenter().y, -65.6168 * 0.3048, 1e-14);
        TOLVANE_COMPARE(s->getDensity(), 2670, 1e-14);
        QCOMPARE(s->getName(), QStringLiteral("ore"));
        QVERIFY(!w.project()->isSaved());
    }

    // What is typed is what the body gets: "1e5" is 100000, not 15.
    void typedValuesReachTheBody()
    {
        MainWindow w;
        SphereItem* s = new SphereItem(w.project());
        w.project()->addMassItem(s);
        answer([](QDialog* d) {
            editortest::typeInto(editortest::field(d, QStringLiteral("name")), QStringLiteral("b"));
            editortest::typeInto(editortest::field(d, QStringLiteral("density")), "-300");
            editortest::typeInto(editortest::field(d, QStringLiteral("z")), "1e5");
            editortest::typeInto(editortest::field(d, QStringLiteral("radius")), "2.5E-1");
            d->findChild<QAbstractButton*>(QStringLiteral("active"))->click();
            testsupport::clickButton(d, "applybutton");
        });
        w.editSphereItemSlot(s);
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
        QTest::newRow("x below -1e9") << "x"
                                      << "-1000000000.1";
        QTest::newRow("stored x beyond 1e9") << "x"
                                             << "";
    }
    void outOfRangeIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        MainWindow w;
        SphereItem* s = new SphereItem(w.project());
        s->setCenter(Point(typed.isEmpty() ? 2e9 : 10, 20, 30));
        s->setRadius(7);
        w.project()->addMassItem(s);
        w.project()->setSaved(true);
        const QString shown = typed.isEmpty() ? QStringLiteral("2000000000.0000") : typed;
        bool marked = false;
        bool refused = false;
        answer([&](QDialog* d) {
            QLineEdit* edit = editortest::field(d, field);
            if (!typed.isEmpty())
                editortest::typeInto(edit, typed);
            QCOMPARE(edit->text(), shown);
            marked = editortest::isMarked(edit);
            QVERIFY(edit->toolTip().startsWith(QStringLiteral("Expected a number from ")));
            editortest::expectRefusal(field, shown, &refused);
            testsupport::clickButton(d, "applybutton");
            QCoreApplication::processEvents();
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), edit);
        });
        w.editSphereItemSlot(s);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(marked);
        QVERIFY(refused);
        QCOMPARE(s->getCenter().x, typed.isEmpty() ? 2e9 : 10.0);
        QCOMPARE(s->getRadius(), 7.0);
        QVERIFY(w.project()->isSaved());
    }
};

QTEST_MAIN(TestSphereEditor)
#include "tst_sphereeditor.moc"
