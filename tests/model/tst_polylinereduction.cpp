#include "model/polylinereduction.h"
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

// A prism's figure as the canvas draws it: filled odd-even with a solid brush, outlined with the
// canvas pen, its vertices on whole offsets from a centre pixel with a fraction.
QImage drawOutline(const QVector<QPoint>& outline, QSize size, QPointF centre)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QColor(200, 120, 40));
    QPolygonF figure;
    for (const QPoint& q : outline)
        figure << centre + QPointF(q);
    painter.drawPolygon(figure, Qt::OddEvenFill);
    return image;
}

using Points = QVector<QPoint>;

// Whether every pixel of a has its colour in b at most one pixel away.
bool withinOnePixel(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb c = a.pixel(x, y);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = b.valid(x + dx, y + dy) && b.pixel(x + dx, y + dy) == c;
            if (!found)
                return false;
        }
    return true;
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
        QCOMPARE(polylinereduction::reduceRuns(points), reduced);
    }

    void pixelCentre_data()
    {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<QPointF>("centre");
        QTest::newRow("inside") << QPointF(3.2, 7.9) << QPointF(3.5, 7.5);
        QTest::newRow("on a corner") << QPointF(3, 7) << QPointF(3.5, 7.5);
        QTest::newRow("negative") << QPointF(-0.2, -1.5) << QPointF(-0.5, -1.5);
        QTest::newRow("negative whole") << QPointF(-3, -1) << QPointF(-2.5, -0.5);
        QTest::newRow("just below whole")
            << QPointF(std::nextafter(5.0, 0.0), std::nextafter(-5.0, -6.0)) << QPointF(4.5, -5.5);
        // Beyond 2^52 every double is whole; far beyond, it is its own floor.
        QTest::newRow("past 2^52") << QPointF(1e17, -1e17) << QPointF(1e17, -1e17);
        QTest::newRow("far off") << QPointF(1e300, -1e300) << QPointF(1e300, -1e300);
    }

    void pixelCentre()
    {
        QFETCH(QPointF, p);
        QFETCH(QPointF, centre);
        QCOMPARE(polylinereduction::pixelCentre(p), centre);
    }

    void notANumberEndsARun()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QVector<QPointF> got = polylinereduction::reduceRuns(
            { { 0.1, 1 }, { 0.2, 2 }, { 0.3, 3 }, { 0.4, 4 }, { 0.5, 5 }, { nan, 1 }, { 0.6, 9 } });
        QCOMPARE(got.size(), 4);
        QCOMPARE(got[0], QPointF(0.1, 1));
        QCOMPARE(got[1], QPointF(0.5, 5));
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
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0, 6);
        const QSize size(400, 300);
        QVector<QPointF> line;
        const int n = 200000;
        for (int i = 0; i < n; ++i) {
            double x = 5 + 390.0 * i / n;
            if (backandforth)
                x = 200 + 190 * std::sin(i * 0.0007);
            line.append(polylinereduction::pixelCentre(
                QPointF(x, 150 + 80 * std::sin(x / 30) + noise(random))));
        }
        const QVector<QPointF> reduced = polylinereduction::reduceRuns(line);
        QVERIFY(reduced.size() < (backandforth ? n : n / 10));
        QCOMPARE(draw(reduced, size), draw(line, size));
    }

    void reduceOutline_data()
    {
        QTest::addColumn<Points>("outline");
        QTest::addColumn<Points>("reduced");
        QTest::newRow("empty") << Points {} << Points {};
        QTest::newRow("repeats and the closing vertex") << Points { { 0, 0 }, { 0, 0 }, { 5, 0 },
            { 5, 5 }, { 5, 5 }, { 0, 0 } } << Points { { 0, 0 }, { 5, 0 }, { 5, 5 } };
        // One column walked up and down: its first two, the lowest and highest in the order
        // met, its last two.
        QTest::newRow("column run") << Points { { 0, 0 }, { 3, 4 }, { 3, 2 }, { 3, 7 }, { 3, 9 },
            { 3, 8 }, { 3, 1 }, { 3, 3 }, { 3, 6 }, { 3, 5 }, { 8, 5 } }
                                    << Points { { 0, 0 }, { 3, 4 }, { 3, 2 }, { 3, 9 }, { 3, 1 },
                                           { 3, 6 }, { 3, 5 }, { 8, 5 } };
        QTest::newRow("row run") << Points { { 0, 0 }, { 4, 3 }, { 2, 3 }, { 7, 3 }, { 9, 3 },
            { 8, 3 }, { 1, 3 }, { 3, 3 }, { 6, 3 }, { 5, 3 }, { 5, 8 } }
                                 << Points { { 0, 0 }, { 4, 3 }, { 2, 3 }, { 9, 3 }, { 1, 3 },
                                        { 6, 3 }, { 5, 3 }, { 5, 8 } };
        QTest::newRow("short runs stay")
            << Points { { 0, 0 }, { 0, 3 }, { 0, 1 }, { 0, 5 }, { 0, 2 }, { 0, 4 }, { 4, 4 } }
            << Points { { 0, 0 }, { 0, 3 }, { 0, 1 }, { 0, 5 }, { 0, 2 }, { 0, 4 }, { 4, 4 } };
    }

    void reduceOutline()
    {
        QFETCH(Points, outline);
        QFETCH(Points, reduced);
        QCOMPARE(polylinereduction::reduceOutline(outline), reduced);
    }

    // Dense outlines, as a finely digitised body seen from afar gives them: smooth, jittering
    // between neighbouring pixels, and running back and forth over itself, drawn at centres
    // with and without a fraction. The reduced outline draws the same pixels with far fewer
    // vertices.
    void outlineSamePicture_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<int>("most");
        for (const QPointF& c :
            { QPointF(200, 150), QPointF(200.5, 150.5), QPointF(200.3, 149.8) }) {
            const QByteArray at = QByteArray::number(c.x()) + "," + QByteArray::number(c.y());
            QTest::newRow("smooth " + at) << 0 << c << 3000;
            QTest::newRow("jitter " + at) << 1 << c << 40000;
            QTest::newRow("back and forth " + at) << 2 << c << 8000;
        }
    }

    void outlineSamePicture()
    {
        QFETCH(int, shape);
        QFETCH(QPointF, centre);
        QFETCH(int, most);
        std::mt19937 random(11);
        std::normal_distribution<double> noise(0, 0.15);
        const int n = 200000;
        Points outline;
        for (int k = 0; k < n; ++k) {
            const double t = 2 * M_PI * k / n;
            double r = 100 + 20 * std::sin(5 * t);
            double dx = 0, dy = 0;
            if (shape == 1) {
                dx = noise(random);
                dy = noise(random);
            }
            if (shape == 2)
                r += 30 * std::sin(k * 0.002);
            outline << QPoint(
                int(std::floor(r * std::cos(t) + dx)), int(std::floor(0.7 * r * std::sin(t) + dy)));
        }
        const Points reduced = polylinereduction::reduceOutline(outline);
        const QSize size(400, 300);
        const QImage full = drawOutline(outline, size, centre);
        const QImage drawn = drawOutline(reduced, size, centre);
        if (shape == 1 && centre != centre.toPoint()) {
            // Jitter between pixels around a centre off the pixel grid: the rasteriser may set
            // single pixels along the outline differently, each within one pixel of where the
            // full drawing has that colour.
            QVERIFY(withinOnePixel(drawn, full));
            QVERIFY(withinOnePixel(full, drawn));
        } else {
            QCOMPARE(drawn, full);
        }
        QVERIFY2(reduced.size() < most, qPrintable(QString::number(reduced.size())));
    }

    void dotSieve()
    {
        polylinereduction::DotSieve sieve(10, 5);
        QVERIFY(sieve.take(QPoint(3, 2)));
        QVERIFY(!sieve.take(QPoint(3, 2)));
        QVERIFY(sieve.take(QPoint(4, 2)));
        // A 3 by 3 dot with its corner two pixels out still shows one column or row.
        QVERIFY(sieve.take(QPoint(-2, -2)));
        QVERIFY(sieve.take(QPoint(9, 4)));
        // Further out it shows nothing.
        QVERIFY(!sieve.take(QPoint(-3, 0)));
        QVERIFY(!sieve.take(QPoint(0, -3)));
        QVERIFY(!sieve.take(QPoint(10, 0)));
        QVERIFY(!sieve.take(QPoint(0, 5)));
    }
};

QTEST_GUILESS_MAIN(TestPolylineReduction)
#include "tst_polylinereduction.moc"
