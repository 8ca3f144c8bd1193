#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "project/densityfit.h"
#include "project/project.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

// A fit of sets whose stations have uncertainties weighs each station by 1/sigma^2: the values
// are those of the weighted normal equations, solved here by Cramer's rule.
namespace {

// One measured station as the closed form sees it: the two bodies' effects at density 1, the
// measured value and its weight 1/sigma^2 (m/s^2).
struct Station
{
    double a1, a2, measured, weight, sigma;
};

// The minimum of sum w (m - a1 x1 - a2 x2)^2.
std::pair<double, double> weightedSolution(const std::vector<Station>& stations)
{
    double s11 = 0, s12 = 0, s22 = 0, b1 = 0, b2 = 0;
    for (const Station& s : stations) {
        s11 += s.weight * s.a1 * s.a1;
        s12 += s.weight * s.a1 * s.a2;
        s22 += s.weight * s.a2 * s.a2;
        b1 += s.weight * s.a1 * s.measured;
        b2 += s.weight * s.a2 * s.measured;
    }
    const double det = s11 * s22 - s12 * s12;
    return { (b1 * s22 - s12 * b2) / det, (s11 * b2 - s12 * b1) / det };
}

// What the measurement misses by at each station, over mGal-sized noise: a fixed pattern, so
// the weighted and the unweighted fits differ.
double noise(int i)
{
    static const double pattern[] = { 0.08, -0.05, 0.11, -0.02, -0.09, 0.04, 0.07, -0.12, 0.03 };
    return pattern[i % 9] * 1e-5;
}

}

class TestWeightedFit : public QObject
{
    Q_OBJECT

    const double trueA = 450, trueB = -280;

private slots:
    // sigmas: the uncertainty (mGal) of each station of the first set, cycled, or none; second:
    // a second line without uncertainties.
    void matchesTheWeightedNormalEquations_data()
    {
        QTest::addColumn<QList<double>>("sigmas");
        QTest::addColumn<double>("wholeset");
        QTest::addColumn<bool>("second");
        QTest::newRow("a sigma per station") << QList<double> { 0.01, 0.1, 0.03 } << 0.0 << false;
        QTest::newRow("one sigma for the set") << QList<double> {} << 0.05 << false;
        // The stations without an uncertainty weigh as much as those with one on average.
        QTest::newRow("beside a set without") << QList<double> { 0.01, 0.1, 0.03 } << 0.0 << true;
        QTest::newRow("one sigma beside a set without") << QList<double> {} << 0.05 << true;
    }
    void matchesTheWeightedNormalEquations()
    {
        QFETCH(QList<double>, sigmas);
        QFETCH(double, wholeset);
        QFETCH(bool, second);
        Units::setGravityDisplayUnit(Units::MGAL);
        QTemporaryDir dir;
        Project project;
        // The offset held at 0: the closed form fits the bodies alone.
        project.setManualOffset(0);
        project.setOffsetType(Project::MANUAL);
        auto* a = new SphereItem(&project);
        a->setCenter(Point(499700, 7000000, -300));
        a->setRadius(120);
        a->setDensity(1);
        auto* b = new SphereItem(&project);
        b->setCenter(Point(500350, 7000020, -260));
        b->setRadius(100);
        b->setDensity(1);
        project.addMassItem(a);
        project.addMassItem(b);

        // A contractor's line at UTM positions, with ids, elevations and an Error column.
        std::vector<Station> stations;
        QByteArray csv = "Station,Easting,Northing,Elevation,Gravity_mGal"
            + QByteArray(sigmas.isEmpty() ? "\n" : ",Error\n");
        for (int i = 0; i < 17; ++i) {
            const Point p(499000 + 90.0 * i, 7000000 + 3.0 * i, 400 + i);
            const double a1 = a->getGravityEffect(p), a2 = b->getGravityEffect(p);
            const double g = trueA * a1 + trueB * a2 + noise(i);
            const double sigma = sigmas.isEmpty() ? wholeset : sigmas[i % sigmas.size()];
            stations.push_back({ a1, a2, g, 1 / (sigma * 1e-5 * sigma * 1e-5), sigma * 1e-5 });
            csv += QStringLiteral("G-%1,%2,%3,%4,%5")
                       .arg(100 + i)
                       .arg(p.x, 0, 'g', 17)
                       .arg(p.y, 0, 'g', 17)
                       .arg(p.z, 0, 'g', 17)
                       .arg(g * 1e5, 0, 'g', 17)
                       .toUtf8();
            if (!sigmas.isEmpty())
                csv += "," + QByteArray::number(sigma);
            csv += "\n";
        }
        QFile f(dir.filePath(QStringLiteral("line.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();
        ImportRecipe recipe = guessImportRecipe(f.fileName());
        QCOMPARE(recipe.uncertaintyColumn, sigmas.isEmpty() ? -1 : 5);
        recipe.uncertainty = wholeset * 1e-5;
        auto* set = new ObservationSet(f.fileName(), recipe, &project);
        project.addObservationSet(set);
        DensityFitRequest request;
        request.bodies = { a, b };
        request.fitOffset = false;
        request.sets = { set };
        const size_t weighted = stations.size();
        if (second) {
            double mean = 0;
            for (const Station& s : stations)
                mean += s.weight;
            mean /= double(stations.size());
            std::vector<testsupport::ObservationRow> rows;
            for (int i = 0; i < 9; ++i) {
                const Point p(499100 + 120.0 * i, 7000400, 380);
                const double a1 = a->getGravityEffect(p), a2 = b->getGravityEffect(p);
                const double g = trueA * a1 + trueB * a2 - 2 * noise(i + 4);
                stations.push_back({ a1, a2, g, mean, 0 });
                rows.push_back({ p.x, p.y, p.z, g * 1e5 });
            }
            ObservationSet* plain = testsupport::loadSet(
                &project, testsupport::writeObservationRows(dir, "north", rows));
            QVERIFY(!plain->hasUncertainties());
            project.addObservationSet(plain);
            request.sets.append(plain);
        }
        // Spoilt, so that the fit has something to do.
        a->setDensity(100);
        b->setDensity(50);

        const DensityFitResult r = fitDensities(&project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        const auto [x1, x2] = weightedSolution(stations);
        TOLVANE_COMPARE(r.values[0], x1, 1e-7);
        TOLVANE_COMPARE(r.values[1], x2, 1e-7);
        QCOMPARE(r.weightedPoints, int(weighted));
        // With sigmas that differ, the weights move the solution well past that tolerance.
        std::vector<Station> even = stations;
        for (Station& s : even)
            s.weight = 1;
        const auto [u1, u2] = weightedSolution(even);
        if (!sigmas.isEmpty())
            QVERIFY(std::abs(u1 - x1) > 1e-3 * std::abs(x1));
        else
            TOLVANE_COMPARE(u1, x1, 1e-7);

        // The plain RMS, the weighted RMS and the chi-square per station of those residuals.
        double plain = 0, wsum = 0, wr = 0, chi = 0, plainbefore = 0, chibefore = 0;
        for (size_t i = 0; i < stations.size(); ++i) {
            const Station& s = stations[i];
            const double res = s.measured - x1 * s.a1 - x2 * s.a2;
            const double before = s.measured - 100 * s.a1 - 50 * s.a2;
            plain += res * res;
            plainbefore += before * before;
            wsum += s.weight;
            wr += s.weight * res * res;
            if (i < weighted) {
                chi += (res / s.sigma) * (res / s.sigma);
                chibefore += (before / s.sigma) * (before / s.sigma);
            }
        }
        const double n = double(stations.size());
        TOLVANE_COMPARE(r.rmsAfter, std::sqrt(plain / n), 1e-7);
        TOLVANE_COMPARE(r.rmsBefore, std::sqrt(plainbefore / n), 1e-9);
        TOLVANE_COMPARE(r.weightedRmsAfter, std::sqrt(wr / wsum), 1e-7);
        TOLVANE_COMPARE(r.chiSquareAfter, chi / double(weighted), 1e-6);
        TOLVANE_COMPARE(r.chiSquareBefore, chibefore / double(weighted), 1e-9);
    }

    // Without uncertainties the fit is the unweighted one, and says nothing of weights.
    void unweightedAsBefore()
    {
        Units::setGravityDisplayUnit(Units::MGAL);
        QTemporaryDir dir;
        Project project;
        // The offset held at 0: the closed form fits the bodies alone.
        project.setManualOffset(0);
        project.setOffsetType(Project::MANUAL);
        auto* a = new SphereItem(&project);
        a->setCenter(Point(499700, 7000000, -300));
        a->setRadius(120);
        a->setDensity(1);
        auto* b = new SphereItem(&project);
        b->setCenter(Point(500350, 7000020, -260));
        b->setRadius(100);
        b->setDensity(1);
        project.addMassItem(a);
        project.addMassItem(b);
        std::vector<Station> stations;
        std::vector<testsupport::ObservationRow> rows;
        for (int i = 0; i < 13; ++i) {
            const Point p(499000 + 110.0 * i, 7000000, 400);
            const double a1 = a->getGravityEffect(p), a2 = b->getGravityEffect(p);
            const double g = trueA * a1 + trueB * a2 + noise(i);
            stations.push_back({ a1, a2, g, 1, 0 });
            rows.push_back({ p.x, p.y, p.z, g * 1e5 });
        }
        ObservationSet* set
            = testsupport::loadSet(&project, testsupport::writeObservationRows(dir, "line", rows));
        project.addObservationSet(set);
        DensityFitRequest request;
        request.bodies = { a, b };
        request.fitOffset = false;
        request.sets = { set };
        const DensityFitResult r = fitDensities(&project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        const auto [x1, x2] = weightedSolution(stations);
        TOLVANE_COMPARE(r.values[0], x1, 1e-7);
        TOLVANE_COMPARE(r.values[1], x2, 1e-7);
        QCOMPARE(r.weightedPoints, 0);
        QCOMPARE(r.chiSquareAfter, 0.0);
        QCOMPARE(r.weightedRmsAfter, 0.0);
    }

    // The best-fit offset weighs the stations as the fit does: with no body, the weighted mean
    // sum(w m) / sum(w) of the measurements, a station without an uncertainty at the mean weight
    // of those with one. A fit of the best-fit sets then leaves the offset in best-fit mode at
    // the value it found.
    void bestFitOffsetWeighsAsTheFit()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("line.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Station,Easting,Northing,Elevation,Gravity_mGal,Error\n"
                "G-1,499400,7000000,400,1.0,0.5\n"
                "G-2,499700,7000000,401,-1.0,0.25\n"
                "G-3,500000,7000000,402,*,*\n"
                "G-4,500300,7000000,403,2.0,1\n");
        f.close();
        Project project;
        QCOMPARE(project.getOffsetType(), Project::BESTFIT);
        project.addObservationSet(
            new ObservationSet(f.fileName(), guessImportRecipe(f.fileName()), &project));
        ObservationSet* plain = testsupport::loadSet(&project,
            testsupport::writeObservationRows(
                dir, "plain", { { 499500, 7000300, 390, 3.0 }, { 499900, 7000300, 391, 0.5 } }));
        project.addObservationSet(plain);
        project.calculateGravityOffset();
        // Weights 4, 16 and 1 per mGal^2; the plain stations at their mean, 7.
        const double expected = (4 * 1.0 + 16 * -1.0 + 1 * 2.0 + 7 * 3.0 + 7 * 0.5) / (21 + 14);
        TOLVANE_COMPARE(project.gravityOffset(), expected * 1e-5, 1e-12);

        auto* sphere = new SphereItem(&project);
        sphere->setCenter(Point(499800, 7000100, -200));
        sphere->setRadius(100);
        sphere->setDensity(300);
        project.addMassItem(sphere);
        DensityFitRequest request;
        request.bodies = { sphere };
        request.sets = project.observationSets().size() == 2
            ? QList<ObservationSet*> { project.observationSets()[0], plain }
            : QList<ObservationSet*>();
        const DensityFitResult r = fitDensities(&project, request);
        QVERIFY2(r.ok, qPrintable(r.message));
        const std::optional<double> applied = fittedOffsetToApply(
            project.getOffsetType(), true, isBestFitChoice(&project, request.sets), r.offset);
        QVERIFY(!applied);
        project.applyFittedValues(request.bodies, r.values, applied);
        QCOMPARE(project.getOffsetType(), Project::BESTFIT);
        TOLVANE_COMPARE(project.gravityOffset(), r.offset, 1e-9);
    }

    // The uncertainties come back with the project: a column on its own line after the recipe,
    // one value for the whole set on another (in m/s^2); saved again, the file is the same.
    void fileRoundTrip()
    {
        QTemporaryDir dir;
        QFile column(dir.filePath(QStringLiteral("column.csv")));
        QVERIFY(column.open(QIODevice::WriteOnly));
        column.write("Station,Easting,Northing,Elevation,Gravity_mGal,Sigma\n"
                     "G-1,512300,7034100,410,1.0,0.5\n"
                     "G-2,512400,7034100,411,-1.0,0.25\n");
        column.close();
        QFile whole(dir.filePath(QStringLiteral("whole.csv")));
        QVERIFY(whole.open(QIODevice::WriteOnly));
        whole.write("Station,Easting,Northing,Elevation,Gravity_mGal\n"
                    "H-1,512300,7035100,410,1.5\n"
                    "H-2,512400,7035100,411,*\n");
        whole.close();
        const QString file = dir.filePath(QStringLiteral("weights.gravproj"));
        {
            Project project;
            project.addObservationSet(new ObservationSet(
                column.fileName(), guessImportRecipe(column.fileName()), &project));
            ImportRecipe r = guessImportRecipe(whole.fileName());
            r.uncertainty = 2e-7;
            project.addObservationSet(new ObservationSet(whole.fileName(), r, &project));
            QVERIFY(project.save(file));
        }
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        saved.close();
        QVERIFY2(text.contains("\nObservationSetUncertainty\t5\n"), text);
        QVERIFY2(text.contains("\nObservationSetSigma\t2e-07\n"), text);
        Project reopened;
        QVERIFY(reopened.open(file));
        QCOMPARE(reopened.observationSets().size(), size_t(2));
        QCOMPARE(reopened.observationSets()[0]->uncertaintyList(),
            (std::vector<double> { 0.5 * 1e-5, 0.25 * 1e-5 }));
        QCOMPARE(
            reopened.observationSets()[1]->uncertaintyList(), (std::vector<double> { 2e-7, 0 }));
        const QString again = dir.filePath(QStringLiteral("again.gravproj"));
        QVERIFY(reopened.save(again));
        QFile second(again);
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(second.readAll(), text);
    }

    // A sigma of the file that cannot weigh a set is not taken, as any option line that does
    // not read: the set is kept unread, as it was, and written back unchanged.
    void unreadableSigmaIsKept_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("zero") << QByteArray("ObservationSetSigma\t0");
        QTest::newRow("negative") << QByteArray("ObservationSetSigma\t-1e-7");
        QTest::newRow("nan") << QByteArray("ObservationSetSigma\tnan");
        QTest::newRow("column") << QByteArray("ObservationSetUncertainty\t-2");
    }
    void unreadableSigmaIsKept()
    {
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        QFile data(dir.filePath(QStringLiteral("line.csv")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write("Station,Easting,Northing,Elevation,Gravity_mGal\nG-1,512300,7034100,410,1.0\n");
        data.close();
        const QByteArray text
            = "HEADER\nFormatVersion\t2\ndisplayunits\t1\t0\t0\t0\n"
              "offset\t0\t0\t0\t0\nMASS\nOBSERVATION SETS\n"
              "ObservationSet\tline.csv\tline.csv\t1\t0\n"
              "ObservationSetImport\tcomma\t1\tfalse\t1\t2\t3\t4\t-1\t1\t0\t#\t*\t\n"
            + line + "\nCROSS SECTIONS\nEND\n";
        const QString file = dir.filePath(QStringLiteral("p.gravproj"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        Project project;
        QVERIFY(project.open(file));
        QCOMPARE(project.observationSets().size(), size_t(1));
        QVERIFY(project.isUnread(project.observationSets()[0]));
        QVERIFY(!project.observationSets()[0]->hasUncertainties());
        QVERIFY(project.save(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), text);
    }
};

QTEST_GUILESS_MAIN(TestWeightedFit)
#include "tst_weightedfit.moc"
