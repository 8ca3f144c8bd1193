/*
 * Table-driven checks of the two free functions twiceSignedArea and isSelfIntersecting. Each row
 * gives a vertex list and the expected answer, built with pts() and, for the opposite direction,
 * reversed(). Reversing must flip the sign of the area but leave the intersection answer alone,
 * and the second test repeats each row reversed to hold it to that.
 */
#include "model/polygongeometry.h"
#include "tests/support/testsupport.h"
#include <algorithm>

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
};

QTEST_GUILESS_MAIN(TestPolygonGeometry)
#include "tst_polygongeometry.moc"
