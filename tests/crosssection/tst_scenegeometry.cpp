#include "crosssection/scenegeometry.h"
#include "tests/support/testsupport.h"
#include <QVector>
#include <cmath>

class TestSceneGeometry : public QObject
{
    Q_OBJECT

private slots:
    void elevationTicks_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("o");
        QTest::addColumn<QVector<double>>("expected");
        // Hand values: the truncation toward zero makes two passes land on 0 for o = 8.
        QTest::newRow("o=8 t=10") << 10.0 << 8.0
                                  << QVector<double> { 10, 0, 0, -10, -20, -30, -40, -50, -60, -70,
                                         -80, -90, -100 };
        QTest::newRow("o=-25 t=10") << 10.0 << -25.0
                                    << QVector<double> { -10, -20, -30, -40, -50, -60, -70, -80,
                                           -90, -100, -110, -120, -130 };
        QTest::newRow("o=250 t=100") << 100.0 << 250.0
                                     << QVector<double> { 300, 200, 100, 0, 0, -100, -200, -300,
                                            -400, -500, -600, -700, -800 };
        QTest::newRow("zero spacing") << 0.0 << 8.0 << QVector<double> {};
        QTest::newRow("spacing far too small") << 1e-300 << 8.0 << QVector<double> {};
    }

    void elevationTicks()
    {
        QFETCH(double, t);
        QFETCH(double, o);
        QFETCH(QVector<double>, expected);
        const std::vector<double> ticks = scenegeometry::elevationTicks(t, o);
        QCOMPARE(QVector<double>(ticks.begin(), ticks.end()), expected);
    }

    void tubeGeometry()
    {
        // Axis across the line: a circle. Along the line: a band 2r long without caps.
        const scenegeometry::Tube across = scenegeometry::tube(50, 0);
        QCOMPARE(across.capwidth, 100.0);
        QCOMPARE(across.band, 0.0);
        QCOMPARE(across.area, QRectF(-50, -50, 100, 100));
        const scenegeometry::Tube along = scenegeometry::tube(50, M_PI / 2);
        QVERIFY(along.capwidth < 1e-9);
        TOLVANE_COMPARE(along.band, 100.0, 1e-12);
        // At 45 degrees: caps r*sqrt(2) wide at both ends of a band r*sqrt(2) long; the cap drawn
        // whole is the left one until the fold passes a right angle, then the right one.
        const scenegeometry::Tube d45 = scenegeometry::tube(50, M_PI / 4);
        TOLVANE_COMPARE(d45.area.width(), 4 * 50 / std::sqrt(2.0), 1e-12);
        QVERIFY(d45.secondcap.x() < d45.firstcap.x());
        const scenegeometry::Tube d135 = scenegeometry::tube(50, 3 * M_PI / 4);
        QVERIFY(d135.secondcap.x() > d135.firstcap.x());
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
};

QTEST_APPLESS_MAIN(TestSceneGeometry)
#include "tst_scenegeometry.moc"
