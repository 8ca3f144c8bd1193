#pragma once

#include "model/point.h"
#include <QString>
#include <vector>

class MassItem;
class ModelDocument;
class ObservationSet;
class QTemporaryDir;

namespace testsupport {

// The value an observation file uses for a point without a measurement.
constexpr double nodata = -999999;

// One line of an observation file: position and measured value, as written.
struct ObservationRow
{
    double x, y, z, g;
};

// The rows of a survey at the stations that measured the bodies' effects and offset (m/s^2)
// exactly; the values in mGal, as the files hold them.
std::vector<ObservationRow> measuredRows(
    const std::vector<MassItem*>& bodies, const std::vector<Point>& stations, double offset);

// Writes the rows, at full precision, under the heading name into dir/name.txt; returns the path,
// or an empty string when the file cannot be written.
QString writeObservationRows(
    const QTemporaryDir& dir, const QString& name, const std::vector<ObservationRow>& rows);

// Writes dir/two.txt, the set "Two" of two stations along x: 1 mGal at x = 0 and 2 mGal at
// x = 10; returns the path.
QString twoStationFile(const QTemporaryDir& dir);
// Writes dir/name.txt, a set headed name of one station, 6 mGal at (5, 5, 0); returns the path.
QString oneStationFile(const QTemporaryDir& dir, const QString& name);

// Reads a set from an observation file in metres and mGal, computed against document's bodies.
ObservationSet* loadSet(ModelDocument* document, const QString& file);

}
