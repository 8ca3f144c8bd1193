#pragma once

#include "model/massitem.h"
#include <cstdint>
#include <vector>

// Infinitely long prism with a polygonal cross-section. Vertices are (across, up) offsets from
// the axis point as seen looking along the azimuth, listed in either direction around the outline.
class PolygonPrismItem : public MassItem
{
public:
    explicit PolygonPrismItem(ModelDocument* document);

    MassItem* clone() override;
    double getGravityEffect(Point p) override;
    void computeEffects(const Point* points, std::size_t count, double* effects) override;
    Point getCenter() override { return center; }
    BodyKind kind() const override { return BodyKind::PolygonPrism; }

    void setCenter(Point c) override;
    bool sameState(const MassItem& other) const override;
    void copyState(const MassItem& other) override;
    double getAzimuth() const { return azimuth; }
    double getAzimuthrad() const { return azimuthrad; }
    void setAzimuth(double a);
    std::vector<Point> getVertices() const { return vertices; }
    const std::vector<Point>& vertexList() const { return vertices; }
    int vertexCount() const { return int(vertices.size()); }
    void setVertices(std::vector<Point> v);
    void setVertex(int i, double x, double y);
    void insertVertex(int i, double x, double y);
    void removeVertex(int i);
    // Changes whenever the vertices change and is never the same for two different vertex
    // lists, so that a drawing made from them can be kept while it stays the same; a copy of
    // the body carries it with its vertices.
    std::uint64_t verticesVersion() const { return verticesversion; }

private:
    Point center;
    double azimuth = 0;
    double azimuthrad = 0;
    // sin and cos of azimuthrad, taken once per azimuth change rather than per evaluation.
    double sinazimuth = 0;
    double cosazimuth = 1;
    std::vector<Point> vertices;
    std::uint64_t verticesversion = nextVerticesVersion();
    static std::uint64_t nextVerticesVersion();
};
