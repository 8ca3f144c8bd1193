#include "editors/editcylinderitemui.h"
#include "editortest.h"
#include "model/cylinderitem.h"
#include <QAbstractButton>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using editortest::answer;

class TestCylinderEditor : public QObject
{
    Q_OBJECT

private:
    static QDoubleSpinBox* spin(QDialog* d, const char* name)
    {
        return d->findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
    }
    static QString label(QDialog* d, const char* name)
    {
        QLabel* l = d->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }

private slots:
    void init() { editortest::siUnits(); }
    void cleanupTestCase() { editortest::siUnits(); }

    void showsFeetAndAppliesRounded()
    {
        Units::setDistanceDisplayUnit(Units::FOOT);
        MainWindow w;
        CylinderItem* c = new CylinderItem(&w);
        c->setName(QStringLiteral("channel"));
        c->setCenter(Point(100, 0, -40));
        c->setRadius(10);
        c->setAzimuth(33.33333333);
        c->setDensity(-400);
        c->setActive(false);
        w.addMassItem(c);
        w.setSaved(true);
        answer([](QDialog* d) {
            QVERIFY(qobject_cast<EditCylinderItemUI*>(d));
            QCOMPARE(d->windowTitle(), QStringLiteral("Edit Cylinder Item"));
            QCOMPARE(spin(d, "radius")->value(), 32.8084);
            QCOMPARE(spin(d, "x")->value(), 328.084);
            QCOMPARE(spin(d, "azimuth")->value(), 33.3333);
            QCOMPARE(spin(d, "density")->value(), -400.0);
            for (const char* u : { "xu", "yu", "zu", "radiusu" })
                QCOMPARE(label(d, u), QStringLiteral("ft"));
            QCOMPARE(label(d, "densityu"), QStringLiteral("kg/m^3"));
            QCOMPARE(label(d, "azimuthu"), QStringLiteral("deg."));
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
        QVERIFY(!w.isSaved());
    }
};

QTEST_MAIN(TestCylinderEditor)
#include "tst_cylindereditor.moc"
