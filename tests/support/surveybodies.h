#pragma once

#include "tests/support/projectfixtures.h"
#include <QByteArray>
#include <vector>

class ObservationSet;
class Project;
struct Misfit;

// A dense survey line with a body of each kind under it, for the tests of drags: the document's
// drag bracket and the section canvas driving it.
namespace testsupport {

// The observation file of a survey due east from 0 to 1000 m at the surface, headed "survey":
// stations evenly spaced, every fifth value missing, the others a smooth made-up anomaly.
QByteArray surveyLines(int stations);

// Adds four bodies apart from each other along that line, in this order: a sphere of radius 60 m
// centred 300 m below x = 250, a cylinder of the same size at azimuth 0 below x = 750, a prism
// whose cut is a block 200 m wide and 100 m high with its top 300 m below x = 500, and a cloud of
// 40 points in opposite pairs (so that its area centres on its centre) 200 m below x = 880.
void addSurveyBodies(Project& project, BodyOfEachKind* bodies);

// What a drag changes: the prism's third vertex, the sphere's centre or radius, the cylinder's
// or the cloud's centre.
enum DragEdit { VertexDrag, SphereMove, SphereResize, CylinderMove, CloudMove };
// Gives the body that edit changes in to the state it has in from, in one change.
void copyEdit(const BodyOfEachKind& from, const BodyOfEachKind& to, DragEdit edit);

// Each station's modelled value with the offset, as the tables and exports read it.
std::vector<double> offsetSums(const ObservationSet& set);
bool sameMisfit(const Misfit& a, const Misfit& b);
// Fails the test unless the two projects give the same results to the bit: the set's misfit,
// its effect columns, the offset and the sums of the previous function.
void compareResults(
    const Project& a, const ObservationSet& seta, const Project& b, const ObservationSet& setb);

}
