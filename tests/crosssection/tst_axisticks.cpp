#include "crosssection/axisticks.h"
#include "tests/support/testsupport.h"
#include <QVector>
#include <cmath>
#include <limits>

namespace {

const double infinity = std::numeric_limits<double>::infinity();
const double notanumber = std::numeric_limits<double>::quiet_NaN();

// Whether step is 1, 2, 2.5 or 5 times a power of ten, found by dividing rather than by the
// decade walk the code uses.
bool isNice(double step)
{
    const double decade = std::pow(10.0, std::floor(std::log10(step)));
    const double m = step / decade;
    for (double nice : { 1.0, 2.0, 2.5, 5.0, 10.0 }) {
        if (std::abs(m - nice) < 1e-9)
            return true;
    }
    return false;
}

}

class TestAxisTicks : public QObject
{
    Q_OBJECT

private slots:
    void niceSteps_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("atleast");
        QTest::addColumn<double>("below");
        QTest::newRow("0.07") << 0.07 << 0.1 << 0.05;
        QTest::newRow("exactly 0.1") << 0.1 << 0.1 << 0.05;
        QTest::newRow("0.11") << 0.11 << 0.2 << 0.1;
        QTest::newRow("0.21") << 0.21 << 0.25 << 0.2;
        QTest::newRow("exactly 0.25") << 0.25 << 0.25 << 0.2;
        QTest::newRow("0.3") << 0.3 << 0.5 << 0.25;
        QTest::newRow("3") << 3.0 << 5.0 << 2.5;
        QTest::newRow("7") << 7.0 << 10.0 << 5.0;
        QTest::newRow("exactly 100") << 100.0 << 100.0 << 50.0;
        QTest::newRow("1.5e-5") << 1.5e-5 << 2e-5 << 1e-5;
        QTest::newRow("3e8") << 3e8 << 5e8 << 2.5e8;
        QTest::newRow("zero") << 0.0 << 0.0 << 0.0;
        QTest::newRow("negative") << -1.0 << 0.0 << 0.0;
        QTest::newRow("infinite") << infinity << 0.0 << 0.0;
        QTest::newRow("not a number") << notanumber << 0.0 << 0.0;
    }

    void niceSteps()
    {
        QFETCH(double, value);
        QFETCH(double, atleast);
        QFETCH(double, below);
        TOLVANE_COMPARE(axisticks::niceStepAtLeast(value), atleast, 1e-12);
        TOLVANE_COMPARE(axisticks::niceStepBelow(value), below, 1e-12);
    }

    void chooseStep_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("pixels");
        QTest::addColumn<double>("label");
        QTest::addColumn<double>("step");
        // A short profile from 1.3 to 2.6 mGal over 150 px, labels 14 px high: two labels'
        // height is 28 px = 0.243 mGal, so 0.25 (1.5, 1.75, ..., 2.5, 28.8 px apart).
        QTest::newRow("short profile") << 1.3 << 2.6 << 150.0 << 14.0 << 0.25;
        // The same range on a tall pane: 28 px = 0.0607 mGal, so 0.1.
        QTest::newRow("tall profile") << 1.3 << 2.6 << 600.0 << 14.0 << 0.1;
        // 10 over 40 px: 2 x 12 px = 6 gives 10, only the two ends; 5 is still 20 px apart.
        QTest::newRow("three before room") << 0.0 << 10.0 << 40.0 << 12.0 << 5.0;
        // 10 over 20 px: 10 gives two ticks, 5 would put 12 px labels 10 px apart.
        QTest::newRow("no overlap before three") << 0.0 << 10.0 << 20.0 << 12.0 << 10.0;
        // A canvas 300 px tall at 0.5 px/m, from 8 m down to -592 m: 28 px = 56 m, so 100.
        QTest::newRow("elevations") << -592.0 << 8.0 << 300.0 << 14.0 << 100.0;
        // 1000 m over 500 px with labels of 40 px: 80 px = 160 m, so 200 (0, 200, ..., 1000).
        QTest::newRow("distances") << 0.0 << 1000.0 << 500.0 << 40.0 << 200.0;
        QTest::newRow("empty range") << 5.0 << 5.0 << 100.0 << 14.0 << 0.0;
        QTest::newRow("reversed range") << 5.0 << 1.0 << 100.0 << 14.0 << 0.0;
        QTest::newRow("no pixels") << 0.0 << 1.0 << 0.0 << 14.0 << 0.0;
        QTest::newRow("infinite range") << 0.0 << infinity << 100.0 << 14.0 << 0.0;
    }

    void chooseStep()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, pixels);
        QFETCH(double, label);
        QFETCH(double, step);
        TOLVANE_COMPARE(axisticks::chooseStep(lo, hi, pixels, label), step, 1e-12);
    }

    // Over panes from 84 px (room for three labels of 14 px with a step at most twice as large
    // as needed) to 1200 px and ranges of every size and place: the labels never overlap, at
    // least three stand on the axis, and the step is nice.
    void stepsNeverOverlapAndGiveThree_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::newRow("unit") << 0.0 << 1.0;
        QTest::newRow("line B in mGal") << 1.3 << 2.6;
        QTest::newRow("negative") << -7.3 << -0.4;
        QTest::newRow("across zero") << -0.013 << 0.052;
        QTest::newRow("large") << 123456.0 << 987654.0;
        QTest::newRow("far from zero") << 1e6 << 1e6 + 3.7;
        QTest::newRow("tiny") << 3e-9 << 8e-9;
    }

    void stepsNeverOverlapAndGiveThree()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        const double label = 14;
        for (int pixels = 84; pixels <= 1200; pixels += 7) {
            const double step = axisticks::chooseStep(lo, hi, pixels, label);
            const QString where = QStringLiteral("%1 px").arg(pixels);
            QVERIFY2(step > 0 && isNice(step), qPrintable(where));
            QVERIFY2(step * pixels / (hi - lo) >= label * (1 - 1e-9), qPrintable(where));
            const std::vector<double> ticks = axisticks::multiples(lo, hi, step);
            QVERIFY2(ticks.size() >= 3, qPrintable(where));
            for (double t : ticks) {
                QVERIFY2(t >= lo - 1e-9 * step && t <= hi + 1e-9 * step, qPrintable(where));
                QVERIFY2(std::abs(t / step - std::round(t / step)) < 1e-9, qPrintable(where));
            }
        }
    }

    void multiples_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("step");
        QTest::addColumn<QVector<double>>("ticks");
        // 0.3 / 0.1 is a hair above 2.9999; the last tick stays.
        QTest::newRow("0.3 by 0.1") << 0.0 << 0.3 << 0.1 << QVector<double> { 0, 0.1, 0.2, 0.3 };
        QTest::newRow("off the ends") << -5.0 << 45.0 << 20.0 << QVector<double> { 0, 20, 40 };
        QTest::newRow("quarters") << 1.3 << 2.6 << 0.25
                                  << QVector<double> { 1.5, 1.75, 2.0, 2.25, 2.5 };
        QTest::newRow("downward") << -592.0 << 8.0 << 200.0 << QVector<double> { -400, -200, 0 };
        QTest::newRow("no step") << 0.0 << 1.0 << 0.0 << QVector<double> {};
        QTest::newRow("negative step") << 0.0 << 1.0 << -0.1 << QVector<double> {};
        QTest::newRow("too many") << 0.0 << 1e6 << 1.0 << QVector<double> {};
        QTest::newRow("reversed") << 1.0 << 0.0 << 0.1 << QVector<double> {};
    }

    void multiples()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, step);
        QFETCH(QVector<double>, ticks);
        const std::vector<double> got = axisticks::multiples(lo, hi, step);
        QCOMPARE(int(got.size()), ticks.size());
        for (int i = 0; i < ticks.size(); ++i)
            TOLVANE_COMPARE_ABS(got[size_t(i)], ticks[i], 1e-12);
    }

    void labelStride_data()
    {
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("label");
        QTest::addColumn<int>("stride");
        QTest::newRow("room for each") << 20.0 << 14.0 << 1;
        QTest::newRow("exactly one label apart") << 14.0 << 14.0 << 1;
        QTest::newRow("every other") << 10.0 << 14.0 << 2;
        // Line B with ticks every 0.1 mGal 3 px apart: every fifth label (15 px).
        QTest::newRow("every fifth") << 3.0 << 14.0 << 5;
        QTest::newRow("no spacing") << 0.0 << 14.0 << 1;
    }

    void labelStride()
    {
        QFETCH(double, spacing);
        QFETCH(double, label);
        QFETCH(int, stride);
        QCOMPARE(axisticks::labelStride(spacing, label), stride);
    }
};

QTEST_APPLESS_MAIN(TestAxisTicks)
#include "tst_axisticks.moc"
