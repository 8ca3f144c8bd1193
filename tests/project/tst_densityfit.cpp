#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/densityfit.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QTemporaryDir>
#include <limits>

Q_DECLARE_METATYPE(Point)

// Synthetic surveys made from known values: the fit must find them again.
class TestDensityFit : public QObject
{
    Q_OBJECT

    const double trueSphere = 600, trueCylinder = -250, trueCloud = 4e9, trueOffset = 2.5e-5;

    struct Model
    {
        QTemporaryDir dir;
        Project project;
        SphereItem* sphere;
        CylinderItem* cylinder;
        CloudItem* cloud;
        ObservationSet* set;
    };

    // A sphere, a cylinder across the line and a small cloud under a 41-point line whose measured
    // values are the model at the true values plus the true offset. Then the values are spoilt.
    std::unique_ptr<Model> makeModel(int stations = 41)
    {
        auto m = std::make_unique<Model>();
        Units::setGravityDisplayUnit(Units::MGAL);
        m->sphere = new SphereItem(&m->project);
        m->sphere->setCenter(Point(-300, 0, -400));
        m->sphere->setRadius(150);
        m->sphere->setDensity(trueSphere);
        m->cylinder = new CylinderItem(&m->project);
        m->cylinder->setCenter(Point(250, 0, -200));
        m->cylinder->setRadius(60);
        m->cylinder->setAzimuth(0);
        m->cylinder->setDensity(trueCylinder);
        m->cloud = new CloudItem(&m->project);
        m->cloud->setPoints({ Point(0, 0, 0), Point(20, 0, -10), Point(-20, 5, 10) });
        m->cloud->setCenter(Point(0, 0, -150));
        m->cloud->setPointmass(trueCloud);
        for (MassItem* b : std::initializer_list<MassItem*> { m->sphere, m->cylinder, m->cloud })
            m->project.addMassItem(b);
        std::vector<Point> line;
        for (int i = 0; i < stations; ++i)
            line.emplace_back(-1000 + 2000.0 * i / std::max(stations - 1, 1), 0, 0);
        std::vector<testsupport::ObservationRow> rows
            = testsupport::measuredRows({ m->sphere, m->cylinder, m->cloud }, line, trueOffset);
        rows.push_back({ 5, 5, 0, testsupport::nodata });
        m->set = testsupport::loadSet(
            &m->project, testsupport::writeObservationRows(m->dir, "line", rows));
        m->project.addObservationSet(m->set);
        m->sphere->setDensity(100);
        m->cylinder->setDensity(0);
        m->cloud->setPointmass(1e9);
        return m;
    }

private slots:
    void recoversTheTrueValues()
    {
        auto m = makeModel();
        m->project.setSaved(true);
        DensityFitRequest request;
        request.bodies = { m->sphere, m->cylinder, m->cloud };
        request.sets = { m->set };
        const DensityFitResult r = fitDensities(&m->project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.points, 41);
        TOLVANE_COMPARE(r.values[0], trueSphere, 1e-6);
        TOLVANE_COMPARE(r.values[1], trueCylinder, 1e-6);
        TOLVANE_COMPARE(r.values[2], trueCloud, 1e-6);
        TOLVANE_COMPARE(r.offset, trueOffset, 1e-6);
        QVERIFY(r.rmsBefore > 1e-6);
        QVERIFY(r.rmsAfter < 1e-10);
        // An exact fit leaves no uncertainty worth the name.
        for (double se : r.standardErrors)
            QVERIFY(se >= 0 && se < 1e-3);
        // Nothing in the model changed.
        QCOMPARE(m->sphere->getDensity(), 100.0);
        QCOMPARE(m->cylinder->getDensity(), 0.0);
        QCOMPARE(m->cloud->getPointmass(), 1e9);
        QVERIFY(m->project.isSaved());
    }

    // A prism of finite length is linear in its density like any body: the fit finds it, and
    // the same prism without ends explains the survey worse.
    void finitePrism()
    {
        auto m = makeModel();
        auto* prism = new PolygonPrismItem(&m->project);
        prism->setCenter(Point(600, 0, -150));
        prism->setAzimuth(0);
        prism->setVertices(
            { Point(-80, 0, 0), Point(80, 0, 0), Point(80, -100, 0), Point(-80, -100, 0) });
        prism->setStrikeLimits(-200, 350);
        const double trueprism = 420;
        prism->setDensity(trueprism);
        m->project.addMassItem(prism);
        // The cloud stays in the model with the value it has.
        m->sphere->setDensity(trueSphere);
        std::vector<Point> line;
        for (int i = 0; i < 41; ++i)
            line.emplace_back(-1000 + 50.0 * i, 0, 0);
        const std::vector<testsupport::ObservationRow> rows
            = testsupport::measuredRows({ prism, m->sphere, m->cloud }, line, trueOffset);
        ObservationSet* survey = testsupport::loadSet(
            &m->project, testsupport::writeObservationRows(m->dir, "finite", rows));
        m->project.addObservationSet(survey);
        prism->setDensity(0);
        m->sphere->setDensity(50);
        DensityFitRequest request;
        request.bodies = { prism, m->sphere };
        request.sets = { survey };
        const DensityFitResult r = fitDensities(&m->project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        TOLVANE_COMPARE(r.values[0], trueprism, 1e-6);
        TOLVANE_COMPARE(r.values[1], trueSphere, 1e-6);
        QVERIFY(r.rmsAfter < 1e-10);
        const double inf = std::numeric_limits<double>::infinity();
        prism->setStrikeLimits(-inf, inf);
        const DensityFitResult infinite = fitDensities(&m->project, request);
        QVERIFY2(infinite.ok, qPrintable(infinite.message));
        QVERIFY(infinite.rmsAfter > 1e-8);
    }

    // A layer from -inf to +inf adds the same 2 pi G rho t at every station above it, whatever
    // its height: with the offset fitted too, the two cannot be told apart, and the fit says so
    // rather than giving values; with the offset held, the layer's density is found.
    void bouguerSlabAgainstTheOffset()
    {
        QTemporaryDir dir;
        Project project;
        Units::setGravityDisplayUnit(Units::MGAL);
        const double inf = std::numeric_limits<double>::infinity();
        auto* layer = new PolygonPrismItem(&project);
        layer->setName(QStringLiteral("Basement"));
        layer->setCenter(Point(512000, 7012000, 0));
        layer->setVertices({ Point(-inf, -400, 0), Point(inf, -400, 0), Point(inf, -650, 0),
            Point(-inf, -650, 0) });
        layer->setDensity(180);
        auto* sphere = new SphereItem(&project);
        sphere->setCenter(Point(512300, 7012050, -150));
        sphere->setRadius(80);
        sphere->setDensity(trueSphere);
        project.addMassItem(layer);
        project.addMassItem(sphere);
        std::vector<Point> line;
        for (int i = 0; i < 31; ++i)
            line.emplace_back(511000 + 75.0 * i, 7012000 + 3.0 * i, 120 + 35 * std::sin(i * 0.7));
        const std::vector<testsupport::ObservationRow> rows
            = testsupport::measuredRows({ layer, sphere }, line, trueOffset);
        ObservationSet* survey
            = testsupport::loadSet(&project, testsupport::writeObservationRows(dir, "slab", rows));
        project.addObservationSet(survey);
        layer->setDensity(0);
        DensityFitRequest request;
        request.bodies = { layer, sphere };
        request.sets = { survey };
        const DensityFitResult both = fitDensities(&project, request);
        QVERIFY(!both.ok);
        QVERIFY2(both.message.contains(QStringLiteral("cannot be told apart")),
            qPrintable(both.message));
        project.setManualOffset(trueOffset);
        project.setOffsetType(Project::MANUAL);
        request.fitOffset = false;
        const DensityFitResult held = fitDensities(&project, request);
        QVERIFY2(held.ok, qPrintable(held.message));
        TOLVANE_COMPARE(held.values[0], 180.0, 1e-9);
        TOLVANE_COMPARE(held.values[1], trueSphere, 1e-9);
    }

    // Bodies left out keep their values and their effects; here the cylinder is right already.
    void bodiesLeftOutStayInTheModel()
    {
        auto m = makeModel();
        m->cylinder->setDensity(trueCylinder);
        DensityFitRequest request;
        request.bodies = { m->sphere, m->cloud };
        request.sets = { m->set };
        const DensityFitResult r = fitDensities(&m->project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        TOLVANE_COMPARE(r.values[0], trueSphere, 1e-6);
        TOLVANE_COMPARE(r.values[1], trueCloud, 1e-6);
    }

    // Without the offset as an unknown the offset in use stays, and the densities absorb
    // what they can of the difference.
    void fixedOffset()
    {
        auto m = makeModel();
        m->project.setManualOffset(trueOffset);
        m->project.setOffsetType(Project::MANUAL);
        DensityFitRequest request;
        request.bodies = { m->sphere, m->cylinder, m->cloud };
        request.sets = { m->set };
        request.fitOffset = false;
        const DensityFitResult r = fitDensities(&m->project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.offset, trueOffset);
        TOLVANE_COMPARE(r.values[0], trueSphere, 1e-6);
        TOLVANE_COMPARE(r.values[1], trueCylinder, 1e-6);
    }

    // Standard errors against the closed forms of a straight-line regression, measured = a +
    // rho * g with g the effect of the sphere at unit density: SE(rho) = s / sqrt(Sxx) and
    // SE(a) = s * sqrt(1 / n + mean(g)^2 / Sxx), with s^2 = RSS / (n - 2). The measurements
    // carry a known scatter so that the errors are not zero. With the offset alone, SE = s /
    // sqrt(n) with s^2 = RSS / (n - 1).
    void standardErrors()
    {
        QTemporaryDir dir;
        Project project;
        project.setManualOffset(0);
        project.setOffsetType(Project::MANUAL);
        auto* sphere = new SphereItem(&project);
        sphere->setCenter(Point(0, 0, -300));
        sphere->setRadius(150);
        sphere->setDensity(1);
        project.addMassItem(sphere);
        const int n = 9;
        const double scatter[n] = { 1, -2, 0.5, 3, -1, -0.5, 2, -2.5, 0 };
        std::vector<testsupport::ObservationRow> rows;
        std::vector<double> g, y;
        for (int i = 0; i < n; ++i) {
            const Point p(-800 + 200.0 * i, 0, 0);
            g.push_back(sphere->getGravityEffect(p));
            y.push_back(1e-5 + 400 * g.back() + 1e-7 * scatter[i]);
            rows.push_back({ p.x, p.y, p.z, y.back() * 1e5 });
        }
        ObservationSet* set
            = testsupport::loadSet(&project, testsupport::writeObservationRows(dir, "line", rows));
        project.addObservationSet(set);

        double gm = 0, ym = 0;
        for (int i = 0; i < n; ++i) {
            gm += g[i] / n;
            ym += set->empGravityList()[i] / n;
        }
        double sxx = 0, sxy = 0;
        for (int i = 0; i < n; ++i) {
            sxx += (g[i] - gm) * (g[i] - gm);
            sxy += (g[i] - gm) * (set->empGravityList()[i] - ym);
        }
        const double slope = sxy / sxx, intercept = ym - slope * gm;
        double rss = 0, rssmean = 0;
        for (int i = 0; i < n; ++i) {
            const double y0 = set->empGravityList()[i];
            rss += std::pow(y0 - intercept - slope * g[i], 2);
            rssmean += std::pow(y0 - ym, 2);
        }
        const double s = std::sqrt(rss / (n - 2));

        DensityFitRequest request;
        request.bodies = { sphere };
        request.sets = { set };
        const DensityFitResult r = fitDensities(&project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        TOLVANE_COMPARE(r.values[0], slope, 1e-9);
        TOLVANE_COMPARE(r.offset, intercept, 1e-9);
        TOLVANE_COMPARE(r.standardErrors[0], s / std::sqrt(sxx), 1e-7);
        TOLVANE_COMPARE(r.offsetStandardError, s * std::sqrt(1.0 / n + gm * gm / sxx), 1e-7);

        // The offset alone, the sphere switched off: the mean and its standard error.
        sphere->setActive(false);
        DensityFitRequest offsetonly;
        offsetonly.sets = { set };
        const DensityFitResult o = fitDensities(&project, offsetonly);
        QVERIFY2(o.ok, qPrintable(o.message));
        TOLVANE_COMPARE(o.offset, ym, 1e-12);
        TOLVANE_COMPARE(o.offsetStandardError, std::sqrt(rssmean / (n - 1) / n), 1e-9);
    }

    // A bound that excludes the true value holds the value at the bound.
    void boundHolds()
    {
        auto m = makeModel();
        const double inf = std::numeric_limits<double>::infinity();
        DensityFitRequest request;
        request.bodies = { m->sphere, m->cylinder, m->cloud };
        request.lower = { -inf, -100, 0 };
        request.upper = { 400, inf, inf };
        request.sets = { m->set };
        const DensityFitResult r = fitDensities(&m->project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.values[0], 400.0);
        QCOMPARE(r.values[1], -100.0);
        QCOMPARE(r.standardErrors[0], 0.0);
        QVERIFY(r.values[2] >= 0);
        QVERIFY(r.rmsAfter > 1e-9);
        QVERIFY(r.rmsAfter < r.rmsBefore);
    }

    // A body the points cannot tell from another, or from the offset, leaves the fit free along
    // their combination: refused, with the values it found, unless a bound closes the way. A value
    // a project file cannot hold is refused; an implausible density without a bound is warned of.
    // The extra sphere is not in the measurements (its true value is 0); "alone" fits it by itself
    // against a manual offset of 0, so that it has to explain what the spoilt bodies leave.
    void refusedOrWarnedForItsValues_data()
    {
        QTest::addColumn<Point>("centre");
        QTest::addColumn<bool>("alone");
        QTest::addColumn<bool>("fitoffset");
        QTest::addColumn<double>("bound");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("warned");
        const double inf = std::numeric_limits<double>::infinity();
        const Point twin(-300.01, 0, -400), far(0, 1e5, -400);
        QTest::newRow("twin 1 cm from the sphere")
            << twin << false << true << inf << "cannot tell \"Sphere\" and \"Extra\" apart"
            << false;
        QTest::newRow("twin, bounded") << twin << false << true << 1000.0 << QString() << false;
        QTest::newRow("100 km off the line, with the offset")
            << far << true << true << inf << "cannot tell \"Extra\" and the offset apart" << false;
        QTest::newRow("100 km off the line") << far << true << false << inf << QString() << true;
        QTest::newRow("100 km off the line, bounded")
            << far << true << false << 1e13 << QString() << false;
        QTest::newRow("10000 km off the line") << Point(0, 1e7, -400) << true << false << inf
                                               << "a project file cannot hold: \"Extra\"" << false;
    }

    void refusedOrWarnedForItsValues()
    {
        QFETCH(Point, centre);
        QFETCH(bool, alone);
        QFETCH(bool, fitoffset);
        QFETCH(double, bound);
        QFETCH(QString, refusal);
        QFETCH(bool, warned);
        auto m = makeModel();
        m->sphere->setName(QStringLiteral("Sphere"));
        auto* extra = new SphereItem(&m->project);
        extra->setName(QStringLiteral("Extra"));
        extra->setCenter(centre);
        extra->setRadius(150);
        extra->setDensity(0);
        m->project.addMassItem(extra);
        m->project.setManualOffset(0);
        m->project.setOffsetType(Project::MANUAL);
        DensityFitRequest request;
        if (!alone)
            request.bodies = { m->sphere, m->cylinder, m->cloud };
        request.bodies << extra;
        const double inf = std::numeric_limits<double>::infinity();
        request.lower.assign(std::size_t(request.bodies.size()), -inf);
        request.upper.assign(std::size_t(request.bodies.size()), inf);
        request.lower.back() = -bound;
        request.upper.back() = bound;
        request.fitOffset = fitoffset;
        request.sets = { m->set };
        const DensityFitResult r = fitDensities(&m->project, request);
        QCOMPARE(r.ok, refusal.isEmpty());
        QVERIFY2(r.message.contains(refusal), qPrintable(r.message));
        QCOMPARE(!r.warning.isEmpty(), warned);
        if (!r.ok) {
            // The values found are named, as the user reads them, and kept for showing.
            QCOMPARE(int(r.values.size()), request.bodies.size());
            QVERIFY2(r.message.contains(QStringLiteral("\"Extra\" %1 kg/m^3")
                                            .arg(QString::number(r.values.back(), 'g', 6))),
                qPrintable(r.message));
        } else {
            QVERIFY(r.values.back() >= -bound && r.values.back() <= bound);
            QVERIFY(r.rmsAfter < r.rmsBefore);
        }
        if (warned) {
            QVERIFY(std::abs(r.values.back()) > plausibleDensityContrast);
            QVERIFY2(r.warning.contains(QStringLiteral("\"Extra\" %1 kg/m^3")
                                            .arg(QString::number(r.values.back(), 'g', 6))),
                qPrintable(r.warning));
        }
        // Nothing in the model changed.
        QCOMPARE(extra->getDensity(), 0.0);
        QCOMPARE(m->sphere->getDensity(), 100.0);
    }

    void refusals()
    {
        {
            // Three stations for three bodies and the offset.
            auto m = makeModel(3);
            DensityFitRequest request;
            request.bodies = { m->sphere, m->cylinder, m->cloud };
            request.sets = { m->set };
            const DensityFitResult r = fitDensities(&m->project, request);
            QVERIFY(!r.ok);
            QVERIFY2(r.message.contains("3 points for 4 values"), qPrintable(r.message));
        }
        {
            // A body with no mass at all has a column of zeros.
            auto m = makeModel();
            m->cloud->setPoints({});
            DensityFitRequest request;
            request.bodies = { m->sphere, m->cloud };
            request.sets = { m->set };
            const DensityFitResult r = fitDensities(&m->project, request);
            QVERIFY(!r.ok);
            QVERIFY2(r.message.contains("has no effect"), qPrintable(r.message));
        }
        {
            auto m = makeModel();
            DensityFitRequest request;
            request.bodies = { m->sphere };
            const DensityFitResult r = fitDensities(&m->project, request);
            QVERIFY(!r.ok); // no set, no points
        }
    }
};

QTEST_GUILESS_MAIN(TestDensityFit)
#include "tst_densityfit.moc"
