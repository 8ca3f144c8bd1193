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

    void cancelEscapeAndColourChanges_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("colour then cancel") << "colour";
    }
    void cancelEscapeAndColourChanges()
    {
        QFETCH(QString, how);
        MainWindow w;
        CylinderItem* c = new CylinderItem(&w);
        c->setColor(QColor(1, 2, 3));
        c->setRadius(4);
        w.addMassItem(c);
        w.setSaved(true);
        answer([how](QDialog* d) {
            spin(d, "radius")->setValue(8);
            spin(d, "azimuth")->setValue(45);
            if (how == QLatin1String("colour")) {
                answer([](QDialog* cd) {
                    QCOMPARE(qobject_cast<QColorDialog*>(cd)->currentColor(), QColor(1, 2, 3));
                    qobject_cast<QColorDialog*>(cd)->setCurrentColor(Qt::green);
                    cd->accept();
                });
                testsupport::clickButton(d, "color");
            }
            if (how == QLatin1String("escape"))
                QTest::keyClick(d, Qt::Key_Escape);
            else
                testsupport::clickButton(d, "cancelbutton");
        });
        w.editCylinderItemSlot(c);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(c->getRadius(), 4.0);
        QCOMPARE(c->getAzimuth(), 0.0);
        QCOMPARE(c->getColor(), QColor(1, 2, 3));
        QVERIFY(w.isSaved());
    }

    // The colour dialog always starts from the stored colour; the last accepted choice is applied.
    void colourDialogStartsFromStoredColour()
    {
        MainWindow w;
        CylinderItem* c = new CylinderItem(&w);
        w.addMassItem(c);
        answer([](QDialog* d) {
            answer([](QDialog* cd) {
                qobject_cast<QColorDialog*>(cd)->setCurrentColor(Qt::blue);
                cd->accept();
            });
            testsupport::clickButton(d, "color");
            answer([](QDialog* cd) {
                QCOMPARE(qobject_cast<QColorDialog*>(cd)->currentColor(), QColor(170, 170, 170));
                cd->reject();
            });
            testsupport::clickButton(d, "color");
            testsupport::clickButton(d, "applybutton");
        });
        w.editCylinderItemSlot(c);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(c->getColor(), QColor(Qt::blue));
    }

    void newCylinderCancelledStaysInTheModel()
    {
        MainWindow w;
        answer([](QDialog* d) {
            QVERIFY(qobject_cast<EditCylinderItemUI*>(d));
            QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("name"))->text(), QString());
            for (const char* f : { "density", "x", "y", "z", "azimuth", "radius" })
                QCOMPARE(spin(d, f)->value(), 0.0);
            QCOMPARE(spin(d, "radius")->minimum(), 0.0);
            testsupport::clickButton(d, "cancelbutton");
        });
        w.createCylinderItemSlot();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(int(w.massItems().size()), 1);
        QCOMPARE(w.massItems()[0]->getType(), QStringLiteral("CylinderItem"));
    }
};

QTEST_MAIN(TestCylinderEditor)
#include "tst_cylindereditor.moc"
