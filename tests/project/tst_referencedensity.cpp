#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "project/projectfile.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/projectfixtures.h"
#include "tests/support/testsupport.h"
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <optional>

// The reference density of a project: a change of it is one step that recomputes every body's
// columns from its contrast, new bodies take it, and the file keeps it in its header only when
// there is one.
namespace {

const double PI = 3.14159265358979323846;
const double G = 6.67408e-11;

// A survey line due east from (500 000, 7 000 000) over a sphere, a cylinder, a prism and a
// cloud, the densities rock densities around 2670 kg/m^3; the stations' elevations vary.
struct Survey
{
    QTemporaryDir dir;
    Project project;
    SphereItem* sphere = nullptr;
    CylinderItem* cylinder = nullptr;
    PolygonPrismItem* prism = nullptr;
    CloudItem* cloud = nullptr;
    ObservationSet* set = nullptr;

    // Densities given less subtract: the same bodies as contrasts against subtract.
    explicit Survey(double subtract = 0)
    {
        sphere = new SphereItem(&project);
        sphere->setName(QStringLiteral("Massive sulphide"));
        sphere->setCenter(Point(500300, 7000000, -250));
        sphere->setRadius(80);
        sphere->setDensity(3100 - subtract);
        project.addMassItem(sphere);
        cylinder = new CylinderItem(&project);
        cylinder->setName(QStringLiteral("Buried channel"));
        cylinder->setCenter(Point(500700, 7000000, -120));
        cylinder->setRadius(40);
        cylinder->setDensity(2100 - subtract);
        project.addMassItem(cylinder);
        prism = new PolygonPrismItem(&project);
        prism->setName(QStringLiteral("Salt wall"));
        prism->setCenter(Point(501200, 7000000, -40));
        prism->setVertices(
            { Point(-60, 0, 0), Point(60, 0, 0), Point(170, -650, 0), Point(-170, -650, 0) });
        prism->setStrikeLimits(-500, 800);
        prism->setDensity(2200 - subtract);
        project.addMassItem(prism);
        cloud = new CloudItem(&project);
        cloud->setName(QStringLiteral("Ore lens"));
        cloud->setSource(testsupport::writeBytes(
            dir.path(), QStringLiteral("lens.txt"), "10\t0\t-5\n-10\t0\t-5\n0\t0\t-15\n"));
        cloud->setPointmass(5.76e8);
        cloud->setCenter(Point(500950, 7000000, -300));
        project.addMassItem(cloud);
        std::vector<testsupport::ObservationRow> rows;
        for (int i = 0; i <= 40; ++i)
            rows.push_back({ 500000 + 40.0 * i, 7000000 + 0.5 * i, 120 + 0.25 * (i % 9),
                0.01 * (i % 13) - 0.05 });
        set = testsupport::loadSet(
            &project, testsupport::writeObservationRows(dir, QStringLiteral("line"), rows));
        project.addObservationSet(set);
    }
};

// The column of a body (by position) in the set.
std::vector<double> column(const ObservationSet& set, int body)
{
    std::vector<double> out;
    for (const std::vector<double>& row : set.gravityEffects())
        out.push_back(row[std::size_t(body)]);
    return out;
}

void compareColumns(const ObservationSet& a, const ObservationSet& b, int bodies)
{
    for (int j = 0; j < bodies; ++j) {
        const std::vector<double> x = column(a, j), y = column(b, j);
        QCOMPARE(x.size(), y.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            TOLVANE_COMPARE_EXACT(x[i], y[i]);
    }
}

const char* const emptyheader = "HEADER\ndisplayunits\t0\t0\t0\t0\noffset\t2\t0\t0\t0\n";
// A file that names a reference density says so in its format version: an older reader would
// take its rock densities for contrasts.
const char* const referenceheader
    = "HEADER\nFormatVersion\t3\ndisplayunits\t0\t0\t0\t0\noffset\t2\t0\t0\t0\n";
const char* const emptyrest = "MASS\nOBSERVATION SETS\nCROSS SECTIONS\nEND\n";

}

class TestReferenceDensityProject : public QObject
{
    Q_OBJECT

private slots:
    // Setting the reference recomputes every column as if the densities were the contrasts; the
    // cloud's stays. One step, which undo takes back to the bit and redo brings again.
    void changeIsOneStepThatRecomputesEveryBody()
    {
        Survey rock;
        Survey contrast(2670);
        const std::vector<double> before = column(*rock.set, 0);
        const std::vector<double> cloudbefore = column(*rock.set, 3);
        rock.project.setSaved(true);
        const int steps = rock.project.undoStack()->count();
        rock.project.setReferenceDensity(2670.0);
        QCOMPARE(rock.project.undoStack()->count(), steps + 1);
        QCOMPARE(rock.project.undoStack()->undoText(), QStringLiteral("Set Reference Density"));
        QVERIFY(!rock.project.isSaved());
        compareColumns(*rock.set, *contrast.set, 4);
        TOLVANE_COMPARE_EXACT(rock.project.gravityOffset(), contrast.project.gravityOffset());
        for (std::size_t i = 0; i < cloudbefore.size(); ++i)
            TOLVANE_COMPARE_EXACT(column(*rock.set, 3)[i], cloudbefore[i]);
        QCOMPARE(Project::densityContrast(*rock.sphere), 3100.0 - 2670.0);

        rock.project.undoStack()->undo();
        QCOMPARE(rock.project.getReferenceDensity(), std::nullopt);
        QVERIFY(rock.project.isSaved());
        for (std::size_t i = 0; i < before.size(); ++i)
            TOLVANE_COMPARE_EXACT(column(*rock.set, 0)[i], before[i]);
        rock.project.undoStack()->redo();
        compareColumns(*rock.set, *contrast.set, 4);

        // The same value again is no step; clearing is one.
        rock.project.setReferenceDensity(2670.0);
        QCOMPARE(rock.project.undoStack()->count(), steps + 1);
        rock.project.setReferenceDensity(std::nullopt);
        QCOMPARE(rock.project.undoStack()->undoText(), QStringLiteral("Clear Reference Density"));
        for (std::size_t i = 0; i < before.size(); ++i)
            TOLVANE_COMPARE_EXACT(column(*rock.set, 0)[i], before[i]);
    }

    // A body added under the reference pulls with its contrast: the sphere against G M z / r^3.
    // So does its new density, and it keeps pulling so when given back by an undo or copied.
    void bodiesTakeTheReferenceInForce()
    {
        Survey s;
        s.project.setReferenceDensity(2670.0);
        auto* sphere = new SphereItem(&s.project);
        sphere->setCenter(Point(500500, 7000002, -180));
        sphere->setRadius(60);
        sphere->setDensity(2300);
        QVERIFY(s.project.createBody(sphere));
        const int j = int(s.project.bodies().size()) - 1;
        const auto closed = [&](double contrast) {
            std::vector<double> out;
            for (const Point& p : s.set->pointList()) {
                const double dx = p.x - 500500, dy = p.y - 7000002, dz = p.z + 180;
                const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
                out.push_back(G * 4.0 / 3.0 * PI * 60 * 60 * 60 * contrast * dz / (r * r * r));
            }
            return out;
        };
        std::vector<double> expected = closed(2300 - 2670);
        for (std::size_t i = 0; i < expected.size(); ++i)
            TOLVANE_COMPARE(column(*s.set, j)[i], expected[i], 1e-12);
        sphere->setDensity(2900);
        expected = closed(2900 - 2670);
        for (std::size_t i = 0; i < expected.size(); ++i)
            TOLVANE_COMPARE(column(*s.set, j)[i], expected[i], 1e-12);
        // Given back by an undo, and copied.
        s.project.removeBody(j);
        s.project.undoStack()->undo();
        for (std::size_t i = 0; i < expected.size(); ++i)
            TOLVANE_COMPARE(column(*s.set, j)[i], expected[i], 1e-12);
        s.project.duplicateBody(j);
        for (std::size_t i = 0; i < expected.size(); ++i)
            TOLVANE_COMPARE(column(*s.set, j + 1)[i], expected[i], 1e-12);
    }

    // The header holds "ReferenceDensity<tab>2670" after the offset; the reopened project has
    // the reference and the same numbers.
    void saveAndReopenKeepsIt()
    {
        Survey s;
        s.project.setReferenceDensity(2670.0);
        const QString file = s.dir.filePath(QStringLiteral("survey.gravproj"));
        QStringList log;
        const std::unique_ptr<Project> reopened = testsupport::saveAndReopen(s.project, file, &log);
        QVERIFY(reopened);
        const QByteArray text = testsupport::readAll(file);
        QVERIFY2(text.contains("\noffset\t2\t1\t0\t0\nReferenceDensity\t2670\nMASS\n"),
            text.constData());
        QCOMPARE(reopened->getReferenceDensity(), std::optional<double>(2670.0));
        QCOMPARE(reopened->bodies().front()->getDensity(), 3100.0);
        compareColumns(*s.set, *reopened->observationSets().front(), 4);
        TOLVANE_COMPARE_EXACT(reopened->gravityOffset(), s.project.gravityOffset());
    }

    // Without a reference a project saves byte for byte as before: the example and a project of
    // every kind, whose reference was set and cleared again, as they were saved without.
    void withoutItSavesAsBefore()
    {
        QTemporaryDir dir;
        {
            // A copy of the example with its files, saved where it lies.
            const QDir examples(QFileInfo(QFINDTESTDATA("../../examples/channel.gravproj")).path());
            for (const char* name :
                { "channel.gravproj", "line_a.txt", "line_b.txt", "orebody_cloud.txt" })
                QVERIFY(QFile::copy(
                    examples.filePath(QLatin1String(name)), dir.filePath(QLatin1String(name))));
            const QString file = dir.filePath(QStringLiteral("channel.gravproj"));
            Project example;
            QVERIFY(example.open(file));
            QVERIFY(example.save(dir.filePath(QStringLiteral("a.gravproj"))));
            example.setReferenceDensity(2670.0);
            example.setReferenceDensity(std::nullopt);
            QVERIFY(example.save(dir.filePath(QStringLiteral("b.gravproj"))));
            const QByteArray a = testsupport::readAll(dir.filePath(QStringLiteral("a.gravproj")));
            QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("b.gravproj"))), a);
            // The section's automatic axis is written as the data give it; all before it is as
            // the example has it.
            const QByteArray given = testsupport::readAll(file);
            QCOMPARE(
                a.left(a.indexOf("CROSS SECTIONS")), given.left(given.indexOf("CROSS SECTIONS")));
        }
        Project every;
        QDir folder(dir.path());
        QVERIFY(folder.mkpath(QStringLiteral("every/sub")));
        QVERIFY(folder.cd(QStringLiteral("every")));
        testsupport::addEveryKind(every, folder);
        QVERIFY(every.save(folder.filePath(QStringLiteral("a.gravproj"))));
        every.setReferenceDensity(2670.0);
        every.setReferenceDensity(std::nullopt);
        QVERIFY(every.save(folder.filePath(QStringLiteral("b.gravproj"))));
        const QByteArray a = testsupport::readAll(folder.filePath(QStringLiteral("a.gravproj")));
        QVERIFY(!a.contains("ReferenceDensity"));
        QCOMPARE(testsupport::readAll(folder.filePath(QStringLiteral("b.gravproj"))), a);
    }

    // A line the header does not know after the reference stays after it, and in the header
    // when the reference is cleared.
    void linesAfterItAreKept()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kept.gravproj"));
        testsupport::writeAll(file,
            QByteArray(emptyheader) + "ReferenceDensity\t2670\nGridSpacing\t25\n" + emptyrest);
        Project project;
        QVERIFY(project.open(file));
        QCOMPARE(project.getReferenceDensity(), std::optional<double>(2670.0));
        QVERIFY(project.save(file));
        QCOMPARE(testsupport::readAll(file),
            QByteArray(referenceheader) + "ReferenceDensity\t2670\nGridSpacing\t25\n" + emptyrest);
        project.setReferenceDensity(std::nullopt);
        QVERIFY(project.save(file));
        QCOMPARE(
            testsupport::readAll(file), QByteArray(emptyheader) + "GridSpacing\t25\n" + emptyrest);
    }

    // The header line as read: a density within the limits is the reference; anything else sets
    // none, says why, and is written back as it was, as a line the header does not know.
    void headerLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("reference"); // NaN: none
        QTest::newRow("rock") << "ReferenceDensity\t2670" << 2670.0;
        QTest::newRow("fraction") << "ReferenceDensity\t2670.25" << 2670.25;
        QTest::newRow("negative") << "ReferenceDensity\t-250.5" << -250.5;
        QTest::newRow("zero") << "ReferenceDensity\t0" << 0.0;
        QTest::newRow("at the limit") << "ReferenceDensity\t1e+15" << 1e15;
        QTest::newRow("beyond the limit") << "ReferenceDensity\t1.5e+15" << qQNaN();
        QTest::newRow("not a number") << "ReferenceDensity\tgranite" << qQNaN();
        QTest::newRow("nan") << "ReferenceDensity\tnan" << qQNaN();
        QTest::newRow("infinite") << "ReferenceDensity\tinf" << qQNaN();
        QTest::newRow("empty value") << "ReferenceDensity\t" << qQNaN();
        QTest::newRow("no value") << "ReferenceDensity" << qQNaN();
        QTest::newRow("two values") << "ReferenceDensity\t2670\t2700" << qQNaN();
        // Lines the header does not know stay where they were, before it or after it.
        QTest::newRow("unknown line after") << "ReferenceDensity\t2670\nGridSpacing\t25" << 2670.0;
        QTest::newRow("unknown line before") << "GridSpacing\t25\nReferenceDensity\t2670" << 2670.0;
        QTest::newRow("refused, unknown line after")
            << "ReferenceDensity\tgranite\nGridSpacing\t25" << qQNaN();
    }
    void headerLine()
    {
        QFETCH(QString, line);
        QFETCH(double, reference);
        const QByteArray text = QByteArray(std::isnan(reference) ? emptyheader : referenceheader)
            + line.toUtf8() + '\n' + emptyrest;
        const ProjectFile file = readProject(text);
        QVERIFY(file.refusal.isEmpty());
        if (std::isnan(reference)) {
            QCOMPARE(file.header.referencedensity, std::nullopt);
            QVERIFY2(file.header.log.join(QLatin1Char('\n'))
                         .contains(QStringLiteral("ReferenceDensity: ")),
                qPrintable(file.header.log.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(file.header.referencedensity, std::optional<double>(reference));
        }
        QCOMPARE(writeProject(file), text);
    }
};

QTEST_GUILESS_MAIN(TestReferenceDensityProject)
#include "tst_referencedensity.moc"
