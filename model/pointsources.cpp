/*
 * Evaluates closed-form source fields for one station at a time, keeping no state between calls.
 * Each source function forms the power of distance it divides by and returns zero if usable
 * rejects it; the line sources first project with across.
 */
#include "model/pointsources.h"
#include "model/magnetization.h"
#include <cmath>
#include <limits>

namespace {
constexpr double pi = 3.14159265358979323846;

bool usable(double power)
{
    // The comparison is false for NaN as well as infinity, so both are rejected along with a power
    // that underflowed to zero.
    return power != 0 && power <= std::numeric_limits<double>::max();
}

// r less its part along axis.
Vector3 across(const Vector3& axis, const Vector3& r)
{
    // Correct only for a unit axis, since the dot product is not divided by its squared length.
    return r - axis * axis.dot(r);
}
}

double pointMassGzz(double gm, const Vector3& r)
{
    const double r2 = r.dot(r);
    const double r5 = r2 * r2 * std::sqrt(r2);
    if (!usable(r5))
        return 0;
    // At r = (0, 0, 2), r2 is 4 and r5 is 32, giving gm * (12 - 4) / 32 = gm / 4.
    return gm * (3 * r.z * r.z - r2) / r5;
}

Vector3 dipoleField(const Vector3& m, const Vector3& r)
{
    const double r2 = r.dot(r);
    const double r3 = r2 * std::sqrt(r2);
    if (!usable(r3))
        return {};
    // 3 (m . r) r / r^2 - m, over r^3.
    return (r * (3 * m.dot(r) / r2) - m) * (mu0 / (4 * pi) / r3);
}

double lineMassGzz(double glambda, const Vector3& axis, const Vector3& r)
{
    const Vector3 d = across(axis, r);
    const double d2 = d.dot(d);
    const double d4 = d2 * d2;
    if (!usable(d4))
        return 0;
    return 2 * glambda * (2 * d.z * d.z - d2) / d4;
}

Vector3 lineDipoleField(const Vector3& m, const Vector3& axis, const Vector3& r)
{
    const Vector3 d = across(axis, r);
    const double d2 = d.dot(d);
    if (!usable(d2))
        return {};
    const Vector3 mm = across(axis, m);
    return (d * (2 * mm.dot(d) / d2) - mm) * (mu0 / (2 * pi) / d2);
}

double magneticComponent(Field f, const Vector3& b, const Vector3& earth)
{
    switch (f) {
    case Field::Tmi:
        return b.dot(earth);
    case Field::Bx:
        return b.x;
    case Field::By:
        return b.y;
    case Field::Bz:
        // b has z up, so the downward component changes sign.
        return -b.z;
    case Field::Gz:
    case Field::Gzz:
        break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}
