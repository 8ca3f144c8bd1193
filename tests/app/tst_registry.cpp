#include "app/mainwindow.h"
#include "app/observationsettable.h"
#include "crosssection/crosssection.h"
#include "model/sphereitem.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QAbstractItemModelTester>
#include <QAction>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>

using testsupport::ConstantItem;

// The main window's lists, tables and section windows follow the project's bodies and sets; the
// bookkeeping itself (columns, offset, placeholders) is the project's, tested without a window.
class TestRegistry : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // A new body gets its row in the Mass Index, and the title marks the unsaved change.
    void addedBodyJoinsTheMassIndex()
    {
        MainWindow mw;
        QAbstractItemModelTester tester(testsupport::massIndexModel(mw));
        mw.project()->addMassItem(new ConstantItem(mw.project(), 1e-6));
        mw.project()->addMassItem(new ConstantItem(mw.project(), 2e-6));
        mw.project()->addObservationSet(
            testsupport::loadSet(mw.project(), testsupport::twoStationFile(dir)));
        mw.project()->setSaved(true);
        QCOMPARE(mw.windowTitle(), QString("Tolvane: New Project"));
        ConstantItem* third = new ConstantItem(mw.project(), 4e-6);
        third->setName("third");
        mw.project()->addMassItem(third);
        QCOMPARE(testsupport::massIndexModel(mw)->rowCount(), 3);
        QCOMPARE(testsupport::massIndexModel(mw)
                     ->data(testsupport::massIndexModel(mw)->index(2))
                     .toString(),
            QString("third"));
        QCOMPARE(mw.windowTitle(), QString("Tolvane: *New Project"));
    }

    // "Remove" takes the body at the current row, and its row leaves the Mass Index.
    void removeTakesTheCurrentRow()
    {
        MainWindow mw;
        QAbstractItemModelTester tester(testsupport::massIndexModel(mw));
        ConstantItem* first = new ConstantItem(mw.project(), 1e-6);
        ConstantItem* second = new ConstantItem(mw.project(), 2e-6);
        ConstantItem* third = new ConstantItem(mw.project(), 4e-6);
        second->setName("second");
        for (ConstantItem* body : { first, second, third })
            mw.project()->addMassItem(body);
        testsupport::massIndexView(mw)->setCurrentIndex(testsupport::massIndexModel(mw)->index(0));
        mw.removeMassItemSlot();
        QCOMPARE(mw.project()->bodies(), (std::vector<MassItem*> { second, third }));
        QCOMPARE(testsupport::massIndexModel(mw)->rowCount(), 2);
        QCOMPARE(testsupport::massIndexModel(mw)
                     ->data(testsupport::massIndexModel(mw)->index(0))
                     .toString(),
            QString("second"));
    }

    // Moving the current body past either end of the Mass Index changes nothing, not even the
    // title; inside it, the body moves.
    void moveAtTheEndsKeepsTheTitle()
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
        QCOMPARE(mw.project()->bodies(), (std::vector<MassItem*> { a, b }));
        QCOMPARE(mw.windowTitle(), QString("Tolvane: New Project"));

        mw.sendMassItemUpSlot();
        QCOMPARE(mw.project()->bodies(), (std::vector<MassItem*> { b, a }));
        QCOMPARE(mw.windowTitle(), QString("Tolvane: *New Project"));
    }

    // "Duplicate" copies the current body into a new row below it.
    void duplicateAddsARowBelow()
    {
        MainWindow mw;
        QAbstractItemModelTester tester(testsupport::massIndexModel(mw));
        ConstantItem* a = new ConstantItem(mw.project(), 1e-6);
        a->setName("ore");
        mw.project()->addMassItem(a);
        ConstantItem* b = new ConstantItem(mw.project(), 2e-6);
        b->setName("rock");
        mw.project()->addMassItem(b);
        testsupport::massIndexView(mw)->setCurrentIndex(testsupport::massIndexModel(mw)->index(0));
        mw.duplicateMassItemSlot();
        QCOMPARE(int(mw.project()->bodies().size()), 3);
        QVERIFY(mw.project()->bodies()[1] != a);
        MassIndexModel* model = testsupport::massIndexModel(mw);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->data(model->index(0)).toString(), QString("ore"));
        QCOMPARE(model->data(model->index(1)).toString(), QString("ore copy"));
        QCOMPARE(model->data(model->index(2)).toString(), QString("rock"));
        // One step, named after the body copied; undone, the copy goes.
        QCOMPARE(mw.project()->undoStack()->undoText(), QString("Duplicate ore"));
        mw.project()->undoStack()->undo();
        QCOMPARE(model->rowCount(), 2);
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
        ObservationSet* a = testsupport::loadSet(mw.project(), testsupport::twoStationFile(dir));
        ObservationSet* b
            = testsupport::loadSet(mw.project(), testsupport::oneStationFile(dir, "b"));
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
        ObservationSet* a
            = testsupport::loadSet(mw.project(), testsupport::oneStationFile(dir, "a"));
        ObservationSet* b
            = testsupport::loadSet(mw.project(), testsupport::oneStationFile(dir, "b"));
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

    // "Reload" reads the current set's file again; its entry shows the name read.
    void reloadRenamesTheListEntry()
    {
        MainWindow mw;
        mw.project()->addMassItem(new ConstantItem(mw.project(), 1e-6));
        const QString file = testsupport::twoStationFile(dir);
        ObservationSet* set = testsupport::loadSet(mw.project(), file);
        mw.project()->addObservationSet(set);
        testsupport::writeObservationFile(
            dir.path(), "two.txt", "Renamed", { "0\t0\t0\t7", "1\t0\t0\t8", "2\t0\t0\t9" });
        testsupport::obsIndexList(mw)->setCurrentRow(0);
        mw.reloadObservationSetSlot();
        QCOMPARE(set->getSize(), 3);
        QCOMPARE(int(set->gravityEffects().size()), 3);
        QCOMPARE(testsupport::obsIndexList(mw)->item(0)->text(), QString("Renamed"));
    }

    // Adding or removing a set changes the best fit; an open table shows the new offset at once.
    void tableFollowsAddedAndRemovedSets()
    {
        MainWindow mw;
        mw.project()->addMassItem(new ConstantItem(mw.project(), 1e-5));
        ObservationSet* a = testsupport::loadSet(mw.project(), testsupport::twoStationFile(dir));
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

        mw.project()->addObservationSet(
            testsupport::loadSet(mw.project(), testsupport::oneStationFile(dir, "b")));
        // 6 mGal measured: residuals 0, 1 and 5, offset 2 mGal; the table shows 1 + 2.
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 2e-5, 1e-12);
        QCOMPARE(modelled(), QStringLiteral("3"));

        testsupport::obsIndexList(mw)->setCurrentRow(1);
        mw.removeObservationSetSlot();
        TOLVANE_COMPARE(mw.project()->gravityOffset(), 0.5e-5, 1e-12);
        QCOMPARE(modelled(), QStringLiteral("1.5"));
    }

    // A placeholder is listed greyed with the path it stands for until its file is located;
    // then its entry shows the set read and its misfit.
    void placeholderIsListedGreyUntilLocated()
    {
        MainWindow mw;
        mw.project()->addMassItem(new ConstantItem(mw.project(), 1e-5));
        mw.project()->addObservationSet(
            testsupport::loadSet(mw.project(), testsupport::twoStationFile(dir)));
        const QString gone = dir.filePath(QStringLiteral("gone.txt"));
        ObservationSet* p = ObservationSet::placeholder(
            QStringLiteral("Gone"), gone, Units::MGAL, Units::FOOT, mw.project());
        mw.project()->addObservationSet(p);
        const QColor grey = QPalette().color(QPalette::Disabled, QPalette::Text);
        QListWidgetItem* normal = testsupport::obsIndexList(mw)->item(0);
        QListWidgetItem* entry = testsupport::obsIndexList(mw)->item(1);
        QCOMPARE(entry->text(), QStringLiteral("Gone"));
        QCOMPARE(entry->toolTip(), QStringLiteral("File not found: ") + gone);
        QCOMPARE(entry->foreground().color(), grey);
        QVERIFY(!normal->data(Qt::ForegroundRole).isValid());
        // A short name needs no line of its own; the tip holds only the set's misfit.
        QCOMPARE(normal->toolTip(), misfitText(computeMisfit(*mw.observationSets()[0])));

        // A file that is refused leaves the entry as it was.
        const QString spaces
            = testsupport::writeObservationFile(dir.path(), "spaces.txt", "Spaces", { "1 2 3 4" });
        QVERIFY(mw.project()->locateObservationSet(p, spaces).refused);
        QCOMPARE(entry->text(), QStringLiteral("Gone"));
        QCOMPARE(entry->toolTip(), QStringLiteral("File not found: ") + gone);
        QCOMPARE(entry->foreground().color(), grey);

        // Located in feet; the offset is then 7 / 3 mGal over the three points.
        const QString found = testsupport::writeObservationFile(
            dir.path(), "found.txt", "Found", { "10\t0\t0\t7" });
        QVERIFY(!mw.project()->locateObservationSet(p, found).refused);
        QCOMPARE(entry->text(), QStringLiteral("Found"));
        // No longer the missing file's tip, only the misfit: 7 - (1 + 7 / 3) = 11 / 3 mGal.
        QCOMPARE(entry->toolTip(),
            QStringLiteral("RMS 3.67 mGal, mean 3.67 mGal, max |residual| 3.67 mGal, n = 1"));
        QVERIFY(!entry->data(Qt::ForegroundRole).isValid());
        QCOMPARE(mw.windowTitle(), QString("Tolvane: *New Project"));
    }

    // A set whose file has gone missing comes back with "Reload" once the file is there again;
    // its entry shows the file name until then, the set's name after.
    void reloadRenamesAMissingSetsEntry()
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

    // Clearing closes every section window and empties the lists; the title is a new project's.
    void clearClosesEveryWindow()
    {
        MainWindow mw;
        QAbstractItemModelTester tester(testsupport::massIndexModel(mw));
        mw.project()->addMassItem(new ConstantItem(mw.project(), 1e-6));
        mw.project()->addObservationSet(
            testsupport::loadSet(mw.project(), testsupport::twoStationFile(dir)));
        mw.addCrossSectionSlot();
        mw.project()->setOffsetType(MainWindow::MANUAL);
        mw.clearApplication();
        QVERIFY(mw.crossSections().empty());
        QCOMPARE(testsupport::obsIndexList(mw)->count(), 0);
        QCOMPARE(testsupport::massIndexModel(mw)->rowCount(), 0);
        QCOMPARE(mw.windowTitle(), QString("Tolvane: New Project"));
        // Deferred deletions of the closed windows must find nothing dangling.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(mw.crossSections().empty());
    }

    void sectionWindowsJoinAndLeaveTheList()
    {
        MainWindow mw;
        CrossSection* cs = mw.addCrossSectionSlot();
        QPointer<CrossSection> guard(cs);
        QCOMPARE(mw.crossSections(), (std::vector<CrossSection*> { cs }));
        // The window opens no smaller than its content needs.
        QVERIFY(cs->getWindow()->height() >= cs->minimumSizeHint().height());
        mw.project()->setSaved(true);
        cs->getWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The closed window is gone, not only out of the list.
        QVERIFY(guard.isNull());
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
        QCOMPARE(mw.project()->bodies().size(), size_t(1));
        QVERIFY(!mw.project()->isSaved());
        mw.project()->setSaved(true);
        mw.reloadObservationSetSlot();
        mw.calculateObservationSetGravityEffects();
        QVERIFY(mw.project()->isSaved());
    }
};

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
