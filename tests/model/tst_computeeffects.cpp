#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/simdpath.h"
#include "model/sphereitem.h"
#include "tests/support/testsupport.h"
#include <cmath>
#include <limits>
#include <random>

// The batched effects of every kind against the point-by-point reference, on every instruction
// set this processor runs. A value agrees within 1e-12 relative or 1e-12 of the largest magnitude
// in the call (for a cloud of one point mass, whose every station is one pair, within 4e-15
// relative alone: a few units in the last place); the special stations (on a vertex, on an edge,
// inside a prism, at the centre of a body of radius 0, on a point mass, beyond the overflow guards)
// give the reference's value bit for bit.
namespace {

const double PI = 3.14159265358979323846;

// The stations of one call, with the positions of those that must match exactly.
struct Stations
{
    std::vector<Point> points;
    // Indices into points. They stay valid because stations are appended and not removed or
    // reordered.
    std::vector<int> exact;

    // Returns the object itself, so that a row can chain random() and add() within one expression.
    Stations& add(Point p, bool isexact = false)
    {
        // The index is taken before the point is appended, when size() is the position the new
        // point will get: 0 for the first one.
        if (isexact)
            exact.push_back(int(points.size()));
        points.push_back(p);
        return *this;
    }
    // count stations spread uniformly over the box lo..hi.
    Stations& random(unsigned seed, int count, Point lo, Point hi)
    {
        // A fixed seed repeats the same stations from run to run of one build. Another compiler or
        // standard library may draw different coordinates, so a row can rely on the box and the
        // count but not on particular values.
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0, 1);
        // The drawn stations are held to the tolerance, not to exact equality. A caller that wants
        // them exact has to add their positions itself, as prism_data does.
        for (int i = 0; i < count; ++i)
            add(Point(lo.x + (hi.x - lo.x) * u(rng), lo.y + (hi.y - lo.y) * u(rng),
                lo.z + (hi.z - lo.z) * u(rng)));
        return *this;
    }
};

std::vector<SimdPath> supportedPaths()
{
    std::vector<SimdPath> paths;
    // The order decides which path a failure is reported for: where several disagree, the first of
    // them in this list is named.
    for (SimdPath p : { SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512 }) {
        if (isSimdPathSupported(p))
            paths.push_back(p);
    }
    return paths;
}

const char* pathName(SimdPath p)
{
    // Without a default label, a compiler that checks switches over enums can point out an
    // enumerator added later. The return below the switch serves values outside the enumeration.
    switch (p) {
    case SimdPath::Sse2:
        return "SSE2";
    case SimdPath::Avx2:
        return "AVX2";
    case SimdPath::Avx512:
        return "AVX-512";
    }
    return "?";
}

// Empty when computeEffects agrees with getGravityEffect on every path, else the first mismatch.
// rel: the relative tolerance; share: the absolute one as a fraction of the largest magnitude in
// the call.
QString compareWithReference(
    MassItem& body, const Stations& s, double rel = 1e-12, double share = 1e-12)
{
    const std::size_t n = s.points.size();
    std::vector<double> reference(n);
    double largest = 0;
    // The reference is computed once, before a path is chosen in the loop below, so each path is
    // judged against the same numbers. The pass must finish before the comparison starts, because
    // the absolute tolerance depends on the largest magnitude of the whole call.
    for (std::size_t i = 0; i < n; ++i) {
        reference[i] = body.getGravityEffect(s.points[i]);
        // An infinite reference would make largest infinite, and with it the absolute tolerance
        // for the other stations, so the comparison would no longer mean anything. The row fails
        // here instead.
        if (!std::isfinite(reference[i]))
            return QStringLiteral("reference not finite at %1").arg(i);
        // Stays 0 when each reference is 0, or when there are no stations. The absolute tolerance
        // is then 0 too.
        largest = std::max(largest, std::fabs(reference[i]));
    }
    // Turns the list of positions into one flag per station, so a position listed twice does no
    // harm.
    std::vector<bool> exact(n);
    for (int i : s.exact)
        exact[i] = true;
    QString error;
    // After a mismatch the remaining paths still run, but the loop over the stations no longer
    // starts, so the first message is kept.
    for (SimdPath path : supportedPaths()) {
        // This return skips the reset at the end of the function; cleanup() then restores the
        // path.
        if (!setSimdPath(path))
            return QStringLiteral("%1 refused").arg(pathName(path));
        // Anything left unwritten shows as NaN.
        std::vector<double> got(n, std::numeric_limits<double>::quiet_NaN());
        // All stations go in a single call, so the row's station count decides how the work is
        // split into vectors, blocks and threads.
        body.computeEffects(s.points.data(), n, got.data());
        for (std::size_t i = 0; i < n && error.isEmpty(); ++i) {
            const Point& p = s.points[i];
            // A NaN compares unequal even to itself, so an exact station that was left unwritten
            // fails here. For the others share * largest matters where terms cancel: with a
            // largest value of 5 and the default share, a value near 0 may be off by 5e-12.
            const bool ok = exact[i]
                ? got[i] == reference[i]
                : testsupport::close(got[i], reference[i], rel, share * largest);
            // The coordinates are printed with 17 significant digits, enough to read back the same
            // double, so a failing station can be copied into a row of its own.
            if (!ok)
                error = QStringLiteral("%1, station %2 (%3, %4, %5)%6: %7")
                            .arg(pathName(path))
                            .arg(i)
                            .arg(p.x, 0, 'g', 17)
                            .arg(p.y, 0, 'g', 17)
                            .arg(p.z, 0, 'g', 17)
                            .arg(exact[i] ? " exact" : "")
                            .arg(testsupport::describe(got[i], reference[i]));
        }
    }
    setSimdPath(bestSimdPath());
    return error;
}

// Builds section vertices from (x, height) pairs. The height goes into the y of the Point and z
// stays 0, so a vertex (x, y) corresponds to a station at (x, anything, y) when the azimuth is 0.
std::vector<Point> pts(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<Point> v;
    for (auto p : xy)
        v.emplace_back(p.first, p.second, 0);
    return v;
}

// An irregular clockwise polygon around (0, cy): radius between 70 and 130.
std::vector<Point> star(int n, double cy)
{
    std::vector<Point> v;
    for (int i = 0; i < n; ++i) {
        // The negative angle makes the outline run clockwise. For n = 20 and cy = -230, i = 5
        // gives a = -PI/2, sin(3a) = 1 and r = 130, so the vertex is (0, -360); i = 15 gives r =
        // 70 and the vertex (0, -160).
        const double a = -2 * PI * i / n;
        const double r = 100 + 30 * std::sin(3 * a);
        v.emplace_back(r * std::cos(a), cy + r * std::sin(a), 0);
    }
    return v;
}

std::vector<Point> scaled(std::vector<Point> v, double f)
{
    // Sets z to 0 as well as scaling x and y. That suits section vertices; a cloud passed through
    // here ends up flat, in the plane z = 0.
    for (Point& p : v)
        p.set(p.x * f, p.y * f, 0);
    return v;
}

std::vector<Point> reversed(std::vector<Point> v)
{
    // Works on the by-value copy, so the caller's polygon keeps its order. Reversing a clockwise
    // star gives the same shape counter-clockwise.
    std::reverse(v.begin(), v.end());
    return v;
}

// A direction drawn uniformly from the sphere.
Point direction(std::mt19937& rng)
{
    // Three independent normal deviates of equal spread have a joint density that depends on the
    // distance from the origin alone, so dividing by the length leaves a direction with no
    // preferred side. Three uniform deviates would favour the corners of a cube.
    std::normal_distribution<double> d(0, 1);
    const double x = d(rng), y = d(rng), z = d(rng);
    const double n = std::sqrt(x * x + y * y + z * z);
    return Point(x / n, y / n, z / n);
}

// One station at each of the distances from p, in random directions.
Stations around(unsigned seed, Point p, const std::vector<double>& distances)
{
    std::mt19937 rng(seed);
    Stations s;
    for (double r : distances) {
        const Point d = direction(rng);
        // The offset is added to p in double precision, so the real distance matches r closely
        // where p is the origin, but is rounded where r is tiny beside the coordinates of p.
        s.add(Point(p.x + r * d.x, p.y + r * d.y, p.z + r * d.z));
    }
    return s;
}

// 10^e for e from first to last in steps of a quarter.
std::vector<double> decades(int first, int last)
{
    std::vector<double> v;
    // Counting in whole quarters avoids the drift of adding 0.25 repeatedly and includes both
    // ends: decades(4, 9) runs k from 16 to 36 and gives 21 values, 1e4 to 1e9.
    for (int k = 4 * first; k <= 4 * last; ++k)
        v.push_back(std::pow(10.0, k / 4.0));
    return v;
}

std::vector<Point> randomCloud(unsigned seed, int count, double spread, double depth)
{
    std::mt19937 rng(seed);
    // spread is the standard deviation along each axis, not a limit, so some points lie several
    // times as far out. depth shifts z alone.
    std::normal_distribution<double> d(0, spread);
    std::vector<Point> v;
    for (int i = 0; i < count; ++i)
        v.emplace_back(d(rng), d(rng), depth + d(rng));
    return v;
}

}

// Lets QTest store these types in data columns. The macro specialises a Qt template and therefore
// has to stand at global scope, after the anonymous namespace, and before the first addColumn or
// QFETCH that uses the type.
Q_DECLARE_METATYPE(Stations)
Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(std::vector<Point>)

class TestComputeEffects : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after each test function and after each data row, also when the row failed,
    // so a path left behind by an early return does not reach the next row.
    void cleanup() { setSimdPath(bestSimdPath()); }

    // The fallback path runs everywhere, the best one is among those supported, and a path the
    // processor supports can be chosen.
    void paths()
    {
        QVERIFY(isSimdPathSupported(SimdPath::Sse2));
        QVERIFY(isSimdPathSupported(bestSimdPath()));
        for (SimdPath p : supportedPaths()) {
            QVERIFY(setSimdPath(p));
            QCOMPARE(getSimdPath(), p);
        }
    }

    void sphere_data()
    {
        // QTest runs a _data function before the test of the same name. Column names and types
        // have to match the QFETCH lines there, and the values streamed into a row must have the
        // column's type and order: 0.0 for a double column, not 0.
        QTest::addColumn<double>("radius");
        QTest::addColumn<Point>("centre");
        QTest::addColumn<Stations>("stations");
        // With radius 50, the stations (30, -20, -100) and (80, -20, -150) below are both exactly
        // 50 from this centre, one along z and one along x.
        const Point c(30, -20, -150);
        QTest::newRow("random") << 50.0 << c
                                << Stations().random(
                                       1, 500, Point(-1000, -1000, -400), Point(1000, 1000, 100));
        // Inside, on the surface (whichever side the rounding puts it) and at the centre.
        QTest::newRow("inside and on the surface")
            << 50.0 << c
            << Stations()
                   .random(2, 200, Point(0, -50, -180), Point(60, 10, -120))
                   .add(Point(30, -20, -100))
                   .add(Point(80, -20, -150))
                   .add(Point(30, -20, -150), true);
        QTest::newRow("radius 0")
            << 0.0 << c
            << Stations().random(3, 100, Point(-100, -100, -300), Point(100, 100, 0)).add(c, true);
        // A double ends near 1.8e308. The cube of 1e150 passes it, and for 1e200 the square
        // already does, so these stations are marked exact, while 3e7 is still ordinary arithmetic
        // and keeps the tolerance.
        QTest::newRow("far away and beyond the guards")
            << 50.0 << c
            << Stations()
                   .random(4, 50, Point(-1000, -1000, -400), Point(1000, 1000, 100))
                   .add(Point(1e5, 2e5, 3e4))
                   .add(Point(-3e7, 1e6, -1e7))
                   .add(Point(1e150, 0, 0), true)
                   .add(Point(0, 0, 1e305), true)
                   .add(Point(-1e200, 1e200, -1e200), true);
        // The cube of a distance near 4e-90 is about 5e-269 and still a normal double; that of
        // 1e-120 would be 1e-360 and underflows to 0. This is where the exact stations begin.
        // 1e-310 is subnormal before it is even squared.
        QTest::newRow("tiny distances, radius 0") << 0.0 << Point(0, 0, 0)
                                                  << Stations()
                                                         .add(Point(0, 0, 1e-3))
                                                         .add(Point(1e-90, 2e-90, 3e-90))
                                                         .add(Point(0, 0, 1e-120), true)
                                                         .add(Point(0, 0, 1e-200), true)
                                                         .add(Point(1e-310, 0, 0), true);
        QTest::newRow("huge coordinates")
            << 1e3 << Point(4e8, -7e8, -5e4)
            << Stations().random(5, 200, Point(3e8, -8e8, -1e5), Point(5e8, -6e8, 0));
        // Enough work to be shared over threads.
        QTest::newRow("large call")
            << 50.0 << c
            << Stations().random(6, 20000, Point(-1000, -1000, -400), Point(1000, 1000, 100));
    }
    void sphere()
    {
        QFETCH(double, radius);
        QFETCH(Point, centre);
        QFETCH(Stations, stations);
        SphereItem s(nullptr);
        s.setRadius(radius);
        // A negative density covers the sign of the result. The tolerance is unaffected, because
        // largest is taken from absolute values.
        s.setDensity(-420);
        s.setCenter(centre);
        const QString error = compareWithReference(s, stations);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cylinder_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<Point>("centre");
        QTest::addColumn<Stations>("stations");
        const Point c(30, -20, -150);
        QTest::newRow("random, azimuth 35")
            << 40.0 << 35.0 << c
            << Stations().random(7, 500, Point(-1000, -1000, -400), Point(1000, 1000, 100));
        // With azimuth 0 the axis runs along y through x = 30, z = -150. The station (30, 500,
        // -110) is 40 from it, on the surface, and (30, 17, -150) is on the axis, so its value
        // must match exactly.
        QTest::newRow("inside, azimuth 0")
            << 40.0 << 0.0 << c
            << Stations()
                   .random(8, 200, Point(0, -1e4, -180), Point(60, 1e4, -120))
                   .add(Point(30, 500, -110))
                   .add(Point(30, 17, -150), true);
        // With azimuth 90 the axis runs along x, so (1e4, -20, -150) is on it although it is far
        // from the centre point.
        QTest::newRow("radius 0, on the axis")
            << 0.0 << 90.0 << c
            << Stations()
                   .random(9, 100, Point(-100, -100, -300), Point(100, 100, 0))
                   .add(Point(1e4, -20, -150), true)
                   .add(Point(30, -20, -150), true);
        // The row does not say what a negative radius means; it asks that the batched code treats
        // it as the reference does.
        QTest::newRow("negative radius, azimuth -120")
            << -40.0 << -120.0 << c
            << Stations().random(10, 300, Point(-500, -500, -400), Point(500, 500, 100));
        QTest::newRow("far away and beyond the guards")
            << 40.0 << 0.0 << c
            << Stations()
                   .random(11, 50, Point(-1000, -1000, -400), Point(1000, 1000, 100))
                   .add(Point(3e6, 0, -2e6))
                   .add(Point(1e200, 0, 0), true)
                   .add(Point(0, 0, 1e307), true);
        QTest::newRow("large call")
            << 40.0 << 60.0 << c
            << Stations().random(12, 20000, Point(-1000, -1000, -400), Point(1000, 1000, 100));
    }
    void cylinder()
    {
        QFETCH(double, radius);
        QFETCH(double, azimuth);
        QFETCH(Point, centre);
        QFETCH(Stations, stations);
        CylinderItem c(nullptr);
        c.setRadius(radius);
        c.setAzimuth(azimuth);
        c.setDensity(730);
        c.setCenter(centre);
        const QString error = compareWithReference(c, stations);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void prism_data()
    {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<Point>("centre");
        QTest::addColumn<Stations>("stations");
        // With azimuth 0 and the axis point at the origin a station (x, y, z) sits at (x, z) in
        // the section exactly, so it can be put on vertices and edges.
        const Point origin(0, 0, 0);
        const std::vector<Point> star20 = star(20, -230);
        // This local hides the function around() for the rest of the body, so the function cannot
        // be called by its plain name here.
        Stations around;
        around.random(13, 400, Point(-600, -600, -600), Point(600, 600, 50));
        // Inside the star: within 60 of its middle.
        around.random(14, 40, Point(-40, -5, -270), Point(40, 5, -190));
        // The second draw takes positions 400 to 439, after the 400 stations of the first, so
        // these bounds must change together with either count. The corners of its box are sqrt(40²
        // + 40²), about 57, from the star's middle in the section, well within the least radius of
        // 70.
        for (int i = 400; i < 440; ++i)
            around.exact.push_back(i);
        QTest::newRow("20 vertices") << star20 << 0.0 << origin << around;
        QTest::newRow("20 vertices, counter-clockwise")
            << reversed(star20) << 0.0 << origin << around;
        QTest::newRow("360 vertices") << star(360, -230) << 0.0 << origin << around;
        // Turning and moving the section rounds the stations' section coordinates, so none is
        // marked exact here.
        QTest::newRow("20 vertices, azimuth 35, moved")
            << star20 << 35.0 << Point(120, -80, 30)
            << Stations().random(15, 400, Point(-600, -600, -600), Point(600, 600, 50));

        // The L shape has vertical and horizontal edges; its top edge is at the stations' level.
        const std::vector<Point> lshape
            = pts({ { 0, 0 }, { 2, 0 }, { 2, -4 }, { 6, -4 }, { 6, -6 }, { 0, -6 } });
        Stations onl;
        onl.random(16, 200, Point(-10, -5, -10), Point(15, 5, 3));
        for (const Point& v : lshape)
            onl.add(Point(v.x, 3, v.y), true);
        // In the section these are (1, 0) on the top edge, (2, -2) on the vertical edge from (2,
        // 0) to (2, -4), and (4, -6) on the bottom edge.
        onl.add(Point(1, 0, 0), true).add(Point(2, 0, -2), true).add(Point(4, 0, -6), true);
        // In the section (1, -1) lies in the upright part of the L and (5, -5) in its foot.
        onl.add(Point(1, 0, -1), true).add(Point(5, 7, -5), true);
        // On the lines through edges, outside the shape: nothing special.
        onl.add(Point(-3, 0, 0)).add(Point(9, 0, 0)).add(Point(2, 0, 4)).add(Point(-1, 0, -4));
        QTest::newRow("L shape, on vertices, edges and inside") << lshape << 0.0 << origin << onl;

        // Shared by the small polygons below, so the role of a station changes with the row: (1,
        // -1) and (-1, -1) are corners of the square, while (-1, -1) is well away from the polygon
        // whose vertices all equal (1, -1).
        const Stations few = Stations()
                                 .random(17, 100, Point(-5, -5, -8), Point(5, 5, 2))
                                 .add(Point(0, 0, 0))
                                 .add(Point(1, 0, -1), true)
                                 .add(Point(-1, 0, -1), true);
        const std::vector<Point> square = pts({ { -1, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 } });
        QTest::newRow("square") << square << 0.0 << origin << few;
        // The first vertex is given twice and comes once more at the end, which puts edges of zero
        // length both at the start and where the outline closes.
        QTest::newRow("repeated vertices")
            << pts({ { -1, -1 }, { -1, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 }, { -1, -1 } }) << 0.0
            << origin << few;
        QTest::newRow("collinear extra vertex")
            << pts({ { -1, -1 }, { 0, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 } }) << 0.0 << origin
            << few;
        // The outline runs from (1, -1) out to (5, -1) and straight back, so the two edges cover
        // the same segment in opposite directions and enclose nothing beyond the square.
        QTest::newRow("zero-area spike")
            << pts({ { -1, -1 }, { 1, -1 }, { 5, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 } }) << 0.0
            << origin << few;
        // The edges cross at (0, -2) and the two triangles are run round in opposite senses, so
        // the signed areas cancel: the shoelace terms are 4, 2, -4 and -2, with sum 0.
        QTest::newRow("bow tie") << pts({ { -1, -1 }, { 1, -3 }, { 1, -1 }, { -1, -3 } }) << 0.0
                                 << origin << few;
        QTest::newRow("one vertex") << pts({ { 0, -2 } }) << 0.0 << origin << few;
        QTest::newRow("no vertices") << std::vector<Point>() << 0.0 << origin << few;
        QTest::newRow("all vertices equal")
            << pts({ { 1, -1 }, { 1, -1 }, { 1, -1 } }) << 0.0 << origin << few;

        // A vertical edge whose term is -999 exactly: the reference reports it.
        QTest::newRow("critical term")
            << pts({ { -999, 0 }, { -999, -2525.1305660874027 }, { -1500, -1000 } }) << 0.0
            << origin << Stations().add(Point(0, 0, 0), true).add(Point(1, 0, 0));

        QTest::newRow("far away and beyond the guards")
            << star20 << 0.0 << origin
            << Stations()
                   .random(18, 100, Point(-600, -600, -600), Point(600, 600, 50))
                   .add(Point(3000, 0, -2000))
                   .add(Point(-2500, 0, 1000))
                   .add(Point(1e70, 0, 0), true)
                   .add(Point(0, 0, 1e200), true)
                   .add(Point(-1e300, 0, 1e300), true)
                   .add(Point(1e-70, 0, -230), true);
        // The box is the usual one scaled by the same 1e-50, since 600 becomes 6e-48 and 50
        // becomes 5e-49, so the stations surround the star in the same proportions.
        QTest::newRow("tiny polygon")
            << scaled(star20, 1e-50) << 0.0 << origin
            << Stations().random(19, 100, Point(-6e-48, -1, -6e-48), Point(6e-48, 1, 5e-49));
        QTest::newRow("polygon below the kernels' range")
            << scaled(star20, 1e-70) << 0.0 << origin
            << Stations()
                   .random(20, 30, Point(-6e-68, -1, -6e-68), Point(6e-68, 1, 5e-69))
                   .add(Point(0, 0, -1e-65), true);
        QTest::newRow("huge polygon")
            << scaled(star20, 1e50) << 0.0 << origin
            << Stations().random(21, 100, Point(-6e52, -1, -6e52), Point(6e52, 1, 5e51));
        QTest::newRow("large call")
            << star20 << 10.0 << origin
            << Stations().random(22, 20000, Point(-600, -600, -600), Point(600, 600, 50));
    }
    void prism()
    {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(double, azimuth);
        QFETCH(Point, centre);
        QFETCH(Stations, stations);
        PolygonPrismItem p(nullptr);
        p.setDensity(2670);
        p.setAzimuth(azimuth);
        p.setCenter(centre);
        p.setVertices(vertices);
        const QString error = compareWithReference(p, stations);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Prisms between strike limits, finite at both ends or at one.
    void finitePrism_data()
    {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<Point>("centre");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<Stations>("stations");
        const double inf = std::numeric_limits<double>::infinity();
        const Point origin(0, 0, 0);
        const std::vector<Point> star20 = star(20, -230);
        Stations around;
        around.random(31, 400, Point(-600, -900, -600), Point(600, 900, 50));
        around.random(32, 40, Point(-40, -100, -270), Point(40, 100, -190));
        QTest::newRow("20 vertices") << star20 << 0.0 << origin << -300.0 << 500.0 << around;
        QTest::newRow("20 vertices, counter-clockwise")
            << reversed(star20) << 0.0 << origin << -300.0 << 500.0 << around;
        QTest::newRow("360 vertices")
            << star(360, -230) << 0.0 << origin << -300.0 << 500.0 << around;
        QTest::newRow("azimuth 35, moved")
            << star20 << 35.0 << Point(120, -80, 30) << -1000.0 << 200.0 << around;
        QTest::newRow("open towards the start")
            << star20 << 0.0 << origin << -inf << 250.0 << around;
        QTest::newRow("open towards the end") << star20 << 0.0 << origin << -250.0 << inf << around;
        QTest::newRow("very long") << star20 << 0.0 << origin << -1e7 << 1e7 << around;
        QTest::newRow("short") << star20 << 0.0 << origin << 10.0 << 11.0 << around;
        // Stations far beyond either end along the strike, where the parts that vanish far away
        // are summed, mixed in the same vectors with stations nearer or aside.
        Stations far;
        std::mt19937 rng(36);
        std::uniform_real_distribution<double> across(-300, 300), along(7000, 90000), up(-100, 350);
        for (int i = 0; i < 300; ++i) {
            const double sign = i % 2 ? 1 : -1;
            far.add(Point(500000 + across(rng), 7000000 + sign * along(rng), up(rng)));
            if (i % 5 == 0)
                far.add(Point(500000 + across(rng), 7000000 + sign * 3000, up(rng)));
        }
        QTest::newRow("far along the strike")
            << star20 << 0.0 << Point(500000, 7000000, 300) << -300.0 << 500.0 << far;

        const std::vector<Point> lshape
            = pts({ { 0, 0 }, { 2, 0 }, { 2, -4 }, { 6, -4 }, { 6, -6 }, { 0, -6 } });
        Stations onl;
        onl.random(33, 200, Point(-10, -8, -10), Point(15, 8, 3));
        // On vertex lines, edges and in the end faces' planes.
        for (const Point& v : lshape)
            onl.add(Point(v.x, 3, v.y)).add(Point(v.x, 5, v.y)).add(Point(v.x, -7, v.y));
        onl.add(Point(1, 5, 0)).add(Point(2, 0, -2)).add(Point(1, -5, -1)).add(Point(-3, 0, 0));
        QTest::newRow("L shape") << lshape << 0.0 << origin << -5.0 << 5.0 << onl;
        QTest::newRow("L shape, open") << lshape << 0.0 << origin << -5.0 << inf << onl;
        QTest::newRow("repeated vertices")
            << pts({ { -1, -1 }, { -1, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 }, { -1, -1 } }) << 0.0
            << origin << -2.0 << 3.0
            << Stations().random(34, 100, Point(-5, -5, -8), Point(5, 5, 2));
        QTest::newRow("large call")
            << star20 << 10.0 << origin << -400.0 << 300.0
            << Stations().random(35, 20000, Point(-600, -600, -600), Point(600, 600, 50));
    }
    void finitePrism()
    {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(double, azimuth);
        QFETCH(Point, centre);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(Stations, stations);
        PolygonPrismItem p(nullptr);
        p.setDensity(2670);
        p.setAzimuth(azimuth);
        p.setCenter(centre);
        p.setVertices(vertices);
        p.setStrikeLimits(from, to);
        QVERIFY(p.hasStrikeLimits());
        const QString error = compareWithReference(p, stations);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cloud_data()
    {
        QTest::addColumn<std::vector<Point>>("cloud");
        QTest::addColumn<Point>("centre");
        QTest::addColumn<Stations>("stations");
        const Point c(30, -20, 0);
        const std::vector<Point> cloud = randomCloud(23, 500, 80, -300);
        QTest::newRow("random") << cloud << c
                                << Stations().random(
                                       24, 300, Point(-1000, -1000, -50), Point(1000, 1000, 50));
        // Within the cloud, and exactly on some of its points.
        Stations within;
        within.random(25, 100, Point(-100, -100, -400), Point(100, 100, -200));
        // Adds ten stations, for points 0, 50, up to 450. Cloud points are relative to the item's
        // centre, so the centre is added to reach their place.
        for (int i = 0; i < 500; i += 50)
            within.add(Point(c.x + cloud[i].x, c.y + cloud[i].y, c.z + cloud[i].z), true);
        QTest::newRow("within and on points") << cloud << c << within;
        QTest::newRow("far away and beyond the guards")
            << cloud << c
            << Stations()
                   .random(26, 50, Point(-1000, -1000, -50), Point(1000, 1000, 50))
                   .add(Point(4e4, -3e4, 2e4))
                   .add(Point(1e120, 0, 0), true)
                   .add(Point(0, 1e200, -1e200), true);
        // Scaling leaves the cloud in the plane z = 0 with offsets around 1e-110, whose cubes
        // underflow to 0, so both stations have to give exactly what the reference gives.
        QTest::newRow("tiny cloud")
            << scaled(randomCloud(27, 50, 1, -3), 1e-110) << Point(0, 0, 0)
            << Stations().add(Point(0, 0, 0), true).add(Point(1e-110, 0, 0), true);
        // The result array starts as NaN, so computeEffects must write a value for each station
        // even when there is no point to sum over.
        QTest::newRow("empty cloud")
            << std::vector<Point>() << c << Stations().add(Point(0, 0, 0)).add(c);
        QTest::newRow("large call")
            << randomCloud(28, 2000, 80, -300) << c
            << Stations().random(29, 3000, Point(-1000, -1000, -50), Point(1000, 1000, 50));
        // Millimetres to micrometres from some of the points: each dominated by one term.
        Stations close;
        std::mt19937 rng(30);
        for (int i = 0; i < 500; i += 7) {
            // i advances by 7, so i % 4 runs through 0, 3, 2, 1 and r through 1e-3, 1e-6, 1e-5 and
            // 1e-4, which spreads the four distances evenly over the chosen points.
            const double r = std::pow(10.0, -3 - i % 4);
            const Point d = direction(rng);
            close.add(Point(c.x + cloud[i].x + r * d.x, c.y + cloud[i].y + r * d.y,
                c.z + cloud[i].z + r * d.z));
        }
        QTest::newRow("close to points") << cloud << c << close;
        QTest::newRow("far from the cloud")
            << cloud << c << around(31, Point(c.x, c.y, c.z - 300), decades(4, 9));
        // Point masses and stations just past a whole number of vectors, passes and blocks.
        QTest::newRow("uneven counts") << randomCloud(32, 513, 80,
            -300) << c << Stations().random(33, 37, Point(-500, -500, -50), Point(500, 500, 50));
        // 1025 points are one more than 1024, and a single station cannot fill a vector of
        // doubles.
        QTest::newRow("one station") << randomCloud(34, 1025, 80,
            -300) << c << Stations().random(35, 1, Point(-500, -500, -50), Point(500, 500, 50));
    }

    void cloud()
    {
        QFETCH(std::vector<Point>, cloud);
        QFETCH(Point, centre);
        QFETCH(Stations, stations);
        CloudItem c(nullptr);
        c.setPointmass(3.5e9);
        c.setCenter(centre);
        c.setPoints(cloud);
        const QString error = compareWithReference(c, stations);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A cloud of one point mass, so that every station's value is a single pair: each agrees to
    // full double precision, a few units in the last place, from where the reference's r^3
    // underflows to 0 (1e-108 m) through the estimates' ranges (float's at 1e-18 and 1e18 m) to
    // where it overflows (6e102 m). One Newton step too few leaves 1e-14 after a 12-bit estimate.
    void cloudPair_data()
    {
        QTest::addColumn<Point>("point");
        QTest::addColumn<Point>("centre");
        QTest::addColumn<double>("pointmass");
        QTest::addColumn<Stations>("stations");
        const Point origin(0, 0, 0);
        QTest::newRow("1e-170 to 1e110 m")
            << origin << origin << 3.5e9
            << around(36, origin, decades(-170, 110)).add(origin, true);
        // Just inside and outside the bounds of the estimates.
        std::vector<double> bounds;
        for (double b : { 1e-18, 1.0842e-19, 1e18, 1.8447e19, 1e-100, 2.8e-102, 5e99 }) {
            // Each bound is approached from both sides. The distance is rebuilt from rounded
            // coordinates, so the factor 1.0 may land on either side of it; the factors beside it
            // differ by 1e-7, far more than that rounding.
            for (double f : { 0.99, 0.9999999, 1.0, 1.0000001, 1.01 })
                bounds.push_back(b * f);
        }
        QTest::newRow("bounds of the estimates")
            << origin << origin << 3.5e9 << around(37, origin, bounds);
        // Where the coordinates' rounding leaves the differences few bits.
        const Point q(12.5, -40, -310);
        // The position of the point mass itself, centre plus offset: (42.5, -60, -310), exact in
        // binary. Doubles near 310 are about 5.7e-14 apart, so the nearest stations, at 1e-13, are
        // only a step or two away in z.
        const Point at(30 + q.x, -20 + q.y, q.z);
        QTest::newRow("away from the origin")
            << q << Point(30, -20, 0) << 3.5e9 << around(38, at, decades(-13, 9)).add(at, true);
        // 5e-324 is the smallest positive double. The last station has normal coordinates, but
        // their squares, near 1e-320, are subnormal and keep few bits.
        QTest::newRow("subnormal offsets") << origin << origin << 3.5e9
                                           << Stations()
                                                  .add(Point(1e-310, 0, 0), true)
                                                  .add(Point(0, -3e-320, 0), true)
                                                  .add(Point(0, 0, 5e-324), true)
                                                  .add(Point(1e-160, 2e-160, -1e-160));
        // G m itself subnormal, and effects near the largest double.
        QTest::newRow("subnormal effects")
            << origin << origin << 1e-300 << around(39, origin, decades(0, 4));
        // The effect grows as 1/r², so from 1 m down to 1e-8 m it rises by a factor of 1e16.
        // Starting the row at a shorter distance could make the reference infinite, which
        // compareWithReference reports as a failure.
        QTest::newRow("huge effects")
            << origin << origin << 1e300 << around(40, origin, decades(-8, 6));
    }
    void cloudPair()
    {
        QFETCH(Point, point);
        QFETCH(Point, centre);
        QFETCH(double, pointmass);
        QFETCH(Stations, stations);
        CloudItem c(nullptr);
        c.setPointmass(pointmass);
        c.setCenter(centre);
        c.setPoints({ point });
        // The share is 0 because the effects in one call differ by many orders of magnitude.
        // Between 1 m and 1e9 m they fall by about 1e18, so 1e-12 of the largest would exceed the
        // far values entirely and let them pass unchecked.
        const QString error = compareWithReference(c, stations, 4e-15, 0);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestComputeEffects)
#include "tst_computeeffects.moc"
