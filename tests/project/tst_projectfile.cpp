#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/memorybudget.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "project/densityfit.h"
#include "project/project.h"
#include "project/projectfile.h"
#include "tests/support/fixtures.h"
#include "tests/support/projectdescription.h"
#include "tests/support/projectfixtures.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <limits>
#include <memory>
#include <random>
#include <sys/resource.h>

// The project file as the document reads and writes it: no window is built here, so what is
// checked is what Project::open and Project::save do on their own. The window's part (its state
// beside the project, the missing-files dialog, the questions) is in tests/app/tst_projectfile.cpp.

namespace {

using testsupport::addSphere;
using testsupport::dataPath;
using testsupport::readAll;
using testsupport::recordOf;
using testsupport::saveAndReopen;
using testsupport::setDisplayUnits;
using testsupport::writeAll;

// An empty name gives the folder itself, which is how exampleProject gets its QDir. The result is
// absolute, so it stays valid after opening a project has moved the current directory.
QString examplesPath(const QString& name)
{
    return QDir(QStringLiteral(TOLVANE_TEST_DATA "/../../examples")).absoluteFilePath(name);
}

// A model with every body kind, two observation sets and two cross sections, in a folder that
// holds the files it refers to (by relative paths). Every stored value has at most six
// significant digits, so that even the section values come back exactly.
void buildFullModel(Project& p, const QDir& dir)
{
    testsupport::addEveryKind(p, dir);

    // Automatic bounds: the end points are what a window last computed; they are stored anyway.
    SectionDefinition* first = p.addSection();
    first->observationset = p.observationSets()[0];
    first->x1 = -20;
    first->x2 = 480;
    first->y1 = 5;
    first->y2 = 5;
    first->xmin = -35.5;
    first->xmax = 495.5;
    first->realzoffset = 25.5;

    SectionDefinition* second = p.addSection();
    second->observationset = p.observationSets()[1];
    second->automaticcrossbounds = false;
    second->x1 = 30.48;
    second->x2 = 304.8;
    second->y1 = -60.96;
    second->y2 = 152.4;
    second->yaxisautomatic = false;
    second->ylow = -1e-5;
    second->yhigh = 4.5e-5;
    second->ytick0 = 2.5e-6;
    second->ytickinterval = 1e-5;
    second->xmin = 0;
    second->xmax = 350;
    second->realzoffset = -12.75;
}

// The example's survey: where the stations are, and what was "measured" there.
struct ExampleLine
{
    // The file name is relative to the examples folder. The name below it becomes the first line
    // of that file, and so the name of the set that is read from it.
    const char* file;
    const char* name;
    // Station i is at (x0 + i * dx, y0 + i * dy). Line A therefore runs from (0, 500) to (2000,
    // 500), since its last station is i = 40, and line B from (1300, 0) to (1300, 1000).
    double x0, y0, dx, dy;
    int count;
    int missing; // a station without a reading, or -1
};
// The order has to be that of the sets in channel.gravproj, because exampleProject compares them
// by position. Line B lacks the reading at station 13, y = 650, so the example also contains a
// gap.
const ExampleLine examplelines[] = {
    { "line_a.txt", "Line A (west-east)", 0, 500, 50, 0, 41, -1 },
    { "line_b.txt", "Line B (south-north)", 1300, 0, 0, 50, 21, 13 },
};
// This is 2.5 mGal. It is added to every reading, and the best fit has to find it again as the
// project's offset.
const double exampleoffset = 2.5e-5; // the survey's base reading, m/s^2
// This is 0.01 mGal. It also sets the limits in exampleProject, so a larger value here loosens
// those checks too.
const double examplenoise = 1e-7; // one standard deviation of the readings, m/s^2

// Rounding before the division by 10 leaves tenths, between -5 and 5. At (0, 500) the sum is 0 +
// 20 * cos(1.25) = 6.3, rounded to 6, which gives 0.6. With so few digits the text in the file is
// the very elevation for which the model was computed.
double stationElevation(double x, double y)
{
    return std::round(30 * std::sin(x / 350) + 20 * std::cos(y / 400)) / 10;
}

// Writes the example's point-cloud file: a flattened ellipsoid of points 8 m apart.
void writeExampleCloud(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
    QTextStream out(&f);
    // The grid reaches 64, 32 and 18 along the axes, just inside half axes of 68, 34 and 20; the
    // vertical step is 6. The point (64, 8, 0) gives 0.886 + 0.055 = 0.94 and is written, while
    // (64, 16, 0) gives 0.886 + 0.221 = 1.11 and is left out.
    for (int i = -8; i <= 8; ++i)
        for (int j = -4; j <= 4; ++j)
            for (int k = -3; k <= 3; ++k) {
                const double x = 8 * i, y = 8 * j, z = 6 * k;
                if ((x / 68) * (x / 68) + (y / 34) * (y / 34) + (z / 20) * (z / 20) <= 1)
                    out << x << '\t' << y << '\t' << z << '\n';
            }
}

// The layered example: one line of 61 stations at UTM coordinates over a basin of sediments
// and volcanics, as a contractor delivers it (station ids, elevations, a standard deviation per
// reading), on a regional that rises eastwards.
const int basinstations = 61;
const double basinregional[] = { -3e-5, 8e-9 }; // m/s^2, m/s^2 per metre along the line
double basinSigma(int i)
{
    // Readings in rough ground are worse.
    return i % 9 == 4 ? 5e-7 : 2e-7;
}
Point basinStation(int i)
{
    return Point(512000 + 100 * i, 7012000 + std::round(40 * std::sin(i / 5.0)) / 10,
        std::round(3000 + 120 * std::sin(i / 7.0) + i) / 10);
}

// Writes line_7.csv from the bodies of p (rock densities against its reference), the regional
// along the line from its first station and noise of each station's own deviation.
void writeBasinLine(const Project& p, const QString& path)
{
    std::mt19937 random(20270103);
    std::normal_distribution<double> noise(0, 1);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
    QTextStream out(&f);
    out << "Station,Easting,Northing,Elevation,Gravity_mGal,Error_mGal\n";
    const Point first = basinStation(0), last = basinStation(basinstations - 1);
    const double length = std::hypot(last.x - first.x, last.y - first.y);
    for (int i = 0; i < basinstations; ++i) {
        const Point station = basinStation(i);
        const double along = ((station.x - first.x) * (last.x - first.x)
                                 + (station.y - first.y) * (last.y - first.y))
            / length;
        double g = basinregional[0] + basinregional[1] * along + basinSigma(i) * noise(random);
        for (MassItem* item : p.bodies())
            g += item->getGravityEffect(station);
        out << QStringLiteral("L7-%1").arg(101 + i, 3, 10, QLatin1Char('0')) << ','
            << QString::number(station.x, 'f', 1) << ',' << QString::number(station.y, 'f', 1)
            << ',' << QString::number(station.z, 'f', 1) << ',' << QString::number(g / 1e-5, 'f', 3)
            << ',' << QString::number(basinSigma(i) / 1e-5, 'f', 3) << '\n';
    }
}

// Writes the two survey lines from the bodies of p: model, constant base reading and noise.
void writeExampleLines(const Project& p, const QDir& dir)
{
    // The fixed seed makes a second run with the same library write the same files. The standard
    // fixes the numbers of mt19937 but not how normal_distribution uses them, so another standard
    // library may give other noise. One generator serves both lines: a station more in line A
    // changes the noise of line B.
    std::mt19937 random(20240611);
    std::normal_distribution<double> noise(0, examplenoise);
    for (const ExampleLine& line : examplelines) {
        QFile f(dir.filePath(QLatin1String(line.file)));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
        QTextStream out(&f);
        out << line.name << '\n';
        for (int i = 0; i < line.count; ++i) {
            // The position along the line has no height yet; the station on the ground is made
            // from it, and that is the point used both for the model and for the file.
            const Point pt(line.x0 + i * line.dx, line.y0 + i * line.dy, 0);
            const Point station(pt.x, pt.y, stationElevation(pt.x, pt.y));
            // Noise is drawn for a station without a reading too, so moving the gap leaves the
            // other readings as they were. The sum is in m/s^2.
            double g = exampleoffset + noise(random);
            // Only active bodies count, as in the project's own modelled sum; an inactive one
            // would otherwise show up later as a residual.
            for (MassItem* item : p.bodies()) {
                if (item->isActive())
                    g += item->getGravityEffect(station);
            }
            // The reading is converted to the display unit for gravity, which opening the
            // generating project has just taken from its header. That unit has to be the one in
            // which the project's set records say the lines are measured. The value -999999 stands
            // for no reading.
            out << station.x << '\t' << station.y << '\t' << station.z << '\t';
            if (i == line.missing)
                out << "-999999\n";
            else
                out << QString::number(Units::siToDisplayGrav(g), 'f', 4) << '\n';
        }
    }
}

}

class TestProjectFile : public QObject
{
    Q_OBJECT

private:
    // Taken once, before a test has moved the current directory.
    QString startdir;

private slots:
    void initTestCase() { startdir = QDir::currentPath(); }

    void init() { setDisplayUnits(0, 0, 0, 0); }

    // The project moves the current directory; each test starts from the same one.
    void cleanup() { QDir::setCurrent(startdir); }

    // Saving into another folder keeps relative sources pointing at their files.
    void relativeSourcesFollowSaveAs()
    {
        // Two folders side by side, with the data under the first. The second project file is one
        // level deeper than the first, so the path back to the data needs a different number of
        // steps and cannot be right by chance.
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkpath("a/data") && root.mkpath("b/deeper"));
        const QString data = root.filePath("a/data");
        writeAll(data + "/line.txt", "Line\n0\t0\t0\t1\n10\t0\t0\t2\n");
        writeAll(data + "/cloud.txt", "0\t0\t-10\n");

        {
            Project p;
            // Saving the still empty project gives it a folder and makes that the current
            // directory; the relative sources below start from there.
            QVERIFY(p.save(root.filePath("a/first.gravproj")));
            // Sources given relative to the first project's folder.
            p.addObservationSet(new ObservationSet("data/line.txt", Units::MGAL, Units::METER, &p));
            auto* cloud = new CloudItem(&p);
            cloud->setSource("data/cloud.txt");
            p.addMassItem(cloud);
            QVERIFY(p.save(root.filePath("b/deeper/second.gravproj")));
            // From b/deeper it takes two steps up to reach the common root, then a/data down
            // again. The sources held in memory must change together with those in the file,
            // because the current directory has moved as well.
            QCOMPARE(p.observationSets()[0]->getSourceFile(), QString("../../a/data/line.txt"));
            QCOMPARE(cloud->getSource(), QString("../../a/data/cloud.txt"));
            QCOMPARE(recordOf(root.filePath("b/deeper/second.gravproj"), "ObservationSet").value(2),
                QString("../../a/data/line.txt"));
            // Still readable from the new current folder.
            p.reloadObservationSet(p.observationSets()[0]);
            // Two points again, as in the file. With the old path in memory the reload would have
            // looked for b/deeper/data/line.txt.
            QCOMPARE(p.observationSets()[0]->getSize(), 2);
        }
        // A fresh project, after the first has been destroyed at the end of the block, has only
        // the written paths to go by.
        Project reopened;
        QVERIFY(reopened.open(root.filePath("b/deeper/second.gravproj")));
        QCOMPARE(int(reopened.observationSets().size()), 1);
        QCOMPARE(reopened.observationSets()[0]->getSize(), 2);
        auto* cloud = dynamic_cast<CloudItem*>(reopened.bodies().at(0));
        QVERIFY(cloud);
        QCOMPARE(int(cloud->pointList().size()), 1);
    }

    void emptyProjectIsSevenLines()
    {
        QTemporaryDir dir;
        // The display units the program starts with.
        setDisplayUnits(1, 0, 0, 0);
        Project p;
        const QString file = dir.filePath(QStringLiteral("empty.gravproj"));
        QVERIFY(p.save(file));
        QCOMPARE(readAll(file), readAll(dataPath(QStringLiteral("project_empty.gravproj"))));
        QVERIFY(p.isSaved());
        QCOMPARE(p.path(), file);
        QCOMPARE(QDir::currentPath(), QDir(dir.path()).canonicalPath());
        // Only the project: the window state beside it belongs to the window.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "empty.gravproj" });

        const QStringList before = testsupport::describeProject(p);
        QStringList log;
        std::unique_ptr<Project> reopened = saveAndReopen(p, file, &log);
        QVERIFY(reopened);
        QCOMPARE(testsupport::describeProject(*reopened), before);
        QVERIFY(reopened->isSaved());
        // The file's own lines are logged only when every line read is to be logged.
        QCOMPARE(log, QStringList { QStringLiteral("Reading project from %1 ...").arg(file) });
        LogSink::setEchoLines(true);
        reopened = saveAndReopen(p, file, &log);
        LogSink::setEchoLines(false);
        QVERIFY(reopened);
        QCOMPARE(log.first(), QStringLiteral("Reading project from %1 ...").arg(file));
        QCOMPARE(log.mid(1),
            QString::fromUtf8(readAll(file)).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }

    // The writer against a file written by hand: field order, twelve-digit body values, the
    // six-digit offset and section values, colours, the prism's vertex block.
    void writerMatchesGoldenFile()
    {
        QTemporaryDir dir;
        QFile::copy(dataPath(QStringLiteral("project_line_a.txt")),
            dir.filePath(QStringLiteral("project_line_a.txt")));
        QFile::copy(dataPath(QStringLiteral("project_cloud.txt")),
            dir.filePath(QStringLiteral("project_cloud.txt")));
        QDir::setCurrent(dir.path());
        Project p;
        p.setManualOffset(0.000123456789);
        p.setOffsetType(Project::MANUAL);

        auto* sphere = new SphereItem(&p);
        sphere->setName(QStringLiteral("Ore body"));
        sphere->setVisible(false);
        sphere->setColor(QColor(0x12, 0xab, 0x34));
        sphere->setDensity(1500.5);
        sphere->setCenter(Point(1234567.891234567, -50, -120));
        sphere->setRadius(35.5);
        p.addMassItem(sphere);
        auto* cylinder = new CylinderItem(&p);
        cylinder->setName(QStringLiteral("Channel"));
        cylinder->setColor(Qt::blue);
        cylinder->setDensity(-400);
        cylinder->setCenter(Point(600, 500, -60));
        cylinder->setAzimuth(12.5);
        cylinder->setRadius(40);
        p.addMassItem(cylinder);
        auto* cloud = new CloudItem(&p);
        cloud->setName(QStringLiteral("Lens"));
        cloud->setActive(false);
        cloud->setColor(QColor(0xaa, 0x55, 0x00));
        cloud->setSource(QStringLiteral("project_cloud.txt"));
        cloud->setPointmass(2500000);
        cloud->setCenter(Point(900, 500, -80));
        p.addMassItem(cloud);
        auto* prism = new PolygonPrismItem(&p);
        prism->setName(QStringLiteral("Salt wall"));
        prism->setColor(QColor(0x80, 0x80, 0x80));
        prism->setDensity(-250.25);
        prism->setCenter(Point(1800, 0, -30));
        prism->setVertices(
            { Point(-100, 0, 0), Point(100, 0, 0), Point(150, -570, 0), Point(-150, -570, 0) });
        p.addMassItem(prism);
        p.addObservationSet(new ObservationSet(
            QStringLiteral("project_line_a.txt"), Units::MGAL, Units::METER, &p));
        SectionDefinition* cs = p.addSection();
        cs->observationset = p.observationSets()[0];
        cs->automaticcrossbounds = false;
        cs->x1 = 0;
        cs->x2 = 300;
        cs->y1 = 0;
        cs->y2 = 400;
        cs->yaxisautomatic = false;
        cs->ylow = -1e-5;
        cs->yhigh = 4.5e-5;
        cs->ytick0 = 0;
        cs->ytickinterval = 1e-5;
        cs->xmin = 0;
        cs->xmax = 500;
        cs->realzoffset = 25.5;
        setDisplayUnits(1, 1, 0, 1);

        const QString file = dir.filePath(QStringLiteral("full.gravproj"));
        QVERIFY(p.save(file));
        QCOMPARE(QString::fromUtf8(readAll(file)),
            QString::fromUtf8(readAll(dataPath(QStringLiteral("project_full.gravproj")))));
    }

    // The hand-written file read back: values checked against the text, not against the writer.
    void readerOnGoldenFile()
    {
        // Opened where it lies, in the test data, and not saved here, so the golden file stays
        // untouched. The expected values are those set in writerMatchesGoldenFile; the two tests
        // hold the writer and the reader to one text.
        Project p;
        testsupport::TextLog log;
        QVERIFY(p.open(dataPath(QStringLiteral("project_full.gravproj"))));
        // The units were all 0 after init, so the ones must come from the file.
        QCOMPARE(Units::displaygravunit, 1);
        QCOMPARE(Units::displaydistanceunit, 1);
        QCOMPARE(Units::displaydensityunit, 0);
        QCOMPARE(Units::displaymassunit, 1);
        QCOMPARE(p.getOffsetType(), Project::MANUAL);
        QCOMPARE(p.getManualOffset(), 0.000123456789);
        // With the type MANUAL the offset in use is the stored value itself, without any fit to
        // the set.
        QCOMPARE(p.gravityOffset(), 0.000123456789);
        QVERIFY(!p.getOffsetAnchorSet()); // position 1 of one set: no anchor

        const std::vector<MassItem*>& items = p.bodies();
        QCOMPARE(int(items.size()), 4);
        // The cast gives null for another kind of body, so each one checks both the kind and that
        // the bodies kept the order of the file, before the pointer is used.
        auto* sphere = dynamic_cast<SphereItem*>(items[0]);
        QVERIFY(sphere);
        QCOMPARE(sphere->getName(), QStringLiteral("Ore body"));
        QVERIFY(sphere->isActive());
        QVERIFY(!sphere->isVisible());
        QCOMPARE(sphere->getColor(), QColor(0x12, 0xab, 0x34));
        // QCOMPARE accepts doubles that differ by about one part in 1e12, here 1.2e-6. The
        // unrounded 1234567.891234567 lies 4.6e-6 away, so the comparison does tell the
        // twelve-digit value from the original one.
        QCOMPARE(sphere->getCenter().x, 1234567.89123);
        QCOMPARE(sphere->getRadius(), 35.5);
        auto* cylinder = dynamic_cast<CylinderItem*>(items[1]);
        QVERIFY(cylinder);
        QCOMPARE(cylinder->getAzimuth(), 12.5);
        QCOMPARE(cylinder->getDensity(), -400.0);
        auto* cloud = dynamic_cast<CloudItem*>(items[2]);
        QVERIFY(cloud);
        QVERIFY(!cloud->isActive());
        QCOMPARE(cloud->getSource(), QStringLiteral("project_cloud.txt"));
        QCOMPARE(int(cloud->pointList().size()), 3);
        QCOMPARE(cloud->getPointmass(), 2500000.0);
        auto* prism = dynamic_cast<PolygonPrismItem*>(items[3]);
        QVERIFY(prism);
        QCOMPARE(prism->vertexCount(), 4);
        QCOMPARE(prism->vertexList()[2].x, 150.0);
        QCOMPARE(prism->vertexList()[2].y, -570.0);

        QCOMPARE(int(p.observationSets().size()), 1);
        QCOMPARE(p.observationSets()[0]->getName(), QStringLiteral("Line A"));
        QCOMPARE(p.observationSets()[0]->getGravityUnit(), Units::MGAL);
        // The section as stored, in metres and m/s^2 whatever the display units.
        QCOMPARE(int(p.sections().size()), 1);
        const SectionDefinition& cs = *p.sections()[0];
        QCOMPARE(cs.observationset, p.observationSets()[0]);
        QVERIFY(!cs.automaticcrossbounds);
        // Against an expected zero the relative tolerance of QCOMPARE is zero too, so these zeros
        // have to be exact.
        QCOMPARE(cs.x1, 0.0);
        QCOMPARE(cs.x2, 300.0);
        QCOMPARE(cs.y1, 0.0);
        QCOMPARE(cs.y2, 400.0);
        QVERIFY(!cs.yaxisautomatic);
        QCOMPARE(cs.ylow, -1e-5);
        QCOMPARE(cs.yhigh, 4.5e-5);
        QCOMPARE(cs.ytick0, 0.0);
        QCOMPARE(cs.ytickinterval, 1e-5);
        QCOMPARE(cs.xmin, 0.0);
        QCOMPARE(cs.xmax, 500.0);
        QCOMPARE(cs.realzoffset, 25.5);

        QVERIFY(p.isSaved());
        QCOMPARE(p.path(), dataPath(QStringLiteral("project_full.gravproj")));
        QCOMPARE(QDir::currentPath(), QDir(QStringLiteral(TOLVANE_TEST_DATA)).canonicalPath());
        // The log also carries ordinary lines, so it cannot be expected to be empty. It must hold
        // something, to show that it was captured at all, and is then searched for the wording of
        // complaints.
        QVERIFY(!log.lines.isEmpty());
        for (const QString& line : log.lines)
            QVERIFY2(!line.contains(QLatin1String("could not"))
                    && !line.contains(QLatin1String("Warning")),
                qPrintable(line));
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("offsettype");
        // Four values in the order of setUnits.
        QTest::addColumn<QVector<int>>("units");
        QTest::newRow("best fit, default units")
            << int(Project::BESTFIT) << QVector<int> { 1, 0, 0, 0 };
        // Every row stores an anchor and a manual value, also when its type does not use them; the
        // rows differ in which setting is in force and in which units are shown.
        QTest::newRow("manual, SI") << int(Project::MANUAL) << QVector<int> { 0, 0, 0, 0 };
        QTest::newRow("anchor, all non-SI") << int(Project::ANCHOR) << QVector<int> { 1, 1, 1, 1 };
        QTest::newRow("manual, feet and pounds")
            << int(Project::MANUAL) << QVector<int> { 0, 1, 0, 1 };
    }

    void roundTrip()
    {
        QFETCH(int, offsettype);
        QFETCH(QVector<int>, units);
        QTemporaryDir dir;
        Project p;
        setDisplayUnits(units[0], units[1], units[2], units[3]);
        buildFullModel(p, QDir(dir.path()));
        p.setManualOffset(3.5e-5);
        p.setOffsetAnchor(p.observationSets()[1], 2);
        p.setOffsetType(Project::Offsettype(offsettype));
        QCOMPARE(int(p.bodies().size()), 4);
        QCOMPARE(int(p.observationSets().size()), 2);
        QCOMPARE(int(p.sections().size()), 2);

        const QStringList before = testsupport::describeProject(p);
        const double offset = p.gravityOffset();
        const QString file = dir.filePath(QStringLiteral("full.gravproj"));
        QVERIFY(p.save(file));
        // Other display units before reading, so that the file's own must be taken.
        setDisplayUnits(1 - units[0], 1 - units[1], 1 - units[2], 1 - units[3]);
        Project reopened;
        testsupport::TextLog log;
        QVERIFY(reopened.open(file));
        QCOMPARE(testsupport::describeProject(reopened), before);
        TOLVANE_COMPARE(reopened.gravityOffset(), offset, 1e-12);
        QVERIFY(reopened.isSaved());
        QCOMPARE(reopened.path(), file);
        QVERIFY(!log.lines.isEmpty());
        for (const QString& line : log.lines)
            QVERIFY2(!line.contains(QLatin1String("could not"))
                    && !line.contains(QLatin1String("Warning")),
                qPrintable(line));
    }

    // A set switched off in the best fit comes back switched off, with the same offset; once
    // every set is on again the file is byte for byte the one saved before the switch.
    void bestFitSwitchRoundTrip()
    {
        QTemporaryDir dir;
        Project p;
        buildFullModel(p, QDir(dir.path()));
        p.setOffsetType(Project::BESTFIT);
        const QString plainfile = dir.filePath(QStringLiteral("plain.gravproj"));
        QVERIFY(p.save(plainfile));
        const QByteArray plain = readAll(plainfile);
        // The switch has a line only when it is off, so a project that does not use it has the
        // same text as one from before the switch was touched.
        QVERIFY(!plain.contains("ObservationSetBestFit"));
        const double allsets = p.gravityOffset();

        ObservationSet* first = p.observationSets()[0];
        p.setUsedInBestFit(first, false);
        // If leaving out the set made no difference, the comparison of offsets after reopening
        // would prove nothing.
        QVERIFY(p.gravityOffset() != allsets);
        const QStringList before = testsupport::describeProject(p);
        const double offset = p.gravityOffset();
        // In the same folder as the first file. The relative sources keep their text, and a later
        // save can match the first one byte for byte.
        const QString file = dir.filePath(QStringLiteral("switched.gravproj"));
        std::unique_ptr<Project> reopened = saveAndReopen(p, file);
        QVERIFY(reopened);
        QCOMPARE(readAll(file).count("ObservationSetBestFit\tfalse\n"), 1);
        QCOMPARE(testsupport::describeProject(*reopened), before);
        QVERIFY(!reopened->observationSets()[0]->isUsedInBestFit());
        QVERIFY(reopened->observationSets()[1]->isUsedInBestFit());
        TOLVANE_COMPARE(reopened->gravityOffset(), offset, 1e-12);

        // Saved over the first file, whose bytes were kept in memory. Switching back must leave no
        // trace, such as a line that says true.
        p.setUsedInBestFit(first, true);
        QVERIFY(p.save(plainfile));
        QCOMPARE(readAll(plainfile), plain);
    }

    // A prism of finite length comes back with its limits and its effects; made infinite again
    // it is saved byte for byte as before.
    void finitePrismRoundTrip()
    {
        QTemporaryDir dir;
        Project p;
        buildFullModel(p, QDir(dir.path()));
        const QString plainfile = dir.filePath(QStringLiteral("plain.gravproj"));
        QVERIFY(p.save(plainfile));
        const QByteArray plain = readAll(plainfile);
        PolygonPrismItem* prism = nullptr;
        // The kind is checked first, which makes the static_cast valid. The model holds a single
        // prism, so there is no choice to make.
        for (MassItem* b : p.bodies()) {
            if (b->kind() == BodyKind::PolygonPrism)
                prism = static_cast<PolygonPrismItem*>(b);
        }
        QVERIFY(prism);
        const double inf = std::numeric_limits<double>::infinity();
        // Only one end is limited, so the file has to carry both a number and an infinite value,
        // written as inf.
        prism->setStrikeLimits(-120.25, inf);
        const QStringList before = testsupport::describeProject(p);
        // Makes sure that the description mentions the limits; otherwise two equal descriptions
        // would say nothing about them.
        QVERIFY(before.join(QLatin1Char('\n')).contains(QLatin1String("strike=")));
        const QString file = dir.filePath(QStringLiteral("finite.gravproj"));
        std::unique_ptr<Project> reopened = saveAndReopen(p, file);
        QVERIFY(reopened);
        QCOMPARE(readAll(file).count("PolygonPrismStrike\t-120.25\tinf\n"), 1);
        QCOMPARE(testsupport::describeProject(*reopened), before);
        const ObservationSet* set = p.observationSets()[0];
        const ObservationSet* back = reopened->observationSets()[0];
        // Modelled sum plus offset at each station, from the prism as it was read back. Limits
        // that were stored but not applied would give other values here.
        for (int i = 0; i < set->getSize(); ++i)
            QCOMPARE(back->getOffsetGravityEffect(i), set->getOffsetGravityEffect(i));

        // Infinite at both ends is the state in which no strike line is written.
        prism->setStrikeLimits(-inf, inf);
        QVERIFY(p.save(plainfile));
        QCOMPARE(readAll(plainfile), plain);
    }

    // Imported sets come back read with their recipe, each with its line; the recipe line is
    // written only for them, and a reader without it would skip it.
    void importedSetRoundTrip()
    {
        QTemporaryDir dir;
        const QString survey = dir.filePath(QStringLiteral("lines.dat"));
        writeAll(survey,
            "# survey\nLINE X Y ELEV FAA\n10 100 200 5 1.5\n20 100 300 6 *\n10 110 200 5 "
            "1,6\n");
        Project p;
        ImportRecipe recipe = guessImportRecipe(survey);
        recipe.noDataMarkers = QStringList { QStringLiteral("*"), QStringLiteral("n/a") };
        const std::vector<ObservationSet*> sets = importObservationSets(survey, recipe, &p);
        QCOMPARE(int(sets.size()), 2);
        for (ObservationSet* set : sets)
            p.addObservationSet(set);
        QCOMPARE(sets[0]->getName(), QStringLiteral("lines.dat L10"));
        // The third line's value does not read without a decimal comma: skipped.
        QCOMPARE(sets[0]->getSize(), 1);
        QCOMPARE(sets[0]->lastRead().linesskipped, 1);
        const QStringList before = testsupport::describeProject(p);
        const QString file = dir.filePath(QStringLiteral("imported.gravproj"));
        QStringList log;
        std::unique_ptr<Project> reopened = saveAndReopen(p, file, &log);
        QVERIFY(reopened);
        // Both lines' sets come from one reading of the file.
        QCOMPARE(log.filter(QStringLiteral("Reading Observation Set from file")).size(), 1);
        const QByteArray text = readAll(file);
        QCOMPARE(text.count("ObservationSetImport\tblanks\t1\tfalse\t1\t2\t3\t4\t0\t1\t0\t#\t* "
                            "n/a\t10\n"),
            1);
        QCOMPARE(text.count("ObservationSetImport"), 2);
        QCOMPARE(testsupport::describeProject(*reopened), before);
        for (int i = 0; i < 2; ++i) {
            const ObservationSet* a = p.observationSets()[size_t(i)];
            const ObservationSet* b = reopened->observationSets()[size_t(i)];
            QVERIFY(b->importRecipe());
            QCOMPARE(*b->importRecipe(), *a->importRecipe());
            QCOMPARE(b->getName(), a->getName());
            QCOMPARE(b->empGravityList(), a->empGravityList());
        }
        // Read again with the recipe, as a reload does, after the file gained a line of L20.
        writeAll(survey,
            "# survey\nLINE X Y ELEV FAA\n10 100 200 5 1.5\n20 100 300 6 *\n20 120 300 6 2\n");
        ObservationSet* l20 = reopened->observationSets()[1];
        QVERIFY(!l20->initializeFromFile(survey).refused);
        QCOMPARE(l20->getSize(), 2);
        QCOMPARE(l20->empGravityList()[1], 2e-5);
    }

    // Station ids and feet elevations beside UTM metres come back from a reopened project, read
    // again with the recipe kept.
    void importedStationsRoundTrip()
    {
        QTemporaryDir dir;
        const QString survey = dir.filePath(QStringLiteral("gravity.csv"));
        writeAll(survey,
            "Station,Easting,Northing,Elev_ft,Bouguer_mGal\r"
            "GR-0101,500100.5,7123456.5,1000,-3.25\r"
            "GR-0102,500150,7123460.25,1010,-3.5\r");
        Project p;
        const std::vector<ObservationSet*> sets
            = importObservationSets(survey, guessImportRecipe(survey), &p);
        QCOMPARE(int(sets.size()), 1);
        p.addObservationSet(sets.front());
        const QString file = dir.filePath(QStringLiteral("stations.gravproj"));
        std::unique_ptr<Project> reopened = saveAndReopen(p, file);
        QVERIFY(reopened);
        QVERIFY(
            readAll(file).contains("ObservationSetImport\tcomma\t1\tfalse\t1\t2\t3\t4\t-"
                                   "1\t1\t0\t#\t* NaN -99999\t\t1\nObservationSetStations\t0\n"));
        const ObservationSet* b = reopened->observationSets().front();
        QCOMPARE(b->getSize(), 2);
        QCOMPARE(b->stationId(0), QStringLiteral("GR-0101"));
        QCOMPARE(b->stationId(1), QStringLiteral("GR-0102"));
        // 1000 ft is 304.8 m; the positions stay in metres.
        TOLVANE_COMPARE(b->pointList()[0].z, 304.8, 1e-9);
        TOLVANE_COMPARE(b->pointList()[0].x, 500100.5, 1e-9);
        QCOMPARE(*b->importRecipe(), *sets.front()->importRecipe());
    }

    // Windows line ends, and the lines the reader logs, read like the LF original.
    // A section that is zoomed or exaggerated keeps its view on a line after its record; set
    // back to its whole range at true scale it is saved byte for byte as before.
    void sectionViewRoundTrip_data()
    {
        QTest::addColumn<bool>("zoomed");
        QTest::addColumn<double>("viewmin");
        QTest::addColumn<double>("viewmax");
        QTest::addColumn<double>("exaggeration");
        QTest::addColumn<QString>("line");
        // The last column is the exact text expected in the file: whether the range is set, its
        // two ends, and the exaggeration.
        QTest::newRow("zoomed") << true << 120.25 << 300.5 << 1.0
                                << "CrossSectionView\ttrue\t120.25\t300.5\t1";
        // Without a zoom the range is the default 0 to 1, and the exaggeration alone is reason
        // enough for the line.
        QTest::newRow("exaggerated")
            << false << 0.0 << 1.0 << 5.0 << "CrossSectionView\tfalse\t0\t1\t5";
        // The range lies far outside the 0 to 350 of this section and has to come back as given,
        // not cut to fit.
        QTest::newRow("both") << true << -1000.0 << 19000.0 << 20.0
                              << "CrossSectionView\ttrue\t-1000\t19000\t20";
    }

    void sectionViewRoundTrip()
    {
        QFETCH(bool, zoomed);
        QFETCH(double, viewmin);
        QFETCH(double, viewmax);
        QFETCH(double, exaggeration);
        QFETCH(QString, line);
        QTemporaryDir dir;
        Project p;
        buildFullModel(p, QDir(dir.path()));
        // The test changes section 1 and compares it with section 0, so both have to be there
        // before they are indexed.
        QVERIFY(p.sections().size() >= 2);
        const QString plainfile = dir.filePath(QStringLiteral("plain.gravproj"));
        QVERIFY(p.save(plainfile));
        const QByteArray plain = readAll(plainfile);
        QVERIFY(!plain.contains("CrossSectionView"));

        // The second section is changed and the first left alone, to see that the line goes to the
        // right one.
        SectionDefinition* second = p.sections()[1].get();
        second->viewset = zoomed;
        second->viewmin = viewmin;
        second->viewmax = viewmax;
        second->exaggeration = exaggeration;
        const QString file = dir.filePath(QStringLiteral("view.gravproj"));
        QStringList log;
        std::unique_ptr<Project> reopened = saveAndReopen(p, file, &log);
        QVERIFY(reopened);
        const QStringList lines = QString::fromUtf8(readAll(file)).split(QLatin1Char('\n'));
        // Right after the second section's record, once.
        const int at = lines.indexOf(line);
        QVERIFY2(at > 0, qPrintable(lines.join(QLatin1Char('\n'))));
        // The tab in the pattern keeps a CrossSectionView line from matching. Two records directly
        // above the view line mean that the first section wrote none and that the line follows its
        // own section.
        QVERIFY(lines[at - 1].startsWith(QLatin1String("CrossSection\t")));
        QVERIFY(lines[at - 2].startsWith(QLatin1String("CrossSection\t")));
        QCOMPARE(lines.filter(QStringLiteral("CrossSectionView")).size(), 1);
        // With a colon it is the start of a complaint; the line of the file itself has a tab after
        // the keyword.
        QVERIFY2(
            log.filter(QStringLiteral("CrossSectionView:")).isEmpty(), qPrintable(log.join('|')));
        QCOMPARE(reopened->sections().size(), p.sections().size());
        const SectionDefinition& back = *reopened->sections()[1];
        QCOMPARE(back.viewset, zoomed);
        QCOMPARE(back.viewmin, viewmin);
        QCOMPARE(back.viewmax, viewmax);
        QCOMPARE(back.exaggeration, exaggeration);
        // The other section has none: whole range, true scale.
        QVERIFY(!reopened->sections()[0]->viewset);
        QCOMPARE(reopened->sections()[0]->exaggeration, 1.0);

        // These are the defaults of a section without a view. All four are put back, so nothing is
        // left that would call for the line.
        second->viewset = false;
        second->viewmin = 0;
        second->viewmax = 1;
        second->exaggeration = 1;
        QVERIFY(p.save(plainfile));
        QCOMPARE(readAll(plainfile), plain);
    }

    // A section whose canvas colours the bodies by density or labels them with it keeps that on a
    // line after its record; set back to body colours and names it is saved byte for byte as
    // before.
    void sectionLookRoundTrip_data()
    {
        QTest::addColumn<int>("colouring");
        QTest::addColumn<int>("labels");
        QTest::addColumn<QString>("line");
        QTest::newRow("by density") << int(BodyColouring::Density) << int(BodyLabels::Name)
                                    << "CrossSectionLook\tdensity\tname";
        QTest::newRow("density labels")
            << int(BodyColouring::BodyColour) << int(BodyLabels::Density)
            << "CrossSectionLook\tbody\tdensity";
        QTest::newRow("both") << int(BodyColouring::Density) << int(BodyLabels::NameAndDensity)
                              << "CrossSectionLook\tdensity\tboth";
    }

    void sectionLookRoundTrip()
    {
        QFETCH(int, colouring);
        QFETCH(int, labels);
        QFETCH(QString, line);
        QTemporaryDir dir;
        Project p;
        buildFullModel(p, QDir(dir.path()));
        QVERIFY(p.sections().size() >= 2);
        const QString plainfile = dir.filePath(QStringLiteral("plain.gravproj"));
        QVERIFY(p.save(plainfile));
        const QByteArray plain = readAll(plainfile);
        QVERIFY(!plain.contains("CrossSectionLook"));

        SectionDefinition* second = p.sections()[1].get();
        p.setSectionColouring(second, BodyColouring(colouring));
        p.setSectionLabels(second, BodyLabels(labels));
        // A view of its own comes first, as older versions wrote it.
        p.setSectionView(second, { true, 120.25, 300.5, second->realzoffset, 2 });
        const QString file = dir.filePath(QStringLiteral("look.gravproj"));
        QStringList log;
        std::unique_ptr<Project> reopened = saveAndReopen(p, file, &log);
        QVERIFY(reopened);
        const QStringList lines = QString::fromUtf8(readAll(file)).split(QLatin1Char('\n'));
        const int at = lines.indexOf(line);
        QVERIFY2(at > 0, qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(lines[at - 1].startsWith(QLatin1String("CrossSectionView\t")));
        QVERIFY(lines[at - 2].startsWith(QLatin1String("CrossSection\t")));
        QVERIFY(lines[at - 3].startsWith(QLatin1String("CrossSection\t")));
        QVERIFY2(
            log.filter(QStringLiteral("CrossSectionLook")).isEmpty(), qPrintable(log.join('|')));
        const SectionDefinition& back = *reopened->sections()[1];
        QCOMPARE(int(back.colouring), colouring);
        QCOMPARE(int(back.labels), labels);
        QCOMPARE(reopened->sections()[0]->colouring, BodyColouring::BodyColour);
        QCOMPARE(reopened->sections()[0]->labels, BodyLabels::Name);

        p.setSectionColouring(second, BodyColouring::BodyColour);
        p.setSectionLabels(second, BodyLabels::Name);
        p.setSectionView(second, { false, 0, 1, second->realzoffset, 1 });
        QVERIFY(p.save(plainfile));
        QCOMPARE(readAll(plainfile), plain);
    }

    // A look this version does not know (a later one's fill) keeps its section unread with it,
    // written back as it was, rather than shown in another look.
    void sectionLookLineKept_data()
    {
        QTest::addColumn<QString>("lookline");
        QTest::newRow("unknown fill") << "CrossSectionLook\tmagnetisation\tname";
        QTest::newRow("unknown labels") << "CrossSectionLook\tdensity\tsusceptibility";
        QTest::newRow("too many fields") << "CrossSectionLook\tdensity\tname\t1";
    }
    void sectionLookLineKept()
    {
        QFETCH(QString, lookline);
        QTemporaryDir dir;
        Project p;
        buildFullModel(p, QDir(dir.path()));
        const QString file = dir.filePath(QStringLiteral("p.gravproj"));
        QVERIFY(p.save(file));
        QStringList lines = QString::fromUtf8(readAll(file)).split(QLatin1Char('\n'));
        const int sections = lines.indexOf(QStringLiteral("CROSS SECTIONS"));
        QVERIFY(sections > 0);
        lines.insert(sections + 2, lookline);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QLatin1Char('\n')).toUtf8());
        f.close();
        Project back;
        testsupport::TextLog capture;
        QVERIFY(back.open(file));
        QCOMPARE(back.sections().size(), p.sections().size() - 1);
        QCOMPARE(back.unreadRecordCount(), 1);
        QVERIFY2(capture.lines.filter(QStringLiteral("CrossSectionLook:")).size() == 1,
            qPrintable(capture.lines.join(QLatin1Char('|'))));
        const QString again = dir.filePath(QStringLiteral("again.gravproj"));
        QVERIFY(back.save(again));
        const QStringList written = QString::fromUtf8(readAll(again)).split(QLatin1Char('\n'));
        const int at = written.indexOf(lookline);
        QVERIFY(at > 0);
        QCOMPARE(written[at - 1], lines[sections + 1]);
    }

    // A view line without a section before it, or one that cannot be read, changes nothing and
    // says so.
    void sectionViewLineRejected_data()
    {
        // Empty puts the view line before all sections; any other text puts it after the first
        // one.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("viewline");
        QTest::newRow("no section before") << ""
                                           << "CrossSectionView\ttrue\t1\t2\t3";
        // One field short: the line needs the switch, both ends and the exaggeration.
        QTest::newRow("too few fields") << "S"
                                        << "CrossSectionView\ttrue\t1\t2";
        // Both ends are 5, a range without width.
        QTest::newRow("empty range") << "S"
                                     << "CrossSectionView\ttrue\t5\t5\t3";
        QTest::newRow("negative exaggeration") << "S"
                                               << "CrossSectionView\tfalse\t1\t2\t-3";
        QTest::newRow("not a number") << "S"
                                      << "CrossSectionView\ttrue\tx\t2\t3";
    }

    void sectionViewLineRejected()
    {
        QFETCH(QString, before);
        QFETCH(QString, viewline);
        QTemporaryDir dir;
        Project p;
        buildFullModel(p, QDir(dir.path()));
        const QString file = dir.filePath(QStringLiteral("p.gravproj"));
        QVERIFY(p.save(file));
        QStringList lines = QString::fromUtf8(readAll(file)).split(QLatin1Char('\n'));
        const int sections = lines.indexOf(QStringLiteral("CROSS SECTIONS"));
        QVERIFY(sections > 0);
        // After the first section's record, or before any.
        lines.insert(sections + (before.isEmpty() ? 1 : 2), viewline);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QLatin1Char('\n')).toUtf8());
        f.close();
        Project back;
        testsupport::TextLog capture;
        QVERIFY(back.open(file));
        const QStringList log = capture.lines;
        // A section whose view does not read is kept unread with it, rather than shown at a view
        // it did not have; a view line after no section is kept where it stood.
        QCOMPARE(back.sections().size(), p.sections().size() - (before.isEmpty() ? 0 : 1));
        QCOMPARE(back.unreadRecordCount(), 1);
        for (const auto& cs : back.sections()) {
            QVERIFY(!cs->viewset);
            QCOMPARE(cs->exaggeration, 1.0);
        }
        QVERIFY2(log.filter(QStringLiteral("CrossSectionView:")).size() == 1,
            qPrintable(log.join(QLatin1Char('|'))));
        const QString again = dir.filePath(QStringLiteral("again.gravproj"));
        QVERIFY(back.save(again));
        const QStringList written = QString::fromUtf8(readAll(again)).split(QLatin1Char('\n'));
        const int at = written.indexOf(viewline);
        QVERIFY(at > 0);
        QCOMPARE(written[at - 1], lines[lines.indexOf(viewline) - 1]);
    }

    void crlfFile()
    {
        QTemporaryDir dir;
        // Both versions are written to one folder, next to copies of the data files. The same
        // relative sources then resolve for both, and their descriptions can be compared directly.
        const QByteArray lf = readAll(dataPath(QStringLiteral("project_full.gravproj")));
        QByteArray crlf = lf;
        crlf.replace("\n", "\r\n");
        writeAll(dir.filePath(QStringLiteral("crlf.gravproj")), crlf);
        writeAll(dir.filePath(QStringLiteral("lf.gravproj")), lf);
        for (const char* name : { "project_line_a.txt", "project_cloud.txt" })
            QFile::copy(dataPath(QLatin1String(name)), dir.filePath(QLatin1String(name)));

        Project a;
        QVERIFY(a.open(dir.filePath(QStringLiteral("lf.gravproj"))));
        const QStringList expected = testsupport::describeProject(a);
        Project b;
        testsupport::TextLog log;
        QVERIFY(b.open(dir.filePath(QStringLiteral("crlf.gravproj"))));
        QCOMPARE(testsupport::describeProject(b), expected);
        QCOMPARE(int(b.bodies().size()), 4);
        QCOMPARE(int(b.sections().size()), 1);
        QVERIFY(!log.lines.isEmpty());
        // The carriage return has to be removed and not merely tolerated: it would otherwise cling
        // to the last field of a record and to what is logged.
        for (const QString& line : log.lines)
            QVERIFY2(!line.contains(QLatin1Char('\r')), qPrintable(line));
    }

    // How the project applies what the reader found: bodies, sets that are there (and the
    // placeholders of those kept unread, in their places), sections; a record with a value that
    // does not parse is kept unread, never taken with a default. The parsing itself and its
    // messages are checked on the records in tst_projectfilerecords.cpp.
    void reader_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("bodies");
        QTest::addColumn<int>("sets");
        QTest::addColumn<int>("sections");
        QTest::addColumn<int>("unread");
        QTest::addColumn<QStringList>("expectedlog");
        QTest::addColumn<QStringList>("expectedbodies");

        const QString head
            = QStringLiteral("HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n");
        const QString tail = QStringLiteral("OBSERVATION SETS\nCROSS SECTIONS\nEND\n");
        const QString sphere
            = QStringLiteral("SphereItem\tS\ttrue\ttrue\t#102030\t100\t1\t2\t-30\t5\n");

        QTest::newRow("values that do not parse")
            << head
                + QStringLiteral(
                    "SphereItem\tS\tTrue\t1\t#102030\t100\t1\t2\t-30\t5\n"
                    "SphereItem\tS\ttrue\ttrue\tnocolour\tabc\t1\tx\t3\t5\n"
                    "CylinderItem\tC\ttrue\tfalse\tred\tq\t1\tzz\t3\taz\tnan\n"
                    "CloudItem\tL\ttrue\ttrue\t#000000\tnofile.txt\tft\tmass\t1\t2\t\n")
                + tail
            << 1 << 0 << 0 << 3 << QStringList()
            << QStringList { QStringLiteral(
                   "SphereItem name=[S] active=0 visible=0 color=#ff102030 center=(1 2 -30) "
                   "density=100 radius=5") };
        QTest::newRow("vertex lines")
            << head
                + QStringLiteral(
                    "PolygonPrismItem\tP\ttrue\ttrue\t#000000\t-200\t0\t0\t-10\t0\nvertex\t1\t2\n"
                    "vertex\tx\t2\nvortex\t1\t2\nvertex\t1\nvertex\t3\t4\t5\nvertex\t3\t-"
                    "4\nendvertices\n")
                + sphere + QStringLiteral("vertex\t9\t9\nendvertices\nEND\n") + tail
            << 1 << 0 << 0 << 4 << QStringList()
            << QStringList { QStringLiteral("SphereItem name=[S] active=1 visible=1 "
                                            "color=#ff102030 center=(1 2 -30) density=100 "
                                            "radius=5") };
        QTest::newRow("observation sets")
            << head + sphere
                + QStringLiteral(
                    "OBSERVATION SETS\nObservationSet\tLine A\tmoved/line.txt\t1\t0\n"
                    "ObservationSet\tA\tproject_line_a.txt\tmgal\t0\n"
                    "ObservationSet\tB\tproject_line_b.txt\t1\t0\nCROSS SECTIONS\n"
                    "CrossSection\t0\ttrue\t0\t1\t0\t0\ttrue\t0\t1\t0\t0.001\t0\t1\t8\nEND\n")
            << 1 << 3 << 1 << 1
            << QStringList { QStringLiteral(
                   "\tObservation set could not be loaded from moved/line.txt") }
            << QStringList();
        QTest::newRow("cross section with the largest int as its set")
            << head + sphere
                + QStringLiteral(
                    "OBSERVATION SETS\nObservationSet\tB\tproject_line_b.txt\t1\t0\nCROSS "
                    "SECTIONS\nCrossSection\t2147483647\ttrue\t0\t1\t0\t0\ttrue\t0\t1\t0\t0.001"
                    "\t0\t1\t8\nCrossSection\t-2147483648\ttrue\t0\t1\t0\t0\ttrue\t0\t1\t0\t0.001"
                    "\t0\t1\t8\nEND\n")
            << 1 << 1 << 2 << 0
            << QStringList { QStringLiteral(
                   "CrossSection: The ObservationSet index could not be read as an int.") }
            << QStringList();
        QTest::newRow("cross section values") << head
                + QStringLiteral(
                    "OBSERVATION SETS\nCROSS "
                    "SECTIONS\nCrossSection\tq\tfalse\tx\t1\t2\t3\tfalse\ta\tb\tc\td\te"
                    "\tf\tg\nEND\n") << 0 << 0 << 0
                                              << 1 << QStringList() << QStringList();
    }

    void reader()
    {
        QFETCH(QString, content);
        QFETCH(int, bodies);
        QFETCH(int, sets);
        QFETCH(int, sections);
        QFETCH(int, unread);
        QFETCH(QStringList, expectedlog);
        QFETCH(QStringList, expectedbodies);
        QTemporaryDir dir;
        for (const char* name : { "project_line_a.txt", "project_line_b.txt" })
            QFile::copy(dataPath(QLatin1String(name)), dir.filePath(QLatin1String(name)));
        const QString file = dir.filePath(QStringLiteral("case.gravproj"));
        writeAll(file, content.toUtf8());

        Project p;
        testsupport::TextLog log;
        QVERIFY(p.open(file));
        QCOMPARE(int(p.bodies().size()), bodies);
        QCOMPARE(int(p.observationSets().size()), sets);
        QCOMPARE(int(p.sections().size()), sections);
        QCOMPARE(p.unreadRecordCount(), unread);
        const QStringList lines = log.lines;
        for (const QString& expected : expectedlog)
            QVERIFY2(lines.contains(expected),
                qPrintable(QStringLiteral("missing log line: ") + expected));
        const QStringList described = testsupport::describeProject(p).mid(2, bodies);
        for (int i = 0; i < expectedbodies.size(); ++i)
            QCOMPARE(described.value(i), expectedbodies[i]);
        QVERIFY(p.isSaved());
        QCOMPARE(p.path(), file);
        // A set position that names no set leaves the section without one.
        for (const auto& cs : p.sections()) {
            if (lines.contains(QStringLiteral(
                    "CrossSection: The ObservationSet index could not be read as an int.")))
                QVERIFY(!cs->observationset);
        }
    }

    // The lines of the files read while the project is applied stand between the project's own:
    // a cloud's point file after its distance unit and before its point mass, an observation
    // file after its record, the failure of a set after its file's lines. Without every line
    // read logged, the lines of the files go and the messages stay, in the same order.
    void logOrder_data()
    {
        QTest::addColumn<bool>("echo");
        QTest::newRow("every line read") << true;
        QTest::newRow("messages only") << false;
    }

    void logOrder()
    {
        QFETCH(bool, echo);
        QTemporaryDir dir;
        writeAll(dir.filePath(QStringLiteral("pts.txt")), "1\t2\t3\nbad\n");
        writeAll(dir.filePath(QStringLiteral("small.txt")), "Small\n0\t0\t0\t1\n");
        const QStringList project {
            QStringLiteral("HEADER"),
            QStringLiteral("displayunits\t1\t0\t0\t0"),
            QStringLiteral("offset\t2\t0\t0\t0"),
            QStringLiteral("MASS"),
            QStringLiteral("CloudItem\tL\ttrue\ttrue\t#102030\tpts.txt\t0\t2500000\t1\t2\t3"),
            QStringLiteral("OBSERVATION SETS"),
            QStringLiteral("ObservationSet\tA\tsmall.txt\t1\t0"),
            QStringLiteral("ObservationSet\tB\tmoved/line.txt\t1\t0"),
            QStringLiteral("CROSS SECTIONS"),
            QStringLiteral("CrossSection\t0\ttrue\tx\t1\t0\t0\ttrue\t0\t1\t0\t0.001\t0\t1\t8"),
            QStringLiteral("END"),
        };
        const QString file = dir.filePath(QStringLiteral("order.gravproj"));
        writeAll(file, (project.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());

        Project p;
        testsupport::TextLog log;
        // With every line read logged, as the Log's context menu offers, or not.
        LogSink::setEchoLines(echo);
        const bool opened = p.open(file);
        LogSink::setEchoLines(false);
        QVERIFY(opened);
        QStringList expected {
            QStringLiteral("Reading project from %1 ...").arg(file),
            project[0],
            project[1],
            project[2],
            project[3],
            project[4],
            QStringLiteral("\tline 2: 3 values expected, 1 found"),
            QStringLiteral("CloudItem file parse: at lease one line could not be parsed. Some "
                           "points may not have been added."),
            QStringLiteral("pts.txt: 1 point read, 1 line skipped"),
            project[5],
            project[6],
            QStringLiteral("Reading Observation Set from file small.txt ..."),
            QStringLiteral("Small"),
            QStringLiteral("0\t0\t0\t1"),
            QStringLiteral("small.txt: 1 point read, 0 lines skipped"),
            project[7],
            QStringLiteral("Reading Observation Set from file moved/line.txt ..."),
            QStringLiteral("Observation Set file could not be opened: moved/line.txt"),
            QStringLiteral("\tObservationSet read from file: the file does not exist."),
            QStringLiteral("\tObservation set could not be loaded from moved/line.txt"),
            project[8],
            project[9],
            QStringLiteral("CrossSection: x1 could not be converted to double."),
            QStringLiteral("\tThe record is kept unread and written back unchanged when the "
                           "project is saved."),
            project[10],
            QStringLiteral("1 record kept unread; saving writes it back unchanged."),
        };
        if (!echo) {
            for (const QString& line : project)
                expected.removeAll(line);
            expected.removeAll(QStringLiteral("Small"));
            expected.removeAll(QStringLiteral("0\t0\t0\t1"));
        }
        QCOMPARE(log.lines, expected);
        QCOMPARE(int(p.bodies().size()), 1);
        // The set whose file moved stays, as a placeholder.
        QCOMPARE(int(p.observationSets().size()), 2);
        QCOMPARE(int(p.sections().size()), 0);
    }

    // Data files that cannot be found cost nothing: their sets and clouds stay as placeholders,
    // and saving writes their records back as they were.
    void missingFilesStayInTheProject()
    {
        QTemporaryDir dir;
        const QStringList project {
            QStringLiteral("HEADER"),
            QStringLiteral("displayunits\t1\t0\t0\t0"),
            QStringLiteral("offset\t2\t0\t0\t0"),
            QStringLiteral("MASS"),
            QStringLiteral("CloudItem\tL\ttrue\ttrue\t#000000\tgone/pts.txt\t0\t1000\t1\t2\t-3"),
            QStringLiteral("OBSERVATION SETS"),
            QStringLiteral("ObservationSet\tLine A\tgone/line.txt\t1\t0"),
            QStringLiteral("CROSS SECTIONS"),
            QStringLiteral("END"),
        };
        const QString file = dir.filePath(QStringLiteral("moved.gravproj"));
        // Neither of the two gone files is created, so both records point into a folder that does
        // not exist.
        writeAll(file, (project.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        Project p;
        QVERIFY(p.open(file));
        QCOMPARE(int(p.observationSets().size()), 1);
        QVERIFY(p.observationSets().front()->isMissing());
        QCOMPARE(p.observationSets().front()->getName(), QStringLiteral("Line A"));
        QCOMPARE(int(p.bodies().size()), 1);
        auto* cloud = dynamic_cast<CloudItem*>(p.bodies().front());
        QVERIFY(cloud);
        QVERIFY(cloud->isMissing());
        QCOMPARE(cloud->getSource(), QStringLiteral("gone/pts.txt"));
        // Missing data is no change to the project, so opening it must not lead to a question
        // about saving.
        QVERIFY(p.isSaved());
        // In the same folder, so the relative paths keep their text and the two records can be
        // searched for as they were written.
        const QString copy = dir.filePath(QStringLiteral("copy.gravproj"));
        QVERIFY(p.save(copy));
        const QString written = QString::fromUtf8(readAll(copy));
        QVERIFY2(written.contains(project[4] + QLatin1Char('\n')), qPrintable(written));
        QVERIFY2(written.contains(project[6] + QLatin1Char('\n')), qPrintable(written));
    }

    // Records this version cannot take (a body of another number of fields, a kind or a record
    // it does not know, a value that does not read or lies beyond the limits, a prism with a
    // vertex that does not read, a set with a unit out of range and its switch line, a short
    // section) stay in the project as their lines, each in its place: saved, the file is the
    // file read. The set kept unread still holds its place, so the section and the anchor name
    // the set they named. Taking out the bodies around them leaves them where they were, and
    // undoing that gives the file back.
    void unreadRecordsKeepTheirPlaces()
    {
        testsupport::TextLog log;
        QTemporaryDir dir;
        for (const char* name : { "project_unread.gravproj", "project_unread_line.txt" })
            QVERIFY(QFile::copy(dataPath(QLatin1String(name)), dir.filePath(QLatin1String(name))));
        const QString file = dir.filePath(QStringLiteral("project_unread.gravproj"));
        const QByteArray original = readAll(file);
        Project p;
        QVERIFY(p.open(file));
        QCOMPARE(int(p.bodies().size()), 2);
        QCOMPARE(p.bodies()[0]->getName(), QStringLiteral("Ore body"));
        QCOMPARE(p.bodies()[1]->getName(), QStringLiteral("Dyke"));
        QCOMPARE(int(p.observationSets().size()), 2);
        QVERIFY(p.isUnread(p.observationSets()[0]));
        ObservationSet* line = p.observationSets()[1];
        QVERIFY(!p.isUnread(line));
        QCOMPARE(line->getName(), QStringLiteral("Line 12N"));
        QCOMPARE(line->getSize(), 4);
        QCOMPARE(int(p.sections().size()), 1);
        QCOMPARE(p.sections()[0]->observationset, line);
        QCOMPARE(p.getOffsetAnchorSet(), line);
        QCOMPARE(p.getOffsetAnchorIndex(), 3);
        QCOMPARE(p.unreadRecordCount(), 8);
        QCOMPARE(log.count(QStringLiteral("\tThe record is kept unread and written back unchanged "
                                          "when the project is saved.")),
            8);
        QVERIFY(log.lines.contains(QStringLiteral("8 records kept unread; saving writes them back "
                                                  "unchanged.")));
        // No value of a record kept unread reached the model as a default.
        for (const MassItem* body : p.bodies())
            QVERIFY(body->getDensity() == 1500.5 || body->getDensity() == -400);

        const QString copy = dir.filePath(QStringLiteral("saved.gravproj"));
        QVERIFY(p.save(copy));
        QCOMPARE(readAll(copy).split('\n'), original.split('\n'));

        // Reading the set kept unread again, or from another file, would give it units it did
        // not have: both are refused, and it stays as it was.
        ObservationSet* unread = p.observationSets()[0];
        p.reloadObservationSet(unread);
        QVERIFY(
            p.locateObservationSet(unread, dir.filePath(QStringLiteral("project_unread_line.txt")))
                .refused);
        QVERIFY(p.isUnread(unread));
        QCOMPARE(unread->getSize(), 0);
        QVERIFY(p.save(copy));
        QCOMPARE(readAll(copy).split('\n'), original.split('\n'));

        p.removeBody(1);
        p.removeBody(0);
        QVERIFY(p.save(copy));
        const QByteArray without = testsupport::withoutLines(original,
            { QStringLiteral("SphereItem\tOre body\t"), QStringLiteral("CylinderItem\tDyke\t") });
        QCOMPARE(readAll(copy).split('\n'), without.split('\n'));
        p.undoStack()->undo();
        p.undoStack()->undo();
        QVERIFY(p.save(copy));
        QCOMPARE(readAll(copy).split('\n'), original.split('\n'));
        // So do a section and a set beside those kept unread.
        p.closeSection(p.sections()[0].get());
        QVERIFY(p.save(copy));
        QCOMPARE(QString::fromUtf8(readAll(copy)).split(QLatin1Char('\n')).filter("CrossSection"),
            QStringList { QStringLiteral("CrossSection\t0\tfalse") });
        p.undoStack()->undo();
        p.removeObservationSet(line);
        QVERIFY(p.save(copy));
        QCOMPARE(QString::fromUtf8(readAll(copy)).split(QLatin1Char('\n')).filter("ObservationSet"),
            (QStringList { QStringLiteral("ObservationSet\tLine in another unit\tline.txt\t2\t0"),
                QStringLiteral("ObservationSetBestFit\tfalse") }));
        p.undoStack()->undo();
        QVERIFY(p.save(copy));
        QCOMPARE(readAll(copy).split('\n'), original.split('\n'));

        // A new project has none of them.
        p.clear();
        QCOMPARE(p.unreadRecordCount(), 0);
    }

    // The header's records that cannot be taken whole (an anchor on the set kept unread, a value
    // that does not read) are written back as they were while the settings they gave stay; a
    // change of the settings writes the new ones.
    void headerLinesWrittenBack_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("changed");
        QTest::newRow("anchor on the set kept unread")
            << QByteArray("offset\t1\t0\t2\t0") << QByteArray("offset\t0\t2\t0\t2e-05");
        QTest::newRow("anchor beyond the stations")
            << QByteArray("offset\t1\t1\t9\t0") << QByteArray("offset\t0\t2\t0\t2e-05");
        QTest::newRow("manual offset not a number")
            << QByteArray("offset\t0\t1\t0\t1,5e-5") << QByteArray("offset\t0\t1\t0\t2e-05");
        QTest::newRow("units not a number")
            << QByteArray("displayunits\tmgal\t0\t0\t0") << QByteArray("displayunits\t1\t0\t0\t0");
        QTest::newRow("read whole")
            << QByteArray("offset\t0\t1\t0\t1.5e-05") << QByteArray("offset\t0\t1\t0\t2e-05");
    }

    void headerLinesWrittenBack()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, changed);
        QTemporaryDir dir;
        QVERIFY(QFile::copy(dataPath(QStringLiteral("project_unread_line.txt")),
            dir.filePath(QStringLiteral("project_unread_line.txt"))));
        QByteArray text = readAll(dataPath(QStringLiteral("project_unread.gravproj")));
        const QByteArray keyword = line.left(line.indexOf('\t'));
        const int at = text.indexOf("\n" + keyword + "\t") + 1;
        text.replace(at, text.indexOf('\n', at) - at, line);
        const QString file = dir.filePath(QStringLiteral("p.gravproj"));
        writeAll(file, text);
        Project p;
        QVERIFY(p.open(file));
        const QString copy = dir.filePath(QStringLiteral("copy.gravproj"));
        QVERIFY(p.save(copy));
        QCOMPARE(readAll(copy).split('\n'), text.split('\n'));
        if (keyword == "offset") {
            p.setOffsetType(Project::MANUAL);
            p.setManualOffset(2e-5);
        } else {
            Units::displaygravunit = 1;
        }
        QVERIFY(p.save(copy));
        QByteArray expected = text;
        expected.replace(line, changed);
        QCOMPARE(readAll(copy).split('\n'), expected.split('\n'));
    }

    // The lines of the file that this version does not take stay on the document, each with
    // the body, set or section it follows: saved, the project is the file it was. A body taken
    // out takes its lines out of the file and an undo brings both back; a moved body takes them
    // along; a duplicate has none of them, nor has an emptied project. In a file of this
    // version's format only the option lines named after their record are kept.
    void keptLinesStayWithTheirRecords_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("newer");
        QTest::newRow("later version") << QByteArray("FormatVersion\t4") << true;
        // The lines it does not know are records kept unread, each in its place.
        QTest::newRow("this version") << QByteArray("FormatVersion\t2") << false;
    }

    void keptLinesStayWithTheirRecords()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, newer);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("newer.gravproj"));
        QByteArray text = readAll(dataPath(QStringLiteral("project_newer.gravproj")));
        QVERIFY(text.contains("FormatVersion\t4\n"));
        text.replace("FormatVersion\t4", version);
        writeAll(file, text);
        QVERIFY(QFile::copy(dataPath(QStringLiteral("project_line_a.txt")),
            dir.filePath(QStringLiteral("project_line_a.txt"))));
        testsupport::TextLog log;
        Project p;
        QVERIFY(p.open(file));
        QCOMPARE(p.isFromNewerVersion(), newer);
        QCOMPARE(log.count(QStringLiteral("\tFormatVersion 4: the project was written by a newer "
                                          "version; the lines this version does not read are "
                                          "kept and written back.")),
            newer ? 1 : 0);
        QCOMPARE(int(p.bodies().size()), 3);
        QCOMPARE(int(p.observationSets().size()), 1);
        QVERIFY(p.observationSets()[0]->isValid());
        const QByteArray saved = text;
        const QString copy = dir.filePath(QStringLiteral("saved.gravproj"));
        QVERIFY(p.save(copy));
        QCOMPARE(QString::fromUtf8(readAll(copy)), QString::fromUtf8(saved));

        p.removeBody(0);
        QVERIFY(p.save(copy));
        QCOMPARE(QString::fromUtf8(readAll(copy)),
            QString::fromUtf8(testsupport::withoutLines(
                saved, { QStringLiteral("SphereItem"), QStringLiteral("SphereTexture") })));
        p.undoStack()->undo();
        QVERIFY(p.save(copy));
        QCOMPARE(QString::fromUtf8(readAll(copy)), QString::fromUtf8(saved));

        // The sphere after the prism, its line still right after it.
        p.moveBodyDown(0);
        QVERIFY(p.save(copy));
        const QStringList moved = QString::fromUtf8(readAll(copy)).split(QLatin1Char('\n'));
        const int sphere = moved.indexOf(QRegularExpression(QStringLiteral("^SphereItem\t.*")));
        QVERIFY(sphere > moved.indexOf(QStringLiteral("endvertices")));
        QCOMPARE(moved.value(sphere + 1), QStringLiteral("SphereTexture\tgranite"));
        p.undoStack()->undo();

        p.duplicateBody(1);
        QCOMPARE(p.bodies()[2]->getName(), QStringLiteral("Salt wall copy"));
        QVERIFY(p.save(copy));
        const QString duplicated = QString::fromUtf8(readAll(copy));
        QCOMPARE(duplicated.count(QStringLiteral("PolygonPrismStrike\t-100\t300\n")), 2);
        QCOMPARE(duplicated.count(QStringLiteral("Annotation")), 1);
        QCOMPARE(duplicated.count(QStringLiteral("SphereTexture")), 1);
        p.undoStack()->undo();
        QVERIFY(p.save(copy));
        QCOMPARE(QString::fromUtf8(readAll(copy)), QString::fromUtf8(saved));

        p.clear();
        QVERIFY(!p.isFromNewerVersion());
        QVERIFY(p.save(copy));
        const QByteArray empty = readAll(copy);
        QVERIFY2(!empty.contains("FormatVersion") && !empty.contains("GridSpacing")
                && !empty.contains("BodyGroup"),
            empty.constData());
    }

    // A file that is not a project is refused with the reason, and the document it was to be
    // read into stays as it was: its bodies, its offset, its file. A text cut short (no "END")
    // is refused too, rather than opened as a part of the project that a save would make the
    // whole. The file itself is not touched.
    void notAProjectIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray project = readAll(dataPath(QStringLiteral("project_full.gravproj")));
        QVERIFY(project.endsWith("END\n"));
        QTest::newRow("empty file") << QByteArray() << "the file is empty";
        QTest::newRow("survey CSV") << readAll(dataPath(QStringLiteral("survey_contractor.csv")))
                                    << "it is not a project file: its first line is not \"HEADER\"";
        QTest::newRow("binary junk") << QByteArray("\x7f"
                                                   "ELF\x02\x01\x01\0\0\0\xff\xfe\n\x03",
            14) << "it holds binary data, not a project file";
        QTest::newRow("UTF-16") << QByteArray("\xff\xfeH\0E\0A\0D\0E\0R\0\n\0", 16)
                                << "it is UTF-16 text, not a project file";
        QTest::newRow("NUL bytes after the header")
            << QByteArray("HEADER\nMASS\n\0\0\0\0\n", 16) << "line 3 holds binary data";
        QTest::newRow("cut short") << project.left(project.indexOf("CROSS SECTIONS"))
                                   << "it ends before its line \"END\": the file is cut short";
        QTest::newRow("a line of 2 MB")
            << QByteArray("HEADER\nMASS\nSphereItem\t") + QByteArray(2 << 20, 'n') + "\n"
            << "line 3 is longer than 1048576 bytes";
    }

    void notAProjectIsRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.gravproj"));
        writeAll(file, content);
        Project p;
        addSphere(p, QStringLiteral("current"));
        p.setManualOffset(2.5e-5);
        p.setOffsetType(Project::MANUAL);
        p.setPath(dir.filePath(QStringLiteral("current.gravproj")));
        p.setSaved(true);
        testsupport::TextLog log;
        QString error;
        QVERIFY(!p.open(file, &error));
        QCOMPARE(error, reason);
        QVERIFY(log.lines.contains(
            QStringLiteral("Could not open project file %1: %2").arg(file, reason)));
        QCOMPARE(int(p.bodies().size()), 1);
        QCOMPARE(p.getOffsetType(), Project::MANUAL);
        QCOMPARE(p.gravityOffset(), 2.5e-5);
        QCOMPARE(p.path(), dir.filePath(QStringLiteral("current.gravproj")));
        QVERIFY(p.isSaved());
        QCOMPARE(readAll(file), content);
    }

    // A project larger than the memory could hold while it is read (here a sparse file of 7 GB,
    // against a budget of 64 MB) is refused by its size, before a byte of it is read.
    void hugeProjectIsRefusedBySize()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sparse.gravproj"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("HEADER\n") == 7);
        QVERIFY(f.resize(qint64(7) << 30));
        f.close();
        MemoryBudget::setLimit(qint64(64) << 20);
        Project p;
        QString error;
        const bool opened = p.open(file, &error);
        MemoryBudget::setLimit(0);
        QVERIFY(!opened);
        QVERIFY2(
            error.startsWith(QLatin1String("reading it would take about ")), qPrintable(error));
        QVERIFY(error.endsWith(QLatin1String("only 64 MB are available")));
        QVERIFY(p.path().isEmpty());
    }

    void headerRecords_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QVector<int>>("units");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("anchorset");
        QTest::addColumn<int>("anchorindex");
        QTest::addColumn<double>("manual");
        QTest::addColumn<QStringList>("sets");

        const QStringList ab { QStringLiteral("project_line_a.txt"),
            QStringLiteral("project_line_b.txt") };
        // The missing file still gives a placeholder at position 0, so in the last row position 1
        // is line A and not line B.
        const QStringList missingab { QStringLiteral("missing.txt"),
            QStringLiteral("project_line_a.txt"), QStringLiteral("project_line_b.txt") };
        // Before reading, the display units are 1 0 1 1. Without an offset record the anchor
        // takes the record's defaults, point 0 of set 0, as soon as that set exists.
        QTest::newRow("full records") << "displayunits\t0\t1\t0\t0\noffset\t1\t1\t2\t2e-05"
                                      << QVector<int> { 0, 1, 0, 0 } << 1 << 1 << 2 << 2e-5 << ab;
        // Only the field that cannot be read keeps its earlier value, gravity 1; the other three
        // are taken from the record.
        QTest::newRow("units: one unparsable")
            << "displayunits\tx\t1\t0\t0" << QVector<int> { 1, 1, 0, 0 } << 2 << 0 << 0 << 0.0
            << ab;
        // None of the four is 0 or 1, so all keep what was set before reading: 1 0 1 1.
        QTest::newRow("units: out of range")
            << "displayunits\t2147483647\t-2147483648\t99\t-1" << QVector<int> { 1, 0, 1, 1 } << 2
            << 0 << 0 << 0.0 << ab;
        // Decided field by field: the two zeros are taken, while 2 and -1 are refused and leave 0
        // and 1 in place.
        QTest::newRow("units: some out of range")
            << "displayunits\t0\t2\t0\t-1" << QVector<int> { 0, 0, 0, 1 } << 2 << 0 << 0 << 0.0
            << ab;
        // The manual value may be left out and is then 0. That is not why the anchor is dropped,
        // since the next row has three fields too and keeps its anchor; it is the point, as set 1
        // has no point 3.
        QTest::newRow("offset: three fields")
            << "offset\t1\t1\t3" << QVector<int> { 1, 0, 1, 1 } << 1 << -1 << 0 << 0.0 << ab;
        QTest::newRow("offset: anchor in range")
            << "offset\t1\t0\t3" << QVector<int> { 1, 0, 1, 1 } << 1 << 0 << 3 << 0.0 << ab;
        // With two sets the positions are 0 and 1, so 2 names none. The type is kept, although
        // there is no anchor.
        QTest::newRow("offset: anchor set past the sets")
            << "offset\t1\t2\t0\t0" << QVector<int> { 1, 0, 1, 1 } << 1 << -1 << 0 << 0.0 << ab;
        // Point 3 of this set is accepted in a row above and point 4 is not. A lost anchor leaves
        // the type and the manual value alone.
        QTest::newRow("offset: anchor index past the points")
            << "offset\t2\t0\t4\t1e-5" << QVector<int> { 1, 0, 1, 1 } << 2 << -1 << 0 << 1e-5 << ab;
        // The stored position counts the sets that were loaded.
        QTest::newRow("offset: a set before the anchor is missing")
            << "offset\t1\t1\t1\t0" << QVector<int> { 1, 0, 1, 1 } << 1 << 1 << 1 << 0.0
            << missingab;
    }

    void headerRecords()
    {
        QFETCH(QString, header);
        QFETCH(QVector<int>, units);
        QFETCH(int, type);
        QFETCH(int, anchorset);
        QFETCH(int, anchorindex);
        QFETCH(double, manual);
        QFETCH(QStringList, sets);
        QTemporaryDir dir;
        for (const char* name : { "project_line_a.txt", "project_line_b.txt" })
            QFile::copy(dataPath(QLatin1String(name)), dir.filePath(QLatin1String(name)));
        QString content
            = QStringLiteral("HEADER\n") + header + QStringLiteral("\nMASS\nOBSERVATION SETS\n");
        for (const QString& s : sets)
            content += QStringLiteral("ObservationSet\tx\t%1\t1\t0\n").arg(s);
        content += QStringLiteral("CROSS SECTIONS\nEND\n");
        const QString file = dir.filePath(QStringLiteral("header.gravproj"));
        writeAll(file, content.toUtf8());

        Project p;
        setDisplayUnits(1, 0, 1, 1);
        QVERIFY(p.open(file));
        QCOMPARE((QVector<int> { Units::displaygravunit, Units::displaydistanceunit,
                     Units::displaydensityunit, Units::displaymassunit }),
            units);
        QCOMPARE(int(p.getOffsetType()), type);
        QCOMPARE(p.indexOfObservationSet(p.getOffsetAnchorSet()), anchorset);
        QCOMPARE(p.getOffsetAnchorIndex(), anchorindex);
        QCOMPARE(p.getManualOffset(), manual);
        QVERIFY(std::isfinite(p.gravityOffset()));
    }

    // A write that fails part way (here: the file size limit, as on a full disk) leaves the
    // previous file as it was and the project unsaved.
    void failedSaveKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.gravproj"));
        // Not a usable project, just a text that is easy to recognise afterwards.
        const QByteArray old = "HEADER\nthe previous version\n";
        writeAll(file, old);
        Project p;
        p.setPath(file);
        addSphere(p, QStringLiteral("new body"));
        p.setSaved(false);
        testsupport::TextLog log;

        rlimit previous {};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &previous) == 0);
        // By default, writing past the limit ends the process with SIGXFSZ. With the signal
        // ignored the write fails with an error, and that is what the save has to deal with.
        const auto previoushandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        // 40 bytes, less than the project needs. Only the soft limit is lowered, so the process is
        // allowed to raise it again.
        small.rlim_cur = 40;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        QString error;
        // Kept and checked later. The limit holds for every file the process writes, so it is
        // lifted and the handler restored before a check can leave the function.
        const bool result = p.save(file, &error);
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previoushandler);

        QVERIFY(!result);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(file), old);
        // The folder must hold the old file alone, without a half-written one beside it.
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("p.gravproj") });
        QVERIFY(!p.isSaved());
        QCOMPARE(p.path(), file);
        QVERIFY(log.lines.contains(QStringLiteral("Could not save project file to %1").arg(file)));

        // The same save without the limit goes through.
        QVERIFY(p.save(file));
        // The new content has replaced the old text, and field 1 of the record is the name of the
        // body added above.
        QCOMPARE(recordOf(file, QStringLiteral("SphereItem")).value(1), QStringLiteral("new body"));
        QVERIFY(p.isSaved());
    }

    void openMissingFile()
    {
        Project p;
        testsupport::TextLog log;
        const QString before = QDir::currentPath();
        QVERIFY(!p.open(QStringLiteral("/nonexistent/folder/x.gravproj")));
        // A single line: the message that a project is being read does not come before this
        // failure.
        QCOMPARE(log.lines,
            QStringList {
                QStringLiteral("Could not open project file /nonexistent/folder/x.gravproj: the "
                               "file does not exist") });
        // An opening that fails must not take over the path nor move the current directory.
        QVERIFY(p.path().isEmpty());
        QCOMPARE(QDir::currentPath(), before);
    }

    // The example project opens without a complaint, and its model explains its measurements:
    // the residuals are as small as the noise that went into them.
    void exampleProject()
    {
        QDir examples(examplesPath(QString()));
        // A switch for whoever changes the example: with the variable set, the test writes into
        // the examples folder and then checks what it has written.
        if (qEnvironmentVariableIsSet("TOLVANE_WRITE_EXAMPLES")) {
            // Regenerates the point cloud and the survey lines from the bodies of the project.
            writeExampleCloud(examples.filePath(QStringLiteral("orebody_cloud.txt")));
            // The cloud file has to be written before this opening, since the cloud's effect goes
            // into the survey lines. What the old lines contain is of no matter here, because only
            // the bodies are used.
            Project generator;
            QVERIFY(generator.open(examples.filePath(QStringLiteral("channel.gravproj"))));
            writeExampleLines(generator, examples);
        }
        // Opened anew, so that it reads lines that may just have been rewritten.
        Project p;
        testsupport::TextLog log;
        QVERIFY(p.open(examples.filePath(QStringLiteral("channel.gravproj"))));
        QVERIFY(!log.lines.isEmpty());
        // A reading's summary names the lines skipped, none here.
        for (const QString& line : log.lines)
            QVERIFY2(!line.contains(QLatin1String("could not"))
                    && !line.contains(QLatin1String("Warning"))
                    && (!line.contains(QLatin1String("skipped"))
                        || line.endsWith(QLatin1String(" read, 0 lines skipped"))),
                qPrintable(line));
        QVERIFY(log.problems.isEmpty());
        const std::vector<MassItem*>& items = p.bodies();
        QCOMPARE(int(items.size()), 4);
        QStringList kinds;
        for (MassItem* item : items)
            kinds << item->getType();
        // Sorted, so the order of the bodies in the example is free; one of each kind is required.
        kinds.sort();
        QCOMPARE(kinds,
            (QStringList { QStringLiteral("CloudItem"), QStringLiteral("CylinderItem"),
                QStringLiteral("PolygonPrismItem"), QStringLiteral("SphereItem") }));
        // A cloud that lost its file would still be a body, so its points are counted as well.
        for (MassItem* item : items) {
            if (auto* cloud = dynamic_cast<CloudItem*>(item))
                QVERIFY(cloud->pointList().size() > 50);
        }
        QCOMPARE(int(p.observationSets().size()), 2);
        QCOMPARE(int(p.sections().size()), 1);
        // The offset below is then the mean residual of 41 + 20 readings. The noise in that mean
        // is about 1e-7 / sqrt(61) = 1.3e-8, an eighth of what is allowed.
        QCOMPARE(p.getOffsetType(), Project::BESTFIT);
        // The fitted offset finds the survey's base reading again.
        TOLVANE_COMPARE_ABS(p.gravityOffset(), exampleoffset, examplenoise);

        // The position in examplelines is the position of the set in the project.
        for (int s = 0; s < 2; ++s) {
            ObservationSet* set = p.observationSets()[s];
            QCOMPARE(set->getName(), QString::fromLatin1(examplelines[s].name));
            QCOMPARE(set->getSize(), examplelines[s].count);
            // Both start far outside the readings, which are tiny in m/s^2, so the first reading
            // replaces them.
            double sum2 = 0, low = 1, high = -1;
            int n = 0;
            for (int i = 0; i < set->getSize(); ++i) {
                // A station without a reading holds the nodata marker. It is skipped, as it would
                // otherwise swamp both the sum of squares and the range.
                const double measured = set->empGravityList()[i];
                if (measured == ObservationSet::nodata)
                    continue;
                // The offset is already part of the modelled value, so what remains should be
                // noise alone.
                const double r = measured - set->getOffsetGravityEffect(i);
                sum2 += r * r;
                ++n;
                low = std::min(low, measured);
                high = std::max(high, measured);
            }
            // Keeps the division below from zero, and the result from resting on a handful of
            // points.
            QVERIFY(n > 10);
            const double rms = std::sqrt(sum2 / n);
            // The limit is 2e-7 m/s^2, or 0.02 mGal. The check after it asks for a range above 50
            // times the noise, 0.5 mGal, so small residuals cannot come from a model and readings
            // that are both flat.
            QVERIFY2(rms < 2 * examplenoise, qPrintable(QString::number(rms)));
            // A signal well above the noise: the bodies are worth modelling.
            QVERIFY2(high - low > 50 * examplenoise, qPrintable(QString::number(high - low)));
        }
    }

    // The layered example: two layers without end across the line, sharing their boundary, with
    // rock densities against a reference, and a line with deviations and a fitted regional. It
    // opens without a problem, fits within its noise, saves as it was, and a fit of the
    // sediments' density and the regional finds what made the line.
    void basinExample()
    {
        QDir examples(examplesPath(QString()));
        const QString file = examples.filePath(QStringLiteral("basin.gravproj"));
        if (qEnvironmentVariableIsSet("TOLVANE_WRITE_EXAMPLES")) {
            Project generator;
            generator.open(file);
            writeBasinLine(generator, examples.filePath(QStringLiteral("line_7.csv")));
        }
        Project p;
        testsupport::TextLog log;
        QVERIFY(p.open(file));
        for (const QString& line : log.lines)
            QVERIFY2(!line.contains(QLatin1String("could not"))
                    && !line.contains(QLatin1String("Warning"))
                    && !line.contains(QLatin1String("dropped"))
                    && !line.contains(QLatin1String("kept unread")),
                qPrintable(line));
        QVERIFY(log.problems.isEmpty());
        QVERIFY(p.getReferenceDensity() && *p.getReferenceDensity() == 2670);
        QCOMPARE(int(p.bodies().size()), 2);
        auto* sediments = dynamic_cast<PolygonPrismItem*>(p.bodies()[0]);
        auto* volcanics = dynamic_cast<PolygonPrismItem*>(p.bodies()[1]);
        QVERIFY(sediments && volcanics);
        QVERIFY(sediments->isUnbounded() && volcanics->isUnbounded());
        // The basin's floor is one boundary: its four vertices are shared.
        for (int v = 3; v <= 6; ++v)
            QCOMPARE(int(sediments->linkedWith(v).size()), 1);
        QCOMPARE(sediments->linkedWith(3).front(), std::make_pair(volcanics, 4));

        // Far from the basin (35 000 km) each layer is a Bouguer slab of its contrast.
        const double twopig = 2 * M_PI * 6.67408e-11;
        const Point west(515000 - 3.5e7, 7012000, 300);
        TOLVANE_COMPARE(sediments->getGravityEffect(west), twopig * (2300 - 2670) * 100, 1e-3);
        TOLVANE_COMPARE(volcanics->getGravityEffect(west), twopig * (2550 - 2670) * 400, 1e-3);

        QCOMPARE(int(p.observationSets().size()), 1);
        ObservationSet* line = p.observationSets()[0];
        QCOMPARE(line->getSize(), basinstations);
        QCOMPARE(line->stationId(0), QStringLiteral("L7-101"));
        QVERIFY(line->hasUncertainties());
        QCOMPARE(line->uncertainty(4), basinSigma(4));
        QVERIFY(line->hasRegional());
        double chi = 0;
        for (int i = 0; i < line->getSize(); ++i) {
            const double r = line->empGravityList()[i] - line->getOffsetGravityEffect(i);
            chi += (r / line->uncertainty(i)) * (r / line->uncertainty(i));
        }
        chi /= line->getSize();
        // The readings' own scatter: chi-square per station near 1.
        QVERIFY2(chi > 0.4 && chi < 2, qPrintable(QString::number(chi)));

        DensityFitRequest request;
        request.bodies = { sediments };
        request.sets = { line };
        request.regionals = { line };
        const DensityFitResult fit = fitDensities(&p, request);
        QVERIFY2(fit.ok, qPrintable(fit.message));
        TOLVANE_COMPARE_ABS(fit.values[0], 2300.0, 15.0);
        QCOMPARE(int(fit.regionals.size()), 1);
        TOLVANE_COMPARE_ABS(fit.regionals[0][0], basinregional[0], 5e-7);
        TOLVANE_COMPARE_ABS(fit.regionals[0][1], basinregional[1], 3e-10);

        // Saved again, the file is as it was, but for the line's path from the new folder.
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("basin.gravproj"));
        QVERIFY(p.save(copy));
        QStringList expected = QString::fromUtf8(readAll(file)).split(QLatin1Char('\n'));
        const QString path
            = QDir(dir.path()).relativeFilePath(examples.filePath(QStringLiteral("line_7.csv")));
        expected.replaceInStrings(
            QStringLiteral("\tline_7.csv\t1\t0"), QStringLiteral("\t%1\t1\t0").arg(path));
        QCOMPARE(QString::fromUtf8(readAll(copy)).split(QLatin1Char('\n')), expected);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file has to be included after the
// class because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
