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

Q_DECLARE_METATYPE(std::vector<double>)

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
        QTest::newRow("mGal") << int(Units::MGAL) << 2 << 1.118e-5 << -0.5e-5 << 1.5e-5
                              << "RMS 1.12 mGal, mean -0.5 mGal, max |residual| 1.5 mGal, n = 2";
        QTest::newRow("m/s^2")
            << int(Units::MPS2) << 41 << 4.2e-8 << 1e-8 << 0.12e-6
            << "RMS 4.2e-08 m/s^2, mean 1e-08 m/s^2, max |residual| 1.2e-07 m/s^2, n = 41";
        // After a best fit the mean is 0 but for rounding.
        QTest::newRow("rounding noise in the mean")
            << int(Units::MGAL) << 3 << 2e-5 << 3e-21 << 4e-5
            << "RMS 2 mGal, mean 0 mGal, max |residual| 4 mGal, n = 3";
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
        QTest::newRow("only no-data") << V { nd, nd } << V { 1, 2 } << 0 << 0.0 << 0.0 << 0.0;
        // Residuals 3 and -1: mean 1, rms sqrt((9 + 1) / 2) = sqrt(5), largest 3.
        QTest::newRow("two residuals")
            << V { 5, 1 } << V { 2, 2 } << 2 << std::sqrt(5.0) << 1.0 << 3.0;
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
        TOLVANE_COMPARE_ABS(m.rms, rms, 1e-15);
        TOLVANE_COMPARE_ABS(m.mean, mean, 1e-15);
        TOLVANE_COMPARE_ABS(m.maxAbs, maxabs, 1e-15);
    }

    // The modelled value is what the table shows: active bodies plus the offset.
    void ofASet()
    {
        Units::setGravityDisplayUnit(Units::MGAL);
        QTemporaryDir dir;
        testsupport::RecordingDocument doc;
        testsupport::ConstantItem body(&doc, 2e-5);
        testsupport::ConstantItem idle(&doc, 7e-5);
        idle.setActive(false);
        doc.list = { &body, &idle };
        doc.offset = 1e-5;
        const QString file = testsupport::writeObservationRows(
            dir, "line", { { 0, 0, 0, 4 }, { 10, 0, 0, testsupport::nodata }, { 20, 0, 0, 2 } });
        std::unique_ptr<ObservationSet> set(testsupport::loadSet(&doc, file));
        // Residuals 4 - 3 = 1 and 2 - 3 = -1 mGal.
        const Misfit m = computeMisfit(*set);
        QCOMPARE(m.count, 2);
        TOLVANE_COMPARE(m.rms, 1e-5, 1e-12);
        TOLVANE_COMPARE_ABS(m.mean, 0.0, 1e-18);
        TOLVANE_COMPARE(m.maxAbs, 1e-5, 1e-12);
    }
};

QTEST_GUILESS_MAIN(TestMisfit)
#include "tst_misfit.moc"
