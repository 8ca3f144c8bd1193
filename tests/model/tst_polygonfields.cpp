#include "model/polygonfields.h"
#include "model/polygonprismitem.h"
#include "tests/support/testsupport.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// The 2-D prism's gradient and magnetic field against the gravity of the same prism, the line
// mass, the line dipole and a numerical integral of the dipole field over the cross-section.
namespace {

using polygonfields::Prism;
using polygonfields::Vector3;

const double G = 6.67408e-11;
const double MU0 = 4e-7 * 3.141592653589793;
const double PI = 3.141592653589793;
const double INF = std::numeric_limits<double>::infinity();
const Point AXIS(512345.25, 7012345.5, 312.5);

std::vector<Point> reversed(std::vector<Point> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

std::vector<Point> rectangle(double left, double right, double top, double bottom)
{
    return { Point(left, top, 0), Point(right, top, 0), Point(right, bottom, 0),
        Point(left, bottom, 0) };
}

// A regular polygon of n vertices on the circle of radius r about (across, up) = (0, cz),
// counter-clockwise.
std::vector<Point> circle(int n, double r, double cz)
{
    std::vector<Point> v;
    for (int i = 0; i < n; ++i)
        v.emplace_back(r * std::cos(2 * PI * i / n), cz + r * std::sin(2 * PI * i / n), 0);
    return v;
}

// The unit vector along the strike, and the station `across` metres across it from the axis
// point (to the right looking along the azimuth), `along` metres along it and at height z.
Vector3 strike(double azimuth)
{
    const double a = azimuth / 180 * PI;
    return { std::sin(a), std::cos(a), 0 };
}
Point station(double azimuth, double across, double along, double z)
{
    const double a = azimuth / 180 * PI;
    return Point(AXIS.x + across * std::cos(a) + along * std::sin(a),
        AXIS.y - across * std::sin(a) + along * std::cos(a), z);
}

Prism prism(const std::vector<Point>& vertices, double azimuth, double density, Vector3 m)
{
    Prism p;
    p.vertices = vertices;
    p.axis = AXIS;
    p.azimuth = azimuth;
    p.density = density;
    p.magnetisation = m;
    return p;
}

double dot(Vector3 a, Vector3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The field of a 2-D dipole m (per unit length, east north up) on the line through c along the
// strike s, at p: mu0 / (2 pi) (2 (m.r) r - m r^2) / r^4 with r the offset across the strike,
// returned with z down.
Vector3 lineDipole(Vector3 m, Vector3 s, Point c, Point p)
{
    const double ms = dot(m, s);
    m = { m.x - ms * s.x, m.y - ms * s.y, m.z - ms * s.z };
    Vector3 r { p.x - c.x, p.y - c.y, p.z - c.z };
    const double rs = dot(r, s);
    r = { r.x - rs * s.x, r.y - rs * s.y, r.z - rs * s.z };
    const double r2 = dot(r, r), mr = dot(m, r);
    const double k = MU0 / (2 * PI) / (r2 * r2);
    return { k * (2 * mr * r.x - m.x * r2), k * (2 * mr * r.y - m.y * r2),
        -k * (2 * mr * r.z - m.z * r2) };
}

// Gauss-Legendre nodes and weights on [-1, 1] by Newton's method on the Legendre polynomial.
void gaussLegendre(int n, std::vector<double>& x, std::vector<double>& w)
{
    x.assign(n, 0);
    w.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        double t = std::cos(PI * (i + 0.75) / (n + 0.5)), dp = 0;
        for (int it = 0; it < 100; ++it) {
            double p0 = 1, p1 = t;
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2 * k - 1) * t * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            dp = n * (t * p1 - p0) / (t * t - 1);
            const double dt = p1 / dp;
            t -= dt;
            if (std::abs(dt) < 1e-16)
                break;
        }
        x[i] = t;
        w[i] = 2 / ((1 - t * t) * dp * dp);
    }
}

void compareVectors(Vector3 actual, Vector3 expected, double rel)
{
    const double scale = std::sqrt(dot(expected, expected));
    TOLVANE_COMPARE_ABS(actual.x, expected.x, rel * scale);
    TOLVANE_COMPARE_ABS(actual.y, expected.y, rel * scale);
    TOLVANE_COMPARE_ABS(actual.z, expected.z, rel * scale);
}

}

Q_DECLARE_METATYPE(Vector3)
Q_DECLARE_METATYPE(std::vector<Point>)

class TestPolygonFields : public QObject
{
    Q_OBJECT

private slots:
    void gzzIsTheDepthDerivativeOfGz_data();
    void gzzIsTheDepthDerivativeOfGz();
    void smallPrismIsALineMass_data();
    void smallPrismIsALineMass();
    void manySidedPrismIsALineDipole_data();
    void manySidedPrismIsALineDipole();
    void magnetisationAlongTheStrikeHasNoField();
    void classicAnomalies_data();
    void classicAnomalies();
    void rectangleAgainstIntegratedDipoles_data();
    void rectangleAgainstIntegratedDipoles();
    void turningPrismAndStationsTurnsTheField();
    void outlinesWithoutEnd_data();
    void outlinesWithoutEnd();
    void batchAgreesWithStations_data();
    void batchAgreesWithStations();
    void stationOnAVertex();
};

// Richardson's extrapolation of central differences of the prism's own gravity in height, at
// stations outside, above and inside the body.
void TestPolygonFields::gzzIsTheDepthDerivativeOfGz_data()
{
    QTest::addColumn<std::vector<Point>>("vertices");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("across");
    QTest::addColumn<double>("z");
    const std::vector<Point> basin = { Point(-400, -50, 0), Point(-150, -60, 0), Point(120, -30, 0),
        Point(380, -90, 0), Point(300, -420, 0), Point(-60, -600, 0), Point(-350, -380, 0) };
    QTest::newRow("above, clockwise") << basin << 0.0 << 35.5 << AXIS.z + 1.5;
    QTest::newRow("above, counter-clockwise") << reversed(basin) << 0.0 << 35.5 << AXIS.z + 1.5;
    QTest::newRow("beside, azimuth 127") << basin << 127.0 << -912.0 << AXIS.z - 250.0;
    QTest::newRow("below") << basin << 310.0 << 60.0 << AXIS.z - 900.0;
    QTest::newRow("inside") << basin << 45.0 << 10.0 << AXIS.z - 300.0;
    QTest::newRow("inside, counter-clockwise") << reversed(basin) << 45.0 << 10.0 << AXIS.z - 300.0;
}

void TestPolygonFields::gzzIsTheDepthDerivativeOfGz()
{
    QFETCH(std::vector<Point>, vertices);
    QFETCH(double, azimuth);
    QFETCH(double, across);
    QFETCH(double, z);
    PolygonPrismItem item(nullptr);
    item.setCenter(AXIS);
    item.setAzimuth(azimuth);
    item.setDensity(2670);
    item.setVertices(vertices);
    const Point p = station(azimuth, across, 777.25, z);
    auto gz = [&](double dz) { return item.getGravityEffect(Point(p.x, p.y, p.z + dz)); };
    auto central = [&](double step) { return (gz(-step) - gz(step)) / (2 * step); };
    const double expected = (4 * central(0.5) - central(1)) / 3;
    const polygonfields::Fields f = polygonfields::fieldsAt(polygonfields::fromItem(item), p);
    TOLVANE_COMPARE(f.gzz, expected, 1e-7);
    TOLVANE_COMPARE(f.gz, gz(0), 1e-12);
    TOLVANE_COMPARE(polygonfields::gzz(polygonfields::fromItem(item), p), f.gzz, 1e-15);
}

// A line mass of lambda at depth d and offset x has gz = 2 G lambda d / (x^2 + d^2) and
// gzz = 2 G lambda (d^2 - x^2) / (x^2 + d^2)^2; a rectangle of sides a, b about it differs by
// its second moments, of relative size (max(a, b) / r)^2, and a square only from the fourth.
void TestPolygonFields::smallPrismIsALineMass_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("rel");
    QTest::newRow("square overhead") << 1.0 << 1.0 << 0.0 << 250.0 << 1e-10;
    QTest::newRow("square aside") << 2.0 << 2.0 << 180.0 << 120.0 << 1e-8;
    QTest::newRow("square where gzz changes sign") << 2.0 << 2.0 << 300.0 << 150.0 << 1e-9;
    QTest::newRow("thin sheet") << 10.0 << 0.05 << 40.0 << 400.0 << 1e-3;
    QTest::newRow("thin dyke") << 0.05 << 10.0 << -250.0 << 300.0 << 1e-3;
}

void TestPolygonFields::smallPrismIsALineMass()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, x);
    QFETCH(double, d);
    QFETCH(double, rel);
    const double rho = 2900, lambda = rho * a * b, depth = 17.5 + d;
    for (bool reverse : { false, true }) {
        std::vector<Point> v = rectangle(-a / 2, a / 2, -depth + b / 2, -depth - b / 2);
        if (reverse)
            v = reversed(v);
        const Prism pr = prism(v, 20, rho, Vector3());
        const Point p = station(20, x, -54321.5, AXIS.z - 17.5);
        const double q = x * x + d * d;
        TOLVANE_COMPARE(polygonfields::gzz(pr, p), 2 * G * lambda * (d * d - x * x) / (q * q), rel);
        TOLVANE_COMPARE(polygonfields::fieldsAt(pr, p).gz, 2 * G * lambda * d / q, rel);
    }
}

// A regular polygon's multipoles beyond the dipole start at the order of its vertex count, so
// outside the circle its field is that of a line dipole of moment M times its area to (R / r)^n.
// At the centre it is mu0 M / 2 across the strike and mu0 M along it, as inside a uniformly
// magnetised circular cylinder.
void TestPolygonFields::manySidedPrismIsALineDipole_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("across");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("rel");
    const double top = AXIS.z - 350;
    QTest::newRow("8 vertices, 2.5 R off") << 8 << 220.0 << top + 30 << 1e-3;
    QTest::newRow("24 vertices, 2.5 R off") << 24 << 220.0 << top + 30 << 1e-9;
    QTest::newRow("360 vertices, 2.5 R off") << 360 << 220.0 << top + 30 << 1e-12;
    QTest::newRow("360 vertices, overhead") << 360 << 0.0 << AXIS.z << 1e-12;
    QTest::newRow("360 vertices, below") << 360 << -40.0 << top - 700 << 1e-12;
    QTest::newRow("at the centre") << 7 << 0.0 << top - 100 << 1e-12;
}

void TestPolygonFields::manySidedPrismIsALineDipole()
{
    QFETCH(int, n);
    QFETCH(double, across);
    QFETCH(double, z);
    QFETCH(double, rel);
    const double r = 100, cz = -450, azimuth = 30;
    const double area = n / 2.0 * r * r * std::sin(2 * PI / n);
    const Vector3 m { 0.8, -1.5, -2.25 };
    const Point p = station(azimuth, across, 4321.0, z);
    const Point c = station(azimuth, 0, 0, AXIS.z + cz);
    Vector3 expected;
    if (across == 0 && z == AXIS.z + cz) {
        const Vector3 s = strike(azimuth);
        const double ms = dot(m, s);
        expected = { MU0 / 2 * (m.x + ms * s.x), MU0 / 2 * (m.y + ms * s.y),
            -MU0 / 2 * (m.z - ms * s.z) };
    } else {
        expected = lineDipole({ m.x * area, m.y * area, m.z * area }, strike(azimuth), c, p);
    }
    for (bool reverse : { false, true }) {
        std::vector<Point> v = circle(n, r, cz);
        if (reverse)
            v = reversed(v);
        compareVectors(polygonfields::magneticField(prism(v, azimuth, 0, m), p), expected, rel);
    }
}

void TestPolygonFields::magnetisationAlongTheStrikeHasNoField()
{
    const std::vector<Point> v = rectangle(-150, 250, -80, -300);
    const Vector3 s = strike(30);
    const Point p = station(30, 75, 99.5, AXIS.z + 2);
    const Vector3 across = polygonfields::magneticField(prism(v, 30, 0, { 0, 0, 3 }), p);
    const Vector3 along = polygonfields::magneticField(prism(v, 30, 0, { 3 * s.x, 3 * s.y, 0 }), p);
    const double scale = std::sqrt(dot(across, across));
    QVERIFY(scale > 1e-9);
    TOLVANE_COMPARE_ABS(std::sqrt(dot(along, along)), 0.0, 1e-15 * scale);
}

// Induced magnetisation at the magnetic pole gives a high over the body; at the equator over a
// body striking east-west, a low. Both with the induced field's direction.
void TestPolygonFields::classicAnomalies_data()
{
    QTest::addColumn<double>("inclination");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("sign");
    QTest::newRow("north pole") << 90.0 << 0.0 << 1.0;
    QTest::newRow("south pole") << -90.0 << 77.0 << 1.0;
    QTest::newRow("equator, east-west strike") << 0.0 << 90.0 << -1.0;
    QTest::newRow("equator, west-east strike") << 0.0 << 270.0 << -1.0;
}

void TestPolygonFields::classicAnomalies()
{
    QFETCH(double, inclination);
    QFETCH(double, azimuth);
    QFETCH(double, sign);
    const double i = inclination / 180 * PI;
    // Declination 0: north and down.
    const Vector3 fhat { 0, std::cos(i), std::sin(i) };
    const Vector3 m { 0, 0.5 * fhat.y, -0.5 * fhat.z };
    for (bool reverse : { false, true }) {
        std::vector<Point> v = rectangle(-60, 60, -100, -220);
        if (reverse)
            v = reversed(v);
        const double tmi = polygonfields::totalField(
            prism(v, azimuth, 0, m), station(azimuth, 0, 0, AXIS.z), fhat);
        QVERIFY2(tmi * sign > 1e-9, qPrintable(QString::number(tmi)));
    }
}

// The field of a rectangle's dipoles summed by Gauss-Legendre over 8 by 8 cells of 12 nodes each.
void TestPolygonFields::rectangleAgainstIntegratedDipoles_data()
{
    QTest::addColumn<Vector3>("m");
    QTest::addColumn<double>("across");
    QTest::addColumn<double>("z");
    QTest::newRow("vertical, overhead") << Vector3 { 0, 0, 2.5 } << 20.0 << AXIS.z + 1;
    QTest::newRow("vertical, off the edge") << Vector3 { 0, 0, -2.5 } << 260.0 << AXIS.z + 50;
    QTest::newRow("vertical, beside") << Vector3 { 0, 0, 1 } << -400.0 << AXIS.z - 250;
    QTest::newRow("inclined, overhead") << Vector3 { 1.5, 0.75, -2 } << -30.0 << AXIS.z + 100;
}

void TestPolygonFields::rectangleAgainstIntegratedDipoles()
{
    QFETCH(Vector3, m);
    QFETCH(double, across);
    QFETCH(double, z);
    const double left = -150, right = 210, top = -60, bottom = -330, azimuth = 0;
    const Point p = station(azimuth, across, -888, z);
    std::vector<double> gx, gw;
    gaussLegendre(12, gx, gw);
    const int cells = 8;
    const double cw = (right - left) / cells, ch = (top - bottom) / cells;
    Vector3 expected;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            for (int a = 0; a < 12; ++a)
                for (int b = 0; b < 12; ++b) {
                    const double u = left + cw * (i + 0.5 + 0.5 * gx[a]);
                    const double w = bottom + ch * (j + 0.5 + 0.5 * gx[b]);
                    const double dA = gw[a] * gw[b] * cw * ch / 4;
                    const Vector3 f = lineDipole({ m.x * dA, m.y * dA, m.z * dA }, strike(azimuth),
                        station(azimuth, u, 0, AXIS.z + w), p);
                    expected = { expected.x + f.x, expected.y + f.y, expected.z + f.z };
                }
    for (bool reverse : { false, true }) {
        std::vector<Point> v = rectangle(left, right, top, bottom);
        if (reverse)
            v = reversed(v);
        compareVectors(polygonfields::magneticField(prism(v, azimuth, 0, m), p), expected, 1e-10);
    }
}

void TestPolygonFields::turningPrismAndStationsTurnsTheField()
{
    const std::vector<Point> v
        = { Point(-200, -40, 0), Point(150, -90, 0), Point(90, -310, 0), Point(-120, -260, 0) };
    const double a = 30 / 180.0 * PI;
    // Turning clockwise by a (as the azimuth does) maps east, north to these.
    auto turned = [a](Vector3 u) {
        return Vector3 { u.x * std::cos(a) + u.y * std::sin(a),
            -u.x * std::sin(a) + u.y * std::cos(a), u.z };
    };
    const Vector3 m { 1.25, -0.5, -1.75 };
    for (double across : { -500.0, 0.0, 65.0, 340.0 }) {
        const Point p0 = station(0, across, 123.5, AXIS.z + 3);
        const Point p1 = station(30, across, 123.5, AXIS.z + 3);
        const polygonfields::Fields f0 = polygonfields::fieldsAt(prism(v, 0, 2400, m), p0);
        const polygonfields::Fields f1 = polygonfields::fieldsAt(prism(v, 30, 2400, turned(m)), p1);
        compareVectors(f1.b, turned(f0.b), 1e-12);
        TOLVANE_COMPARE(f1.gz, f0.gz, 1e-12);
        TOLVANE_COMPARE(f1.gzz, f0.gzz, 1e-12);
    }
}

// Outlines that run to infinity: the Bouguer slab has no gradient, and its vertical magnetisation
// no field outside (inside, B is mu0 times its level part); a faulted slab, a wedge and a layer
// over a bump against the same outlines drawn out to 1e9 m.
void TestPolygonFields::outlinesWithoutEnd_data()
{
    QTest::addColumn<std::vector<Point>>("vertices");
    QTest::addColumn<std::vector<Point>>("drawn");
    QTest::addColumn<double>("z");
    const double L = 1e9;
    QTest::newRow("slab") << rectangle(-INF, INF, -100, -400) << rectangle(-L, L, -100, -400)
                          << AXIS.z;
    QTest::newRow("slab, inside") << reversed(rectangle(-INF, INF, -100, -400))
                                  << reversed(rectangle(-L, L, -100, -400)) << AXIS.z - 250;
    QTest::newRow("faulted slab") << rectangle(-INF, 80, -100, -400)
                                  << rectangle(-L, 80, -100, -400) << AXIS.z + 1;
    const std::vector<Point> bump = { Point(-INF, -200, 0), Point(-100, -200, 0), Point(0, -120, 0),
        Point(100, -200, 0), Point(INF, -200, 0), Point(INF, -500, 0), Point(-INF, -500, 0) };
    std::vector<Point> bumpdrawn = bump;
    for (Point& q : bumpdrawn)
        q.x = std::isinf(q.x) ? std::copysign(L, q.x) : q.x;
    QTest::newRow("layer over a bump") << bump << bumpdrawn << AXIS.z + 1;
    QTest::newRow("layer over a bump, below it")
        << reversed(bump) << reversed(bumpdrawn) << AXIS.z - 800;
}

void TestPolygonFields::outlinesWithoutEnd()
{
    QFETCH(std::vector<Point>, vertices);
    QFETCH(std::vector<Point>, drawn);
    QFETCH(double, z);
    const Vector3 m { 0.4, 0.3, -2 };
    const Point p = station(0, 35, 1000, z);
    const polygonfields::Fields f = polygonfields::fieldsAt(prism(vertices, 0, 2670, m), p);
    const polygonfields::Fields e = polygonfields::fieldsAt(prism(drawn, 0, 2670, m), p);
    // Terms of size 2 G rho 1e9 cancel in the drawn-out outline.
    const double gzzscale = 2 * G * 2670, bscale = MU0 * 2;
    TOLVANE_COMPARE_ABS(f.gzz, e.gzz, 1e-6 * gzzscale);
    TOLVANE_COMPARE_ABS(f.b.x, e.b.x, 1e-6 * bscale);
    TOLVANE_COMPARE_ABS(f.b.z, e.b.z, 1e-6 * bscale);
    TOLVANE_COMPARE(f.gz, e.gz, 1e-6);
    if (QByteArray(QTest::currentDataTag()).startsWith("slab")) {
        const bool inside = z < AXIS.z - 100;
        TOLVANE_COMPARE_ABS(f.gzz, inside ? -4 * PI * G * 2670 : 0.0, 1e-15);
        // Inside, H = -M across the slab and 0 along it, level or along the strike.
        TOLVANE_COMPARE_ABS(f.b.x, inside ? MU0 * m.x : 0.0, 1e-15);
        TOLVANE_COMPARE_ABS(f.b.y, inside ? MU0 * m.y : 0.0, 1e-15);
        TOLVANE_COMPARE_ABS(f.b.z, 0.0, 1e-15);
    }
}

// The batch against station by station, over a count that leaves a partial block, for a bounded
// outline and for one without end.
void TestPolygonFields::batchAgreesWithStations_data()
{
    QTest::addColumn<std::vector<Point>>("vertices");
    QTest::newRow("bounded") << circle(37, 120, -300);
    QTest::newRow("without end") << std::vector<Point> { Point(-INF, -100, 0), Point(40, -100, 0),
        Point(90, -180, 0), Point(INF, -180, 0), Point(INF, -400, 0), Point(-INF, -400, 0) };
}

void TestPolygonFields::batchAgreesWithStations()
{
    QFETCH(std::vector<Point>, vertices);
    const Prism pr = prism(vertices, 212.5, 2550, { -0.5, 1.25, -1 });
    std::vector<Point> pts;
    for (int i = 0; i < 700; ++i)
        pts.push_back(station(212.5, -1400 + 4 * i, 10.0 * (i % 7), AXIS.z + 1 - 0.5 * (i % 3)));
    const std::size_t n = pts.size();
    std::vector<double> gz(n), gzz(n), bx(n), by(n), bz(n), tmi(n);
    polygonfields::computeFields(
        pr, pts.data(), n, { gz.data(), gzz.data(), bx.data(), by.data(), bz.data() });
    const Vector3 fhat { 0.1, 0.6, std::sqrt(1 - 0.37) };
    polygonfields::computeTotalField(pr, pts.data(), n, fhat, tmi.data());
    std::vector<double> gzzonly(n);
    polygonfields::computeFields(pr, pts.data(), n, { nullptr, gzzonly.data() });
    for (std::size_t i = 0; i < n; ++i) {
        const polygonfields::Fields f = polygonfields::fieldsAt(pr, pts[i]);
        TOLVANE_COMPARE(gz[i], f.gz, 1e-12);
        TOLVANE_COMPARE(gzz[i], f.gzz, 1e-12);
        TOLVANE_COMPARE(gzzonly[i], f.gzz, 1e-12);
        compareVectors({ bx[i], by[i], bz[i] }, f.b, 1e-12);
        TOLVANE_COMPARE(tmi[i], polygonfields::totalField(pr, pts[i], fhat), 1e-12);
    }
}

// A station on a vertex leaves out the two edges there, in gz as the gravity sum does, and the
// gradient and field stay numbers.
void TestPolygonFields::stationOnAVertex()
{
    const std::vector<Point> v = rectangle(-150, 120, -40, -300);
    PolygonPrismItem item(nullptr);
    item.setCenter(AXIS);
    item.setDensity(2670);
    item.setVertices(v);
    const Prism pr = polygonfields::fromItem(item, { 0.5, 0, -1 });
    const Point p(AXIS.x + 120, AXIS.y + 55.5, AXIS.z - 40);
    const polygonfields::Fields f = polygonfields::fieldsAt(pr, p);
    TOLVANE_COMPARE(f.gz, item.getGravityEffect(p), 1e-12);
    double gz = 0, gzz = 0, bx = 0, by = 0, bz = 0;
    polygonfields::computeFields(pr, &p, 1, { &gz, &gzz, &bx, &by, &bz });
    TOLVANE_COMPARE(gz, f.gz, 1e-12);
    TOLVANE_COMPARE(gzz, f.gzz, 1e-12);
    QVERIFY(std::isfinite(f.b.x) && std::isfinite(f.b.z) && bx == f.b.x && bz == f.b.z);
}

QTEST_GUILESS_MAIN(TestPolygonFields)
#include "tst_polygonfields.moc"
