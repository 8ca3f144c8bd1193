#include "model/polygongeometry.h"
#include "model/polygonprismitem.h"
#include "tests/support/testsupport.h"
#include <algorithm>
#include <cmath>
#include <random>

// The orientation and the self-intersection test of polygons, on shapes whose answers are seen
// by eye: areas by counting unit squares, crossings by drawing.
namespace {

// Takes x and y pairs and sets z to 0, as the shapes are flat.
std::vector<Point> pts(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<Point> v;
    for (auto p : xy)
        v.emplace_back(p.first, p.second, 0);
    return v;
}

// Takes its argument by value, so the shared constants below are not changed.
std::vector<Point> reversed(std::vector<Point> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

// Every pair of edges, the way one checks by hand: the answer the sweep must give.
bool meetsBruteForce(const std::vector<Point>& v)
{
    const std::size_t n = v.size();
    auto cross = [](const Point& o, const Point& a, const Point& b) {
        const double c = (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
        return (c > 0) - (c < 0);
    };
    auto within = [](const Point& a, const Point& b, const Point& c) {
        return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y
            && c.y <= std::max(a.y, b.y);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Point &a = v[i], &b = v[(i + 1) % n], &c = v[(i + 2) % n];
        // Two consecutive edges meet only at their joint unless the second turns straight back.
        if (cross(a, b, c) == 0 && (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0)
            return true;
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            const Point &p = v[j], &q = v[(j + 1) % n];
            const int d1 = cross(a, b, p), d2 = cross(a, b, q), d3 = cross(p, q, a),
                      d4 = cross(p, q, b);
            if (d1 * d2 < 0 && d3 * d4 < 0)
                return true;
            if ((d1 == 0 && within(a, b, p)) || (d2 == 0 && within(a, b, q))
                || (d3 == 0 && within(p, q, a)) || (d4 == 0 && within(p, q, b)))
                return true;
        }
    }
    return false;
}

// A contractor's outline of a lens: n vertices round an ellipse 2 km by 300 m with a wavy rim,
// at UTM-sized offsets, clockwise.
std::vector<Point> lens(int n)
{
    std::vector<Point> v;
    for (int i = 0; i < n; ++i) {
        const double a = -2 * M_PI * i / n;
        const double r = 1 + 0.05 * std::sin(37 * a);
        v.emplace_back(512000 + 1000 * r * std::cos(a), -1500 + 150 * r * std::sin(a), 0);
    }
    return v;
}

// The square has side 2 and area 4. The L splits into 2 by 6 and 4 by 2, area 20. Doubled, these
// give the 8 and 40 expected below.
const std::vector<Point> square = pts({ { -1, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 } });
const std::vector<Point> lshape
    = pts({ { 0, 0 }, { 2, 0 }, { 2, -4 }, { 6, -4 }, { 6, -6 }, { 0, -6 } });

}

// Lets QTest hold vertex lists in its columns; it must stand at global scope, ahead of the
// addColumn and QFETCH calls that use the type.
Q_DECLARE_METATYPE(std::vector<Point>)

class TestPolygonGeometry : public QObject
{
    Q_OBJECT

private slots:
    void twiceSignedArea_data()
    {
        QTest::addColumn<std::vector<Point>>("polygon");
        QTest::addColumn<double>("expected");
        // Clockwise with x to the right and y up: negative.
        QTest::newRow("square, clockwise") << square << -8.0;
        QTest::newRow("square, counter-clockwise") << reversed(square) << 8.0;
        QTest::newRow("L shape, clockwise") << lshape << -40.0;
        QTest::newRow("L shape, counter-clockwise") << reversed(lshape) << 40.0;
        // Legs of 3 and 4 give 12. The coordinate products are near a million each, so they have
        // to cancel down to it.
        QTest::newRow("triangle far from the origin")
            << pts({ { 1000, 1000 }, { 1003, 1000 }, { 1000, 1004 } }) << 12.0;
        // The two lobes of a bow tie run opposite ways and cancel.
        QTest::newRow("bow tie") << pts({ { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } }) << 0.0;
        QTest::newRow("two vertices") << pts({ { 0, 0 }, { 5, 3 } }) << 0.0;
        QTest::newRow("one vertex") << pts({ { 4, 2 } }) << 0.0;
        QTest::newRow("none") << std::vector<Point>() << 0.0;
    }
    void twiceSignedArea()
    {
        QFETCH(std::vector<Point>, polygon);
        QFETCH(double, expected);
        // The leading :: is needed because the slot of the same name hides the free function.
        QCOMPARE(::twiceSignedArea(polygon), expected);
    }

    void isSelfIntersecting_data()
    {
        QTest::addColumn<std::vector<Point>>("polygon");
        QTest::addColumn<bool>("expected");
        QTest::newRow("square") << square << false;
        QTest::newRow("square, counter-clockwise") << reversed(square) << false;
        QTest::newRow("L shape") << lshape << false;
        QTest::newRow("triangle") << pts({ { 0, 0 }, { 4, 0 }, { 0, 3 } }) << false;
        // A repeated vertex makes an edge of length zero, which must not count as touching its
        // neighbours.
        QTest::newRow("repeated vertex")
            << pts({ { -1, -1 }, { 1, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 } }) << false;
        QTest::newRow("first vertex repeated last")
            << pts({ { -1, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 }, { -1, -1 } }) << false;
        QTest::newRow("collinear extra vertex")
            << pts({ { -1, -1 }, { 0, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 } }) << false;
        QTest::newRow("bow tie") << pts({ { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } }) << true;
        // The edge going down at x = 4 crosses the first edge at (4, 0), and the one going up at x
        // = 2 crosses it at (2, 0). Neither is next to it in the outline, so checking nearby edges
        // alone would miss both.
        QTest::newRow("crossing far from its neighbours") << pts(
            { { 0, 0 }, { 6, 0 }, { 6, 4 }, { 4, 4 }, { 4, -2 }, { 2, -2 }, { 2, 4 }, { 0, 4 } })
                                                          << true;
        // The vertex (2, 0) lies on the first edge without passing through it; touching counts.
        QTest::newRow("vertex touching an edge")
            << pts({ { 0, 0 }, { 4, 0 }, { 4, 4 }, { 2, 0 }, { 0, 4 } }) << true;
        // Unlike the repeated vertex above, (2, 2) comes back after other vertices, so the outline
        // really meets itself.
        QTest::newRow("outline through one point twice")
            << pts({ { 0, 0 }, { 2, 2 }, { 4, 0 }, { 4, 4 }, { 2, 2 }, { 0, 4 } }) << true;
        // The outline runs to x = 5 and straight back, so two neighbouring edges overlap beyond
        // their shared vertex.
        QTest::newRow("zero-area spike")
            << pts({ { -1, -1 }, { 1, -1 }, { 5, -1 }, { 1, -1 }, { 1, -3 }, { -1, -3 } }) << true;
        QTest::newRow("folded back over the closing edge")
            << pts({ { 0, 0 }, { 4, 0 }, { 4, 3 }, { 0, 3 }, { 0, 5 } }) << true;
        QTest::newRow("three points on a line") << pts({ { 0, 0 }, { 2, 0 }, { 1, 0 } }) << true;
        // Out and back along one segment also overlaps, but fewer than three vertices count as no
        // intersection.
        QTest::newRow("two vertices") << pts({ { 0, 0 }, { 5, 3 } }) << false;
        QTest::newRow("all vertices equal") << pts({ { 1, 1 }, { 1, 1 }, { 1, 1 } }) << false;
        QTest::newRow("none") << std::vector<Point>() << false;
    }
    void isSelfIntersecting()
    {
        QFETCH(std::vector<Point>, polygon);
        QFETCH(bool, expected);
        QCOMPARE(::isSelfIntersecting(polygon), expected);
        QCOMPARE(::isSelfIntersecting(reversed(polygon)), expected);
    }

    // A pair of edges that meet, by the index of the vertex each starts from, lower first: one
    // of those that do.
    void selfCrossingEdges_data()
    {
        QTest::addColumn<std::vector<Point>>("polygon");
        QTest::addColumn<QStringList>("pairs");
        QTest::newRow("bow tie") << pts({ { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } })
                                 << QStringList { "0 2" };
        // The tooth reaching down through the bottom edge crosses it twice; the closing edge
        // is no part of it.
        QTest::newRow("crossing far from its neighbours") << pts(
            { { 0, 0 }, { 6, 0 }, { 6, 4 }, { 4, 4 }, { 4, -2 }, { 2, -2 }, { 2, 4 }, { 0, 4 } })
                                                          << QStringList { "0 3", "0 5" };
        // Repeats are no edges: the edge from the second copy of a vertex is the one named.
        QTest::newRow("bow tie with repeats")
            << pts({ { 0, 0 }, { 0, 0 }, { 2, 2 }, { 2, 0 }, { 2, 0 }, { 0, 2 }, { 0, 0 } })
            << QStringList { "1 4" };
        QTest::newRow("folded back over the closing edge")
            << pts({ { 0, 0 }, { 4, 0 }, { 4, 3 }, { 0, 3 }, { 0, 5 } }) << QStringList { "3 4" };
    }
    void selfCrossingEdges()
    {
        QFETCH(std::vector<Point>, polygon);
        QFETCH(QStringList, pairs);
        const std::optional<std::pair<int, int>> got = selfCrossing(polygon);
        QVERIFY(got);
        const QString text = QStringLiteral("%1 %2").arg(got->first).arg(got->second);
        QVERIFY2(pairs.contains(text), qPrintable(text));
    }

    // Small outlines on a coarse grid, where vertices fall on edges, edges overlap and boxes
    // have no width: the sweep tells what testing every pair tells.
    void sweepAgreesWithEveryPair()
    {
        std::mt19937 rng(20270103);
        std::uniform_int_distribution<int> coordinate(0, 4);
        std::uniform_int_distribution<int> count(3, 9);
        int crossing = 0, simple = 0;
        for (int trial = 0; trial < 20000; ++trial) {
            std::vector<Point> v;
            for (int k = count(rng); k > 0; --k)
                v.emplace_back(coordinate(rng), coordinate(rng), 0);
            // The sweep drops repeats first; the hand check is given the outline without them.
            std::vector<Point> distinct;
            for (const Point& p : v)
                if (distinct.empty() || p.x != distinct.back().x || p.y != distinct.back().y)
                    distinct.push_back(p);
            while (distinct.size() > 1 && distinct.front().x == distinct.back().x
                && distinct.front().y == distinct.back().y)
                distinct.pop_back();
            const bool expected = distinct.size() >= 3 && meetsBruteForce(distinct);
            (expected ? crossing : simple)++;
            if (::isSelfIntersecting(v) != expected) {
                QString text;
                for (const Point& p : v)
                    text += QStringLiteral("(%1, %2) ").arg(p.x).arg(p.y);
                QFAIL(qPrintable(QStringLiteral("%1 for %2").arg(expected).arg(text)));
            }
        }
        // Both answers were asked for often.
        QVERIFY(crossing > 1000);
        QVERIFY(simple > 1000);
    }

    // After one vertex moves, is put in or taken out, the prism's check along the edges at it
    // tells what the whole sweep tells, whether the outline crossed itself before or not:
    // star-shaped outlines on a coarse grid (so that vertices fall on edges), each vertex moved
    // anywhere, onto a neighbour or not at all, and the same vertex often moved again, as in a
    // drag.
    void moveAgreesWithSweep()
    {
        std::mt19937 rng(7013100);
        std::uniform_int_distribution<int> count(8, 14);
        std::uniform_real_distribution<double> radius(3, 10);
        std::uniform_int_distribution<int> anywhere(0, 20);
        std::uniform_int_distribution<int> choice(0, 9);
        int became = 0, mended = 0, stayed = 0;
        for (int trial = 0; trial < 10000; ++trial) {
            std::vector<Point> v;
            const int n = count(rng);
            for (int k = 0; k < n; ++k) {
                const double a = 2 * M_PI * k / n;
                const double r = radius(rng);
                v.emplace_back(
                    std::round(10 + r * std::cos(a)), std::round(10 + r * std::sin(a)), 0);
            }
            PolygonPrismItem prism(nullptr);
            prism.setVertices(v);
            int vertex = std::uniform_int_distribution<int>(0, n - 1)(rng);
            for (int step = 0; step < 4; ++step) {
                if (choice(rng) < 4)
                    vertex = std::uniform_int_distribution<int>(0, int(v.size()) - 1)(rng);
                const int c = choice(rng);
                const bool before = prism.crossesItself();
                // A vertex put in after this one, or this one taken out.
                if (c == 8 || (c == 9 && v.size() > 3)) {
                    const Point q(anywhere(rng), anywhere(rng), 0);
                    if (c == 8) {
                        v.insert(v.begin() + vertex + 1, q);
                        prism.insertVertex(vertex, q.x, q.y);
                    } else {
                        v.erase(v.begin() + vertex);
                        prism.removeVertex(vertex);
                        vertex = 0;
                    }
                    const bool after = selfCrossing(v).has_value();
                    became += after && !before;
                    mended += !after && before;
                    QCOMPARE(prism.crossesItself(), after);
                    continue;
                }
                const Point p = c == 0 ? v[std::size_t(vertex + 1) % v.size()]
                    : c == 1           ? v[std::size_t(vertex)]
                                       : Point(anywhere(rng), anywhere(rng), 0);
                v[std::size_t(vertex)] = p;
                prism.setVertex(vertex, p.x, p.y);
                const bool after = selfCrossing(v).has_value();
                became += after && !before;
                mended += !after && before;
                stayed += after && before;
                QCOMPARE(prism.crossesItself(), after);
            }
        }
        QVERIFY(became > 500);
        QVERIFY(mended > 500);
        QVERIFY(stayed > 500);
    }

    // On a large simple outline, a move reports a pair of edges that the sweep confirms: the
    // moved vertex pulled across the far side of the lens, and put back.
    void moveOnLargeOutline()
    {
        std::vector<Point> v = lens(10000);
        const Point old = v[2500];
        v[2500].y = v[7500].y + 10;
        const std::optional<std::pair<int, int>> got = selfCrossingAfterMove(v, 2500, old, {});
        QVERIFY(got);
        QVERIFY(got->first == 2499 || got->first == 2500);
        QVERIFY(got->second >= 7490 && got->second <= 7510);
        const Point moved = v[2500];
        v[2500] = old;
        QVERIFY(!selfCrossingAfterMove(v, 2500, moved, got));
    }

    // A 10 000-vertex outline is simple; one vertex pulled across the far side of it makes its
    // two edges cross that side.
    void largeOutline()
    {
        std::vector<Point> v = lens(10000);
        QVERIFY(!::isSelfIntersecting(v));
        // Vertex 2500 is at the bottom of the ellipse; 7500 at the top.
        v[2500].y = v[7500].y + 10;
        const std::optional<std::pair<int, int>> got = selfCrossing(v);
        QVERIFY(got);
        QVERIFY2(got->first == 2499 || got->first == 2500, qPrintable(QString::number(got->first)));
        QVERIFY2(
            got->second >= 7490 && got->second <= 7510, qPrintable(QString::number(got->second)));
    }
};

QTEST_GUILESS_MAIN(TestPolygonGeometry)
#include "tst_polygongeometry.moc"
