#include "model/cylinderitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/regionalline.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <random>

namespace {

// Standard output stays raw bytes, so that tests can check separators, empty lines and exact
// numbers; standard error is decoded, because it is compared as messages.
struct Run
{
    // -1 lies outside the statuses the tests expect (0 to 3), so a crashed program cannot pass for
    // one that reported an error.
    int status = -1;
    QByteArray out;
    QString err;
};

// The real program, as a script runs it: no display, no platform plugin chosen.
Run run(const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess process;
    // A copy of this process's environment is edited, so the removals reach the child alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOLVANE_CLI), arguments);
    // No event loop runs while a test function executes, so the blocking waits drive the exchange:
    // write() merely queues the input, and waitForFinished() sends it and collects the output.
    process.waitForStarted();
    if (!input.isEmpty())
        process.write(input);
    // Signals end of input. A command told to read points from "-" would otherwise wait for more
    // until the time limit below.
    process.closeWriteChannel();
    // Two minutes in milliseconds, in place of the 30 seconds Qt waits by default.
    process.waitForFinished(120000);
    Run r;
    // exitCode() means something after a normal exit alone, so a crash is mapped to -1.
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput();
    r.err = QString::fromLocal8Bit(process.readAllStandardError());
    return r;
}

QString example()
{
    // TOLVANE_EXAMPLES has to be a string literal: the compiler joins it to the file name.
    return QStringLiteral(TOLVANE_EXAMPLES "/channel.gravproj");
}

// Rows of a tab-separated output, header first.
QList<QStringList> rows(const QByteArray& text)
{
    // Empty lines are dropped, so the newline at the end adds no row and size() is the header plus
    // the data rows. Empty fields inside a line are kept, so a column keeps its index.
    QList<QStringList> out;
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty())
            out << QString::fromUtf8(line).split(QLatin1Char('\t'));
    return out;
}

}

class TestCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    testsupport::TextLog log;

    // A project of a sphere (400 kg/m^3) and a cylinder (-300 kg/m^3) whose measurements are
    // exactly their effect plus 0.5 mGal at `stations` points; the bodies are saved with other
    // densities, which a fit must find again.
    QString syntheticProject(int stations, const QString& name,
        Project::Offsettype mode = Project::BESTFIT, double oretruth = 400)
    {
        // Saved with these display units, in which the program then prints.
        Units::setGravityDisplayUnit(Units::MGAL);
        Units::setDistanceDisplayUnit(Units::METRE);
        Units::setDensityDisplayUnit(Units::KGPM3);
        Units::setMassDisplayUnit(Units::KILOGRAM);
        Project truth;
        auto* sphere = new SphereItem(&truth);
        sphere->setName(QStringLiteral("Ore"));
        sphere->setCenter(Point(400, 0, -120));
        sphere->setRadius(60);
        sphere->setDensity(oretruth);
        truth.addMassItem(sphere);
        auto* cylinder = new CylinderItem(&truth);
        cylinder->setName(QStringLiteral("Channel"));
        cylinder->setCenter(Point(900, 0, -80));
        cylinder->setRadius(40);
        cylinder->setDensity(-300);
        truth.addMassItem(cylinder);
        std::vector<testsupport::ObservationRow> rows;
        for (int i = 0; i < stations; ++i) {
            const Point p(i * 1400.0 / std::max(1, stations - 1), 0, 0);
            const double g = sphere->getGravityEffect(p) + cylinder->getGravityEffect(p) + 0.5e-5;
            rows.push_back({ p.x, p.y, p.z, g / 1e-5 });
        }
        const QString set = testsupport::writeObservationRows(dir, name, rows);
        truth.addObservationSet(new ObservationSet(set, Units::MGAL, Units::METRE, &truth));
        sphere->setDensity(100);
        cylinder->setDensity(-50);
        truth.setOffsetType(mode);
        if (mode == Project::ANCHOR)
            truth.setOffsetAnchor(truth.observationSets().front(), 0);
        const QString file = dir.filePath(name + QStringLiteral(".gravproj"));
        return truth.save(file) ? file : QString();
    }

private slots:
    void helpAndVersion()
    {
        const Run help = run({ QStringLiteral("--help") });
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains("compute PROJECT"));
        const Run version = run({ QStringLiteral("--version") });
        QCOMPARE(version.status, 0);
        QVERIFY(version.out.startsWith("tolvane-cli "));
        // Without a project these commands end with status 1, so this also shows that --help is
        // answered before the arguments are counted.
        for (const char* command : { "info", "compute", "at", "fit" }) {
            const Run r = run({ QString::fromLatin1(command), QStringLiteral("--help") });
            QCOMPARE(r.status, 0);
            QVERIFY2(r.out.startsWith(QByteArray("Usage: tolvane-cli ") + command), r.out);
        }
    }

    // The misfit of the rows written equals the misfit the window shows for each set.
    void computeGivesTheWindowsMisfit()
    {
        // SI output can be compared with the model's own m/s^2 values without a conversion that
        // would add rounding.
        const Run r = run({ QStringLiteral("compute"), example(), QStringLiteral("--units"),
            QStringLiteral("si") });
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const QList<QStringList> table = rows(r.out);
        QCOMPARE(table.first(),
            QStringList({ "set", "x_m", "y_m", "z_m", "measured_m/s^2", "modelled_m/s^2",
                "residual_m/s^2" }));

        Project project;
        Units::setGravityDisplayUnit(Units::MGAL);
        QVERIFY(project.open(example()));
        // Row 0 is the header. The counter runs on from set to set, because the output lists the
        // sets one after another in project order.
        int row = 1;
        for (const ObservationSet* set : project.observationSets()) {
            double sum = 0;
            int n = 0;
            // row advances in the loop header, so the continue for a point without data moves on
            // in the table too; otherwise every later row would be compared with the wrong point.
            for (int i = 0; i < set->getSize(); ++i, ++row) {
                const QStringList& f = table.at(row);
                QCOMPARE(f[0], set->getName());
                const double measured = f[4].toDouble();
                const double residual = f[6].toDouble();
                // A point without data still has its row, with "nan" as measured value and
                // residual, and takes no part in the sum or in n.
                if (set->empGravityList()[size_t(i)] == ObservationSet::nodata) {
                    QVERIFY(std::isnan(measured) && std::isnan(residual));
                    continue;
                }
                // Fixes the sign: the residual is measured minus modelled, not the reverse.
                TOLVANE_COMPARE(measured - f[5].toDouble(), residual, 1e-12);
                sum += residual * residual;
                ++n;
            }
            const Misfit shown = computeMisfit(*set);
            QCOMPARE(n, shown.count);
            // The root mean square over the n points with data, not over all points of the set.
            TOLVANE_COMPARE(std::sqrt(sum / n), shown.rms, 1e-12);
        }
        // The counter has passed the last row, so the table holds no rows beyond the points of the
        // project's sets.
        QCOMPARE(row, table.size());

        // In display units (the project's mGal), and only the set asked for, as CSV.
        const Run csv = run({ QStringLiteral("compute"), example(), QStringLiteral("--format"),
            QStringLiteral("csv"), QStringLiteral("--set"),
            QStringLiteral("Line B (south-north)") });
        QCOMPARE(csv.status, 0);
        // Trimming removes the final newline, which would otherwise give an empty last element and
        // spoil the count below.
        const QList<QByteArray> lines = csv.out.trimmed().split('\n');
        QCOMPARE(
            lines.first(), QByteArray("set,x_m,y_m,z_m,measured_mGal,modelled_mGal,residual_mGal"));
        // The header and one row for each point of the second set; with its 21 points that makes
        // 22 lines.
        QCOMPARE(lines.size(), 1 + project.observationSets()[1]->getSize());
        QVERIFY(lines.at(1).startsWith("Line B (south-north),"));
    }

    // A set imported with its station ids gives a station column after the set's name, as TSV
    // and as CSV (an id holding a comma quoted); the example project, whose sets have none,
    // gives the columns above.
    void computeWritesStationIds()
    {
        QTemporaryDir here;
        testsupport::writeBytes(here.path(), "stations.csv",
            "Station,Easting,Northing,Elev_m,Bouguer_mGal\n"
            "GR-0101,500100.5,7123456.5,312.5,1.25\n"
            "\"GR-0102, tie\",500150,7123460.25,313,\n");
        const QString project = testsupport::writeBytes(here.path(), "stations.gravproj",
            "HEADER\nFormatVersion\t2\ndisplayunits\t1\t0\t0\t0\noffset\t0\t0\t0\t0\n"
            "MASS\nOBSERVATION SETS\nObservationSet\tstations.csv\tstations.csv\t1\t0\n"
            "ObservationSetImport\tcomma\t1\tfalse\t1\t2\t3\t4\t-1\t1\t0\t#\t*\t\n"
            "ObservationSetStations\t0\n"
            "CROSS SECTIONS\nEND\n");
        const Run r = run({ QStringLiteral("compute"), project });
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const QList<QStringList> table = rows(r.out);
        QCOMPARE(table.size(), 3);
        QCOMPARE(table.at(0),
            QStringList({ "set", "station", "x_m", "y_m", "z_m", "measured_mGal", "modelled_mGal",
                "residual_mGal" }));
        QCOMPARE(table.at(1).mid(0, 6),
            QStringList({ "stations.csv", "GR-0101", "500100.5", "7123456.5", "312.5", "1.25" }));
        QCOMPARE(table.at(2).mid(0, 3), QStringList({ "stations.csv", "GR-0102, tie", "500150" }));
        const Run csv = run({ QStringLiteral("compute"), project, QStringLiteral("--format"),
            QStringLiteral("csv") });
        QCOMPARE(csv.status, 0);
        QVERIFY(csv.out.contains("\nstations.csv,\"GR-0102, tie\",500150,"));
    }

    // A set with uncertainties: compute gives them after the measured values, and a fit of the
    // offset alone finds the weighted mean sum(m / s^2) / sum(1 / s^2) and reports the misfit
    // both ways. Measured 1, -1 and 2 mGal at sigmas 0.5, 0.25 and 1 (weights 4, 16 and 1), no
    // body: the offset is -10/21 mGal; the chi-square per station 24/3 before (offset 0), and
    // (1/3) sum ((m - c) / s)^2 after.
    void weightedComputeAndFit()
    {
        QTemporaryDir here;
        testsupport::writeBytes(here.path(), "line.csv",
            "Station,Easting,Northing,Elevation,Gravity_mGal,Error\n"
            "G-1,512300,7034100,410,1.0,0.5\n"
            "G-2,512400,7034100,411,*,*\n"
            "G-3,512500,7034100,412,-1.0,0.25\n"
            "G-4,512600,7034100,413,2.0,1\n");
        const QString project = testsupport::writeBytes(here.path(), "weighted.gravproj",
            "HEADER\nFormatVersion\t2\ndisplayunits\t1\t0\t0\t0\noffset\t0\t0\t0\t0\n"
            "MASS\nOBSERVATION SETS\nObservationSet\tline.csv\tline.csv\t1\t0\n"
            "ObservationSetImport\tcomma\t1\tfalse\t1\t2\t3\t4\t-1\t1\t0\t#\t*\t\n"
            "ObservationSetStations\t0\nObservationSetUncertainty\t5\n"
            "CROSS SECTIONS\nEND\n");
        const Run r = run({ QStringLiteral("compute"), project });
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const QList<QStringList> table = rows(r.out);
        QCOMPARE(table.size(), 5);
        QCOMPARE(table.at(0),
            QStringList({ "set", "station", "x_m", "y_m", "z_m", "measured_mGal",
                "uncertainty_mGal", "modelled_mGal", "residual_mGal" }));
        QCOMPARE(table.at(1).mid(5), QStringList({ "1", "0.5", "0", "1" }));
        QCOMPARE(table.at(2).mid(5, 2), QStringList({ "NaN", "NaN" }));
        QCOMPARE(table.at(3).mid(5, 2), QStringList({ "-1", "0.25" }));

        const Run fit = run({ QStringLiteral("fit"), project });
        QCOMPARE(fit.status, 0);
        const QStringList lines = QString::fromUtf8(fit.out).split(QLatin1Char('\n'));
        auto numbers = [&lines](const QString& start) {
            std::vector<double> found;
            for (const QString& line : lines) {
                if (!line.startsWith(start))
                    continue;
                static const QRegularExpression number(
                    QStringLiteral("(?<![\\w.])-?[0-9]+(\\.[0-9]+)?(e[-+][0-9]+)?"));
                auto it = number.globalMatch(line.mid(start.size()));
                while (it.hasNext())
                    found.push_back(it.next().captured().toDouble());
            }
            return found;
        };
        const double c = -10.0 / 21;
        const double chi
            = (std::pow((1 - c) / 0.5, 2) + std::pow((-1 - c) / 0.25, 2) + std::pow(2 - c, 2)) / 3;
        const std::vector<double> offset = numbers(QStringLiteral("offset: "));
        QVERIFY2(offset.size() == 2, fit.out);
        TOLVANE_COMPARE(offset[0], c, 1e-7);
        const std::vector<double> rms = numbers(QStringLiteral("RMS (unweighted) before: "));
        QVERIFY2(rms.size() == 3, fit.out);
        TOLVANE_COMPARE(rms[0], std::sqrt(6.0 / 3), 1e-7);
        TOLVANE_COMPARE(rms[1],
            std::sqrt((std::pow(1 - c, 2) + std::pow(-1 - c, 2) + std::pow(2 - c, 2)) / 3), 1e-7);
        QCOMPARE(rms[2], 3.0);
        const std::vector<double> weighted = numbers(QStringLiteral("Weighted RMS before: "));
        QVERIFY2(weighted.size() == 2, fit.out);
        TOLVANE_COMPARE(weighted[0], std::sqrt((4 * 1.0 + 16 * 1.0 + 1 * 4.0) / 21), 1e-7);
        const std::vector<double> chis = numbers(QStringLiteral("Chi-square per station before: "));
        QVERIFY2(chis.size() == 3, fit.out);
        TOLVANE_COMPARE(chis[0], 8.0, 1e-9);
        TOLVANE_COMPARE(chis[1], chi, 1e-5);
        QCOMPARE(chis[2], 3.0);

        // Without uncertainties the output is as it always was.
        const Run plain = run({ QStringLiteral("fit"), syntheticProject(30, "plain") });
        QCOMPARE(plain.status, 0);
        QVERIFY2(plain.out.contains("\nRMS before: "), plain.out);
        QVERIFY(!plain.out.contains("Chi-square"));
    }

    // Every point's value is the sum of the active bodies' effects there; comments, segment
    // headers and empty lines pass through in place.
    void atAgreesWithTheBodies()
    {
        const QByteArray input = "# x y z\n0 500 0\n> segment\n"
                                 "1300,500,-2 # station 12\n\n 1750\t500\t5\n";
        const Run r = run({ QStringLiteral("at"), example(), QStringLiteral("-"),
                              QStringLiteral("--units"), QStringLiteral("si") },
            input);
        QCOMPARE(r.status, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        QCOMPARE(lines.at(0), QByteArray("# x y z"));
        QCOMPARE(lines.at(2), QByteArray("> segment"));
        QCOMPARE(lines.at(4), QByteArray());
        Project project;
        QVERIFY(project.open(example()));
        const std::vector<Point> points
            = { Point(0, 500, 0), Point(1300, 500, -2), Point(1750, 500, 5) };
        const int at[] = { 1, 3, 5 };
        for (size_t k = 0; k < points.size(); ++k) {
            double expected = 0;
            for (MassItem* body : project.bodies())
                if (body->isActive())
                    expected += body->getGravityEffect(points[k]);
            const QList<QByteArray> f = lines.at(at[k]).split('\t');
            QCOMPARE(f.size(), 4);
            QCOMPARE(f[0].toDouble(), points[k].x);
            TOLVANE_COMPARE(f[3].toDouble(), expected, 1e-12);
        }

        // With the offset, in mGal, from a file, into a file.
        const QString pointsfile = testsupport::writeBytes(dir.path(), "points.txt", "0 500 0\n");
        const QString outfile = dir.filePath(QStringLiteral("values.txt"));
        const Run o = run({ QStringLiteral("at"), example(), pointsfile, QStringLiteral("--offset"),
            QStringLiteral("-o"), outfile });
        QCOMPARE(o.status, 0);
        QVERIFY(o.out.isEmpty());
        QFile written(outfile);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const double mgal = written.readAll().trimmed().split('\t').at(3).toDouble();
        double expected = project.gravityOffset();
        for (MassItem* body : project.bodies())
            expected += body->isActive() ? body->getGravityEffect(points[0]) : 0;
        TOLVANE_COMPARE(mgal, expected / 1e-5, 1e-12);
    }

    // A fit finds the densities and the offset the measurements were made with, and the saved
    // project holds them and opens again.
    void fitRecoversDensities()
    {
        const QString file = syntheticProject(30, QStringLiteral("synthetic"));
        QVERIFY(!file.isEmpty());
        const QString saved = dir.filePath(QStringLiteral("fitted/fitted.gravproj"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("fitted"))));
        const Run r = run({ QStringLiteral("fit"), file, QStringLiteral("--save"), saved });
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains("Sphere \"Ore\": 400 kg/m^3"), r.out);
        QVERIFY2(r.out.contains("Cylinder \"Channel\": -300 kg/m^3"), r.out);
        QVERIFY2(r.out.contains("offset: 0.5 mGal"), r.out);

        Project fitted;
        QVERIFY(fitted.open(saved));
        QCOMPARE(int(fitted.bodies().size()), 2);
        TOLVANE_COMPARE(fitted.bodies()[0]->getDensity(), 400, 1e-9);
        TOLVANE_COMPARE(fitted.bodies()[1]->getDensity(), -300, 1e-9);
        // The set is found from the new folder, under its name.
        QVERIFY(!fitted.observationSets()[0]->isMissing());
        QCOMPARE(fitted.observationSets()[0]->getName(), QStringLiteral("synthetic"));
        // Fitted over the sets of the best fit, the offset is the best fit of the new model.
        QCOMPARE(fitted.getOffsetType(), Project::BESTFIT);
        TOLVANE_COMPARE(fitted.gravityOffset(), 0.5e-5, 1e-9);

        // A bound holds the sphere; the cylinder and the offset take up what they can.
        const Run bounded = run({ QStringLiteral("fit"), file, QStringLiteral("--body"),
            QStringLiteral("Ore=:300"), QStringLiteral("--body"), QStringLiteral("Channel") });
        QCOMPARE(bounded.status, 0);
        QVERIFY2(bounded.out.contains("Sphere \"Ore\": 300 kg/m^3"), bounded.out);
    }

    // A line on a cubic regional beside a line on the offset: fit finds the density, the cubic
    // and the offset over the other line; compute then writes the regional column, and the
    // columns add up: measured = modelled + regional + residual.
    void fitAndComputeWithARegional()
    {
        Units::setGravityDisplayUnit(Units::MGAL);
        Units::setDistanceDisplayUnit(Units::METRE);
        Units::setDensityDisplayUnit(Units::KGPM3);
        QTemporaryDir here;
        Project truth;
        const Point start(512340.5, 7034210.25, 0);
        SphereItem* sphere
            = testsupport::addDeepSphere(truth, Point(start.x + 5000, start.y, 300), 0);
        sphere->setName(QStringLiteral("Dome"));
        const std::vector<double> cubic { 3e-4, 2e-9, -3e-13, 2e-17 };
        const testsupport::RegionalLine l100 = testsupport::addRegionalLine(
            truth, here, QStringLiteral("L100"), sphere, 400, cubic, start, 90, 10000, 101);
        const testsupport::RegionalLine l200
            = testsupport::addRegionalLine(truth, here, QStringLiteral("L200"), sphere, 400,
                { 0.5e-5 }, Point(start.x, start.y + 400, 0), 90, 10000, 51);
        Regional typed;
        typed.order = 3;
        typed.coefficients = { 0, 0, 0, 0 };
        truth.setRegional(l100.set, typed);
        sphere->setDensity(100);
        const QString file = here.filePath(QStringLiteral("regional.gravproj"));
        QVERIFY(truth.save(file));

        const QString saved = here.filePath(QStringLiteral("fitted.gravproj"));
        const Run r = run({ QStringLiteral("fit"), file, QStringLiteral("--save"), saved });
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains("Sphere \"Dome\": 400 kg/m^3"), r.out);
        QVERIFY2(r.out.contains("offset: 0.5 mGal"), r.out);
        // In mGal per metre^k: 2e-9 m/s^2 per metre is 2e-4 mGal per metre.
        QVERIFY2(r.out.contains("regional \"L100\": 30 mGal, 0.0002 mGal/m, -3e-08 mGal/m^2, "
                                "2e-12 mGal/m^3"),
            r.out);
        Project fitted;
        QVERIFY(fitted.open(saved));
        const std::vector<double>& c = fitted.observationSets()[0]->getRegional()->coefficients;
        for (int k = 0; k < 4; ++k)
            TOLVANE_COMPARE(c[size_t(k)], cubic[size_t(k)], 1e-6);
        QVERIFY(!fitted.observationSets()[1]->hasRegional());
        const Run info = run({ QStringLiteral("info"), saved });
        QCOMPARE(info.status, 0);
        QVERIFY2(info.out.contains("\n    regional of order 3: 30 mGal, 0.0002 mGal/m"), info.out);

        const Run computed = run({ QStringLiteral("compute"), saved });
        QCOMPARE(computed.status, 0);
        const QList<QStringList> table = rows(computed.out);
        QCOMPARE(table.first(),
            QStringList({ "set", "x_m", "y_m", "z_m", "measured_mGal", "modelled_mGal",
                "regional_mGal", "residual_mGal" }));
        QCOMPARE(table.size(), 1 + 101 + 51);
        for (int row : { 1, 30, 101, 102, 152 }) {
            const QStringList& f = table.at(row);
            const bool first = row <= 101;
            QCOMPARE(f[0], first ? QStringLiteral("L100") : QStringLiteral("L200"));
            const double d = first ? l100.distances[size_t(row - 1)] : 0;
            TOLVANE_COMPARE_ABS(
                f[6].toDouble(), first ? testsupport::polynomialAt(cubic, d) * 1e5 : 0.0, 1e-5);
            TOLVANE_COMPARE_ABS(
                f[4].toDouble() - f[5].toDouble() - f[6].toDouble(), f[7].toDouble(), 1e-5);
            TOLVANE_COMPARE_ABS(f[7].toDouble(), 0.0, 1e-5);
        }
    }

    // Saved, the offset keeps its mode as the window's fit keeps it: a manual offset takes the
    // fitted value, an anchored one is not fitted and stays tied to its point.
    void fitKeepsTheOffsetMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fitted");
        QTest::newRow("manual") << int(Project::MANUAL) << true;
        QTest::newRow("anchor") << int(Project::ANCHOR) << false;
    }

    void fitKeepsTheOffsetMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, fitted);
        const QString name = QStringLiteral("mode%1").arg(mode);
        const QString file = syntheticProject(30, name, Project::Offsettype(mode));
        const QString saved = dir.filePath(name + QStringLiteral("-fitted.gravproj"));
        const Run r = run({ QStringLiteral("fit"), file, QStringLiteral("--save"), saved });
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.contains("offset: 0.5 mGal"), fitted);
        Project project;
        QVERIFY(project.open(saved));
        QCOMPARE(int(project.getOffsetType()), mode);
        QCOMPARE(project.observationSets()[0]->getName(), name);
        if (fitted)
            TOLVANE_COMPARE(project.getManualOffset(), 0.5e-5, 1e-9);
        else
            QCOMPARE(project.getOffsetAnchorSet(), project.observationSets()[0]);
    }

    // A fit whose values the project file's reader refuses, or that the points leave free, is
    // refused with them, and nothing is saved. The fixture's sphere lies a thousand kilometres
    // off its line: with the offset it is the offset over again, without it its density would
    // have to be -1.8e17 kg/m^3.
    void fitRefusesWhatTheFileCannotHold_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("with the offset")
            << QStringList() << "cannot tell \"Ore body\" and the offset apart";
        QTest::newRow("without the offset")
            << QStringList { "--no-offset" } << "a project file cannot hold: \"Ore body\" -1.8";
    }

    void fitRefusesWhatTheFileCannotHold()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        const QString saved = dir.filePath(QStringLiteral("never.gravproj"));
        const Run r = run(
            QStringList { QStringLiteral("fit"), QFINDTESTDATA("../data/project_full.gravproj"),
                QStringLiteral("--save"), saved }
            + options);
        QCOMPARE(r.status, 3);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(saved));
    }

    // A density beyond any rock's, found without a bound, is warned of before it is saved; a
    // bound on that side says the user means it.
    void fitWarnsOfImplausibleDensities()
    {
        const QString file = syntheticProject(30, QStringLiteral("dense"), Project::BESTFIT, 9000);
        const QString saved = dir.filePath(QStringLiteral("dense-fitted.gravproj"));
        const Run r = run({ QStringLiteral("fit"), file, QStringLiteral("--save"), saved });
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains("Sphere \"Ore\": 9000 kg/m^3"), r.out);
        QVERIFY2(
            r.err.startsWith(QStringLiteral("tolvane-cli: warning: fit of '%1': The fit gives "
                                            "\"Ore\" 9000 kg/m^3: outside -5000 to 5000 kg/m^3")
                                 .arg(file)),
            qPrintable(r.err));
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        Project project;
        QVERIFY(project.open(saved));
        TOLVANE_COMPARE(project.bodies()[0]->getDensity(), 9000, 1e-9);

        const Run bounded = run({ QStringLiteral("fit"), file, QStringLiteral("--body"),
            QStringLiteral("Ore=0:10000"), QStringLiteral("--body"), QStringLiteral("Channel") });
        QCOMPARE(bounded.status, 0);
        QVERIFY2(bounded.err.isEmpty(), qPrintable(bounded.err));
    }

    void exitStatuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("/nonexistent/x.gravproj");
        QTest::newRow("no command") << QStringList() << 1 << "a command is expected";
        QTest::newRow("unknown command") << QStringList { "draw" } << 1 << "unknown command 'draw'";
        QTest::newRow("unknown option")
            << QStringList { "compute", example(), "--fast" } << 1 << "Unknown option 'fast'";
        QTest::newRow("bad units")
            << QStringList { "compute", example(), "--units", "cgs" } << 1 << "--units";
        QTest::newRow("no project") << QStringList { "info" } << 1 << "1 argument expected";
        QTest::newRow("unknown set") << QStringList { "compute", example(), "--set", "Z" } << 1
                                     << "no observation set named 'Z'";
        QTest::newRow("missing project")
            << QStringList { "info", missing } << 2
            << "cannot open project '/nonexistent/x.gravproj': the file does not exist";
        QTest::newRow("folder as project")
            << QStringList { "info", QDir::tempPath() } << 2 << "it is a folder, not a file";
        // Files that are not projects are refused before anything is read or written.
        const QString data = QStringLiteral(TOLVANE_TEST_DATA "/");
        QTest::newRow("survey CSV as project")
            << QStringList { "info", data + "survey_contractor.csv" } << 2
            << "it is not a project file: its first line is not \"HEADER\"";
        QTest::newRow("empty file as project")
            << QStringList { "compute", data + "obs_empty.txt" } << 2 << "the file is empty";
        QTest::newRow("project cut short")
            << QStringList { "info", data + "project_cutshort.gravproj" } << 2
            << "it ends before its line \"END\": the file is cut short";
        QTest::newRow("missing points")
            << QStringList { "at", example(), "/nonexistent/p.txt" } << 2 << "cannot read points";
    }

    void exitStatuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        const Run r = run(arguments);
        QCOMPARE(r.status, status);
        // An error leaves standard output empty, so a script that pipes it on gets no half result.
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith(QStringLiteral("tolvane-cli: ")), qPrintable(r.err));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // One newline means that the message is a single line, with no usage text after it.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    }

    // A data file that cannot be read is named, and nothing is written unless the user allows
    // computing without it; a file given with -o keeps its old content on any error.
    void missingDataAndNothingPartial()
    {
        const QString file = syntheticProject(5, QStringLiteral("gone"));
        // Deleted after saving, so the project itself still opens and the failure comes from its
        // data file.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("gone.txt"))));
        const QString outfile = testsupport::writeBytes(dir.path(), "kept.tsv", "old content\n");
        const Run r = run({ QStringLiteral("compute"), file, QStringLiteral("-o"), outfile });
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("observation file '%1'")
                                    .arg(dir.filePath(QStringLiteral("gone.txt")))),
            qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("the file does not exist")));
        QFile kept(outfile);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old content\n"));
        // The pattern would also match a temporary file named after the output; one match means
        // that none was left behind.
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("kept.tsv*") }).size(), 1);

        const Run allowed
            = run({ QStringLiteral("compute"), file, QStringLiteral("--allow-missing") });
        QCOMPARE(allowed.status, 0);
        // Just the header: the set whose file is gone contributes no rows.
        QCOMPARE(rows(allowed.out).size(), 1);

        // A bad points line is named with its number.
        const QString points = testsupport::writeBytes(dir.path(), "bad.txt", "1 2 3\n4 five 6\n");
        const Run bad
            = run({ QStringLiteral("at"), example(), points, QStringLiteral("-o"), outfile });
        QCOMPARE(bad.status, 2);
        QVERIFY2(bad.err.contains(QStringLiteral("line 2")), qPrintable(bad.err));
        // The first readAll() left the position at the end, so without rewinding the second would
        // return nothing.
        QVERIFY(kept.seek(0));
        QCOMPARE(kept.readAll(), QByteArray("old content\n"));
    }

    // Results and fitted projects go to regular files or new ones: a named pipe or a folder
    // given as the output is refused with the reason and left as it was.
    void outputOnlyToFiles_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        const QString pipe = QStringLiteral("it is a named pipe, not a regular file");
        const QString folder = QStringLiteral("it is a folder, not a file");
        QTest::newRow("compute to a named pipe") << "compute"
                                                 << "-o"
                                                 << "pipe" << pipe;
        QTest::newRow("compute to a folder") << "compute"
                                             << "-o"
                                             << "folder" << folder;
        QTest::newRow("at to a named pipe") << "at"
                                            << "-o"
                                            << "pipe" << pipe;
        QTest::newRow("at to a folder") << "at"
                                        << "-o"
                                        << "folder" << folder;
        QTest::newRow("fit to a named pipe") << "fit"
                                             << "--save"
                                             << "pipe" << pipe;
        QTest::newRow("fit to a folder") << "fit"
                                         << "--save"
                                         << "folder" << folder;
    }

    void outputOnlyToFiles()
    {
        QFETCH(QString, command);
        QFETCH(QString, option);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        const QString file = syntheticProject(30, QStringLiteral("target"));
        QTemporaryDir out;
        QString path = out.filePath(QStringLiteral("result"));
        if (target == QLatin1String("pipe"))
            QVERIFY(!testsupport::makeNamedPipe(out.path(), QStringLiteral("result")).isEmpty());
        else
            QVERIFY(QDir(out.path()).mkdir(QStringLiteral("result")));
        // at reads its points from standard input.
        const QStringList points
            = command == QLatin1String("at") ? QStringList { QStringLiteral("-") } : QStringList();
        const Run r = run(QStringList { command, file } + points + QStringList { option, path },
            "512345.5 7012345.25 312.4\n");
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(QStringLiteral("cannot write '%1': %2").arg(path, reason)),
            qPrintable(r.err));
        QCOMPARE(testsupport::isNamedPipe(path), target == QLatin1String("pipe"));
        QCOMPARE(QFileInfo(path).isDir(), target == QLatin1String("folder"));
    }

    // A line that is not three finite coordinates is refused with its number, before anything
    // of its block is written; lines beyond the first block are counted on. The survey is in
    // UTM metres, as a contractor delivers it.
    void atRefusesBadLines_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a field missing")
            << QByteArray("512345.5 7012345.25") << 1 << "x, y and z expected, 2 fields found";
        QTest::newRow("a field too many") << QByteArray("512345.5,7012345.25,312.4,17") << 1
                                          << "x, y and z expected, 4 fields found";
        QTest::newRow("a word") << QByteArray("512345.5 seven 312.4") << 1
                                << "'seven' is not a number";
        QTest::newRow("nan") << QByteArray("512345.5 nan 312.4") << 1
                             << "'nan' is not a finite number";
        QTest::newRow("inf") << QByteArray("-inf 7012345.25 312.4") << 1
                             << "'-inf' is not a finite number";
        QTest::newRow("beyond any number") << QByteArray("512345.5 7012345.25 1e309") << 1
                                           << "'1e309' is beyond the range of numbers";
        QTest::newRow("beyond a finite effect")
            << QByteArray("1e308 7012345.25 312.4") << 1 << "coordinate '1e308' is beyond 1e15 m";
        QTest::newRow("after 300000 lines") << QByteArray("512345.5 7012345.25 312.4 station 4")
                                            << 300000 << "x, y and z expected, 5 fields found";
    }

    void atRefusesBadLines()
    {
        QFETCH(QByteArray, bad);
        QFETCH(int, before);
        QFETCH(QString, problem);
        QByteArray input = "# station x y z\n";
        for (int i = 0; i < before; ++i)
            input += QByteArray::number(512000 + 0.5 * i, 'f', 1) + ' '
                + QByteArray::number(7012000 + 0.25 * i, 'f', 2) + " 312.4\n";
        input += bad + "\n0 500 0\n";
        const Run r = run({ QStringLiteral("at"), example(), QStringLiteral("-") }, input);
        QCOMPARE(r.status, 2);
        QCOMPARE(
            r.err, QStringLiteral("tolvane-cli: '-', line %1: %2\n").arg(before + 2).arg(problem));
        // Whole lines only, and none from the bad line's block: that block is not written.
        QVERIFY(r.out.isEmpty() || r.out.endsWith('\n'));
        QVERIFY(r.out.count('\n') < before);
        for (const QByteArray& line : r.out.split('\n'))
            QVERIFY(line.isEmpty() || line.startsWith('#') || line.split('\t').size() == 4);
    }

    // Each line's value comes out while the input is still open, so a pipe that never ends is
    // answered as it goes (and held in the memory of one block, which `yes "0 500 0" | tolvane-cli
    // at PROJECT -` shows by hand).
    void atAnswersAsTheLinesCome()
    {
        QProcess process;
        process.start(QStringLiteral(TOLVANE_CLI),
            { QStringLiteral("at"), example(), QStringLiteral("-"), QStringLiteral("--units"),
                QStringLiteral("si") });
        QVERIFY(process.waitForStarted());
        Project project;
        QVERIFY(project.open(example()));
        for (const Point& p : { Point(0, 500, 0), Point(1300, 500, -2) }) {
            process.write(QStringLiteral("%1 %2 %3\n").arg(p.x).arg(p.y).arg(p.z).toLatin1());
            QByteArray line;
            while (!line.endsWith('\n') && process.waitForReadyRead(20000))
                line += process.readAllStandardOutput();
            const QList<QByteArray> f = line.trimmed().split('\t');
            QCOMPARE(f.size(), 4);
            double expected = 0;
            for (MassItem* body : project.bodies())
                expected += body->isActive() ? body->getGravityEffect(p) : 0;
            TOLVANE_COMPARE(f[3].toDouble(), expected, 1e-12);
        }
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 0);
    }

    // Noise on standard input is refused at its first bad line, after a block of it at most, not
    // read to its end (which /dev/urandom never reaches): fed in pieces, the program has stopped
    // long before 16 MB of it.
    void atRefusesNoiseAtOnce()
    {
        QProcess process;
        process.start(
            QStringLiteral(TOLVANE_CLI), { QStringLiteral("at"), example(), QStringLiteral("-") });
        QVERIFY(process.waitForStarted());
        std::mt19937_64 random(7);
        QByteArray noise(1 << 16, '\0');
        qint64 fed = 0;
        while (process.state() == QProcess::Running && fed < (qint64(16) << 20)) {
            for (char& c : noise)
                c = char(random());
            process.write(noise);
            process.waitForBytesWritten(20000);
            fed += noise.size();
        }
        const bool stopped = process.state() == QProcess::NotRunning
            || process.waitForFinished(fed < (qint64(16) << 20) ? 20000 : 0);
        if (!stopped) {
            process.kill();
            process.waitForFinished();
        }
        QVERIFY2(stopped, qPrintable(QString::number(fed)));
        QCOMPARE(process.exitCode(), 2);
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(err.startsWith(QStringLiteral("tolvane-cli: '-', line ")), qPrintable(err));
    }

    // A message names the reason the reading gave, as the log does.
    void messagesGiveTheReason()
    {
        const QString file = syntheticProject(5, QStringLiteral("emptied"));
        testsupport::writeBytes(dir.path(), "emptied.txt", "emptied\n");
        const Run r = run({ QStringLiteral("info"), file });
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("observation file '%1' of project '%2' cannot be "
                                               "read: it holds no data line")
                                    .arg(dir.filePath(QStringLiteral("emptied.txt")), file)),
            qPrintable(r.err));
    }

    // Fewer measured points than values to fit: refused with its own status.
    void fitRefused()
    {
        // Two measured points for three unknowns, the two densities and the offset.
        const QString file = syntheticProject(2, QStringLiteral("short"));
        const Run r = run({ QStringLiteral("fit"), file });
        QCOMPARE(r.status, 3);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(QStringLiteral("measured points")), qPrintable(r.err));
    }

    // A body with magnetisation gets a line more, a cloud with its point volume, the
    // susceptibility in the project's display unit; the same project without it is described as
    // before, byte for byte.
    void infoListsMagnetization()
    {
        testsupport::writeBytes(
            dir.path(), "magnetic_lens.txt", "512700\t7023500\t-40\n512710\t7023500\t-45\n");
        const QByteArray gravity = "HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
                                   "SphereItem\tOre body\ttrue\ttrue\t#aa3300\t400\t512340.5\t"
                                   "7023110\t-180\t60\n"
                                   "SphereItem\tHost\ttrue\ttrue\t#aa3300\t-50\t512340.5\t"
                                   "7023110\t-480\t60\n"
                                   "CloudItem\tLens\ttrue\ttrue\t#00aa00\tmagnetic_lens.txt\t0\t"
                                   "1200\t0\t0\t0\n"
                                   "OBSERVATION SETS\nCROSS SECTIONS\nEND\n";
        QByteArray magnetic = gravity;
        magnetic.replace("displayunits\t1\t0\t0\t0\n",
            "FormatVersion\t3\ndisplayunits\t1\t0\t0\t0\nDisplaySusceptibility\tcgs\n");
        magnetic.replace("-180\t60\n", "-180\t60\nMagnetization\t0.01\t2\t30\t90\n");
        magnetic.replace(
            "0\t0\t0\nOBSERVATION", "0\t0\t0\nMagnetization\t0.0452\t0\t0\t0\t15625\nOBSERVATION");
        const QString plainfile = testsupport::writeBytes(dir.path(), "gravity.gravproj", gravity);
        const QString file = testsupport::writeBytes(dir.path(), "magnetic.gravproj", magnetic);
        const Run plain = run({ QStringLiteral("info"), plainfile });
        const Run r = run({ QStringLiteral("info"), file });
        QCOMPARE(r.status, 0);
        QCOMPARE(plain.status, 0);
        // 0.01 SI is 0.01 / (4 pi) = 0.000795775 cgs.
        const QString sphere = QStringLiteral(
            "    Susceptibility 0.000795775 cgs, remanence 2 A/m at I 30°, D 90°\n");
        const QString cloud
            = QStringLiteral("    Susceptibility 0.0035969 cgs, point volume 15625 m^3\n");
        QString expected = QString::fromUtf8(plain.out).replace(plainfile, file);
        expected.insert(expected.indexOf(QLatin1String("  Sphere \"Host\"")), sphere);
        expected.insert(expected.indexOf(QLatin1String("Observation sets:")), cloud);
        QCOMPARE(QString::fromUtf8(r.out), expected);
    }

    // Records kept unread are counted on standard error; the project is described as read.
    void infoCountsUnreadRecords()
    {
        const QString file = QStringLiteral(TOLVANE_TEST_DATA "/project_unread.gravproj");
        const Run r = run({ QStringLiteral("info"), file });
        QCOMPARE(r.status, 0);
        QCOMPARE(
            r.err, QStringLiteral("tolvane-cli: warning: '%1': 8 records kept unread\n").arg(file));
        const QString text = QString::fromUtf8(r.out);
        QVERIFY2(text.contains(QStringLiteral("Bodies: 2\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("\"Line in another unit\", file line.txt, 0 points, 0 "
                                             "measured, kept unread")));
        QVERIFY(text.contains(
            QStringLiteral("\"Line 12N\", file project_unread_line.txt, 4 points, 4 measured\n")));
    }

    void infoDescribesTheProject()
    {
        const Run r = run({ QStringLiteral("info"), example() });
        QCOMPARE(r.status, 0);
        const QString text = QString::fromUtf8(r.out);
        QVERIFY(text.contains(QStringLiteral("Sphere \"Massive sulphide\", active, density")));
        // The point without data counts among the 21 but not among the 20 measured.
        QVERIFY(
            text.contains(QStringLiteral("\"Line B (south-north)\", file line_b.txt, 21 points, "
                                         "20 measured")));
        QVERIFY(text.contains(QStringLiteral("Offset: best fit, ")));
        QVERIFY(text.contains(QStringLiteral("n = 41")));
    }

    // A project file with a prism whose digitised outline crosses itself: the prism is read and
    // kept as it is, and info gives it one line more; the simple prism's line is as ever.
    void infoFlagsCrossingPrisms()
    {
        const QString file
            = QFileInfo(QFINDTESTDATA("../data/project_crossing.gravproj")).absoluteFilePath();
        QVERIFY(!file.isEmpty());
        const Run r = run({ QStringLiteral("info"), file });
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.out),
            QStringLiteral("Project: %1\n"
                           "Display units: mGal, m, g/cm^3, kg\n"
                           "Bodies: 2\n"
                           "  Polygon Prism \"Salt wall\", active, density -0.22 g/cm^3\n"
                           "  Polygon Prism \"Ore lens, digitised\", active, density 0.45 g/cm^3\n"
                           "    The outline crosses itself: edge 2-3 meets edge 4-1; the parts it "
                           "winds round the other way subtract from the effect instead of adding "
                           "to it.\n"
                           "Observation sets: 0\n"
                           "Offset: manual, 0 mGal\n"
                           "Misfit:\n")
                .arg(file));
    }

    // Under a reference density info gives it, and each density's contrast; a point mass takes
    // none, and says so.
    void infoGivesTheReference()
    {
        const QString file
            = QFileInfo(QFINDTESTDATA("../data/project_reference.gravproj")).absoluteFilePath();
        QVERIFY(!file.isEmpty());
        const Run r = run({ QStringLiteral("info"), file });
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.out),
            QStringLiteral("Project: %1\n"
                           "Display units: mGal, m, g/cm^3, kg\n"
                           "Reference density: 2.67 g/cm^3\n"
                           "Bodies: 3\n"
                           "  Sphere \"Massive sulphide\", active, density 3.12 g/cm^3, contrast "
                           "0.45 g/cm^3\n"
                           "  Polygon Prism \"Salt wall\", active, density 2.2 g/cm^3, contrast "
                           "-0.47 g/cm^3\n"
                           "  Point Cloud \"Lens\", active, point mass 2500000 kg, no reference (a "
                           "point mass)\n"
                           "Observation sets: 0\n"
                           "Offset: manual, 0 mGal\n"
                           "Misfit:\n")
                .arg(file));
    }

    // A project that sets its Earth's field has info say it after the units, F to 0.1 nT and
    // the angles to 0.001 degree; for the IGRF the place and date come first. Without the line
    // info says nothing of it (the examples above).
    void infoGivesTheEarthField_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typed") << "EarthField\t54120.46\t-52.75\t1.5"
                               << "Earth's field: 54120.5 nT, inclination -52.750 deg, "
                                  "declination 1.500 deg";
        EarthField pilbara;
        pilbara.mode = EarthField::Mode::Igrf;
        pilbara.latitude = -21.25;
        pilbara.longitude = 118.75;
        pilbara.height = 320;
        pilbara.date = QDate(2024, 7, 15);
        const FieldElements e = pilbara.elements();
        QTest::newRow("IGRF") << "EarthField\tIGRF\t-21.25\t118.75\t320\t2024-07-15"
                              << QStringLiteral("Earth's field: IGRF-14 at -21.25, 118.75, 320 m, "
                                                "2024-07-15: %1 nT, inclination %2 deg, "
                                                "declination %3 deg")
                                     .arg(e.intensity, 0, 'f', 1)
                                     .arg(e.inclination, 0, 'f', 3)
                                     .arg(e.declination, 0, 'f', 3);
    }
    void infoGivesTheEarthField()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("field.gravproj"));
        testsupport::writeAll(file,
            "HEADER\ndisplayunits\t0\t0\t0\t0\noffset\t2\t0\t0\t0\n" + line.toUtf8()
                + "\nMASS\nOBSERVATION SETS\nCROSS SECTIONS\nEND\n");
        const Run r = run({ QStringLiteral("info"), file });
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.out),
            QStringLiteral("Project: %1\n"
                           "Display units: m/s^2, m, kg/m^3, kg\n"
                           "%2\n"
                           "Bodies: 0\n"
                           "Observation sets: 0\n"
                           "Offset: best fit, 0 m/s^2\n"
                           "Misfit:\n")
                .arg(file, expected));
    }
};

// The test process gets a QCoreApplication, so it needs no display either. The .moc include is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
