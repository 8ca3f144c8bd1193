#include "observation/observationset.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/projectfixtures.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>

using testsupport::ConstantItem;

// The offset of a project: best fit, anchor and manual value, worked out by hand on bodies with
// a fixed effect, and the signals that tell the views about each new offset.
class TestOffset : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    testsupport::ValueLines sets;

    // 4 mGal at x = 0 and 6 mGal at x = 10, under a set "a" measuring 10 mGal at x = 0 and a
    // set "b" measuring 20 mGal at x = 10.
    ConstantItem* twoSets(Project& p, ObservationSet*& a, ObservationSet*& b)
    {
        auto* body = new ConstantItem(&p, 4e-5);
        body->slope = 0.2e-5;
        p.addMassItem(body);
        a = sets.add(p, "a", { "10" });
        b = testsupport::loadSet(
            &p, testsupport::writeObservationFile(dir.path(), "b.txt", "b", { "10\t0\t0\t20" }));
        p.addObservationSet(b);
        return body;
    }

    static double lastOffset(const QSignalSpy& spy)
    {
        return spy.isEmpty() ? std::nan("") : spy.last().at(0).toDouble();
    }

private slots:
    void initTestCase() { qRegisterMetaType<ObservationSet*>(); }

    void bestFitIsTheMeanResidual()
    {
        Project p;
        ObservationSet *a, *b;
        ConstantItem* body = twoSets(p, a, b);
        QSignalSpy offsets(&p, &Project::offsetChanged);
        p.calculateGravityOffset();
        // ((10 - 4) + (20 - 6)) / 2 = 10 mGal.
        TOLVANE_COMPARE(p.gravityOffset(), 10e-5, 1e-12);
        TOLVANE_COMPARE(lastOffset(offsets), 10e-5, 1e-12);
        TOLVANE_COMPARE(b->getOffsetGravityEffect(0), 16e-5, 1e-12);
        TOLVANE_COMPARE(a->getOffsetGravityEffect(0), 14e-5, 1e-12);
        // An inactive body leaves the residuals: (10 + 20) / 2, announced at once.
        offsets.clear();
        body->setActive(false);
        TOLVANE_COMPARE(p.gravityOffset(), 15e-5, 1e-12);
        QCOMPARE(offsets.count(), 1);
        TOLVANE_COMPARE(lastOffset(offsets), 15e-5, 1e-12);
    }

    // Sets added as one step (a file of many lines) give the offset of them all, announced
    // once they are all in, and undone as one step.
    void setsAddedAsOneStep()
    {
        Project p;
        auto* body = new ConstantItem(&p, 4e-5);
        body->slope = 0.2e-5;
        p.addMassItem(body);
        ObservationSet* a = testsupport::loadSet(
            &p, testsupport::writeObservationFile(dir.path(), "a1.txt", "a", { "0\t0\t0\t10" }));
        ObservationSet* b = testsupport::loadSet(
            &p, testsupport::writeObservationFile(dir.path(), "b1.txt", "b", { "10\t0\t0\t20" }));
        QSignalSpy offsets(&p, &Project::offsetChanged);
        QSignalSpy views(&p, &Project::viewsChanged);
        p.addObservationSetsStep({ a, b }, QStringLiteral("Import lines.dat"));
        QCOMPARE(p.observationSets().size(), size_t(2));
        // ((10 - 4) + (20 - 6)) / 2 = 10 mGal.
        TOLVANE_COMPARE(p.gravityOffset(), 10e-5, 1e-12);
        TOLVANE_COMPARE(lastOffset(offsets), 10e-5, 1e-12);
        QVERIFY(!views.isEmpty());
        QVERIFY(!p.isSaved());
        p.undoStack()->undo();
        QVERIFY(p.observationSets().empty());
        p.undoStack()->redo();
        TOLVANE_COMPARE(p.gravityOffset(), 10e-5, 1e-12);
    }

    // A modelled value that is not finite (one body's effect overflows at a point) is reported
    // once in the log and left out of the offset, never summed into it.
    void notFiniteModelIsReported()
    {
        testsupport::TextLog log;
        Project p;
        ObservationSet *a, *b;
        ConstantItem* body = twoSets(p, a, b);
        p.calculateGravityOffset();
        TOLVANE_COMPARE(p.gravityOffset(), 10e-5, 1e-12);
        const QString message = QStringLiteral(
            "The modelled gravity at 1 point is not a finite number (the bodies' effects there "
            "are too large to add up); it is left out of the offset.");
        QCOMPARE(log.count(message), 0);
        // Infinite at x = 10 only: 4 mGal + 1e308 * 10 overflows.
        body->slope = 1e308;
        body->setEffect(4e-5);
        QVERIFY(!std::isfinite(b->getSumGravityEffect(0)));
        QVERIFY(std::isfinite(a->getSumGravityEffect(0)));
        // Only set a's residual: 10 - 4 mGal.
        TOLVANE_COMPARE(p.gravityOffset(), 6e-5, 1e-12);
        QCOMPARE(log.count(message), 1);
        // Said once, however often the offset is worked out again.
        p.calculateGravityOffset();
        QCOMPARE(log.count(message), 1);
        // The anchor on that point: no offset, and the reason in the log.
        log.clear();
        p.applyOffsetSettings({ Project::ANCHOR, b, 0, 0 });
        QCOMPARE(p.gravityOffset(), 0.0);
        QVERIFY(std::isfinite(p.gravityOffset()));
        // Finite again: nothing more to say.
        log.clear();
        body->slope = 0.2e-5;
        body->setEffect(4e-5);
        p.applyOffsetSettings({ Project::BESTFIT, nullptr, 0, 0 });
        TOLVANE_COMPARE(p.gravityOffset(), 10e-5, 1e-12);
        QCOMPARE(log.count(QStringLiteral("not a finite number")), 0);
    }

    void bestFitWithoutMeasurementsIsZero()
    {
        Project p;
        p.addMassItem(new ConstantItem(&p, 3e-5));
        sets.add(p, "nodata", { "-999999" });
        p.calculateGravityOffset();
        QCOMPARE(p.gravityOffset(), 0.0);
    }

    void anchorMatchesTheMeasurement()
    {
        testsupport::TextLog log;
        Project p;
        p.addMassItem(new ConstantItem(&p, 2e-5));
        ObservationSet* s = sets.add(p, "line", { "-999999", "5", "7" });
        p.setSaved(true);
        QSignalSpy offsets(&p, &Project::offsetChanged);
        p.setOffsetType(Project::ANCHOR);
        p.setOffsetAnchor(s, 1);
        // 5 - 2 mGal.
        TOLVANE_COMPARE(p.gravityOffset(), 3e-5, 1e-12);
        TOLVANE_COMPARE(lastOffset(offsets), 3e-5, 1e-12);
        TOLVANE_COMPARE(s->getOffsetGravityEffect(1), 5e-5, 1e-12);
        QVERIFY(!p.isSaved());
        // The mode and then the point, as the canvas does it, are one step.
        QCOMPARE(p.undoStack()->count(), 1);
        QCOMPARE(p.undoStack()->undoText(), QString("Anchor Offset"));

        // A point without a measurement: logged, offset 0.
        p.setOffsetAnchor(s, 0);
        QCOMPARE(p.gravityOffset(), 0.0);
        QCOMPARE(lastOffset(offsets), 0.0);
        QVERIFY(log.text().contains(
            "Cannot set anchor point to Observation Set \"line\" point 0 because there is no "
            "empirical data at this "
            "point.\n  Gravity offset set to 0.0."));

        // An index out of range keeps the previous offset.
        p.setOffsetAnchor(s, 1);
        p.setOffsetAnchor(s, 7);
        TOLVANE_COMPARE(p.gravityOffset(), 3e-5, 1e-12);

        // All settings at once, as the offset dialog gives them: 7 - 2 mGal.
        p.changeOffsetSettings({ Project::ANCHOR, s, 2, 0 }, false);
        QCOMPARE(p.getOffsetAnchorSet(), s);
        QCOMPARE(p.getOffsetAnchorIndex(), 2);
        TOLVANE_COMPARE(p.gravityOffset(), 5e-5, 1e-12);
        TOLVANE_COMPARE(s->getOffsetGravityEffect(2), 7e-5, 1e-12);
    }

    void manualOffset()
    {
        Project p;
        QSignalSpy saved(&p, &Project::savedChanged);
        QSignalSpy offsets(&p, &Project::offsetChanged);
        p.setManualOffset(5e-6);
        // The value alone is not in use yet.
        QCOMPARE(p.gravityOffset(), 0.0);
        QVERIFY(offsets.isEmpty());
        p.setOffsetType(Project::MANUAL);
        QCOMPARE(p.gravityOffset(), 5e-6);
        QCOMPARE(lastOffset(offsets), 5e-6);
        QVERIFY(!p.isSaved());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.last().at(0).toBool(), false);
        QCOMPARE(p.undoStack()->undoText(), QString("Change Offset Options"));
    }

    // Settings applied unchanged (the dialog's Apply or Cancel without a change) recompute and
    // redraw, but are no step and leave a saved project saved.
    void unchangedSettingsAreNoStep()
    {
        Project p;
        p.addMassItem(new ConstantItem(&p, 4e-5));
        sets.add(p, "a", { "10" });
        p.setSaved(true);
        QSignalSpy saved(&p, &Project::savedChanged);
        QSignalSpy views(&p, &Project::viewsChanged);
        QSignalSpy offsets(&p, &Project::offsetChanged);
        p.changeOffsetSettings(p.offsetSettings(), false);
        p.refreshOffset();
        QCOMPARE(views.count(), 2);
        QCOMPARE(offsets.count(), 2);
        TOLVANE_COMPARE(lastOffset(offsets), 6e-5, 1e-12);
        QCOMPARE(p.undoStack()->count(), 0);
        QVERIFY(p.isSaved());
        QVERIFY(saved.isEmpty());
    }

    // Only the sets switched on count; with none, there is nothing to fit and the offset is 0.
    // Modelled 4 and 6 mGal against measured 10 and 20 mGal (see bestFitIsTheMeanResidual).
    void bestFitUsesTheSetsSwitchedOn_data()
    {
        QTest::addColumn<bool>("usea");
        QTest::addColumn<bool>("useb");
        QTest::addColumn<double>("offset");
        QTest::newRow("both") << true << true << 10e-5;
        QTest::newRow("a only") << true << false << 6e-5;
        QTest::newRow("b only") << false << true << 14e-5;
        QTest::newRow("none") << false << false << 0.0;
    }

    void bestFitUsesTheSetsSwitchedOn()
    {
        QFETCH(bool, usea);
        QFETCH(bool, useb);
        QFETCH(double, offset);
        Project p;
        ObservationSet *a, *b;
        twoSets(p, a, b);
        p.setSaved(true);
        QSignalSpy changed(&p, &Project::observationSetChanged);
        QSignalSpy views(&p, &Project::viewsChanged);
        QSignalSpy offsets(&p, &Project::offsetChanged);
        p.setUsedInBestFit(a, usea);
        p.setUsedInBestFit(b, useb);
        QCOMPARE(a->isUsedInBestFit(), usea);
        QCOMPARE(b->isUsedInBestFit(), useb);
        TOLVANE_COMPARE_ABS(p.gravityOffset(), offset, 1e-17);
        // Every switch that changed is announced for its set, with the new offset and a redraw;
        // one left as it was is no step.
        QList<ObservationSet*> switched;
        for (const QList<QVariant>& args : changed)
            switched << args.at(0).value<ObservationSet*>();
        QList<ObservationSet*> expected;
        if (!usea)
            expected << a;
        if (!useb)
            expected << b;
        QCOMPARE(switched, expected);
        QCOMPARE(views.count(), expected.size());
        QCOMPARE(p.undoStack()->count(), expected.size());
        if (!expected.isEmpty())
            TOLVANE_COMPARE_ABS(lastOffset(offsets), offset, 1e-17);
        // What every view shows of b: 6 mGal modelled plus the offset.
        TOLVANE_COMPARE_ABS(b->getOffsetGravityEffect(0), 6e-5 + offset, 1e-17);
        QCOMPARE(p.isSaved(), usea && useb);
        // Switched on again, both count.
        p.setUsedInBestFit(a, true);
        p.setUsedInBestFit(b, true);
        TOLVANE_COMPARE(p.gravityOffset(), 10e-5, 1e-12);
        if (!expected.isEmpty())
            TOLVANE_COMPARE(lastOffset(offsets), 10e-5, 1e-12);
    }

    // The offset in use is announced whenever it changes, whatever changed it: a set, a body,
    // the mode, the anchor; a redraw for new display units leaves it as it is.
    void everyNewOffsetIsAnnounced()
    {
        Project p;
        QSignalSpy offsets(&p, &Project::offsetChanged);
        QCOMPARE(p.gravityOffset(), 0.0);
        auto* body = new ConstantItem(&p, 4e-5);
        body->slope = 0.2e-5;
        p.addMassItem(body);
        ObservationSet* s = sets.add(p, "a", { "10", "20" });
        // Residuals 6 and 14.
        TOLVANE_COMPARE(lastOffset(offsets), 10e-5, 1e-12);
        body->setEffect(5e-5);
        // Residuals 5 and 13.
        TOLVANE_COMPARE(lastOffset(offsets), 9e-5, 1e-12);
        p.setManualOffset(0.25e-5);
        p.setOffsetType(Project::MANUAL);
        QCOMPARE(lastOffset(offsets), 0.25e-5);
        QSignalSpy views(&p, &Project::viewsChanged);
        const int before = offsets.count();
        p.refreshViews();
        QCOMPARE(views.count(), 1);
        QCOMPARE(offsets.count(), before);
        p.setOffsetType(Project::ANCHOR);
        p.setOffsetAnchor(s, 1);
        // 20 - (5 + 0.2 * 10) = 13.
        TOLVANE_COMPARE(lastOffset(offsets), 13e-5, 1e-12);
        TOLVANE_COMPARE(p.gravityOffset(), 13e-5, 1e-12);
        QCOMPARE(p.getOffsetType(), Project::ANCHOR);
    }
};

QTEST_GUILESS_MAIN(TestOffset)
#include "tst_offset.moc"
