#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "model/polygonprismitem.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/testsupport.h"
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

// Layers without end across the strike sharing boundaries with other prisms on the section
// canvas: a vertex dropped, drawn or Ctrl-inserted on a layer's ray or line lands on it at its
// depth to the bit, and the layers add up to the slab they make together.
namespace {

using Partners = std::vector<std::pair<PolygonPrismItem*, int>>;

const double INF = std::numeric_limits<double>::infinity();
const double G = 6.67408e-11;
const double RHO = 2670 - 2200;

std::vector<Point> pts(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<Point> v;
    for (auto p : xy)
        v.emplace_back(p.first, p.second, 0);
    return v;
}

// The attraction of a layer from one infinity to the other, t thick, above it.
double slab(double t)
{
    return 2 * M_PI * G * RHO * t;
}

// A section due east from (500000, 7000000) to (501000, 7000000) on a canvas of 620 x 400
// pixels: 0.5 pixel per metre, column 100 at distance 0, row 25 at elevation 8. The prisms have
// their axis point at (500500, 7000000, 0): a vertex (u, v) is at column 350 + u / 2, row
// 29 - v / 2; a top at -200 m is row 129.
struct Canvas
{
    Project project;
    std::unique_ptr<CrossSection> cs;
    CrossSectionScene* scene = nullptr;

    Canvas()
        : cs(std::make_unique<CrossSection>(&project, project.addSection()))
        , scene(sectionparts::canvas(cs))
    {
        sectionparts::setUpEast(cs, cs.get(), 500000, 501000);
        cs->setY1(7000000);
        cs->setY2(7000000);
        cs->show();
        QApplication::processEvents();
    }
    PolygonPrismItem* prism(const QString& name, const std::vector<Point>& v)
    {
        auto* p = new PolygonPrismItem(&project);
        p->setName(name);
        p->setCenter(Point(500500, 7000000, 0));
        p->setDensity(RHO);
        p->setVertices(v);
        project.addMassItem(p);
        QApplication::processEvents();
        project.undoStack()->clear();
        return p;
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(scene, Qt::LeftButton, Qt::NoModifier, from);
        for (int k = 1; k <= 4; ++k) {
            const QPoint p = from + (to - from) * k / 4;
            QMouseEvent e(QEvent::MouseMove, p, scene->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                Qt::NoModifier);
            QApplication::sendEvent(scene, &e);
        }
        QTest::mouseRelease(scene, Qt::LeftButton, Qt::NoModifier, to);
    }
};

// Stations along the section line, on gently rolling ground.
std::vector<Point> stations()
{
    std::vector<Point> s;
    for (int k = 0; k <= 20; ++k)
        s.emplace_back(500000 + 50 * k, 7000000, 5 + 2 * std::sin(k));
    return s;
}

std::vector<double> effects(std::initializer_list<PolygonPrismItem*> prisms)
{
    const std::vector<Point> s = stations();
    std::vector<double> sum(s.size(), 0.0), one(s.size());
    for (PolygonPrismItem* p : prisms) {
        p->computeEffects(s.data(), s.size(), one.data());
        for (size_t k = 0; k < s.size(); ++k)
            sum[k] += one[k];
    }
    return sum;
}

// The effect of a prism with this outline under the same axis point.
std::vector<double> effectOf(const std::vector<Point>& v)
{
    PolygonPrismItem p(nullptr);
    p.setCenter(Point(500500, 7000000, 0));
    p.setDensity(RHO);
    p.setVertices(v);
    return effects({ &p });
}

bool sameVertices(const std::vector<Point>& a, const std::vector<Point>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const Point& p, const Point& q) { return p.x == q.x && p.y == q.y; });
}

}

Q_DECLARE_METATYPE(std::vector<Point>)

class TestSharedLayers : public QObject
{
    Q_OBJECT

private slots:
    // A line whose end lies a few decimetres south of its start (UTM ends as surveyed) cuts the
    // prisms a hair short of square: their vertices can be dragged, so they are marked, and the
    // vertices a layer shares with a basin fill show as shared, on the layer too.
    void sharedVerticesMarkedOnALineNotQuiteSquare_data()
    {
        QTest::addColumn<double>("southwards");
        QTest::newRow("square") << 0.0;
        QTest::newRow("40 cm south over 1 km") << 0.4;
    }
    void sharedVerticesMarkedOnALineNotQuiteSquare()
    {
        QFETCH(double, southwards);
        Canvas c;
        c.cs->setY2(7000000 - southwards);
        QApplication::processEvents();
        PolygonPrismItem* layer = c.prism(QStringLiteral("Layer"),
            pts({ { -INF, -200 }, { -100, -200 }, { 0, -300 }, { 100, -200 }, { INF, -200 },
                { INF, -400 }, { -INF, -400 } }));
        PolygonPrismItem* fill
            = c.prism(QStringLiteral("Fill"), pts({ { -100, -200 }, { 100, -200 }, { 0, -300 } }));
        QVERIFY(fill->linkVertex(2, layer, 2));
        QApplication::processEvents();
        const QImage image = sectionparts::picture(c.scene);
        const QPoint shared = c.scene->vertexPixel(layer, 2, true).toPoint();
        QCOMPARE(QColor(image.pixel(shared)), QColor(200, 0, 140));
        // A vertex of the layer's own has its square: without the editing aids the pixels
        // about it are not the same.
        c.scene->setUiFlag(false);
        const QImage plain = sectionparts::picture(c.scene);
        c.scene->setUiFlag(true);
        const QPoint own = c.scene->vertexPixel(layer, 1, true).toPoint();
        bool marked = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                marked = marked
                    || image.pixel(own + QPoint(dx, dy)) != plain.pixel(own + QPoint(dx, dy));
        QVERIFY(marked);
        QVERIFY(QColor(plain.pixel(shared)) != QColor(200, 0, 140));
    }

    // The base of an upper layer, 4 m above the lower one's top, dragged by its vertex at
    // (300, -196) or (-300, -196) down to 2 pixels below that top: it snaps onto the top's line
    // or ray at -200 m, the lower layer gets the point as a vertex between the two that bound
    // that line or ray, and the two add up to the single prism they make together.
    void dropOntoALayer_data()
    {
        QTest::addColumn<std::vector<Point>>("lower");
        QTest::addColumn<std::vector<Point>>("upper");
        QTest::addColumn<int>("vertex");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<std::vector<Point>>("whole");
        // The Bouguer slab the two make, 0 where they make none.
        QTest::addColumn<double>("thickness");
        QTest::newRow("onto a line from -inf to inf")
            << pts({ { -INF, -200 }, { INF, -200 }, { INF, -600 }, { -INF, -600 } })
            << pts({ { -INF, -40 }, { INF, -40 }, { INF, -196 }, { 300, -196 }, { -INF, -196 } })
            << 3 << QPoint(500, 131) << 1
            << pts({ { -INF, -40 }, { INF, -40 }, { INF, -600 }, { -INF, -600 } }) << 560.0;
        QTest::newRow("onto its base line, from below")
            << pts({ { -INF, -200 }, { INF, -200 }, { INF, -600 }, { -INF, -600 } })
            << pts({ { -INF, -604 }, { 300, -604 }, { INF, -604 }, { INF, -900 }, { -INF, -900 } })
            << 1 << QPoint(500, 327) << 3
            << pts({ { -INF, -200 }, { INF, -200 }, { INF, -900 }, { -INF, -900 } }) << 700.0;
        QTest::newRow("onto a ray to inf")
            << pts({ { 0, -200 }, { INF, -200 }, { INF, -600 }, { 0, -600 } })
            << pts({ { 0, -40 }, { INF, -40 }, { INF, -196 }, { 300, -196 }, { 0, -200 } }) << 3
            << QPoint(500, 131) << 1
            << pts({ { 0, -40 }, { INF, -40 }, { INF, -600 }, { 0, -600 } }) << 0.0;
        QTest::newRow("onto a ray from -inf")
            << pts({ { -INF, -600 }, { -INF, -200 }, { 0, -200 }, { 0, -600 } })
            << pts({ { -INF, -40 }, { 0, -40 }, { 0, -200 }, { -300, -196 }, { -INF, -196 } }) << 3
            << QPoint(200, 131) << 2
            << pts({ { -INF, -40 }, { 0, -40 }, { 0, -600 }, { -INF, -600 } }) << 0.0;
    }

    void dropOntoALayer()
    {
        QFETCH(std::vector<Point>, lower);
        QFETCH(std::vector<Point>, upper);
        QFETCH(int, vertex);
        QFETCH(QPoint, to);
        QFETCH(int, inserted);
        QFETCH(std::vector<Point>, whole);
        QFETCH(double, thickness);
        Canvas c;
        PolygonPrismItem* basement = c.prism(QStringLiteral("Basement"), lower);
        PolygonPrismItem* cover = c.prism(QStringLiteral("Cover"), upper);
        const std::vector<double> alone = effects({ basement });
        const Point from = upper[size_t(vertex)];
        c.drag(QPoint(int(350 + from.x / 2), int(29 - from.y / 2)), to);

        const Point dropped = cover->vertexList()[size_t(vertex)];
        TOLVANE_COMPARE_EXACT(dropped.y, lower[size_t(inserted - 1)].y);
        TOLVANE_COMPARE_ABS(dropped.x, from.x, 1e-6);
        QCOMPARE(basement->vertexCount(), int(lower.size()) + 1);
        const Point put = basement->vertexList()[size_t(inserted)];
        TOLVANE_COMPARE_EXACT(put.x, dropped.x);
        TOLVANE_COMPARE_EXACT(put.y, dropped.y);
        std::vector<Point> others = basement->getVertices();
        others.erase(others.begin() + inserted);
        QVERIFY(sameVertices(others, lower));
        QCOMPARE(cover->linkedWith(vertex), (Partners { { basement, inserted } }));
        QCOMPARE(basement->linkedWith(inserted), (Partners { { cover, vertex } }));

        // The vertex on its own line or ray changes nothing of the lower layer's effect; the
        // two layers are the whole.
        const std::vector<double> after = effects({ basement });
        const std::vector<double> both = effects({ basement, cover });
        const std::vector<double> single = effectOf(whole);
        for (size_t k = 0; k < both.size(); ++k) {
            TOLVANE_COMPARE(after[k], alone[k], 1e-12);
            TOLVANE_COMPARE(both[k], single[k], 1e-11);
            if (thickness > 0)
                TOLVANE_COMPARE(both[k], slab(thickness), 1e-11);
        }

        QCOMPARE(c.project.undoStack()->count(), 1);
        c.project.undoStack()->undo();
        QVERIFY(sameVertices(basement->getVertices(), lower));
        QVERIFY(sameVertices(cover->getVertices(), upper));
        QVERIFY(basement->vertexLinks().empty() && cover->vertexLinks().empty());
    }

    // Ctrl and a press 2 pixels off a ray or line to infinity, or the menu's "Add vertex here"
    // there: a vertex on it, at its depth to the bit, where the pointer is across; the insert
    // alone leaves the effect as it was.
    void ctrlInsertOnARay_data()
    {
        QTest::addColumn<std::vector<Point>>("outline");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<double>("u");
        QTest::addColumn<double>("v");
        // By "Add vertex here" in the canvas menu rather than Ctrl and a press.
        QTest::addColumn<bool>("menu");
        const std::vector<Point> layer
            = pts({ { -INF, -200 }, { INF, -200 }, { INF, -600 }, { -INF, -600 } });
        const std::vector<Point> deeper
            = pts({ { 0, -200 }, { INF, -900 }, { INF, -1000 }, { 0, -600 } });
        QTest::newRow("the top line") << layer << QPoint(450, 131) << 1 << 200.0 << -200.0 << false;
        QTest::newRow("the base line")
            << layer << QPoint(250, 327) << 3 << -200.0 << -600.0 << false;
        QTest::newRow("a ray") << pts({ { 0, -200 }, { INF, -200 }, { INF, -600 }, { 0, -600 } })
                               << QPoint(450, 127) << 1 << 200.0 << -200.0 << false;
        // Its vertices at infinity lie deeper than its rays, which keep to their finite ones.
        QTest::newRow("a ray whose vertex at infinity lies deeper")
            << deeper << QPoint(450, 131) << 1 << 200.0 << -200.0 << false;
        QTest::newRow("the lower ray from infinity")
            << deeper << QPoint(450, 327) << 3 << 200.0 << -600.0 << false;
        QTest::newRow("the top line, from the menu")
            << layer << QPoint(450, 131) << 1 << 200.0 << -200.0 << true;
        QTest::newRow("a deeper vertex's ray, from the menu")
            << deeper << QPoint(450, 327) << 3 << 200.0 << -600.0 << true;
    }

    void ctrlInsertOnARay()
    {
        QFETCH(std::vector<Point>, outline);
        QFETCH(QPoint, at);
        QFETCH(int, inserted);
        QFETCH(double, u);
        QFETCH(double, v);
        QFETCH(bool, menu);
        Canvas c;
        PolygonPrismItem* p = c.prism(QStringLiteral("Basement"), outline);
        const std::vector<double> before = effects({ p });
        if (menu) {
            QTimer::singleShot(0, [&]() {
                auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!popup)
                    return;
                for (QAction* a : popup->actions())
                    if (a->text().startsWith(QLatin1String("Add vertex here")))
                        a->trigger();
                popup->close();
            });
            QContextMenuEvent e(QContextMenuEvent::Mouse, at, c.scene->mapToGlobal(at));
            QApplication::sendEvent(c.scene, &e);
        } else {
            QTest::mousePress(c.scene, Qt::LeftButton, Qt::ControlModifier, at);
            QTest::mouseRelease(c.scene, Qt::LeftButton, Qt::ControlModifier, at);
        }
        QCOMPARE(p->vertexCount(), int(outline.size()) + 1);
        TOLVANE_COMPARE_ABS(p->vertexList()[size_t(inserted)].x, u, 1e-6);
        TOLVANE_COMPARE_EXACT(p->vertexList()[size_t(inserted)].y, v);
        const std::vector<double> after = effects({ p });
        for (size_t k = 0; k < after.size(); ++k)
            TOLVANE_COMPARE(after[k], before[k], 1e-12);
        QCOMPARE(c.project.undoStack()->count(), 1);
        QCOMPARE(c.project.undoStack()->undoText(), QStringLiteral("Insert Vertex in Basement"));
    }

    // A layer split at 0 m across into two slabs without end that share the boundary's two
    // vertices. Its upper shared vertex dragged 40 m east and 40 m down takes both slabs' rays
    // along: they make a slab 360 m thick, in one step that undo takes back to 400 m.
    void dragASharedVertexBesideInfinity()
    {
        Canvas c;
        PolygonPrismItem* west = c.prism(QStringLiteral("West"),
            pts({ { -INF, -200 }, { 0, -200 }, { 0, -600 }, { -INF, -600 } }));
        PolygonPrismItem* east = c.prism(QStringLiteral("East"),
            pts({ { 0, -200 }, { INF, -200 }, { INF, -600 }, { 0, -600 } }));
        QVERIFY(west->linkVertex(1, east, 0));
        QVERIFY(west->linkVertex(2, east, 3));
        c.project.undoStack()->clear();
        for (const double g : effects({ west, east }))
            TOLVANE_COMPARE(g, slab(400), 1e-11);

        c.drag(QPoint(350, 129), QPoint(370, 149));
        for (PolygonPrismItem* p : { west, east }) {
            const Point moved = p->vertexList()[p == west ? 1 : 0];
            TOLVANE_COMPARE_ABS(moved.x, 40.0, 1e-6);
            TOLVANE_COMPARE_ABS(moved.y, -240.0, 1e-6);
        }
        TOLVANE_COMPARE_EXACT(west->vertexList()[1].x, east->vertexList()[0].x);
        TOLVANE_COMPARE_EXACT(west->vertexList()[1].y, east->vertexList()[0].y);
        QCOMPARE(west->linkedWith(1), (Partners { { east, 0 } }));
        QCOMPARE(west->linkedWith(2), (Partners { { east, 3 } }));
        const double t = 600 + west->vertexList()[1].y;
        for (const double g : effects({ west, east }))
            TOLVANE_COMPARE(g, slab(t), 1e-11);
        QCOMPARE(c.project.undoStack()->count(), 1);
        c.project.undoStack()->undo();
        TOLVANE_COMPARE_EXACT(east->vertexList()[0].y, -200.0);
        for (const double g : effects({ west, east }))
            TOLVANE_COMPARE(g, slab(400), 1e-11);
    }

    // A basin fill drawn on a basement from one infinity to the other: its two points on the
    // basement's top are on it to the bit, go into its line in order, west then east, and are
    // linked; the basement stays a Bouguer slab. One step, which undo takes back.
    void drawOnALayer()
    {
        Canvas c;
        const std::vector<Point> layer
            = pts({ { -INF, -200 }, { INF, -200 }, { INF, -600 }, { -INF, -600 } });
        PolygonPrismItem* basement = c.prism(QStringLiteral("Basement"), layer);
        c.cs->setDrawPrismTool(true);
        for (const QPoint p :
            { QPoint(250, 131), QPoint(450, 127), QPoint(400, 60), QPoint(300, 60) })
            QTest::mouseClick(c.scene, Qt::LeftButton, Qt::NoModifier, p);
        testsupport::answerModal([](QWidget* d) { testsupport::clickButton(d, "cancelbutton"); });
        QTest::keyClick(c.scene, Qt::Key_Return);
        QCOMPARE(c.project.bodies().size(), size_t(2));
        auto* fill = static_cast<PolygonPrismItem*>(c.project.bodies()[1]);
        QCOMPARE(fill->vertexCount(), 4);
        QCOMPARE(basement->vertexCount(), 6);
        const std::vector<Point>& v = basement->vertexList();
        QVERIFY(std::isinf(v[0].x) && v[0].x < 0 && std::isinf(v[3].x) && v[3].x > 0);
        TOLVANE_COMPARE_ABS(v[1].x, -200.0, 1e-6);
        TOLVANE_COMPARE_ABS(v[2].x, 200.0, 1e-6);
        TOLVANE_COMPARE_EXACT(v[1].y, -200.0);
        TOLVANE_COMPARE_EXACT(v[2].y, -200.0);
        QCOMPARE(basement->linkedWith(1), (Partners { { fill, 0 } }));
        QCOMPARE(basement->linkedWith(2), (Partners { { fill, 1 } }));
        for (const int k : { 1, 2 }) {
            const Point there = PolygonPrismItem::linkedPosition(*basement, v[size_t(k)], *fill);
            TOLVANE_COMPARE_EXACT(fill->vertexList()[size_t(k - 1)].x, there.x);
            TOLVANE_COMPARE_EXACT(fill->vertexList()[size_t(k - 1)].y, there.y);
            TOLVANE_COMPARE_ABS(fill->getCenter().z + there.y, -200.0, 1e-9);
        }
        for (const double g : effects({ basement }))
            TOLVANE_COMPARE(g, slab(400), 1e-11);
        QCOMPARE(c.project.undoStack()->count(), 1);
        c.project.undoStack()->undo();
        QCOMPARE(c.project.bodies().size(), size_t(1));
        QVERIFY(sameVertices(basement->getVertices(), layer));
        QVERIFY(basement->vertexLinks().empty());
    }
};

QTEST_MAIN(TestSharedLayers)
#include "tst_sharedlayers.moc"
