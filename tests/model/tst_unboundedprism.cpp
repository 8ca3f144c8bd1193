#include "model/polygongeometry.h"
#include "model/polygonprismitem.h"
#include "model/simdpath.h"
#include "tests/support/testsupport.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

// Prisms whose outline runs without end across the strike, against the textbook closed forms of
// the Bouguer slab and of the semi-infinite (faulted) slab, and against finite outlines that
// reach farther and farther.
namespace {

const double G = 6.67408e-11;
const double RHO = 2670;
const double INF = std::numeric_limits<double>::infinity();
const long double PI = 3.141592653589793238462643383279502884L;
// The axis point, at UTM coordinates.
const Point AXIS(512345.25, 7012345.5, 0);

std::vector<Point> pts(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<Point> v;
    for (auto p : xy)
        v.emplace_back(p.first, p.second, 0);
    return v;
}

std::vector<Point> reversed(std::vector<Point> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

// The station `across` metres east of the axis point (the strike runs north) and at height z.
Point station(double across, double z)
{
    return Point(AXIS.x + across, AXIS.y + 777.125, z);
}

// The slab between depths z1 < z2 below the station that runs from d metres behind the station
// (d = station - edge) to infinity: 2 G rho times the integral over depth of pi / 2 + atan(d / z),
// that is (pi / 2) (z2 - z1) + [z atan(d / z) + (d / 2) ln(d^2 + z^2)] from z1 to z2, for 0 < z1.
long double semiInfinite(long double d, long double z1, long double z2)
{
    auto f = [d](long double z) { return z * std::atan(d / z) + d / 2 * std::log(d * d + z * z); };
    return 2 * (long double)(G)*RHO * (PI / 2 * (z2 - z1) + f(z2) - f(z1));
}

std::unique_ptr<PolygonPrismItem> prism(const std::vector<Point>& vertices)
{
    auto p = std::make_unique<PolygonPrismItem>(nullptr);
    p->setCenter(AXIS);
    p->setAzimuth(0);
    p->setDensity(RHO);
    p->setVertices(vertices);
    return p;
}

// The effect at the station by the point-by-point path, and the one farthest from it of the
// batched kernels of every instruction set this processor runs.
std::pair<double, double> both(PolygonPrismItem& p, Point s)
{
    const double one = p.getGravityEffect(s);
    double worst = one;
    std::vector<Point> many(37, s);
    std::vector<double> out(many.size());
    const SimdPath best = getSimdPath();
    for (SimdPath path : { SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512 }) {
        if (!setSimdPath(path))
            continue;
        p.computeEffects(many.data(), many.size(), out.data());
        for (double g : out) {
            if (!(std::abs(g - one) <= std::abs(worst - one)))
                worst = g;
        }
    }
    setSimdPath(best);
    return { one, worst };
}

QString text(const std::vector<Point>& v)
{
    QStringList parts;
    for (const Point& p : v)
        parts << QStringLiteral("(%1, %2)").arg(p.x).arg(p.y);
    return parts.join(QLatin1Char(' '));
}

}

Q_DECLARE_METATYPE(std::vector<Point>)

class TestUnboundedPrism : public QObject
{
    Q_OBJECT

private slots:
    // A layer from -inf to +inf of thickness t pulls 2 pi G rho t at every station above it,
    // whatever the station's place and height; inside it, the part above pulls up.
    void bouguerSlab_data()
    {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("expected");
        const std::vector<Point> layer
            = pts({ { -INF, -150 }, { INF, -150 }, { INF, -400 }, { -INF, -400 } });
        const double slab = 2 * double(PI) * G * RHO * 250;
        QTest::newRow("over the axis") << layer << 0.0 << 0.0 << slab;
        QTest::newRow("east, on a hill") << layer << 3456.75 << 612.4 << slab;
        QTest::newRow("far west, high") << layer << -98765.5 << 2500.0 << slab;
        QTest::newRow("entered the other way") << reversed(layer) << 12.5 << 35.0 << slab;
        QTest::newRow("starting on the right")
            << pts({ { INF, -400 }, { -INF, -400 }, { -INF, -150 }, { INF, -150 } }) << -20.0 << 0.0
            << slab;
        // Further vertices at infinity on one side change nothing.
        QTest::newRow("three at +inf")
            << pts({ { -INF, -150 }, { INF, -150 }, { INF, -275 }, { INF, -400 }, { -INF, -400 } })
            << 700.0 << 100.0 << slab;
        QTest::newRow("station inside, 100 m below the top")
            << layer << 1500.0 << -250.0 << 2 * double(PI) * G * RHO * (150 - 100);
        QTest::newRow("station below") << layer << 0.0 << -1000.0 << -slab;
    }
    void bouguerSlab()
    {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(double, across);
        QFETCH(double, height);
        QFETCH(double, expected);
        auto p = prism(vertices);
        const auto [one, batched] = both(*p, station(across, height));
        TOLVANE_COMPARE(one, expected, 2e-15);
        TOLVANE_COMPARE(batched, expected, 2e-15);
    }

    // A slab that ends at x0 and runs on to one side, against its closed form, the station on
    // either side of the end, above and level with the slab's top.
    void semiInfiniteSlab_data()
    {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("expected");
        // The end at 250 m east of the axis, 300 to 1100 m below it.
        const std::vector<Point> east
            = pts({ { 250, -300 }, { INF, -300 }, { INF, -1100 }, { 250, -1100 } });
        const std::vector<Point> west
            = pts({ { -250, -300 }, { -250, -1100 }, { -INF, -1100 }, { -INF, -300 } });
        // One infinite vertex between the two rays: its own depth does not count.
        const std::vector<Point> tip = pts({ { 250, -300 }, { INF, -5000 }, { 250, -1100 } });
        for (const double across : { -4000.0, 0.0, 250.0, 251.5, 3000.0 }) {
            for (const double height : { 0.0, 455.5 }) {
                const double d = across - 250;
                const double g = double(semiInfinite(d, 300 + height, 1100 + height));
                const QByteArray at = QByteArray::number(across) + " " + QByteArray::number(height);
                QTest::newRow("east " + at) << east << across << height << g;
                QTest::newRow("east reversed " + at) << reversed(east) << across << height << g;
                QTest::newRow("tip " + at) << tip << across << height << g;
                // The mirror image, seen from the mirrored station.
                QTest::newRow("west " + at) << west << -across << height << g;
            }
        }
    }
    void semiInfiniteSlab()
    {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(double, across);
        QFETCH(double, height);
        QFETCH(double, expected);
        auto p = prism(vertices);
        const auto [one, batched] = both(*p, station(across, height));
        TOLVANE_COMPARE(one, expected, 4e-15);
        TOLVANE_COMPARE(batched, expected, 4e-15);
    }

    // Replacing inf by L, the finite prism approaches the unbounded one as L grows: what a slab
    // lacks is the part beyond L, less than 2 G rho t z / (L - d) on each side for a slab of
    // thickness t at depths up to z. With the far vertex at another depth than its neighbours the
    // difference still goes to 0, more slowly (as ln L / L).
    void limitOfFarVertices_data()
    {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<double>("bound");
        const double tz = 2 * G * RHO * 800 * 1135;
        QTest::newRow("slab to the east")
            << pts({ { 250, -300 }, { INF, -300 }, { INF, -1100 }, { 250, -1100 } }) << tz;
        QTest::newRow("layer") << pts({ { -INF, -300 }, { INF, -300 }, { INF, -1100 },
            { -INF, -1100 } }) << 2 * tz;
        QTest::newRow("far vertex deeper")
            << pts({ { 250, -300 }, { INF, -5000 }, { 250, -1100 } }) << 0.0;
        QTest::newRow("far vertex above")
            << pts({ { 250, -300 }, { INF, 800 }, { 250, -1100 } }) << 0.0;
    }
    void limitOfFarVertices()
    {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(double, bound);
        const Point s = station(-125, 35);
        const double gopen = prism(vertices)->getGravityEffect(s);
        double last = INF;
        for (const double L : { 1e5, 1e6, 1e7, 1e8, 1e9, 1e10 }) {
            std::vector<Point> far = vertices;
            for (Point& v : far) {
                if (std::isinf(v.x))
                    v.x = v.x > 0 ? L : -L;
            }
            const double diff = std::abs(prism(far)->getGravityEffect(s) - gopen);
            if (bound > 0)
                QVERIFY2(diff < bound / (L - 375), qPrintable(QString::number(diff)));
            QVERIFY2(diff < 0.2 * last, qPrintable(QString::number(diff)));
            last = diff;
        }
        QVERIFY2(last < 1e-5 * gopen, qPrintable(QString::number(last / gopen)));
    }

    // The sign of the area of an unbounded outline is its turn; its cut at a reach has the same
    // edges; a ray that meets a finite edge is a crossing, named by the vertices.
    void outlineGeometry()
    {
        const std::vector<Point> east
            = pts({ { 250, -300 }, { INF, -300 }, { INF, -1100 }, { 250, -1100 } });
        QCOMPARE(twiceSignedArea(east), -INF);
        QCOMPARE(twiceSignedArea(reversed(east)), INF);
        const QString cut
            = text(pts({ { 250, -300 }, { 5000, -300 }, { 5000, -1100 }, { 250, -1100 } }));
        QCOMPARE(text(boundedOutline(east, 5000)), cut);
        QCOMPARE(text(boundedOutline(pts({ { 250, -300 }, { INF, -5000 }, { 250, -1100 } }), 5000)),
            cut);
        QCOMPARE(text(boundedOutline(
                     pts({ { -INF, -150 }, { INF, -150 }, { INF, -400 }, { -INF, -400 } }), 5000)),
            text(pts({ { -5000, -150 }, { 5000, -150 }, { 5000, -400 }, { -5000, -400 } })));
        QVERIFY(!selfCrossing(east));
        // The ray at -300 runs through the edge from (500, 0) down to (500, -600).
        const std::vector<Point> hooked = pts({ { 250, -300 }, { INF, -300 }, { INF, -1100 },
            { 250, -1100 }, { 250, -700 }, { 500, -600 }, { 500, 0 }, { 0, 0 } });
        QCOMPARE(selfCrossing(hooked), std::optional(std::pair(0, 5)));
        QVERIFY(PolygonPrismItem::unboundedProblem(east, -INF, INF).isEmpty());
        QVERIFY(PolygonPrismItem::unboundedProblem(east, -INF, 2000).isEmpty());
        QVERIFY(!PolygonPrismItem::unboundedProblem(
            pts({ { -INF, -1 }, { INF, -2 }, { INF, -9 }, { -INF, -9 } }), -300, 2000)
                     .isEmpty());
        QVERIFY(
            !unboundedOutlineProblem(pts({ { -INF, -1 }, { INF, -2 }, { INF, -9 }, { -INF, -9 } }))
                 .isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUnboundedPrism)
#include "tst_unboundedprism.moc"
