#include "observation/observationset.h"
#include "project/profilerange.h"
#include "tests/support/testsupport.h"
#include <QVector>
#include <limits>

namespace {

constexpr double nodata = ObservationSet::nodata;
const double notanumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

}

class TestProfileRange : public QObject
{
    Q_OBJECT

private slots:
    void usableRange_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("halfwidth");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("ordinary") << 0.0 << 1000.0 << 0.5 << 0.0 << 1000.0;
        QTest::newRow("empty") << 5.0 << 5.0 << 0.5 << 4.5 << 5.5;
        QTest::newRow("empty gravity") << 3e-5 << 3e-5 << 1e-5 << 2e-5 << 4e-5;
        // Reversed: around the middle of the two.
        QTest::newRow("reversed") << 10.0 << -10.0 << 0.5 << -0.5 << 0.5;
        QTest::newRow("not numbers") << notanumber << infinity << 0.5 << -0.5 << 0.5;
        QTest::newRow("only the top") << notanumber << 7.0 << 0.5 << 6.5 << 7.5;
        // 1e12 +- 0.5 would round away; the width grows to 1e-9 of the value.
        QTest::newRow("far from zero") << 1e12 << 1e12 << 0.5 << 1e12 - 1e3 << 1e12 + 1e3;
    }

    void usableRange()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, halfwidth);
        QFETCH(double, low);
        QFETCH(double, high);
        const std::pair<double, double> r = profilerange::usableRange(min, max, halfwidth);
        TOLVANE_COMPARE_ABS(r.first, low, 1e-12 * std::max(1.0, std::abs(low)));
        TOLVANE_COMPARE_ABS(r.second, high, 1e-12 * std::max(1.0, std::abs(high)));
    }

    void automaticYAxis_data()
    {
        QTest::addColumn<QVector<double>>("measured");
        QTest::addColumn<QVector<double>>("modelled");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("interval");
        // interval = 10^(ceil(log10(0.6 (high - low))) - 1): 0.6 * 5e-4 = 3e-4 gives 1e-4.
        QTest::newRow("50 mGal") << QVector<double> { 0, 5e-4 / 3, nodata, 5e-4 }
                                 << QVector<double> { 1e-4, 2e-4, 3e-4, 4e-4 } << 0.0 << 5e-4
                                 << 1e-4;
        QTest::newRow("0.005 m/s^2")
            << QVector<double> { 0, 5e-3 } << QVector<double> { 1e-3 } << 0.0 << 5e-3 << 1e-3;
        // The modelled values reach past the measured ones on both sides: 0.6 * 2.5e-5.
        QTest::newRow("model beyond the data")
            << QVector<double> { 1e-5, 2e-5 } << QVector<double> { 0.5e-5, 3e-5 } << 0.5e-5 << 3e-5
            << 1e-5;
        QTest::newRow("negative values")
            << QVector<double> { -3e-5, 1e-5 } << QVector<double> { 0 } << -3e-5 << 1e-5 << 1e-5;
        // No measurement at all: the modelled values alone.
        QTest::newRow("all without data") << QVector<double> { nodata, nodata }
                                          << QVector<double> { 1e-5, 4e-5 } << 1e-5 << 4e-5 << 1e-5;
        // One value: 1 mGal either side; 0.6 * 2e-5 gives 1e-5.
        QTest::newRow("single modelled value")
            << QVector<double> { nodata } << QVector<double> { 2e-5 } << 1e-5 << 3e-5 << 1e-5;
        QTest::newRow("all equal") << QVector<double> { 3e-5, 3e-5 }
                                   << QVector<double> { 3e-5, 3e-5 } << 2e-5 << 4e-5 << 1e-5;
        QTest::newRow("nothing at all")
            << QVector<double> {} << QVector<double> {} << -1e-5 << 1e-5 << 1e-5;
    }

    void automaticYAxis()
    {
        QFETCH(QVector<double>, measured);
        QFETCH(QVector<double>, modelled);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, interval);
        const ProfileYAxis axis
            = profilerange::automaticYAxis(std::vector<double>(measured.begin(), measured.end()),
                std::vector<double>(modelled.begin(), modelled.end()));
        QVERIFY(axis.automatic);
        TOLVANE_COMPARE_ABS(axis.low, low, 1e-18);
        TOLVANE_COMPARE_ABS(axis.high, high, 1e-18);
        QCOMPARE(axis.tick0, 0.0);
        TOLVANE_COMPARE(axis.tickinterval, interval, 1e-12);
    }

    // Error bars are on the plot too: their ends bound the axis, not the values; a station
    // without a reading has no bar, whatever its deviation.
    void automaticYAxisTakesErrorBars_data()
    {
        QTest::addColumn<QVector<double>>("measured");
        QTest::addColumn<QVector<double>>("sigmas");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("bars beyond the values")
            << QVector<double> { 1e-5, 2e-5 } << QVector<double> { 0.5e-5, 1e-5 } << 0.5e-5 << 3e-5;
        QTest::newRow("no reading, no bar") << QVector<double> { nodata, 1e-5, 2e-5 }
                                            << QVector<double> { 4e-5, 0, 0 } << 1e-5 << 2e-5;
        QTest::newRow("a list that is not one per station is none")
            << QVector<double> { 1e-5, 2e-5 } << QVector<double> { 1e-4 } << 1e-5 << 2e-5;
    }

    void automaticYAxisTakesErrorBars()
    {
        QFETCH(QVector<double>, measured);
        QFETCH(QVector<double>, sigmas);
        QFETCH(double, low);
        QFETCH(double, high);
        const ProfileYAxis axis
            = profilerange::automaticYAxis(std::vector<double>(measured.begin(), measured.end()),
                { 1.5e-5 }, std::vector<double>(sigmas.begin(), sigmas.end()));
        TOLVANE_COMPARE_ABS(axis.low, low, 1e-18);
        TOLVANE_COMPARE_ABS(axis.high, high, 1e-18);
    }

    void tickIntervals_data()
    {
        QTest::addColumn<double>("range");
        QTest::addColumn<double>("automatic");
        QTest::addColumn<double>("fallback");
        // automatic: 10^(ceil(log10(0.6 r)) - 1); fallback: 10^(ceil(log10(0.55 r)) - 1).
        QTest::newRow("50 mGal") << 5e-4 << 1e-4 << 1e-4;
        QTest::newRow("1") << 1.0 << 0.1 << 0.1;
        QTest::newRow("2") << 2.0 << 1.0 << 1.0;
        QTest::newRow("100") << 100.0 << 10.0 << 10.0;
        // 0.6 * 1700 = 1020 but 0.55 * 1700 = 935: the two factors part here.
        QTest::newRow("1700") << 1700.0 << 1000.0 << 100.0;
        QTest::newRow("1819") << 1819.0 << 1000.0 << 1000.0;
    }

    void tickIntervals()
    {
        QFETCH(double, range);
        QFETCH(double, automatic);
        QFETCH(double, fallback);
        TOLVANE_COMPARE(profilerange::automaticYTickInterval(0, range), automatic, 1e-12);
        TOLVANE_COMPARE(profilerange::automaticYTickInterval(-range, 0), automatic, 1e-12);
        TOLVANE_COMPARE(profilerange::fallbackYTickInterval(range), fallback, 1e-12);
    }

    void manualYAxis_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("tick0");
        QTest::addColumn<double>("interval");
        QTest::addColumn<double>("newlow");
        QTest::addColumn<double>("newhigh");
        QTest::addColumn<double>("newtick0");
        QTest::addColumn<double>("newinterval");
        // From the axis 0 to 1e-3 (0 to 100 mGal), ticks on 2.5e-6 every 1e-4.
        QTest::newRow("0 to 50 mGal") << 0.0 << 5e-4 << 0.0 << 1e-4 << 0.0 << 5e-4 << 0.0 << 1e-4;
        // 5000 ticks: the spacing falls back to 10^(ceil(log10(0.55 * 5e-4)) - 1) = 1e-4.
        QTest::newRow("spacing fallback")
            << 0.0 << 5e-4 << 0.0 << 1e-7 << 0.0 << 5e-4 << 0.0 << 1e-4;
        QTest::newRow("zero spacing") << 0.0 << 5e-4 << 0.0 << 0.0 << 0.0 << 5e-4 << 0.0 << 1e-4;
        QTest::newRow("spacing not a number")
            << 0.0 << 5e-4 << 0.0 << notanumber << 0.0 << 5e-4 << 0.0 << 1e-4;
        // 999 ticks are still allowed.
        QTest::newRow("999 ticks") << 0.0 << 999e-5 << 0.0 << 1e-5 << 0.0 << 999e-5 << 0.0 << 1e-5;
        // A negative spacing gives fewer than 1000 ticks by the test and is kept.
        QTest::newRow("negative spacing")
            << 0.0 << 5e-4 << 0.0 << -1e-4 << 0.0 << 5e-4 << 0.0 << -1e-4;
        // No range: the current one stays, the rest is applied (50 ticks over 1e-3).
        QTest::newRow("range 30 to 20")
            << 30e-5 << 20e-5 << 5e-5 << 2e-5 << 0.0 << 1e-3 << 5e-5 << 2e-5;
        QTest::newRow("equal range") << 20e-5 << 20e-5 << 0.0 << 2e-5 << 0.0 << 1e-3 << 0.0 << 2e-5;
        QTest::newRow("infinite top")
            << 0.0 << infinity << 0.0 << 1e-4 << 0.0 << 1e-3 << 0.0 << 1e-4;
        // The spacing is judged on the range it will be drawn with: 1e-7 over the kept 1e-3
        // gives 10000 ticks and falls back to 10^(ceil(log10(5.5e-4)) - 1) = 1e-4.
        QTest::newRow("spacing against the kept range")
            << 5e-5 << 5e-5 << 0.0 << 1e-7 << 0.0 << 1e-3 << 0.0 << 1e-4;
        // Ticks repeat every interval, so a negative origin is as good as a positive one.
        QTest::newRow("negative origin")
            << -1e-4 << 1e-4 << -5e-5 << 2e-5 << -1e-4 << 1e-4 << -5e-5 << 2e-5;
        QTest::newRow("origin not a number")
            << 0.0 << 5e-4 << notanumber << 1e-4 << 0.0 << 5e-4 << 2.5e-6 << 1e-4;
    }

    void manualYAxis()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, tick0);
        QFETCH(double, interval);
        QFETCH(double, newlow);
        QFETCH(double, newhigh);
        QFETCH(double, newtick0);
        QFETCH(double, newinterval);
        const ProfileYAxis current { true, 0, 1e-3, 2.5e-6, 1e-4 };
        const ProfileYAxis axis = profilerange::manualYAxis(current, low, high, tick0, interval);
        QVERIFY(!axis.automatic);
        TOLVANE_COMPARE_ABS(axis.low, newlow, 1e-18);
        TOLVANE_COMPARE_ABS(axis.high, newhigh, 1e-18);
        TOLVANE_COMPARE_ABS(axis.tick0, newtick0, 1e-18);
        TOLVANE_COMPARE(axis.tickinterval, newinterval, 1e-12);
    }
};

QTEST_APPLESS_MAIN(TestProfileRange)
#include "tst_profilerange.moc"
