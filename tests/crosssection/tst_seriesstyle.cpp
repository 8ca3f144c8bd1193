#include "crosssection/seriesstyle.h"
#include <QtTest>
#include <cmath>
#include <limits>

namespace {

// n points spaced `step` pixels apart along the distance axis, going up and down a little.
QVector<QPointF> spaced(int n, double step)
{
    QVector<QPointF> points;
    for (int k = 0; k < n; ++k)
        points << QPointF(10 + step * k, 50 + 3 * std::sin(k));
    return points;
}

}

class TestSeriesStyle : public QObject
{
    Q_OBJECT

private slots:
    void showMarks_data()
    {
        QTest::addColumn<QVector<QPointF>>("pixels");
        QTest::addColumn<bool>("marks");
        QTest::newRow("none") << QVector<QPointF> {} << true;
        QTest::newRow("one") << spaced(1, 0) << true;
        QTest::newRow("41 points 15 px apart") << spaced(41, 15) << true;
        QTest::newRow("just far enough") << spaced(100, 4.05) << true;
        QTest::newRow("just too close") << spaced(100, 3.9) << false;
        QTest::newRow("100 000 points on 600 px") << spaced(100000, 0.006) << false;
        // Stations close along the axis whose values jump up and down far apart: still dense.
        QVector<QPointF> zigzag;
        for (int k = 0; k < 3000; ++k)
            zigzag << QPointF(10 + 0.17 * k, 100 + (k % 2 ? 12 : -12));
        QTest::newRow("dense zigzag") << zigzag << false;
        // A sparse line with a few stations close together keeps its marks.
        QVector<QPointF> pairs = spaced(20, 10);
        pairs << QPointF(200, 200) << QPointF(200.5, 200) << QPointF(201, 200);
        QTest::newRow("sparse with close pairs") << pairs << true;
        // Points that cannot be drawn do not count as gaps.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QVector<QPointF> holes;
        for (int k = 0; k < 50; ++k)
            holes << QPointF(10 + k, 10) << QPointF(nan, nan);
        QTest::newRow("dense with holes") << holes << false;
    }

    void showMarks()
    {
        QFETCH(QVector<QPointF>, pixels);
        QFETCH(bool, marks);
        QCOMPARE(seriesstyle::showMarks(pixels), marks);
    }
};

QTEST_MAIN(TestSeriesStyle)
#include "tst_seriesstyle.moc"
