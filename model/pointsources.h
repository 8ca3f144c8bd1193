#pragma once

#include "model/field.h"
#include "model/vector3.h"

// The fields of the elementary sources the sphere, the cylinder and the cloud are made of, as plain
// functions of numbers. r is the station less the source, in metres, in the project frame (x
// east, y north, z up); results are SI.

// The vertical gradient of the downward attraction of a point mass, gm = G * mass: positive
// straight above the mass (where the attraction falls with height), G m (3 dz^2 - r^2) / r^5.
// 0 at the mass itself and where r^5 overflows.
double pointMassGzz(double gm, const Vector3& r);

// The field in tesla of a point dipole of moment m (A m^2):
// mu0 / (4 pi) [3 (m . u) u - m] / r^3, u = r / |r|. 0 at the dipole itself and where r^3
// overflows.
Vector3 dipoleField(const Vector3& m, const Vector3& r);

// The vertical gradient of the downward attraction of an infinite line mass, glambda = G * the
// mass per length, whose axis has the horizontal unit vector axis: 2 G lambda (2 dz^2 - d^2) / d^4,
// d the distance from the axis. 0 on the axis and where d^4 overflows.
double lineMassGzz(double glambda, const Vector3& axis, const Vector3& r);

// The field in tesla of an infinite line of dipoles, m the moment per length (A m) and axis the
// line's unit vector: mu0 / (2 pi) [2 (m . u) u - m] / d^2 with u the unit vector from the axis to
// the station, square to the axis, and m taken square to the axis too: a line magnetised along
// itself has no field outside. 0 on the axis and where d^2 overflows.
Vector3 lineDipoleField(const Vector3& m, const Vector3& axis, const Vector3& r);

// The component of the anomalous field b (tesla) that a magnetic field names: tmi its projection
// on earth, the unit vector of the Earth's field; bx east, by north, bz downward. NaN for the
// gravity fields.
double magneticComponent(Field f, const Vector3& b, const Vector3& earth);
