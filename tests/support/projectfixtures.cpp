/*
 * Builds small projects with known bodies and observation sets, and takes a project through a file
 * and back. Each body is created with the project as its document, given its properties and then
 * handed to addMassItem. The files come first, since the sets and clouds are made from them.
 * saveAndReopen leaves the project it is given open and returns a second one, so the two can be
 * compared.
 */
#include "tests/support/projectfixtures.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/textlog.h"
#include <QColor>
#include <QDir>
#include <QFile>

namespace testsupport {

SphereItem* addSphere(Project& project, const QString& name)
{
    auto* s = new SphereItem(&project);
    s->setName(name);
    s->setDensity(1000);
    s->setCenter(Point(10, 0, -50));
    s->setRadius(20);
    project.addMassItem(s);
    return s;
}

void addEveryKind(Project& project, const QDir& dir)
{
    // QFile::copy does not overwrite, so dir should be fresh: a file of that name already there
    // would stay and be used instead.
    QFile::copy(
        dataPath(QStringLiteral("project_line_a.txt")), dir.filePath(QStringLiteral("line_a.txt")));
    dir.mkdir(QStringLiteral("sub"));
    QFile::copy(dataPath(QStringLiteral("project_line_b.txt")),
        dir.filePath(QStringLiteral("sub/line_b.txt")));
    writeAll(dir.filePath(QStringLiteral("cloud.txt")), "10\t0\t-5\n-10\t0\t-5\n0\t2.5\t5\n");
    // The relative names given to the cloud and the sets below resolve against the current
    // directory, so this must come before them. The directory belongs to the whole process and is
    // not set back here; a test that goes on to use relative paths finds itself in dir.
    QDir::setCurrent(dir.absolutePath());

    auto* sphere = new SphereItem(&project);
    sphere->setName(QStringLiteral("Ore body"));
    sphere->setActive(true);
    sphere->setVisible(false);
    sphere->setColor(QColor(0x12, 0xab, 0x34));
    sphere->setDensity(1500.5);
    sphere->setCenter(Point(100.25, -50.125, -120.0625));
    sphere->setRadius(35.5);
    project.addMassItem(sphere);

    auto* cylinder = new CylinderItem(&project);
    cylinder->setName(QStringLiteral("Channel"));
    cylinder->setActive(false);
    cylinder->setColor(QColor(0, 0, 255));
    cylinder->setDensity(-400.75);
    cylinder->setCenter(Point(60.5, 50, -60));
    // More digits than a text stream writes by default: cut to six, the azimuth would come back as
    // 12.3457, and a comparison at full precision would show it.
    cylinder->setAzimuth(12.345678901);
    cylinder->setRadius(40);
    project.addMassItem(cylinder);

    auto* prism = new PolygonPrismItem(&project);
    prism->setName(QStringLiteral("Salt wall"));
    prism->setColor(QColor(0x80, 0x80, 0x80));
    prism->setDensity(-250.25);
    prism->setCenter(Point(180, 0, -30));
    prism->setAzimuth(90);
    prism->setVertices(
        { Point(-100, 0, 0), Point(100, 0, 0), Point(150.5, -570.25, 0), Point(-150, -570, 0) });
    project.addMassItem(prism);

    auto* cloud = new CloudItem(&project);
    cloud->setName(QStringLiteral("Lens"));
    cloud->setColor(QColor(0xaa, 0x55, 0x00));
    cloud->setDistanceUnit(Units::FOOT);
    cloud->setSource(QStringLiteral("cloud.txt"));
    cloud->setPointmass(2.5e6);
    cloud->setCenter(Point(90, 50, -80));
    project.addMassItem(cloud);

    project.addObservationSet(
        new ObservationSet(QStringLiteral("line_a.txt"), Units::MGAL, Units::METER, &project));
    // Folder and units both differ from the first set's, so a project file that swapped the units
    // or lost the folder could not give an equal project back.
    project.addObservationSet(
        new ObservationSet(QStringLiteral("sub/line_b.txt"), Units::MPS2, Units::FOOT, &project));
}

ObservationSet* addNamedBodiesOverALine(
    Project& project, const QString& dir, BodyOfEachKind* bodies)
{
    // bodies must not be null. Its pointers are overwritten one by one and refer to the same
    // objects that the project holds, so a test can edit the bodies through them.
    bodies->sphere = new SphereItem(&project);
    bodies->sphere->setName(QStringLiteral("S"));
    bodies->sphere->setCenter(Point(200, 0, -300));
    bodies->sphere->setRadius(100);
    bodies->sphere->setDensity(1000);
    project.addMassItem(bodies->sphere);
    bodies->cylinder = new CylinderItem(&project);
    bodies->cylinder->setName(QStringLiteral("C"));
    bodies->cylinder->setCenter(Point(800, 0, -200));
    bodies->cylinder->setRadius(50);
    bodies->cylinder->setDensity(-400);
    project.addMassItem(bodies->cylinder);
    bodies->prism = new PolygonPrismItem(&project);
    bodies->prism->setName(QStringLiteral("P"));
    bodies->prism->setCenter(Point(500, 0, -300));
    // The vertices are relative to the centre, with the second coordinate as height: from 0 down
    // to -100 around a centre at z = -300, the block reaches from 300 m to 400 m depth.
    bodies->prism->setVertices(
        { Point(-100, 0, 0), Point(100, 0, 0), Point(100, -100, 0), Point(-100, -100, 0) });
    bodies->prism->setDensity(300);
    project.addMassItem(bodies->prism);
    bodies->cloud = new CloudItem(&project);
    bodies->cloud->setName(QStringLiteral("K"));
    // writeBytes returns the path including dir, so unlike addEveryKind this does not need to
    // change the current directory.
    bodies->cloud->setSource(
        writeBytes(dir, QStringLiteral("cloud.txt"), "10\t0\t-5\n-10\t0\t-5\n0\t0\t-15\n"));
    bodies->cloud->setPointmass(1e9);
    bodies->cloud->setCenter(Point(900, 0, -600));
    project.addMassItem(bodies->cloud);

    // The measured values are fixed numbers, not computed from the bodies above, so changing a
    // body leaves them as they are.
    ObservationSet* set = loadSet(&project,
        writeObservationFile(dir, QStringLiteral("obs.txt"), QStringLiteral("obs"),
            { "0\t0\t0\t0.1", "250\t0\t0\t0.3", "500\t0\t0\t0.5", "750\t0\t0\t0.2",
                "1000\t0\t0\t0.1" }));
    project.addObservationSet(set);
    return set;
}

ObservationSet* ValueLines::add(Project& project, const QString& name, const QStringList& values)
{
    QStringList lines;
    // The index gives the position: the third value, "0.5", becomes the line "20\t0\t0\t0.5". The
    // values are passed on as text, so they reach the file exactly as the test wrote them.
    for (int i = 0; i < values.size(); ++i)
        lines << QStringLiteral("%1\t0\t0\t%2").arg(i * 10).arg(values[i]);
    // The counter gives each set a file of its own, set0.txt, set1.txt and so on, even when names
    // repeat or the sets go to different projects. Without it a later set would overwrite the file
    // an earlier one was read from.
    ObservationSet* set = loadSet(&project,
        writeObservationFile(dir.path(), QStringLiteral("set%1.txt").arg(files++), name, lines));
    project.addObservationSet(set);
    return set;
}

std::unique_ptr<Project> saveAndReopen(Project& project, const QString& file, QStringList* log)
{
    if (!project.save(file))
        return nullptr;
    auto reopened = std::make_unique<Project>();
    // Starts after the save and before the opening, so it holds only what the opening logs. When
    // the opening fails, log keeps its old content.
    TextLog capture;
    if (!reopened->open(file))
        return nullptr;
    if (log)
        *log = capture.lines;
    return reopened;
}

}
