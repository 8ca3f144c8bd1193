/*
 * Opens a body's editor and reads the density unit label before and after text is typed into the
 * density field. Both tests build their body with makeBody and hand answer a callback, then call
 * editortest::edit, which brings up the dialog the callback works on, so answer has to come first.
 * Display units are shared by the whole process: init resets them before every test function and
 * data row, and cleanupTestCase once more at the end.
 */
#include "editortest.h"
#include "tests/support/fixtures.h"
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using editortest::answer;

// Under a reference density the editors of spheres, cylinders and prisms show, beside the rock
// density typed, the contrast it gives, and follow the typing; without one the label is the unit
// alone. Apply stores the density typed, not the contrast.
class TestReferenceContrast : public QObject
{
    Q_OBJECT

    static MassItem* makeBody(Project& project, int kind)
    {
        MassItem* body = nullptr;
        switch (BodyKind(kind)) {
        case BodyKind::Sphere: {
            auto* s = new SphereItem(&project);
            s->setRadius(80);
            body = s;
            break;
        }
        case BodyKind::Cylinder: {
            auto* c = new CylinderItem(&project);
            c->setRadius(40);
            body = c;
            break;
        }
        case BodyKind::PolygonPrism: {
            auto* p = new PolygonPrismItem(&project);
            p->setVertices({ Point(-60, 0, 0), Point(60, 0, 0), Point(170, -650, 0) });
            body = p;
            break;
        }
        case BodyKind::Cloud:
            break;
        }
        body->setCenter(Point(500300, 7000000, -250));
        // 450 above the 2670 that the tests set as reference, which is the +450 the rows expect
        // before anything is typed.
        body->setDensity(3120);
        project.addMassItem(body);
        return body;
    }

private slots:
    void init() { editortest::siUnits(); }
    void cleanupTestCase() { editortest::siUnits(); }

    void showsTheContrast_data()
    {
        QTest::addColumn<int>("kind");
        // Passed on as the density unit: 0 shows kg/m^3, 1 shows g/cm^3.
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        // 2000.5 - 2670 = -669.5, so the fraction typed has to survive into the label.
        QTest::newRow("sphere, denser")
            << int(BodyKind::Sphere) << 0 << "kg/m^3 (contrast +450 against 2670)"
            << "2000.5"
            << "kg/m^3 (contrast -669.5 against 2670)";
        QTest::newRow("cylinder, at the reference")
            << int(BodyKind::Cylinder) << 0 << "kg/m^3 (contrast +450 against 2670)"
            << "2670"
            << "kg/m^3 (contrast +0 against 2670)";
        // Text that is no number has no contrast, so the label falls back to naming the reference
        // alone.
        QTest::newRow("prism, not a number")
            << int(BodyKind::PolygonPrism) << 0 << "kg/m^3 (contrast +450 against 2670)"
            << "granite"
            << "kg/m^3 (reference 2670)";
        // Zero has to read +0 in this unit too, with no minus sign and no remainder from the
        // conversion.
        QTest::newRow("sphere, g/cm^3 at the reference")
            << int(BodyKind::Sphere) << 1 << "g/cm^3 (contrast +0.45 against 2.67)"
            << "2.67"
            << "g/cm^3 (contrast +0 against 2.67)";
        QTest::newRow("prism, g/cm^3 lighter")
            << int(BodyKind::PolygonPrism) << 1 << "g/cm^3 (contrast +0.45 against 2.67)"
            << "2.2"
            << "g/cm^3 (contrast -0.47 against 2.67)";
    }
    void showsTheContrast()
    {
        QFETCH(int, kind);
        QFETCH(int, unit);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        testsupport::setDisplayUnits(0, 0, unit, 0);
        Project project;
        MassItem* body = makeBody(project, kind);
        project.setReferenceDensity(2670.0);
        // Starts false and goes to answer with the callback; without the check after edit, a
        // dialog that never came up would pass with nothing compared.
        bool answered = false;
        answer(
            [&](QDialog* d) {
                QCOMPARE(editortest::labelText(d, "densityu"), shown);
                testsupport::typeInto(editortest::field(d, QStringLiteral("density")), typed);
                QCOMPARE(editortest::labelText(d, "densityu"), after);
            },
            &answered);
        editortest::edit(project, body);
        QVERIFY(answered);
    }

    // Without a reference the unit label is as it always was; Apply under one stores the rock
    // density typed.
    void withoutReferenceTheUnitAlone()
    {
        Project project;
        MassItem* body = makeBody(project, int(BodyKind::Sphere));
        answer([&](QDialog* d) {
            QCOMPARE(editortest::labelText(d, "densityu"), QStringLiteral("kg/m^3"));
            testsupport::typeInto(editortest::field(d, QStringLiteral("density")), "2670");
            QCOMPARE(editortest::labelText(d, "densityu"), QStringLiteral("kg/m^3"));
        });
        editortest::edit(project, body);
        // Set between the two edits, so the same body is opened first without a reference and then
        // with one.
        project.setReferenceDensity(2670.0);
        answer([&](QDialog* d) {
            testsupport::typeInto(editortest::field(d, QStringLiteral("density")), "2900");
            QTest::mouseClick(
                d->findChild<QAbstractButton*>(QStringLiteral("applybutton")), Qt::LeftButton);
        });
        QVERIFY(editortest::edit(project, body));
        // 2900 is what was typed, and 2900 - 2670 = 230 is worked out from it. Had the contrast
        // been stored, the density itself would read 230.
        QCOMPARE(body->getDensity(), 2900.0);
        QCOMPARE(Project::densityContrast(*body), 230.0);
    }
};

QTEST_MAIN(TestReferenceContrast)
#include "tst_referencecontrast.moc"
