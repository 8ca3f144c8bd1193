/*
 * Computes the gravity and magnetic effects of an endless horizontal cylinder from a station's
 * offset square to its axis, with one formula outside the radius and another inside. Single
 * stations go through getGravityEffect or getFieldEffect, while arrays go to a vectorised kernel
 * that repeats the gravity arithmetic. Each setter stores its value before calling
 * effectChanged().
 */
#include "model/cylinderitem.h"
#include "model/effectkernels.h"
#include "model/pointsources.h"
#include <cmath>
#include <limits>

CylinderItem::CylinderItem(ModelDocument* document)
    : MassItem(document)
{
}

MassItem* CylinderItem::clone()
{
    return new CylinderItem(*this);
}

void CylinderItem::setCenter(Point c)
{
    center = c;
    effectChanged();
}

void CylinderItem::setRadius(double r)
{
    radius = r;
    effectChanged();
}

void CylinderItem::setAzimuth(double a)
{
    azimuth = a;
    // Evaluation reads only the cached sine and cosine, so they must follow every azimuth change.
    // 90 degrees gives sine 1 and cosine nearly 0, which lays the axis along x.
    azimuthrad = a / 180 * pi;
    sinazimuth = std::sin(azimuthrad);
    cosazimuth = std::cos(azimuthrad);
    effectChanged();
}

double CylinderItem::getGravityEffect(Point p)
{
    const double dx = p.x - center.x;
    const double dy = p.y - center.y;
    const double dz = p.z - center.z;
    const double s = sinazimuth;
    const double c = cosazimuth;
    const double along = c * dy + s * dx;
    // Taking out the part along the axis leaves the squared distance from it. The cylinder kernel
    // keeps this order of operations, so change both together.
    const double r2 = dz * dz + (dy * dy + dx * dx - along * along);
    // So far away that the squares overflow (inf, or inf - inf) the field is 0; without this the
    // comparisons below would fall through to the inside formula or divide inf by inf.
    if (!(r2 <= std::numeric_limits<double>::max()))
        return 0;
    const double k = (gravconstant + gravconstant) * pi;
    if (r2 >= radius * radius) {
        // On the axis of a line mass (radius 0) the pull has no vertical direction.
        if (r2 <= 0)
            return 0;
        // At r2 = radius * radius this equals the inside formula, so the effect has no jump at the
        // surface.
        return dz * (k * radius * radius) * getDensityContrast() / r2;
    }
    return dz * k * getDensityContrast();
}

void CylinderItem::computeEffects(const Point* points, std::size_t count, double* effects)
{
    const effectkernels::CylinderArgs args { sinazimuth, cosazimuth, gravconstant, pi, radius,
        getDensityContrast() };
    const effectkernels::KernelSet& kernels = effectkernels::active();
    computeInBlocks(points, count, effects, 1, [&](const Point* p, std::size_t n, double* out) {
        return kernels.cylinder(args, { p, n, center.x, center.y, center.z }, out);
    });
}

double CylinderItem::getFieldEffect(Field f, Point p, const InducingField& inducing)
{
    if (f == Field::Gz)
        return getGravityEffect(p);
    const Vector3 axis { sinazimuth, cosazimuth, 0 };
    const Vector3 r { p.x - center.x, p.y - center.y, p.z - center.z };
    const Vector3 d = r - axis * axis.dot(r);
    // A station on the surface counts as outside, and with radius 0 none is inside.
    const bool inside = d.dot(d) < radius * radius;
    if (f == Field::Gzz) {
        if (inside)
            return -2 * pi * gravconstant * getDensityContrast();
        return lineMassGzz(gravconstant * pi * radius * radius * getDensityContrast(), axis, r);
    }
    const Vector3 m = getMagnetizationVector(inducing);
    Vector3 b;
    if (inside) {
        // The axis is horizontal, so a vertical magnetisation is wholly across it and gives half
        // of mu0 m.
        const Vector3 along = axis * axis.dot(m);
        b = (along + (m - along) * 0.5) * mu0;
    } else {
        b = lineDipoleField(m * (pi * radius * radius), axis, r);
    }
    return magneticComponent(f, b, inducingDirection(inducing));
}

bool CylinderItem::sameState(const MassItem& other) const
{
    if (!MassItem::sameState(other))
        return false;
    // The cast requires other to be a CylinderItem. The cached radians, sine and cosine follow
    // from azimuth and need no comparison.
    const auto& o = static_cast<const CylinderItem&>(other);
    return samePoint(center, o.center) && sameNumber(radius, o.radius)
        && sameNumber(azimuth, o.azimuth);
}

void CylinderItem::copyState(const MassItem& other)
{
    // Every member, the cached derived values included.
    *this = static_cast<const CylinderItem&>(other);
}
