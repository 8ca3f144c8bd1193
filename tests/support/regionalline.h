#pragma once

#include "model/point.h"
#include <QString>
#include <vector>

class ObservationSet;
class Project;
class QTemporaryDir;
class SphereItem;

// A survey line at UTM coordinates whose measurements are a buried sphere plus a known regional
// polynomial in the distance along the line, for the tests of regionals.
namespace testsupport {

struct RegionalLine
{
    ObservationSet* set = nullptr;
    // Each station's distance along the line from its first station, as laid out.
    std::vector<double> distances;
};

// The stations: `stations` of them over `length` metres from start at azimuth (degrees from
// north), each a little off the line to either side (which its distance along the line must not
// see), at elevations around 300 m. measured = the sphere's effect at density + regional(d), with
// regional's coefficients in SI per metre^k, in mGal in the file dir/name.txt. The set is read
// and added to the project; the sphere must be in the project already.
RegionalLine addRegionalLine(Project& project, const QTemporaryDir& dir, const QString& name,
    SphereItem* sphere, double density, const std::vector<double>& regional, Point start,
    double azimuth, double length, int stations);

// A sphere of radius 500 m with its centre 1500 m below the point, added to the project.
SphereItem* addDeepSphere(Project& project, Point above, double density);

// The polynomial with these coefficients at d, term by term (not the program's own evaluation).
double polynomialAt(const std::vector<double>& coefficients, double d);

}
