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

    void showsFeetAndAppliesRounded()
    {
        Units::setDistanceDisplayUnit(Units::FOOT);
        MainWindow w;
        CylinderItem* c = new CylinderItem(w.project());
        c->setName(QStringLiteral("channel"));
        c->setCenter(Point(100, 0, -40));
        c->setRadius(10);
        c->setAzimuth(33.33333333);
        c->setDensity(-400);
        c->setActive(false);
        w.project()->addMassItem(c);
        w.project()->setSaved(true);
        answer([](QDialog* d) {
            QVERIFY(qobject_cast<EditCylinderItemUI*>(d));
            QCOMPARE(d->windowTitle(), QStringLiteral("Edit Cylinder Item"));
            QCOMPARE(editortest::fieldText(d, "radius"), QStringLiteral("32.8084"));
            QCOMPARE(editortest::fieldText(d, "x"), QStringLiteral("328.0840"));
            QCOMPARE(editortest::fieldText(d, "azimuth"), QStringLiteral("33.3333"));
            QCOMPARE(editortest::fieldText(d, "density"), QStringLiteral("-400.0000"));
            for (const char* u : { "xu", "yu", "zu", "radiusu" })
                QCOMPARE(editortest::labelText(d, u), QStringLiteral("ft"));
            QCOMPARE(editortest::labelText(d, "densityu"), QStringLiteral("kg/m^3"));
            QCOMPARE(editortest::labelText(d, "azimuthu"), QStringLiteral("deg."));
            QVERIFY(!d->findChild<QAbstractButton*>(QStringLiteral("active"))->isChecked());
            testsupport::clickButton(d, "applybutton");
        });
        w.editCylinderItemSlot(c);
        QVERIFY(!QTest::currentTestFailed());
        TOLVANE_COMPARE(c->getRadius(), 10.00000032, 1e-14);
        TOLVANE_COMPARE(c->getCenter().x, 100.0000032, 1e-14);
        TOLVANE_COMPARE(c->getCenter().z, -131.2336 * 0.3048, 1e-14);
        QCOMPARE(c->getAzimuth(), 33.3333);
        QCOMPARE(c->getDensity(), -400.0);
        QVERIFY(!c->isActive());
        QVERIFY(!w.project()->isSaved());
    }
};

QTEST_MAIN(TestCylinderEditor)
#include "tst_cylindereditor.moc"
