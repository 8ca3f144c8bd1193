/*
 * Runs the cylinder and prism editors with a second modal dialog nested inside, the one that
 * offers observation sets to snap the azimuth to. snap() does the whole round: it adds a body,
 * queues the answers, opens the editor, and compares the body's azimuth with the field after
 * Apply. The tests supply the sets and the choice, then check the azimuth and the set names that
 * snap() hands back through its pointers.
 */
#include "editortest.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QtTest>

using editortest::answer;

// Snapping turns a body's azimuth across the line of an observation set, in both editors that
// offer it.
class TestAzimuthSnap : public QObject
{
    Q_OBJECT

private:
    // Opens the editor of the given kind on a body with azimuth 12.5, snaps with the set at
    // position choose (pressing OK or Cancel) and returns the shown azimuth; the body must stay
    // untouched until "Apply", which the test presses and then checks.
    void snap(Project& project, const QString& kind, int choose, bool ok, double* shown,
        QStringList* names)
    {
        // Exactly one of the two pointers is set below, and the later code tells the kind of body
        // by which one is not null.
        CylinderItem* cylinder = nullptr;
        PolygonPrismItem* prism = nullptr;
        if (kind == QLatin1String("cylinder")) {
            cylinder = new CylinderItem(&project);
            cylinder->setAzimuth(12.5);
            // Each call adds another body and removes none, so acrossLine() ends with ten of them
            // in one project.
            project.addMassItem(cylinder);
        } else {
            prism = new PolygonPrismItem(&project);
            prism->setAzimuth(12.5);
            prism->setVertices({ Point(0, 0, 0), Point(10, 0, 0), Point(0, -10, 0) });
            project.addMassItem(prism);
        }
        auto azimuthOf = [cylinder, prism]() {
            return cylinder ? cylinder->getAzimuth() : prism->getAzimuth();
        };
        // The references stay valid because edit() below blocks until this answer has run. The
        // editor's answer in turn queues the one for the snap dialog.
        answer([&, choose, ok](QDialog* d) {
            // Queued before the button is clicked: the click opens the snap dialog and returns
            // only when that has closed.
            answer([&, choose, ok](QDialog* s) {
                QCOMPARE(s->windowTitle(), QStringLiteral("Snap azimuth"));
                QVERIFY(s->findChild<QLabel*>());
                QCOMPARE(s->findChild<QLabel*>()->text(),
                    QStringLiteral("Snap azimuth to an existing Observation Set:"));
                QComboBox* combo = s->findChild<QComboBox*>();
                for (int i = 0; i < combo->count(); ++i)
                    names->append(combo->itemText(i));
                // A negative position leaves the combo box alone, for projects without sets.
                if (choose >= 0)
                    combo->setCurrentIndex(choose);
                QDialogButtonBox* box = s->findChild<QDialogButtonBox*>();
                box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            });
            // The snap dialog is closed once this returns, so the field already holds the outcome.
            // Text that cannot be read becomes -1, which no case expects.
            testsupport::clickButton(d, "snapazimuth");
            *shown = NumberField::parse(editortest::field(d, QStringLiteral("azimuth"))->text())
                         .value_or(-1);
            // Snapping may change only the editor's field; the body still has its old azimuth
            // until Apply.
            QCOMPARE(azimuthOf(), 12.5);
            testsupport::clickButton(d, "applybutton");
        });
        if (cylinder)
            editortest::edit(project, cylinder);
        else
            editortest::edit(project, prism);
        // After Cancel both sides are 12.5, and after OK both are the snapped angle.
        QCOMPARE(azimuthOf(), *shown);
    }

private slots:
    void init() { editortest::siUnits(); }

    void acrossLine()
    {
        Project project;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        editortest::addSet(
            project, dir, QStringLiteral("north"), { Point(0, 0, 0), Point(0, 100, 0) });
        editortest::addSet(
            project, dir, QStringLiteral("east"), { Point(0, 0, 0), Point(100, 0, 0) });
        // The same line as "north" with its stations in the opposite order, which turns the
        // direction round and the result from 270 to 90.
        editortest::addSet(
            project, dir, QStringLiteral("south"), { Point(0, 100, 0), Point(0, 0, 0) });
        editortest::addSet(
            project, dir, QStringLiteral("southwest"), { Point(0, 0, 0), Point(-100, -100, 0) });
        editortest::addSet(project, dir, QStringLiteral("single"), { Point(5, 5, 0) });
        const QStringList expectednames = { "north", "east", "south", "southwest", "single" };
        // Across the line means 90 degrees anticlockwise of it; east gives 359.99999999999407,
        // which shows as 360.0000 and is the same direction as 0.
        const struct
        {
            // Position in the combo box, which follows the order in which the sets were added.
            int set;
            // The line's bearing less 90 degrees: north 0 gives 270, south 180 gives 90, southwest
            // 225 gives 135. A single station has no direction and is expected to give 270, the
            // same as north.
            double azimuth;
        } cases[] = { { 0, 270 }, { 1, 0 }, { 2, 90 }, { 3, 135 }, { 4, 270 } };
        for (const QString& kind : { QStringLiteral("cylinder"), QStringLiteral("prism") }) {
            for (const auto& c : cases) {
                double shown = -1;
                // Fresh for each round, because snap() appends to it.
                QStringList names;
                snap(project, kind, c.set, true, &shown, &names);
                // A failed check inside snap() only leaves that function or its answer, so the
                // loop has to stop itself.
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(names, expectednames);
                QVERIFY2(shown == c.azimuth,
                    qPrintable(QStringLiteral("%1 set %2: %3").arg(kind).arg(c.set).arg(shown)));
            }
        }
    }

    void nothingChanges_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withset");
        QTest::addColumn<bool>("ok");
        // With no sets the combo box is empty, and pressing OK must still leave the azimuth alone.
        QTest::newRow("cylinder, no sets, OK") << "cylinder" << false << true;
        QTest::newRow("prism, no sets, OK") << "prism" << false << true;
        QTest::newRow("cylinder, Cancel") << "cylinder" << true << false;
        QTest::newRow("prism, Cancel") << "prism" << true << false;
    }
    void nothingChanges()
    {
        QFETCH(QString, kind);
        QFETCH(bool, withset);
        QFETCH(bool, ok);
        Project project;
        QTemporaryDir dir;
        // Snapping to this eastward line would give 0, so an azimuth of 12.5 afterwards shows that
        // Cancel dropped the choice.
        if (withset)
            editortest::addSet(
                project, dir, QStringLiteral("east"), { Point(0, 0, 0), Point(9, 0, 0) });
        double shown = -1;
        QStringList names;
        snap(project, kind, withset ? 0 : -1, ok, &shown, &names);
        QCOMPARE(names.size(), withset ? 1 : 0);
        // By now Apply has been pressed as well, so the unchanged number has also been written
        // back to the body.
        QCOMPARE(shown, 12.5);
    }
};

QTEST_MAIN(TestAzimuthSnap)
#include "tst_azimuthsnap.moc"
