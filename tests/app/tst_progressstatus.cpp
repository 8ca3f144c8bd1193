#include "app/mainwindow.h"
#include "app/massindexmodel.h"
#include "app/progressstatus.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The status bar's progress: shown only for an operation that runs past the delay, with
// "Cancel" for a reading, which then stops and leaves the project as it was.
class TestProgressStatus : public QObject
{
    Q_OBJECT

    static QString writeSet(const QString& dir, const QString& name, double value, int count)
    {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral("%1\t0\t0\t%2").arg(i).arg(value);
        return testsupport::writeObservationFile(dir, QStringLiteral("set.txt"), name, lines);
    }

private slots:
    // Steps before the delay show nothing; the first one after it shows the bar at its place,
    // with Cancel only for an operation that can be cancelled; the end hides it.
    void appearsAfterTheDelay_data()
    {
        QTest::addColumn<bool>("cancellable");
        QTest::newRow("reading") << true;
        QTest::newRow("opening") << false;
    }
    void appearsAfterTheDelay()
    {
        QFETCH(bool, cancellable);
        QWidget window;
        ProgressStatus progress(&window);
        qint64 now = 5000;
        progress.setClock([&now] { return now; });
        progress.setDelay(1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        progress.begin(QStringLiteral("Reading set.txt"), cancellable);
        QVERIFY(progress.step(10, 100));
        now += 999;
        QVERIFY(progress.step(20, 100));
        QVERIFY(!progress.isVisible());
        now += 1;
        QVERIFY(progress.step(50, 100));
        QVERIFY(progress.isVisible());
        QCOMPARE(progress.bar()->value() * 2, progress.bar()->maximum());
        QCOMPARE(progress.cancelButton()->isVisible(), cancellable);
        QCOMPARE(progress.cancelButton()->text(), QStringLiteral("Cancel"));
        progress.end();
        QVERIFY(!progress.isVisible());

        // A new operation starts its own delay.
        progress.begin(QStringLiteral("Reading set.txt"), cancellable);
        QVERIFY(progress.step(1, 100));
        QVERIFY(!progress.isVisible());
        progress.end();
    }

    // A reload that runs long shows the progress in the window's status bar; input elsewhere
    // is held off while it runs, and Cancel stops it: the set keeps what it had, the project
    // stays saved and the progress goes.
    void cancelStopsTheReload()
    {
        QTemporaryDir dir;
        const int count = 50000;
        const QString file = writeSet(dir.path(), QStringLiteral("Before"), 1.5, count);
        MainWindow mw;
        auto* set = new ObservationSet(file, Units::MGAL, Units::METER, mw.project());
        mw.project()->addObservationSet(set);
        auto* body = new SphereItem(mw.project());
        body->setName(QStringLiteral("S"));
        body->setRadius(10);
        body->setCenter(Point(0, 0, -50));
        mw.project()->addMassItem(body);
        mw.project()->setSaved(true);
        mw.show();
        QVERIFY(QTest::qWaitForWindowActive(&mw));
        testsupport::obsIndexList(mw)->setCurrentRow(0);
        QCOMPARE(testsupport::obsIndexList(mw)->currentRow(), 0);
        QListView* massindex = testsupport::massIndexView(mw);
        massindex->setCurrentIndex(testsupport::massIndexModel(mw)->index(0));
        massindex->setFocus();

        auto* progress = mw.statusBar()->findChild<ProgressStatus*>();
        QVERIFY(progress);
        QVERIFY(!progress->isVisible());
        // Every look at the clock is 300 ms later: the progress shows at the fourth step.
        qint64 now = 0;
        progress->setClock([&now] { return now += 300; });
        writeSet(dir.path(), QStringLiteral("After"), 2.5, count);

        bool seen = false;
        QTimer click;
        click.setInterval(0);
        connect(&click, &QTimer::timeout, this, [&] {
            if (!progress->isVisible() || seen)
                return;
            seen = true;
            // Delete in the Mass Index would remove the body at any other time.
            QTest::keyClick(massindex, Qt::Key_Delete);
            QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        });
        click.start();
        mw.reloadObservationSetSlot();
        click.stop();

        QVERIFY(seen);
        QVERIFY(!progress->isVisible());
        QVERIFY(set->lastRead().cancelled);
        QCOMPARE(set->lastRead().reason, QStringLiteral("the reading was cancelled"));
        QCOMPARE(set->getName(), QStringLiteral("Before"));
        QCOMPARE(set->getSize(), count);
        QCOMPARE(set->empGravityList().back(), 1.5e-5);
        QVERIFY(mw.project()->isSaved());
        QCOMPARE(int(mw.project()->bodies().size()), 1);

        // Without Cancel the same reload goes to its end.
        mw.reloadObservationSetSlot();
        QVERIFY(!set->lastRead().refused);
        QCOMPARE(set->getName(), QStringLiteral("After"));
        QCOMPARE(set->empGravityList().back(), 2.5e-5);
        QVERIFY(!progress->isVisible());
    }
};

QTEST_MAIN(TestProgressStatus)
#include "tst_progressstatus.moc"
