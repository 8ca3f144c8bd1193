#pragma once

#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Geometry of the section canvas as plain numbers, so that it can be checked without a window.
namespace scenegeometry {

// Side of a move or scale handle in pixels; half of it places the handle images and grows a
// body's area for hovering.
constexpr int handlesize = 14;

// Pixel values worked out from model numbers can be anything: a station 1e50 m down, a radius of
// 1e300 m, an infinite value. Far outside any widget int arithmetic and the painter's fixed point
// overflow, so a pixel value is held within +-pixellimit (NaN becomes 0) before it becomes an int
// or goes to the painter. Rectangles and ellipses keep their visible part, lines are cut at the
// limit, and only a polygon vertex beyond it is pulled in.
constexpr double pixellimit = 1e6;
// Inline: a paint holds the pixels of every figure of a large model.
inline double clampPixel(double v)
{
    if (std::isnan(v))
        return 0;
    return std::max(-pixellimit, std::min(pixellimit, v));
}
inline QPointF clampPixel(QPointF p)
{
    return QPointF(clampPixel(p.x()), clampPixel(p.y()));
}
inline bool inPixelRange(QPointF p)
{
    return std::abs(p.x()) <= pixellimit && std::abs(p.y()) <= pixellimit;
}
// Each edge held within the limit; a rectangle within it is returned as it is.
inline QRectF clampPixel(const QRectF& r)
{
    const QPointF a(r.left(), r.top());
    const QPointF b(r.left() + r.width(), r.top() + r.height());
    if (inPixelRange(a) && inPixelRange(b))
        return r;
    return QRectF(clampPixel(a), clampPixel(b));
}
// The clamped value truncated toward zero, as the drawing rounds.
inline int toPixel(double v)
{
    return int(clampPixel(v));
}
// The part of a line within the limit, cut where it crosses it (a line whose ends both lie
// astronomically far has them clamped); false when no part is within or an end is not finite.
bool clipLine(QLineF& line);

// An infinite pixel value held at +-farpixel, so that the sums and products that build a figure
// stay finite and the clamp above still sees on which side it lies; NaN stays NaN.
constexpr double farpixel = 1e300;
inline double finitePixel(double v)
{
    return std::isinf(v) ? std::copysign(farpixel, v) : v;
}
inline QPointF finitePixel(QPointF p)
{
    return QPointF(finitePixel(p.x()), finitePixel(p.y()));
}

// std::cos and std::sin of a, kept for the last two angles asked for: drawing a body asks for
// those of its azimuth and of its angle to the section several times over.
double cosOf(double a);
double sinOf(double a);

// The angle between a body's strike and the section, folded into 0 <= f < 3.14159.
double foldedStrike(double a);
// A prism whose strike runs across the section (fmod keeps the sign of a).
bool strikeAcrossSection(double a);

// Where the vertical plane of a section cuts a horizontal cylinder of radius r (metres), with a
// its azimuth plus the section's direction and u0 the section start's offset across the axis
// from the cylinder's centre. The axis meets the line at an angle t with sin t = |cos a|; the
// plane cuts an ellipse around the point where the axis pierces it, r / sin t along the section
// and r up. Along the axis (runsAlongStrike) the plane keeps the distance |u0| from it over the
// whole section and cuts a band sqrt(r^2 - u0^2) either side of the axis, or nothing.
struct CylinderCut
{
    bool band = false;
    double along = 0; // where the axis pierces the plane, metres along the section
    double halfwidth = 0; // semi-axes of the ellipse (m); a band has no width of its own
    double halfheight = 0; // of the ellipse or the band; 0 where the plane misses the cylinder
};
CylinderCut cylinderCut(double r, double u0, double a);

// Where the vertical plane of a section cuts a 2-D prism. With the strike at angle a to the
// section's normal (a = azimuth plus section direction), a point d metres along the section
// lies cos(a) * d across the strike, so the vertex u across the strike lies at
// (u - u0) / cos(a) along it, u0 being the section start's offset across the strike from the
// prism's axis. 0 when the section runs along the strike (|cos a| below alongstrike), where
// the plane cuts a band instead.
constexpr double alongstrike = 1e-9;
bool runsAlongStrike(double a);
double cutDistance(double u, double u0, double a);
// The vertical extents (v from, v to; from < to) of a polygon (u, v) on the line u = u0, by the
// odd-even rule, lowest first; empty when the line misses it.
std::vector<std::pair<double, double>> bandIntervals(
    const std::vector<QPointF>& polygon, double u0);

// Where the section's vertical plane cuts a body, in metres along the section. A body that it
// cuts only outside the section's horizontal range [xmin, xmax], or not at all, is drawn where it
// projects, as an outline, never as a cut.
//
// The offset across the strike of (x, y) from a body's axis point (cx, cy) at azimuth az
// (radians): the u of a prism's vertices.
double acrossStrike(double x, double y, double cx, double cy, double az);
// Its distance along the strike, along the azimuth direction (sin az, cos az).
double alongStrike(double x, double y, double cx, double cy, double az);
// Whether [from, to] and [xmin, xmax] share a point (either pair in any order).
bool overlaps(double from, double to, double xmin, double xmax);
// A body that runs along its strike and reaches from umin to umax across it (a prism's polygon,
// a cylinder's -r to r), with the section's start u0 across the strike and a the azimuth plus the
// section's direction: the plane cuts it from cutDistance(umin) to cutDistance(umax); along the
// strike it cuts it everywhere or nowhere, as u0 lies inside or outside.
bool strikeBodyCutInRange(double umin, double umax, double u0, double a, double xmin, double xmax);
// A prism with strike limits from < to (either may be infinite). A point d metres along the
// section lies s0 + d sin(a) along the strike, s0 being the section start's distance along it:
// the stretch of the section within [from, to], in metres along it, lower end first. When the
// section runs across the strike (|sin a| below alongstrike) it is the whole line or, beyond an
// end, empty (first > second).
std::pair<double, double> strikeStretch(double s0, double a, double from, double to);
// As strikeBodyCutInRange, for a prism that the plane cuts only within stretch.
bool finitePrismCutInRange(double umin, double umax, double u0, double a,
    std::pair<double, double> stretch, double xmin, double xmax);
// The part of a polygon (distance along the section, elevation) from distance lo to hi, by
// cutting it at those verticals (an infinite end cuts nothing); the fill of the result by the
// odd-even rule is that of the polygon within the stretch. Empty when nothing is left.
std::vector<QPointF> clipToStretch(const std::vector<QPointF>& polygon, double lo, double hi);
// A sphere of radius r whose centre lies offset metres off the plane and d along the section:
// the plane cuts a disc of radius sqrt(r^2 - offset^2) around d.
bool sphereCutInRange(double offset, double r, double d, double xmin, double xmax);
// The signed distance of (x, y) from the vertical plane through (x1, y1) and (x2, y2), left of the
// section's direction positive; 0 for a section of zero length.
double planeOffset(double x1, double y1, double x2, double y2, double x, double y);

// The fill of a prism whose outline crosses itself. The line integral weighs every point by the
// winding number w of the outline around it, so a lobe wound against the body's sense subtracts
// from the effect and one wound the same way adds: neither the odd-even nor the nonzero rule
// shows that (both fill a bow tie's two lobes alike). The drawing fills what adds and hatches
// the whole outline, so a subtracting lobe shows as hatching on white.
//
// w by a ray toward +x: an edge that crosses it going to larger y adds 1, one going to smaller y
// takes 1 away. massSign is the sign of w that counts as mass in the polygon's own coordinates:
// the vertices run, as the body's sum reads them, counter-clockwise (x right, y up) when their
// signed area is positive and clockwise otherwise; a map to pixels that mirrors (mirrorsign
// -1, such as y down) turns it over.
int massSign(double twicesignedarea, int mirrorsign);
// The pixel rows first..last of polygon (pixels) cut into runs [x0, x1) of the pixels whose
// centres have w * sign > 0, as the painter samples a fill.
struct Span
{
    int y, x0, x1;
};
std::vector<Span> windingSpans(const QPolygonF& polygon, int sign, int first, int last);

// Horizontal shift of the two copies of an extruded polygon of extent d (pixels) at angle a.
std::pair<int, int> prismShifts(double d, double a);

// Bounding box of offsets tracked from (1000000, -1000000); empty when there were none.
struct Bounds
{
    int minx = 1000000;
    int maxx = -1000000;
    int miny = 1000000;
    int maxy = -1000000;
    void add(int x, int y);
    bool isEmpty() const { return minx > maxx || miny > maxy; }
};

// The move handle of an area, the scale handle at pixel radius m, and the hover area.
QRectF moveHandle(const QRectF& area);
QRectF scaleHandle(const QRectF& area, double m);
QRectF hoverArea(const QRectF& area);

// Pixel distance from p to a vertex, truncated as the hit tests use it.
int vertexDistance(QPointF p, QPointF vertex);
// Distance from p to the edge a-b when the foot of the perpendicular lies strictly inside the
// edge, else a negative value.
double edgeDistance(QPointF p, QPointF a, QPointF b);

// Whether p lies in the ellipse inscribed in r (on its rim included); never for an empty r.
bool ellipseContains(const QRectF& r, QPointF p);
// Whether p lies inside the polygon of the n points vertex(0) ... vertex(n - 1) by the odd-even
// rule, as a polygon is filled; the points are worked out one at a time, so that a polygon of
// millions needs no copy.
template <class Vertex> bool oddEvenContains(int n, Vertex vertex, QPointF p)
{
    bool inside = false;
    if (n < 3)
        return false;
    QPointF a = vertex(n - 1);
    for (int k = 0; k < n; ++k) {
        const QPointF b = vertex(k);
        if ((a.y() > p.y()) != (b.y() > p.y())
            && p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
            inside = !inside;
        a = b;
    }
    return inside;
}

}
