/*
 * Checks the two ways of getting a gravity offset as measured minus modelled: the mean over points
 * fed one by one to an accumulator, and the difference at a single anchor point. The table rows
 * pair both lists with the expected count and mean, so a skipped point must be missing from both.
 */
#include "observation/observationset.h"
#include "project/gravityoffset.h"
#include "tests/support/testsupport.h"
#include <limits>
#include <vector>

// QTest keeps table cells by meta type, so addColumn and QFETCH need this declaration for the
// vector.
Q_DECLARE_METATYPE(std::vector<double>)

class TestGravityOffset : public QObject
{
    Q_OBJECT

private slots:
    void bestFit_data()
    {
        QTest::addColumn<std::vector<double>>("measured");
        QTest::addColumn<std::vector<double>>("modelled");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("offset");
        const double nd = ObservationSet::nodata;
        QTest::newRow("empty") << std::vector<double> {} << std::vector<double> {} << 0 << 0.0;
        QTest::newRow("only no-data")
            << std::vector<double> { nd, nd } << std::vector<double> { 3e-5, 4e-5 } << 0 << 0.0;
        // (10 - 4) and (20 - 6) mGal: a mean of 10 mGal.
        QTest::newRow("mean residual") << std::vector<double> { 10e-5, 20e-5 }
                                       << std::vector<double> { 4e-5, 6e-5 } << 2 << 10e-5;
        // The modelled 1.0 beside each no-data value would swamp the mean if counted; 5 - 2 = 3
        // mGal remains.
        QTest::newRow("no-data left out") << std::vector<double> { nd, 5e-5, nd }
                                          << std::vector<double> { 1.0, 2e-5, 1.0 } << 1 << 3e-5;
        // Each point weighs the same whatever its set: 100 residuals of 1 and one of 102.
        std::vector<double> many(100, 1e-5);
        many.push_back(102e-5);
        // The mean is 202 / 101 = 2 mGal; averaging two set means would give 51.5.
        QTest::newRow("points, not sets")
            << many << std::vector<double>(101, 0.0) << 101 << (100 * 1e-5 + 102e-5) / 101;
        // A residual that is not finite would make every modelled value of every set not finite;
        // only the finite ones count: (10 - 4) and (20 - 6) mGal again.
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // 1e308 - (-1e308) overflows to infinity although both inputs are finite, so the
        // difference itself must be tested.
        QTest::newRow("only finite residuals")
            << std::vector<double> { 10e-5, 1e308, 5e-5, nan, 20e-5, 7e-5 }
            << std::vector<double> { 4e-5, -1e308, inf, 1e-5, 6e-5, nan } << 2 << 10e-5;
    }

    void bestFit()
    {
        QFETCH(std::vector<double>, measured);
        QFETCH(std::vector<double>, modelled);
        QFETCH(int, count);
        QFETCH(double, offset);
        BestFitOffset bestfit;
        for (size_t i = 0; i < measured.size(); ++i)
            bestfit.add(measured[i], modelled[i]);
        QCOMPARE(bestfit.count(), count);
        // The rows expecting zero have no counted points: value() must return 0, not the NaN of 0
        // / 0.
        if (offset == 0)
            QCOMPARE(bestfit.value(), 0.0);
        else
            TOLVANE_COMPARE(bestfit.value(), offset, 1e-12);
    }

    void anchor()
    {
        TOLVANE_COMPARE(*anchorOffset(5e-5, 2e-5), 3e-5, 1e-12);
        // A zero offset is still a present result, unlike the empty one for no-data below.
        QCOMPARE(*anchorOffset(-1e-5, -1e-5), 0.0);
        QVERIFY(!anchorOffset(ObservationSet::nodata, 2e-5));
    }
};

QTEST_GUILESS_MAIN(TestGravityOffset)
#include "tst_gravityoffset.moc"
