/*
 * Checks the thinning of long polylines and dots before they are drawn: when it pays, which points
 * it keeps, and that the picture stays the same. The slots ending in _data fill tables, and QtTest
 * runs the slot of the matching name once for each row. The last polyline test joins the pieces:
 * points are moved to pixel centres, reduced, and painted beside the full line for a comparison of
 * pixels. The dot sieve is tested apart, as one object that remembers the dots it has taken.
 */
#include "crosssection/polylinereduction.h"
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <limits>
#include <random>

namespace {

QImage draw(const QVector<QPointF>& line, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::blue, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPolyline(line.constData(), line.size());
    return image;
}

}

class TestPolylineReduction : public QObject
{
    Q_OBJECT

private slots:
    void worthReducing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("worth");
        // The limit itself is not worth reducing: 2 * 500 = 1000 points, while 1001 are.
        QTest::newRow("two per column") << 1000 << 500 << false;
        QTest::newRow("one more") << 1001 << 500 << true;
        QTest::newRow("few") << 10 << 500 << false;
        QTest::newRow("no width") << 3 << 0 << true;
    }

    void worthReducing()
    {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(bool, worth);
        QCOMPARE(polylinereduction::worthReducing(std::size_t(count), width), worth);
    }

    void reduceRuns_data()
    {
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<QVector<QPointF>>("reduced");
        // All in column 0, yet none can go: (0.1, 5) is first, (0.5, 1) lowest, and (0.9, 9) both
        // highest and last.
        const QVector<QPointF> short_ { { 0.1, 5 }, { 0.5, 1 }, { 0.9, 9 } };
        QTest::newRow("short runs stay") << short_ << short_;
        // One column: first (0.1, 5), lowest y 0 and highest y 9 in the order met, last.
        QTest::newRow("one column") << QVector<QPointF> {
            { 0.1, 5 }, { 0.2, 9 }, { 0.3, 4 }, { 0.4, 0 }, { 0.5, 3 }, { 0.6, 6 }
        } << QVector<QPointF> { { 0.1, 5 }, { 0.2, 9 }, { 0.4, 0 }, { 0.6, 6 } };
        // The extremes at the run's ends add nothing.
        QTest::newRow("extremes at the ends")
            << QVector<QPointF> { { 2.0, 0 }, { 2.2, 3 }, { 2.4, 4 }, { 2.6, 2 }, { 2.8, 9 } }
            << QVector<QPointF> { { 2.0, 0 }, { 2.8, 9 } };
        // Two columns are reduced apart; the line between them stays.
        QTest::newRow("two columns") << QVector<QPointF> { { 0.1, 1 }, { 0.2, 8 }, { 0.3, 2 },
            { 0.4, 7 }, { 0.5, 3 }, { 1.1, 3 }, { 1.2, 1 }, { 1.3, 6 }, { 1.4, 2 }, { 1.5, 5 } }
                                     << QVector<QPointF> { { 0.1, 1 }, { 0.2, 8 }, { 0.5, 3 },
                                            { 1.1, 3 }, { 1.2, 1 }, { 1.3, 6 }, { 1.5, 5 } };
    }

    void reduceRuns()
    {
        QFETCH(QVector<QPointF>, points);
        QFETCH(QVector<QPointF>, reduced);
        // The comparison is by position, so the two extremes must come out in the order the line
        // met them, not lowest first.
        QCOMPARE(polylinereduction::reduceRuns(points), reduced);
    }

    void pixelCentre_data()
    {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<QPointF>("centre");
        QTest::newRow("inside") << QPointF(3.2, 7.9) << QPointF(3.5, 7.5);
        QTest::newRow("on a corner") << QPointF(3, 7) << QPointF(3.5, 7.5);
        // Rounding goes down, not towards zero: -0.2 lies in pixel -1, whose centre is -0.5.
        // Truncation would give 0.5.
        QTest::newRow("negative") << QPointF(-0.2, -1.5) << QPointF(-0.5, -1.5);
    }

    void pixelCentre()
    {
        QFETCH(QPointF, p);
        QFETCH(QPointF, centre);
        QCOMPARE(polylinereduction::pixelCentre(p), centre);
    }

    // The first five points rise steadily, so only their ends stay. The point at 0.6 is in column
    // 0 too, but the NaN between them makes it a run of its own.
    void notANumberEndsARun()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QVector<QPointF> got = polylinereduction::reduceRuns(
            { { 0.1, 1 }, { 0.2, 2 }, { 0.3, 3 }, { 0.4, 4 }, { 0.5, 5 }, { nan, 1 }, { 0.6, 9 } });
        QCOMPARE(got.size(), 4);
        QCOMPARE(got[0], QPointF(0.1, 1));
        QCOMPARE(got[1], QPointF(0.5, 5));
        // NaN equals nothing, itself included, so this point can't be checked with QCOMPARE.
        QVERIFY(std::isnan(got[2].x()));
        QCOMPARE(got[3], QPointF(0.6, 9));
    }

    // A noisy line of 200 000 points through pixel centres, also running back and forth, draws
    // the same pixels reduced as in full.
    void samePicture_data()
    {
        QTest::addColumn<bool>("backandforth");
        QTest::newRow("along") << false;
        QTest::newRow("back and forth") << true;
    }

    void samePicture()
    {
        QFETCH(bool, backandforth);
        // A fixed seed repeats the same noise on each run, so a failure can be reproduced.
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0, 6);
        const QSize size(400, 300);
        QVector<QPointF> line;
        const int n = 200000;
        for (int i = 0; i < n; ++i) {
            double x = 5 + 390.0 * i / n;
            if (backandforth)
                x = 200 + 190 * std::sin(i * 0.0007);
            // On pixel centres all points of a column share one x, so the line inside a run is
            // vertical and its extremes cover the same pixels as the full run.
            line.append(polylinereduction::pixelCentre(
                QPointF(x, 150 + 80 * std::sin(x / 30) + noise(random))));
        }
        const QVector<QPointF> reduced = polylinereduction::reduceRuns(line);
        // Along x, about 390 columns of at most four points stay far below 20 000. Back and forth,
        // some 22 periods cross 380 columns twice each, about 17 000 runs, so only some saving is
        // asked for.
        QVERIFY(reduced.size() < (backandforth ? n : n / 10));
        QCOMPARE(draw(reduced, size), draw(line, size));
    }

    void dotSieve()
    {
        polylinereduction::DotSieve sieve(10, 5);
        QVERIFY(sieve.take(QPoint(3, 2)));
        // The sieve keeps state: a second dot at the same place would add no pixels and is
        // refused.
        QVERIFY(!sieve.take(QPoint(3, 2)));
        QVERIFY(sieve.take(QPoint(4, 2)));
        // A 3 by 3 dot with its corner two pixels out still shows one column or row.
        QVERIFY(sieve.take(QPoint(-2, -2)));
        QVERIFY(sieve.take(QPoint(9, 4)));
        // Further out it shows nothing.
        QVERIFY(!sieve.take(QPoint(-3, 0)));
        QVERIFY(!sieve.take(QPoint(0, -3)));
        // The position is the dot's top left corner, so there is no slack on this side: columns
        // end at 9 and a dot at 10 is wholly outside.
        QVERIFY(!sieve.take(QPoint(10, 0)));
        QVERIFY(!sieve.take(QPoint(0, 5)));
    }
};

QTEST_MAIN(TestPolylineReduction)
#include "tst_polylinereduction.moc"
