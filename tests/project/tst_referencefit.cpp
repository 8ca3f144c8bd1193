#include "model/clouditem.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include "project/densityfit.h"
#include "project/project.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <memory>

// The density fit under a reference density: it solves for the contrasts, bounds them and judges
// them plausible, and gives the bodies rock densities, contrast plus reference.
namespace {

const double PI = 3.14159265358979323846;
const double G = 6.67408e-11;
const double reference = 2670;
const double offset = 3.1e-5; // m/s^2

// Two spheres under a line of 61 stations due east from (500 000, 7 000 000), on ground between
// 118 and 124 m; the measured values are their closed form, G M dz / r^3 with M the contrast's
// mass, plus the offset.
struct Survey
{
    QTemporaryDir dir;
    Project project;
    SphereItem* ore = nullptr;
    SphereItem* basin = nullptr;
    ObservationSet* set = nullptr;

    static Point oreCentre() { return Point(500700, 7000010, -220); }
    static Point basinCentre() { return Point(501600, 6999990, -400); }

    Survey(double orecontrast, double basincontrast)
    {
        project.setReferenceDensity(reference);
        ore = new SphereItem(&project);
        ore->setName(QStringLiteral("Ore"));
        ore->setCenter(oreCentre());
        ore->setRadius(90);
        project.addMassItem(ore);
        basin = new SphereItem(&project);
        basin->setName(QStringLiteral("Basin"));
        basin->setCenter(basinCentre());
        basin->setRadius(250);
        project.addMassItem(basin);
        std::vector<testsupport::ObservationRow> rows;
        for (int i = 0; i <= 60; ++i) {
            const Point p(500000 + 40.0 * i, 7000000 + 0.2 * i, 118 + (i * 7) % 6);
            const double g = pull(p, oreCentre(), 90, orecontrast)
                + pull(p, basinCentre(), 250, basincontrast) + offset;
            rows.push_back({ p.x, p.y, p.z, g * 1e5 });
        }
        set = testsupport::loadSet(
            &project, testsupport::writeObservationRows(dir, QStringLiteral("line"), rows));
        project.addObservationSet(set);
    }

    static double pull(const Point& p, const Point& c, double radius, double contrast)
    {
        const double dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
        const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
        return G * 4.0 / 3.0 * PI * radius * radius * radius * contrast * dz / (r * r * r);
    }
};

const double inf = std::numeric_limits<double>::infinity();

}

class TestReferenceFit : public QObject
{
    Q_OBJECT

private slots:
    // The values found are rock densities, whatever the bodies start from: at the reference
    // (contrast 0), below it, above it.
    void findsRockDensities_data()
    {
        QTest::addColumn<double>("orestart");
        QTest::addColumn<double>("basinstart");
        QTest::newRow("at the reference") << reference << reference;
        QTest::newRow("below and above") << 2300.0 << 3000.0;
        QTest::newRow("contrasts as densities") << 450.0 << -180.0;
    }
    void findsRockDensities()
    {
        QFETCH(double, orestart);
        QFETCH(double, basinstart);
        Survey s(450, -180);
        s.ore->setDensity(orestart);
        s.basin->setDensity(basinstart);
        DensityFitRequest request;
        request.bodies = { s.ore, s.basin };
        request.sets = { s.set };
        const DensityFitResult r = fitDensities(&s.project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        TOLVANE_COMPARE(r.values[0], reference + 450, 1e-7);
        TOLVANE_COMPARE(r.values[1], reference - 180, 1e-7);
        TOLVANE_COMPARE(r.offset, offset, 1e-6);
        QVERIFY(r.warning.isEmpty());
        // Applied, the model explains the survey.
        s.project.applyFittedValues(request.bodies, r.values, r.offset);
        for (int i = 0; i < s.set->getSize(); ++i)
            TOLVANE_COMPARE_ABS(
                s.set->getOffsetGravityEffect(i), s.set->empGravityList()[std::size_t(i)], 1e-12);
    }

    // The bounds are on the contrast: an upper bound of 300 holds the ore at 2970 kg/m^3.
    void boundsAreOnTheContrast()
    {
        Survey s(450, -180);
        DensityFitRequest request;
        request.bodies = { s.ore, s.basin };
        request.sets = { s.set };
        request.lower = { -inf, -inf };
        request.upper = { 300, inf };
        const DensityFitResult r = fitDensities(&s.project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(r.atBound[0]);
        QCOMPARE(r.values[0], reference + 300);
        QVERIFY(!r.atBound[1]);
    }

    // The plausibility warning judges the contrast: a rock of 7500 kg/m^3 against 2670 passes
    // unbounded, a contrast of 5500 (a rock of 8170) is warned about with both.
    void plausibilityJudgesTheContrast_data()
    {
        QTest::addColumn<double>("contrast");
        QTest::addColumn<QString>("warning");
        QTest::newRow("dense rock, plausible contrast") << 7500.0 - reference << QString();
        QTest::newRow("implausible contrast")
            << 5500.0 << QStringLiteral("\"Ore\" 8170 kg/m^3 (contrast 5500 kg/m^3)");
        QTest::newRow("implausibly light")
            << -5200.0 << QStringLiteral("\"Ore\" -2530 kg/m^3 (contrast -5200 kg/m^3)");
    }
    void plausibilityJudgesTheContrast()
    {
        QFETCH(double, contrast);
        QFETCH(QString, warning);
        Survey s(contrast, -180);
        DensityFitRequest request;
        request.bodies = { s.ore, s.basin };
        request.sets = { s.set };
        const DensityFitResult r = fitDensities(&s.project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        TOLVANE_COMPARE(r.values[0], reference + contrast, 1e-7);
        if (warning.isEmpty())
            QVERIFY2(r.warning.isEmpty(), qPrintable(r.warning));
        else
            QVERIFY2(r.warning.contains(warning), qPrintable(r.warning));
    }

    // A cloud's point mass is fitted as it is: no reference is added to it.
    void pointMassTakesNoReference()
    {
        Survey s(450, -180);
        s.project.removeBody(1);
        auto* cloud = new CloudItem(&s.project);
        cloud->setPoints({ Point(0, 0, 0) });
        cloud->setCenter(Survey::basinCentre());
        cloud->setPointmass(1e9);
        s.project.addMassItem(cloud);
        // The basin's contrast as one point mass: outside the sphere the same pull.
        const double mass = 4.0 / 3.0 * PI * 250 * 250 * 250 * -180;
        DensityFitRequest request;
        request.bodies = { s.ore, cloud };
        request.sets = { s.set };
        const DensityFitResult r = fitDensities(&s.project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        TOLVANE_COMPARE(r.values[0], reference + 450, 1e-7);
        TOLVANE_COMPARE(r.values[1], mass, 1e-7);
    }
};

QTEST_GUILESS_MAIN(TestReferenceFit)
#include "tst_referencefit.moc"
