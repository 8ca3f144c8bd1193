#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/simdpath.h"
#include "model/sphereitem.h"
#include "tests/support/testsupport.h"
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(Point)

// Under a reference density a body holds a rock density and pulls with its contrast: its effect
// is that of the same body whose density is the contrast, on the point-by-point path and on the
// batched one of every instruction set, near the body and far off (a prism's far series), for a
// prism whose outline runs to infinity too.
namespace {

const double PI = 3.14159265358979323846;
const double G = 6.67408e-11;

enum Kind { Sphere, Cylinder, Prism, FinitePrism, OpenPrism, OpenFinitePrism };

// A body of the kind under a survey around (500 500, 7 000 000) in UTM metres.
std::unique_ptr<MassItem> makeBody(int kind, double density, std::optional<double> reference)
{
    std::unique_ptr<MassItem> body;
    switch (kind) {
    case Sphere: {
        auto* s = new SphereItem(nullptr);
        s->setCenter(Point(500200, 7000050, -300));
        s->setRadius(100);
        body.reset(s);
        break;
    }
    case Cylinder: {
        auto* c = new CylinderItem(nullptr);
        c->setCenter(Point(500800, 7000000, -200));
        c->setRadius(50);
        c->setAzimuth(30);
        body.reset(c);
        break;
    }
    case Prism:
    case FinitePrism: {
        auto* p = new PolygonPrismItem(nullptr);
        p->setCenter(Point(500500, 7000000, -300));
        p->setAzimuth(10);
        p->setVertices(
            { Point(-100, 0, 0), Point(100, 0, 0), Point(130, -100, 0), Point(-130, -100, 0) });
        if (kind == FinitePrism)
            p->setStrikeLimits(-400, 250);
        body.reset(p);
        break;
    }
    case OpenPrism:
    case OpenFinitePrism: {
        // A layer under the whole survey, thicker in the middle: its sides run to infinity; the
        // finite one ends 2 km before the survey line and 1.5 km past it.
        const double inf = std::numeric_limits<double>::infinity();
        auto* p = new PolygonPrismItem(nullptr);
        p->setCenter(Point(500500, 7000000, -300));
        p->setVertices({ Point(-inf, 0, 0), Point(0, 60, 0), Point(inf, 0, 0), Point(inf, -100, 0),
            Point(-inf, -100, 0) });
        if (kind == OpenFinitePrism)
            p->setStrikeLimits(-2000, 1500);
        body.reset(p);
        break;
    }
    }
    body->setDensity(density);
    body->setReferenceDensity(reference);
    return body;
}

// Stations along the survey line at the surface and on a hill, and some far away (tens of
// kilometres: beyond the reach of a finite prism's series).
std::vector<Point> stations()
{
    std::vector<Point> p;
    for (int i = 0; i <= 60; ++i)
        p.emplace_back(499900 + 25.0 * i, 7000000 + 3.0 * i, i % 7 == 0 ? 35.5 : 0.0);
    for (int i = 0; i < 20; ++i)
        p.emplace_back(500500 + 40000 + 900.0 * i, 7000000 - 30000 + 500.0 * i, 120);
    return p;
}

std::vector<SimdPath> supportedPaths()
{
    std::vector<SimdPath> paths;
    for (SimdPath path : { SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512 })
        if (isSimdPathSupported(path))
            paths.push_back(path);
    return paths;
}

// The batched effects on one instruction set.
std::vector<double> batched(MassItem& body, const std::vector<Point>& points, SimdPath path)
{
    setSimdPath(path);
    std::vector<double> out(points.size(), std::nan(""));
    body.computeEffects(points.data(), points.size(), out.data());
    setSimdPath(bestSimdPath());
    return out;
}

}

class TestReferenceDensity : public QObject
{
    Q_OBJECT

private:
    static void kinds()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("density");
        QTest::addColumn<double>("reference");
        QTest::newRow("sphere denser") << int(Sphere) << 2950.0 << 2670.0;
        QTest::newRow("sphere lighter") << int(Sphere) << 2200.0 << 2670.0;
        QTest::newRow("cylinder denser") << int(Cylinder) << 3100.0 << 2670.0;
        QTest::newRow("cylinder reference 0") << int(Cylinder) << -350.0 << 0.0;
        QTest::newRow("prism lighter") << int(Prism) << 2170.0 << 2670.0;
        QTest::newRow("prism negative reference") << int(Prism) << 400.0 << -250.0;
        QTest::newRow("finite prism denser") << int(FinitePrism) << 2890.0 << 2600.0;
        QTest::newRow("finite prism lighter") << int(FinitePrism) << 2000.0 << 2670.0;
        QTest::newRow("open prism denser") << int(OpenPrism) << 2750.0 << 2670.0;
        QTest::newRow("open prism lighter") << int(OpenPrism) << 2400.0 << 2670.0;
        QTest::newRow("open finite prism denser") << int(OpenFinitePrism) << 2750.0 << 2670.0;
        QTest::newRow("open finite prism lighter") << int(OpenFinitePrism) << 2400.0 << 2670.0;
    }

private slots:

    // The effect under the reference is the effect of the contrast, on every path.
    void contrastIsTheEffectiveDensity_data() { kinds(); }
    void contrastIsTheEffectiveDensity()
    {
        QFETCH(int, kind);
        QFETCH(double, density);
        QFETCH(double, reference);
        const std::unique_ptr<MassItem> rock = makeBody(kind, density, reference);
        const std::unique_ptr<MassItem> contrast
            = makeBody(kind, density - reference, std::nullopt);
        const std::unique_ptr<MassItem> plain = makeBody(kind, density, std::nullopt);
        const std::vector<Point> points = stations();
        double largest = 0;
        for (const Point& p : points) {
            const double expected = contrast->getGravityEffect(p);
            TOLVANE_COMPARE_EXACT(rock->getGravityEffect(p), expected);
            largest = std::max(largest, std::abs(expected));
        }
        // The reference changes what the body pulls with.
        if (reference != 0)
            QVERIFY(rock->getGravityEffect(points[12]) != plain->getGravityEffect(points[12]));
        for (SimdPath path : supportedPaths()) {
            const std::vector<double> got = batched(*rock, points, path);
            const std::vector<double> expected = batched(*contrast, points, path);
            for (std::size_t i = 0; i < points.size(); ++i) {
                TOLVANE_COMPARE_EXACT(got[i], expected[i]);
                // And the batched value is the point-by-point one.
                TOLVANE_COMPARE_ABS(
                    got[i], contrast->getGravityEffect(points[i]), 1e-12 * largest + 1e-300);
            }
        }
    }

    // A body of the reference's density pulls with nothing, on every path.
    void referenceDensityGivesZero_data() { kinds(); }
    void referenceDensityGivesZero()
    {
        QFETCH(int, kind);
        QFETCH(double, density);
        const std::unique_ptr<MassItem> body = makeBody(kind, density, density);
        const std::vector<Point> points = stations();
        for (const Point& p : points)
            QCOMPARE(body->getGravityEffect(p), 0.0);
        for (SimdPath path : supportedPaths())
            for (double g : batched(*body, points, path))
                QCOMPARE(g, 0.0);
    }

    // The sphere against its closed form, G M z / r^3 with M the contrast's mass, outside and
    // inside (G 4/3 pi (rho - rho0) z).
    void sphereClosedForm_data()
    {
        QTest::addColumn<double>("density");
        QTest::addColumn<double>("reference");
        QTest::addColumn<Point>("station");
        QTest::newRow("above, denser") << 2950.0 << 2670.0 << Point(500200, 7000050, 0);
        QTest::newRow("aside, lighter") << 2300.0 << 2670.0 << Point(500650, 6999800, 42.5);
        QTest::newRow("far, denser") << 3300.0 << 2670.0 << Point(512000, 7009000, 0);
        QTest::newRow("inside") << 3000.0 << 2670.0 << Point(500230, 7000060, -280);
    }
    void sphereClosedForm()
    {
        QFETCH(double, density);
        QFETCH(double, reference);
        QFETCH(Point, station);
        const std::unique_ptr<MassItem> body = makeBody(Sphere, density, reference);
        const double dx = station.x - 500200, dy = station.y - 7000050, dz = station.z + 300;
        const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double contrast = density - reference;
        const double expected = r >= 100
            ? G * (4.0 / 3.0 * PI * 100 * 100 * 100 * contrast) * dz / (r * r * r)
            : G * 4.0 / 3.0 * PI * contrast * dz;
        TOLVANE_COMPARE(body->getGravityEffect(station), expected, 1e-12);
        for (SimdPath path : supportedPaths())
            TOLVANE_COMPARE(batched(*body, { station }, path)[0], expected, 1e-12);
    }

    // A cloud holds a point mass, not a density: no reference changes its pull.
    void cloudTakesNoReference()
    {
        CloudItem cloud(nullptr);
        cloud.setPoints({ Point(0, 0, 0), Point(20, 0, -10), Point(-20, 5, 10) });
        cloud.setCenter(Point(500900, 7000000, -600));
        cloud.setPointmass(5.76e8);
        const std::vector<Point> points = stations();
        std::vector<double> before;
        for (const Point& p : points)
            before.push_back(cloud.getGravityEffect(p));
        cloud.setReferenceDensity(2670.0);
        for (std::size_t i = 0; i < points.size(); ++i)
            TOLVANE_COMPARE_EXACT(cloud.getGravityEffect(points[i]), before[i]);
        for (SimdPath path : supportedPaths()) {
            const std::vector<double> got = batched(cloud, points, path);
            for (std::size_t i = 0; i < points.size(); ++i)
                TOLVANE_COMPARE(got[i], before[i], 1e-12);
        }
    }

    // The reference is the document's: two bodies that differ only in it are the same state, and
    // taking another body's state keeps no density of its own apart from the one it is given.
    void referenceIsNoPartOfTheState()
    {
        const std::unique_ptr<MassItem> a = makeBody(Sphere, 2900, 2670.0);
        const std::unique_ptr<MassItem> b = makeBody(Sphere, 2900, std::nullopt);
        QVERIFY(a->sameState(*b));
        const std::unique_ptr<MassItem> c = makeBody(Sphere, 2500, std::nullopt);
        QVERIFY(!a->sameState(*c));
        // A detached copy, as the density fit evaluates, keeps the reference it was made under.
        const std::unique_ptr<MassItem> copy(a->cloneDetached());
        QCOMPARE(copy->referenceDensity(), std::optional<double>(2670.0));
        TOLVANE_COMPARE_EXACT(copy->getGravityEffect(Point(500200, 7000050, 0)),
            a->getGravityEffect(Point(500200, 7000050, 0)));
    }
};

QTEST_GUILESS_MAIN(TestReferenceDensity)
#include "tst_referencedensity.moc"
