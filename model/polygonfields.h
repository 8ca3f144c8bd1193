#pragma once

#include "model/point.h"
#include "model/vector3.h"
#include <cstddef>
#include <vector>

class PolygonPrismItem;

// Closed forms of a polygon prism without ends along its strike (2-D): the vertical gravity,
// its vertical gradient and the magnetic field of a uniform magnetisation, all from one line
// integral around the outline whose terms use, per vertex seen from the station, the logarithm
// of the distance and the angle that the gravity sum uses.
//
// In the plane across the strike, with the station at the origin, x across and z downward, and
// zeta = x + i z a point of the cross-section A, the vertical-gravity sum is the imaginary part of
// the integral of 1 / conj(zeta) over A. The gradients are those of the integral of 1 / zeta^2
// over A, which Green's theorem turns into sum over edges of e^(-2 i phi) (ln(r2 / r1)
// + i (theta2 - theta1)) / 2i, phi the edge's direction: a term 1 / (zeta1 zeta2) of each edge's
// integral is e^(-2 i theta1) - e^(-2 i theta2) and drops out around the closed outline. So per
// edge, with ln = ln(r2 / r1), d = theta2 - theta1 and the edge's fixed c = cos 2 phi and
// s = sin 2 phi, the gradient needs only c d - s ln and c ln + s d. The magnetic field follows by
// Poisson's relation: its potential is that of gravity's in the direction of the magnetisation,
// B = mu0 / (2 pi) T M with T the gradient of the field of a unit 2-D density.
//
// A station inside the outline takes the value there: gzz takes its half of the -4 pi G rho of
// Poisson's equation, B is mu0 (H + M). One on a vertex leaves out the two edges
// that meet there and one on an edge is not defined. An outline that crosses itself weighs each
// lobe by its winding, as the gravity sum does. Either direction of the vertices gives the same
// result. Outlines that run to infinity across the strike (see boundedOutline) are taken: their
// rays and lines are terms of their own. Far from the outline (thousands of times its size) the
// terms cancel and the result keeps fewer digits, as the gravity sum's does.
namespace polygonfields {

// The gravitational constant of the bodies' gravity, and the vacuum permeability 4 pi 1e-7.
constexpr double gravconstant = 6.67408e-11;
constexpr double mu0 = 4e-7 * 3.141592653589793;

// The program's vector (model/vector3.h): magnetisations in the project frame, z up; the fields
// below say where theirs is z down.
using ::Vector3;

struct Prism
{
    // (across, up) offsets from the axis point as seen looking along the azimuth, as
    // PolygonPrismItem holds them, in either direction; x may be -infinity or +infinity.
    std::vector<Point> vertices;
    Point axis;
    // Degrees clockwise from north.
    double azimuth = 0;
    // Density contrast in kg/m^3.
    double density = 0;
    // Magnetisation in A/m: x east, y north, z UP. Outside only the part across the strike acts;
    // inside, the part along it adds mu0 times itself to B (it has no poles, so no H).
    Vector3 magnetisation;
};

// The prism's outline, axis point, azimuth and density contrast (strike limits are not taken),
// with the given magnetisation.
Prism fromItem(const PolygonPrismItem& item, Vector3 magnetisation = Vector3());

// At one station. gz in m/s^2, positive downward (as getGravityEffect); gzz = d gz / d depth in
// 1/s^2, positive above excess mass (gz falls with height); b in tesla with x east, y north and
// z DOWNWARD (the frame of the total-field direction too).
struct Fields
{
    double gz = 0;
    double gzz = 0;
    Vector3 b;
};
Fields fieldsAt(const Prism& prism, Point station);
double gzz(const Prism& prism, Point station);
Vector3 magneticField(const Prism& prism, Point station);
// b . fhat, fhat a unit vector east, north, DOWN (for a field of inclination I down and
// declination D east of north: cos I sin D, cos I cos D, sin I).
double totalField(const Prism& prism, Point station, Vector3 fhat);

// Arrays of count values to fill; a null pointer is a field not wanted.
struct FieldArrays
{
    double* gz = nullptr;
    double* gzz = nullptr;
    double* bx = nullptr;
    double* by = nullptr;
    double* bz = nullptr;
};
// The same at many stations in one pass over the edges: per edge, plain loops over a block of
// stations.
void computeFields(const Prism& prism, const Point* stations, std::size_t count, FieldArrays out);
void computeTotalField(
    const Prism& prism, const Point* stations, std::size_t count, Vector3 fhat, double* tmi);

}
