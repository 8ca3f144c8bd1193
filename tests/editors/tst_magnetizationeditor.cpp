/*
 * Opens the body editor on freshly built bodies, types into its magnetic fields and checks what
 * reaches the body and the undo stack. Each test makes a project and a body with addBody, hands a
 * lambda to answer, and only then calls editortest::edit, because the lambda does its work on the
 * dialog that edit brings up. A failed check inside the lambda returns from the lambda alone, so
 * the tests look at QTest::currentTestFailed afterwards. The display unit for susceptibility is
 * global state, which init and cleanup put back around the rows.
 */
#include "editortest.h"
#include "model/magnetization.h"
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <cmath>

// Lets BodyKind travel through QTest::addColumn and QFETCH, which store values as QVariant. The
// macro has to stand at global scope.
Q_DECLARE_METATYPE(BodyKind)

using editortest::answer;

// The magnetic fields every body editor has: typed values reach the body in one step, a field
// left as shown keeps the stored value, numbers out of range are refused, and the susceptibility
// follows the display unit.
class TestMagnetizationEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // A body of the kind at a UTM place, its magnetisation left at none.
    MassItem* addBody(Project& project, BodyKind kind)
    {
        // A new BodyKind needs its own case below: without one, body stays null and the calls
        // after the switch dereference it.
        MassItem* body = nullptr;
        switch (kind) {
        case BodyKind::Sphere:
            body = new SphereItem(&project);
            static_cast<SphereItem*>(body)->setRadius(60);
            break;
        case BodyKind::Cylinder:
            body = new CylinderItem(&project);
            static_cast<CylinderItem*>(body)->setRadius(20);
            break;
        case BodyKind::PolygonPrism:
            body = new PolygonPrismItem(&project);
            // A triangle with legs of 200 and 50, so the prism has a real area (5000) and not a
            // degenerate outline.
            static_cast<PolygonPrismItem*>(body)->setVertices(
                { Point(0, -100, 0), Point(200, -100, 0), Point(200, -150, 0) });
            break;
        case BodyKind::Cloud: {
            // The directory is a member, so the file outlives this function and the cloud's source
            // path stays valid while the test runs. A second cloud would overwrite the same file.
            const QString file = dir.filePath(QStringLiteral("lens.txt"));
            QFile f(file);
            if (f.open(QIODevice::WriteOnly))
                f.write("512700\t7023500\t-40\n512710\t7023500\t-45\n");
            // Closing flushes the two points to disk before the path is handed to the cloud.
            f.close();
            auto* cloud = new CloudItem(&project);
            cloud->setSource(file);
            cloud->setPointmass(1200);
            body = cloud;
            break;
        }
        }
        body->setName(QStringLiteral("Ore body"));
        // The cloud is given no centre, since its coordinates come from the points in the file.
        if (kind != BodyKind::Cloud)
            body->setCenter(Point(512340.5, 7023110, -180));
        body->setDensity(400);
        project.addMassItem(body);
        // Set last, after the body is added, so that a test can read a later unsaved state as the
        // work of the editor.
        project.setSaved(true);
        return body;
    }

private slots:
    void init() { editortest::siUnits(); }
    // Runs after a failed row too, so the cgs setting made in cgsDisplay cannot leak into the next
    // test.
    void cleanup() { Units::setSusceptibilityDisplayUnit(Units::SUSCEPTIBILITY_SI); }

    void typedValuesReachTheBody_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::newRow("sphere") << BodyKind::Sphere;
        QTest::newRow("cylinder") << BodyKind::Cylinder;
        QTest::newRow("prism") << BodyKind::PolygonPrism;
        QTest::newRow("cloud") << BodyKind::Cloud;
    }
    void typedValuesReachTheBody()
    {
        QFETCH(BodyKind, kind);
        Project project;
        MassItem* body = addBody(project, kind);
        // Counted after addBody, so that the comparison with steps + 1 measures the edit alone,
        // whatever adding the body pushed.
        const int steps = project.undoStack()->count();
        answer([kind](QDialog* d) {
            // A new magnetisation: none shown.
            QCOMPARE(editortest::fieldText(d, "susceptibility"), QStringLiteral("0"));
            // No remanence shows as an empty text and not as 0, unlike the susceptibility.
            // emptyRemanenceIsNone covers the way back, from empty text to none.
            QCOMPARE(editortest::fieldText(d, "remanence"), QString());
            QCOMPARE(editortest::fieldText(d, "pointvolume"),
                kind == BodyKind::Cloud ? QStringLiteral("0") : QStringLiteral("<none>"));
            editortest::typeInto(editortest::field(d, QStringLiteral("susceptibility")), "0.01");
            editortest::typeInto(editortest::field(d, QStringLiteral("remanence")), "2");
            editortest::typeInto(
                editortest::field(d, QStringLiteral("remanentinclination")), "-62.5");
            editortest::typeInto(
                editortest::field(d, QStringLiteral("remanentdeclination")), "174");
            if (kind == BodyKind::Cloud)
                editortest::typeInto(editortest::field(d, QStringLiteral("pointvolume")), "15625");
            testsupport::clickButton(d, "applybutton");
        });
        QVERIFY(editortest::edit(project, body));
        // The macros in the lambda could only leave the lambda, so this stops the test before it
        // compares values that were perhaps never typed.
        QVERIFY(!QTest::currentTestFailed());
        const Magnetization& m = body->getMagnetization();
        QCOMPARE(m.susceptibility, 0.01);
        QCOMPARE(m.remanence, 2.0);
        QCOMPARE(m.remanentinclination, -62.5);
        QCOMPARE(m.remanentdeclination, 174.0);
        if (kind == BodyKind::Cloud)
            QCOMPARE(static_cast<CloudItem*>(body)->getPointVolume(), 15625.0);
        // The density from addBody was not touched in the dialog; applying the magnetic fields
        // must not disturb it.
        QCOMPARE(body->getDensity(), 400.0);
        // One step, which undoes all of it.
        QCOMPARE(project.undoStack()->count(), steps + 1);
        // A single undo has to bring back both the magnetisation and the cloud's point volume,
        // which shows that they were changed in the same step.
        project.undoStack()->undo();
        QVERIFY(body->getMagnetization().isNone());
        if (kind == BodyKind::Cloud)
            QCOMPARE(static_cast<CloudItem*>(body)->getPointVolume(), 0.0);
    }

    // An emptied remanence is none; the direction stays as typed.
    void emptyRemanenceIsNone()
    {
        Project project;
        MassItem* body = addBody(project, BodyKind::Sphere);
        // The order is susceptibility, remanence, inclination, declination. The remanence starts
        // at 3 so that emptying the field is a real change.
        body->setMagnetization({ 0.02, 3, 45, 10 });
        answer([](QDialog* d) {
            QCOMPARE(editortest::fieldText(d, "remanence"), QStringLiteral("3"));
            editortest::typeInto(editortest::field(d, QStringLiteral("remanence")), "");
            testsupport::clickButton(d, "applybutton");
        });
        // A true result shows that the empty text was accepted here, and not refused as a text
        // that is no number.
        QVERIFY(editortest::edit(project, body));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(body->getMagnetization().susceptibility, 0.02);
        QVERIFY(!body->getMagnetization().hasRemanence());
    }

    // In cgs the field shows the SI value over 4 pi, and a typed one is taken back times 4 pi;
    // left as shown, the stored value comes back to the bit and the Apply is no step.
    void cgsDisplay_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty entry means that the field is not touched at all, not that it is emptied.
        QTest::newRow("left as shown") << "";
        QTest::newRow("typed") << "0.002";
    }
    void cgsDisplay()
    {
        QFETCH(QString, typed);
        // Set before the dialog opens, and after init has chosen SI, so the label and the shown
        // number are made in cgs.
        Units::setSusceptibilityDisplayUnit(Units::SUSCEPTIBILITY_CGS);
        Project project;
        MassItem* body = addBody(project, BodyKind::PolygonPrism);
        const double stored = 0.0452;
        body->setMagnetization({ stored, 0, 0, 0 });
        project.setSaved(true);
        // Taken after the direct setMagnetization call, so only what Apply does can change the
        // count.
        const int steps = project.undoStack()->count();
        answer([&](QDialog* d) {
            QCOMPARE(editortest::labelText(d, "susceptibilityu"), QStringLiteral("cgs"));
            const double shown = editortest::fieldText(d, "susceptibility").toDouble();
            // 0.0452 / (4 pi) is about 0.0035969. The tolerance is about 4.5e-17, so a text cut to
            // a few digits would fail; the field has to carry nearly the full precision of the
            // double.
            QVERIFY(std::abs(shown - stored / (4 * M_PI)) <= 1e-15 * stored);
            if (!typed.isEmpty())
                editortest::typeInto(editortest::field(d, QStringLiteral("susceptibility")), typed);
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, body);
        QVERIFY(!QTest::currentTestFailed());
        const double got = body->getMagnetization().susceptibility;
        if (typed.isEmpty()) {
            QCOMPARE(got, stored);
            // Pressing Apply with an unchanged field must not push a step.
            QCOMPARE(project.undoStack()->count(), steps);
        } else {
            // 0.002 * 4 pi is about 0.0251327. The small tolerance leaves room for the last bits,
            // which depend on the order of the multiplications.
            QVERIFY(std::abs(got - 0.002 * 4 * M_PI) <= 1e-15);
            QCOMPARE(project.undoStack()->count(), steps + 1);
        }
    }

    // A text that is no number in the field's range is refused by name; the body keeps its
    // magnetisation and nothing is done.
    void badNumbersAreRefused_data()
    {
        // The first column is the object name used to find the field, the second the name expected
        // in the message. They differ for the two angles.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        QTest::newRow("text susceptibility") << "susceptibility"
                                             << "susceptibility"
                                             << "high";
        // Qt's own conversion reads "nan" as a double, and comparisons with NaN are false, so a
        // plain range test could let it through.
        QTest::newRow("nan susceptibility") << "susceptibility"
                                            << "susceptibility"
                                            << "nan";
        // From here on the texts are proper numbers, so it is the range that has to refuse them.
        QTest::newRow("negative remanence") << "remanence"
                                            << "remanence"
                                            << "-2";
        QTest::newRow("inclination beyond the pole") << "remanentinclination"
                                                     << "remanence inclination"
                                                     << "95";
        QTest::newRow("declination beyond a turn") << "remanentdeclination"
                                                   << "remanence declination"
                                                   << "400";
    }
    void badNumbersAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(QString, typed);
        Project project;
        MassItem* body = addBody(project, BodyKind::Sphere);
        // All four values are valid, so the one typed below is the sole reason for a refusal.
        body->setMagnetization({ 0.01, 2, 30, 90 });
        project.setSaved(true);
        bool refused = false;
        bool marked = false;
        answer([&](QDialog* d) {
            QLineEdit* edit = editortest::field(d, field);
            editortest::typeInto(edit, typed);
            marked = editortest::isMarked(edit);
            // Has to be set up before the click, because the message appears while the click is
            // being handled.
            editortest::expectRefusal(label, typed, &refused);
            testsupport::clickButton(d, "applybutton");
            // Lets anything the click has posted run first, so that a delayed close would show in
            // the visibility check.
            QCoreApplication::processEvents();
            QVERIFY(d->isVisible());
        });
        QVERIFY(!editortest::edit(project, body));
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(marked);
        QVERIFY(refused);
        // The three fields that were fine must not be applied either: a refusal leaves the whole
        // magnetisation as it was.
        const Magnetization& m = body->getMagnetization();
        QCOMPARE(m.susceptibility, 0.01);
        QCOMPARE(m.remanence, 2.0);
        QCOMPARE(m.remanentinclination, 30.0);
        QCOMPARE(m.remanentdeclination, 90.0);
        QVERIFY(project.isSaved());
    }
};

QTEST_MAIN(TestMagnetizationEditor)
#include "tst_magnetizationeditor.moc"
