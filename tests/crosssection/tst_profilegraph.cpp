#include "crosssection/profilegraph.h"
#include "model/units.h"
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// A plot area of 500 by 200 pixels: columns 100 to 600, rows 25 to 225.
constexpr int graphwidth = 620;
constexpr int graphheight = 255;

using Row = testsupport::ObservationRow;
using testsupport::nodata;

bool hasColorNear(const QImage& image, QPoint p, QColor color, int radius = 1)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            QPoint q = p + QPoint(dx, dy);
            if (image.rect().contains(q) && image.pixelColor(q).rgb() == color.rgb())
                return true;
        }
    return false;
}

using sectionparts::infoBoxLines;
using sectionparts::infoBoxRect;
using sectionparts::withInfoBox;

}

class TestProfileGraph : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Five points along x, at 100 m steps from 100 m; the second has no measurement. With the
    // graph's x range 0 to 1000 m and y range 0 to 1e-4 m/s^2 they plot at columns 150, 250,
    // 350, 450, 550 (0.5 px/m) and rows 225 - 2e6 * value.
    const std::vector<double> xs { 100, 300, 500, 700, 900 };
    const std::vector<double> emp { 2e-5, nodata, 6e-5, 7e-5, 4e-5 };
    const std::vector<double> mod { 0.5e-5, 1.5e-5, 6e-5, 2.5e-5, 3e-5 };
    std::unique_ptr<ObservationSet> set;

    // The frame of the graph that fill() makes.
    static ProfileGraph::Frame frame()
    {
        return ProfileGraph::makeFrame(0, 1000, 0, 1e-4, 620, 255);
    }
    ProfileGraph::InfoContent info(QPoint p) const
    {
        return ProfileGraph::infoContent(frame(), p, xs, mod, emp, set.get());
    }

    void fill(ProfileGraph& g)
    {
        g.resize(graphwidth, graphheight);
        g.setObservationSet(set.get());
        g.setModeledPoints(xs, mod);
        g.setEmpiricalPoints(emp);
        g.setXMinMax(0, 1000);
        g.setYMinMax(0, 1e-4);
        g.setYTick0(0);
        g.setYTickInterval(2e-5);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        std::vector<Row> rows;
        for (size_t i = 0; i < xs.size(); ++i)
            rows.push_back({ xs[i], 0, -10.0 * double(i), emp[i] });
        QString path = testsupport::writeObservationRows(dir, QStringLiteral("line"), rows);
        set.reset(new ObservationSet(path, Units::MPS2, Units::METER, nullptr));
        QCOMPARE(set->getSize(), 5);
    }

    void init()
    {
        Units::displaygravunit = 0;
        Units::displaydistanceunit = 0;
    }

    void cleanupTestCase()
    {
        set.reset();
        Units::displaygravunit = 0;
        Units::displaydistanceunit = 0;
    }

    void mapping_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("col");
        QTest::addColumn<double>("row");
        QTest::newRow("origin") << 0.0 << 0.0 << 100.0 << 225.0;
        QTest::newRow("far corner") << 1000.0 << 1e-4 << 600.0 << 25.0;
        QTest::newRow("middle") << 500.0 << 5e-5 << 350.0 << 125.0;
        QTest::newRow("outside") << -200.0 << 1.5e-4 << 0.0 << -75.0;
    }

    void mapping()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, col);
        QFETCH(double, row);
        ProfileGraph g;
        fill(g);
        QPointF p = g.getGraphPoint(x, y);
        TOLVANE_COMPARE_ABS(p.x(), col, 1e-9);
        TOLVANE_COMPARE_ABS(p.y(), row, 1e-9);
        // Whole pixels come back exactly; the round trip recovers the values.
        QPointF back = g.getRealXYFromGraphPoint(QPoint(int(col), int(row)));
        TOLVANE_COMPARE_ABS(back.x(), x, 1e-9);
        TOLVANE_COMPARE_ABS(back.y(), y, 1e-18);
    }

    void xTicks_data()
    {
        // The spacing keeps two label widths between ticks: a label is at most five digits of
        // the 12 px font (about 38 px) plus an 8 px gap, so 80 to 100 px.
        QTest::addColumn<int>("distanceunit");
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("xmax");
        QTest::addColumn<double>("interval");
        QTest::addColumn<QStringList>("labels");
        // 2 m/px: 160 to 200 m, so 200.
        QTest::newRow("1000 m in metres")
            << 0 << 620 << 1000.0 << 200.0
            << QStringList { "0", "200", "400", "600", "800", "1000" };
        // 6.56 ft/px: 525 to 656 ft, so 1000 ft.
        QTest::newRow("1000 m in feet")
            << 1 << 620 << 1000.0 << 304.8 << QStringList { "0", "1000", "2000", "3000" };
        // 3.64 m/px: 291 to 364 m, so 500.
        QTest::newRow("1819 m in metres")
            << 0 << 620 << 1819.0 << 500.0 << QStringList { "0", "500", "1000", "1500" };
        // 1 mm/px: 0.08 to 0.1 m, so 0.1; 0.3 / 0.1 comes out a hair below 3 in doubles and
        // the last tick must stay.
        QTest::newRow("0.3 m") << 0 << 420 << 0.3 << 0.1
                               << QStringList { "0", "0.1", "0.2", "0.3" };
        // A wide pane: 0.4 m/px, 32 to 40 m, so 50.
        QTest::newRow("1000 m wide")
            << 0 << 2620 << 1000.0 << 50.0
            << QStringList { "0", "50", "100", "150", "200", "250", "300", "350", "400", "450",
                   "500", "550", "600", "650", "700", "750", "800", "850", "900", "950", "1000" };
    }

    void xTicks()
    {
        QFETCH(int, distanceunit);
        QFETCH(int, width);
        QFETCH(double, xmax);
        QFETCH(double, interval);
        QFETCH(QStringList, labels);
        Units::displaydistanceunit = distanceunit;
        ProfileGraph g;
        g.resize(width, graphheight);
        g.setXMinMax(0, xmax);
        TOLVANE_COMPARE(g.getXTickInterval(), interval, 1e-12);
        QStringList got;
        for (double v : ProfileGraph::xTickValues(0, xmax, g.getXTickInterval()))
            got << QString::number(Units::siToDisplayDistance(v), 'g', 6);
        QCOMPARE(got, labels);
        // The labels drawn do not touch: each starts past the end of the one before.
        const QFontMetrics fm(ProfileGraph::labelFont(g.font()));
        for (int k = 1; k < labels.size(); ++k) {
            const double spacing = g.getXTickInterval() * (width - 120) / xmax;
            const double halves
                = (fm.horizontalAdvance(labels[k - 1]) + fm.horizontalAdvance(labels[k])) / 2.0;
            QVERIFY(spacing > halves);
        }
        Units::displaydistanceunit = 0;
    }

    void yTicks_data()
    {
        QTest::addColumn<double>("tick0");
        QTest::addColumn<double>("interval");
        QTest::addColumn<QList<double>>("ticks");
        QTest::newRow("origin 0") << 0.0 << 20.0 << QList<double> { 0, 20, 40 };
        QTest::newRow("origin 5") << 5.0 << 20.0 << QList<double> { 5, 25, 45 };
        QTest::newRow("origin far below") << -995.0 << 20.0 << QList<double> { 5, 25, 45 };
        QTest::newRow("origin far above") << 1005.0 << 20.0 << QList<double> { 5, 25, 45 };
        QTest::newRow("zero spacing") << 0.0 << 0.0 << QList<double> {};
        QTest::newRow("negative spacing") << 0.0 << -10.0 << QList<double> {};
        QTest::newRow("too many") << 0.0 << 1e-6 << QList<double> {};
        QTest::newRow("not a number")
            << 0.0 << std::numeric_limits<double>::quiet_NaN() << QList<double> {};
    }

    void yTicks()
    {
        QFETCH(double, tick0);
        QFETCH(double, interval);
        QFETCH(QList<double>, ticks);
        std::vector<double> got = ProfileGraph::yTickValues(-5, 45, tick0, interval);
        QCOMPARE(int(got.size()), ticks.size());
        for (int i = 0; i < ticks.size(); ++i)
            TOLVANE_COMPARE_ABS(got[i], ticks[i], 1e-9);
    }

    void tickWalksAreBounded_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("tick0");
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        // Far from zero a small spacing no longer changes the value; the walk must still end.
        QTest::newRow("1e17 by 1") << 1e17 << 1e17 + 1000 << 0.0 << 1.0 << 0 << 1003;
        QTest::newRow("1e20 by 1") << 1e20 << 1e20 + 1e6 << 0.0 << 1.0 << 0 << 0;
        QTest::newRow("too many") << 0.0 << 1e9 << 0.0 << 1.0 << 0 << 0;
        QTest::newRow("infinite top") << 0.0 << inf << 0.0 << 100.0 << 0 << 0;
        QTest::newRow("infinite bottom") << -inf << 0.0 << 0.0 << 100.0 << 0 << 0;
        QTest::newRow("not a number") << nan << 1.0 << 0.0 << 0.1 << 0 << 0;
        // A range as wide as doubles go, ticked by a tenth of it: 11 ticks, give or take the
        // rounding at the ends.
        QTest::newRow("-1e308 to 0") << -1e308 << 0.0 << 0.0 << 1e307 << 10 << 11;
        QTest::newRow("wider than doubles") << -1e308 << 1e308 << 0.0 << 1e307 << 0 << 0;
        QTest::newRow("origin far off") << 0.0 << 1.0 << 1e308 << 0.25 << 4 << 5;
        QTest::newRow("origin infinite") << 0.0 << 1.0 << inf << 0.25 << 0 << 0;
        QTest::newRow("spacing infinite") << 0.0 << 1.0 << 0.0 << inf << 0 << 0;
        QTest::newRow("spacing below doubles' range") << 0.0 << 1.0 << 0.0 << 1e-320 << 0 << 0;
    }

    void tickWalksAreBounded()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, tick0);
        QFETCH(double, interval);
        QFETCH(int, fewest);
        QFETCH(int, most);
        const std::vector<double> y = ProfileGraph::yTickValues(min, max, tick0, interval);
        QVERIFY2(int(y.size()) >= fewest && int(y.size()) <= most,
            qPrintable(QString::number(y.size())));
        for (double v : y)
            QVERIFY(std::isfinite(v) && v >= min && v <= max);
        // The x walk starts at the minimum itself.
        const std::vector<double> x = ProfileGraph::xTickValues(min, max, interval);
        QVERIFY(int(x.size()) <= ProfileGraph::maxticks + 1);
        for (double v : x)
            QVERIFY(std::isfinite(v) && v >= min && v <= max + interval * 1e-9);
    }

    void mappingNearTheTopOfDoubles_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QPointF>("pixel");
        // y from -1e308 to 0 and x from 0 to 1e308: 200 rows times the offset overflows, the
        // fraction of the range does not.
        QTest::newRow("bottom left") << 0.0 << -1e308 << QPointF(100, 225);
        QTest::newRow("middle") << 5e307 << -5e307 << QPointF(350, 125);
        QTest::newRow("top right") << 1e308 << 0.0 << QPointF(600, 25);
    }

    void mappingNearTheTopOfDoubles()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QPointF, pixel);
        const ProfileGraph::Frame f
            = ProfileGraph::makeFrame(0, 1e308, -1e308, 0, graphwidth, graphheight);
        const QPointF p = ProfileGraph::mapToPixel(f, x, y);
        TOLVANE_COMPARE_ABS(p.x(), pixel.x(), 1e-9);
        TOLVANE_COMPARE_ABS(p.y(), pixel.y(), 1e-9);
    }

    // Values far outside the axis, not numbers, infinite, or an axis as wide as doubles go: the
    // picture is still drawn, and the points and lines that reach the plot are where they belong.
    void hostileValuesArePainted_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<std::vector<double>>("x");
        QTest::addColumn<std::vector<double>>("measured");
        QTest::addColumn<double>("ymin");
        QTest::addColumn<double>("ymax");
        QTest::addColumn<double>("interval");
        QTest::addColumn<QList<QPoint>>("black"); // dots and tick marks
        QTest::addColumn<QList<QPoint>>("grey"); // the measured line, within a pixel
        QTest::addColumn<QList<QPoint>>("white");
        const std::vector<double> x { 100, 500, 900 };
        // The axis from the lowest to the highest value, ticks a tenth of it apart: every value
        // but the lowest is at the top row, and the ticks run every 20 rows.
        QTest::newRow("1e23 and -1e308 m/s^2")
            << x << std::vector<double> { 1e23, -1e308, 5e-5 } << -1e308 << 1e23 << 1e307
            << QList<QPoint> { { 150, 25 }, { 550, 25 }, { 102, 205 }, { 102, 125 }, { 102, 45 } }
            << QList<QPoint> { { 250, 125 }, { 450, 125 } } << QList<QPoint> { { 350, 125 } };
        // 1e23 on an axis of 1e-4: the lines to it leave the plot straight up and end at its
        // frame, off the legend in the top margin.
        QTest::newRow("1e23 on a small axis")
            << x << std::vector<double> { 2e-5, 1e23, 6e-5 } << 0.0 << 1e-4 << 2e-5
            << QList<QPoint> { { 150, 185 }, { 550, 105 }, { 102, 185 } }
            << QList<QPoint> { { 150, 100 }, { 150, 26 }, { 550, 60 }, { 550, 26 } }
            << QList<QPoint> { { 350, 100 }, { 250, 150 }, { 150, 10 }, { 550, 10 } };
        // Not numbers and infinities keep their places but draw nothing, nor the lines to them.
        QTest::newRow("minus infinity")
            << x << std::vector<double> { 2e-5, -inf, 6e-5 } << 0.0 << 1e-4 << 2e-5
            << QList<QPoint> { { 150, 185 }, { 550, 105 } } << QList<QPoint> {}
            << QList<QPoint> { { 250, 145 }, { 450, 125 }, { 350, 200 } };
        QTest::newRow("not a number") << x << std::vector<double> { nan, 6e-5, nan } << 0.0 << 1e-4
                                      << 2e-5 << QList<QPoint> { { 350, 105 } } << QList<QPoint> {}
                                      << QList<QPoint> { { 250, 125 }, { 450, 125 } };
        // A station 1e300 m along the line: the lines to it run off to the right, level.
        QTest::newRow("far along the line")
            << std::vector<double> { 100, 1e300, 900 } << std::vector<double> { 2e-5, 6e-5, 4e-5 }
            << 0.0 << 1e-4 << 2e-5 << QList<QPoint> { { 150, 185 }, { 550, 145 } }
            << QList<QPoint> { { 400, 185 }, { 590, 145 } } << QList<QPoint> { { 400, 145 } };
    }

    void hostileValuesArePainted()
    {
        QFETCH(std::vector<double>, x);
        QFETCH(std::vector<double>, measured);
        QFETCH(double, ymin);
        QFETCH(double, ymax);
        QFETCH(double, interval);
        QFETCH(QList<QPoint>, black);
        QFETCH(QList<QPoint>, grey);
        QFETCH(QList<QPoint>, white);
        ProfileGraph g;
        g.resize(graphwidth, graphheight);
        // No modelled values: only the measured series is drawn.
        g.setModeledPoints(x, {});
        g.setEmpiricalPoints(measured);
        g.setXMinMax(0, 1000);
        g.setYMinMax(ymin, ymax);
        g.setYTick0(0);
        g.setYTickInterval(interval);
        const QImage image = g.grab().toImage();
        // The axes are there.
        QCOMPARE(image.pixelColor(100, 100).rgb(), QColor(Qt::black).rgb());
        QCOMPARE(image.pixelColor(300, 225).rgb(), QColor(Qt::black).rgb());
        for (QPoint p : black)
            QVERIFY2(hasColorNear(image, p, Qt::black, 0),
                qPrintable(QStringLiteral("no black at %1,%2").arg(p.x()).arg(p.y())));
        for (QPoint p : grey)
            QVERIFY2(hasColorNear(image, p, Qt::darkGray),
                qPrintable(QStringLiteral("no line at %1,%2").arg(p.x()).arg(p.y())));
        for (QPoint p : white)
            QVERIFY2(image.pixelColor(p).rgb() == QColor(Qt::white).rgb(),
                qPrintable(QStringLiteral("not white at %1,%2").arg(p.x()).arg(p.y())));
    }

    void ticksArePainted()
    {
        ProfileGraph g;
        g.resize(graphwidth, graphheight);
        g.setXMinMax(0, 1000);
        // -5 to 45 (x 1e-6 m/s^2), 4 px per 1e-6: row of y is 225 - 4 * (y + 5).
        g.setYMinMax(-5e-6, 45e-6);
        g.setYTick0(0);
        g.setYTickInterval(20e-6);
        QImage image = g.grab().toImage();
        // x ticks every 200 m (100 px), 4 px high above the bottom axis (row 225).
        for (int k = 1; k < 5; ++k) {
            QCOMPARE(image.pixelColor(100 + 100 * k, 222).rgb(), QColor(Qt::black).rgb());
            QCOMPARE(image.pixelColor(150 + 100 * k, 222).rgb(), QColor(Qt::white).rgb());
        }
        // y ticks at 0, 20 and 40; none at 10 or 30 (off the grid) or at -20 (below the range).
        for (int row : { 205, 125, 45 })
            QCOMPARE(image.pixelColor(102, row).rgb(), QColor(Qt::black).rgb());
        for (int row : { 165, 85 })
            QCOMPARE(image.pixelColor(102, row).rgb(), QColor(Qt::white).rgb());
    }

    void seriesArePainted()
    {
        ProfileGraph g;
        fill(g);
        QImage image = g.grab().toImage();
        const QColor black(Qt::black), grey(Qt::darkGray), blue(Qt::blue), white(Qt::white);
        // Black dots: measured values (none at the second point); blue dots: every modelled
        // value, over the measured one where both fall on the same pixel (the third point).
        const QList<QPoint> measureddots { { 150, 185 }, { 450, 85 }, { 550, 145 } };
        const QList<QPoint> modelleddots { { 150, 215 }, { 250, 195 }, { 350, 105 }, { 450, 175 },
            { 550, 165 } };
        for (const auto& dots :
            { std::make_pair(measureddots, black), std::make_pair(modelleddots, blue) }) {
            for (QPoint p : dots.first) {
                int square = 0, ring = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const bool same
                            = image.pixelColor(p + QPoint(dx, dy)).rgb() == dots.second.rgb();
                        if (std::abs(dx) < 2 && std::abs(dy) < 2)
                            square += same;
                        else
                            ring += same;
                    }
                // The square is 3 by 3 and no larger: around it, only where a line of the same
                // colour leaves it.
                QVERIFY2(square == 9 && ring <= 6,
                    qPrintable(QStringLiteral("%1,%2: %3 %4")
                                   .arg(p.x())
                                   .arg(p.y())
                                   .arg(square)
                                   .arg(ring)));
            }
        }
        // The measured line bridges the point without data: from (150, 185) to (350, 105).
        QVERIFY(hasColorNear(image, QPoint(250, 145), grey));
        QVERIFY(hasColorNear(image, QPoint(400, 95), grey));
        // The modelled line: (250, 195) to (350, 105) and (450, 175) to (550, 165).
        QVERIFY(hasColorNear(image, QPoint(300, 150), blue));
        QVERIFY(hasColorNear(image, QPoint(500, 170), blue));
        // Nothing between the series where no segment runs.
        QCOMPARE(image.pixelColor(250, 100).rgb(), white.rgb());
        // Axis titles: something dark up the left margin's middle and left of the distance
        // labels.
        auto hasInk = [&image](QRect r) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        QVERIFY(hasInk(QRect(4, 100, 14, 60)));
        QVERIFY(hasInk(QRect(55, graphheight - 17, 40, 12)));
    }

    // A repaint after new measured values, or new station positions, draws the measured series
    // where they now plot, not where the last paint left it (same frame, so nothing else moves):
    // its dot and the line through it.
    void measuredSeriesFollowsItsData_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("value");
        QTest::addColumn<QPoint>("dot");
        QTest::addColumn<QPoint>("oldline");
        QTest::addColumn<QPoint>("newline");
        // The fourth point, at (450, 85) before: 7e-5 at 700 m, between (350, 105) and
        // (550, 145).
        QTest::newRow("new value")
            << 700.0 << 3e-5 << QPoint(450, 165) << QPoint(400, 95) << QPoint(400, 135);
        QTest::newRow("new position")
            << 800.0 << 7e-5 << QPoint(500, 85) << QPoint(500, 115) << QPoint(525, 115);
    }

    void measuredSeriesFollowsItsData()
    {
        QFETCH(double, x);
        QFETCH(double, value);
        QFETCH(QPoint, dot);
        QFETCH(QPoint, oldline);
        QFETCH(QPoint, newline);
        ProfileGraph g;
        fill(g);
        const QColor black(Qt::black), grey(Qt::darkGray);
        auto isDot = [&black](const QImage& image, QPoint p) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (image.pixelColor(p + QPoint(dx, dy)).rgb() != black.rgb())
                        return false;
            return true;
        };
        const QImage before = g.grab().toImage();
        QVERIFY(isDot(before, QPoint(450, 85)));
        QVERIFY(hasColorNear(before, oldline, grey));
        std::vector<double> x2 = xs, emp2 = emp;
        x2[3] = x;
        emp2[3] = value;
        g.setModeledPoints(x2, mod);
        g.setEmpiricalPoints(emp2);
        const QImage after = g.grab().toImage();
        QVERIFY(isDot(after, dot));
        QVERIFY(!isDot(after, QPoint(450, 85)));
        QVERIFY(hasColorNear(after, newline, grey));
        QVERIFY(!hasColorNear(after, oldline, grey));
    }

    // 3000 stations on a 500 px plot: no marks, so that neither curve hides under them; the
    // modelled curve, drawn last, shows in its colour where both run on the same pixels. 41
    // stations keep their marks.
    void denseSeriesDropMarks_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("marks");
        QTest::newRow("3000 stations") << 3000 << false;
        QTest::newRow("41 stations") << 41 << true;
    }

    void denseSeriesDropMarks()
    {
        QFETCH(int, n);
        QFETCH(bool, marks);
        std::vector<double> x(static_cast<size_t>(n)), values(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            x[size_t(i)] = 1000.0 * i / (n - 1);
            values[size_t(i)] = 5e-5 + 2e-5 * std::sin(x[size_t(i)] / 100);
        }
        ProfileGraph g;
        g.resize(graphwidth, graphheight);
        g.setModeledPoints(x, values);
        g.setEmpiricalPoints(values);
        g.setXMinMax(0, 1000);
        g.setYMinMax(0, 1e-4);
        g.setYTickInterval(2e-5);
        const QImage image = g.grab().toImage();
        int black = 0, grey = 0, blue = 0;
        // Inside the frame, off the ticks along it.
        for (int y = 28; y < 218; ++y)
            for (int px = 106; px < 594; ++px) {
                const QRgb c = image.pixel(px, y);
                black += c == QColor(Qt::black).rgb();
                grey += c == QColor(Qt::darkGray).rgb();
                blue += c == QColor(Qt::blue).rgb();
            }
        // Both series lie on the same pixels: the modelled curve and marks cover the measured.
        QCOMPARE(grey, 0);
        QCOMPARE(black, 0);
        QVERIFY(blue > 500);
        // Each station's pixel: a 3 by 3 mark or the bare one-pixel curve.
        const int i = n / 3;
        QRect mark;
        QVERIFY(ProfileGraph::dotRect(ProfileGraph::mapToPixel(ProfileGraph::makeFrame(0, 1000, 0,
                                                                   1e-4, graphwidth, graphheight),
                                          x[size_t(i)], values[size_t(i)]),
            mark));
        int around = 0;
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx)
                around += image.pixel(mark.topLeft() + QPoint(dx, dy)) == QColor(Qt::blue).rgb();
        QCOMPARE(around == 9, marks);
    }

    // A y range narrower than the data: the curves end at the plot's frame and never cross the
    // margin above it, where the misfit and the legend are written.
    void curvesClippedToFrame()
    {
        ProfileGraph g;
        fill(g);
        // Curve colours in the margin above the plot: the legend's samples alone while the
        // data lie within the range.
        auto above = [&g]() {
            const QImage image = g.grab().toImage();
            int n = 0;
            for (int y = 0; y < 24; ++y)
                for (int px = 0; px < graphwidth; ++px) {
                    const QRgb c = image.pixel(px, y);
                    n += c == QColor(Qt::blue).rgb() || c == QColor(Qt::darkGray).rgb();
                }
            return n;
        };
        const int legend = above();
        QVERIFY(legend > 0);
        // The four lines that leave the plot upwards end at its frame.
        g.setYMinMax(3e-5, 5e-5);
        QCOMPARE(above(), legend);
        // Inside, the curves still run: the measured one from (150, 325) up to (350, -75)
        // passes row 120 at column 252.
        QVERIFY(hasColorNear(g.grab().toImage(), QPoint(252, 120), QColor(Qt::darkGray), 2));
    }

    void onePointDrawsOnlyADot()
    {
        ProfileGraph g;
        g.resize(graphwidth, graphheight);
        g.setModeledPoints({ 500 }, { 5e-5 });
        g.setEmpiricalPoints({ 5e-5 });
        g.setXMinMax(0, 1000);
        g.setYMinMax(0, 1e-4);
        QVERIFY(g.linesFromPoints({ 500 }, { 5e-5 }).isEmpty());
        QImage image = g.grab().toImage();
        // The modelled dot goes over the measured one.
        QCOMPARE(image.pixelColor(350, 125).rgb(), QColor(Qt::blue).rgb());
        for (QPoint d : { QPoint(4, 0), QPoint(-4, 0), QPoint(0, 4), QPoint(0, -4) })
            QCOMPARE(image.pixelColor(QPoint(350, 125) + d).rgb(), QColor(Qt::white).rgb());
    }

    void linesSkipMissingValues()
    {
        ProfileGraph g;
        fill(g);
        QVector<QLineF> lines = g.linesFromPoints(xs, emp);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QLineF(150, 185, 350, 105));
        QCOMPARE(g.linesFromPoints(xs, mod).size(), 4);
        QCOMPARE(g.getEmpiricalGraphPoints().size(), 4);
        QCOMPARE(g.getModeledGraphPoints().size(), 5);
    }

    void closestPoints()
    {
        ProfileGraph g;
        fill(g);
        int index = -1;
        // 3-4-5 from the third point (350, 105); the second point has no measurement and is
        // counted in the index.
        TOLVANE_COMPARE(g.closestEmpiricalPoint(QPoint(353, 109), index), 5.0, 1e-12);
        QCOMPARE(index, 2);
        TOLVANE_COMPARE(
            g.closestEmpiricalPoint(QPoint(250, 195), index), std::hypot(100, 10), 1e-12);
        QCOMPARE(index, 0);
        TOLVANE_COMPARE(g.closestModeledPoint(QPoint(250, 191), index), 4.0, 1e-12);
        QCOMPARE(index, 1);
        // Ties: the pointer midway between the first two modelled points goes to the first.
        TOLVANE_COMPARE(g.closestModeledPoint(QPoint(200, 205), index), std::hypot(50, 10), 1e-12);
        QCOMPARE(index, 0);

        g.setObservationSet(nullptr);
        index = 7;
        QCOMPARE(g.closestEmpiricalPoint(QPoint(353, 109), index), 10000000.0);
        QCOMPARE(index, 7);
    }

    void infoBoxNearPoint()
    {
        const ProfileGraph::InfoContent box = info(QPoint(353, 109));
        QCOMPARE(box.lines.size(), 4);
        // x = 1000 * 253 / 500, y = 1e-4 * (255 - 109 - 30) / 200.
        QCOMPARE(box.lines[0], QStringLiteral("graph x:506 y:5.8e-05"));
        QCOMPARE(box.lines[1], QStringLiteral("Data at (500, 0, -20): "));
        QCOMPARE(box.lines[2], QStringLiteral("  Emp:6e-05"));
        QCOMPARE(box.lines[3], QStringLiteral("  Mod:%1").arg(set->getOffsetGravityEffect(2)));
        QCOMPARE(box.measured, 2);
        QCOMPARE(box.modelled, 2);

        // The pointer resting there: both series' squares at (350, 105) in red, a box of four
        // lines to the right of and below the pointer.
        ProfileGraph g;
        fill(g);
        const QImage image = withInfoBox(&g, QPoint(353, 109));
        QCOMPARE(image.pixelColor(350, 105).rgb(), QColor(Qt::red).rgb());
        const QRect r = infoBoxRect(image);
        QCOMPARE(r.left(), 353 + 14 - 1);
        QCOMPARE(r.top(), 109);
        QCOMPARE(infoBoxLines(r), 4);
        QCOMPARE(image.pixelColor(r.center()).rgb(), QColor(253, 255, 211).rgb());
        // Once the pointer has left, nothing is laid over the plot: the modelled dot shows.
        QCOMPARE(g.grab().toImage().pixelColor(350, 105).rgb(), QColor(Qt::blue).rgb());
    }

    // A station the survey names is named in the box, with its line, between its position and
    // its values.
    void infoBoxNamesTheStation()
    {
        QFile f(dir.filePath(QStringLiteral("lines.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Line,Station,Easting,Northing,Elevation,Gravity (m/s^2)\n"
                "L200,2001,100,50,0,1e-5\n");
        for (size_t i = 0; i < xs.size(); ++i)
            f.write(QStringLiteral("L100,%1,%2,0,%3,%4\n")
                        .arg(1001 + int(i))
                        .arg(xs[i])
                        .arg(-10.0 * double(i))
                        .arg(emp[i] == nodata ? QString() : QString::number(emp[i]))
                        .toUtf8());
        f.close();
        ImportRecipe recipe = guessImportRecipe(f.fileName());
        QCOMPARE(recipe.stationColumn, 1);
        recipe.lineValue = QStringLiteral("L100");
        ObservationSet named(f.fileName(), recipe, nullptr);
        QCOMPARE(named.getSize(), 5);
        const ProfileGraph::InfoContent box
            = ProfileGraph::infoContent(frame(), QPoint(353, 109), xs, mod, emp, &named);
        QCOMPARE(box.lines,
            QStringList({ "graph x:506 y:5.8e-05", "Data at (500, 0, -20): ", "  Station:1003",
                "  Line:L100", "  Emp:6e-05",
                QStringLiteral("  Mod:%1").arg(named.getOffsetGravityEffect(2)) }));
        ProfileGraph g;
        fill(g);
        g.setObservationSet(&named);
        QCOMPARE(infoBoxLines(infoBoxRect(withInfoBox(&g, QPoint(353, 109)))), 6);
    }

    void infoBoxExactlySixPixelsAway()
    {
        const ProfileGraph::InfoContent away = info(QPoint(356, 105));
        QCOMPARE(away.lines.size(), 1);
        QCOMPARE(away.measured, -1);
        QCOMPARE(away.modelled, -1);
        ProfileGraph g;
        fill(g);
        QImage image = withInfoBox(&g, QPoint(356, 105));
        QCOMPARE(infoBoxLines(infoBoxRect(image)), 1);
        QVERIFY(image.pixelColor(350, 105).rgb() != QColor(Qt::red).rgb());
        // Just inside: a measured point only (the fourth has no modelled value nearby).
        const ProfileGraph::InfoContent near = info(QPoint(450, 80));
        QCOMPARE(near.lines.size(), 3);
        QCOMPARE(near.lines[1], QStringLiteral("Data at (700, 0, -30): "));
        QVERIFY(near.lines[2].startsWith(QStringLiteral("  Emp:")));
        QCOMPARE(near.measured, 3);
        QCOMPARE(near.modelled, -1);
        image = withInfoBox(&g, QPoint(450, 80));
        QCOMPARE(infoBoxLines(infoBoxRect(image)), 3);
        QCOMPARE(image.pixelColor(450, 85).rgb(), QColor(Qt::red).rgb());
    }

    void infoBoxPlacement_data()
    {
        QTest::addColumn<QPoint>("p");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("above");
        QTest::newRow("open plot") << QPoint(200, 60) << false << false;
        QTest::newRow("right edge") << QPoint(590, 60) << true << false;
        // Near the lowest modelled point the box has four lines and opens above.
        QTest::newRow("bottom") << QPoint(151, 218) << false << true;
    }

    void infoBoxPlacement()
    {
        QFETCH(QPoint, p);
        QFETCH(bool, left);
        QFETCH(bool, above);
        ProfileGraph g;
        fill(g);
        QRect r = infoBoxRect(withInfoBox(&g, p));
        QVERIFY(!r.isNull());
        QCOMPARE(infoBoxLines(r), info(p).lines.size());
        if (left)
            QCOMPARE(r.left() + r.width(), p.x() - 14);
        else
            QCOMPARE(r.left(), p.x() + 13);
        if (above)
            QCOMPARE(r.top() + r.height(), p.y());
        else
            QCOMPARE(r.top(), p.y());
        QVERIFY(QRect(0, 0, graphwidth, graphheight).contains(r));
    }

    void infoBoxOutsideBand_data()
    {
        QTest::addColumn<QPoint>("p");
        QTest::addColumn<bool>("empty");
        QTest::newRow("left margin") << QPoint(50, 100) << true;
        QTest::newRow("on the left axis") << QPoint(100, 100) << true;
        QTest::newRow("above the band") << QPoint(200, 10) << true;
        QTest::newRow("top of the band") << QPoint(200, 11) << false;
        QTest::newRow("bottom margin") << QPoint(200, 225) << true;
        QTest::newRow("right margin") << QPoint(600, 100) << true;
    }

    void infoBoxOutsideBand()
    {
        QFETCH(QPoint, p);
        QFETCH(bool, empty);
        QCOMPARE(info(p).lines.isEmpty(), empty);
        ProfileGraph g;
        fill(g);
        const QImage plain = g.grab().toImage();
        QCOMPARE(withInfoBox(&g, p) == plain, empty);
    }

    // The box goes when the pointer leaves the graph, and comes back with the next move.
    void infoBoxLeavesWithThePointer()
    {
        ProfileGraph g;
        fill(g);
        const QImage plain = g.grab().toImage();
        QVERIFY(withInfoBox(&g, QPoint(350, 105)) != plain);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&g, &leave);
        g.setAttribute(Qt::WA_UnderMouse, true);
        QCOMPARE(g.grab().toImage(), plain);
        g.setAttribute(Qt::WA_UnderMouse, false);
        QVERIFY(withInfoBox(&g, QPoint(350, 105)) != plain);
    }

    // After the values change (an anchored offset moves every modelled value) the box shows the
    // new ones at once, as a graph that had them from the start shows them.
    void infoBoxFollowsTheData()
    {
        const QPoint p(450, 175); // the fourth modelled point, 2.5e-5
        std::vector<double> moved = mod;
        for (double& v : moved)
            v += 1e-5;
        ProfileGraph g;
        fill(g);
        withInfoBox(&g, p);
        g.setModeledPoints(xs, moved);
        g.setAttribute(Qt::WA_UnderMouse, true);
        const QImage refreshed = g.grab().toImage();
        g.setAttribute(Qt::WA_UnderMouse, false);

        ProfileGraph fresh;
        fill(fresh);
        fresh.setModeledPoints(xs, moved);
        QCOMPARE(refreshed, withInfoBox(&fresh, p));
        // The pointer now rests 20 rows below the moved point: only the position line shows.
        QCOMPARE(infoBoxLines(infoBoxRect(refreshed)), 1);
    }

    void misfitText_data()
    {
        QTest::addColumn<int>("gravityunit");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("rms");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("text");
        QTest::newRow("mGal") << int(Units::MGAL) << 41 << 4.2e-7 << false
                              << QStringLiteral("RMS 0.042 mGal, n = 41");
        QTest::newRow("three digits") << int(Units::MGAL) << 7 << 1.23456e-5 << false
                                      << QStringLiteral("RMS 1.23 mGal, n = 7");
        QTest::newRow("no measured point") << int(Units::MGAL) << 0 << 0.0 << false << QString();
        QTest::newRow("preview of a sample") << int(Units::MGAL) << 12 << 4.2e-7 << true
                                             << QStringLiteral("RMS \u2248 0.042 mGal (preview)");
        QTest::newRow("preview without measured point")
            << int(Units::MGAL) << 0 << 0.0 << true << QString();
    }

    void misfitText()
    {
        QFETCH(int, gravityunit);
        QFETCH(int, count);
        QFETCH(double, rms);
        QFETCH(bool, preview);
        QFETCH(QString, text);
        Units::setGravityDisplayUnit(Units::GravityUnit(gravityunit));
        Misfit m;
        m.count = count;
        m.rms = rms;
        QCOMPARE(ProfileGraph::misfitText(m, preview), text);
    }

    // The corner text counts the measured points and their RMS residual; the legend names both
    // curves. Residuals of the fixture: 1.5, 0, 4.5 and 1 (x 1e-5), four measured points.
    void misfitAndLegendArePainted()
    {
        Units::setGravityDisplayUnit(Units::MGAL);
        ProfileGraph g;
        fill(g);
        const Misfit m = g.getMisfit();
        QCOMPARE(m.count, 4);
        TOLVANE_COMPARE(m.rms, std::sqrt((1.5 * 1.5 + 4.5 * 4.5 + 1) / 4) * 1e-5, 1e-12);
        QCOMPARE(ProfileGraph::misfitText(m), QStringLiteral("RMS 2.42 mGal, n = 4"));
        const QImage image = g.grab().toImage();
        auto inkIn = [&image](QRect r) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += qGray(image.pixel(x, y)) < 128;
            return n;
        };
        // Text above the plot's left end, and the legend's two blue and grey samples at its
        // right end.
        QVERIFY(inkIn(QRect(104, 2, 100, 20)) > 20);
        bool blue = false, grey = false;
        for (int x = 400; x < 600; ++x) {
            blue = blue || image.pixelColor(x, 12) == QColor(Qt::blue);
            grey = grey || image.pixelColor(x, 12) == QColor(Qt::darkGray);
        }
        QVERIFY(blue && grey);
        // A preview's legend shows its lighter curve, not the exact blue.
        g.setPreview(true);
        const QImage previewed = g.grab().toImage();
        bool light = false;
        blue = false;
        for (int x = 400; x < 600; ++x) {
            light = light || previewed.pixelColor(x, 12) == QColor(150, 150, 255);
            blue = blue || previewed.pixelColor(x, 12) == QColor(Qt::blue);
        }
        QVERIFY(light && !blue);

        // Without measurements: no corner text.
        ProfileGraph bare;
        bare.resize(graphwidth, graphheight);
        bare.setModeledPoints(xs, mod);
        bare.setEmpiricalPoints({ nodata, nodata, nodata, nodata, nodata });
        bare.setXMinMax(0, 1000);
        bare.setYMinMax(0, 1e-4);
        QCOMPARE(bare.getMisfit().count, 0);
        const QImage empty = bare.grab().toImage();
        for (int y = 2; y <= 21; ++y)
            for (int x = 104; x <= 203; ++x)
                QVERIFY(qGray(empty.pixel(x, y)) >= 128);
    }

    // The regional is drawn as a dashed line through its values, with its sample in the legend;
    // a graph without one draws none of its colour.
    void regionalIsDrawnDashed()
    {
        ProfileGraph g;
        fill(g);
        const QColor regional(200, 100, 0);
        auto regionalIn = [&regional](const QImage& image, QRect r) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (image.pixelColor(x, y).rgb() == regional.rgb())
                        return true;
            return false;
        };
        const QImage without = g.grab().toImage();
        QVERIFY(!regionalIn(without, without.rect()));

        // 8e-5 m/s^2 at 500 m, rising 1e-8 per metre: row 65 - 0.02 (x - 500) at column
        // 100 + x / 2.
        std::vector<double> values;
        for (double x : xs)
            values.push_back(8e-5 + 1e-8 * (x - 500));
        g.setRegionalPoints(values);
        const QImage image = g.grab().toImage();
        bool drawn = false, gap = false;
        for (int column = 152; column <= 548; ++column) {
            const double x = (column - 100) * 2.0;
            const int row = int(std::lround(65 - 0.02 * (x - 500)));
            const bool here = regionalIn(image, QRect(column, row - 2, 1, 5));
            drawn = drawn || here;
            gap = gap || !here;
            // Nowhere else in the column: well above and below the line.
            QVERIFY(!regionalIn(image, QRect(column, row - 12, 1, 6)));
            QVERIFY(!regionalIn(image, QRect(column, row + 7, 1, 6)));
        }
        QVERIFY(drawn && gap);
        // The legend's sample, dashed too, left of the modelled one.
        bool sample = false, samplegap = false;
        int first = -1;
        for (int x = 300; x < 600; ++x) {
            const bool here = image.pixelColor(x, 12).rgb() == regional.rgb();
            if (here && first < 0)
                first = x;
            sample = sample || here;
            samplegap = samplegap || (first >= 0 && x < first + 20 && !here);
        }
        QVERIFY(sample && samplegap);
    }

    // 30 000 stations on a 500 px plot: the graph draws each pixel column's extremes instead of
    // every point, with exactly the same pixels, and the pointer still finds the real point.
    void reducedDrawingLooksTheSame()
    {
        const int n = 30000, spike = 12345;
        std::vector<double> x(n), modelled(n), measured(n);
        for (int i = 0; i < n; ++i) {
            x[i] = 1000.0 * i / (n - 1);
            modelled[i] = 3e-5 + 2e-5 * std::sin(x[i] / 40);
            // A measured curve that jumps about: every column holds a tall zigzag.
            measured[i] = modelled[i] + ((i * 7919) % 13 - 6) * 1e-6;
            if (i % 97 == 0)
                measured[i] = nodata;
        }
        modelled[spike] = 9.5e-5;
        ProfileGraph g;
        g.resize(graphwidth, graphheight);
        g.setModeledPoints(x, modelled);
        g.setEmpiricalPoints(measured);
        g.setXMinMax(0, 1000);
        g.setYMinMax(0, 1e-4);
        g.setYTickInterval(2e-5);
        g.setReducedDrawing(false);
        const QImage full = g.grab().toImage();
        g.setReducedDrawing(true);
        const QImage reduced = g.grab().toImage();
        QCOMPARE(reduced, full);

        // The recorded drawing is far smaller than one of every point.
        auto recorded = [&g](bool reduce) {
            g.setReducedDrawing(reduce);
            QPicture picture;
            QPainter painter(&picture);
            g.paintPlot(painter, g.size());
            painter.end();
            return picture.size();
        };
        const int reducedsize = recorded(true), fullsize = recorded(false);
        QVERIFY2(reducedsize * 5 < fullsize,
            qPrintable(QStringLiteral("%1 %2").arg(reducedsize).arg(fullsize)));

        // The spike at 9.5e-5 plots at column 100 + 500 * x / 1000, row 225 - 2e6 * 9.5e-5 = 35,
        // far above its neighbours: the pointer there finds it.
        const QPoint p(int(100 + 0.5 * x[spike]), 35);
        int index = -1;
        QVERIFY(g.closestModeledPoint(p, index) < 1);
        QCOMPARE(index, spike);
        const ProfileGraph::InfoContent info = ProfileGraph::infoContent(
            ProfileGraph::makeFrame(0, 1000, 0, 1e-4, graphwidth, graphheight), p, x, modelled,
            measured, nullptr);
        QCOMPARE(info.lines.size(), 1);
    }

    void infoBoxWithoutSet()
    {
        const ProfileGraph::InfoContent box
            = ProfileGraph::infoContent(frame(), QPoint(300, 100), xs, mod, emp, nullptr);
        QCOMPARE(box.lines.size(), 1);
        QVERIFY(box.lines[0].startsWith(QStringLiteral("graph x:")));
        ProfileGraph g;
        g.resize(graphwidth, graphheight);
        QCOMPARE(infoBoxLines(infoBoxRect(withInfoBox(&g, QPoint(300, 100)))), 1);
        // Axes, ticks and unit labels still drawn without data.
        QImage image = g.grab().toImage();
        QCOMPARE(image.pixelColor(100, 100).rgb(), QColor(Qt::black).rgb());
        QCOMPARE(image.pixelColor(300, 225).rgb(), QColor(Qt::black).rgb());
    }

    void degenerateRanges_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("xmin");
        QTest::addColumn<double>("xmax");
        QTest::addColumn<double>("ymin");
        QTest::addColumn<double>("ymax");
        QTest::newRow("empty ranges") << 5.0 << 5.0 << 3e-5 << 3e-5;
        QTest::newRow("zero") << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("reversed") << 10.0 << -10.0 << 1.0 << -1.0;
        QTest::newRow("not numbers") << nan << nan << nan << inf;
        QTest::newRow("large values") << 1e12 << 1e12 << 9.81 << 9.81;
    }

    void degenerateRanges()
    {
        QFETCH(double, xmin);
        QFETCH(double, xmax);
        QFETCH(double, ymin);
        QFETCH(double, ymax);
        ProfileGraph g;
        g.resize(graphwidth, graphheight);
        g.setModeledPoints({ xmin, xmin }, { ymin, ymax });
        g.setEmpiricalPoints({ ymin, ymax });
        g.setXMinMax(xmin, xmax);
        g.setYMinMax(ymin, ymax);
        QVERIFY(std::isfinite(g.getXTickInterval()) && g.getXTickInterval() > 0);
        QPointF p = g.getGraphPoint(std::isfinite(xmin) ? xmin : 0, std::isfinite(ymin) ? ymin : 0);
        QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
        QPointF back = g.getRealXYFromGraphPoint(QPoint(300, 100));
        QVERIFY(std::isfinite(back.x()) && std::isfinite(back.y()));
        const QStringList lines = ProfileGraph::infoContent(
            ProfileGraph::makeFrame(xmin, xmax, ymin, ymax, graphwidth, graphheight),
            QPoint(300, 100), { xmin, xmin }, { ymin, ymax }, { ymin, ymax }, nullptr)
                                      .lines;
        QCOMPARE(lines.size(), 1);
        QVERIFY(!lines.first().contains(QStringLiteral("nan")));
        QVERIFY(!lines.first().contains(QStringLiteral("inf")));
        const QImage image = withInfoBox(&g, QPoint(300, 100));
        QCOMPARE(image.size(), QSize(graphwidth, graphheight));
        QCOMPARE(infoBoxLines(infoBoxRect(image)), 1);
    }

    void tinyWidget()
    {
        ProfileGraph g;
        fill(g);
        g.resize(50, 20);
        QPointF back = g.getRealXYFromGraphPoint(QPoint(10, 10));
        QVERIFY(std::isfinite(back.x()) && std::isfinite(back.y()));
        QVERIFY(ProfileGraph::infoContent(ProfileGraph::makeFrame(0, 1000, 0, 1e-4, 50, 20),
            QPoint(10, 10), xs, mod, emp, set.get())
                    .lines.isEmpty());
        const QImage plain = g.grab().toImage();
        QCOMPARE(plain.size(), QSize(50, 20));
        QCOMPARE(withInfoBox(&g, QPoint(10, 10)), plain);
    }
};

QTEST_MAIN(TestProfileGraph)
#include "tst_profilegraph.moc"
