/*
 * Computes the gravity and magnetic effect of a homogeneous sphere, at one point or over an array
 * of points. The setters store the shape, keep volume in step with radius and then call
 * effectChanged(). The effect methods read centre, radius and the cached volume, and choose
 * between an outside and an inside formula by distance from the centre.
 */
#include "model/sphereitem.h"
#include "model/effectkernels.h"
#include "model/pointsources.h"
#include <cmath>

SphereItem::SphereItem(ModelDocument* document)
    : MassItem(document)
{
}

MassItem* SphereItem::clone()
{
    return new SphereItem(*this);
}

void SphereItem::setCenter(Point c)
{
    center = c;
    effectChanged();
}

void SphereItem::setRadius(double r)
{
    // A negative radius counts by its size. The volume is derived from the stored radius, so this
    // comes first: -2 gives radius 2 and volume 33.51.
    radius = std::fabs(r);
    volume = pi * 1.3333333333333333 * radius * radius * radius;
    effectChanged();
}

double SphereItem::getGravityEffect(Point p)
{
    const double dx = p.x - center.x;
    const double dy = p.y - center.y;
    const double dz = p.z - center.z;
    const double r3 = std::pow(dz * dz + (dy * dy + dx * dx), 1.5);
    if (r3 >= radius * radius * radius) {
        // A sphere of radius 0 seen from its own centre has no direction to pull in. So far away
        // that r^3 overflows, the field is 0 (the numerator may overflow too and give inf/inf).
        if (r3 == 0 || std::isinf(r3))
            return 0;
        return dz * gravconstant * volume * getDensityContrast() / r3;
    }
    // Both formulas meet at the surface, where volume / r3 is 4/3 pi, so the effect has no jump
    // there.
    return dz * gravconstant * 4 / 3 * pi * getDensityContrast();
}

void SphereItem::computeEffects(const Point* points, std::size_t count, double* effects)
{
    // Radius cubed, volume and density contrast are taken once for the whole array.
    const effectkernels::SphereArgs args { radius * radius * radius, gravconstant, volume,
        getDensityContrast(), pi };
    const effectkernels::KernelSet& kernels = effectkernels::active();
    computeInBlocks(points, count, effects, 1, [&](const Point* p, std::size_t n, double* out) {
        return kernels.sphere(args, { p, n, center.x, center.y, center.z }, out);
    });
}

double SphereItem::getFieldEffect(Field f, Point p, const InducingField& inducing)
{
    if (f == Field::Gz)
        return getGravityEffect(p);
    const Vector3 r { p.x - center.x, p.y - center.y, p.z - center.z };
    // Strictly less: the surface counts as outside, and a sphere of radius 0 has no inside.
    const bool inside = r.dot(r) < radius * radius;
    if (f == Field::Gzz) {
        if (inside)
            return -gravconstant * 4 / 3 * pi * getDensityContrast();
        return pointMassGzz(gravconstant * volume * getDensityContrast(), r);
    }
    const Vector3 m = getMagnetizationVector(inducing);
    const Vector3 b = inside ? m * (mu0 * 2 / 3) : dipoleField(m * volume, r);
    return magneticComponent(f, b, inducingDirection(inducing));
}

bool SphereItem::sameState(const MassItem& other) const
{
    if (!MassItem::sameState(other))
        return false;
    const auto& o = static_cast<const SphereItem&>(other);
    // The volume follows from the radius and needs no comparison.
    return samePoint(center, o.center) && sameNumber(radius, o.radius);
}

void SphereItem::copyState(const MassItem& other)
{
    // Every member, the cached derived values included.
    *this = static_cast<const SphereItem&>(other);
}
