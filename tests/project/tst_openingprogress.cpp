#include "project/project.h"
#include "tests/support/recordingprogress.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

// An opening says how far it is from its start: through the reading of the file, in bytes, then
// through its records, the sections among them, each of which opens a window.
class TestOpeningProgress : public QObject
{
    Q_OBJECT

private slots:
    void stepsCoverTheReadingAndTheRecords()
    {
        QTemporaryDir dir;
        // A digitised salt wall of 30 000 vertices under five sections.
        constexpr int vertices = 30000;
        constexpr int sections = 5;
        QByteArray text = "HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
                          "PolygonPrismItem\tSalt wall\ttrue\ttrue\t#9fb4d8\t-220\t500500\t"
                          "7012000\t0\t15\n";
        for (int i = 0; i < vertices; ++i) {
            const double a = 2 * M_PI * i / vertices;
            text += "vertex\t" + QByteArray::number(1000 * std::cos(a), 'f', 3) + '\t'
                + QByteArray::number(-850 + 750 * std::sin(a), 'f', 3) + '\n';
        }
        text += "endvertices\nOBSERVATION SETS\nCROSS SECTIONS\n";
        for (int i = 0; i < sections; ++i)
            text += "CrossSection\t-1\ttrue\t500000\t501000\t"
                + QByteArray::number(7011800 + 100 * i) + "\t"
                + QByteArray::number(7011800 + 100 * i) + "\ttrue\t0\t1\t0\t0.001\t0\t1000\t40\n";
        text += "END\n";
        const QString file = dir.filePath(QStringLiteral("saltwall.gravproj"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(text), qint64(text.size()));
        f.close();

        Project project;
        testsupport::RecordingProgress sink;
        QVERIFY(project.open(file));
        QCOMPARE(int(project.sections().size()), sections);
        QCOMPARE(sink.begun, QStringList { QStringLiteral("Opening saltwall.gravproj") });
        QCOMPARE(sink.cancellable, QVector<bool> { false });
        QCOMPARE(sink.ended, 1);
        const qint64 size = QFileInfo(file).size();
        const qint64 records = 1 + sections;
        // The reading first, a step every few thousand lines, towards the file's size.
        const int reading = int((vertices + 5) / ProgressSink::linesperstep);
        QVERIFY(sink.done.size() >= reading + records);
        for (int i = 0; i < reading; ++i) {
            QCOMPARE(sink.totals[i], size);
            QVERIFY(sink.done[i] > 0 && sink.done[i] <= size);
            if (i > 0)
                QVERIFY(sink.done[i] > sink.done[i - 1]);
        }
        // Then a step for the body and for every section.
        QCOMPARE(sink.totals.mid(reading), QVector<qint64>(records, records));
        QCOMPARE(sink.done.back(), records - 1);
    }
};

QTEST_GUILESS_MAIN(TestOpeningProgress)
#include "tst_openingprogress.moc"
