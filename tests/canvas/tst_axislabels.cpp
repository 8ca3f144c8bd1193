/*
 * Checks the arithmetic behind axis labels on plain numbers, with no widget or painter. Two
 * table-driven tests pair a data method with a test of the same name, which Qt Test runs once per
 * row: one covers the text of a tick value at a given step, the other the start positions of a row
 * of labels, where NaN stands for a hidden label. A last test covers the overlap check on label
 * rectangles.
 */
#include "canvas/axislabels.h"
#include <QtTest>
#include <cmath>

// Lets a vector of doubles be a column type in the test tables. It has to stand at file scope,
// ahead of the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(std::vector<double>)

// Axis labels as numbers: the text a tick reads and where a row of labels stands.
class TestAxisLabels : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTM northing") << 7122500.0 << 500.0 << "7122500";
        QTest::newRow("UTM easting") << 500250.0 << 250.0 << "500250";
        QTest::newRow("northing in feet") << 23367000.0 << 1000.0 << "23367000";
        QTest::newRow("elevation") << -1100.0 << 100.0 << "-1100";
        QTest::newRow("quarter mGal") << 1.75 << 0.25 << "1.75";
        // The step sets the decimals, not the value: 2.0 on a 0.25 step keeps two, so the labels
        // along one axis match.
        QTest::newRow("whole of a quarter step") << 2.0 << 0.25 << "2.00";
        QTest::newRow("m/s^2") << 2e-5 << 1e-5 << "0.00002";
        // Small steps stay in fixed notation, and 5e-6 needs six decimals.
        QTest::newRow("half m/s^2 step") << 2.5e-5 << 5e-6 << "0.000025";
        // 3 * 0.1 is 0.30000000000000004: the label reads 0.3.
        QTest::newRow("sum's last bit") << 3 * 0.1 << 0.1 << "0.3";
        // A step from feet, a hair off a power of ten.
        QTest::newRow("converted step") << 3000.0 << 1000 * (1 / 0.3048) * 0.3048 << "3000";
        QTest::newRow("negative zero") << -0.0 << 0.5 << "0.0";
        // Rounded to one decimal this is zero, and the minus sign must go with the digits.
        QTest::newRow("zero rounded from below") << -1e-17 << 0.1 << "0.0";
        QTest::newRow("a third") << 1.0 / 3 << 1.0 / 3 << "0.3333";
        // Eight significant digits, more than a default six-digit number format would keep.
        QTest::newRow("far from zero") << 1e6 + 3.5 << 0.5 << "1000003.5";
    }
    void text()
    {
        QFETCH(double, value);
        QFETCH(double, step);
        QFETCH(QString, text);
        QCOMPARE(axislabels::text(value, step), text);
    }

    void along_data()
    {
        QTest::addColumn<std::vector<double>>("centres");
        QTest::addColumn<std::vector<double>>("extents");
        QTest::addColumn<std::vector<double>>("starts");
        const double hidden = std::nan("");
        // Span 100 to 400, gap 4.
        QTest::newRow("room for all")
            << std::vector<double> { 150, 250, 350 } << std::vector<double> { 40, 40, 40 }
            << std::vector<double> { 130, 230, 330 };
        // The first would start at 80, the last end at 420: both move inside.
        QTest::newRow("ends move in")
            << std::vector<double> { 100, 250, 400 } << std::vector<double> { 40, 40, 40 }
            << std::vector<double> { 100, 230, 360 };
        // Moved in, the last comes within the gap of the one before: hidden.
        QTest::newRow("moved end hides")
            << std::vector<double> { 330, 400 } << std::vector<double> { 60, 60 }
            << std::vector<double> { 300, hidden };
        // The second label would run from 160 to 200, into the first, which ends at 170. The third
        // starts at 230 and is unaffected by the hidden one.
        QTest::newRow("overlap hides the later")
            << std::vector<double> { 150, 180, 250 } << std::vector<double> { 40, 40, 40 }
            << std::vector<double> { 130, hidden, 230 };
        // Rows of a vertical axis run from the top value down: the order does not matter.
        QTest::newRow("reversed") << std::vector<double> { 350, 250, 150 }
                                  << std::vector<double> { 40, 40, 40 }
                                  << std::vector<double> { 330, 230, 130 };
        // One unit longer than the 300 available, so no shift could fit it.
        QTest::newRow("longer than the span")
            << std::vector<double> { 250 } << std::vector<double> { 301 }
            << std::vector<double> { hidden };
        QTest::newRow("not a number")
            << std::vector<double> { hidden, 250 } << std::vector<double> { 40, 40 }
            << std::vector<double> { hidden, 230 };
    }
    void along()
    {
        QFETCH(std::vector<double>, centres);
        QFETCH(std::vector<double>, extents);
        QFETCH(std::vector<double>, starts);
        const std::vector<double> got = axislabels::along(centres, extents, 100, 400, 4);
        // A failed size check returns here, so the loop never indexes past the end of the expected
        // starts.
        QCOMPARE(got.size(), starts.size());
        for (size_t i = 0; i < got.size(); ++i) {
            if (std::isnan(starts[i]))
                QVERIFY2(std::isnan(got[i]), qPrintable(QString::number(i)));
            else
                QCOMPARE(got[i], starts[i]);
        }
    }

    void anyOverlap()
    {
        // Rectangles that merely share the edge at x = 10 do not overlap. Below, the first and
        // third do, so comparing neighbours alone would miss it.
        QVERIFY(!axislabels::anyOverlap({ QRectF(0, 0, 10, 10), QRectF(10, 0, 10, 10) }));
        QVERIFY(axislabels::anyOverlap(
            { QRectF(0, 0, 10, 10), QRectF(50, 50, 5, 5), QRectF(9, 9, 10, 10) }));
    }
};

QTEST_APPLESS_MAIN(TestAxisLabels)
#include "tst_axislabels.moc"
