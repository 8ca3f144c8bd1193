#pragma once

#include "model/vector3.h"

// The permeability of free space in T m/A, as 4 pi 1e-7 (the 2019 SI value differs by 1e-10).
constexpr double mu0 = 4 * 3.14159265358979323846 * 1e-7;

// The field that induces a body's magnetisation, as a geomagnetic model gives it at the survey:
// the total intensity F in nT, the inclination in degrees, positive downward (the northern
// hemisphere), and the declination in degrees east of north.
struct InducingField
{
    double intensity = 0;
    double inclination = 0;
    double declination = 0;
};

// A body's magnetic properties: the volume susceptibility (SI, dimensionless) and a remanent
// magnetisation in A/m along its own inclination and declination (degrees, as above). A remanence
// of 0 is none, its directions then meaning nothing.
struct Magnetization
{
    double susceptibility = 0;
    double remanence = 0;
    double remanentinclination = 0;
    double remanentdeclination = 0;

    bool hasRemanence() const { return remanence != 0; }
    // No susceptibility and no remanence: the body has no magnetic effect.
    bool isNone() const { return susceptibility == 0 && remanence == 0; }
};

// A susceptibility in the cgs (emu) system is the SI one over 4 pi.
double susceptibilityToCgs(double si);
double susceptibilityFromCgs(double cgs);

// The unit vector of a direction given by inclination (positive downward) and declination (east of
// north), in degrees, in the project frame (x east, y north, z up).
Vector3 directionVector(double inclination, double declination);
// The unit vector along the inducing field.
Vector3 inducingDirection(const InducingField& inducing);

// The total magnetisation in A/m in the project frame: the induced part, susceptibility * F / mu0
// along the inducing field (no self-demagnetisation: susceptibilities of rock are small), plus
// the remanence.
Vector3 totalMagnetization(const Magnetization& m, const InducingField& inducing);
