#include "crosssection/scenegeometry.h"
#include "tests/support/testsupport.h"
#include <QVector>
#include <cmath>
#include <limits>

namespace {

const double infinite = std::numeric_limits<double>::infinity();
const double notanumber = std::numeric_limits<double>::quiet_NaN();

}

class TestSceneGeometry : public QObject
{
    Q_OBJECT

private slots:
    void cutDistance_data()
    {
        QTest::addColumn<double>("u");
        QTest::addColumn<double>("u0");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("distance");
        // Across the strike the cut is the polygon itself, shifted by the start's offset.
        QTest::newRow("across") << 100.0 << -500.0 << 0.0 << 600.0;
        QTest::newRow("across, reversed") << 100.0 << -500.0 << M_PI << -600.0;
        // At 60 degrees a metre across the strike is 2 m along the section.
        QTest::newRow("60 degrees") << 100.0 << 0.0 << M_PI / 3 << 200.0;
        QTest::newRow("along") << 100.0 << 0.0 << M_PI / 2 << 0.0;
    }

    void cutDistance()
    {
        QFETCH(double, u);
        QFETCH(double, u0);
        QFETCH(double, a);
        QFETCH(double, distance);
        TOLVANE_COMPARE_ABS(scenegeometry::cutDistance(u, u0, a), distance, 1e-9);
        QCOMPARE(scenegeometry::runsAlongStrike(a), std::abs(a - M_PI / 2) < 1e-12);
    }

    void bandIntervals_data()
    {
        QTest::addColumn<double>("u0");
        QTest::addColumn<QVector<double>>("bands"); // from, to, from, to ...
        // A U shape: two arms from u = -100 to -50 and 50 to 100, joined below v = -80.
        QTest::newRow("through both arms") << 75.0 << QVector<double> { -100, 0 };
        QTest::newRow("through the gap") << 0.0 << QVector<double> { -100, -80 };
        QTest::newRow("beside") << 150.0 << QVector<double> {};
        // A line through a vertex counts it once.
        QTest::newRow("on the corner") << 100.0 << QVector<double> {};
    }

    void bandIntervals()
    {
        QFETCH(double, u0);
        QFETCH(QVector<double>, bands);
        const std::vector<QPointF> u { { -100, 0 }, { -50, 0 }, { -50, -80 }, { 50, -80 },
            { 50, 0 }, { 100, 0 }, { 100, -100 }, { -100, -100 } };
        const auto got = scenegeometry::bandIntervals(u, u0);
        QCOMPARE(int(got.size()) * 2, bands.size());
        for (size_t k = 0; k < got.size(); ++k) {
            TOLVANE_COMPARE_ABS(got[k].first, bands[int(2 * k)], 1e-9);
            TOLVANE_COMPARE_ABS(got[k].second, bands[int(2 * k + 1)], 1e-9);
        }
    }

    void cylinderCut_data()
    {
        QTest::addColumn<double>("azimuth"); // degrees
        QTest::addColumn<QPointF>("centre"); // map x, y of a point of the axis
        QTest::addColumn<bool>("band");
        QTest::addColumn<double>("halfwidth"); // expected, from the angle to the line
        QTest::addColumn<double>("halfheight");
        // A section due east from a UTM start (500000, 7000000); radius 100 m. The axis meets
        // the line at 90 degrees minus the azimuth: across it the cut is the circle, at 60
        // degrees from the line 100 / sin 60, at 30 degrees twice the radius.
        const QPointF on(500420, 7000000);
        const QPointF off(500420, 7000035);
        QTest::newRow("axis across the line") << 0.0 << on << false << 100.0 << 100.0;
        QTest::newRow("60 degrees to the line, centre off it")
            << 30.0 << off << false << 100 / std::sin(M_PI / 3) << 100.0;
        QTest::newRow("30 degrees to the line, centre off it")
            << 60.0 << off << false << 200.0 << 100.0;
        QTest::newRow("30 degrees the other way") << -60.0 << off << false << 200.0 << 100.0;
        QTest::newRow("reversed axis") << 240.0 << off << false << 200.0 << 100.0;
        // Along the line the plane runs 35 m from the axis: a band sqrt(100^2 - 35^2) high
        // either side; on the axis the whole diameter; 100 m or more away, nothing.
        QTest::newRow("along, 35 m off") << 90.0 << off << true << 0.0 << std::sqrt(8775.0);
        QTest::newRow("along, through the axis") << 270.0 << on << true << 0.0 << 100.0;
        QTest::newRow("along, beside it") << 90.0 << QPointF(500420, 7000120) << true << 0.0 << 0.0;
    }

    void cylinderCut()
    {
        QFETCH(double, azimuth);
        QFETCH(QPointF, centre);
        QFETCH(bool, band);
        QFETCH(double, halfwidth);
        QFETCH(double, halfheight);
        const double x1 = 500000, y1 = 7000000, r = 100, cz = -300;
        const double az = azimuth * M_PI / 180;
        const double u0 = scenegeometry::acrossStrike(x1, y1, centre.x(), centre.y(), az);
        // Due east the section's direction is 0.
        const scenegeometry::CylinderCut cut = scenegeometry::cylinderCut(r, u0, az);
        QCOMPARE(cut.band, band);
        TOLVANE_COMPARE(cut.halfheight, halfheight, 1e-12);
        // The distance from the axis of the section's point d along the line at elevation z:
        // the rim of the cut is where it is r. Worked out in 3-D, not by the angle.
        const double ax = std::sin(az), ay = std::cos(az);
        auto fromAxis = [&](double d, double z) {
            const double wx = x1 + d - centre.x(), wy = y1 - centre.y(), wz = z - cz;
            const double along = wx * ax + wy * ay;
            return std::sqrt(std::max(0.0, wx * wx + wy * wy + wz * wz - along * along));
        };
        if (band) {
            for (double d : { -500.0, 0.0, 420.0, 3000.0 })
                if (halfheight > 0) {
                    TOLVANE_COMPARE(fromAxis(d, cz + halfheight), r, 1e-9);
                    TOLVANE_COMPARE(fromAxis(d, cz - halfheight), r, 1e-9);
                } else {
                    QVERIFY(fromAxis(d, cz) >= r - 1e-9);
                }
            return;
        }
        TOLVANE_COMPARE(cut.halfwidth, halfwidth, 1e-12);
        // The ellipse's centre is on the axis (to the root of the rounding of squares of UTM
        // differences); its ends along the line and up are on the rim.
        TOLVANE_COMPARE_ABS(fromAxis(cut.along, cz), 0.0, 1e-4);
        TOLVANE_COMPARE(fromAxis(cut.along - cut.halfwidth, cz), r, 1e-9);
        TOLVANE_COMPARE(fromAxis(cut.along + cut.halfwidth, cz), r, 1e-9);
        TOLVANE_COMPARE(fromAxis(cut.along, cz + cut.halfheight), r, 1e-9);
        // A centre off the line is cut where its axis crosses it, not where it projects.
        if (centre.y() != y1 && std::fmod(azimuth, 180.0) != 0)
            QVERIFY(std::abs(cut.along - (centre.x() - x1)) > 1);
    }

    void containment_data()
    {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<bool>("inEllipse"); // of the rectangle (0, 0) to (200, 100)
        QTest::addColumn<bool>("inU"); // of the U of bandIntervals, u across and v up
        QTest::newRow("centre") << QPointF(100, 50) << true << false;
        QTest::newRow("right end of the ellipse") << QPointF(200, 50) << true << false;
        QTest::newRow("corner of the rectangle") << QPointF(190, 95) << false << false;
        QTest::newRow("in an arm") << QPointF(-75, -20) << false << true;
        QTest::newRow("in the gap") << QPointF(0, -20) << false << false;
        QTest::newRow("in the base") << QPointF(0, -90) << false << true;
    }

    void containment()
    {
        QFETCH(QPointF, p);
        QFETCH(bool, inEllipse);
        QFETCH(bool, inU);
        QCOMPARE(scenegeometry::ellipseContains(QRectF(0, 0, 200, 100), p), inEllipse);
        QVERIFY(!scenegeometry::ellipseContains(QRectF(100, 50, 0, 0), p));
        const std::vector<QPointF> u { { -100, 0 }, { -50, 0 }, { -50, -80 }, { 50, -80 },
            { 50, 0 }, { 100, 0 }, { 100, -100 }, { -100, -100 } };
        QCOMPARE(scenegeometry::oddEvenContains(
                     int(u.size()), [&](int k) { return u[size_t(k)]; }, p),
            inU);
    }

    void strike_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("folded");
        QTest::addColumn<bool>("across");
        // Folding uses 3.14159, not pi; fmod keeps the sign, the fold shifts it into range.
        QTest::newRow("square across") << 0.0 << 0.0 << true;
        QTest::newRow("just past") << 0.005 << 0.005 << true;
        QTest::newRow("just short") << -0.001 << 3.14059 << true;
        QTest::newRow("half a turn on") << 3.14259 << 0.001 << true;
        QTest::newRow("not across") << 0.02 << 0.02 << false;
        QTest::newRow("one radian") << 1.0 << 1.0 << false;
        QTest::newRow("below zero") << -1.0 << 2.14159 << false;
    }

    void strike()
    {
        QFETCH(double, a);
        QFETCH(double, folded);
        QFETCH(bool, across);
        TOLVANE_COMPARE_ABS(scenegeometry::foldedStrike(a), folded, 1e-12);
        QCOMPARE(scenegeometry::strikeAcrossSection(a), across);
    }

    void prismShifts_data()
    {
        QTest::addColumn<double>("d");
        QTest::addColumn<double>("a");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // B = |2 d sin a|; the copy shifted by B/2 comes first below a right angle.
        QTest::newRow("across") << 50.0 << 0.0 << 0 << 0;
        QTest::newRow("one radian") << 50.0 << 1.0 << 42 << -42; // 100 sin 1 = 84.1
        QTest::newRow("along") << 50.0 << M_PI / 2 << -50 << 50;
        QTest::newRow("two radians") << 50.0 << 2.0 << -45 << 45; // 100 sin 2 = 90.9
    }

    void prismShifts()
    {
        QFETCH(double, d);
        QFETCH(double, a);
        QFETCH(int, first);
        QFETCH(int, second);
        const std::pair<int, int> shifts = scenegeometry::prismShifts(d, a);
        QCOMPARE(shifts.first, first);
        QCOMPARE(shifts.second, second);
    }

    void bounds()
    {
        scenegeometry::Bounds b;
        QVERIFY(b.isEmpty());
        b.add(3, -2);
        QVERIFY(!b.isEmpty());
        b.add(-5, 7);
        QCOMPARE(b.minx, -5);
        QCOMPARE(b.maxx, 3);
        QCOMPARE(b.miny, -2);
        QCOMPARE(b.maxy, 7);
    }

    void handles()
    {
        // A sphere of 50 pixels radius centred at (350, 179); handles are 14 pixels square.
        const QRectF area(300, 129, 100, 100);
        QCOMPARE(scenegeometry::moveHandle(area), QRectF(343, 172, 14, 14));
        QCOMPARE(scenegeometry::scaleHandle(area, 50), QRectF(393, 172, 14, 14));
        // The hover area is the figure grown by 7 pixels on every side.
        const QRectF hover = scenegeometry::hoverArea(area);
        QCOMPARE(hover, QRectF(293, 122, 114, 114));
        QVERIFY(hover.contains(QPointF(406, 129)));
        QVERIFY(!hover.contains(QPointF(408, 129)));
        // An empty area still has handles around its point.
        QCOMPARE(scenegeometry::moveHandle(QRectF(350, 179, 0, 0)), QRectF(343, 172, 14, 14));
    }

    void clampPixel_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("clamped");
        QTest::addColumn<int>("pixel");
        QTest::newRow("zero") << 0.0 << 0.0 << 0;
        // Within the limit nothing changes; the int truncates toward zero as the drawing does.
        QTest::newRow("on the canvas") << 350.7 << 350.7 << 350;
        QTest::newRow("left of it") << -12.7 << -12.7 << -12;
        QTest::newRow("at the limit") << 1e6 << 1e6 << 1000000;
        QTest::newRow("past the limit") << 2e6 << 1e6 << 1000000;
        QTest::newRow("a station 1e50 m down at 0.5 px/m") << 5e49 << 1e6 << 1000000;
        QTest::newRow("far left") << -1e300 << -1e6 << -1000000;
        QTest::newRow("infinite") << infinite << 1e6 << 1000000;
        QTest::newRow("minus infinite") << -infinite << -1e6 << -1000000;
        QTest::newRow("not a number") << notanumber << 0.0 << 0;
    }

    void clampPixel()
    {
        QFETCH(double, v);
        QFETCH(double, clamped);
        QFETCH(int, pixel);
        QCOMPARE(scenegeometry::clampPixel(v), clamped);
        QCOMPARE(scenegeometry::toPixel(v), pixel);
        QCOMPARE(scenegeometry::clampPixel(QPointF(v, -v)), QPointF(clamped, -clamped));
        QCOMPARE(scenegeometry::inPixelRange(QPointF(v, 0)), v == clamped && !std::isnan(v));
    }

    void clampRect_data()
    {
        QTest::addColumn<QRectF>("r");
        QTest::addColumn<QRectF>("clamped");
        QTest::newRow("within") << QRectF(300.5, 129, 100, 100) << QRectF(300.5, 129, 100, 100);
        // A circle of radius 1e300 around (350, 179): its edges at the limit, so it still
        // covers the canvas.
        QTest::newRow("huge circle")
            << QRectF(350 - 1e300, 179 - 1e300, 2e300, 2e300) << QRectF(-1e6, -1e6, 2e6, 2e6);
        QTest::newRow("far below") << QRectF(300, 5e49, 100, 100) << QRectF(300, 1e6, 100, 0);
        QTest::newRow("negative size")
            << QRectF(400, 0, -3e6, 10) << QRectF(400, 0, -1e6 - 400, 10);
        QTest::newRow("not a number") << QRectF(notanumber, 0, 10, 10) << QRectF(0, 0, 0, 10);
    }

    void clampRect()
    {
        QFETCH(QRectF, r);
        QFETCH(QRectF, clamped);
        const QRectF c = scenegeometry::clampPixel(r);
        QCOMPARE(c.x(), clamped.x());
        QCOMPARE(c.y(), clamped.y());
        QCOMPARE(c.width(), clamped.width());
        QCOMPARE(c.height(), clamped.height());
    }

    void clipLine_data()
    {
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QLineF>("clipped");
        QTest::newRow("within") << QLineF(100.5, 25, 350, 179) << true
                                << QLineF(100.5, 25, 350, 179);
        QTest::newRow("one end out")
            << QLineF(-2e6, 100, 0, 100) << true << QLineF(-1e6, 100, 0, 100);
        // Slope 1/20000: the cut ends lie on that line, at the left and right edges.
        QTest::newRow("both ends out")
            << QLineF(-2e6, 100, 2e6, 300) << true << QLineF(-1e6, 150, 1e6, 250);
        // A station 1e50 m down at 0.5 px/m: the line keeps its direction, straight down.
        QTest::newRow("steep") << QLineF(350, 25, 400, 5e49) << true << QLineF(350, 25, 350, 1e6);
        // Cut from the end on the canvas, so the far end's size costs no precision.
        QTest::newRow("far end first")
            << QLineF(5e299, 105, 550, 145) << true << QLineF(1e6, 145, 550, 145);
        QTest::newRow("both far, across")
            << QLineF(-1e300, 100, 1e300, 100) << true << QLineF(-1e6, 100, 1e6, 100);
        QTest::newRow("missing the range") << QLineF(2e6, 0, 3e6, 5) << false << QLineF();
        QTest::newRow("past a corner") << QLineF(0, 3e6, 3e6, 0) << false << QLineF();
        QTest::newRow("infinite end") << QLineF(0, 0, infinite, 0) << false << QLineF();
        QTest::newRow("not a number") << QLineF(0, 0, 10, notanumber) << false << QLineF();
    }

    void clipLine()
    {
        QFETCH(QLineF, line);
        QFETCH(bool, drawn);
        QFETCH(QLineF, clipped);
        QLineF l = line;
        QCOMPARE(scenegeometry::clipLine(l), drawn);
        if (!drawn)
            return;
        // Half a thousandth of a pixel is what the far ends may cost.
        TOLVANE_COMPARE_ABS(l.x1(), clipped.x1(), 5e-4);
        TOLVANE_COMPARE_ABS(l.y1(), clipped.y1(), 5e-4);
        TOLVANE_COMPARE_ABS(l.x2(), clipped.x2(), 5e-4);
        TOLVANE_COMPARE_ABS(l.y2(), clipped.y2(), 5e-4);
        QVERIFY(scenegeometry::inPixelRange(l.p1()) && scenegeometry::inPixelRange(l.p2()));
    }

    void finitePixel()
    {
        QCOMPARE(scenegeometry::finitePixel(infinite), scenegeometry::farpixel);
        QCOMPARE(scenegeometry::finitePixel(-infinite), -scenegeometry::farpixel);
        QCOMPARE(scenegeometry::finitePixel(-1e308), -1e308);
        QCOMPARE(scenegeometry::finitePixel(350.5), 350.5);
        QVERIFY(std::isnan(scenegeometry::finitePixel(notanumber)));
    }

    void hostileGeometry()
    {
        // A cylinder of radius 1e300 m (the far pixel) at any angle is cut in finite numbers.
        for (double a : { 0.0, 0.3, M_PI / 2, 2.0 }) {
            const scenegeometry::CylinderCut t
                = scenegeometry::cylinderCut(scenegeometry::farpixel, 1e299, a);
            QVERIFY(std::isfinite(t.along) && std::isfinite(t.halfwidth)
                && std::isfinite(t.halfheight) && t.halfheight > 1e299);
        }
        // Shifts of an extent beyond the range stop at the limit.
        const std::pair<int, int> shifts = scenegeometry::prismShifts(1e300, M_PI / 2);
        QCOMPARE(shifts.first, -1000000);
        QCOMPARE(shifts.second, 1000000);
        QCOMPARE(scenegeometry::prismShifts(notanumber, 1.0).first, 0);
        // A vertex beyond the range, or not a number, is as far as a pixel distance goes.
        QCOMPARE(scenegeometry::vertexDistance(QPointF(0, 0), QPointF(1e300, 0)), 1000000);
        QCOMPARE(scenegeometry::vertexDistance(QPointF(0, 0), QPointF(notanumber, 0)), 1000000);
    }

    void distances()
    {
        // Perpendicular foot inside the edge: the distance; beyond either end: no hit.
        QCOMPARE(scenegeometry::edgeDistance(QPointF(5, 3), QPointF(0, 0), QPointF(10, 0)), 3.0);
        QCOMPARE(scenegeometry::edgeDistance(QPointF(6, 8), QPointF(0, 0), QPointF(0, 20)), 6.0);
        QVERIFY(scenegeometry::edgeDistance(QPointF(11, 1), QPointF(0, 0), QPointF(10, 0)) < 0);
        QVERIFY(scenegeometry::edgeDistance(QPointF(-1, 1), QPointF(0, 0), QPointF(10, 0)) < 0);
        QVERIFY(scenegeometry::edgeDistance(QPointF(1, 1), QPointF(3, 3), QPointF(3, 3)) < 0);
        QCOMPARE(scenegeometry::vertexDistance(QPointF(0, 0), QPointF(4, 5)), 6); // 6.4 truncated
        QCOMPARE(scenegeometry::vertexDistance(QPointF(1, 1), QPointF(4, 5)), 5);
    }

    // Bodies that run along their strike, seen from two sections: along Line B (x = 1300, south
    // to north, 0 to 2000 m) and along the x axis (0 to 2000 m). a is the azimuth plus the
    // section's direction; u0 the section's start across the strike; the plane cuts the body
    // from (umin - u0) / cos a to (umax - u0) / cos a along the section.
    void strikeBodyCut_data()
    {
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("y2");
        QTest::addColumn<double>("cx");
        QTest::addColumn<double>("cy");
        QTest::addColumn<double>("azimuth"); // degrees
        QTest::addColumn<double>("umin");
        QTest::addColumn<double>("umax");
        QTest::addColumn<double>("xmin");
        QTest::addColumn<double>("xmax");
        QTest::addColumn<bool>("cut");
        // A cylinder (r = 50) through (1000, 1000) at azimuth 10 degrees crosses x = 1300 at
        // y = 1000 + 300 / tan 10 = 2701, the cut reaching 50 / sin 10 = 288 m to either side.
        QTest::newRow("cylinder crossing beyond the end")
            << 1300.0 << 0.0 << 1300.0 << 2000.0 << 1000.0 << 1000.0 << 10.0 << -50.0 << 50.0 << 0.0
            << 2000.0 << false;
        QTest::newRow("same cylinder, range to 2500")
            << 1300.0 << 0.0 << 1300.0 << 2000.0 << 1000.0 << 1000.0 << 10.0 << -50.0 << 50.0 << 0.0
            << 2500.0 << true;
        QTest::newRow("range ending 1 m short of the cut")
            << 1300.0 << 0.0 << 1300.0 << 2000.0 << 1000.0 << 1000.0 << 10.0 << -50.0 << 50.0 << 0.0
            << 2701.0 - 50 / std::sin(10 * M_PI / 180) - 1 << false;
        // At azimuth 60 degrees it crosses at y = 1000 + 300 / tan 60 = 1173.
        QTest::newRow("cylinder crossing within")
            << 1300.0 << 0.0 << 1300.0 << 2000.0 << 1000.0 << 1000.0 << 60.0 << -50.0 << 50.0 << 0.0
            << 2000.0 << true;
        // A prism striking east (azimuth 90) runs along a section along the x axis: the plane
        // cuts it only where it lies across y = 0.
        QTest::newRow("prism parallel, 450 m away")
            << 0.0 << 0.0 << 2000.0 << 0.0 << 1000.0 << 450.0 << 90.0 << -100.0 << 100.0 << 0.0
            << 2000.0 << false;
        QTest::newRow("prism parallel, 50 m away")
            << 0.0 << 0.0 << 2000.0 << 0.0 << 1000.0 << 50.0 << 90.0 << -100.0 << 100.0 << 0.0
            << 2000.0 << true;
        // Striking north, across the section: cut from 900 to 1100 m.
        QTest::newRow("prism across, in range") << 0.0 << 0.0 << 2000.0 << 0.0 << 1000.0 << 0.0
                                                << 0.0 << -100.0 << 100.0 << 0.0 << 2000.0 << true;
        QTest::newRow("prism across, range ends at 899")
            << 0.0 << 0.0 << 2000.0 << 0.0 << 1000.0 << 0.0 << 0.0 << -100.0 << 100.0 << 0.0
            << 899.0 << false;
        QTest::newRow("prism across, range starts at 1100")
            << 0.0 << 0.0 << 2000.0 << 0.0 << 1000.0 << 0.0 << 0.0 << -100.0 << 100.0 << 1100.0
            << 3000.0 << true;
    }

    void strikeBodyCut()
    {
        QFETCH(double, x1);
        QFETCH(double, y1);
        QFETCH(double, x2);
        QFETCH(double, y2);
        QFETCH(double, cx);
        QFETCH(double, cy);
        QFETCH(double, azimuth);
        QFETCH(double, umin);
        QFETCH(double, umax);
        QFETCH(double, xmin);
        QFETCH(double, xmax);
        QFETCH(bool, cut);
        const double az = azimuth * M_PI / 180;
        const double a = az + std::atan2(y2 - y1, x2 - x1);
        const double u0 = scenegeometry::acrossStrike(x1, y1, cx, cy, az);
        QCOMPARE(scenegeometry::strikeBodyCutInRange(umin, umax, u0, a, xmin, xmax), cut);
    }

    void cylinderCrossingPoint()
    {
        // The axis of the cylinder above meets the section 2701 m along it.
        const double az = 10 * M_PI / 180;
        const double u0 = scenegeometry::acrossStrike(1300, 0, 1000, 1000, az);
        const double a = az + M_PI / 2;
        QVERIFY(
            std::fabs(scenegeometry::cutDistance(0, u0, a) - (1000 + 300 / std::tan(az))) < 1e-6);
    }

    // A prism with strike limits at (1000, 0), seen from the section along the x axis (its
    // start at the origin). The section's point d lies along the strike at
    // -1000 sin(az) + d sin(az), so it is within [from, to] from 1000 + from / sin(az) to
    // 1000 + to / sin(az).
    void strikeStretch_data()
    {
        QTest::addColumn<double>("azimuth"); // degrees
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        const double r2 = std::sqrt(2.0);
        // Striking north, across the section: it passes at 0 along the strike.
        QTest::newRow("across, through") << 0.0 << -100.0 << 100.0 << -infinite << infinite;
        QTest::newRow("across, beyond the start") << 0.0 << 50.0 << 200.0 << infinite << -infinite;
        QTest::newRow("across, before the end") << 0.0 << -200.0 << -1.0 << infinite << -infinite;
        QTest::newRow("across, one end") << 0.0 << -infinite << 5.0 << -infinite << infinite;
        QTest::newRow("oblique") << 45.0 << -100.0 << 200.0 << 1000 - 100 * r2 << 1000 + 200 * r2;
        QTest::newRow("oblique, open start")
            << 45.0 << -infinite << 200.0 << -infinite << 1000 + 200 * r2;
        // Striking east the strike runs with the section, west against it.
        QTest::newRow("along") << 90.0 << -100.0 << 300.0 << 900.0 << 1300.0;
        QTest::newRow("against") << 270.0 << -100.0 << 300.0 << 700.0 << 1100.0;
        QTest::newRow("against, open end") << 270.0 << -100.0 << infinite << -infinite << 1100.0;
        QTest::newRow("open both ends") << 30.0 << -infinite << infinite << -infinite << infinite;
    }

    void strikeStretch()
    {
        QFETCH(double, azimuth);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, lo);
        QFETCH(double, hi);
        const double az = azimuth * M_PI / 180;
        const double s0 = scenegeometry::alongStrike(0, 0, 1000, 0, az);
        const std::pair<double, double> s = scenegeometry::strikeStretch(s0, az, from, to);
        auto same = [](double got, double want) {
            return std::isinf(want) ? got == want : std::fabs(got - want) < 1e-9;
        };
        QVERIFY2(same(s.first, lo) && same(s.second, hi),
            qPrintable(QStringLiteral("%1 %2").arg(s.first).arg(s.second)));
        // Every point of a finite stretch lies within the limits along the strike.
        if (std::isfinite(lo) && std::isfinite(hi)) {
            for (double d : { lo, (lo + hi) / 2, hi }) {
                const double along = scenegeometry::alongStrike(d, 0, 1000, 0, az);
                QVERIFY(along > from - 1e-9 && along < to + 1e-9);
            }
        }
    }

    // Whether the plane cuts a finite prism 100 m wide (u from -50 to 50) through (1000, cy)
    // within the section along the x axis from xmin to xmax. At azimuth 45 the plane cuts the
    // polygon from 1000 - 70.7 to 1000 + 70.7 m (the axis crossing at 1000, 0 along the strike).
    void finitePrismCut_data()
    {
        QTest::addColumn<double>("cy");
        QTest::addColumn<double>("azimuth"); // degrees
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("xmin");
        QTest::addColumn<double>("xmax");
        QTest::addColumn<bool>("cut");
        QTest::newRow("across, through the extent")
            << 0.0 << 0.0 << -100.0 << 100.0 << 0.0 << 2000.0 << true;
        QTest::newRow("across, beyond its end")
            << 0.0 << 0.0 << 50.0 << 200.0 << 0.0 << 2000.0 << false;
        QTest::newRow("across, through it but out of range")
            << 0.0 << 0.0 << -100.0 << 100.0 << 0.0 << 900.0 << false;
        QTest::newRow("oblique, through the extent")
            << 0.0 << 45.0 << -100.0 << 200.0 << 0.0 << 2000.0 << true;
        // From 200 along the strike the plane is within from 1282.8 m on, past the cut.
        QTest::newRow("oblique, beyond its end")
            << 0.0 << 45.0 << 200.0 << 400.0 << 0.0 << 2000.0 << false;
        // The axis crossing lies beyond the end, yet a corner of the polygon is cut: from 40
        // along the strike the plane is within from 1056.6 m on, the cut reaches 1070.7.
        QTest::newRow("oblique, a corner") << 0.0 << 45.0 << 40.0 << 400.0 << 0.0 << 2000.0 << true;
        QTest::newRow("oblique, past the corner")
            << 0.0 << 45.0 << 60.0 << 400.0 << 0.0 << 2000.0 << false;
        QTest::newRow("oblique, the cut part out of range")
            << 0.0 << 45.0 << 40.0 << 400.0 << 0.0 << 1050.0 << false;
        // Striking east, 20 m off the section: it runs inside the prism where it is long.
        QTest::newRow("along, its length in range")
            << 20.0 << 90.0 << -100.0 << 100.0 << 0.0 << 2000.0 << true;
        QTest::newRow("along, its length beyond the range")
            << 20.0 << 90.0 << 1500.0 << 2500.0 << 0.0 << 2000.0 << false;
        QTest::newRow("along, beside it")
            << 80.0 << 90.0 << -100.0 << 100.0 << 0.0 << 2000.0 << false;
        QTest::newRow("open both ends, oblique")
            << 0.0 << 45.0 << -infinite << infinite << 0.0 << 2000.0 << true;
    }

    void finitePrismCut()
    {
        QFETCH(double, cy);
        QFETCH(double, azimuth);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, xmin);
        QFETCH(double, xmax);
        QFETCH(bool, cut);
        const double az = azimuth * M_PI / 180;
        const double u0 = scenegeometry::acrossStrike(0, 0, 1000, cy, az);
        const double s0 = scenegeometry::alongStrike(0, 0, 1000, cy, az);
        const std::pair<double, double> stretch = scenegeometry::strikeStretch(s0, az, from, to);
        QCOMPARE(scenegeometry::finitePrismCutInRange(-50, 50, u0, az, stretch, xmin, xmax), cut);
        // Without ends it is cut where the prism without ends is.
        QCOMPARE(scenegeometry::finitePrismCutInRange(-50, 50, u0, az,
                     scenegeometry::strikeStretch(s0, az, -infinite, infinite), xmin, xmax),
            scenegeometry::strikeBodyCutInRange(-50, 50, u0, az, xmin, xmax));
    }

    // The part of a polygon between two verticals: its area by the shoelace formula and the
    // horizontal extent of what is left.
    void clipToStretch_data()
    {
        QTest::addColumn<QVector<QPointF>>("polygon");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("area");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        const QVector<QPointF> square({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } });
        const QVector<QPointF> triangle({ { 0, 0 }, { 10, 0 }, { 0, 10 } });
        // A U: a 10 by 10 square less a notch 4 wide from the top down to 3.
        const QVector<QPointF> u({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 7, 10 }, { 7, 3 }, { 3, 3 },
            { 3, 10 }, { 0, 10 } });
        QTest::newRow("within") << square << -5.0 << 15.0 << 100.0 << 0.0 << 10.0;
        QTest::newRow("open both ends") << square << -infinite << infinite << 100.0 << 0.0 << 10.0;
        QTest::newRow("middle") << square << 2.0 << 5.0 << 30.0 << 2.0 << 5.0;
        QTest::newRow("open start") << square << -infinite << 4.0 << 40.0 << 0.0 << 4.0;
        QTest::newRow("outside") << square << 20.0 << 30.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("reversed") << square << 5.0 << 2.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("triangle, open end") << triangle << 5.0 << infinite << 12.5 << 5.0 << 10.0;
        QTest::newRow("under the notch") << u << 4.0 << 6.0 << 6.0 << 4.0 << 6.0;
        QTest::newRow("across the notch") << u << 1.0 << 9.0 << 52.0 << 1.0 << 9.0;
    }

    void clipToStretch()
    {
        QFETCH(QVector<QPointF>, polygon);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, area);
        QFETCH(double, left);
        QFETCH(double, right);
        const std::vector<QPointF> clipped = scenegeometry::clipToStretch(
            std::vector<QPointF>(polygon.begin(), polygon.end()), lo, hi);
        double twice = 0;
        for (size_t k = 0; k < clipped.size(); ++k) {
            const QPointF a = clipped[k];
            const QPointF b = clipped[(k + 1) % clipped.size()];
            twice += a.x() * b.y() - b.x() * a.y();
        }
        QVERIFY2(
            std::fabs(std::fabs(twice) / 2 - area) < 1e-9, qPrintable(QString::number(twice / 2)));
        if (area == 0) {
            QVERIFY(clipped.empty());
            return;
        }
        double minx = infinite, maxx = -infinite;
        for (const QPointF& p : clipped) {
            minx = std::min(minx, p.x());
            maxx = std::max(maxx, p.x());
        }
        QCOMPARE(minx, left);
        QCOMPARE(maxx, right);
    }

    void sphereCut_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("d");
        QTest::addColumn<double>("xmin");
        QTest::addColumn<double>("xmax");
        QTest::addColumn<bool>("cut");
        QTest::newRow("plane misses") << 450.0 << 100.0 << 1000.0 << 0.0 << 2000.0 << false;
        QTest::newRow("plane touches") << 100.0 << 100.0 << 1000.0 << 0.0 << 2000.0 << false;
        QTest::newRow("behind the plane") << -60.0 << 100.0 << 1000.0 << 0.0 << 2000.0 << true;
        // 60 m off the plane, radius 100: a disc of radius 80 from 920 to 1080.
        QTest::newRow("range ends at 919") << 60.0 << 100.0 << 1000.0 << 0.0 << 919.0 << false;
        QTest::newRow("range ends at 921") << 60.0 << 100.0 << 1000.0 << 0.0 << 921.0 << true;
        QTest::newRow("range starts at 1079")
            << 60.0 << 100.0 << 1000.0 << 1079.0 << 2000.0 << true;
        QTest::newRow("range starts at 1081")
            << 60.0 << 100.0 << 1000.0 << 1081.0 << 2000.0 << false;
    }

    void sphereCut()
    {
        QFETCH(double, offset);
        QFETCH(double, r);
        QFETCH(double, d);
        QFETCH(double, xmin);
        QFETCH(double, xmax);
        QFETCH(bool, cut);
        QCOMPARE(scenegeometry::sphereCutInRange(offset, r, d, xmin, xmax), cut);
    }

    void planeOffset_data()
    {
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("offset");
        QTest::newRow("left of east") << QLineF(0, 0, 2000, 0) << QPointF(1000, 450) << 450.0;
        QTest::newRow("right of east") << QLineF(0, 0, 2000, 0) << QPointF(-5, -30) << -30.0;
        QTest::newRow("west of Line B")
            << QLineF(1300, 0, 1300, 2000) << QPointF(1000, 1000) << 300.0;
        QTest::newRow("diagonal") << QLineF(0, 0, 3, 4) << QPointF(-4, 3) << 5.0;
        QTest::newRow("zero length") << QLineF(1, 1, 1, 1) << QPointF(5, 5) << 0.0;
    }

    void planeOffset()
    {
        QFETCH(QLineF, line);
        QFETCH(QPointF, point);
        QFETCH(double, offset);
        QCOMPARE(scenegeometry::planeOffset(
                     line.x1(), line.y1(), line.x2(), line.y2(), point.x(), point.y()),
            offset);
    }

    // Which way round adds mass, as the body's sum reads the vertices: clockwise (x right, y
    // up) unless the area says counter-clockwise; a mirrored map turns the sense over.
    void massSign_data()
    {
        QTest::addColumn<double>("area");
        QTest::addColumn<int>("mirror");
        QTest::addColumn<int>("sign");
        QTest::newRow("counter-clockwise") << 8.0 << 1 << 1;
        QTest::newRow("clockwise") << -8.0 << 1 << -1;
        QTest::newRow("no net area, read as clockwise") << 0.0 << 1 << -1;
        QTest::newRow("counter-clockwise, rows down") << 8.0 << -1 << -1;
        QTest::newRow("clockwise, rows down") << -8.0 << -1 << 1;
    }
    void massSign()
    {
        QFETCH(double, area);
        QFETCH(int, mirror);
        QFETCH(int, sign);
        QCOMPARE(scenegeometry::massSign(area, mirror), sign);
    }

    // Runs of pixel centres by the sign of the winding, worked out row by row: a square 10
    // pixels wide whose right edge runs down the rows winds +1 round its inside; the two lobes
    // of a bow tie wind opposite ways, and each sign gets its own lobe only.
    void windingSpans_data()
    {
        // Plain vectors: this test runs without the GUI types' registry.
        QTest::addColumn<QVector<QPointF>>("polygon");
        QTest::addColumn<int>("sign");
        QTest::addColumn<QStringList>("spans"); // "row: x0-x1"
        const QVector<QPointF> square({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } });
        QStringList all;
        for (int y = 0; y < 10; ++y)
            all << QStringLiteral("%1: 0-10").arg(y);
        QTest::newRow("square") << square << 1 << all;
        QTest::newRow("square, other sign") << square << -1 << QStringList();
        const QVector<QPointF> bowtie({ { 0, 0 }, { 10, 10 }, { 10, 0 }, { 0, 10 } });
        // A run takes the centres from its start up to, not including, its end: row 4 samples
        // at 4.5, where the left lobe ends (pixel 4 not taken) and the right one begins at 5.5;
        // row 0 at 0.5, where the left lobe is no wider than that and the right one begins at
        // 9.5 (pixel 9 taken).
        QTest::newRow("bow tie, left lobe") << bowtie << 1
                                            << QStringList { "1: 0-1", "2: 0-2", "3: 0-3", "4: 0-4",
                                                   "5: 0-4", "6: 0-3", "7: 0-2", "8: 0-1" };
        QTest::newRow("bow tie, right lobe")
            << bowtie << -1
            << QStringList { "0: 9-10", "1: 8-10", "2: 7-10", "3: 6-10", "4: 5-10", "5: 5-10",
                   "6: 6-10", "7: 7-10", "8: 8-10", "9: 9-10" };
        // Rows outside first..last are not cut.
        QTest::newRow("rows 3 to 4 only") << square << 1 << QStringList(all.mid(3, 2));
    }
    void windingSpans()
    {
        QFETCH(QVector<QPointF>, polygon);
        QFETCH(int, sign);
        QFETCH(QStringList, spans);
        const bool part = QByteArray(QTest::currentDataTag()).startsWith("rows");
        QStringList got;
        for (const scenegeometry::Span& s :
            scenegeometry::windingSpans(QPolygonF(polygon), sign, part ? 3 : -5, part ? 4 : 20))
            got << QStringLiteral("%1: %2-%3").arg(s.y).arg(s.x0).arg(s.x1);
        QCOMPARE(got, spans);
    }
};

QTEST_APPLESS_MAIN(TestSceneGeometry)
#include "tst_scenegeometry.moc"
