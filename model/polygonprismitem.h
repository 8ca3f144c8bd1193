#pragma once

#include "model/massitem.h"
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

// Prism with a polygonal cross-section, infinitely long along its strike unless given strike
// limits. Vertices are (across, up) offsets from the axis point as seen looking along the azimuth,
// listed in either direction around the outline.
class PolygonPrismItem : public MassItem
{
public:
    explicit PolygonPrismItem(ModelDocument* document);

    MassItem* clone() override;
    double getGravityEffect(Point p) override;
    void computeEffects(const Point* points, std::size_t count, double* effects) override;
    // gz is getGravityEffect. gzz and the magnetic fields are those of the prism without ends
    // (model/polygonfields); a prism with strike limits has no formula for them yet and gives NaN.
    double getFieldEffect(Field f, Point p, const InducingField& inducing) override;
    // gz is computeEffects; the others one polygon pass per block of stations, over the thread
    // pool for large calls.
    void computeFields(Field f, const Point* points, std::size_t count,
        const InducingField& inducing, double* out) override;
    Point getCenter() override { return center; }
    BodyKind kind() const override { return BodyKind::PolygonPrism; }

    bool sameState(const MassItem& other) const override;
    void copyState(const MassItem& other) override;
    bool hasAzimuth() const override { return true; }
    double getAzimuth() const override { return azimuth; }
    double getAzimuthrad() const override { return azimuthrad; }
    void setAzimuth(double a) override;
    std::vector<Point> getVertices() const { return vertices; }
    const std::vector<Point>& vertexList() const { return vertices; }
    int vertexCount() const { return int(vertices.size()); }
    // A vertex linked into other prisms (below) moves in each of them; an outline of another
    // size drops every link, since which vertex became which is not known.
    void setVertices(std::vector<Point> v);
    void setVertex(int i, double x, double y);
    // Inserting and removing keep the links on the vertices they were on; a removed vertex's
    // links go with it.
    void insertVertex(int i, double x, double y);
    void removeVertex(int i);

    // Shared boundaries: vertex `vertex` of this prism is the same point as vertex `othervertex`
    // of `other`. Links are held on both sides and a vertex shared by several prisms is linked
    // with each of them, so that a move of it reaches every prism that holds it at once. Each
    // change of a linked prism that the links carry to another is announced to the document
    // first (massItemAboutToChange), so that a step records both.
    struct VertexLink
    {
        int vertex = 0;
        PolygonPrismItem* other = nullptr;
        int othervertex = 0;
        bool operator==(const VertexLink& o) const
        {
            return vertex == o.vertex && other == o.other && othervertex == o.othervertex;
        }
    };
    const std::vector<VertexLink>& vertexLinks() const { return links; }
    bool isLinked(int k) const;
    // The prisms and vertices that vertex k is linked with.
    std::vector<std::pair<PolygonPrismItem*, int>> linkedWith(int k) const;
    // Links vertex k (and every vertex it is linked with) to vertex j of other (and every vertex
    // that one is linked with). With place, vertex k and those linked with it move onto other's
    // vertex j; without, they are taken as they are (a project read back). False, changing
    // nothing, when the strikes are not parallel, a vertex is out of range, or a prism would hold
    // the shared point twice.
    bool linkVertex(int k, PolygonPrismItem* other, int j, bool place = true);
    // Vertex k leaves every link; those it was linked with stay linked with one another.
    void unlinkVertex(int k);
    void unlinkAll();
    // Forgets its links without touching the prisms they name: for a copy, which no other prism
    // links back to.
    void forgetLinks() { links.clear(); }
    // Whether the strikes of two prisms are parallel (their azimuths differ by a multiple of
    // 180 degrees): only then is a vertex the same point in both along the whole strike.
    static bool canLink(const PolygonPrismItem& a, const PolygonPrismItem& b);
    // Where vertex v of prism a lies as a vertex of prism b (parallel to it): the same numbers
    // when the two share their axis point and azimuth, so that a shared edge is the same edge to
    // the bit in both, else shifted by the offset between their axis points.
    static Point linkedPosition(const PolygonPrismItem& a, Point v, const PolygonPrismItem& b);

    // Moving or turning the whole prism takes it away from its neighbours: its links are broken
    // rather than carried, which would bend the neighbours' outlines out of shape.
    void setCenter(Point c) override;
    // The prism's extent along the strike, in metres along the azimuth direction (sin a, cos a)
    // from the axis point; -infinity and +infinity (the default) for no end. Limits that are not
    // from < to leave the prism as it is.
    void setStrikeLimits(double from, double to);
    double getStrikeFrom() const { return strikefrom; }
    double getStrikeTo() const { return striketo; }
    bool hasStrikeLimits() const;
    // The extent in display units for tool tips ("Strike from -120 to 333 m", "Strike up to
    // 333 m", "Strike from -120 m on"); empty for a prism without ends.
    QString strikeText() const override;
    // Distance of p along the strike from the axis point.
    double alongStrike(Point p) const;
    // Changes whenever the vertices change and is never the same for two different vertex
    // lists, so that a drawing made from them can be kept while it stays the same; a copy of
    // the body carries it with its vertices.
    std::uint64_t verticesVersion() const { return verticesversion; }
    // Where the outline meets itself (selfCrossing of the vertices, kept with them), none for a
    // simple outline. The line integral of such an outline weighs each lobe by how often and
    // which way the outline winds round it, so a lobe wound against the rest subtracts: the
    // effect is not that of the region the outline seems to enclose.
    std::optional<std::pair<int, int>> outlineCrossing() const { return crossing; }
    bool crossesItself() const { return crossing.has_value(); }
    // One line saying so, with the two edges by their vertex numbers from 1 ("The outline crosses
    // itself: edge 2-3 meets edge 4-1; ..."); empty for a simple outline.
    QString crossingText() const;
    // The same for the edges of any outline of count vertices.
    static QString crossingText(std::pair<int, int> edges, int count);
    qint64 getMemoryBytes() const override;
    // Whether a vertex is at -infinity or +infinity across the strike: the outline runs without
    // end to that side (see boundedOutline for its shape).
    bool isUnbounded() const { return unbounded; }
    // Why these vertices and strike limits cannot be taken together, or an empty text: the edges
    // of an outline without end from one infinity to the other must be level.
    static QString unboundedProblem(
        const std::vector<Point>& vertices, double strikefrom, double striketo);

private:
    // The effect of the prism without ends, and the part of a finite one from the plane across
    // the strike through p to the plane at distance y along the strike from p (odd in y, half
    // the former as y grows without bound).
    double infiniteEffect(Point p);
    // Its line integral, for an outline with infinite vertices or one without.
    template <bool open> double lineIntegral(Point p);
    // These three work on a bounded outline: the prism's own or its cut (OpenCut).
    double strikeSide(Point p, double y, double infinite, const std::vector<Point>& outline) const;
    // For y > 0, strikeSide(p, y) less its limit as y grows without bound: the difference of two
    // of these is that of the strikeSide terms, without their large common part.
    double strikeTail(Point p, double y, const std::vector<Point>& outline) const;
    // Whether the finite limits yto and yfrom (relative to p) lie on one side of p, the nearer
    // one more than 8 times as far from it as the prism is long and as the first vertex is
    // across the strike: where strikeTail keeps the digits that strikeSide loses.
    bool beyondAnEnd(Point p, double yto, double yfrom, const std::vector<Point>& outline) const;
    // A prism with strike limits whose outline runs to infinity is the outline cut by verticals
    // at -reach and +reach (boundedOutline), a finite prism, and beyond each cut the bands
    // between the depths of its rays, each a box with one face at infinity. A band runs from
    // depth `from` to `to` (up coordinates) on side (+1 east, -1 west), signed by the turn of
    // the cut: `to` above `from` on the east of a counter-clockwise one adds.
    struct OpenBand
    {
        double side, from, to;
    };
    struct OpenCut
    {
        double reach = 1;
        std::vector<Point> outline;
        std::vector<OpenBand> bands;
    };
    OpenCut openCut() const;
    double openFiniteEffect(Point p, const OpenCut& cut);
    // The bands' part from the plane across the strike through p to distance y along it (odd in
    // y), or between ya and yb along it (relative to p), without G rho.
    double bandsBetween(const OpenCut& cut, double h, double v, double ya, double yb) const;
    // Far from a prism with both ends, its effect from the series about its centre (see
    // effectkernels::farreach); none nearer, for an open end, or without vertices.
    std::optional<double> farEffect(Point p) const;
    // The series' centre (across, along the strike from the axis point, up), the body's size
    // about it, 1 / size, and G rho size.
    struct FarFrame
    {
        double x, y, z, size, inverse, scale;
    };
    FarFrame farFrame() const;
    void farTerms(const FarFrame& f, int order, double* terms) const;
    static double farSeries(const double* terms, int order, double x, double y, double z);
    // computeEffects of a prism whose outline runs to infinity.
    void computeOpenEffects(const Point* points, std::size_t count, double* effects);
    // computeEffects of a prism with strike limits, given its vertices without repeats.
    void computeFiniteEffects(const Point* points, std::size_t count, double* effects,
        const std::vector<double>& xs, const std::vector<double>& ys);

    Point center;
    double azimuth = 0;
    double azimuthrad = 0;
    // sin and cos of azimuthrad, taken once per azimuth change rather than per evaluation.
    double sinazimuth = 0;
    double cosazimuth = 1;
    std::vector<Point> vertices;
    std::vector<VertexLink> links;
    // setVertex without carrying the move to linked prisms.
    void placeVertex(int i, double x, double y);
    // Tells the document that another prism is about to change.
    void aboutToChange(PolygonPrismItem* prism) const;
    // Moves vertex k's partners to where it is now.
    void carryVertex(int k);
    // Shifts the vertex numbers from `from` on by delta in this prism's links and in the
    // partners' links back to it.
    void renumberLinks(int from, int delta);
    double strikefrom = -std::numeric_limits<double>::infinity();
    double striketo = std::numeric_limits<double>::infinity();
    std::uint64_t verticesversion = nextVerticesVersion();
    static std::uint64_t nextVerticesVersion();
    // Every change of the vertices passes here: the version and the crossing follow them.
    void verticesChanged();
    std::optional<std::pair<int, int>> crossing;
    // The vertex whose edges every crossing involves, when a move of it made a simple outline
    // cross; -1 when not known. Moving it on needs no new sweep when the crossing goes.
    int crossingvertex = -1;
    bool unbounded = false;
};
