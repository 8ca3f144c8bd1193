#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include "observation/regional.h"
#include "project/densityfit.h"
#include "project/project.h"
#include "project/projectfile.h"
#include "tests/support/fixtures.h"
#include "tests/support/regionalline.h"
#include "tests/support/testsupport.h"
#include <QTemporaryDir>
#include <cmath>

Q_DECLARE_METATYPE(std::vector<double>)

// A set's regional field: the distance it is a polynomial of, its part in the modelled values and
// the misfit, its fit with the densities, and its place in the project file.
class TestRegional : public QObject
{
    Q_OBJECT

    const Point start { 512340.5, 7034210.25, 0 };
    const double trueDensity = 400;

    struct Model
    {
        QTemporaryDir dir;
        Project project;
        SphereItem* sphere = nullptr;
        testsupport::RegionalLine line;
    };

    // A 10 km line at azimuth 35 degrees over a sphere under its middle, measured with the true
    // density on the given regional; the sphere is then given a wrong density.
    std::unique_ptr<Model> makeModel(const std::vector<double>& regional, int stations = 101)
    {
        auto m = std::make_unique<Model>();
        const double a = 35 * M_PI / 180;
        m->sphere = testsupport::addDeepSphere(
            m->project, Point(start.x + 5000 * std::sin(a), start.y + 5000 * std::cos(a), 300), 0);
        m->line = testsupport::addRegionalLine(m->project, m->dir, QStringLiteral("L100"),
            m->sphere, trueDensity, regional, start, 35, 10000, stations);
        m->sphere->setDensity(50);
        return m;
    }

    static Regional regionalOf(const std::vector<double>& c, bool fitted = false)
    {
        Regional r;
        r.order = int(c.size()) - 1;
        r.coefficients = c;
        r.fitted = fitted;
        return r;
    }

private slots:
    void init() { Units::setGravityDisplayUnit(Units::MGAL); }

    // The scaled polynomial, rewritten in the distance itself, has the same values along the
    // line: checked against sum a_k (2 d / L - 1)^k computed term by term.
    void unscaledCoefficientsKeepTheValues_data()
    {
        QTest::addColumn<std::vector<double>>("scaled");
        QTest::addColumn<double>("length");
        QTest::newRow("constant") << std::vector<double> { 3e-4 } << 10000.0;
        QTest::newRow("linear") << std::vector<double> { 1e-4, -2e-5 } << 8000.0;
        QTest::newRow("quadratic") << std::vector<double> { 0, 1e-5, 4e-5 } << 25.0;
        QTest::newRow("cubic, 10 km") << std::vector<double> { 2e-4, -3e-5, 1e-5, 7e-6 } << 1e4;
        QTest::newRow("cubic, 120 km") << std::vector<double> { -1e-4, 5e-5, -2e-5, 3e-5 } << 1.2e5;
    }
    void unscaledCoefficientsKeepTheValues()
    {
        QFETCH(std::vector<double>, scaled);
        QFETCH(double, length);
        const std::vector<double> c = unscaledCoefficients(scaled, length);
        QCOMPARE(c.size(), scaled.size());
        for (double d : { 0.0, 0.25 * length, 0.5 * length, 0.9 * length, length }) {
            double expected = 0;
            for (std::size_t k = 0; k < scaled.size(); ++k)
                expected += scaled[k] * std::pow(2 * d / length - 1, double(k));
            TOLVANE_COMPARE_ABS(testsupport::polynomialAt(c, d), expected, 1e-17);
        }
    }

    // The distance is measured along the direction from the first station to the last, from the
    // first: stations off the line to either side are at their distance along it.
    void distanceAlongTheLine()
    {
        auto m = makeModel({ 0 }, 41);
        const std::vector<double>& d = m->line.set->lineDistances();
        QCOMPARE(d.size(), m->line.distances.size());
        for (std::size_t i = 0; i < d.size(); ++i)
            TOLVANE_COMPARE_ABS(d[i], m->line.distances[i], 1e-6);
        // One station, or a line that ends where it starts: no direction, every distance 0.
        QVERIFY(!hasLineDirection({ Point(start.x, start.y, 300) }));
        QVERIFY(!hasLineDirection({ Point(start.x, start.y, 300), Point(start.x + 10, start.y, 0),
            Point(start.x, start.y, 310) }));
        QCOMPARE(distancesAlongLine({ Point(start.x, start.y, 0), Point(start.x + 5, start.y, 0),
                     Point(start.x, start.y, 0) }),
            (std::vector<double> { 0, 0, 0 }));
    }

    // The fit finds the density and a cubic regional from measurements that hold both: the
    // coefficients, and the polynomial's values along the line.
    void fitRecoversDensityAndCubic()
    {
        const std::vector<double> regional { 3e-4, 2e-9, -3e-13, 2e-17 };
        auto m = makeModel(regional);
        m->project.setRegional(m->line.set, regionalOf({ 0, 0, 0, 0 }, true));
        DensityFitRequest request;
        request.bodies = { m->sphere };
        request.sets = { m->line.set };
        request.regionals = { m->line.set };
        const DensityFitResult r = fitDensities(&m->project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(!r.offsetFitted);
        TOLVANE_COMPARE(r.values[0], trueDensity, 1e-6);
        QCOMPARE(r.regionals.size(), std::size_t(1));
        const std::vector<double>& c = r.regionals[0];
        QCOMPARE(c.size(), std::size_t(4));
        for (int k = 0; k < 4; ++k)
            TOLVANE_COMPARE(c[size_t(k)], regional[size_t(k)], 1e-5);
        for (double d : { 0.0, 2500.0, 5000.0, 10000.0 })
            TOLVANE_COMPARE_ABS(
                testsupport::polynomialAt(c, d), testsupport::polynomialAt(regional, d), 1e-12);
        QVERIFY(r.rmsAfter < 1e-12);

        // Applied: one step, after which the misfit is nothing; undone, both come back.
        const int steps = m->project.undoStack()->count();
        m->project.applyFittedValues(
            { m->sphere }, r.values, std::nullopt, { { m->line.set, r.regionals[0] } });
        QCOMPARE(m->project.undoStack()->count(), steps + 1);
        QVERIFY(computeMisfit(*m->line.set).rms < 1e-12);
        QVERIFY(m->line.set->getRegional()->fitted);
        m->project.undoStack()->undo();
        QCOMPARE(m->sphere->getDensity(), 50.0);
        QCOMPARE(m->line.set->getRegional()->coefficients, (std::vector<double> { 0, 0, 0, 0 }));
    }

    // Two lines at base levels 17 mGal apart: one offset cannot fit both, a constant regional
    // each does, and the offset of a third line without one is fitted over that line alone.
    void orderZeroPerSet()
    {
        auto m = makeModel({ 5e-5 }, 41);
        const double a = 35 * M_PI / 180;
        // A parallel line 300 m to the side, at its own base level.
        const Point side(start.x + 300 * std::cos(a), start.y - 300 * std::sin(a), 0);
        const testsupport::RegionalLine b = testsupport::addRegionalLine(m->project, m->dir,
            QStringLiteral("L200"), m->sphere, trueDensity, { -1.2e-4 }, side, 35, 10000, 41);
        const Point third(start.x - 300 * std::cos(a), start.y + 300 * std::sin(a), 0);
        const testsupport::RegionalLine c = testsupport::addRegionalLine(m->project, m->dir,
            QStringLiteral("L300"), m->sphere, trueDensity, { 2e-5 }, third, 35, 10000, 41);

        DensityFitRequest request;
        request.bodies = { m->sphere };
        request.sets = { m->line.set, b.set, c.set };
        const DensityFitResult shared = fitDensities(&m->project, request);
        QVERIFY2(shared.ok, qPrintable(shared.message));
        QVERIFY(shared.rmsAfter > 5e-5);

        m->project.setRegional(m->line.set, regionalOf({ 0 }, true));
        m->project.setRegional(b.set, regionalOf({ 0 }, true));
        request.regionals = { m->line.set, b.set };
        const DensityFitResult own = fitDensities(&m->project, request);
        QVERIFY2(own.ok, qPrintable(own.message));
        QVERIFY(own.rmsAfter < 1e-12);
        TOLVANE_COMPARE(own.values[0], trueDensity, 1e-6);
        QVERIFY(own.offsetFitted);
        TOLVANE_COMPARE(own.offset, 2e-5, 1e-6);
        TOLVANE_COMPARE(own.regionals[0][0], 5e-5, 1e-6);
        TOLVANE_COMPARE(own.regionals[1][0], -1.2e-4, 1e-6);

        // The best-fit offset is that of the line without a regional alone.
        m->sphere->setDensity(trueDensity);
        TOLVANE_COMPARE(m->project.gravityOffset(), 2e-5, 1e-9);
    }

    // A set with a regional sits on it: residual = measured - modelled - regional, with no
    // offset, however large the offset in use.
    void residualLeavesOutTheRegional()
    {
        const std::vector<double> regional { -2e-4, 3e-9, 1e-13 };
        auto m = makeModel(regional, 41);
        m->sphere->setDensity(trueDensity);
        m->project.setRegional(m->line.set, regionalOf(regional));
        OffsetSettings manual = m->project.offsetSettings();
        manual.type = OffsetSettings::MANUAL;
        manual.manualoffset = 1e-3;
        m->project.changeOffsetSettings(manual, false);
        const ObservationSet& set = *m->line.set;
        for (int i : { 0, 7, 20, 40 }) {
            const double d = m->line.distances[size_t(i)];
            const double measured = set.empGravityList()[size_t(i)];
            TOLVANE_COMPARE_ABS(
                set.getRegionalEffect(i), testsupport::polynomialAt(regional, d), 1e-15);
            TOLVANE_COMPARE_ABS(
                measured - set.getSumGravityEffect(i) - set.getRegionalEffect(i), 0.0, 1e-12);
            TOLVANE_COMPARE_ABS(set.getOffsetGravityEffect(i), measured, 1e-12);
        }
        QVERIFY(computeMisfit(set).rms < 1e-12);
        // Taken away, the set is on the offset again.
        m->project.setRegional(m->line.set, std::nullopt);
        TOLVANE_COMPARE(set.getOffsetGravityEffect(3), set.getSumGravityEffect(3) + 1e-3, 1e-12);
    }

    // A line without a direction can have only a constant.
    void oneStationOnlyOrderZero()
    {
        auto m = makeModel({ 1e-4 }, 1);
        m->project.setRegional(m->line.set, regionalOf({ 0, 0 }, true));
        DensityFitRequest request;
        request.sets = { m->line.set };
        request.regionals = { m->line.set };
        const DensityFitResult refused = fitDensities(&m->project, request);
        QVERIFY(!refused.ok);
        QVERIFY2(refused.message.contains(QStringLiteral("only be of order 0")),
            qPrintable(refused.message));
        m->project.setRegional(m->line.set, regionalOf({ 0 }, true));
        const DensityFitResult r = fitDensities(&m->project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        // The constant takes what the sphere, held at its density, leaves of the measurement.
        TOLVANE_COMPARE(r.regionals[0][0],
            m->line.set->empGravityList()[0] - m->line.set->getSumGravityEffect(0), 1e-9);
    }

    // Saved and opened, the regional comes back, its line as the format gives it.
    void fileRoundTrip_data()
    {
        QTest::addColumn<std::vector<double>>("coefficients");
        QTest::addColumn<bool>("fitted");
        QTest::addColumn<QString>("line");
        QTest::newRow("order 0, typed")
            << std::vector<double> { 1.5e-4 } << false << "ObservationSetRegional\t0\t0.00015";
        QTest::newRow("cubic, fitted")
            << std::vector<double> { -2.5e-4, 3.25e-9, -1e-13, 7.125e-18 } << true
            << "ObservationSetRegional\t3\t-0.00025\t3.25e-09\t-1e-13\t7.125e-18";
    }
    void fileRoundTrip()
    {
        QFETCH(std::vector<double>, coefficients);
        QFETCH(bool, fitted);
        QFETCH(QString, line);
        auto m = makeModel({ 0 }, 11);
        m->project.setRegional(m->line.set, regionalOf(coefficients, fitted));
        const QString file = m->dir.filePath(QStringLiteral("regional.gravproj"));
        QVERIFY(m->project.save(file));
        const QStringList lines = QString::fromUtf8(testsupport::readAll(file)).split('\n');
        const int at = lines.indexOf(line);
        QVERIFY2(at > 0, qPrintable(lines.join('\n')));
        QVERIFY(lines[at - 1].startsWith(QStringLiteral("ObservationSet\t")));
        QCOMPARE(lines.contains(QStringLiteral("ObservationSetRegionalFit\ttrue")), fitted);

        Project reopened;
        QVERIFY(reopened.open(file));
        const ObservationSet* set = reopened.observationSets().at(0);
        QVERIFY(set->hasRegional());
        QVERIFY(*set->getRegional() == regionalOf(coefficients, fitted));
    }

    // A regional line this version cannot take keeps the set's record unread, as every option
    // line that does not read does, rather than dropping the regional.
    void unreadableRegionalLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("order 4") << "ObservationSetRegional\t4\t0\t0\t0\t0\t0";
        QTest::newRow("too few coefficients") << "ObservationSetRegional\t2\t0\t0";
        QTest::newRow("not a number") << "ObservationSetRegional\t1\t0\tnan";
    }
    void unreadableRegionalLine()
    {
        QFETCH(QString, line);
        auto m = makeModel({ 0 }, 11);
        const QString file = m->dir.filePath(QStringLiteral("plain.gravproj"));
        QVERIFY(m->project.save(file));
        QString text = QString::fromUtf8(testsupport::readAll(file));
        const int record = text.indexOf(QStringLiteral("ObservationSet\t"));
        const int end = text.indexOf('\n', record);
        text.insert(end + 1, line + '\n');
        testsupport::writeAll(file, text.toUtf8());
        Project reopened;
        QVERIFY(reopened.open(file));
        QVERIFY(!reopened.observationSets().at(0)->hasRegional());
        QVERIFY(reopened.isUnread(reopened.observationSets().at(0)));
    }
};

QTEST_GUILESS_MAIN(TestRegional)
#include "tst_regional.moc"
