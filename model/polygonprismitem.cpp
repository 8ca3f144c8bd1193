#include "model/polygonprismitem.h"
#include "app/logconsole.h"
#include <cmath>

PolygonPrismItem::PolygonPrismItem(MainWindow* mainwindow)
    : MassItem(mainwindow)
{
    type = QStringLiteral("PolygonPrismItem");
}

MassItem* PolygonPrismItem::clone()
{
    return new PolygonPrismItem(*this);
}

void PolygonPrismItem::setCenter(Point c)
{
    center = c;
    effectChanged();
}

void PolygonPrismItem::setAzimuth(double a)
{
    azimuth = a;
    azimuthrad = a / 180 * pi;
    sinazimuth = std::sin(azimuthrad);
    cosazimuth = std::cos(azimuthrad);
    effectChanged();
}

void PolygonPrismItem::setVertices(std::vector<Point> v)
{
    vertices = std::move(v);
    effectChanged();
}

void PolygonPrismItem::setVertex(int i, double x, double y)
{
    if (i >= 0 && i < int(vertices.size()))
        vertices[i] = Point(x, y, 0);
    effectChanged();
}

void PolygonPrismItem::insertVertex(int i, double x, double y)
{
    if (i >= 0 && i < int(vertices.size()))
        vertices.insert(vertices.begin() + i + 1, Point(x, y, 0));
    effectChanged();
}

void PolygonPrismItem::removeVertex(int i)
{
    if (i >= 0 && i < int(vertices.size()))
        vertices.erase(vertices.begin() + i);
    effectChanged();
}

// The same edge term as below, written with unit vectors and a difference of logarithms so that
// nothing overflows or underflows: used only when the direct form is not finite (the point or a
// vertex a hair's breadth from another, or coordinates beyond about 1e150).
static double scaledEdgeTerm(double x1, double z1, double x2, double z2, double th1, double th2)
{
    const double lnratio = std::log(std::hypot(z2, x2)) - std::log(std::hypot(z1, x1));
    double term;
    if (x1 == x2) {
        term = lnratio * x1;
    } else {
        const double dz = z2 - z1;
        const double dx = x2 - x1;
        const double len = std::hypot(dz, dx);
        const double ux = dx / len;
        const double uz = dz / len;
        // Signed distance of the point from the edge's line: t / len.
        const double d = x1 * uz - z1 * ux;
        term = lnratio * (d * uz) + (th1 - th2) * (d * ux);
    }
    // Still not finite only for coordinates near the limits of double: such an edge is dropped.
    return std::isfinite(term) ? term : 0;
}

// Talwani's line integral around the polygon, in the plane across the prism.
double PolygonPrismItem::getGravityEffect(Point p)
{
    const double h = cosazimuth * (p.x - center.x) - sinazimuth * (p.y - center.y);
    const double v = p.z - center.z;
    double sum = 0;
    for (size_t k = 1; k <= vertices.size(); ++k) {
        const Point& a = vertices[k - 1];
        const Point& b = vertices[k % vertices.size()];
        const double x1 = a.x - h;
        const double z1 = v - a.y;
        const double x2 = b.x - h;
        const double z2 = v - b.y;
        double term = 0;
        if ((x1 == 0 && z1 == 0) || (x2 == 0 && z2 == 0)) {
            term = 0;
        } else if (x1 == x2) {
            const double r1 = std::sqrt(z1 * z1 + x1 * x1);
            const double r2 = std::sqrt(z2 * z2 + x2 * x2);
            term = std::log(r2 / r1) * x1;
            if (!std::isfinite(term))
                term = scaledEdgeTerm(x1, z1, x2, z2, 0, 0);
        } else {
            double th1 = std::atan2(z1, x1);
            double th2 = std::atan2(z2, x2);
            const double t = x1 * z2 - z1 * x2;
            bool online = false;
            if ((z1 < 0) != (z2 < 0)) {
                // Keep the angle continuous where the edge crosses the point's level on its left.
                if (z2 >= 0 && t < 0)
                    th1 += 2 * pi;
                if (z1 >= 0 && t > 0)
                    th2 += 2 * pi;
                if (t == 0)
                    online = true;
            }
            if (!online) {
                const double dx = x2 - x1;
                const double B = (z2 - z1) / dx;
                const double A = t * dx / ((z2 - z1) * (z2 - z1) + dx * dx);
                const double r1 = std::sqrt(z1 * z1 + x1 * x1);
                const double r2 = std::sqrt(z2 * z2 + x2 * x2);
                term = (std::log(r2 / r1) * B + (th1 - th2)) * A;
                if (!std::isfinite(term))
                    term = scaledEdgeTerm(x1, z1, x2, z2, th1, th2);
            }
        }
        if (term == -999)
            logline(QStringLiteral("PolygonPrism line sum, critical error. %1").arg(name));
        sum += term;
    }
    return (gravconstant + gravconstant) * density * sum;
}
