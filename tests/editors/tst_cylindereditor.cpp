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

    void showsFeetAndKeepsUntouchedValues()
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
        w.editCylinderItemSlot(c);
        QVERIFY(!QTest::currentTestFailed());
        // Nothing was edited: every value is the stored one, and no step was made.
        QCOMPARE(c->getRadius(), 10.0);
        QCOMPARE(c->getCenter().x, 100.0);
        QCOMPARE(c->getCenter().z, -40.0);
        QCOMPARE(c->getAzimuth(), 33.33333333);
        QCOMPARE(c->getDensity(), -400.0);
        QVERIFY(!c->isActive());
        QVERIFY(w.project()->isSaved());
        QCOMPARE(w.project()->undoStack()->count(), 0);
    }
};

QTEST_MAIN(TestCylinderEditor)
#include "tst_cylindereditor.moc"
