/*
 * Makes survey lines whose measurements are known by construction: at each station the effect of a
 * sphere plus a polynomial in the distance along the line. The sphere is only borrowed for this:
 * it takes on the wanted density while the rows are computed and has its own back before the set
 * is loaded.
 */
#include "tests/support/regionalline.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/support/observationrow.h"
#include <QTemporaryDir>
#include <cmath>

namespace testsupport {

double polynomialAt(const std::vector<double>& coefficients, double d)
{
    double sum = 0;
    // pow(d, 0) is 1 even at d = 0, so the first coefficient is the constant: {2, 0.5} at d = 4
    // gives 4. No coefficients give 0.
    for (std::size_t k = 0; k < coefficients.size(); ++k)
        sum += coefficients[k] * std::pow(d, double(k));
    return sum;
}

SphereItem* addDeepSphere(Project& project, Point above, double density)
{
    auto* sphere = new SphereItem(&project);
    sphere->setCenter(Point(above.x, above.y, above.z - 1500));
    sphere->setRadius(500);
    sphere->setDensity(density);
    project.addMassItem(sphere);
    return sphere;
}

RegionalLine addRegionalLine(Project& project, const QTemporaryDir& dir, const QString& name,
    SphereItem* sphere, double density, const std::vector<double>& regional, Point start,
    double azimuth, double length, int stations)
{
    const double a = azimuth * M_PI / 180;
    // The unit vector along the line, with the azimuth clockwise from north: 90 degrees gives (1,
    // 0), due east.
    const double ex = std::sin(a), ey = std::cos(a);
    RegionalLine line;
    const double kept = sphere->getDensity();
    sphere->setDensity(density);
    std::vector<ObservationRow> rows;
    for (int i = 0; i < stations; ++i) {
        // Five stations over 1000 m lie at 0, 250, 500, 750 and 1000. A single station sits at the
        // start, which avoids a division by zero.
        const double d = stations > 1 ? length * i / (stations - 1) : 0;
        // Across the line by up to 20 m; the first and last stations stay on it.
        const double across = i == 0 || i == stations - 1 ? 0 : 20 * std::sin(1.7 * i);
        // (ey, -ex) is at right angles to the line, so moving a station across leaves its distance
        // along the line at d.
        const Point p(
            start.x + d * ex + across * ey, start.y + d * ey - across * ex, 300 + 5 * std::cos(i));
        line.distances.push_back(d);
        rows.push_back(
            { p.x, p.y, p.z, (sphere->getGravityEffect(p) + polynomialAt(regional, d)) * 1e5 });
    }
    sphere->setDensity(kept);
    line.set = loadSet(&project, writeObservationRows(dir, name, rows));
    project.addObservationSet(line.set);
    return line;
}

}
