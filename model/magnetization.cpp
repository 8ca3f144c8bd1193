/*
 * Turns inclination and declination into vectors in the project frame and adds a body's induced
 * and remanent parts into one magnetisation.
 */
#include "model/magnetization.h"
#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;
}

double susceptibilityToCgs(double si)
{
    return si / (4 * pi);
}

double susceptibilityFromCgs(double cgs)
{
    return cgs * (4 * pi);
}

Vector3 directionVector(double inclination, double declination)
{
    const double i = inclination * pi / 180;
    const double d = declination * pi / 180;
    // Inclination is positive downward but z points up, hence the minus: inclination 90 gives (0,
    // 0, -1) up to rounding.
    return { std::cos(i) * std::sin(d), std::cos(i) * std::cos(d), -std::sin(i) };
}

Vector3 inducingDirection(const InducingField& inducing)
{
    return directionVector(inducing.inclination, inducing.declination);
}

Vector3 totalMagnetization(const Magnetization& m, const InducingField& inducing)
{
    Vector3 total;
    // 1e-9 turns nT into T: 0.01 SI in 50000 nT gives about 0.4 A/m.
    if (m.susceptibility != 0)
        total = inducingDirection(inducing) * (m.susceptibility * inducing.intensity * 1e-9 / mu0);
    if (m.hasRemanence())
        total += directionVector(m.remanentinclination, m.remanentdeclination) * m.remanence;
    return total;
}
