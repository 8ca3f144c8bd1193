#include "model/cylinderitem.h"
#include "model/polygongeometry.h"
#include "model/polygonprismitem.h"
#include "model/simdpath.h"
#include "tests/support/recordingdocument.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// The prism against fields found without the line integral: rectangles by the closed-form double
// integral of 2 G rho z / (x^2 + z^2), regular polygons and far fields by the line mass of their
// area.
namespace {

testsupport::TextLog& testLog()
{
    static testsupport::TextLog log;
    return log;
}

const double G = 6.67408e-11;
const double PI = 3.14159265358979323846;
const double RHO = 1000;

// Antiderivative of z / (x^2 + z^2) over x and z (z measured downward), with its limits on the
// axes.
double primitive(double x, double z)
{
    const double a = z == 0 ? 0 : z * std::atan(x / z);
    const double b = x == 0 ? 0 : x / 2 * std::log(x * x + z * z);
    return a + b;
}

// A rectangle of depths z1..z2 (0 <= z1 < z2) below the point, x1..x2 across.
double slab(double x1, double x2, double z1, double z2)
{
    return 2 * G * RHO
        * (primitive(x2, z2) - primitive(x1, z2) - primitive(x2, z1) + primitive(x1, z1));
}

// The rectangle xa..xb across, ya..yb high, seen from (h, v) in the same plane: the part below
// the point's level pulls down, the part above pulls up.
double rectangle(double xa, double xb, double ya, double yb, double h, double v)
{
    double g = 0;
    if (ya < v)
        g += slab(xa - h, xb - h, v - std::min(yb, v), v - ya);
    if (yb > v)
        g -= slab(xa - h, xb - h, std::max(ya, v) - v, yb - v);
    return g;
}

// The L-shaped polygon below, as two rectangles.
double lShape(double h, double v)
{
    return rectangle(0, 2, -6, 0, h, v) + rectangle(2, 6, -6, -4, h, v);
}

std::vector<Point> pts(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<Point> v;
    for (auto p : xy)
        v.emplace_back(p.first, p.second, 0);
    return v;
}

const std::vector<Point> square = pts({ { -1, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 } });
const std::vector<Point> lpoly
    = pts({ { 0, 0 }, { 2, 0 }, { 2, -4 }, { 6, -4 }, { 6, -6 }, { 0, -6 } });

std::vector<Point> reversed(std::vector<Point> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

// 2 G lambda dz / r^2 for a line mass at (x0, y0) in the section seen from (h, v).
double lineMass(double lambda, double x0, double y0, double h, double v)
{
    const double dx = h - x0;
    const double dz = v - y0;
    return 2 * G * lambda * dz / (dx * dx + dz * dz);
}

// The vertical attraction (down) of the right rectangular block x1..x2 across, y1..y2 along, z1..z2
// up, all relative to the station at the origin: the closed form of the triple integral, each
// corner's x ln(y + r) + y ln(x + r) - z atan(x y / (z r)) with its sign, in long double.
double block(double x1, double x2, double y1, double y2, double z1, double z2)
{
    long double sum = 0;
    const double xs[] = { x1, x2 }, ys[] = { y1, y2 }, zs[] = { z1, z2 };
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            for (int k = 0; k < 2; ++k) {
                const long double x = xs[i], y = ys[j], z = zs[k];
                const long double r = std::sqrt(x * x + y * y + z * z);
                long double f = 0;
                if (x != 0)
                    f += x * std::log(y + r > 0 ? y + r : (x * x + z * z) / (r - y));
                if (y != 0)
                    f += y * std::log(x + r > 0 ? x + r : (y * y + z * z) / (r - x));
                if (z != 0)
                    f -= z * std::atan(x * y / (z * r));
                sum += ((i + j + k) % 2 ? -1 : 1) * f;
            }
        }
    }
    return double(-(long double)(G)*RHO * sum);
}

// The same block by quadrature, for stations far from it, where the corners' terms of the
// closed form are many orders of magnitude above their sum. Over z the integral is exact: 1 / r at
// the top less 1 / r at the bottom, written as one quotient so that nothing cancels; over x and y
// Gauss-Legendre rules on panels no wider than half the station's distance from the block, in
// long double.
struct GaussLegendre
{
    static constexpr int n = 16;
    long double node[n], weight[n];
    GaussLegendre()
    {
        const long double pi = 3.141592653589793238462643383279502884L;
        for (int i = 0; i < n; ++i) {
            long double x = std::cos(pi * (i + 0.75L) / (n + 0.5L));
            long double d = 0;
            for (int it = 0; it < 100; ++it) {
                long double p0 = 1, p1 = x;
                for (int k = 2; k <= n; ++k) {
                    const long double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                d = n * (x * p1 - p0) / (x * x - 1);
                const long double step = p1 / d;
                x -= step;
                if (std::abs(step) < 1e-21L)
                    break;
            }
            node[i] = x;
            weight[i] = 2 / ((1 - x * x) * d * d);
        }
    }
};

double blockByQuadrature(double x1, double x2, double y1, double y2, double z1, double z2)
{
    static const GaussLegendre rule;
    auto gap = [](double a, double b) { return a > 0 ? a : b < 0 ? -b : 0.0; };
    const long double gx = gap(x1, x2), gy = gap(y1, y2), gz = gap(z1, z2);
    const long double distance = std::sqrt(gx * gx + gy * gy + gz * gz);
    auto panels
        = [&](double a, double b) { return std::max(1, int(std::ceil(2 * (b - a) / distance))); };
    const int nx = panels(x1, x2), ny = panels(y1, y2);
    const long double hx = ((long double)(x2)-x1) / nx, hy = ((long double)(y2)-y1) / ny;
    const long double za = z1, zb = z2;
    long double sum = 0;
    for (int i = 0; i < nx; ++i) {
        for (int a = 0; a < GaussLegendre::n; ++a) {
            const long double x = x1 + hx * (i + 0.5L + 0.5L * rule.node[a]);
            long double row = 0;
            for (int j = 0; j < ny; ++j) {
                for (int b = 0; b < GaussLegendre::n; ++b) {
                    const long double y = y1 + hy * (j + 0.5L + 0.5L * rule.node[b]);
                    const long double s = x * x + y * y;
                    const long double ra = std::sqrt(s + za * za), rb = std::sqrt(s + zb * zb);
                    // 1 / rb - 1 / ra
                    row += rule.weight[b] * (za - zb) * (za + zb) / (ra * rb * (ra + rb));
                }
            }
            sum += rule.weight[a] * row;
        }
    }
    return double((long double)(G)*RHO * sum * (hx / 2) * (hy / 2));
}

// Any outline's prism between strike limits y1..y2, seen from (x, y, z) across, along and up:
// over the strike 1 / r^3 in closed form, over the outline a fan of triangles from its first
// vertex, each signed by its turn, so that an outline that crosses itself is weighed as the line
// integral weighs it, each triangle collapsed from a square split into 4 by 4 panels of the rule
// above, in long double. Positive for mass below.
double prismByQuadrature(
    const std::vector<Point>& v, double y1, double y2, double x, double y, double z)
{
    static const GaussLegendre rule;
    constexpr int panels = 4;
    const long double e1 = (long double)(y1)-y, e2 = (long double)(y2)-y;
    long double sum = 0;
    for (size_t k = 1; k + 1 < v.size(); ++k) {
        const long double ax = v[0].x, az = v[0].y;
        const long double bx = v[k].x - ax, bz = v[k].y - az;
        const long double cx = v[k + 1].x - v[k].x, cz = v[k + 1].y - v[k].y;
        const long double turn = bx * (v[k + 1].y - az) - (v[k + 1].x - ax) * bz;
        for (int pi = 0; pi < panels; ++pi) {
            for (int a = 0; a < GaussLegendre::n; ++a) {
                const long double s = (pi + 0.5L + 0.5L * rule.node[a]) / panels;
                for (int pj = 0; pj < panels; ++pj) {
                    for (int b = 0; b < GaussLegendre::n; ++b) {
                        const long double t = (pj + 0.5L + 0.5L * rule.node[b]) / panels;
                        const long double dx = x - (ax + s * bx + s * t * cx);
                        const long double dz = z - (az + s * bz + s * t * cz);
                        const long double q = dx * dx + dz * dz;
                        const long double f
                            = dz / q * (e2 / std::sqrt(q + e2 * e2) - e1 / std::sqrt(q + e1 * e1));
                        sum += rule.weight[a] * rule.weight[b] * s * turn * f;
                    }
                }
            }
        }
    }
    const double area = twiceSignedArea(v);
    const long double scale = (long double)(G)*RHO / (4 * panels * panels);
    return double((area < 0 ? -scale : scale) * sum);
}

int countLines(const QString& text)
{
    return testLog().text().count(text);
}
}

Q_DECLARE_METATYPE(std::vector<Point>)

class TestPolygonPrismItem : public QObject
{
    Q_OBJECT
    testsupport::RecordingDocument doc;

    static double effect(const std::vector<Point>& vertices, double h, double v)
    {
        PolygonPrismItem p(nullptr);
        p.setDensity(RHO);
        p.setVertices(vertices);
        return p.getGravityEffect(Point(h, 55.5, v));
    }

private slots:

    void rectangles_data()
    {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("expected");
        QTest::newRow("square below") << square << 0.0 << 0.0 << rectangle(-1, 1, -3, -1, 0, 0);
        QTest::newRow("square below, other start vertex")
            << pts({ { 1, -3 }, { -1, -3 }, { -1, -1 }, { 1, -1 } }) << 0.0 << 0.0
            << rectangle(-1, 1, -3, -1, 0, 0);
        // The direction in which the vertices run does not matter.
        QTest::newRow("square counter-clockwise")
            << reversed(square) << 0.0 << 0.0 << rectangle(-1, 1, -3, -1, 0, 0);
        QTest::newRow("symmetric square left")
            << pts({ { -3, 1 }, { -1, 1 }, { -1, -1 }, { -3, -1 } }) << 0.0 << 0.0 << 0.0;
        QTest::newRow("symmetric square right")
            << pts({ { 1, 1 }, { 3, 1 }, { 3, -1 }, { 1, -1 } }) << 0.0 << 0.0 << 0.0;
        // More above the point than below: these edges cross the point's level on either side.
        QTest::newRow("crossing square left")
            << pts({ { -3, 2 }, { -1, 2 }, { -1, -1 }, { -3, -1 } }) << 0.0 << 0.0
            << rectangle(-3, -1, -1, 2, 0, 0);
        QTest::newRow("crossing square right") << pts({ { 1, 2 }, { 3, 2 }, { 3, -1 }, { 1, -1 } })
                                               << 0.0 << 0.0 << rectangle(1, 3, -1, 2, 0, 0);
        QTest::newRow("crossing square right, reversed")
            << reversed(pts({ { 1, 2 }, { 3, 2 }, { 3, -1 }, { 1, -1 } })) << 0.0 << 0.0
            << rectangle(1, 3, -1, 2, 0, 0);
        QTest::newRow("square above") << square << 0.5 << -7.0 << rectangle(-1, 1, -3, -1, 0.5, -7);
        QTest::newRow("inside the square")
            << square << 0.0 << -1.5 << rectangle(-1, 1, -3, -1, 0, -1.5);
        QTest::newRow("inside, off centre")
            << square << 0.3 << -2.7 << rectangle(-1, 1, -3, -1, 0.3, -2.7);
        QTest::newRow("on the top edge")
            << square << 0.0 << -1.0 << rectangle(-1, 1, -3, -1, 0, -1);
        QTest::newRow("on the left edge")
            << square << -1.0 << -2.0 << rectangle(-1, 1, -3, -1, -1, -2);
        QTest::newRow("on a vertex") << square << 1.0 << -1.0 << rectangle(-1, 1, -3, -1, 1, -1);
        QTest::newRow("on the top edge's extension")
            << square << 3.0 << -1.0 << rectangle(-1, 1, -3, -1, 3, -1);
        QTest::newRow("L shape, left of it") << lpoly << -2.0 << -1.0 << lShape(-2, -1);
        QTest::newRow("L shape, in the notch") << lpoly << 4.0 << -2.0 << lShape(4, -2);
        QTest::newRow("L shape, inside") << lpoly << 1.0 << -5.0 << lShape(1, -5);
        QTest::newRow("L shape, below") << lpoly << 3.0 << -20.0 << lShape(3, -20);
    }
    void rectangles()
    {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(double, h);
        QFETCH(double, v);
        QFETCH(double, expected);
        const double g = effect(vertices, h, v);
        if (expected == 0)
            TOLVANE_COMPARE_ABS(g, 0.0, 1e-21);
        else
            TOLVANE_COMPARE(g, expected, 1e-11);
    }

    // The figures quoted for the example squares, to the digits given.
    void quotedValues()
    {
        TOLVANE_COMPARE(effect(square, 0, 0), 2.6284e-7, 5e-5);
        TOLVANE_COMPARE(effect(reversed(square), 0, 0), 2.6284e-7, 5e-5);
        TOLVANE_COMPARE(
            effect(pts({ { -3, 2 }, { -1, 2 }, { -1, -1 }, { -3, -1 } }), 0, 0), -6.808e-8, 5e-5);
        TOLVANE_COMPARE(
            effect(pts({ { 1, 2 }, { 3, 2 }, { 3, -1 }, { 1, -1 } }), 0, 0), -6.808e-8, 5e-5);
    }

    // A positive density gives a high above the body whichever way the outline was entered, on
    // the point-by-point path and on every batched one; the vertices stay in the order entered.
    void directionOfEntry_data()
    {
        QTest::addColumn<std::vector<Point>>("clockwise");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("expected");
        QTest::newRow("square above") << square << 0.0 << 0.0 << rectangle(-1, 1, -3, -1, 0, 0);
        QTest::newRow("square, inside")
            << square << 0.3 << -2.7 << rectangle(-1, 1, -3, -1, 0.3, -2.7);
        QTest::newRow("crossing square left")
            << pts({ { -3, 2 }, { -1, 2 }, { -1, -1 }, { -3, -1 } }) << 0.0 << 0.0
            << rectangle(-3, -1, -1, 2, 0, 0);
        QTest::newRow("L shape, in the notch") << lpoly << 4.0 << -2.0 << lShape(4, -2);
        QTest::newRow("L shape, below") << lpoly << 3.0 << -20.0 << lShape(3, -20);
    }
    void directionOfEntry()
    {
        QFETCH(std::vector<Point>, clockwise);
        QFETCH(double, h);
        QFETCH(double, v);
        QFETCH(double, expected);
        QVERIFY(expected != 0);
        for (const std::vector<Point>& vertices : { clockwise, reversed(clockwise) }) {
            PolygonPrismItem p(nullptr);
            p.setDensity(RHO);
            p.setVertices(vertices);
            const Point station(h, 55.5, v);
            TOLVANE_COMPARE(p.getGravityEffect(station), expected, 1e-11);
            for (SimdPath path : { SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512 }) {
                if (!setSimdPath(path))
                    continue;
                double g = 0;
                p.computeEffects(&station, 1, &g);
                TOLVANE_COMPARE(g, expected, 1e-11);
            }
            setSimdPath(bestSimdPath());
            const std::vector<Point> stored = p.getVertices();
            QCOMPARE(stored.size(), vertices.size());
            for (std::size_t i = 0; i < stored.size(); ++i) {
                QCOMPARE(stored[i].x, vertices[i].x);
                QCOMPARE(stored[i].y, vertices[i].y);
            }
        }
    }

    // Outside its circumscribed circle a regular n-gon differs from the line mass of its area only
    // by harmonics of order n: with n = 64 that is nothing a double can hold.
    void regularPolygonIsLineMass_data()
    {
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("v");
        QTest::newRow("above") << 0.0 << 0.0;
        QTest::newRow("above, aside") << 30.0 << 0.0;
        QTest::newRow("left, higher") << -100.0 << 20.0;
        QTest::newRow("oblique") << 20.0 << -30.0;
        QTest::newRow("below") << 3.0 << -100.0;
    }
    void regularPolygonIsLineMass()
    {
        QFETCH(double, h);
        QFETCH(double, v);
        const int n = 64;
        const double radius = 10, cx = 0, cy = -50;
        std::vector<Point> poly;
        for (int i = 0; i < n; ++i) {
            const double a = -2 * PI * i / n; // decreasing angle: clockwise
            poly.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a), 0);
        }
        const double area = n / 2.0 * radius * radius * std::sin(2 * PI / n);
        TOLVANE_COMPARE(effect(poly, h, v), lineMass(RHO * area, cx, cy, h, v), 1e-10);

        // A cylinder of the same cross-section area gives the same field there.
        CylinderItem c(nullptr);
        c.setDensity(RHO);
        c.setRadius(std::sqrt(area / PI));
        c.setCenter(Point(cx, 0, cy));
        TOLVANE_COMPARE(effect(poly, h, v), c.getGravityEffect(Point(h, 0, v)), 1e-10);
    }

    // Far away any cross-section acts as a line mass at its centroid; the error falls off as
    // (size / distance)^2. Much farther, log(r2 / r1) of nearly equal distances costs digits.
    void farAwayIsLineMass_data()
    {
        QTest::addColumn<double>("angle");
        for (double a : { 90.0, 60.0, 10.0, -30.0, -90.0, 135.0, 200.0 })
            QTest::newRow(qPrintable(QString::number(a))) << a;
    }
    void farAwayIsLineMass()
    {
        QFETCH(double, angle);
        const double d = 1e4;
        const double h = 2.2 + d * std::cos(angle / 180 * PI);
        const double v = -3.8 + d * std::sin(angle / 180 * PI);
        const double expected = lineMass(RHO * 20, 2.2, -3.8, h, v);
        TOLVANE_COMPARE(effect(lpoly, h, v), expected, 2e-6);
    }

    // A prism of rectangular cross-section between strike limits is a rectangular block: stations
    // above, inside, beside it, beyond either end, in the plane of an end face and on the lines
    // through its edges, whichever way the outline runs and whatever the azimuth.
    void finiteBlock_data()
    {
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("along");
        QTest::addColumn<double>("up");
        struct Row
        {
            const char* name;
            double across, along, up;
        };
        // The block is -50..50 across, -300..-200 up; limits -400..600 (asymmetric) or -500..500.
        const Row rows[] = { { "above the middle", 0, 0, 0 }, { "above, aside", 30, 150, 0 },
            { "above, near an end", 10, 590, 0 }, { "beyond the far end", 0, 900, 0 },
            { "beyond the near end, deep", 120, -700, -250 }, { "inside", 20, 100, -250 },
            { "beside, at the body's level", 80, 0, -250 },
            { "in an end face's plane", 20, 600, 0 },
            { "in an end face's plane, beside", 70, -400, -220 },
            { "on the line of the top edge", 90, 40, -200 },
            { "on the line of a side edge", 50, 1000, 20 },
            { "on an end face's edge", 50, 600, -200 }, { "far below", -300, 2000, -5000 } };
        for (const Row& r : rows) {
            QTest::newRow(qPrintable(QStringLiteral("%1, asymmetric").arg(r.name)))
                << 0.0 << -400.0 << 600.0 << r.across << r.along << r.up;
        }
        QTest::newRow("above the middle, symmetric") << 0.0 << -500.0 << 500.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("beyond an end, symmetric")
            << 0.0 << -500.0 << 500.0 << 40.0 << -800.0 << 10.0;
        QTest::newRow("azimuth 35") << 35.0 << -400.0 << 600.0 << 30.0 << 550.0 << 0.0;
        QTest::newRow("azimuth -120, beyond")
            << -120.0 << -400.0 << 600.0 << -60.0 << -450.0 << 0.0;
        QTest::newRow("short") << 0.0 << 10.0 << 11.0 << 5.0 << 10.5 << -100.0;
    }
    void finiteBlock()
    {
        QFETCH(double, azimuth);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, across);
        QFETCH(double, along);
        QFETCH(double, up);
        const std::vector<Point> box
            = pts({ { -50, -200 }, { 50, -200 }, { 50, -300 }, { -50, -300 } });
        const Point c(1000, -2000, 30);
        const double a = azimuth / 180 * PI;
        const Point q(c.x + across * std::cos(a) + along * std::sin(a),
            c.y - across * std::sin(a) + along * std::cos(a), c.z + up);
        const double expected
            = block(-50 - across, 50 - across, from - along, to - along, -300 - up, -200 - up);
        for (const std::vector<Point>& vertices : { box, reversed(box) }) {
            PolygonPrismItem p(nullptr);
            p.setDensity(RHO);
            p.setVertices(vertices);
            p.setAzimuth(azimuth);
            p.setCenter(c);
            p.setStrikeLimits(from, to);
            QVERIFY(p.hasStrikeLimits());
            QCOMPARE(p.getStrikeFrom(), from);
            QCOMPARE(p.getStrikeTo(), to);
            const double g = p.getGravityEffect(q);
            if (std::abs(expected) < 1e-22)
                TOLVANE_COMPARE_ABS(g, 0.0, 1e-21);
            else
                TOLVANE_COMPARE(g, expected, 1e-12);
        }
    }

    // Far from the block, the station a millimetre from the plane of an end face and from the
    // top face's level, on either side of each: the terms of the end planes nearly cancel there.
    // The block is a 400 m wide, 500 m high lens 2.5 km along its strike at UTM coordinates,
    // against the quadrature above; the same on every instruction set's batch.
    void farBlock_data()
    {
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("along");
        QTest::addColumn<double>("up");
        const double mm = 1e-3;
        for (double km : { 10.0, 20.0, 50.0, 100.0 }) {
            for (double end : { 1500.0, -1000.0 }) {
                for (double side : { mm, -mm }) {
                    for (double level : { mm, -mm }) {
                        QTest::newRow(qPrintable(QStringLiteral("%1 km, end %2 %3 mm, top %4 mm")
                                                     .arg(km)
                                                     .arg(end)
                                                     .arg(side * 1e3)
                                                     .arg(level * 1e3)))
                            << 0.0 << 200 + 1e3 * km << end + side << -150 + level;
                    }
                }
            }
        }
        QTest::newRow("20 km west, end +1 mm, top -1 mm")
            << 0.0 << -200 - 2e4 << 1500 + mm << -150 - mm;
        QTest::newRow("azimuth 37, 50 km, end -1 mm, top +1 mm")
            << 37.0 << 200 + 5e4 << 1500 - mm << -150 + mm;
        QTest::newRow("10 km along the strike") << 0.0 << 30.0 << 11500.0 << 120.0;
        QTest::newRow("50 km along the strike, at the top's level")
            << 0.0 << 0.0 << -5e4 << -150 + mm;
        QTest::newRow("70 km diagonally, 1 mm below the bottom") << 0.0 << 5e4 << -5e4 << -650 - mm;
        QTest::newRow("100 km along the strike, at the top's level")
            << 0.0 << 0.0 << -1e5 << -150 + mm;
        QTest::newRow("100 km along, 1 km beyond the far end") << 0.0 << 1000.0 << 1e5 << -150 - mm;

        // 70 km across and 70 km along from an end plane, on either side of it, and about 20 times
        // the distance from the block's centre to its corners, where the series takes over.
        for (double along : { 1500 + 7e4, 1500 - 7e4 }) {
            for (double level : { mm, -mm }) {
                QTest::newRow(qPrintable(QStringLiteral("100 km diagonally, along %1, top %2 mm")
                                             .arg(along)
                                             .arg(level * 1e3)))
                    << 0.0 << 200 + 7e4 << along << -150 + level;
            }
        }
        QTest::newRow("azimuth 37, 100 km diagonally, top +1 mm")
            << 37.0 << -200 - 7e4 << -1000 - 7e4 << -150 + mm;
        QTest::newRow("azimuth -120, 100 km diagonally, top -1 mm")
            << -120.0 << 200 + 7e4 << 1500 + 7e4 << -150 - mm;
        QTest::newRow("azimuth 90, 100 km diagonally, top +1 mm")
            << 90.0 << -200 - 7e4 << 1500 + 7e4 << -150 + mm;
        QTest::newRow("26 km diagonally, just far enough for the series")
            << 0.0 << 18300.0 << 18550.0 << -150 + mm;
        QTest::newRow("26 km diagonally, just short of it")
            << 0.0 << 18200.0 << 18450.0 << -150 + mm;
        QTest::newRow("12 km diagonally, above") << 0.0 << 7000.0 << 9000.0 << 250.0;
        QTest::newRow("70 km diagonally, deep") << 0.0 << -50000.0 << 50000.0 << -3000.0;
        QTest::newRow("1 km above the middle") << 0.0 << 20.0 << 250.0 << 850.0;
        QTest::newRow("3 km aside, level with the top") << 0.0 << 3200.0 << 400.0 << -150.0;
    }
    void farBlock()
    {
        QFETCH(double, azimuth);
        QFETCH(double, across);
        QFETCH(double, along);
        QFETCH(double, up);
        const Point c(512345.0, 7012345.0, 350.0);
        const double a = azimuth / 180 * PI;
        const Point q(c.x + across * std::cos(a) + along * std::sin(a),
            c.y - across * std::sin(a) + along * std::cos(a), c.z + up);
        // With azimuth 0 the prism sees exactly these offsets; turned, they differ by rounding
        // far below the tolerance.
        const double dx = azimuth == 0 ? q.x - c.x : across;
        const double dy = azimuth == 0 ? q.y - c.y : along;
        const double dz = q.z - c.z;
        const double expected
            = blockByQuadrature(-200 - dx, 200 - dx, -1000 - dy, 1500 - dy, -650 - dz, -150 - dz);
        PolygonPrismItem p(nullptr);
        p.setDensity(2670);
        p.setVertices(pts({ { -200, -150 }, { 200, -150 }, { 200, -650 }, { -200, -650 } }));
        p.setAzimuth(azimuth);
        p.setCenter(c);
        p.setStrikeLimits(-1000, 1500);
        const double scale = 2670.0 / RHO;
        TOLVANE_COMPARE(p.getGravityEffect(q), scale * expected, 1e-9);
        for (SimdPath path : { SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512 }) {
            if (!setSimdPath(path))
                continue;
            // A full vector of the same station, and one more for the partial one.
            const std::vector<Point> stations(9, q);
            std::vector<double> out(stations.size());
            p.computeEffects(stations.data(), stations.size(), out.data());
            for (double g : out)
                TOLVANE_COMPARE(g, scale * expected, 1e-9);
        }
        setSimdPath(bestSimdPath());
    }

    // Far from outlines without the block's symmetry, whose moments of odd order do not vanish,
    // one that crosses itself among them, in all directions at 20 to 120 times the distance from
    // the body's centre to its corners: the same on every instruction set's batch.
    void farPolygon_data()
    {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("along");
        QTest::addColumn<double>("up");
        const std::vector<Point> sliver
            = pts({ { -500, -100 }, { 500, -101 }, { 500, -102 }, { -500, -103 } });
        const std::vector<Point> bowtie
            = pts({ { 0, -10 }, { 100, -10 }, { 0, -110 }, { 100, -110 } });
        // Sizes: the L about 7.3 m, the sliver about 501 m, the bow tie about 1502 m.
        QTest::newRow("L, 25 sizes, diagonally above")
            << lpoly << -4.0 << 8.0 << 120.0 << 130.0 << 60.0;
        QTest::newRow("L, 120 sizes, below") << lpoly << -4.0 << 8.0 << -300.0 << 700.0 << -450.0;
        QTest::newRow("L, reversed, 46 sizes")
            << reversed(lpoly) << -4.0 << 8.0 << -250.0 << -220.0 << 5.0;
        QTest::newRow("sliver, 24 sizes, a little above")
            << sliver << -20.0 << 30.0 << 9000.0 << -8000.0 << -50.0;
        QTest::newRow("sliver, 60 sizes, above")
            << sliver << -20.0 << 30.0 << -20000.0 << 2e4 << 9e3;
        QTest::newRow("bow tie, 22 sizes")
            << bowtie << -1000.0 << 2000.0 << 23000.0 << 24000.0 << 3000.0;
        QTest::newRow("bow tie, 67 sizes, along the strike")
            << bowtie << -1000.0 << 2000.0 << 500.0 << -1e5 << -300.0;
    }
    void farPolygon()
    {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, across);
        QFETCH(double, along);
        QFETCH(double, up);
        const Point c(512345.0, 7012345.0, 350.0);
        const Point q(c.x + across, c.y + along, c.z + up);
        const double expected
            = prismByQuadrature(vertices, from, to, q.x - c.x, q.y - c.y, q.z - c.z);
        PolygonPrismItem p(nullptr);
        p.setDensity(RHO);
        p.setVertices(vertices);
        p.setCenter(c);
        p.setStrikeLimits(from, to);
        TOLVANE_COMPARE(p.getGravityEffect(q), expected, 1e-12);
        for (SimdPath path : { SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512 }) {
            if (!setSimdPath(path))
                continue;
            const std::vector<Point> stations(9, q);
            std::vector<double> out(stations.size());
            p.computeEffects(stations.data(), stations.size(), out.data());
            for (double g : out)
                TOLVANE_COMPARE(g, expected, 1e-12);
        }
        setSimdPath(bestSimdPath());
    }

    // Long limits tend to the prism without ends smoothly: the difference falls as the square of
    // the length, with no digits lost on the way. One end at infinity gives half on each side.
    void towardTheInfinitePrism_data()
    {
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("up");
        QTest::newRow("above") << 0.0 << 0.0;
        QTest::newRow("aside") << 70.0 << 0.0;
        QTest::newRow("level with it") << 300.0 << -100.0;
        QTest::newRow("inside") << 4.0 << -5.0;
    }
    void towardTheInfinitePrism()
    {
        QFETCH(double, across);
        QFETCH(double, up);
        PolygonPrismItem p(nullptr);
        p.setDensity(RHO);
        p.setVertices(lpoly);
        const Point q(across, 0, up);
        const double infinite = p.getGravityEffect(q);
        p.setStrikeLimits(-1e7, 1e7);
        TOLVANE_COMPARE(p.getGravityEffect(q), infinite, 1e-9);
        // Farther still the difference is below what 50 times the body's size costs either form.
        p.setStrikeLimits(-1e9, 1e9);
        TOLVANE_COMPARE(p.getGravityEffect(q), infinite, 1e-11);
        // Each tenfold length cuts the difference about a hundredfold.
        double last = 0;
        for (double length : { 1e4, 1e5, 1e6 }) {
            p.setStrikeLimits(-length, length);
            const double difference = std::abs(infinite - p.getGravityEffect(q));
            if (last > 0)
                QVERIFY2(difference > last / 200 && difference < last / 50,
                    qPrintable(QStringLiteral("%1 after %2").arg(difference).arg(last)));
            last = difference;
        }
        const double inf = std::numeric_limits<double>::infinity();
        p.setStrikeLimits(-inf, 0);
        TOLVANE_COMPARE(p.getGravityEffect(q), infinite / 2, 1e-13);
        p.setStrikeLimits(0, inf);
        const double right = p.getGravityEffect(q);
        TOLVANE_COMPARE(right, infinite / 2, 1e-13);
        p.setStrikeLimits(200, inf);
        const double beyond = p.getGravityEffect(q);
        p.setStrikeLimits(0, 200);
        TOLVANE_COMPARE(p.getGravityEffect(q) + beyond, right, 1e-12);
        // Limits not in order leave the prism as it was; infinite ones take it back to 2-D.
        p.setStrikeLimits(5, 5);
        QCOMPARE(p.getStrikeFrom(), 0.0);
        p.setStrikeLimits(std::nan(""), 3);
        QCOMPARE(p.getStrikeTo(), 200.0);
        p.setStrikeLimits(-inf, inf);
        QVERIFY(!p.hasStrikeLimits());
        QCOMPARE(p.getGravityEffect(q), infinite);
    }

    // The across coordinate is measured along (cos a, -sin a): to the right of an observer looking
    // along the azimuth. Moving along (sin a, cos a) changes nothing.
    void azimuth_data()
    {
        QTest::addColumn<double>("azimuth");
        for (double a : { 0.0, 30.0, 90.0, -45.0, 180.0, 270.0, 725.0 })
            QTest::newRow(qPrintable(QString::number(a))) << a;
    }
    void azimuth()
    {
        QFETCH(double, azimuth);
        PolygonPrismItem p(nullptr);
        p.setDensity(RHO);
        p.setVertices(lpoly);
        p.setAzimuth(azimuth);
        const Point c(100, 200, -30);
        p.setCenter(c);
        const double a = azimuth / 180 * PI;
        TOLVANE_COMPARE(p.getAzimuthrad(), a, 1e-15);
        const double across = 4, up = -2;
        for (double along : { 0.0, 500.0, -1e4 }) {
            const Point q(c.x + across * std::cos(a) + along * std::sin(a),
                c.y - across * std::sin(a) + along * std::cos(a), c.z + up);
            TOLVANE_COMPARE(p.getGravityEffect(q), lShape(across, up), 1e-10);
        }
    }

    // Degenerate polygons and points placed on or a hair's breadth from vertices and edges: the
    // result is finite and equals the field of the polygon they stand for.
    void degenerate_data()
    {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("expected");
        const double sq = rectangle(-1, 1, -3, -1, 0, 0);
        QTest::newRow("no vertices") << std::vector<Point>() << 0.0 << 0.0 << 0.0;
        QTest::newRow("one vertex") << pts({ { 0, -5 } }) << 1.0 << 0.0 << 0.0;
        QTest::newRow("point on the one vertex") << pts({ { 0, -5 } }) << 0.0 << -5.0 << 0.0;
        QTest::newRow("two vertices") << pts({ { -1, -1 }, { 1, -3 } }) << 0.5 << 0.0 << 0.0;
        QTest::newRow("point on a two-vertex segment")
            << pts({ { -1, -1 }, { 1, -3 } }) << 0.0 << -2.0 << 0.0;
        QTest::newRow("all vertices equal")
            << pts({ { 2, -3 }, { 2, -3 }, { 2, -3 } }) << 0.0 << 0.0 << 0.0;
        QTest::newRow("repeated vertex")
            << pts({ { -1, -1 }, { 1, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 } }) << 0.0 << 0.0 << sq;
        QTest::newRow("first vertex repeated last")
            << pts({ { -1, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 }, { -1, -1 } }) << 0.0 << 0.0
            << sq;
        QTest::newRow("collinear extra vertex")
            << pts({ { -1, -1 }, { 0, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 } }) << 0.0 << 0.0 << sq;
        QTest::newRow("point on the collinear extra vertex")
            << pts({ { -1, -1 }, { 0, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 } }) << 0.0 << -1.0
            << rectangle(-1, 1, -3, -1, 0, -1);
        QTest::newRow("zero-area spike")
            << pts({ { -1, -1 }, { 1, -1 }, { 5, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 } }) << 0.0
            << 0.0 << sq;
        // r1 underflows to 0 in the direct form: log(r2 / 0).
        QTest::newRow("1e-200 from a vertex") << pts({ { 0, 0 }, { 2, 0 }, { 2, -2 }, { 0, -2 } })
                                              << -1e-200 << 0.0 << rectangle(0, 2, -2, 0, 0, 0);
        QTest::newRow("1e-200 from a vertex, oblique")
            << pts({ { 0, 0 }, { 2, 0 }, { 2, -2 }, { 0, -2 } }) << 1e-200 << -3e-201
            << rectangle(0, 2, -2, 0, 0, 0);
        QTest::newRow("1e-170 above an edge") << pts({ { 0, 0 }, { 2, 0 }, { 2, -2 }, { 0, -2 } })
                                              << 1.0 << 1e-170 << rectangle(0, 2, -2, 0, 1, 0);
        // An edge 1e-300 off vertical: its slope overflows in the direct form.
        QTest::newRow("edge 1e-300 off vertical")
            << pts({ { 0, 0 }, { 2, 0 }, { 2, -2 }, { 1e-300, -2 } }) << -1.0 << 1.0
            << rectangle(0, 2, -2, 0, -1, 1);
        // Its squared length underflows: 0 / 0 in the direct form.
        QTest::newRow("edge 1e-300 long")
            << pts({ { 0, 0 }, { 2, 0 }, { 2, -2 }, { 0, -2 }, { -1e-300, -1e-300 } }) << -1.0
            << 1.0 << rectangle(0, 2, -2, 0, -1, 1);
        // The squares of the distances overflow; the true field is about 1e-207.
        QTest::newRow("1e200 m across") << square << 1e200 << 0.0 << 0.0;
        QTest::newRow("1e200 m above") << square << 0.0 << 1e200 << 0.0;
    }
    void degenerate()
    {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(double, h);
        QFETCH(double, v);
        QFETCH(double, expected);
        const double g = effect(vertices, h, v);
        QVERIFY2(std::isfinite(g), qPrintable(QString::number(g)));
        if (expected == 0)
            TOLVANE_COMPARE_ABS(g, 0.0, 1e-21);
        else
            TOLVANE_COMPARE(g, expected, 1e-11);
    }

    void vertexOperations_data()
    {
        QTest::addColumn<std::vector<Point>>("start");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("index");
        QTest::addColumn<std::vector<Point>>("expected");
        // z = 7 on the old vertices shows which ones an operation rewrote.
        const Point a(1, 2, 7), b(3, 4, 7), c(5, 6, 7), n(9, 8, 0);
        const std::vector<Point> abc { a, b, c };
        QTest::newRow("insert after 0")
            << abc << "insert" << 0 << std::vector<Point> { a, n, b, c };
        QTest::newRow("insert after 2")
            << abc << "insert" << 2 << std::vector<Point> { a, b, c, n };
        QTest::newRow("insert at 3") << abc << "insert" << 3 << abc;
        QTest::newRow("insert at -1") << abc << "insert" << -1 << abc;
        QTest::newRow("insert into empty")
            << std::vector<Point>() << "insert" << 0 << std::vector<Point>();
        QTest::newRow("remove 0") << abc << "remove" << 0 << std::vector<Point> { b, c };
        QTest::newRow("remove 2") << abc << "remove" << 2 << std::vector<Point> { a, b };
        QTest::newRow("remove -1") << abc << "remove" << -1 << abc;
        QTest::newRow("remove 3") << abc << "remove" << 3 << abc;
        QTest::newRow("remove the last one")
            << std::vector<Point> { a } << "remove" << 0 << std::vector<Point>();
        QTest::newRow("set 1") << abc << "set" << 1 << std::vector<Point> { a, n, c };
        QTest::newRow("set 5") << abc << "set" << 5 << abc;
        QTest::newRow("set -1") << abc << "set" << -1 << abc;
    }
    void vertexOperations()
    {
        QFETCH(std::vector<Point>, start);
        QFETCH(QString, op);
        QFETCH(int, index);
        QFETCH(std::vector<Point>, expected);
        PolygonPrismItem p(&doc);
        p.setVertices(start);
        doc.reset();
        if (op == "insert")
            p.insertVertex(index, 9, 8);
        else if (op == "remove")
            p.removeVertex(index);
        else
            p.setVertex(index, 9, 8);
        // Every call recalculates, also when the index was out of range.
        QVERIFY(doc.notified());
        const std::vector<Point> got = p.getVertices();
        QCOMPARE(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].x, expected[i].x);
            QCOMPARE(got[i].y, expected[i].y);
            QCOMPARE(got[i].z, expected[i].z);
        }
    }

    // A figure of eight over two rectangles that meet at a corner: the upper one wound
    // clockwise, the taller lower one anticlockwise. The outline encloses more anticlockwise
    // area, so that lobe counts as the body and the other subtracts from it: the effect is the
    // difference of the two closed-form rectangles, from either direction of entry.
    void crossingLobesSubtract()
    {
        const std::vector<Point> eight = pts({ { 0, -10 }, { 10, -10 }, { 10, -20 }, { 10, -40 },
            { 20, -40 }, { 20, -20 }, { 10, -20 }, { 0, -20 } });
        const double h = -7, v = 3;
        const double expected
            = rectangle(10, 20, -40, -20, h, v) - rectangle(0, 10, -20, -10, h, v);
        TOLVANE_COMPARE(effect(eight, h, v), expected, 1e-11);
        TOLVANE_COMPARE(effect(reversed(eight), h, v), expected, 1e-11);
    }

    // The crossing is kept with the vertices through every operation that changes them, and
    // travels with a copy.
    void crossingFollowsTheVertices()
    {
        PolygonPrismItem p(&doc);
        QVERIFY(!p.crossesItself());
        QVERIFY(p.crossingText().isEmpty());
        p.setVertices(pts({ { 0, -1 }, { 10, -1 }, { 10, -11 }, { 0, -11 } }));
        QVERIFY(!p.crossesItself());
        // The third vertex dragged left across the edge 4-1.
        p.setVertex(2, -5, -11);
        QVERIFY(p.crossesItself());
        QCOMPARE(*p.outlineCrossing(), std::make_pair(1, 3));
        QCOMPARE(p.crossingText(),
            QStringLiteral("The outline crosses itself: edge 2-3 meets edge 4-1; the parts it "
                           "winds round the other way subtract from the effect instead of "
                           "adding to it."));
        std::unique_ptr<MassItem> copy(p.clone());
        QVERIFY(static_cast<PolygonPrismItem*>(copy.get())->crossesItself());
        p.removeVertex(2);
        QVERIFY(!p.crossesItself());
        p.insertVertex(0, 20, -20);
        QVERIFY(p.crossesItself());
        p.copyState(*copy);
        QCOMPARE(*p.outlineCrossing(), std::make_pair(1, 3));
        p.setVertices({});
        QVERIFY(!p.crossesItself());
    }

    // A term of exactly -999 is reported by the body's name and still counted. The vertical edge
    // from (-999, 0) to (-999, -2525.1305660874027) seen from (0, 0) has log(r2 / r1) = 1.
    void criticalErrorLogLine()
    {
        const QString message = QStringLiteral("PolygonPrism line sum, critical error. deep dyke");
        const int before = countLines(message);
        PolygonPrismItem p(&doc);
        p.setName("deep dyke");
        p.setDensity(RHO);
        p.setVertices(pts({ { -999, 0 }, { -999, -2525.1305660874027 } }));
        const double g = p.getGravityEffect(Point(0, 0, 0));
        QCOMPARE(countLines(message), before + 1);
        // The returning edge cancels it: a segment has no area.
        TOLVANE_COMPARE_ABS(g, 0.0, 1e-18);

        // Other points log nothing.
        p.getGravityEffect(Point(1, 0, 0));
        QCOMPARE(countLines(message), before + 1);
    }
};

QTEST_GUILESS_MAIN(TestPolygonPrismItem)
#include "tst_polygonprismitem.moc"
