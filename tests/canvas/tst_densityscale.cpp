#include "canvas/densityscale.h"
#include "model/units.h"
#include <QtTest>
#include <cmath>

namespace {

// CIELAB of an sRGB colour (D65), worked out here from the standard's formulas.
struct Lab
{
    double l, a, b;
};

Lab labOf(const QColor& c)
{
    auto linear
        = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = linear(c.redF()), g = linear(c.greenF()), b = linear(c.blueF());
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) {
        const double d = 6.0 / 29;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29;
    };
    return { 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)) };
}

}

class TestDensityScale : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Units::setDensityDisplayUnit(Units::KGPM3); }

    // The lightness falls in equal steps from the grey centre to either end, alike on both
    // sides; the low side is blue, the high side red. Checked on the 8-bit colours, so within
    // their rounding.
    void colourSteps_data()
    {
        QTest::addColumn<double>("t");
        for (double t : { 0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0 })
            QTest::newRow(qPrintable(QString::number(t))) << t;
    }
    void colourSteps()
    {
        QFETCH(double, t);
        const Lab high = labOf(densityscale::colourAt(t));
        const Lab low = labOf(densityscale::colourAt(-t));
        const double lightness = 93 - (93 - 45) * t;
        QVERIFY2(std::fabs(high.l - lightness) < 0.6, qPrintable(QString::number(high.l)));
        QVERIFY2(std::fabs(low.l - lightness) < 0.6, qPrintable(QString::number(low.l)));
        if (t == 0) {
            QVERIFY(std::fabs(high.a) < 1 && std::fabs(high.b) < 1);
            return;
        }
        // Red: a* and b* above zero; blue: b* below.
        QVERIFY(high.a > 20 * t && high.b > 15 * t);
        QVERIFY(low.b < -20 * t);
    }

    // Beyond the ends the colour stays at the end; no number is the centre.
    void colourHeldAtEnds()
    {
        QCOMPARE(densityscale::colourAt(7), densityscale::colourAt(1));
        QCOMPARE(densityscale::colourAt(-1e300), densityscale::colourAt(-1));
        QCOMPARE(densityscale::colourAt(std::nan("")), densityscale::colourAt(0));
    }

    void halfRange_data()
    {
        QTest::addColumn<QVector<double>>("densities");
        QTest::addColumn<double>("centre");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("half");
        QTest::newRow("contrasts") << QVector<double> { 350, -200 } << 0.0 << 0 << 500.0;
        QTest::newRow("round already") << QVector<double> { 300, -100 } << 0.0 << 0 << 500.0;
        QTest::newRow("a power of ten") << QVector<double> { -1000, 40 } << 0.0 << 0 << 1000.0;
        QTest::newRow("two and a half") << QVector<double> { 2.3 } << 0.0 << 0 << 2.5;
        QTest::newRow("about a reference")
            << QVector<double> { 2400, 2850 } << 2670.0 << 0 << 500.0;
        QTest::newRow("crust about a reference")
            << QVector<double> { 2600, 2750 } << 2670.0 << 0 << 100.0;
        QTest::newRow("g/cm^3") << QVector<double> { 3300 } << 2670.0 << 1 << 1000.0;
        // Nothing off the centre: one display unit.
        QTest::newRow("none, kg/m^3") << QVector<double> {} << 0.0 << 0 << 1.0;
        QTest::newRow("all at the centre, g/cm^3")
            << QVector<double> { 2670 } << 2670.0 << 1 << 1000.0;
    }
    void halfRange()
    {
        QFETCH(QVector<double>, densities);
        QFETCH(double, centre);
        QFETCH(int, unit);
        QFETCH(double, half);
        Units::setDensityDisplayUnit(Units::DensityUnit(unit));
        QCOMPARE(densityscale::halfRange(
                     std::vector<double>(densities.begin(), densities.end()), centre),
            half);
    }

    // The legend takes the first corner of the plot free of bodies, else the one they cover
    // least.
    void legendPlace_data()
    {
        QTest::addColumn<QVector<QRectF>>("bodies");
        QTest::addColumn<QPointF>("topleft");
        // Corners: top right (874, 6), top left (106, 6), bottom right (874, 444), bottom left
        // (106, 444).
        QTest::newRow("free") << QVector<QRectF> { QRectF(400, 200, 80, 80) } << QPointF(874, 6);
        QTest::newRow("top right taken")
            << QVector<QRectF> { QRectF(900, 50, 50, 50) } << QPointF(106, 6);
        QTest::newRow("top taken")
            << QVector<QRectF> { QRectF(100, 0, 880, 100) } << QPointF(874, 444);
        // A wall of bodies everywhere but thinner at the bottom left.
        QTest::newRow("least covered")
            << QVector<QRectF> { QRectF(100, 0, 880, 560), QRectF(300, 500, 680, 100) }
            << QPointF(106, 444);
        // An area given from its far corner counts as well.
        QTest::newRow("unnormalised")
            << QVector<QRectF> { QRectF(950, 100, -60, -60) } << QPointF(106, 6);
    }
    void legendPlace()
    {
        QFETCH(QVector<QRectF>, bodies);
        QFETCH(QPointF, topleft);
        const QRectF r = densityscale::legendPlace(QRectF(100, 0, 880, 600), QSizeF(100, 150),
            std::vector<QRectF>(bodies.begin(), bodies.end()));
        QCOMPARE(r, QRectF(topleft, QSizeF(100, 150)));
    }

    // A plot lower or narrower than the legend and its margins shows none, rather than a legend
    // cut off at its edge.
    void noLegendInASmallPlot_data()
    {
        QTest::addColumn<QRectF>("plot");
        QTest::addColumn<bool>("shown");
        QTest::newRow("just room") << QRectF(100, 0, 112, 162) << true;
        QTest::newRow("a pixel too low") << QRectF(100, 0, 880, 161) << false;
        QTest::newRow("a pixel too narrow") << QRectF(100, 0, 111, 600) << false;
    }
    void noLegendInASmallPlot()
    {
        QFETCH(QRectF, plot);
        QFETCH(bool, shown);
        const QRectF r = densityscale::legendPlace(plot, QSizeF(100, 150), {});
        QCOMPARE(!r.isNull(), shown);
        if (shown)
            QVERIFY(plot.contains(r));
    }
};

QTEST_GUILESS_MAIN(TestDensityScale)
#include "tst_densityscale.moc"
