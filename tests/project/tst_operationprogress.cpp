#include "model/progresssink.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/densityfit.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include "tests/support/projectfixtures.h"
#include "tests/support/recordingprogress.h"
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using testsupport::addSphere;

// Opening a project and fitting densities say how far they are; neither can be stopped half
// way, and a reload the user stops leaves the project as it was.
class TestOperationProgress : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString setfile;
    static constexpr int count = 10000;

    static QString survey(const QString& dir, const QString& name, double value)
    {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral("%1\t0\t0\t%2").arg(i - count / 2).arg(value + std::sin(i));
        return testsupport::writeObservationFile(dir, QStringLiteral("survey.txt"), name, lines);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        setfile = survey(dir.path(), QStringLiteral("Survey"), 0.5);
    }

    // The opening reports one step per record, and the reading of its set within it; a sink
    // that answers "stop" does not stop it: the set is read whole, not left as a placeholder.
    void openingGoesToItsEnd()
    {
        const QString file = QDir(dir.path()).filePath(QStringLiteral("p.gravproj"));
        {
            Project project;
            addSphere(project, QStringLiteral("A"));
            addSphere(project, QStringLiteral("B"));
            project.addObservationSet(
                new ObservationSet(setfile, Units::MGAL, Units::METER, &project));
            QVERIFY(project.save(file));
        }
        testsupport::RecordingProgress sink;
        sink.allowed = 0;
        Project opened;
        QVERIFY(opened.open(file));
        QCOMPARE(sink.begun, QStringList { QStringLiteral("Opening p.gravproj") });
        QCOMPARE(sink.cancellable, QVector<bool> { false });
        QCOMPARE(sink.ended, 1);
        QCOMPARE(int(opened.observationSets().size()), 1);
        QCOMPARE(opened.observationSets()[0]->getSize(), count);
        QVERIFY(!opened.observationSets()[0]->isMissing());
        // The records (two bodies, then the set), and the set's reading between them.
        QCOMPARE(sink.totals.first(), qint64(3));
        QCOMPARE(sink.done.mid(0, 3), (QVector<qint64> { 1, 2, 2 }));
        QVERIFY(sink.done.size() > 3);
        QCOMPARE(sink.totals[3], QFileInfo(setfile).size());
    }

    // A reload stopped by the user changes neither the set nor the project's saved state; one
    // that is not stopped takes the file as it is now.
    void stoppedReloadChangesNothing()
    {
        QTemporaryDir own;
        const QString file = survey(own.path(), QStringLiteral("Before"), 0.5);
        Project project;
        auto* set = new ObservationSet(file, Units::MGAL, Units::METER, &project);
        project.addObservationSet(set);
        project.setSaved(true);
        const std::vector<double> before = set->empGravityList();
        survey(own.path(), QStringLiteral("After"), 1.5);

        testsupport::RecordingProgress sink;
        sink.allowed = 0;
        project.reloadObservationSet(set);
        QVERIFY(set->lastRead().cancelled);
        QCOMPARE(set->getName(), QStringLiteral("Before"));
        QVERIFY(set->empGravityList() == before);
        QVERIFY(project.isSaved());

        sink.allowed = -1;
        project.reloadObservationSet(set);
        QVERIFY(!set->lastRead().refused);
        QCOMPARE(set->getName(), QStringLiteral("After"));
        QVERIFY(set->empGravityList() != before);
        QVERIFY(!project.isSaved());
    }

    // The fit reports its blocks of points, and cannot be stopped.
    void fitReportsItsBlocks()
    {
        Project project;
        SphereItem* sphere = addSphere(project, QStringLiteral("S"));
        auto* set = new ObservationSet(setfile, Units::MGAL, Units::METER, &project);
        project.addObservationSet(set);
        DensityFitRequest request;
        request.bodies = { sphere };
        request.sets = { set };
        testsupport::RecordingProgress sink;
        sink.allowed = 0;
        const DensityFitResult result = fitDensities(&project, request);
        QVERIFY(result.ok);
        QCOMPARE(result.points, count);
        QCOMPARE(sink.begun, QStringList { QStringLiteral("Fitting densities") });
        QCOMPARE(sink.cancellable, QVector<bool> { false });
        QCOMPARE(sink.ended, 1);
        QCOMPARE(sink.done, (QVector<qint64> { 0, 2048, 4096, 6144, 8192 }));
        QCOMPARE(sink.totals, QVector<qint64>(5, count));
    }
};

QTEST_GUILESS_MAIN(TestOperationProgress)
#include "tst_operationprogress.moc"
