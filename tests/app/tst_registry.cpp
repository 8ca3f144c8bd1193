#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "model/sphereitem.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include "app/observationsettable.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/testsupport.h"
#include <QMdiSubWindow>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPalette>
#include <QTableWidget>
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
        QAbstractItemModelTester tester(testsupport::massIndexModel(mw));
        mw.project()->addMassItem(new ConstantItem(mw.project(), 1e-6));
        mw.project()->addMassItem(new ConstantItem(mw.project(), 2e-6));
        ObservationSet* a = testsupport::loadSet(mw.project(), twopoints());
        ObservationSet* b = testsupport::loadSet(mw.project(), onepoint("b"));
        mw.project()->addObservationSet(a);
        mw.project()->addObservationSet(b);
        ConstantItem* third = new ConstantItem(mw.project(), 4e-6);
        third->setName("third");
        mw.project()->addMassItem(third);
        for (ObservationSet* set : { a, b }) {
            for (const auto& row : set->gravityEffects()) {
                QCOMPARE(int(row.size()), 3);
                QCOMPARE(row[2], 4e-6);
            }
        }
        QCOMPARE(testsupport::massIndexModel(mw)->rowCount(), 3);
        QCOMPARE(testsupport::massIndexModel(mw)
                     ->data(testsupport::massIndexModel(mw)->index(2))
                     .toString(),
            QString("third"));
        TOLVANE_COMPARE(a->getSumGravityEffect(1), 7e-6, 1e-15);
        QCOMPARE(mw.windowTitle(), QString("Tolvane: *New Project"));
    }

    void bodyChangeRecomputesOnlyItsColumn()
    {
        MainWindow mw;
        ConstantItem* first = new ConstantItem(mw.project(), 1e-6);
        ConstantItem* second = new ConstantItem(mw.project(), 2e-6);
        mw.project()->addMassItem(first);
        mw.project()->addMassItem(second);
        ObservationSet* set = testsupport::loadSet(mw.project(), twopoints());
        mw.project()->addObservationSet(set);
        first->evaluations = second->evaluations = 0;
        second->setEffect(5e-6);
        QCOMPARE(first->evaluations, 0);
        QCOMPARE(second->evaluations, 2);
        TOLVANE_COMPARE(set->getSumGravityEffect(0), 6e-6, 1e-15);

        // A name change only redraws: no body is evaluated.
        mw.project()->setSaved(true);
        second->setName("renamed");
        QCOMPARE(second->evaluations, 2);
        QVERIFY(!mw.project()->isSaved());

        // Switching a body off takes it out of the sums without discarding its stored effect.
        second->setActive(false);
        TOLVANE_COMPARE(set->getSumGravityEffect(0), 1e-6, 1e-15);
        QCOMPARE(set->gravityEffects()[0][1], 5e-6);
    }

    void removeShiftsColumnsAndRows()
    {
        MainWindow mw;
        QAbstractItemModelTester tester(testsupport::massIndexModel(mw));
        mw.project()->addMassItem(new ConstantItem(mw.project(), 1e-6));
        mw.project()->addMassItem(new ConstantItem(mw.project(), 2e-6));
        mw.project()->addMassItem(new ConstantItem(mw.project(), 4e-6));
        ObservationSet* set = testsupport::loadSet(mw.project(), twopoints());
        mw.project()->addObservationSet(set);
        const double before = set->getSumGravityEffect(0);
        testsupport::massIndexView(mw)->setCurrentIndex(testsupport::massIndexModel(mw)->index(0));
        mw.removeMassItemSlot();
        QCOMPARE(int(mw.massItems().size()), 2);
        QCOMPARE(testsupport::massIndexModel(mw)->rowCount(), 2);
        QCOMPARE(set->gravityEffects()[0], (std::vector<double> { 2e-6, 4e-6 }));
        TOLVANE_COMPARE(set->getSumGravityEffect(0), before - 1e-6, 1e-15);
    }

    void moveAtTheEndsChangesNothing()
    {
        MainWindow mw;
        ConstantItem* a = new ConstantItem(mw.project(), 1e-6);
        ConstantItem* b = new ConstantItem(mw.project(), 2e-6);
        mw.project()->addMassItem(a);
        mw.project()->addMassItem(b);
        mw.project()->setSaved(true);
        testsupport::massIndexView(mw)->setCurrentIndex(testsupport::massIndexModel(mw)->index(0));
        mw.sendMassItemUpSlot();
        testsupport::massIndexView(mw)->setCurrentIndex(testsupport::massIndexModel(mw)->index(1));
        mw.sendMassItemDownSlot();
        QCOMPARE(mw.massItems(), (std::vector<MassItem*> { a, b }));
        QCOMPARE(mw.windowTitle(), QString("Tolvane: New Project"));

        ObservationSet* set = testsupport::loadSet(mw.project(), twopoints());
        mw.project()->addObservationSet(set);
        mw.sendMassItemUpSlot();
        QCOMPARE(mw.massItems(), (std::vector<MassItem*> { b, a }));
        QCOMPARE(set->gravityEffects()[1], (std::vector<double> { 2e-6, 1e-6 }));
    }

    void duplicatePutsCopyBelow()
    {
        MainWindow mw;
        QAbstractItemModelTester tester(testsupport::massIndexModel(mw));
        ConstantItem* a = new ConstantItem(mw.project(), 1e-6);
        a->setName("ore");
        mw.project()->addMassItem(a);
        mw.project()->addMassItem(new ConstantItem(mw.project(), 2e-6));
        ObservationSet* set = testsupport::loadSet(mw.project(), twopoints());
        mw.project()->addObservationSet(set);
        testsupport::massIndexView(mw)->setCurrentIndex(testsupport::massIndexModel(mw)->index(0));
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
        ObservationSet* a = testsupport::loadSet(mw.project(), twopoints());
        ObservationSet* b = testsupport::loadSet(mw.project(), onepoint("b"));
        mw.project()->addObservationSet(a);
        mw.project()->addObservationSet(b);
        mw.project()->setOffsetType(MainWindow::ANCHOR);
        mw.project()->setOffsetAnchor(a, 1);
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 2e-5, 1e-12);
        mw.project()->setSaved(true);
        testsupport::obsIndexList(mw)->setCurrentRow(0);
        testsupport::answerModal([yes](QWidget* w) {
            QMessageBox* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QVERIFY(box->text().startsWith("Your model's offset is currently anchored"));
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        mw.removeObservationSetSlot();
        QVERIFY(!mw.project()->isSaved());
        if (!yes) {
            QCOMPARE(mw.observationSets().size(), size_t(2));
            QCOMPARE(mw.project()->getOffsetAnchorSet(), a);
            QCOMPARE(mw.project()->getOffsetType(), MainWindow::ANCHOR);
        } else {
            QCOMPARE(mw.observationSets(), (std::vector<ObservationSet*> { b }));
            QCOMPARE(testsupport::obsIndexList(mw)->count(), 1);
            QCOMPARE(testsupport::obsIndexList(mw)->item(0)->text(), QString("b"));
            QCOMPARE(mw.project()->getOffsetAnchorSet(), static_cast<ObservationSet*>(nullptr));
            QCOMPARE(mw.project()->getOffsetType(), MainWindow::BESTFIT);
            // Best fit recomputed at the removal, over the remaining set b alone: 6 mGal.
            TOLVANE_COMPARE(mw.project()->gravityOffset(), 6e-5, 1e-12);
        }
    }

    void removingSetFindsItThroughTheListEntry()
    {
        MainWindow mw;
        ObservationSet* a = testsupport::loadSet(mw.project(), onepoint("a"));
        ObservationSet* b = testsupport::loadSet(mw.project(), onepoint("b"));
        mw.project()->addObservationSet(a);
        mw.project()->addObservationSet(b);
        // The user may reorder the entries by dragging; the entry, not its row, names the set.
        QListWidgetItem* entry = testsupport::obsIndexList(mw)->takeItem(1);
        testsupport::obsIndexList(mw)->insertItem(0, entry);
        testsupport::obsIndexList(mw)->setCurrentRow(0);
        mw.removeObservationSetSlot();
        QCOMPARE(mw.observationSets(), (std::vector<ObservationSet*> { a }));
        QCOMPARE(testsupport::obsIndexList(mw)->item(0)->text(), QString("a"));
    }

    void reloadRereadsTheFile()
    {
        MainWindow mw;
        mw.project()->addMassItem(new ConstantItem(mw.project(), 1e-6));
        const QString file = twopoints();
        ObservationSet* set = testsupport::loadSet(mw.project(), file);
        mw.project()->addObservationSet(set);
        testsupport::writeObservationFile(
            dir.path(), "two.txt", "Renamed", { "0\t0\t0\t7", "1\t0\t0\t8", "2\t0\t0\t9" });
        testsupport::obsIndexList(mw)->setCurrentRow(0);
        mw.reloadObservationSetSlot();
        QCOMPARE(set->getSize(), 3);
        QCOMPARE(int(set->gravityEffects().size()), 3);
        QCOMPARE(testsupport::obsIndexList(mw)->item(0)->text(), QString("Renamed"));
        // Best fit: mean of (7, 8, 9) mGal minus the body's 1e-6 m/s^2.
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 8e-5 - 1e-6, 1e-12);
    }

    // Adding or removing a set changes the best fit; the offset and every view follow at once.
    void addingAndRemovingSetsRecomputeAtOnce()
    {
        MainWindow mw;
        mw.project()->addMassItem(new ConstantItem(mw.project(), 1e-5));
        ObservationSet* a = testsupport::loadSet(mw.project(), twopoints());
        mw.project()->addObservationSet(a);
        // Measured 1 and 2 mGal against 1 mGal modelled: residuals 0 and 1, offset 0.5 mGal.
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 0.5e-5, 1e-12);
        testsupport::obsIndexList(mw)->setCurrentRow(0);
        mw.openObservationSetTable();
        QVERIFY(mw.tableOf(a));
        auto modelled = [&mw, a]() {
            return mw.tableOf(a)->tableWidget()->item(0, 2)->data(Qt::DisplayRole).toString();
        };
        QCOMPARE(modelled(), QStringLiteral("1.5"));

        mw.project()->addObservationSet(testsupport::loadSet(mw.project(), onepoint("b")));
        // 6 mGal measured: residuals 0, 1 and 5, offset 2 mGal; the table shows 1 + 2.
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 2e-5, 1e-12);
        QCOMPARE(modelled(), QStringLiteral("3"));

        testsupport::obsIndexList(mw)->setCurrentRow(1);
        mw.removeObservationSetSlot();
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 0.5e-5, 1e-12);
        QCOMPARE(modelled(), QStringLiteral("1.5"));
    }

    // A body whose effect is not finite at some points leaves those points out of the best fit;
    // the offset, and the modelled values of the other points, stay numbers.
    void nonFiniteEffectDoesNotPoisonOtherPoints()
    {
        MainWindow mw;
        mw.project()->addMassItem(new ConstantItem(mw.project(), 0.5e-5));
        ConstantItem* wild = new ConstantItem(mw.project(), 0);
        wild->slope = 1e308; // 0 at x = 0, infinite at x = 5 and x = 10
        mw.project()->addMassItem(wild);
        ObservationSet* a = testsupport::loadSet(mw.project(), twopoints());
        mw.project()->addObservationSet(a);
        mw.project()->addObservationSet(testsupport::loadSet(mw.project(), onepoint("b")));
        // Only point 0 of a is finite: 1 mGal measured, 0.5 modelled.
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 0.5e-5, 1e-12);
        TOLVANE_COMPARE(a->getOffsetGravityEffect(0), 1e-5, 1e-12);
    }

    // A placeholder keeps its name, path and units, holds no point and contributes nothing; it
    // is listed greyed with the path it stands for until its file is located.
    void placeholderUntilLocated()
    {
        MainWindow mw;
        mw.project()->addMassItem(new ConstantItem(mw.project(), 1e-5));
        mw.project()->addObservationSet(testsupport::loadSet(mw.project(), twopoints()));
        const QString gone = dir.filePath(QStringLiteral("gone.txt"));
        ObservationSet* p = ObservationSet::placeholder(
            QStringLiteral("Gone"), gone, Units::MGAL, Units::FOOT, mw.project());
        mw.project()->addObservationSet(p);
        QVERIFY(p->isMissing());
        QVERIFY(!p->isValid());
        QCOMPARE(p->getName(), QStringLiteral("Gone"));
        QCOMPARE(p->getSourceFile(), gone);
        QCOMPARE(p->getGravityUnit(), Units::MGAL);
        QCOMPARE(p->getDistanceUnit(), Units::FOOT);
        QCOMPARE(p->getSize(), 0);
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 0.5e-5, 1e-12);
        const QColor grey = QPalette().color(QPalette::Disabled, QPalette::Text);
        QListWidgetItem* normal = testsupport::obsIndexList(mw)->item(0);
        QListWidgetItem* entry = testsupport::obsIndexList(mw)->item(1);
        QCOMPARE(entry->text(), QStringLiteral("Gone"));
        QCOMPARE(entry->toolTip(), QStringLiteral("File not found: ") + gone);
        QCOMPARE(entry->foreground().color(), grey);
        QVERIFY(!normal->data(Qt::ForegroundRole).isValid());
        // A short name needs no line of its own; the tip holds only the set's misfit.
        QCOMPARE(normal->toolTip(), misfitText(computeMisfit(*mw.observationSets()[0])));

        // A file that is refused changes nothing.
        const QString spaces
            = testsupport::writeObservationFile(dir.path(), "spaces.txt", "Spaces", { "1 2 3 4" });
        mw.project()->setSaved(true);
        ReadResult result = mw.project()->locateObservationSet(p, spaces);
        QVERIFY(result.refused);
        QVERIFY(p->isMissing());
        QCOMPARE(p->getSourceFile(), gone);
        QCOMPARE(p->getName(), QStringLiteral("Gone"));
        QVERIFY(mw.project()->isSaved());

        // Located in feet: read, computed, and the offset over all three points at once.
        const QString found = testsupport::writeObservationFile(
            dir.path(), "found.txt", "Found", { "10\t0\t0\t7" });
        result = mw.project()->locateObservationSet(p, found);
        QVERIFY(!result.refused);
        QCOMPARE(result.linesread, 1);
        QVERIFY(!p->isMissing());
        QVERIFY(p->isValid());
        QCOMPARE(p->getSourceFile(), found);
        TOLVANE_COMPARE(p->getPoints()[0].x, 3.048, 1e-14);
        QCOMPARE(p->gravityEffects()[0][0], 1e-5);
        // Residuals 0, 1 and 6 mGal.
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 7e-5 / 3, 1e-12);
        QCOMPARE(entry->text(), QStringLiteral("Found"));
        // No longer the missing file's tip, only the misfit: 7 - (1 + 7 / 3) = 11 / 3 mGal.
        QCOMPARE(entry->toolTip(),
            QStringLiteral("RMS 3.67 mGal, mean 3.67 mGal, max |residual| 3.67 mGal, n = 1"));
        QVERIFY(!entry->data(Qt::ForegroundRole).isValid());
        QVERIFY(!mw.project()->isSaved());
    }

    // A set whose file has gone missing comes back with "Reload" once the file is there again.
    void reloadBringsMissingSetBack()
    {
        MainWindow mw;
        const QString file = dir.filePath(QStringLiteral("later.txt"));
        QFile::remove(file);
        ObservationSet* set = testsupport::loadSet(mw.project(), file);
        QVERIFY(set->isMissing());
        mw.project()->addObservationSet(set);
        QCOMPARE(testsupport::obsIndexList(mw)->item(0)->text(), QStringLiteral("later.txt"));
        testsupport::writeObservationFile(dir.path(), "later.txt", "Later", { "0\t0\t0\t3" });
        testsupport::obsIndexList(mw)->setCurrentRow(0);
        mw.reloadObservationSetSlot();
        QVERIFY(!set->isMissing());
        QCOMPARE(set->getSize(), 1);
        QCOMPARE(testsupport::obsIndexList(mw)->item(0)->text(), QStringLiteral("Later"));
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 3e-5, 1e-12);
    }

    // "Locate..." in the set's context menu: a file dialog, then the set reads the chosen file;
    // a file that cannot be used is named in a message and the set stays as it was.
    void locateFromContextMenu_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("readable file") << true;
        QTest::newRow("refused file") << false;
    }

    void locateFromContextMenu()
    {
        QFETCH(bool, readable);
        MainWindow mw;
        const QString gone = dir.filePath(QStringLiteral("gone.txt"));
        ObservationSet* p = ObservationSet::placeholder(
            QStringLiteral("Gone"), gone, Units::MGAL, Units::METER, mw.project());
        mw.project()->addObservationSet(p);
        const QString chosen = readable
            ? testsupport::writeObservationFile(dir.path(), "here.txt", "Here", { "0\t0\t0\t4" })
            : testsupport::writeObservationFile(
                dir.path(), "comma.txt", "Comma", { "0,5\t0\t0\t4" });
        QString caption, message;
        testsupport::answerModal([&](QWidget* w) {
            QFileDialog* fd = qobject_cast<QFileDialog*>(w);
            QVERIFY(fd);
            caption = fd->windowTitle();
            testsupport::answerModal([&](QWidget* next) {
                if (QMessageBox* box = qobject_cast<QMessageBox*>(next)) {
                    message = box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            fd->selectFile(chosen);
            static_cast<QDialog*>(fd)->accept();
        });
        testsupport::obsIndexList(mw)->setCurrentRow(0);
        QAction* locate = nullptr;
        for (QAction* a : testsupport::obsIndexList(mw)->actions())
            if (a->text() == QStringLiteral("Locate..."))
                locate = a;
        QVERIFY(locate);
        locate->trigger();
        QCOMPARE(caption, QStringLiteral("Locate Observation Set"));
        QCOMPARE(p->isMissing(), !readable);
        QCOMPARE(p->getSourceFile(), readable ? chosen : gone);
        if (readable) {
            QCOMPARE(message, QString());
            TOLVANE_COMPARE(mw.project()->gravityOffset(), 4e-5, 1e-12);
        } else {
            QCOMPARE(message,
                chosen
                    + QStringLiteral(
                        " could not be read for the observation set \"Gone\": it holds "
                        "no data line (x, y, z and gravity as four numbers separated "
                        "by tabs, with \".\" as the decimal point)."));
        }
    }

    void clearEmptiesEverything()
    {
        MainWindow mw;
        QAbstractItemModelTester tester(testsupport::massIndexModel(mw));
        mw.project()->addMassItem(new ConstantItem(mw.project(), 1e-6));
        mw.project()->addObservationSet(testsupport::loadSet(mw.project(), twopoints()));
        mw.addCrossSectionSlot();
        mw.project()->setOffsetType(MainWindow::MANUAL);
        mw.clearApplication();
        QVERIFY(mw.massItems().empty());
        QVERIFY(mw.observationSets().empty());
        QVERIFY(mw.crossSections().empty());
        QCOMPARE(testsupport::obsIndexList(mw)->count(), 0);
        QCOMPARE(testsupport::massIndexModel(mw)->rowCount(), 0);
        QVERIFY(mw.project()->isSaved());
        QCOMPARE(mw.windowTitle(), QString("Tolvane: New Project"));
        // The offset settings outlive the model.
        QCOMPARE(mw.project()->getOffsetType(), MainWindow::MANUAL);
        // Deferred deletions of the closed windows must find nothing dangling.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(mw.crossSections().empty());
    }

    void sectionWindowsJoinAndLeaveTheList()
    {
        MainWindow mw;
        CrossSection* cs = mw.addCrossSectionSlot();
        QCOMPARE(mw.crossSections(), (std::vector<CrossSection*> { cs }));
        // The window opens no smaller than its content needs.
        QVERIFY(cs->getWindow()->height() >= cs->minimumSizeHint().height());
        mw.project()->setSaved(true);
        cs->getWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(mw.crossSections().empty());
        QVERIFY(!mw.project()->isSaved());
    }

    void actionsWithoutCurrentEntry()
    {
        MainWindow mw;
        mw.project()->addMassItem(new ConstantItem(mw.project(), 1e-6));
        mw.project()->setSaved(true);
        testsupport::massIndexView(mw)->setCurrentIndex(QModelIndex());
        mw.duplicateMassItemSlot();
        QCOMPARE(mw.massItems().size(), size_t(1));
        QVERIFY(!mw.project()->isSaved());
        mw.project()->setSaved(true);
        mw.reloadObservationSetSlot();
        mw.calculateObservationSetGravityEffects();
        QVERIFY(mw.project()->isSaved());
    }
};

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
