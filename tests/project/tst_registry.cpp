#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using testsupport::ConstantItem;

Q_DECLARE_METATYPE(SectionDefinition*)

namespace {

// The integer argument of every emission, in order.
QList<int> indexes(const QSignalSpy& spy)
{
    QList<int> list;
    for (const QList<QVariant>& args : spy)
        list << args.at(0).toInt();
    return list;
}

// The set argument of every emission, in order. The pointer is only read, not cast through the
// object, since a set may be deleted by now.
QList<ObservationSet*> setsOf(const QSignalSpy& spy)
{
    QList<ObservationSet*> list;
    for (const QList<QVariant>& args : spy)
        list << *static_cast<ObservationSet* const*>(args.at(0).constData());
    return list;
}

}

// Body and set bookkeeping of the project: every set holds one effect column per body, in the
// order of the body list, and every change is announced to the views.
class TestRegistry : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        qRegisterMetaType<ObservationSet*>();
        qRegisterMetaType<SectionDefinition*>();
    }

    void addingBodyComputesColumnInEverySet()
    {
        Project p;
        QSignalSpy about(&p, &Project::bodyAboutToBeInserted);
        QSignalSpy inserted(&p, &Project::bodyInserted);
        QSignalSpy columns(&p, &Project::columnsChanged);
        p.addMassItem(new ConstantItem(&p, 1e-6));
        p.addMassItem(new ConstantItem(&p, 2e-6));
        ObservationSet* a = testsupport::loadSet(&p, testsupport::twoStationFile(dir));
        ObservationSet* b = testsupport::loadSet(&p, testsupport::oneStationFile(dir, "b"));
        p.addObservationSet(a);
        p.addObservationSet(b);
        p.setSaved(true);
        columns.clear();
        ConstantItem* third = new ConstantItem(&p, 4e-6);
        third->setName("third");
        p.addMassItem(third);
        for (ObservationSet* set : { a, b }) {
            for (const auto& row : set->gravityEffects()) {
                QCOMPARE(int(row.size()), 3);
                QCOMPARE(row[2], 4e-6);
            }
        }
        QCOMPARE(indexes(about), (QList<int> { 0, 1, 2 }));
        QCOMPARE(indexes(inserted), (QList<int> { 0, 1, 2 }));
        QCOMPARE(columns.count(), 1);
        QCOMPARE(p.indexOfBody(third), 2);
        QCOMPARE(p.bodies()[2]->getName(), QString("third"));
        TOLVANE_COMPARE(a->getSumGravityEffect(1), 7e-6, 1e-15);
        QVERIFY(!p.isSaved());
    }

    void bodyChangeRecomputesOnlyItsColumn()
    {
        Project p;
        ConstantItem* first = new ConstantItem(&p, 1e-6);
        ConstantItem* second = new ConstantItem(&p, 2e-6);
        p.addMassItem(first);
        p.addMassItem(second);
        ObservationSet* set = testsupport::loadSet(&p, testsupport::twoStationFile(dir));
        p.addObservationSet(set);
        first->evaluations = second->evaluations = 0;
        QSignalSpy changed(&p, &Project::bodyChanged);
        QSignalSpy effects(&p, &Project::effectsChanged);
        QSignalSpy appearance(&p, &Project::appearanceChanged);
        second->setEffect(5e-6);
        QCOMPARE(first->evaluations, 0);
        QCOMPARE(second->evaluations, 2);
        TOLVANE_COMPARE(set->getSumGravityEffect(0), 6e-6, 1e-15);
        QCOMPARE(indexes(changed), QList<int> { 1 });
        QCOMPARE(effects.count(), 1);
        QCOMPARE(appearance.count(), 0);

        // A name change only redraws: no body is evaluated.
        p.setSaved(true);
        changed.clear();
        effects.clear();
        second->setName("renamed");
        QCOMPARE(second->evaluations, 2);
        QVERIFY(!p.isSaved());
        QCOMPARE(indexes(changed), QList<int> { 1 });
        QCOMPARE(effects.count(), 0);
        QCOMPARE(appearance.count(), 1);

        // Switching a body off takes it out of the sums without discarding its stored effect.
        second->setActive(false);
        TOLVANE_COMPARE(set->getSumGravityEffect(0), 1e-6, 1e-15);
        QCOMPARE(set->gravityEffects()[0][1], 5e-6);
    }

    void removeShiftsColumnsAndRows()
    {
        Project p;
        p.addMassItem(new ConstantItem(&p, 1e-6));
        p.addMassItem(new ConstantItem(&p, 2e-6));
        p.addMassItem(new ConstantItem(&p, 4e-6));
        ObservationSet* set = testsupport::loadSet(&p, testsupport::twoStationFile(dir));
        p.addObservationSet(set);
        const double before = set->getSumGravityEffect(0);
        QSignalSpy about(&p, &Project::bodyAboutToBeRemoved);
        QSignalSpy removed(&p, &Project::bodyRemoved);
        QSignalSpy effects(&p, &Project::effectsChanged);
        p.removeBody(0);
        QCOMPARE(int(p.bodies().size()), 2);
        QCOMPARE(indexes(about), QList<int> { 0 });
        QCOMPARE(indexes(removed), QList<int> { 0 });
        QCOMPARE(effects.count(), 1);
        QCOMPARE(set->gravityEffects()[0], (std::vector<double> { 2e-6, 4e-6 }));
        QCOMPARE(set->gravityEffects()[1], (std::vector<double> { 2e-6, 4e-6 }));
        TOLVANE_COMPARE(set->getSumGravityEffect(0), before - 1e-6, 1e-15);
        QCOMPARE(p.undoStack()->undoText(), QString("Remove Sphere"));
    }

    void moveAtTheEndsChangesNothing()
    {
        Project p;
        ConstantItem* a = new ConstantItem(&p, 1e-6);
        ConstantItem* b = new ConstantItem(&p, 2e-6);
        p.addMassItem(a);
        p.addMassItem(b);
        p.setSaved(true);
        QSignalSpy changed(&p, &Project::bodyChanged);
        QSignalSpy saved(&p, &Project::savedChanged);
        p.moveBodyUp(0);
        p.moveBodyDown(1);
        QCOMPARE(p.bodies(), (std::vector<MassItem*> { a, b }));
        QCOMPARE(p.undoStack()->count(), 0);
        QVERIFY(p.isSaved());
        QVERIFY(saved.isEmpty());
        QVERIFY(changed.isEmpty());

        ObservationSet* set = testsupport::loadSet(&p, testsupport::twoStationFile(dir));
        p.addObservationSet(set);
        p.moveBodyUp(1);
        QCOMPARE(p.bodies(), (std::vector<MassItem*> { b, a }));
        QCOMPARE(set->gravityEffects()[1], (std::vector<double> { 2e-6, 1e-6 }));
        QCOMPARE(indexes(changed), (QList<int> { 0, 1 }));
        p.moveBodyDown(0);
        QCOMPARE(p.bodies(), (std::vector<MassItem*> { a, b }));
        QCOMPARE(set->gravityEffects()[0], (std::vector<double> { 1e-6, 2e-6 }));
    }

    void duplicatePutsCopyBelow()
    {
        Project p;
        ConstantItem* a = new ConstantItem(&p, 1e-6);
        a->setName("ore");
        p.addMassItem(a);
        p.addMassItem(new ConstantItem(&p, 2e-6));
        ObservationSet* set = testsupport::loadSet(&p, testsupport::twoStationFile(dir));
        p.addObservationSet(set);
        QSignalSpy inserted(&p, &Project::bodyInserted);
        p.duplicateBody(0);
        QCOMPARE(int(p.bodies().size()), 3);
        QCOMPARE(indexes(inserted), QList<int> { 1 });
        QCOMPARE(p.bodies()[1]->getName(), QString("ore copy"));
        QVERIFY(p.bodies()[1] != a);
        QCOMPARE(set->gravityEffects()[0], (std::vector<double> { 1e-6, 1e-6, 2e-6 }));
        TOLVANE_COMPARE(set->getSumGravityEffect(1), 4e-6, 1e-15);
        QCOMPARE(p.undoStack()->undoText(), QString("Duplicate ore"));
        // The copy is independent of its original.
        p.bodies()[1]->setDensity(5);
        QCOMPARE(a->getDensity(), 0.0);
    }

    // Removing the set the offset is anchored to takes the anchor with it: the best fit over the
    // sets that remain is in use at once.
    void removingTheAnchorSetFallsBackToBestFit()
    {
        Project p;
        ObservationSet* a = testsupport::loadSet(&p, testsupport::twoStationFile(dir));
        ObservationSet* b = testsupport::loadSet(&p, testsupport::oneStationFile(dir, "b"));
        p.addObservationSet(a);
        p.addObservationSet(b);
        p.setOffsetType(Project::ANCHOR);
        p.setOffsetAnchor(a, 1);
        TOLVANE_COMPARE(p.gravityOffset(), 2e-5, 1e-12);
        p.setSaved(true);
        QSignalSpy leaving(&p, &Project::observationSetAboutToBeRemoved);
        QSignalSpy taken(&p, &Project::observationSetTaken);
        QSignalSpy offsets(&p, &Project::offsetChanged);
        p.removeObservationSet(a);
        QVERIFY(!p.isSaved());
        QCOMPARE(p.observationSets(), (std::vector<ObservationSet*> { b }));
        QCOMPARE(setsOf(leaving), QList<ObservationSet*> { a });
        QCOMPARE(setsOf(taken), QList<ObservationSet*> { a });
        QCOMPARE(p.getOffsetAnchorSet(), static_cast<ObservationSet*>(nullptr));
        QCOMPARE(p.getOffsetType(), Project::BESTFIT);
        // Best fit recomputed at the removal, over the remaining set b alone: 6 mGal.
        TOLVANE_COMPARE(p.gravityOffset(), 6e-5, 1e-12);
        QVERIFY(!offsets.isEmpty());
        TOLVANE_COMPARE(offsets.last().at(0).toDouble(), 6e-5, 1e-12);
    }

    void reloadRereadsTheFile()
    {
        Project p;
        p.addMassItem(new ConstantItem(&p, 1e-6));
        const QString file = testsupport::twoStationFile(dir);
        ObservationSet* set = testsupport::loadSet(&p, file);
        p.addObservationSet(set);
        testsupport::writeObservationFile(
            dir.path(), "two.txt", "Renamed", { "0\t0\t0\t7", "1\t0\t0\t8", "2\t0\t0\t9" });
        p.setSaved(true);
        QSignalSpy changed(&p, &Project::observationSetChanged);
        QSignalSpy effects(&p, &Project::effectsChanged);
        p.reloadObservationSet(set);
        QCOMPARE(set->getSize(), 3);
        QCOMPARE(int(set->gravityEffects().size()), 3);
        QCOMPARE(set->getName(), QString("Renamed"));
        QCOMPARE(setsOf(changed), QList<ObservationSet*> { set });
        QCOMPARE(effects.count(), 1);
        // Best fit: mean of (7, 8, 9) mGal minus the body's 1e-6 m/s^2.
        TOLVANE_COMPARE(p.gravityOffset(), 8e-5 - 1e-6, 1e-12);
        // Read again outside the stack: no undo comes back to the saved project.
        QVERIFY(!p.isSaved());
        QCOMPARE(p.undoStack()->count(), 0);
    }

    // Adding or removing a set changes the best fit; the offset, and what every view shows,
    // follow at once.
    void addingAndRemovingSetsRecomputeAtOnce()
    {
        Project p;
        p.addMassItem(new ConstantItem(&p, 1e-5));
        ObservationSet* a = testsupport::loadSet(&p, testsupport::twoStationFile(dir));
        QSignalSpy views(&p, &Project::viewsChanged);
        QSignalSpy inserted(&p, &Project::observationSetInserted);
        p.addObservationSet(a);
        QCOMPARE(views.count(), 1);
        QCOMPARE(setsOf(inserted), QList<ObservationSet*> { a });
        QCOMPARE(inserted.last().at(1).toInt(), 0);
        // Measured 1 and 2 mGal against 1 mGal modelled: residuals 0 and 1, offset 0.5 mGal.
        TOLVANE_COMPARE(p.gravityOffset(), 0.5e-5, 1e-12);
        TOLVANE_COMPARE(a->getOffsetGravityEffect(0), 1.5e-5, 1e-12);

        ObservationSet* b = testsupport::loadSet(&p, testsupport::oneStationFile(dir, "b"));
        p.addObservationSet(b);
        QCOMPARE(views.count(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), 1);
        // 6 mGal measured: residuals 0, 1 and 5, offset 2 mGal; a's modelled value is 1 + 2.
        TOLVANE_COMPARE(p.gravityOffset(), 2e-5, 1e-12);
        TOLVANE_COMPARE(a->getOffsetGravityEffect(0), 3e-5, 1e-12);

        p.removeObservationSet(b);
        QVERIFY(views.count() > 2);
        TOLVANE_COMPARE(p.gravityOffset(), 0.5e-5, 1e-12);
        TOLVANE_COMPARE(a->getOffsetGravityEffect(0), 1.5e-5, 1e-12);
    }

    // A body whose effect is not finite at some points leaves those points out of the best fit;
    // the offset, and the modelled values of the other points, stay numbers.
    void nonFiniteEffectDoesNotPoisonOtherPoints()
    {
        Project p;
        p.addMassItem(new ConstantItem(&p, 0.5e-5));
        ConstantItem* wild = new ConstantItem(&p, 0);
        wild->slope = 1e308; // 0 at x = 0, infinite at x = 5 and x = 10
        p.addMassItem(wild);
        ObservationSet* a = testsupport::loadSet(&p, testsupport::twoStationFile(dir));
        p.addObservationSet(a);
        p.addObservationSet(testsupport::loadSet(&p, testsupport::oneStationFile(dir, "b")));
        // Only point 0 of a is finite: 1 mGal measured, 0.5 modelled.
        TOLVANE_COMPARE(p.gravityOffset(), 0.5e-5, 1e-12);
        TOLVANE_COMPARE(a->getOffsetGravityEffect(0), 1e-5, 1e-12);
    }

    // A placeholder keeps its name, path and units, holds no point and contributes nothing until
    // its file is located; a file that is refused changes nothing.
    void placeholderUntilLocated()
    {
        Project p;
        p.addMassItem(new ConstantItem(&p, 1e-5));
        p.addObservationSet(testsupport::loadSet(&p, testsupport::twoStationFile(dir)));
        const QString gone = dir.filePath(QStringLiteral("gone.txt"));
        ObservationSet* ph = ObservationSet::placeholder(
            QStringLiteral("Gone"), gone, Units::MGAL, Units::FOOT, &p);
        p.addObservationSet(ph);
        QVERIFY(ph->isMissing());
        QVERIFY(!ph->isValid());
        QCOMPARE(ph->getName(), QStringLiteral("Gone"));
        QCOMPARE(ph->getSourceFile(), gone);
        QCOMPARE(ph->getGravityUnit(), Units::MGAL);
        QCOMPARE(ph->getDistanceUnit(), Units::FOOT);
        QCOMPARE(ph->getSize(), 0);
        TOLVANE_COMPARE(p.gravityOffset(), 0.5e-5, 1e-12);

        // A file that is refused changes nothing but tells the views to look again.
        const QString spaces
            = testsupport::writeObservationFile(dir.path(), "spaces.txt", "Spaces", { "1 2 3 4" });
        p.setSaved(true);
        QSignalSpy changed(&p, &Project::observationSetChanged);
        QSignalSpy views(&p, &Project::viewsChanged);
        QSignalSpy saved(&p, &Project::savedChanged);
        ReadResult result = p.locateObservationSet(ph, spaces);
        QVERIFY(result.refused);
        QVERIFY(ph->isMissing());
        QCOMPARE(ph->getSourceFile(), gone);
        QCOMPARE(ph->getName(), QStringLiteral("Gone"));
        QVERIFY(p.isSaved());
        QVERIFY(saved.isEmpty());
        QCOMPARE(setsOf(changed), QList<ObservationSet*> { ph });
        QCOMPARE(views.count(), 0);
        TOLVANE_COMPARE(p.gravityOffset(), 0.5e-5, 1e-12);

        // Located in feet: read, computed, and the offset over all three points at once.
        const QString found = testsupport::writeObservationFile(
            dir.path(), "found.txt", "Found", { "10\t0\t0\t7" });
        changed.clear();
        result = p.locateObservationSet(ph, found);
        QVERIFY(!result.refused);
        QCOMPARE(result.linesread, 1);
        QVERIFY(!ph->isMissing());
        QVERIFY(ph->isValid());
        QCOMPARE(ph->getSourceFile(), found);
        QCOMPARE(ph->getName(), QStringLiteral("Found"));
        TOLVANE_COMPARE(ph->getPoints()[0].x, 3.048, 1e-14);
        QCOMPARE(ph->gravityEffects()[0][0], 1e-5);
        // Residuals 0, 1 and 6 mGal.
        TOLVANE_COMPARE(p.gravityOffset(), 7e-5 / 3, 1e-12);
        // 1 mGal modelled plus the offset, against 7 measured: a residual of 11 / 3 mGal.
        TOLVANE_COMPARE(ph->getOffsetGravityEffect(0), 1e-5 + 7e-5 / 3, 1e-12);
        QCOMPARE(setsOf(changed), QList<ObservationSet*> { ph });
        QCOMPARE(views.count(), 1);
        QVERIFY(!p.isSaved());
        QCOMPARE(saved.last().at(0).toBool(), false);
    }

    // A set whose file has gone missing comes back with a reload once the file is there again.
    void reloadBringsMissingSetBack()
    {
        Project p;
        const QString file = dir.filePath(QStringLiteral("later.txt"));
        QFile::remove(file);
        ObservationSet* set = testsupport::loadSet(&p, file);
        QVERIFY(set->isMissing());
        p.addObservationSet(set);
        QCOMPARE(set->label(), QStringLiteral("later.txt"));
        testsupport::writeObservationFile(dir.path(), "later.txt", "Later", { "0\t0\t0\t3" });
        QSignalSpy changed(&p, &Project::observationSetChanged);
        p.reloadObservationSet(set);
        QVERIFY(!set->isMissing());
        QCOMPARE(set->getSize(), 1);
        QCOMPARE(set->getName(), QStringLiteral("Later"));
        QCOMPARE(setsOf(changed), QList<ObservationSet*> { set });
        TOLVANE_COMPARE(p.gravityOffset(), 3e-5, 1e-12);
    }

    // Clearing empties the model and its history; the offset settings outlive the model.
    void clearEmptiesEverything()
    {
        Project p;
        p.addMassItem(new ConstantItem(&p, 1e-6));
        ObservationSet* set = testsupport::loadSet(&p, testsupport::twoStationFile(dir));
        p.addObservationSet(set);
        SectionDefinition* section = p.addSection();
        section->observationset = set;
        p.setOffsetType(Project::MANUAL);
        p.duplicateBody(0);
        QCOMPARE(p.undoStack()->count(), 2);
        QSignalSpy removed(&p, &Project::bodyRemoved);
        QSignalSpy taken(&p, &Project::observationSetTaken);
        QSignalSpy sections(&p, &Project::sectionAboutToBeRemoved);
        QSignalSpy saved(&p, &Project::savedChanged);
        QSignalSpy path(&p, &Project::pathChanged);
        p.clear();
        QVERIFY(p.bodies().empty());
        QVERIFY(p.observationSets().empty());
        QVERIFY(p.sections().empty());
        QCOMPARE(p.undoStack()->count(), 0);
        // Every view heard of each thing that left, last first.
        QCOMPARE(indexes(removed), (QList<int> { 1, 0 }));
        QCOMPARE(setsOf(taken), QList<ObservationSet*> { set });
        QCOMPARE(sections.count(), 1);
        QVERIFY(p.isSaved());
        QCOMPARE(saved.last().at(0).toBool(), true);
        QCOMPARE(p.path(), QString());
        QCOMPARE(path.count(), 1);
        QCOMPARE(p.getOffsetType(), Project::MANUAL);
        QCOMPARE(p.getOffsetAnchorSet(), static_cast<ObservationSet*>(nullptr));
    }

    // A section joins the project and leaves it; its leaving is a change to save.
    void sectionsJoinAndLeave()
    {
        Project p;
        QSignalSpy inserted(&p, &Project::sectionInserted);
        QSignalSpy leaving(&p, &Project::sectionAboutToBeRemoved);
        SectionDefinition* section = p.addSection();
        QCOMPARE(p.sections().size(), size_t(1));
        QCOMPARE(p.sections()[0].get(), section);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.last().at(0).value<SectionDefinition*>(), section);
        // A new section has the defaults.
        QCOMPARE(section->observationset, static_cast<ObservationSet*>(nullptr));
        QCOMPARE(section->x2, 1.0);
        p.setSaved(true);
        // The views still find the section while they are told it leaves.
        bool foundwhileleaving = false;
        connect(&p, &Project::sectionAboutToBeRemoved, this,
            [&](SectionDefinition* s) { foundwhileleaving = p.sectionShared(s) != nullptr; });
        p.removeSection(section);
        QCOMPARE(leaving.count(), 1);
        QVERIFY(foundwhileleaving);
        QVERIFY(p.sections().empty());
        QVERIFY(!p.isSaved());
        // Removing it again changes nothing.
        p.setSaved(true);
        p.removeSection(section);
        QCOMPARE(leaving.count(), 1);
        QVERIFY(p.isSaved());
    }

    // A step on a body or set that is not there (what a window asks with no current entry) is
    // no step: nothing changes and a saved project stays saved.
    void stepsOnNothingChangeNothing()
    {
        Project p;
        p.addMassItem(new ConstantItem(&p, 1e-6));
        ObservationSet* set = testsupport::loadSet(&p, testsupport::twoStationFile(dir));
        p.addObservationSet(set);
        ObservationSet* outside
            = testsupport::loadSet(&p, testsupport::oneStationFile(dir, "outside"));
        p.setSaved(true);
        QSignalSpy inserted(&p, &Project::bodyInserted);
        QSignalSpy removed(&p, &Project::bodyRemoved);
        QSignalSpy changed(&p, &Project::bodyChanged);
        QSignalSpy columns(&p, &Project::columnsChanged);
        QSignalSpy effects(&p, &Project::effectsChanged);
        QSignalSpy taken(&p, &Project::observationSetTaken);
        QSignalSpy saved(&p, &Project::savedChanged);
        for (int i : { -1, 1 }) {
            p.removeBody(i);
            p.duplicateBody(i);
            p.moveBodyUp(i);
            p.moveBodyDown(i);
        }
        p.reloadObservationSet(nullptr);
        p.calculateObservationSetGravityEffects(nullptr);
        p.removeObservationSet(outside);
        p.removeObservationSet(nullptr);
        p.setUsedInBestFit(nullptr, false);
        QCOMPARE(int(p.bodies().size()), 1);
        QCOMPARE(p.observationSets(), std::vector<ObservationSet*> { set });
        QCOMPARE(p.undoStack()->count(), 0);
        QVERIFY(p.isSaved());
        for (QSignalSpy* spy :
            { &inserted, &removed, &changed, &columns, &effects, &taken, &saved })
            QCOMPARE(spy->count(), 0);
        delete outside;
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
