#include "model/clouditem.h"
#include "model/progresssink.h"
#include "model/units.h"
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordingprogress.h"
#include "tests/support/textlog.h"
#include <QIODevice>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The readers say how far they are, in bytes of the file, and stop when asked to, keeping what
// they held.
class TestReadingProgress : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString small;
    QString large;
    QString cloud;
    static constexpr int largelines = 50000;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        small = testsupport::writeObservationFile(dir.path(), QStringLiteral("small.txt"),
            QStringLiteral("Small"), { "0\t0\t0\t1", "10\t0\t0\t2" });
        QStringList lines;
        QStringList points;
        for (int i = 0; i < largelines; ++i) {
            lines << QStringLiteral("%1\t0\t0\t0.5").arg(i);
            points << QStringLiteral("%1\t0\t-100").arg(i);
        }
        large = testsupport::writeObservationFile(
            dir.path(), QStringLiteral("large.txt"), QStringLiteral("Large"), lines);
        cloud = testsupport::writeBytes(dir.path(), QStringLiteral("cloud.txt"),
            points.join(QLatin1Char('\n')).toUtf8() + '\n');
    }

    // Without a sink, and with one that never asks to stop, the whole file is read; the steps
    // grow towards the file's size.
    void stepsFollowTheFile()
    {
        testsupport::RecordingProgress sink;
        ObservationSet set(large, Units::MGAL, Units::METER, nullptr);
        QVERIFY(!set.lastRead().refused);
        QCOMPARE(set.getSize(), largelines);
        QCOMPARE(sink.begun, QStringList { QStringLiteral("Reading large.txt") });
        QCOMPARE(sink.cancellable, QVector<bool> { true });
        QCOMPARE(sink.ended, 1);
        QCOMPARE(sink.done.size(), int(largelines / ProgressSink::linesperstep));
        const qint64 size = QFileInfo(large).size();
        for (int i = 0; i < sink.done.size(); ++i) {
            QCOMPARE(sink.totals[i], size);
            QVERIFY(sink.done[i] > 0 && sink.done[i] <= size);
            if (i > 0)
                QVERIFY(sink.done[i] > sink.done[i - 1]);
        }
    }

    // A reading stopped after its first step is refused, and the set keeps its points and name.
    void cancelledReadingChangesNothing()
    {
        ObservationSet set(small, Units::MGAL, Units::METER, nullptr);
        QCOMPARE(set.getSize(), 2);
        testsupport::RecordingProgress sink;
        sink.allowed = 0;
        const ReadResult result = set.initializeFromFile(large);
        QVERIFY(result.refused);
        QCOMPARE(result.reason, QStringLiteral("the reading was cancelled"));
        QVERIFY(result.cancelled);
        QCOMPARE(set.lastRead().reason, result.reason);
        QCOMPARE(sink.done.size(), 1);
        QCOMPARE(sink.ended, 1);
        QCOMPARE(set.getSize(), 2);
        QCOMPARE(set.getName(), QStringLiteral("Small"));
        QVERIFY(!set.isMissing());
        QCOMPARE(set.pointList()[1].x, 10.0);
    }

    // A chosen file's bytes are read as a reading is: in steps of the file's size, under its
    // name, to be stopped with Cancel, after which nothing is held and the log says so.
    void chosenFileIsReadWithProgress()
    {
        // Lines of a survey in UTM, over a few steps of the reading.
        QStringList lines;
        for (qint64 bytes = 0, i = 0; bytes < 3 * 1024 * 1024; ++i) {
            lines << QStringLiteral("%1\t%2\t%3\t%4")
                         .arg(500000 + double(i) * 0.5, 0, 'f', 1)
                         .arg(7000000 + double(i) * 0.25, 0, 'f', 2)
                         .arg(250 + i % 7)
                         .arg(-12.5 + double(i % 11) * 0.01);
            bytes += lines.back().size() + 1;
        }
        const QString big = testsupport::writeObservationFile(
            dir.path(), QStringLiteral("big.txt"), QStringLiteral("Big"), lines);
        const qint64 size = QFileInfo(big).size();
        {
            testsupport::RecordingProgress sink;
            ReadResult result;
            const std::unique_ptr<QIODevice> content = ObservationSet::openContent(big, &result);
            QVERIFY(content);
            QVERIFY(!result.refused);
            QCOMPARE(content->size(), size);
            QCOMPARE(sink.begun, QStringList { QStringLiteral("Reading big.txt") });
            QCOMPARE(sink.cancellable, QVector<bool> { true });
            QCOMPARE(sink.ended, 1);
            QVERIFY(sink.done.size() >= 3);
            QCOMPARE(sink.done.back(), size);
            for (int i = 0; i < sink.done.size(); ++i) {
                QCOMPARE(sink.totals[i], size);
                if (i > 0)
                    QVERIFY(sink.done[i] > sink.done[i - 1]);
            }
            ObservationSet set(big, *content, Units::MGAL, Units::METER, nullptr);
            QCOMPARE(set.getSize(), lines.size());
        }
        testsupport::TextLog log;
        testsupport::RecordingProgress sink;
        // The first step already asks to stop.
        sink.allowed = 0;
        ReadResult result;
        QVERIFY(!ObservationSet::openContent(big, &result));
        QVERIFY(result.refused);
        QVERIFY(result.cancelled);
        QCOMPARE(result.reason, QStringLiteral("the reading was cancelled"));
        QCOMPARE(sink.done.size(), 1);
        QCOMPARE(sink.ended, 1);
        QCOMPARE(log.lines,
            QStringList {
                QStringLiteral("\tObservationSet read from file: the reading was cancelled.") });
    }

    // A contractor's CSV read with its recipe steps through the file the same way, and stops
    // when asked to, the set keeping what it held.
    void importedFileStepsAndStops()
    {
        QStringList rows { QStringLiteral("Station,Easting,Northing,Elevation,Bouguer") };
        for (int i = 0; i < largelines; ++i)
            rows << QStringLiteral("A%1,%2,7012000.0,412.5,%3")
                        .arg(i)
                        .arg(500000 + 0.5 * i, 0, 'f', 1)
                        .arg(-14.25 + 0.0001 * i, 0, 'f', 4);
        const QString csv = testsupport::writeBytes(
            dir.path(), QStringLiteral("survey.csv"), rows.join(QLatin1Char('\n')).toUtf8() + '\n');
        ImportRecipe recipe;
        recipe.delimiter = ImportRecipe::Comma;
        recipe.headerLines = 1;
        recipe.xColumn = 1;
        recipe.yColumn = 2;
        recipe.zColumn = 3;
        recipe.valueColumn = 4;
        const qint64 size = QFileInfo(csv).size();
        {
            testsupport::RecordingProgress sink;
            ObservationSet set(csv, recipe, nullptr);
            QVERIFY(!set.lastRead().refused);
            QCOMPARE(set.getSize(), largelines);
            QCOMPARE(sink.begun, QStringList { QStringLiteral("Reading survey.csv") });
            QCOMPARE(sink.done.size(), int((largelines + 1) / ProgressSink::linesperstep));
            for (int i = 0; i < sink.done.size(); ++i) {
                QCOMPARE(sink.totals[i], size);
                QVERIFY(sink.done[i] > 0 && sink.done[i] <= size);
                if (i > 0)
                    QVERIFY(sink.done[i] > sink.done[i - 1]);
            }
        }
        ObservationSet set(small, Units::MGAL, Units::METER, nullptr);
        testsupport::RecordingProgress sink;
        sink.allowed = 1;
        set.setImportRecipe(recipe);
        const ReadResult result = set.initializeFromFile(csv);
        QVERIFY(result.cancelled);
        QCOMPARE(sink.done.size(), 2);
        QCOMPARE(set.getSize(), 2);
        QCOMPARE(set.getName(), QStringLiteral("Small"));
    }

    // A cloud's reading is stopped the same way, and the cloud keeps its points.
    void cancelledCloudReadingChangesNothing()
    {
        CloudItem item(nullptr);
        QVERIFY(!item.setPointsFromFile(cloud).refused);
        QCOMPARE(int(item.getPoints().size()), largelines);
        const std::vector<Point> before = item.getPoints();
        const QString two = testsupport::writeBytes(
            dir.path(), QStringLiteral("two.txt"), QByteArray("1\t2\t-3\n4\t5\t-6\n"));
        QVERIFY(!item.setPointsFromFile(two).refused);
        QCOMPARE(int(item.getPoints().size()), 2);

        testsupport::RecordingProgress sink;
        sink.allowed = 0;
        const ReadResult result = item.setPointsFromFile(cloud);
        QVERIFY(result.refused);
        QCOMPARE(result.reason, QStringLiteral("the reading was cancelled"));
        QCOMPARE(sink.begun, QStringList { QStringLiteral("Reading cloud.txt") });
        QCOMPARE(int(item.getPoints().size()), 2);
        QCOMPARE(item.getPoints()[1].y, 5.0);
        QCOMPARE(Units::displaydistanceunit, int(Units::METER));
    }

    // Inside an operation that cannot be cancelled, a reading goes to its end whatever the sink
    // answers, and only the outer operation is begun and ended.
    void nestedReadingFollowsTheOuterOperation()
    {
        testsupport::RecordingProgress sink;
        sink.allowed = 0;
        ReadResult result;
        {
            ProgressSink::Operation outer(QStringLiteral("Opening p.gravproj"), false);
            ObservationSet set(small, Units::MGAL, Units::METER, nullptr);
            result = set.initializeFromFile(large);
            QCOMPARE(set.getSize(), largelines);
            QCOMPARE(sink.ended, 0);
        }
        QVERIFY(!result.refused);
        QCOMPARE(sink.begun, QStringList { QStringLiteral("Opening p.gravproj") });
        QCOMPARE(sink.ended, 1);
        QVERIFY(sink.done.size() > 1);
    }
};

QTEST_GUILESS_MAIN(TestReadingProgress)
#include "tst_readingprogress.moc"
