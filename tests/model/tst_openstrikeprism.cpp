#include "model/polygonprismitem.h"
#include "model/simdpath.h"
#include "tests/support/testsupport.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// Prisms whose outline runs without end across the strike but which end along it: against the
// same outline reaching farther and farther, against the prism without ends, against the closed
// form of a slab infinite across and finite along the strike and in depth, and mirrored.
namespace {

const double G = 6.67408e-11;
const double RHO = 2670;
const double INF = std::numeric_limits<double>::infinity();
const double AZIMUTH = 30;
// The axis point, at UTM coordinates.
const Point AXIS(512345.25, 7012345.5, 0);

std::vector<Point> pts(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<Point> v;
    for (auto p : xy)
        v.emplace_back(p.first, p.second, 0);
    return v;
}

// The station `across` metres to the right of the strike and `along` it from the axis point, at
// height z.
Point station(double across, double along, double z)
{
    const double a = AZIMUTH / 180 * 3.141592653589793;
    return Point(AXIS.x + across * std::cos(a) + along * std::sin(a),
        AXIS.y - across * std::sin(a) + along * std::cos(a), z);
}

std::unique_ptr<PolygonPrismItem> prism(
    const std::vector<Point>& vertices, double from = -INF, double to = INF)
{
    auto p = std::make_unique<PolygonPrismItem>(nullptr);
    p->setCenter(AXIS);
    p->setAzimuth(AZIMUTH);
    p->setDensity(RHO);
    p->setVertices(vertices);
    p->setStrikeLimits(from, to);
    return p;
}

// The effect by the point-by-point path, checked against the batched path of every instruction
// set this processor runs, among other stations.
double effect(PolygonPrismItem& p, Point s)
{
    const double one = p.getGravityEffect(s);
    std::vector<Point> many(41, s);
    for (std::size_t i = 0; i + 1 < many.size(); i += 2)
        many[i] = Point(s.x + 37.5 * double(i), s.y - 11.0 * double(i), s.z);
    std::vector<double> out(many.size());
    const SimdPath best = getSimdPath();
    for (SimdPath path : { SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512 }) {
        if (!setSimdPath(path))
            continue;
        p.computeEffects(many.data(), many.size(), out.data());
        for (std::size_t i = 0; i < many.size(); ++i) {
            const double g = p.getGravityEffect(many[i]);
            if (!(std::abs(out[i] - g) <= 1e-12 * std::abs(g)))
                QTest::qFail(qPrintable(QStringLiteral("batched %1, point by point %2")
                                            .arg(out[i], 0, 'g', 17)
                                            .arg(g, 0, 'g', 17)),
                    __FILE__, __LINE__);
        }
    }
    setSimdPath(best);
    return one;
}

}

Q_DECLARE_METATYPE(std::vector<Point>)

class TestOpenStrikePrism : public QObject
{
    Q_OBJECT

private slots:
    // The outline with its infinite vertices at -L and +L is a finite prism. Where the rays'
    // vertices keep their neighbours' depth, what it lacks is the part beyond L: for a slab of
    // thickness t down to depth z, strike length l and L - d beyond the station, less than
    // G rho t z l / (2 (L - d)^2) on each side (the integrand z / r^3 is below z / x^3). Beyond
    // 1e8 m the finite prism's own terms lose more digits than that bound leaves.
    void limitOfFarVertices_data()
    {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<double>("along");
        QTest::addColumn<double>("sides");
        const std::vector<Point> east
            = pts({ { 250, -300 }, { INF, -300 }, { INF, -1100 }, { 250, -1100 } });
        const std::vector<Point> layer = pts({ { -INF, -300 }, { -500, -300 }, { 0, -250 },
            { 500, -300 }, { INF, -300 }, { INF, -1100 }, { -INF, -1100 } });
        // Two layers on the west side, one pinching out into the other.
        const std::vector<Point> tongues = pts({ { 400, -200 }, { -INF, -200 }, { -INF, -500 },
            { -300, -500 }, { -300, -650 }, { -INF, -650 }, { -INF, -900 }, { 600, -900 } });
        QTest::newRow("slab to the east, middle") << east << 1500.0 << 1.0;
        QTest::newRow("slab to the east, beyond the end") << east << 6200.0 << 1.0;
        QTest::newRow("layer, middle") << layer << 700.0 << 2.0;
        QTest::newRow("layer, above the end") << layer << 5000.0 << 2.0;
        QTest::newRow("layer, before the start") << layer << -4100.0 << 2.0;
        QTest::newRow("tongues, middle") << tongues << 123.0 << 2.0;
    }
    void limitOfFarVertices()
    {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(double, along);
        QFETCH(double, sides);
        const double from = -3000, to = 5000;
        const Point s = station(-125, along, 35);
        const double gopen = effect(*prism(vertices, from, to), s);
        QVERIFY(gopen > 1e-6);
        for (const double L : { 1e5, 1e6, 1e7, 1e8 }) {
            std::vector<Point> far = vertices;
            for (Point& v : far) {
                if (std::isinf(v.x))
                    v.x = v.x > 0 ? L : -L;
            }
            const double gfar = prism(far, from, to)->getGravityEffect(s);
            const double bound
                = sides * G * RHO * 800 * 1135 * (to - from) / (2 * (L - 125) * (L - 125));
            QVERIFY2(std::abs(gfar - gopen) <= bound + 1e-13 * gopen,
                qPrintable(QStringLiteral("L %1: %2 against %3")
                               .arg(L)
                               .arg(gfar, 0, 'g', 17)
                               .arg(gopen, 0, 'g', 17)));
        }
    }

    // A long strike is the prism without ends, less what lies beyond the ends: for the layer of
    // thickness t down to depth z no more than 2 G rho t z / (Y - s) each side, Y - s along the
    // strike from the station (the slab beyond an end pulls 2 G rho times the integral over
    // depth of pi / 2 - atan(Y / z) < z / Y).
    void longStrike_data()
    {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("along");
        const std::vector<Point> layer
            = pts({ { -INF, -300 }, { 0, -250 }, { INF, -300 }, { INF, -1100 }, { -INF, -1100 } });
        const std::vector<Point> step = pts(
            { { 250, -300 }, { INF, -300 }, { INF, -1100 }, { -400, -1100 }, { -300, -700 } });
        QTest::newRow("layer over the axis") << layer << 0.0 << 0.0;
        QTest::newRow("layer, 30 km off the middle") << layer << 23456.5 << 30000.0;
        QTest::newRow("step, west of its edge") << step << -2000.0 << -1500.0;
        QTest::newRow("step, over it") << step << 8000.0 << 777.0;
    }
    void longStrike()
    {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(double, across);
        QFETCH(double, along);
        const double Y = 1e7;
        const Point s = station(across, along, 12.5);
        const double g = effect(*prism(vertices, -Y, Y), s);
        const double g2 = prism(vertices)->getGravityEffect(s);
        const double bound = 2 * 2 * G * RHO * 850 * 1112.5 / (Y - std::abs(along));
        QVERIFY2(g <= g2 && g2 - g <= bound,
            qPrintable(QStringLiteral("%1 against %2 without ends")
                           .arg(g, 0, 'g', 17)
                           .arg(g2, 0, 'g', 17)));
    }

    // A layer from -inf to +inf, depths z1 to z2 below the station and y1 to y2 along the strike
    // from it: the line mass across the strike at (y, z) pulls 2 G rho z / (y^2 + z^2), whose
    // integral over y is atan(y / z) and that over z z atan(y / z) + (y / 2) ln(y^2 + z^2).
    void finiteLayer_data()
    {
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("along");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::newRow("over the middle") << 0.0 << 0.0 << 0.0 << -2500.0 << 4000.0;
        QTest::newRow("far east, on a hill") << 45678.25 << 1234.5 << 612.4 << -2500.0 << 4000.0;
        QTest::newRow("above the end") << -300.0 << 4000.0 << 15.0 << -2500.0 << 4000.0;
        QTest::newRow("beyond the end") << -300.0 << 5200.0 << 15.0 << -2500.0 << 4000.0;
        QTest::newRow("far beyond the start") << 80.0 << -90000.0 << 40.0 << -2500.0 << 4000.0;
        QTest::newRow("a narrow strip") << 10.0 << 3.0 << 0.0 << -0.5 << 0.75;
        QTest::newRow("a long one") << 10.0 << 3.0 << 0.0 << -3e6 << 2e6;
        // In a borehole through the layer, 50 m below its top: the part above pulls up.
        QTest::newRow("inside it") << 6543.5 << 100.0 << -200.0 << -2500.0 << 4000.0;
        QTest::newRow("below it") << -25.0 << 100.0 << -650.0 << -2500.0 << 4000.0;
        QTest::newRow("on its top") << 777.0 << 100.0 << -150.0 << -2500.0 << 4000.0;
    }
    void finiteLayer()
    {
        QFETCH(double, across);
        QFETCH(double, along);
        QFETCH(double, height);
        QFETCH(double, from);
        QFETCH(double, to);
        const double top = -150, bottom = -400;
        const std::vector<Point> layer
            = pts({ { -INF, top }, { INF, top }, { INF, bottom }, { -INF, bottom } });
        // The two depths at one y, their logarithms as one.
        const long double z1 = height - top, z2 = height - bottom;
        auto f = [&](long double y) {
            return z2 * std::atan(y / z2) - z1 * std::atan(y / z1)
                + y / 2 * std::log1p((z2 * z2 - z1 * z1) / (y * y + z1 * z1));
        };
        const long double y1 = from - along, y2 = to - along;
        const long double expected = 2 * (long double)(G)*RHO * (f(y2) - f(y1));
        const double g = effect(*prism(layer, from, to), station(across, along, height));
        TOLVANE_COMPARE(g, double(expected), 1e-12);
        // Entered the other way round, the same.
        std::vector<Point> back = layer;
        std::reverse(back.begin(), back.end());
        TOLVANE_COMPARE(effect(*prism(back, from, to), station(across, along, height)),
            double(expected), 1e-12);
    }

    // Mirrored across the strike, the prism gives the mirrored profile; with one end at
    // infinity, the three parts of the strike add up to the prism without ends.
    void mirroredAndSplit_data()
    {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("along");
        const std::vector<Point> wedge
            = pts({ { -200, -300 }, { INF, -300 }, { INF, -900 }, { 150, -1200 }, { -400, -700 } });
        const std::vector<Point> layer = pts({ { -INF, -300 }, { 100, -250 }, { INF, -300 },
            { INF, -1100 }, { 700, -1000 }, { -INF, -1100 } });
        QTest::newRow("wedge over its edge") << wedge << -150.0 << 400.0;
        QTest::newRow("wedge far over it") << wedge << 20000.0 << 3500.0;
        QTest::newRow("wedge beyond the end") << wedge << 1000.0 << 9000.0;
        QTest::newRow("layer") << layer << 345.0 << -2999.0;
        QTest::newRow("layer beyond the start") << layer << -5000.0 << -8000.0;
    }
    void mirroredAndSplit()
    {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(double, across);
        QFETCH(double, along);
        const double from = -3000, to = 5000;
        std::vector<Point> mirrored = vertices;
        for (Point& v : mirrored)
            v.x = -v.x;
        const double g = effect(*prism(vertices, from, to), station(across, along, 20));
        TOLVANE_COMPARE(effect(*prism(mirrored, from, to), station(-across, along, 20)), g, 1e-12);
        QVERIFY(g > 0);
        const double before = effect(*prism(vertices, -INF, from), station(across, along, 20));
        const double after = effect(*prism(vertices, to, INF), station(across, along, 20));
        TOLVANE_COMPARE(before + g + after,
            prism(vertices)->getGravityEffect(station(across, along, 20)), 1e-12);
    }
};

QTEST_GUILESS_MAIN(TestOpenStrikePrism)
#include "tst_openstrikeprism.moc"
