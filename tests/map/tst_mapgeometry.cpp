/*
 * Tests the arithmetic that ties map metres to plot pixels, and the choice of scale, step and
 * colour that goes with it, against values worked out by hand. A test with a twin ending in _data
 * runs once for each row the twin fills in and fetches the columns by name. Tests that start from
 * a view build it on one fixed plot rectangle, so expected pixels follow from its centre. No state
 * passes from one test to the next.
 */
#include "map/mapgeometry.h"
#include "tests/support/testsupport.h"
#include <QtTest>
#include <cmath>

using namespace mapgeometry;

namespace {

Frame frame(double cx, double cy, double scale)
{
    Frame f;
    f.cx = cx;
    f.cy = cy;
    f.scale = scale;
    f.plot = QRectF(50, 10, 400, 300); // centre (250, 160)
    return f;
}

}

class TestMapGeometry : public QObject
{
    Q_OBJECT

private slots:
    void mapping_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QPointF>("pixel");
        // Centre (1000, 2000) at pixel (250, 160), 0.5 pixel per metre, north up.
        QTest::newRow("centre") << 1000.0 << 2000.0 << QPointF(250, 160);
        QTest::newRow("200 m east") << 1200.0 << 2000.0 << QPointF(350, 160);
        // Pixel y grows downwards while map y grows north: 200 m at 0.5 is 100 pixels, and 160 -
        // 100 = 60.
        QTest::newRow("200 m north") << 1000.0 << 2200.0 << QPointF(250, 60);
        QTest::newRow("south-west") << 800.0 << 1900.0 << QPointF(150, 210);
    }

    void mapping()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QPointF, pixel);
        const Frame f = frame(1000, 2000, 0.5);
        const QPointF p = toPixel(f, x, y);
        TOLVANE_COMPARE_ABS(p.x(), pixel.x(), 1e-9);
        TOLVANE_COMPARE_ABS(p.y(), pixel.y(), 1e-9);
        // The way back starts from the table's pixel and not from p, so an error in toPixel cannot
        // cancel one in toMap.
        const QPointF m = toMap(f, pixel);
        TOLVANE_COMPARE_ABS(m.x(), x, 1e-9);
        TOLVANE_COMPARE_ABS(m.y(), y, 1e-9);
    }

    void zoomKeepsThePointUnderThePixel_data()
    {
        QTest::addColumn<QPointF>("pixel");
        QTest::addColumn<double>("factor");
        QTest::newRow("in at a corner") << QPointF(60, 20) << 2.0;
        QTest::newRow("out off centre") << QPointF(400, 290) << 0.3;
        QTest::newRow("in at the middle") << QPointF(250, 160) << 1.25;
    }

    void zoomKeepsThePointUnderThePixel()
    {
        QFETCH(QPointF, pixel);
        QFETCH(double, factor);
        const Frame f = frame(-300, 40, 0.8);
        // The centre has to move to hold the pixel still. For (60, 20) and factor 2 the map point
        // is (-300 - 190 / 0.8, 40 + 140 / 0.8) = (-537.5, 215), and the centre goes from (-300,
        // 40) to (-418.75, 127.5).
        const Frame g = zoomedAbout(f, pixel, factor);
        TOLVANE_COMPARE(g.scale, 0.8 * factor, 1e-12);
        const QPointF before = toMap(f, pixel);
        const QPointF after = toMap(g, pixel);
        TOLVANE_COMPARE_ABS(after.x(), before.x(), 1e-9);
        TOLVANE_COMPARE_ABS(after.y(), before.y(), 1e-9);
    }

    void panMovesWithThePointer()
    {
        const Frame f = frame(0, 0, 2);
        const Frame g = panned(f, QPointF(40, -20));
        // What lay at (250, 160) now lies 40 pixels right and 20 up: the map moved 20 m west and
        // 10 m south of the view.
        TOLVANE_COMPARE_ABS(g.cx, -20, 1e-12);
        TOLVANE_COMPARE_ABS(g.cy, -10, 1e-12);
        const QPointF p = toPixel(g, 0, 0);
        TOLVANE_COMPARE_ABS(p.x(), 290, 1e-9);
        TOLVANE_COMPARE_ABS(p.y(), 140, 1e-9);
    }

    void fitFramesTheBox_data()
    {
        QTest::addColumn<double>("minx");
        QTest::addColumn<double>("maxx");
        QTest::addColumn<double>("miny");
        QTest::addColumn<double>("maxy");
        QTest::addColumn<double>("scale");
        // The plot is 400 by 300 with 20 pixels to spare: 360 by 260 for the box.
        QTest::newRow("wide") << 0.0 << 720.0 << 0.0 << 100.0 << 0.5;
        // The tighter direction decides: 360 / 200 = 1.8 across but 260 / 1300 = 0.2 up, and a
        // larger scale would cut the box off.
        QTest::newRow("tall") << -100.0 << 100.0 << 0.0 << 1300.0 << 0.2;
        // Without width the height alone counts: 260 / 520 = 0.5.
        QTest::newRow("a line due north") << 5.0 << 5.0 << 0.0 << 520.0 << 0.5;
        // No extent at all leaves nothing to divide by; the expected scale is the one a box 1000 m
        // square would get, 260 / 1000.
        QTest::newRow("a point") << 7.0 << 7.0 << 3.0 << 3.0 << 0.26;
    }

    void fitFramesTheBox()
    {
        QFETCH(double, minx);
        QFETCH(double, maxx);
        QFETCH(double, miny);
        QFETCH(double, maxy);
        QFETCH(double, scale);
        Box box;
        box.add(minx, miny);
        box.add(maxx, maxy);
        const Frame f = fitted(box, QRectF(50, 10, 400, 300), 20);
        TOLVANE_COMPARE(f.scale, scale, 1e-12);
        TOLVANE_COMPARE_ABS(f.cx, (minx + maxx) / 2, 1e-9);
        TOLVANE_COMPARE_ABS(f.cy, (miny + maxy) / 2, 1e-9);
    }

    void strikeBandCorners_data()
    {
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<QPointF>("first");
        QTest::addColumn<QPointF>("third");
        // About (100, 200), across from -10 to 30, along from -50 to 70.
        QTest::newRow("north") << 0.0 << QPointF(90, 150) << QPointF(130, 270);
        // Striking east: the right of the strike is south.
        QTest::newRow("east") << 90.0 << QPointF(50, 210) << QPointF(170, 170);
        QTest::newRow("south") << 180.0 << QPointF(110, 250) << QPointF(70, 130);
    }

    void strikeBandCorners()
    {
        QFETCH(double, azimuth);
        QFETCH(QPointF, first);
        QFETCH(QPointF, third);
        // Limits are metres from the centre, across being positive to the right of the strike, and
        // the azimuth goes in as radians. Corner 0 has both lower limits and corner 2 both upper
        // ones, so the two are opposite. Striking south, right is west: corner 0 is (100 + 10, 200
        // + 50).
        const auto c = strikeBand(100, 200, azimuth * M_PI / 180, -10, 30, -50, 70);
        TOLVANE_COMPARE_ABS(c[0].x(), first.x(), 1e-9);
        TOLVANE_COMPARE_ABS(c[0].y(), first.y(), 1e-9);
        TOLVANE_COMPARE_ABS(c[2].x(), third.x(), 1e-9);
        TOLVANE_COMPARE_ABS(c[2].y(), third.y(), 1e-9);
    }

    void reachCoversTheView()
    {
        const Frame f = frame(0, 0, 1);
        // The plot's corners are 200 and 150 m from the middle: 250 m.
        TOLVANE_COMPARE(reachAcross(f, 0, 0), 250, 1e-12);
        // From 1000 m east, the far corners are 1200 m east and 150 m off.
        TOLVANE_COMPARE(reachAcross(f, 1000, 0), std::hypot(1200, 150), 1e-12);
    }

    void azimuth_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("azimuth");
        QTest::newRow("north") << 0.0 << 5.0 << 0.0;
        QTest::newRow("east") << 3.0 << 0.0 << 90.0;
        QTest::newRow("south") << 0.0 << -2.0 << 180.0;
        // Azimuths run clockwise from north, so west is 270 and not -90.
        QTest::newRow("west") << -1.0 << 0.0 << 270.0;
        QTest::newRow("north-east") << 1.0 << 1.0 << 45.0;
        QTest::newRow("no direction") << 0.0 << 0.0 << 0.0;
    }

    void azimuth()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, azimuth);
        TOLVANE_COMPARE_ABS(azimuthTowards(dx, dy), azimuth, 1e-12);
    }

    void niceSteps_data()
    {
        QTest::addColumn<double>("rough");
        QTest::addColumn<double>("step");
        // The step is the smallest of 1, 2 or 5 times a power of ten that is not below the rough
        // value: 200 stays, 201 goes to 500, and 5001 is past 5000 and goes to 10000.
        QTest::newRow("1.3") << 1.3 << 2.0;
        QTest::newRow("200") << 200.0 << 200.0;
        QTest::newRow("201") << 201.0 << 500.0;
        QTest::newRow("0.07") << 0.07 << 0.1;
        QTest::newRow("5001") << 5001.0 << 10000.0;
        QTest::newRow("not positive") << -3.0 << 1.0;
    }

    void niceSteps()
    {
        QFETCH(double, rough);
        QFETCH(double, step);
        TOLVANE_COMPARE(niceStep(rough), step, 1e-12);
    }

    void segmentDistances_data()
    {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<double>("distance");
        // The segment (0, 0)-(10, 0).
        QTest::newRow("above the middle") << QPointF(5, 3) << 3.0;
        // Past an end the end point is nearest: from (13, 4) to (10, 0) is hypot(3, 4) = 5, where
        // the endless line would give 4.
        QTest::newRow("beyond the end") << QPointF(13, 4) << 5.0;
        QTest::newRow("before the start") << QPointF(-6, -8) << 10.0;
    }

    void segmentDistances()
    {
        QFETCH(QPointF, p);
        QFETCH(double, distance);
        TOLVANE_COMPARE(segmentDistance(p, QPointF(0, 0), QPointF(10, 0)), distance, 1e-12);
    }

    // The ends are compared by channel or lightness, which leaves their shades free; the middle of
    // the diverging scale is fixed exactly.
    void colourScales()
    {
        // Blue for the lowest, white for the middle, red for the highest; out of range clamps.
        QVERIFY(divergingColour(0).blue() > divergingColour(0).red());
        QVERIFY(divergingColour(1).red() > divergingColour(1).blue());
        QCOMPARE(divergingColour(0.5), QColor(247, 247, 247));
        QCOMPARE(divergingColour(-4), divergingColour(0));
        QCOMPARE(sequentialColour(7), sequentialColour(1));
        QVERIFY(sequentialColour(1).lightness() > sequentialColour(0).lightness());
    }
};

// A core application is enough here, since colours, points and rectangles are plain values that
// need no screen.
QTEST_GUILESS_MAIN(TestMapGeometry)
#include "tst_mapgeometry.moc"
