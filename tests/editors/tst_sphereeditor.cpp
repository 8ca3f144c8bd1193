#include "editortest.h"
#include "model/sphereitem.h"
#include <QAbstractButton>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using editortest::answer;

class TestSphereEditor : public QObject
{
    Q_OBJECT

private:
    static double spin(QDialog* d, const char* name)
    {
        QDoubleSpinBox* s = d->findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
        return s ? s->value() : std::nan("");
    }
    static QString label(QDialog* d, const char* name)
    {
        QLabel* l = d->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }
    // The colour of the middle of the button's icon, as the user sees it.
    static QColor iconColor(QDialog* d)
    {
        QAbstractButton* b = d->findChild<QAbstractButton*>(QStringLiteral("color"));
        return b ? b->icon().pixmap(16, 16).toImage().pixelColor(8, 8) : QColor();
    }

private slots:
    void init() { editortest::siUnits(); }
    void cleanupTestCase() { editortest::siUnits(); }

    void showsDisplayUnitsAndAppliesRounded()
    {
        Units::setDistanceDisplayUnit(Units::FOOT);
        Units::setDensityDisplayUnit(Units::GPCM3);
        MainWindow w;
        SphereItem* s = new SphereItem(&w);
        s->setName(QStringLiteral("ore"));
        s->setCenter(Point(100, -20, -300));
        s->setRadius(10);
        s->setDensity(2670);
        w.addMassItem(s);
        w.setSaved(true);

        answer([](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Edit Sphere Item"));
            QCOMPARE(
                d->findChild<QLineEdit*>(QStringLiteral("name"))->text(), QStringLiteral("ore"));
            QCOMPARE(spin(d, "x"), 328.084); // 100 / 0.3048 = 328.08398..
            QCOMPARE(spin(d, "y"), -65.6168);
            QCOMPARE(spin(d, "z"), -984.252);
            QCOMPARE(spin(d, "radius"), 32.8084);
            QCOMPARE(spin(d, "density"), 2.67);
            for (const char* u : { "xu", "yu", "zu", "radiusu" })
                QCOMPARE(label(d, u), QStringLiteral("ft"));
            QCOMPARE(label(d, "densityu"), QStringLiteral("g/cm^3"));
            QCOMPARE(iconColor(d), QColor(170, 170, 170));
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
        QVERIFY(!w.isSaved());
    }

    void typedValuesReachTheBody()
    {
        MainWindow w;
        SphereItem* s = new SphereItem(&w);
        w.addMassItem(s);
        answer([](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("b"));
            d->findChild<QDoubleSpinBox*>(QStringLiteral("density"))->setValue(-300);
            d->findChild<QDoubleSpinBox*>(QStringLiteral("z"))->setValue(-50);
            // The spin box clamps: a negative radius cannot be entered, nor beyond 1e9.
            QDoubleSpinBox* r = d->findChild<QDoubleSpinBox*>(QStringLiteral("radius"));
            r->setValue(-5);
            QCOMPARE(r->value(), 0.0);
            r->setValue(5e9);
            QCOMPARE(r->value(), 1e9);
            d->findChild<QAbstractButton*>(QStringLiteral("active"))->click();
            testsupport::clickButton(d, "applybutton");
        });
        w.editSphereItemSlot(s);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(s->getName(), QStringLiteral("b"));
        QCOMPARE(s->getDensity(), -300.0);
        QCOMPARE(s->getCenter().z, -50.0);
        QCOMPARE(s->getRadius(), 1e9);
        QVERIFY(!s->isActive());
        QVERIFY(s->isVisible());
    }

    // The shared colour dialog must not write into an editor that is gone.
    void colourSlotOutsideAnEditorDoesNothing()
    {
        MainWindow w;
        QVERIFY(!editortest::opensModal([&w]() { w.selectColorSlot(); }));
    }
};

QTEST_MAIN(TestSphereEditor)
#include "tst_sphereeditor.moc"
