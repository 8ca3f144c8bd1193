/*
 * Sets up a survey over one body of each kind and checks that two projects give identical results.
 * With the same bodies in both projects, a test can edit one, carry the result over to the other
 * with copyEdit and let compareResults compare them. The comparisons are exact, without a
 * tolerance, so the two ways of reaching the same model must agree to the last bit.
 */
#include "tests/support/surveybodies.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <QTest>
#include <cmath>

namespace testsupport {

QByteArray surveyLines(int stations)
{
    QByteArray lines = "survey\n";
    for (int k = 0; k < stations; ++k) {
        // The stations spread evenly from 0 to 1000 m, 100 m apart for 11 of them. There must be
        // at least two, because the spacing divides by stations - 1.
        const double x = 1000.0 * k / (stations - 1);
        // Stations 4, 9, 14 and so on get the value that stands for no measurement, so a survey of
        // five or more stations has gaps. The others follow a sine of x with an amplitude of 0.5.
        const QByteArray value = k % 5 == 4 ? QByteArray("-999999")
                                            : QByteArray::number(0.5 * std::sin(x / 150), 'g', 17);
        lines += QByteArray::number(x, 'g', 17) + "\t0\t0\t" + value + "\n";
    }
    return lines;
}

void addSurveyBodies(Project& project, BodyOfEachKind* bodies)
{
    bodies->sphere = new SphereItem(&project);
    bodies->sphere->setCenter(Point(250, 0, -300));
    bodies->sphere->setRadius(60);
    bodies->sphere->setDensity(800);
    project.addMassItem(bodies->sphere);
    bodies->cylinder = new CylinderItem(&project);
    bodies->cylinder->setCenter(Point(750, 0, -300));
    bodies->cylinder->setRadius(60);
    bodies->cylinder->setAzimuth(0);
    bodies->cylinder->setDensity(-500);
    project.addMassItem(bodies->cylinder);
    bodies->prism = new PolygonPrismItem(&project);
    bodies->prism->setCenter(Point(500, 0, -300));
    bodies->prism->setAzimuth(0);
    bodies->prism->setVertices(
        { Point(-100, 0, 0), Point(100, 0, 0), Point(100, -100, 0), Point(-100, -100, 0) });
    bodies->prism->setDensity(1500);
    project.addMassItem(bodies->prism);
    bodies->cloud = new CloudItem(&project);
    bodies->cloud->setCenter(Point(880, 0, -200));
    std::vector<Point> points;
    // Each point is added together with its mirror image through the origin. The 40 points
    // therefore have their mean at the origin, and the cloud is balanced about its centre.
    for (int k = 0; k < 20; ++k) {
        const Point p(20 * std::sin(k), 20 * std::cos(k), 15 * std::sin(2.5 * k));
        points.push_back(p);
        points.emplace_back(-p.x, -p.y, -p.z);
    }
    bodies->cloud->setPoints(points);
    bodies->cloud->setPointmass(1e7);
    project.addMassItem(bodies->cloud);
}

void copyEdit(const BodyOfEachKind& from, const BodyOfEachKind& to, DragEdit edit)
{
    // Only the end state is copied, and only the property that the edit changes. The other project
    // thus sees a single change, however many steps the drag took in the first.
    switch (edit) {
    case VertexDrag: {
        // Index 2 is the third vertex, (100, -100) as addSurveyBodies sets it. The prism in to
        // must have that vertex as well.
        const Point v = from.prism->vertexList().at(2);
        to.prism->setVertex(2, v.x, v.y);
        break;
    }
    case SphereMove:
        to.sphere->setCenter(from.sphere->getCenter());
        break;
    case SphereResize:
        to.sphere->setRadius(from.sphere->getRadius());
        break;
    case CylinderMove:
        to.cylinder->setCenter(from.cylinder->getCenter());
        break;
    case CloudMove:
        to.cloud->setCenter(from.cloud->getCenter());
        break;
    }
}

std::vector<double> offsetSums(const ObservationSet& set)
{
    std::vector<double> sums;
    for (int r = 0; r < set.getSize(); ++r)
        sums.push_back(set.getOffsetGravityEffect(r));
    return sums;
}

bool sameMisfit(const Misfit& a, const Misfit& b)
{
    // Exact comparison on purpose of equality to the bit; a NaN in either misfit makes the two
    // unequal, even when both hold it.
    return a.count == b.count && a.rms == b.rms && a.mean == b.mean && a.maxAbs == b.maxAbs;
}

void compareResults(
    const Project& a, const ObservationSet& seta, const Project& b, const ObservationSet& setb)
{
    // The first difference ends the function, so the later checks are not reached. As the macros
    // return from here only, the calling test goes on after a failure.
    QVERIFY(sameMisfit(computeMisfit(seta), computeMisfit(setb)));
    QVERIFY(seta.gravityEffects() == setb.gravityEffects());
    QVERIFY(a.gravityOffset() == b.gravityOffset());
    QVERIFY(offsetSums(seta) == offsetSums(setb));
}

}
