#include "model/clouditem.h"
#include "model/massitem.h"
#include "project/project.h"
#include "project/projectfile.h"
#include "tests/support/fixtures.h"
#include "tests/support/projectfixtures.h"
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// A body's magnetic properties in the project file: the "Magnetization" line after its record,
// read into the record and the body, and written back as it was.

namespace {

using testsupport::readAll;
using testsupport::writeAll;

const QString head = QStringLiteral("HEADER\nFormatVersion\t3\ndisplayunits\t1\t0\t0\t0\n"
                                    "offset\t2\t0\t0\t0\nMASS\n");
const QString tail = QStringLiteral("OBSERVATION SETS\nCROSS SECTIONS\nEND\n");

const QString sphere = QStringLiteral(
    "SphereItem\tOre body\ttrue\ttrue\t#aa3300\t400\t512340.5\t7023110\t-180\t60\n");
const QString cylinder = QStringLiteral(
    "CylinderItem\tDyke\ttrue\ttrue\t#3366aa\t250\t512000\t7023000\t-90\t35\t20\n");
const QString prisms
    = QStringLiteral("PolygonPrismItem\tSill\ttrue\ttrue\t#102030\t300\t512400\t7023400\t-30\t15\n"
                     "vertex\t0\t-100\nvertex\t200\t-100\nvertex\t200\t-150\nendvertices\n"
                     "PolygonPrismStrike\t-250\t400.5\nPolygonPrismLinks\t0\t1\t0\n"
                     "%1"
                     "PolygonPrismItem\tHost\ttrue\ttrue\t#203040\t-50\t512400\t7023400\t-30\t15\n"
                     "vertex\t0\t-100\nvertex\t-200\t-100\nvertex\t-200\t-150\nendvertices\n");
// Every line the reading logged, in order.
QStringList fullLog(const ProjectFile& p)
{
    QStringList log = p.header.log;
    for (const BodyRecord& b : p.bodies)
        log << b.log;
    return log << p.endlog;
}

const QString cloud = QStringLiteral(
    "CloudItem\tLens\ttrue\ttrue\t#00aa00\tlens.txt\t0\t1200\t512700\t7023500\t-40\n");

}

class TestMagnetizationRecords : public QObject
{
    Q_OBJECT

private slots:
    // Each kind with its line: the values read are those of the line, and the file read and
    // written comes back byte for byte, in the version that says it has magnetisation.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("susceptibility");
        QTest::addColumn<double>("remanence");
        QTest::addColumn<double>("inclination");
        QTest::addColumn<double>("declination");
        QTest::addColumn<double>("pointvolume");
        QTest::newRow("sphere, induced and remanent")
            << sphere << "Magnetization\t0.01\t2\t30\t90" << 0.01 << 2.0 << 30.0 << 90.0 << 0.0;
        QTest::newRow("sphere, diamagnetic, no remanence")
            << sphere << "Magnetization\t-1.4e-05\t0\t0\t0" << -1.4e-5 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("cylinder, remanence only, reversed")
            << cylinder << "Magnetization\t0\t1.5\t-62.5\t-174" << 0.0 << 1.5 << -62.5 << -174.0
            << 0.0;
        QTest::newRow("prism with strike and links")
            << prisms << "Magnetization\t0.0452\t0.8\t71\t12.25" << 0.0452 << 0.8 << 71.0 << 12.25
            << 0.0;
        QTest::newRow("cloud with point volume") << cloud << "Magnetization\t0.02\t0\t0\t0\t15625"
                                                 << 0.02 << 0.0 << 0.0 << 0.0 << 15625.0;
        QTest::newRow("cloud, point volume only")
            << cloud << "Magnetization\t0\t0\t0\t0\t8000" << 0.0 << 0.0 << 0.0 << 0.0 << 8000.0;
    }
    void roundTrip()
    {
        QFETCH(QString, record);
        QFETCH(QString, line);
        QFETCH(double, susceptibility);
        QFETCH(double, remanence);
        QFETCH(double, inclination);
        QFETCH(double, declination);
        QFETCH(double, pointvolume);
        // The prism's line comes after its links, before the next record.
        const QString body = record.contains(QLatin1String("%1"))
            ? record.arg(line + QLatin1Char('\n'))
            : record + line + QLatin1Char('\n');
        const QString text = head + body + tail;
        const ProjectFile p = readProject(text.toUtf8());
        QVERIFY(!p.bodies.empty());
        const BodyRecord& b = p.bodies[0];
        QVERIFY2(!b.isUnread(), qPrintable(b.log.join(QLatin1Char('\n'))));
        QVERIFY(b.kept.isEmpty());
        QCOMPARE(b.magnetization.susceptibility, susceptibility);
        QCOMPARE(b.magnetization.remanence, remanence);
        QCOMPARE(b.magnetization.remanentinclination, inclination);
        QCOMPARE(b.magnetization.remanentdeclination, declination);
        QCOMPARE(b.pointvolume, pointvolume);
        QCOMPARE(QString::fromUtf8(writeProject(p)), text);
        // Without the line the body is the gravity body it was, written without it, in the
        // version before magnetisation (or none, for a body without option lines).
        ProjectFile without = p;
        without.bodies[0].magnetization = Magnetization();
        without.bodies[0].pointvolume = 0;
        const QString plain = QString::fromUtf8(writeProject(without));
        QVERIFY(!plain.contains(QLatin1String("Magnetization")));
        QCOMPARE(plain.contains(QLatin1String("FormatVersion\t2\n")),
            record.contains(QLatin1String("PolygonPrismStrike")));
        QVERIFY(!plain.contains(QLatin1String("FormatVersion\t3")));
    }

    // A line that does not read says so; the body is read without magnetisation and the line is
    // written back after it unchanged, in the version that has the line.
    void valuesThatDoNotRead_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("line");
        QTest::newRow("nan susceptibility") << sphere << "Magnetization\tnan\t2\t30\t90";
        QTest::newRow("text remanence") << cylinder << "Magnetization\t0.01\tstrong\t30\t90";
        QTest::newRow("infinite declination") << sphere << "Magnetization\t0.01\t2\t30\tinf";
        QTest::newRow("too few fields") << sphere << "Magnetization\t0.01\t2\t30";
        QTest::newRow("too many fields") << sphere << "Magnetization\t0.01\t2\t30\t90\t1";
        QTest::newRow("cloud without its point volume")
            << cloud << "Magnetization\t0.01\t2\t30\t90";
        QTest::newRow("negative remanence") << sphere << "Magnetization\t0.01\t-2\t30\t90";
        QTest::newRow("inclination beyond the pole") << sphere << "Magnetization\t0.01\t2\t95\t90";
        QTest::newRow("negative point volume") << cloud << "Magnetization\t0.01\t0\t0\t0\t-1";
    }
    void valuesThatDoNotRead()
    {
        QFETCH(QString, record);
        QFETCH(QString, line);
        const QString text = head + record + line + QLatin1Char('\n') + tail;
        const ProjectFile p = readProject(text.toUtf8());
        QCOMPARE(p.bodies.size(), std::size_t(1));
        const BodyRecord& b = p.bodies[0];
        QVERIFY(!b.isUnread());
        QVERIFY(b.magnetization.isNone());
        QCOMPARE(b.pointvolume, 0.0);
        const QString message = QStringLiteral("\tMagnetization %1: the magnetisation could not be "
                                               "read; the body has none, and the line is written "
                                               "back unchanged.")
                                    .arg(b.name);
        QVERIFY2(fullLog(p).contains(message), qPrintable(fullLog(p).join(QLatin1Char('\n'))));
        QCOMPARE(QString::fromUtf8(writeProject(p)), text);
    }

    // A line with no body before it is a record kept unread in its place, as any line no record
    // takes.
    void lineWithoutBody()
    {
        const QString text
            = head + QStringLiteral("Magnetization\t0.01\t2\t30\t90\n") + sphere + tail;
        const ProjectFile p = readProject(text.toUtf8());
        QCOMPARE(p.bodies.size(), std::size_t(2));
        QVERIFY(p.bodies[0].isUnread());
        QVERIFY(p.bodies[1].magnetization.isNone());
        QCOMPARE(QString::fromUtf8(writeProject(p)), text);
    }

    // A body kept unread keeps its magnetisation line with it.
    void unreadBodyKeepsItsLine()
    {
        const QString bad = QStringLiteral(
            "SphereItem\tOre body\ttrue\ttrue\t#aa3300\tdense\t512340.5\t7023110\t-180\t60\n");
        const QString text
            = head + bad + QStringLiteral("Magnetization\t0.01\t2\t30\t90\n") + sphere + tail;
        const ProjectFile p = readProject(text.toUtf8());
        QCOMPARE(p.bodies.size(), std::size_t(2));
        QVERIFY(p.bodies[0].isUnread());
        QVERIFY(p.bodies[0].unread.endsWith(QLatin1String("\nMagnetization\t0.01\t2\t30\t90")));
        QCOMPARE(QString::fromUtf8(writeProject(p)), text);
    }

    // The susceptibility unit on its header line: "cgs" read and written back; a unit that does
    // not read is logged, SI is shown, and the line is written back as it was.
    void susceptibilityUnitLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("logged");
        QTest::newRow("cgs") << "DisplaySusceptibility\tcgs" << 1 << false;
        QTest::newRow("unknown unit") << "DisplaySusceptibility\tgauss" << 0 << true;
        QTest::newRow("no unit") << "DisplaySusceptibility" << 0 << true;
        QTest::newRow("two units") << "DisplaySusceptibility\tcgs\tSI" << 0 << true;
    }
    void susceptibilityUnitLine()
    {
        QFETCH(QString, line);
        QFETCH(int, unit);
        QFETCH(bool, logged);
        QString text = head + sphere + QStringLiteral("Magnetization\t0.01\t2\t30\t90\n") + tail;
        text.replace(QLatin1String("displayunits\t1\t0\t0\t0\n"),
            QStringLiteral("displayunits\t1\t0\t0\t0\n") + line + QLatin1Char('\n'));
        const ProjectFile p = readProject(text.toUtf8());
        QCOMPARE(p.header.displaysusceptibility, unit);
        QCOMPARE(
            fullLog(p).contains(QStringLiteral("\tDisplaySusceptibility: the unit could not be "
                                               "read; susceptibilities are shown in SI, and "
                                               "the line is written back unchanged.")),
            logged);
        QCOMPARE(QString::fromUtf8(writeProject(p)), text);
    }

    // The projects that come with the program use no magnetisation: saved byte for byte as they
    // are.
    void examplesUnchanged_data()
    {
        QTest::addColumn<QString>("file");
        const QDir examples(QStringLiteral(TOLVANE_TEST_DATA "/../../examples"));
        for (const QString& name : examples.entryList({ QStringLiteral("*.gravproj") }))
            QTest::newRow(qPrintable(name)) << examples.absoluteFilePath(name);
    }
    void examplesUnchanged()
    {
        QFETCH(QString, file);
        const QByteArray text = readAll(file);
        QVERIFY(!text.contains("Magnetization"));
        QCOMPARE(QString::fromUtf8(writeProject(readProject(text))), QString::fromUtf8(text));
    }

    // Through the bodies: opened, the bodies have the magnetisation of their lines; saved, the
    // file is as it was.
    void throughTheBodies()
    {
        QTemporaryDir dir;
        writeAll(
            dir.filePath(QStringLiteral("lens.txt")), "512700 7023500 -40\n512710 7023500 -45\n");
        const QString text = head + sphere + QStringLiteral("Magnetization\t0.01\t2\t30\t90\n")
            + cloud + QStringLiteral("Magnetization\t0.02\t0\t0\t0\t15625\n") + tail;
        const QString file = dir.filePath(QStringLiteral("magnetic.gravproj"));
        writeAll(file, text.toUtf8());
        Project project;
        QVERIFY(project.open(file));
        QCOMPARE(project.bodies().size(), std::size_t(2));
        const Magnetization& m = project.bodies()[0]->getMagnetization();
        QCOMPARE(m.susceptibility, 0.01);
        QCOMPARE(m.remanence, 2.0);
        QCOMPARE(m.remanentinclination, 30.0);
        QCOMPARE(m.remanentdeclination, 90.0);
        QCOMPARE(static_cast<const CloudItem*>(project.bodies()[1])->getPointVolume(), 15625.0);
        const QString again = dir.filePath(QStringLiteral("again.gravproj"));
        QVERIFY(project.save(again));
        QCOMPARE(QString::fromUtf8(readAll(again)), text);
    }
};

QTEST_MAIN(TestMagnetizationRecords)
#include "tst_magnetizationrecords.moc"
