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
        SphereItem* s = new SphereItem(&w);
        s->setName(QStringLiteral("keep"));
        s->setRadius(7);
        s->setColor(QColor(10, 20, 30));
        w.addMassItem(s);
        w.setSaved(true);
        answer([how](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("lost"));
            d->findChild<QDoubleSpinBox*>(QStringLiteral("radius"))->setValue(99);
            if (how == QLatin1String("colour")) {
                answer([](QDialog* c) {
                    QColorDialog* cd = qobject_cast<QColorDialog*>(c);
                    QVERIFY(cd);
                    QCOMPARE(cd->currentColor(), QColor(10, 20, 30));
                    cd->setCurrentColor(Qt::red);
                    cd->accept();
                });
                testsupport::clickButton(d, "color");
                QCOMPARE(iconColor(d), QColor(Qt::red));
            }
            if (how == QLatin1String("escape"))
                QTest::keyClick(d, Qt::Key_Escape);
            else
                testsupport::clickButton(d, "cancelbutton");
        });
        w.editSphereItemSlot(s);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(s->getName(), QStringLiteral("keep"));
        QCOMPARE(s->getRadius(), 7.0);
        QCOMPARE(s->getColor(), QColor(10, 20, 30));
        QVERIFY(w.isSaved());
    }

    // A colour chosen first stays when a second try is cancelled, and is applied.
    void colourChosenThenSecondTryCancelled()
    {
        MainWindow w;
        SphereItem* s = new SphereItem(&w);
        w.addMassItem(s);
        answer([](QDialog* d) {
            answer([](QDialog* c) {
                qobject_cast<QColorDialog*>(c)->setCurrentColor(QColor(0, 128, 255));
                c->accept();
            });
            testsupport::clickButton(d, "color");
            answer([](QDialog* c) {
                qobject_cast<QColorDialog*>(c)->setCurrentColor(Qt::yellow);
                c->reject();
            });
            testsupport::clickButton(d, "color");
            QCOMPARE(iconColor(d), QColor(0, 128, 255));
            testsupport::clickButton(d, "applybutton");
        });
        w.editSphereItemSlot(s);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(s->getColor(), QColor(0, 128, 255));
    }

    // The shared colour dialog must not write into an editor that is gone.
    void colourSlotOutsideAnEditorDoesNothing()
    {
        MainWindow w;
        bool answered = false;
        testsupport::answerModal(
            [&answered](QWidget* m) {
                answered = true;
                qobject_cast<QDialog*>(m)->reject();
            },
            3);
        w.selectColorSlot();
        QTest::qWait(150);
        QVERIFY(!answered);
    }

    void newSphereCancelledStaysInTheModel()
    {
        MainWindow w;
        answer([](QDialog* d) {
            QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("name"))->text(), QString());
            for (const char* f : { "density", "x", "y", "z", "radius" })
                QCOMPARE(spin(d, f), 0.0);
            QVERIFY(d->findChild<QAbstractButton*>(QStringLiteral("active"))->isChecked());
            QVERIFY(d->findChild<QAbstractButton*>(QStringLiteral("visible"))->isChecked());
            QCOMPARE(iconColor(d), QColor(170, 170, 170));
            testsupport::clickButton(d, "cancelbutton");
        });
        w.createSphereItemSlot();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(int(w.massItems().size()), 1);
        QCOMPARE(w.massItems()[0]->getType(), QStringLiteral("SphereItem"));
        QCOMPARE(w.massIndexModel()->rowCount(), 1);
    }
};

QTEST_MAIN(TestSphereEditor)
#include "tst_sphereeditor.moc"
