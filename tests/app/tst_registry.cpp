#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"
#include <QAbstractItemModelTester>
#include <QMessageBox>
#include <QTemporaryDir>

using testsupport::ConstantItem;

// Body and set bookkeeping of the main window: columns, rows and list entries stay aligned.
class TestRegistry : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString twopoints()
    {
        return testsupport::writeObservationFile(
            dir.path(), "two.txt", "Two", { "0\t0\t0\t1", "10\t0\t0\t2" });
    }
    QString onepoint(const QString& name)
    {
        return testsupport::writeObservationFile(dir.path(), name + ".txt", name, { "5\t5\t0\t6" });
    }

private slots:
    void addingBodyComputesColumnInEverySet()
    {
        MainWindow mw;
        QAbstractItemModelTester tester(mw.massIndexModel());
        mw.addMassItem(new ConstantItem(&mw, 1e-6));
        mw.addMassItem(new ConstantItem(&mw, 2e-6));
        ObservationSet* a = testsupport::loadSet(&mw, twopoints());
        ObservationSet* b = testsupport::loadSet(&mw, onepoint("b"));
        mw.addObservationSet(a);
        mw.addObservationSet(b);
        ConstantItem* third = new ConstantItem(&mw, 4e-6);
        third->setName("third");
        mw.addMassItem(third);
        for (ObservationSet* set : { a, b }) {
            for (const auto& row : set->gravityEffects()) {
                QCOMPARE(int(row.size()), 3);
                QCOMPARE(row[2], 4e-6);
            }
        }
        QCOMPARE(mw.massIndexModel()->rowCount(), 3);
        QCOMPARE(
            mw.massIndexModel()->data(mw.massIndexModel()->index(2)).toString(), QString("third"));
        TOLVANE_COMPARE(a->getSumGravityEffect(1), 7e-6, 1e-15);
        QCOMPARE(mw.windowTitle(), QString("Tolvane: *New Project"));
    }

    void bodyChangeRecomputesOnlyItsColumn()
    {
        MainWindow mw;
        ConstantItem* first = new ConstantItem(&mw, 1e-6);
        ConstantItem* second = new ConstantItem(&mw, 2e-6);
        mw.addMassItem(first);
        mw.addMassItem(second);
        ObservationSet* set = testsupport::loadSet(&mw, twopoints());
        mw.addObservationSet(set);
        first->evaluations = second->evaluations = 0;
        second->setEffect(5e-6);
        QCOMPARE(first->evaluations, 0);
        QCOMPARE(second->evaluations, 2);
        TOLVANE_COMPARE(set->getSumGravityEffect(0), 6e-6, 1e-15);

        // A name change only redraws: no body is evaluated.
        mw.setSaved(true);
        second->setName("renamed");
        QCOMPARE(second->evaluations, 2);
        QVERIFY(!mw.isSaved());

        // Switching a body off takes it out of the sums without discarding its stored effect.
        second->setActive(false);
        TOLVANE_COMPARE(set->getSumGravityEffect(0), 1e-6, 1e-15);
        QCOMPARE(set->gravityEffects()[0][1], 5e-6);
    }

    void removeShiftsColumnsAndRows()
    {
        MainWindow mw;
        QAbstractItemModelTester tester(mw.massIndexModel());
        mw.addMassItem(new ConstantItem(&mw, 1e-6));
        mw.addMassItem(new ConstantItem(&mw, 2e-6));
        mw.addMassItem(new ConstantItem(&mw, 4e-6));
        ObservationSet* set = testsupport::loadSet(&mw, twopoints());
        mw.addObservationSet(set);
        const double before = set->getSumGravityEffect(0);
        mw.massIndexView()->setCurrentIndex(mw.massIndexModel()->index(0));
        mw.removeMassItemSlot();
        QCOMPARE(int(mw.massItems().size()), 2);
        QCOMPARE(mw.massIndexModel()->rowCount(), 2);
        QCOMPARE(set->gravityEffects()[0], (std::vector<double> { 2e-6, 4e-6 }));
        TOLVANE_COMPARE(set->getSumGravityEffect(0), before - 1e-6, 1e-15);
    }

    void moveAtTheEndsChangesNothing()
    {
        MainWindow mw;
        ConstantItem* a = new ConstantItem(&mw, 1e-6);
        ConstantItem* b = new ConstantItem(&mw, 2e-6);
        mw.addMassItem(a);
        mw.addMassItem(b);
        mw.setSaved(true);
        mw.massIndexView()->setCurrentIndex(mw.massIndexModel()->index(0));
        mw.sendMassItemUpSlot();
        mw.massIndexView()->setCurrentIndex(mw.massIndexModel()->index(1));
        mw.sendMassItemDownSlot();
        QCOMPARE(mw.massItems(), (std::vector<MassItem*> { a, b }));
        QCOMPARE(mw.windowTitle(), QString("Tolvane: New Project"));

        ObservationSet* set = testsupport::loadSet(&mw, twopoints());
        mw.addObservationSet(set);
        mw.sendMassItemUpSlot();
        QCOMPARE(mw.massItems(), (std::vector<MassItem*> { b, a }));
        QCOMPARE(set->gravityEffects()[1], (std::vector<double> { 2e-6, 1e-6 }));
    }

    void duplicatePutsCopyBelow()
    {
        MainWindow mw;
        QAbstractItemModelTester tester(mw.massIndexModel());
        ConstantItem* a = new ConstantItem(&mw, 1e-6);
        a->setName("ore");
        mw.addMassItem(a);
        mw.addMassItem(new ConstantItem(&mw, 2e-6));
        ObservationSet* set = testsupport::loadSet(&mw, twopoints());
        mw.addObservationSet(set);
        mw.massIndexView()->setCurrentIndex(mw.massIndexModel()->index(0));
        mw.duplicateMassItemSlot();
        QCOMPARE(int(mw.massItems().size()), 3);
        QCOMPARE(mw.massItems()[1]->getName(), QString("ore"));
        QVERIFY(mw.massItems()[1] != a);
        QCOMPARE(set->gravityEffects()[0], (std::vector<double> { 1e-6, 1e-6, 2e-6 }));
        TOLVANE_COMPARE(set->getSumGravityEffect(1), 4e-6, 1e-15);
        // The copy is independent of its original.
        mw.massItems()[1]->setDensity(5);
        QCOMPARE(a->getDensity(), 0.0);
    }

    void removingAnchorSetAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps the set and the anchor") << false;
        QTest::newRow("Yes switches to best fit") << true;
    }

    void removingAnchorSetAsksFirst()
    {
        QFETCH(bool, yes);
        MainWindow mw;
        ObservationSet* a = testsupport::loadSet(&mw, twopoints());
        ObservationSet* b = testsupport::loadSet(&mw, onepoint("b"));
        mw.addObservationSet(a);
        mw.addObservationSet(b);
        mw.setOffsetType(MainWindow::ANCHOR);
        mw.setOffsetAnchor(a, 1);
        TOLVANE_COMPARE(mw.getGravityOffset(), 2e-5, 1e-12);
        mw.setSaved(true);
        mw.obsIndexList()->setCurrentRow(0);
        testsupport::answerModal([yes](QWidget* w) {
            QMessageBox* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QVERIFY(box->text().startsWith("Your model's offset is currently anchored"));
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        mw.removeObservationSetSlot();
        QVERIFY(!mw.isSaved());
        if (!yes) {
            QCOMPARE(mw.observationSets().size(), size_t(2));
            QCOMPARE(mw.getOffsetAnchorSet(), a);
            QCOMPARE(mw.getOffsetType(), MainWindow::ANCHOR);
        } else {
            QCOMPARE(mw.observationSets(), (std::vector<ObservationSet*> { b }));
            QCOMPARE(mw.obsIndexList()->count(), 1);
            QCOMPARE(mw.obsIndexList()->item(0)->text(), QString("b"));
            QCOMPARE(mw.getOffsetAnchorSet(), static_cast<ObservationSet*>(nullptr));
            QCOMPARE(mw.getOffsetType(), MainWindow::BESTFIT);
            // Best fit over both sets, computed before the removal: (1 + 2 + 6) / 3 mGal.
            TOLVANE_COMPARE(mw.getGravityOffset(), 3e-5, 1e-12);
        }
    }

    void removingSetFindsItThroughTheListEntry()
    {
        MainWindow mw;
        ObservationSet* a = testsupport::loadSet(&mw, onepoint("a"));
        ObservationSet* b = testsupport::loadSet(&mw, onepoint("b"));
        mw.addObservationSet(a);
        mw.addObservationSet(b);
        // The user may reorder the entries by dragging; the entry, not its row, names the set.
        QListWidgetItem* entry = mw.obsIndexList()->takeItem(1);
        mw.obsIndexList()->insertItem(0, entry);
        mw.obsIndexList()->setCurrentRow(0);
        mw.removeObservationSetSlot();
        QCOMPARE(mw.observationSets(), (std::vector<ObservationSet*> { a }));
        QCOMPARE(mw.obsIndexList()->item(0)->text(), QString("a"));
    }

    void reloadRereadsTheFile()
    {
        MainWindow mw;
        mw.addMassItem(new ConstantItem(&mw, 1e-6));
        const QString file = twopoints();
        ObservationSet* set = testsupport::loadSet(&mw, file);
        mw.addObservationSet(set);
        testsupport::writeObservationFile(
            dir.path(), "two.txt", "Renamed", { "0\t0\t0\t7", "1\t0\t0\t8", "2\t0\t0\t9" });
        mw.obsIndexList()->setCurrentRow(0);
        mw.reloadObservationSetSlot();
        QCOMPARE(set->getSize(), 3);
        QCOMPARE(int(set->gravityEffects().size()), 3);
        QCOMPARE(mw.obsIndexList()->item(0)->text(), QString("Renamed"));
        // Best fit: mean of (7, 8, 9) mGal minus the body's 1e-6 m/s^2.
        TOLVANE_COMPARE(mw.getGravityOffset(), 8e-5 - 1e-6, 1e-12);
    }

    void clearEmptiesEverything()
    {
        MainWindow mw;
        QAbstractItemModelTester tester(mw.massIndexModel());
        mw.addMassItem(new ConstantItem(&mw, 1e-6));
        mw.addObservationSet(testsupport::loadSet(&mw, twopoints()));
        mw.addCrossSectionSlot();
        mw.setOffsetType(MainWindow::MANUAL);
        mw.clearApplication();
        QVERIFY(mw.massItems().empty());
        QVERIFY(mw.observationSets().empty());
        QVERIFY(mw.crossSections().empty());
        QCOMPARE(mw.obsIndexList()->count(), 0);
        QCOMPARE(mw.massIndexModel()->rowCount(), 0);
        QVERIFY(mw.isSaved());
        QCOMPARE(mw.windowTitle(), QString("Tolvane: New Project"));
        // The offset settings outlive the model.
        QCOMPARE(mw.getOffsetType(), MainWindow::MANUAL);
        // Deferred deletions of the closed windows must find nothing dangling.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(mw.crossSections().empty());
    }

    void sectionWindowsJoinAndLeaveTheList()
    {
        MainWindow mw;
        CrossSection* cs = mw.addCrossSectionSlot();
        QCOMPARE(mw.crossSections(), (std::vector<CrossSection*> { cs }));
        QCOMPARE(cs->getWindow()->height(), 600);
        mw.setSaved(true);
        cs->getWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(mw.crossSections().empty());
        QVERIFY(!mw.isSaved());
    }

    void actionsWithoutCurrentEntry()
    {
        MainWindow mw;
        mw.addMassItem(new ConstantItem(&mw, 1e-6));
        mw.setSaved(true);
        mw.massIndexView()->setCurrentIndex(QModelIndex());
        mw.duplicateMassItemSlot();
        QCOMPARE(mw.massItems().size(), size_t(1));
        QVERIFY(!mw.isSaved());
        mw.setSaved(true);
        mw.reloadObservationSetSlot();
        mw.calculateObservationSetGravityEffects();
        QVERIFY(mw.isSaved());
    }
};

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
