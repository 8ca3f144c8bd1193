#pragma once

#include "model/massitem.h"

// Infinitely long horizontal cylinder whose axis runs through center along the azimuth.
class CylinderItem : public MassItem
{
public:
    explicit CylinderItem(ModelDocument* document);

    MassItem* clone() override;
    double getGravityEffect(Point p) override;
    void computeEffects(const Point* points, std::size_t count, double* effects) override;
    // Outside: the line mass and the line dipole of moment per length M pi R^2, only M's part
    // square to the axis counting. Inside: the uniform fields, gzz -2 pi G rho and
    // B = mu0 (M_along + M_across / 2).
    double getFieldEffect(Field f, Point p, const InducingField& inducing) override;
    Point getCenter() override { return center; }
    BodyKind kind() const override { return BodyKind::Cylinder; }

    void setCenter(Point c) override;
    bool sameState(const MassItem& other) const override;
    void copyState(const MassItem& other) override;
    bool hasRadius() const override { return true; }
    double getRadius() const override { return radius; }
    void setRadius(double r) override;
    bool hasAzimuth() const override { return true; }
    double getAzimuth() const override { return azimuth; }
    double getAzimuthrad() const override { return azimuthrad; }
    void setAzimuth(double a) override;

private:
    Point center;
    double azimuth = 0;
    double azimuthrad = 0;
    // sin and cos of azimuthrad, taken once per azimuth change rather than per evaluation.
    double sinazimuth = 0;
    double cosazimuth = 1;
    double radius = 0;
};
