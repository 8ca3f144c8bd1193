#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "model/polygonprismitem.h"
#include "model/units.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/testsupport.h"
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

// Prisms that run without end across the strike, drawn on the section canvas: filled to the
// canvas's edge at the depths of their rays, with an arrowhead at the edge where they go on.
namespace {

const double INF = std::numeric_limits<double>::infinity();
const QColor BLUE(40, 60, 200);

std::vector<Point> pts(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<Point> v;
    for (auto p : xy)
        v.emplace_back(p.first, p.second, 0);
    return v;
}

// A section due east from (0, 0) to (1000, 0), bounds by hand, on a canvas 620 pixels wide: 0.5
// pixel per metre, column 100 at distance 0, row 25 at elevation 8; the plot runs from column
// 100 to 600.
struct Canvas
{
    Project document;
    std::unique_ptr<CrossSection> cs;
    CrossSectionScene* scene = nullptr;

    Canvas()
        : cs(new CrossSection(&document, document.addSection()))
        , scene(sectionparts::canvas(cs))
    {
        scene->setFixedSize(620, 400);
        cs->resize(700, 800);
        cs->show();
        sectionparts::boundsBox(cs)->setChecked(false);
        cs->automaticCheck();
        cs->setX2(1000);
        QApplication::processEvents();
    }
    static QPoint pixel(double x, double z)
    {
        return QPoint(int(100 + x * 0.5), int(25 - (z - 8) * 0.5));
    }
};

bool isDark(QColor c)
{
    return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}

int darkIn(const QImage& img, QRect r)
{
    int n = 0;
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            n += img.valid(x, y) && isDark(img.pixelColor(x, y)) ? 1 : 0;
    return n;
}

}

Q_DECLARE_METATYPE(std::vector<Point>)

class TestUnboundedSection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Units::setDistanceDisplayUnit(Units::METRE); }

    // The prism's axis at 500 m along the section, 300 m down; its layer 50 to 150 m below the
    // axis (rows 204 to 254). Across the strike (azimuth 0) and obliquely (30 degrees) the cut
    // ends at the finite vertices' place, 500 m along, and runs to the edge on the open side.
    void drawnToTheEdge_data()
    {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<bool>("west");
        QTest::addColumn<bool>("east");
        const auto eastslab = pts({ { 0, -50 }, { INF, -50 }, { INF, -150 }, { 0, -150 } });
        const auto westslab = pts({ { 0, -50 }, { 0, -150 }, { -INF, -150 }, { -INF, -50 } });
        const auto layer = pts({ { -INF, -50 }, { INF, -50 }, { INF, -150 }, { -INF, -150 } });
        QTest::newRow("slab to the east") << eastslab << 0.0 << false << true;
        QTest::newRow("slab to the east, oblique") << eastslab << 30.0 << false << true;
        QTest::newRow("slab to the west") << westslab << 0.0 << true << false;
        QTest::newRow("layer") << layer << 0.0 << true << true;
        QTest::newRow("layer, oblique") << layer << -30.0 << true << true;
        // One infinite vertex between the rays: drawn as the slab, its own depth nowhere.
        QTest::newRow("tip to the east")
            << pts({ { 0, -50 }, { INF, -900 }, { 0, -150 } }) << 0.0 << false << true;
    }
    void drawnToTheEdge()
    {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(double, azimuth);
        QFETCH(bool, west);
        QFETCH(bool, east);
        Canvas c;
        c.scene->setUiFlag(false);
        auto* prism = new PolygonPrismItem(&c.document);
        prism->setCenter(Point(500, 0, -300));
        prism->setAzimuth(azimuth);
        prism->setVertices(vertices);
        prism->setColor(BLUE);
        c.document.addMassItem(prism);
        QApplication::processEvents();
        const QImage img = c.scene->grab().toImage();
        const int top = Canvas::pixel(0, -350).y(), bottom = Canvas::pixel(0, -450).y();
        const int middle = (top + bottom) / 2;
        // Filled where the layer is, on the open sides to the plot's edge, white above and below.
        for (const int x : { 110, 250, 340, 360, 450, 590 }) {
            const bool inside = (x < 350 && west) || (x > 350 && east);
            QCOMPARE(img.pixelColor(x, middle) == BLUE, inside);
            QCOMPARE(img.pixelColor(x, top - 6), QColor(Qt::white));
            QCOMPARE(img.pixelColor(x, bottom + 6), QColor(Qt::white));
        }
        // The arrowheads: on the plot's edge at the rows of the rays, none on a closed side.
        for (const int row : { top, bottom }) {
            QCOMPARE(darkIn(img, QRect(590, row - 3, 9, 7)) > 20, east);
            QCOMPARE(darkIn(img, QRect(102, row - 3, 9, 7)) > 20, west);
        }
        // Hovered, its move handle sits in the middle of the part the plot shows.
        c.scene->setUiFlag(true);
        c.scene->hoverCheck(QPoint(east ? 500 : 200, middle));
        const double left = west ? 100 : 350, right = east ? 600 : 350;
        QVERIFY(sectionparts::moveHandleAt(
            c.scene->grab().toImage(), QPointF((left + right) / 2, (top + bottom) / 2.0)));
    }

    // Along its strike beside the plane (the section 100 m off the edge, on the closed side) the
    // prism projects to a band of the depths its rays have, whatever depth its vertex at
    // infinity was given.
    void projectedBandAlongTheStrike()
    {
        Canvas c;
        c.scene->setUiFlag(false);
        auto* prism = new PolygonPrismItem(&c.document);
        // Azimuth 90: across the strike is south, so the section (y = 0) lies 100 m north of the
        // edge, outside the body.
        prism->setAzimuth(90);
        prism->setCenter(Point(500, -100, -300));
        prism->setVertices(pts({ { 0, -50 }, { INF, -900 }, { 0, -150 } }));
        prism->setColor(BLUE);
        c.document.addMassItem(prism);
        QApplication::processEvents();
        const QImage img = c.scene->grab().toImage();
        const int top = Canvas::pixel(0, -350).y(), bottom = Canvas::pixel(0, -450).y();
        // The dashed outline in the body's colour.
        auto inked = [&img](QRect r) {
            int n = 0;
            for (int x = r.left(); x <= r.right(); ++x)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    n += img.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
            return n;
        };
        QVERIFY(inked(QRect(300, top - 1, 40, 3)) > 5);
        QVERIFY(inked(QRect(300, bottom - 1, 40, 3)) > 5);
        QCOMPARE(inked(QRect(300, bottom + 10, 40, 90)), 0);
    }

    // A finite vertex dragged takes its ray along, level at its new depth; the vertex at
    // infinity stays there.
    void dragKeepsTheRayLevel()
    {
        Canvas c;
        auto* prism = new PolygonPrismItem(&c.document);
        prism->setCenter(Point(500, 0, -300));
        prism->setVertices(pts({ { 0, -50 }, { INF, -50 }, { INF, -150 }, { 0, -150 } }));
        prism->setColor(BLUE);
        c.document.addMassItem(prism);
        c.scene->repaint();
        const QPoint vertex = Canvas::pixel(500, -350);
        QCOMPARE(c.scene->vertexPixel(prism, 0, true), QPointF(vertex));
        QTest::mousePress(c.scene, Qt::LeftButton, Qt::NoModifier, vertex);
        const QPoint target(320, 160);
        for (const QPoint p : { QPoint(330, 170), target }) {
            QMouseEvent e(QEvent::MouseMove, p, c.scene->mapToGlobal(p), Qt::NoButton,
                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(c.scene, &e);
        }
        QTest::mouseRelease(c.scene, Qt::LeftButton, Qt::NoModifier, target);
        // Column 320 is distance 440, row 160 elevation -262: 38 m above the axis point.
        TOLVANE_COMPARE(prism->vertexList()[0].x, -60.0, 1e-4);
        TOLVANE_COMPARE(prism->vertexList()[0].y, 38.0, 1e-9);
        QCOMPARE(prism->vertexList()[1].x, INF);
        c.scene->setUiFlag(false);
        const QImage img = c.scene->grab().toImage();
        for (const int x : { 400, 500, 590 }) {
            QCOMPARE(img.pixelColor(x, 165), BLUE);
            QCOMPARE(img.pixelColor(x, 155), QColor(Qt::white));
        }
        QVERIFY(darkIn(img, QRect(590, 157, 9, 7)) > 20);
    }
};

QTEST_MAIN(TestUnboundedSection)
#include "tst_unboundedsection.moc"
