#pragma once

#include "model/massitem.h"

// Homogeneous sphere: a point mass outside, a linearly growing field inside.
class SphereItem : public MassItem
{
public:
    explicit SphereItem(ModelDocument* document);

    MassItem* clone() override;
    double getGravityEffect(Point p) override;
    void computeEffects(const Point* points, std::size_t count, double* effects) override;
    // Outside: the point mass and the dipole of moment M V. Inside: the uniform fields, gzz
    // -(4/3) pi G rho and B = (2/3) mu0 M, the field in a uniformly magnetised sphere.
    double getFieldEffect(Field f, Point p, const InducingField& inducing) override;
    Point getCenter() override { return center; }
    BodyKind kind() const override { return BodyKind::Sphere; }

    void setCenter(Point c) override;
    bool sameState(const MassItem& other) const override;
    void copyState(const MassItem& other) override;
    bool hasRadius() const override { return true; }
    double getRadius() const override { return radius; }
    void setRadius(double r) override;

private:
    Point center;
    double radius = 0;
    // Derived from radius in setRadius(), so the two must change together: the field outside the
    // sphere is computed from this one.
    double volume = 0;
};
