/*
 * Covers the misfit between measured and modelled gravity from the bare arithmetic up to a set
 * loaded into a document. misfitOf() and weightedMisfitOf() turn pairs of values into count, RMS,
 * mean and largest residual, and stratifiedMisfitSample() picks the rows and weights that can
 * stand for a whole line. computeMisfit() does the comparison for an ObservationSet, and
 * misfitText() words the figures. The figures are in m/s^2 throughout; only the text depends on
 * the display unit.
 */
#include "model/units.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/recordingdocument.h"
#include "tests/support/testsupport.h"
#include <QTemporaryDir>
#include <limits>
#include <memory>

// QtTest needs a metatype for each column type, and these vectors have none of their own. The
// declarations must stand at global scope, before the first use in addColumn().
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<int>)

class TestMisfit : public QObject
{
    Q_OBJECT

private slots:
    // The figures as the table and the set list show them, in the display unit.
    void text_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("rms");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("maxabs");
        QTest::addColumn<QString>("text");
        // The figures go in as m/s^2 and are shown to three significant digits: 1.118e-5 is 1.118
        // mGal, written 1.12.
        QTest::newRow("mGal") << int(Units::MGAL) << 2 << 1.118e-5 << -0.5e-5 << 1.5e-5
                              << "RMS 1.12 mGal, mean -0.5 mGal, max |residual| 1.5 mGal, n = 2";
        QTest::newRow("m/s^2")
            << int(Units::MPS2) << 41 << 4.2e-8 << 1e-8 << 0.12e-6
            << "RMS 4.2e-08 m/s^2, mean 1e-08 m/s^2, max |residual| 1.2e-07 m/s^2, n = 41";
        // After a best fit the mean is 0 but for rounding.
        QTest::newRow("rounding noise in the mean")
            << int(Units::MGAL) << 3 << 2e-5 << 3e-21 << 4e-5
            << "RMS 2 mGal, mean 0 mGal, max |residual| 4 mGal, n = 3";
        // With a count of 0 a sentence replaces the figures, as zeros would read like a perfect
        // fit.
        QTest::newRow("nothing measured")
            << int(Units::MGAL) << 0 << 0.0 << 0.0 << 0.0 << "No measured values to compare with";
    }

    void text()
    {
        QFETCH(int, unit);
        QFETCH(int, count);
        QFETCH(double, rms);
        QFETCH(double, mean);
        QFETCH(double, maxabs);
        QFETCH(QString, text);
        Units::setGravityDisplayUnit(Units::GravityUnit(unit));
        Misfit m;
        m.count = count;
        m.rms = rms;
        m.mean = mean;
        m.maxAbs = maxabs;
        QCOMPARE(misfitText(m), text);
        // The unit is shared by the whole process and this class has no init() to reset it, so it
        // is put back here.
        Units::setGravityDisplayUnit(Units::MGAL);
    }

    void arithmetic_data()
    {
        QTest::addColumn<std::vector<double>>("measured");
        QTest::addColumn<std::vector<double>>("modelled");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("rms");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("maxabs");
        const double nd = ObservationSet::nodata;
        const double inf = std::numeric_limits<double>::infinity();
        using V = std::vector<double>;
        QTest::newRow("no points") << V {} << V {} << 0 << 0.0 << 0.0 << 0.0;
        // No pair is left to average, and the figures must come out as 0, not as the NaN of a
        // division by zero.
        QTest::newRow("only no-data") << V { nd, nd } << V { 1, 2 } << 0 << 0.0 << 0.0 << 0.0;
        // Residuals 3 and -1: mean 1, rms sqrt((9 + 1) / 2) = sqrt(5), largest 3.
        QTest::newRow("two residuals")
            << V { 5, 1 } << V { 2, 2 } << 2 << std::sqrt(5.0) << 1.0 << 3.0;
        // The pairs 4, 0 and 2, 4 remain, with residuals 4 and -2: mean 1, rms sqrt((16 + 4) / 2)
        // = sqrt(10), largest 4.
        QTest::newRow("no-data and non-finite left out")
            << V { nd, 4, inf, 2 } << V { 0, 0, 0, 4 } << 2 << std::sqrt(10.0) << 1.0 << 4.0;
        QTest::newRow("perfect fit")
            << V { 1e-5, 2e-5 } << V { 1e-5, 2e-5 } << 2 << 0.0 << 0.0 << 0.0;
    }

    void arithmetic()
    {
        QFETCH(std::vector<double>, measured);
        QFETCH(std::vector<double>, modelled);
        QFETCH(int, count);
        QFETCH(double, rms);
        QFETCH(double, mean);
        QFETCH(double, maxabs);
        const Misfit m = misfitOf(measured, modelled);
        QCOMPARE(m.count, count);
        // The tolerances are absolute because several rows expect 0, where a relative one would
        // leave no room for rounding.
        TOLVANE_COMPARE_ABS(m.rms, rms, 1e-15);
        TOLVANE_COMPARE_ABS(m.mean, mean, 1e-15);
        TOLVANE_COMPARE_ABS(m.maxAbs, maxabs, 1e-15);
    }

    // The sample that stands for a line: runs of equal count in order along it, the middle row of
    // each, weighted by its run; no-data rows are not measured and take no part.
    void stratifiedSample_data()
    {
        QTest::addColumn<std::vector<int>>("byposition");
        QTest::addColumn<std::vector<double>>("measured");
        QTest::addColumn<int>("strata");
        QTest::addColumn<std::vector<int>>("rows");
        QTest::addColumn<std::vector<double>>("weights");
        const double nd = ObservationSet::nodata;
        using I = std::vector<int>;
        using V = std::vector<double>;
        // byposition holds row numbers in their order along the line, while measured is indexed by
        // row number. The sample keeps the order along the line, hence 2, 0, 1.
        QTest::newRow("fewer rows than runs: all of them")
            << I { 2, 0, 1 } << V { 1, 2, 3 } << 8 << I { 2, 0, 1 } << V { 1, 1, 1 };
        // 10 rows in 3 runs of 3, 3 and 4: rows 0-2, 3-5, 6-9 along the line.
        QTest::newRow("runs of equal count") << I { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } << V(10, 1.0)
                                             << 3 << I { 1, 4, 8 } << V { 3, 3, 4 };
        // Along the line the rows are 9, 8, ... 0; row 5 has no measurement.
        QTest::newRow("order along the line, no-data left out")
            << I { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 } << V { 1, 1, 1, 1, 1, nd, 1, 1, 1, 1 } << 3
            << I { 8, 4, 1 } << V { 3, 3, 3 };
        QTest::newRow("nothing measured") << I { 0, 1 } << V { nd, nd } << 4 << I {} << V {};
    }

    void stratifiedSample()
    {
        QFETCH(std::vector<int>, byposition);
        QFETCH(std::vector<double>, measured);
        QFETCH(int, strata);
        QFETCH(std::vector<int>, rows);
        QFETCH(std::vector<double>, weights);
        // The weights add up to the number of measured rows. In the reversed case row 5 drops out,
        // which leaves 9 8 7, 6 4 3 and 2 1 0 with the middles 8, 4 and 1. A run of even length
        // gives the later of its two middle rows, as 8 for rows 6 to 9.
        const MisfitSample sample = stratifiedMisfitSample(byposition, measured, strata);
        QCOMPARE(sample.rows, rows);
        QCOMPARE(sample.weights, weights);
    }

    // Residuals 3 (weight 3) and -1 (weight 1): mean 2, rms sqrt((27 + 1) / 4) = sqrt(7), standing
    // for 4 rows; a no-data pair is left out whatever its weight.
    void weightedArithmetic()
    {
        const double nd = ObservationSet::nodata;
        const Misfit m = weightedMisfitOf({ 5, 1, nd }, { 2, 2, 0 }, { 3, 1, 5 });
        // The count is the sum of the weights used, 3 + 1, not the number of pairs; with the
        // no-data pair it would be 9.
        QCOMPARE(m.count, 4);
        TOLVANE_COMPARE(m.rms, std::sqrt(7.0), 1e-15);
        TOLVANE_COMPARE(m.mean, 2.0, 1e-15);
        TOLVANE_COMPARE(m.maxAbs, 3.0, 1e-15);
        // Equal weights give the plain misfit.
        const Misfit plain = misfitOf({ 5, 1 }, { 2, 2 });
        const Misfit weighted = weightedMisfitOf({ 5, 1 }, { 2, 2 }, { 1, 1 });
        QCOMPARE(weighted.count, plain.count);
        QCOMPARE(weighted.rms, plain.rms);
        QCOMPARE(weighted.mean, plain.mean);
    }

    // The modelled value is what the table shows: active bodies plus the offset.
    void ofASet()
    {
        Units::setGravityDisplayUnit(Units::MGAL);
        QTemporaryDir dir;
        testsupport::RecordingDocument doc;
        testsupport::ConstantItem body(&doc, 2e-5);
        testsupport::ConstantItem idle(&doc, 7e-5);
        // Were the inactive body counted, the modelled value would be 2 + 7 + 1 = 10 mGal instead
        // of 3.
        idle.setActive(false);
        doc.list = { &body, &idle };
        doc.offset = 1e-5;
        // The fourth number of a row is in mGal. The middle row has no measurement, so two of the
        // three rows count.
        const QString file = testsupport::writeObservationRows(
            dir, "line", { { 0, 0, 0, 4 }, { 10, 0, 0, testsupport::nodata }, { 20, 0, 0, 2 } });
        // Declared last, the set is destroyed before the bodies and the document it was loaded
        // with.
        std::unique_ptr<ObservationSet> set(testsupport::loadSet(&doc, file));
        // Residuals 4 - 3 = 1 and 2 - 3 = -1 mGal.
        const Misfit m = computeMisfit(*set);
        QCOMPARE(m.count, 2);
        TOLVANE_COMPARE(m.rms, 1e-5, 1e-12);
        // The expected mean is 0, so rounding in the residuals needs an absolute margin, here far
        // below their size of 1e-5.
        TOLVANE_COMPARE_ABS(m.mean, 0.0, 1e-18);
        TOLVANE_COMPARE(m.maxAbs, 1e-5, 1e-12);
    }
};

QTEST_GUILESS_MAIN(TestMisfit)
#include "tst_misfit.moc"
