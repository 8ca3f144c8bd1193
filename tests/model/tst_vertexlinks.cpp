#include "model/polygonprismitem.h"
#include "model/vertexsnapping.h"
#include "tests/support/recordingdocument.h"
#include "tests/support/testsupport.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// Shared boundaries: where a dragged point snaps, where a linked vertex lies in another prism,
// and a prism split in two along a linked boundary against the single prism it splits.
namespace {

using Outline = std::vector<QPointF>;

std::vector<Point> pts(std::initializer_list<std::pair<double, double>> list)
{
    std::vector<Point> v;
    for (const auto& p : list)
        v.emplace_back(p.first, p.second, 0);
    return v;
}

// A prism of the document with centre c (UTM), azimuth az and outline v.
std::unique_ptr<PolygonPrismItem> prism(
    ModelDocument* doc, Point c, double az, const std::vector<Point>& v, double from, double to)
{
    auto p = std::make_unique<PolygonPrismItem>(doc);
    p->setCenter(c);
    p->setAzimuth(az);
    p->setDensity(2670 - 2200);
    p->setVertices(v);
    p->setStrikeLimits(from, to);
    return p;
}

std::vector<Point> stations(Point c)
{
    std::vector<Point> s;
    for (int k = 0; k <= 40; ++k)
        s.emplace_back(c.x - 2000 + 100 * k, c.y + 37.5 * (k - 20), 412 + 3 * std::sin(k));
    return s;
}

}

Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(std::vector<QPointF>)
Q_DECLARE_METATYPE(std::vector<Point>)

class TestVertexLinks : public QObject
{
    Q_OBJECT

private slots:
    void snap_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<int>("outline");
        QTest::addColumn<int>("vertex");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QPointF>("pixel");
        // A square of 100 pixels and a second outline whose first vertex is 4 pixels right of
        // the square's second.
        QTest::newRow("vertex within reach") << QPointF(98, 2) << 0 << 1 << -1 << QPointF(100, 0);
        QTest::newRow("vertex before a nearer edge")
            << QPointF(4.5, 3) << 0 << 0 << -1 << QPointF(0, 0);
        QTest::newRow("edge point") << QPointF(50, 4) << 0 << -1 << 0 << QPointF(50, 0);
        QTest::newRow("edge at the reach") << QPointF(50, 6) << 0 << -1 << 0 << QPointF(50, 0);
        QTest::newRow("beyond the reach") << QPointF(50, 6.01) << -1 << -1 << -1 << QPointF();
        QTest::newRow("inside, far from all") << QPointF(50, 50) << -1 << -1 << -1 << QPointF();
        QTest::newRow("the nearer of two vertices")
            << QPointF(102.5, 0.5) << 1 << 0 << -1 << QPointF(104, 0);
        QTest::newRow("a slanted edge") << QPointF(150, 47) << 1 << -1 << 0 << QPointF(150.5, 46.5);
    }

    void snap()
    {
        QFETCH(QPointF, pointer);
        QFETCH(int, outline);
        QFETCH(int, vertex);
        QFETCH(int, edge);
        QFETCH(QPointF, pixel);
        const std::vector<Outline> outlines = { { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } },
            { { 104, 0 }, { 200, 96 }, { 104, 96 } } };
        const vertexsnapping::Target t = vertexsnapping::snap(pointer, outlines);
        QCOMPARE(t.outline, outline);
        QCOMPARE(t.vertex, vertex);
        QCOMPARE(t.edge, edge);
        if (t.found()) {
            // The foot of the perpendicular, by hand: on the slanted edge x - y = 104.
            TOLVANE_COMPARE_ABS(t.pixel.x(), pixel.x(), 1e-12);
            TOLVANE_COMPARE_ABS(t.pixel.y(), pixel.y(), 1e-12);
        }
    }

    // A prism's outline in pixels with vertices at infinity across: its rays and lines are
    // snapped to at their level, its points at infinity never.
    void snapToInfinity_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<Outline>("outline");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QPointF>("pixel");
        // A layer from one infinity to the other, top at row 129, base at row 329.
        const Outline layer { { -inf, 129 }, { inf, 129 }, { inf, 329 }, { -inf, 329 } };
        QTest::newRow("the top line") << layer << QPointF(350, 133) << 0 << QPointF(350, 129);
        QTest::newRow("the base line") << layer << QPointF(-1e6, 326) << 2 << QPointF(-1e6, 329);
        QTest::newRow("between the lines") << layer << QPointF(350, 200) << -1 << QPointF();
        // A slab ending at column 300, its rays to the right at rows 129 and 329; the vertices
        // at infinity lie at other rows, which a ray does not take.
        const Outline east { { 300, 129 }, { inf, 0 }, { inf, 900 }, { 300, 329 } };
        QTest::newRow("a ray") << east << QPointF(450.25, 124) << 0 << QPointF(450.25, 129);
        QTest::newRow("the lower ray") << east << QPointF(1e9, 335) << 2 << QPointF(1e9, 329);
        QTest::newRow("behind the ray") << east << QPointF(290, 130) << -1 << QPointF();
        QTest::newRow("the slab's side") << east << QPointF(303, 200) << 3 << QPointF(300, 200);
        // The same slab to the left, listed from its vertex at infinity.
        const Outline west { { -inf, 329 }, { -inf, 129 }, { 300, 129 }, { 300, 329 } };
        QTest::newRow("a ray to the left") << west << QPointF(-40, 131) << 1 << QPointF(-40, 129);
        QTest::newRow("no edge at infinity") << west << QPointF(-1e300, 200) << -1 << QPointF();
    }

    void snapToInfinity()
    {
        QFETCH(Outline, outline);
        QFETCH(QPointF, pointer);
        QFETCH(int, edge);
        QFETCH(QPointF, pixel);
        const vertexsnapping::Target t = vertexsnapping::snap(pointer, { outline });
        QCOMPARE(t.vertex, -1);
        QCOMPARE(t.edge, edge);
        if (edge >= 0) {
            TOLVANE_COMPARE_EXACT(t.pixel.x(), pixel.x());
            TOLVANE_COMPARE_EXACT(t.pixel.y(), pixel.y());
        }
    }

    void alongEdgeEnds()
    {
        const QPointF a(0.1, 7000000.3), b(-512.7, 6999000.9);
        QCOMPARE(vertexsnapping::alongEdge(a, b, 0), a);
        QCOMPARE(vertexsnapping::alongEdge(a, b, 1), b);
        const QPointF m = vertexsnapping::alongEdge(a, b, 0.25);
        TOLVANE_COMPARE(m.x(), 0.75 * 0.1 + 0.25 * -512.7, 1e-12);
        TOLVANE_COMPARE(m.y(), 0.75 * 7000000.3 + 0.25 * 6999000.9, 1e-15);
    }

    void linkedPosition_data()
    {
        QTest::addColumn<Point>("ca");
        QTest::addColumn<double>("aza");
        QTest::addColumn<Point>("cb");
        QTest::addColumn<double>("azb");
        QTest::newRow("shared axis point")
            << Point(512345.5, 7012345.25, 120) << 0.0 << Point(512345.5, 7012345.25, 120) << 0.0;
        QTest::newRow("axis points apart")
            << Point(512345.5, 7012345.25, 120) << 0.0 << Point(512845.5, 7013345.25, 80) << 0.0;
        QTest::newRow("turned strike, apart")
            << Point(512345.5, 7012345.25, 120) << 35.0 << Point(511845.5, 7012945.25, 0) << 35.0;
        QTest::newRow("half turned")
            << Point(512345.5, 7012345.25, 120) << 35.0 << Point(512545.5, 7012145.25, 0) << 215.0;
    }

    void linkedPosition()
    {
        QFETCH(Point, ca);
        QFETCH(double, aza);
        QFETCH(Point, cb);
        QFETCH(double, azb);
        testsupport::RecordingDocument doc;
        const double inf = std::numeric_limits<double>::infinity();
        auto a = prism(
            &doc, ca, aza, pts({ { -250.5, -300 }, { 310.25, -420 }, { 0, -900 } }), -inf, inf);
        auto b = prism(&doc, cb, azb, pts({ { 0, 0 }, { 1, 0 }, { 0, -1 } }), -inf, inf);
        QVERIFY(PolygonPrismItem::canLink(*a, *b));
        const Point v = a->vertexList()[1];
        const Point q = PolygonPrismItem::linkedPosition(*a, v, *b);
        // Both vertices on one line along the strike: the map point of each, taken across its
        // own prism's strike, is no distance across a's strike from the other.
        const double ta = aza * M_PI / 180, tb = azb * M_PI / 180;
        const double xa = ca.x + v.x * std::cos(ta), ya = ca.y - v.x * std::sin(ta);
        const double xb = cb.x + q.x * std::cos(tb), yb = cb.y - q.x * std::sin(tb);
        TOLVANE_COMPARE_ABS((xb - xa) * std::cos(ta) - (yb - ya) * std::sin(ta), 0.0, 1e-8);
        TOLVANE_COMPARE_ABS(cb.z + q.y, ca.z + v.y, 1e-9);
        if (ca.x == cb.x && ca.y == cb.y && ca.z == cb.z && aza == azb) {
            TOLVANE_COMPARE_EXACT(q.x, v.x);
            TOLVANE_COMPARE_EXACT(q.y, v.y);
        }
    }

    void noLinkAcrossTurnedStrikes()
    {
        testsupport::RecordingDocument doc;
        const double inf = std::numeric_limits<double>::infinity();
        const Point c(512000, 7015000, 0);
        auto a = prism(&doc, c, 10, pts({ { 0, 0 }, { 10, 0 }, { 0, -10 } }), -inf, inf);
        auto b = prism(&doc, c, 10.5, pts({ { 0, 0 }, { 10, 0 }, { 0, -10 } }), -inf, inf);
        QVERIFY(!a->linkVertex(0, b.get(), 0));
        QVERIFY(a->vertexLinks().empty() && b->vertexLinks().empty());
    }

    // A rectangle split by a vertical boundary into two prisms that share its two vertices; the
    // shared vertices are then dragged, one from each side. The two give the effect of their
    // union (the rectangle with a notch at each dragged vertex), at UTM stations, to rounding:
    // nothing counted twice, no sliver between them.
    void splitAgainstWhole_data()
    {
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<bool>("drag");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("infinite, as split") << 0.0 << -inf << inf << false;
        QTest::newRow("infinite, dragged") << 0.0 << -inf << inf << true;
        QTest::newRow("turned, dragged") << 30.0 << -inf << inf << true;
        QTest::newRow("strike limits, dragged") << 0.0 << -3000.0 << 2500.0 << true;
        QTest::newRow("one end, dragged") << 30.0 << -1500.0 << inf << true;
    }

    void splitAgainstWhole()
    {
        QFETCH(double, azimuth);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(bool, drag);
        testsupport::RecordingDocument doc;
        const Point c(501250.5, 7003400.25, 350);
        auto left = prism(&doc, c, azimuth,
            pts({ { -600, -150 }, { -100, -150 }, { -100, -900 }, { -600, -900 } }), from, to);
        auto right = prism(&doc, c, azimuth,
            pts({ { -100, -150 }, { 400, -150 }, { 400, -900 }, { -100, -900 } }), from, to);
        QVERIFY(left->linkVertex(1, right.get(), 0));
        QVERIFY(right->linkVertex(3, left.get(), 2));
        std::vector<Point> union_
            = pts({ { -600, -150 }, { 400, -150 }, { 400, -900 }, { -600, -900 } });
        if (drag) {
            left->setVertex(1, -40.5, -310.25);
            right->setVertex(3, -180.75, -700);
            union_ = pts({ { -600, -150 }, { -40.5, -310.25 }, { 400, -150 }, { 400, -900 },
                { -180.75, -700 }, { -600, -900 } });
        }
        // The shared points are the same numbers in both.
        TOLVANE_COMPARE_EXACT(right->vertexList()[0].x, left->vertexList()[1].x);
        TOLVANE_COMPARE_EXACT(right->vertexList()[0].y, left->vertexList()[1].y);
        TOLVANE_COMPARE_EXACT(left->vertexList()[2].x, right->vertexList()[3].x);
        TOLVANE_COMPARE_EXACT(left->vertexList()[2].y, right->vertexList()[3].y);
        auto whole = prism(&doc, c, azimuth, union_, from, to);
        const std::vector<Point> s = stations(c);
        std::vector<double> l(s.size()), r(s.size()), w(s.size());
        left->computeEffects(s.data(), s.size(), l.data());
        right->computeEffects(s.data(), s.size(), r.data());
        whole->computeEffects(s.data(), s.size(), w.data());
        double scale = 0;
        for (const double g : w)
            scale = std::max(scale, std::abs(g));
        QVERIFY(scale > 1e-6);
        for (size_t k = 0; k < s.size(); ++k) {
            TOLVANE_COMPARE_ABS(l[k] + r[k], w[k], 1e-12 * scale);
            TOLVANE_COMPARE_ABS(left->getGravityEffect(s[k]) + right->getGravityEffect(s[k]),
                whole->getGravityEffect(s[k]), 1e-12 * scale);
        }
    }

    // Inserting and removing vertices keep each link on its vertex, on both sides; a vertex
    // linked into three prisms moves in all three; moving a whole prism breaks its links.
    void linksFollowTheVertices()
    {
        testsupport::RecordingDocument doc;
        const double inf = std::numeric_limits<double>::infinity();
        const Point c(498765.5, 6998877.25, 210);
        auto a = prism(
            &doc, c, 0, pts({ { 0, 0 }, { 100, 0 }, { 100, -100 }, { 0, -100 } }), -inf, inf);
        auto b = prism(
            &doc, c, 0, pts({ { 100, 0 }, { 200, 0 }, { 200, -100 }, { 100, -100 } }), -inf, inf);
        auto d = prism(&doc, Point(c.x + 150, c.y + 40, c.z - 10), 180,
            pts({ { -50, 10 }, { 0, 10 }, { 0, 100 } }), -inf, inf);
        QVERIFY(a->linkVertex(1, b.get(), 0));
        using Partners = std::vector<std::pair<PolygonPrismItem*, int>>;

        a->insertVertex(0, 50, 10);
        QCOMPARE(a->linkedWith(2), (Partners { { b.get(), 0 } }));
        QCOMPARE(b->linkedWith(0), (Partners { { a.get(), 2 } }));
        b->insertVertex(3, 100, -50);
        QCOMPARE(b->linkedWith(0), (Partners { { a.get(), 2 } }));
        a->removeVertex(0);
        QCOMPARE(b->linkedWith(0), (Partners { { a.get(), 1 } }));

        // A third prism, apart and turned half round, joins the shared vertex.
        QVERIFY(d->linkVertex(0, a.get(), 1));
        QCOMPARE(b->linkedWith(0).size(), size_t(2));
        // Linking them again changes nothing.
        QVERIFY(b->linkVertex(0, d.get(), 0));
        QCOMPARE(b->linkedWith(0).size(), size_t(2));
        QCOMPARE(d->linkedWith(0).size(), size_t(2));
        b->setVertex(0, 120.5, 15.25);
        TOLVANE_COMPARE_EXACT(a->vertexList()[1].x, 120.5);
        TOLVANE_COMPARE_EXACT(a->vertexList()[1].y, 15.25);
        // 150 m east of a's axis point and turned half round: across the strike is -u + 150.
        TOLVANE_COMPARE_ABS(d->vertexList()[0].x, 150 - 120.5, 1e-9);
        TOLVANE_COMPARE_ABS(d->vertexList()[0].y, 25.25, 1e-9);

        d->unlinkVertex(0);
        QVERIFY(d->vertexLinks().empty());
        QCOMPARE(a->linkedWith(1), (Partners { { b.get(), 0 } }));

        // The shared vertex removed from one prism leaves the other unlinked.
        b->removeVertex(0);
        QVERIFY(a->vertexLinks().empty() && b->vertexLinks().empty());

        QVERIFY(a->linkVertex(2, b.get(), 2));
        b->setCenter(Point(c.x + 1, c.y, c.z));
        QVERIFY(a->vertexLinks().empty() && b->vertexLinks().empty());
    }

    // A whole new outline, as an editor's table gives it: a row added or deleted keeps the
    // links on their vertices, a linked row changed carries its move, anything else leaves no
    // way to tell which vertex became which and drops them.
    void outlineFromATable_data()
    {
        QTest::addColumn<std::vector<Point>>("typed");
        QTest::addColumn<int>("shared");
        QTest::addColumn<Point>("there");
        // The outline was (0, 0), (100, 0), (100, -100), (0, -100); vertex 1 is shared.
        QTest::newRow("row added before")
            << pts({ { 0, 0 }, { 50, 5 }, { 100, 0 }, { 100, -100 }, { 0, -100 } }) << 2
            << Point(100, 0, 0);
        QTest::newRow("row added after")
            << pts({ { 0, 0 }, { 100, 0 }, { 100, -50 }, { 100, -100 }, { 0, -100 } }) << 1
            << Point(100, 0, 0);
        QTest::newRow("row deleted before")
            << pts({ { 100, 0 }, { 100, -100 }, { 0, -100 } }) << 0 << Point(100, 0, 0);
        QTest::newRow("shared row deleted")
            << pts({ { 0, 0 }, { 100, -100 }, { 0, -100 } }) << -1 << Point();
        QTest::newRow("shared row changed")
            << pts({ { 0, 0 }, { 90, 10 }, { 100, -100 }, { 0, -100 } }) << 1 << Point(90, 10, 0);
        QTest::newRow("added and changed")
            << pts({ { 0, 0 }, { 50, 5 }, { 100, 0 }, { 90, -100 }, { 0, -100 } }) << -1 << Point();
    }

    void outlineFromATable()
    {
        QFETCH(std::vector<Point>, typed);
        QFETCH(int, shared);
        QFETCH(Point, there);
        testsupport::RecordingDocument doc;
        const double inf = std::numeric_limits<double>::infinity();
        const Point c(498765.5, 6998877.25, 210);
        auto a = prism(
            &doc, c, 0, pts({ { 0, 0 }, { 100, 0 }, { 100, -100 }, { 0, -100 } }), -inf, inf);
        auto b = prism(
            &doc, c, 0, pts({ { 100, 0 }, { 200, 0 }, { 200, -100 }, { 100, -100 } }), -inf, inf);
        QVERIFY(a->linkVertex(1, b.get(), 0));
        a->setVertices(typed);
        using Partners = std::vector<std::pair<PolygonPrismItem*, int>>;
        if (shared < 0) {
            QVERIFY(a->vertexLinks().empty() && b->vertexLinks().empty());
            TOLVANE_COMPARE_EXACT(b->vertexList()[0].x, 100.0);
            return;
        }
        QCOMPARE(a->linkedWith(shared), (Partners { { b.get(), 0 } }));
        QCOMPARE(b->linkedWith(0), (Partners { { a.get(), shared } }));
        TOLVANE_COMPARE_EXACT(b->vertexList()[0].x, there.x);
        TOLVANE_COMPARE_EXACT(b->vertexList()[0].y, there.y);
    }
};

QTEST_GUILESS_MAIN(TestVertexLinks)
#include "tst_vertexlinks.moc"
