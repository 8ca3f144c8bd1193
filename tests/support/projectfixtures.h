#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class CloudItem;
class CylinderItem;
class ObservationSet;
class PolygonPrismItem;
class Project;
class QDir;
class SphereItem;

// Small projects and their files, for the tests of the document and of the windows on it.
namespace testsupport {

// A sphere of 20 m radius 50 m below (10, 0), 1000 kg/m^3 denser than its surroundings, added to
// the project under this name.
SphereItem* addSphere(Project& project, const QString& name);

// Adds a body of every kind and two observation sets that refer to their files by relative
// paths: dir receives line_a.txt, sub/line_b.txt and cloud.txt, and becomes the current
// directory. The bodies are "Ore body" (a sphere, hidden), "Channel" (a cylinder, inactive),
// "Salt wall" (a prism) and "Lens" (a cloud in feet); the sets are in mGal and metres, and in
// m/s^2 and feet.
void addEveryKind(Project& project, const QDir& dir);

struct BodyOfEachKind
{
    SphereItem* sphere = nullptr;
    CylinderItem* cylinder = nullptr;
    PolygonPrismItem* prism = nullptr;
    CloudItem* cloud = nullptr;
};

// Adds a body of each kind along the line due east from (0, 0) to (1000, 0), named S, C, P and
// K: a sphere of radius 100 m 300 m below x = 200, a cylinder of radius 50 m 200 m below x = 800,
// a prism whose cut is a block 200 m wide and 100 m high with its top 300 m below x = 500, and a
// cloud of three points (read from dir/cloud.txt, which it writes) 600 m below x = 900. Then the
// set "obs" of five stations along the line in mGal, read from dir/obs.txt; returns the set.
ObservationSet* addNamedBodiesOverALine(
    Project& project, const QString& dir, BodyOfEachKind* bodies);

// Sets along a line whose measured values are given, each read from a file of its own in a
// folder that lives as long as this: the stations at x = 0, 10, 20, ... with y = z = 0, the
// values in mGal ("-999999" for none).
class ValueLines
{
public:
    // Adds the set, headed name, to the project.
    ObservationSet* add(Project& project, const QString& name, const QStringList& values);

private:
    QTemporaryDir dir;
    int files = 0;
};

// Saves the project to file and opens the file in a new project; the lines the opening logged
// go to log when it is given. Null when saving or opening failed.
std::unique_ptr<Project> saveAndReopen(
    Project& project, const QString& file, QStringList* log = nullptr);

}
