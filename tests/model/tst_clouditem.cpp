#include "app/logconsole.h"
#include "app/mainwindow.h"
#include "model/clouditem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "tests/support/testsupport.h"
#include <cmath>
#include <memory>

namespace {
const double G = 6.67408e-11;
const double PI = 3.14159265358979323846;
const QString parseMessage = QStringLiteral("CloudItem file parse: at lease one line could not be "
                                            "parsed. Some points may not have been added.");

QString data(const char* name)
{
    return QStringLiteral(TOLVANE_TEST_DATA "/") + QLatin1String(name);
}

int logCount(const QString& text)
{
    return LogConsole::text().count(text);
}
}

Q_DECLARE_METATYPE(std::vector<Point>)
Q_DECLARE_METATYPE(Point)

class TestCloudItem : public QObject
{
    Q_OBJECT
    std::unique_ptr<MainWindow> window;

private slots:
    void initTestCase() { window = std::make_unique<MainWindow>(); }
    void cleanupTestCase() { window.reset(); }
    void init() { Units::displaydistanceunit = Units::METRE; }

    // One point 100 m below with 1e9 kg: G m / r^2.
    void onePointBelow()
    {
        CloudItem c(nullptr);
        c.setPointmass(1e9);
        c.setCenter(Point(10, 20, -30));
        c.setPoints({ Point(0, 0, -70) });
        TOLVANE_COMPARE(c.getGravityEffect(Point(10, 20, 0)), G * 1e9 / (100.0 * 100.0), 1e-14);
        TOLVANE_COMPARE(c.getGravityEffect(Point(10, 20, 0)), 6.67408e-6, 1e-12);
        // Mirrored: the same magnitude pulling up.
        TOLVANE_COMPARE(c.getGravityEffect(Point(10, 20, -200)), -6.67408e-6, 1e-12);
        // The density is not the cloud's strength.
        c.setDensity(5000);
        TOLVANE_COMPARE(c.getGravityEffect(Point(10, 20, 0)), 6.67408e-6, 1e-12);
    }

    // Outside a sphere of the same mass, one point and the sphere pull alike.
    void onePointIsSphere_data()
    {
        QTest::addColumn<Point>("p");
        QTest::newRow("above") << Point(0, 0, 0);
        QTest::newRow("oblique") << Point(300, -200, 50);
        QTest::newRow("below") << Point(-20, 10, -900);
        QTest::newRow("level") << Point(80, 0, -400);
    }
    void onePointIsSphere()
    {
        QFETCH(Point, p);
        const double radius = 30, density = 2500;
        const double mass = 4.0 / 3.0 * PI * radius * radius * radius * density;
        SphereItem s(nullptr);
        s.setRadius(radius);
        s.setDensity(density);
        s.setCenter(Point(5, 6, -400));
        CloudItem c(nullptr);
        c.setPointmass(mass);
        c.setCenter(Point(0, 0, -350));
        c.setPoints({ Point(5, 6, -50) });
        const double g = c.getGravityEffect(p);
        if (p.z == -400)
            QCOMPARE(g, 0.0);
        else
            TOLVANE_COMPARE(g, s.getGravityEffect(p), 1e-12);
    }

    // A point on P is skipped; the others still count, and nothing is NaN.
    void pointOnCloudPoint()
    {
        CloudItem c(nullptr);
        c.setPointmass(1e9);
        c.setPoints({ Point(0, 0, 0), Point(0, 0, -100), Point(1e-200, 0, 0) });
        const double g = c.getGravityEffect(Point(0, 0, 0));
        // The third point lies level with P: it pulls sideways only.
        TOLVANE_COMPARE(g, G * 1e9 / 1e4, 1e-14);
    }

    // So far away that r^3 overflows (and dz G m with it): a number, practically 0.
    void farAwayIsFinite()
    {
        CloudItem c(nullptr);
        c.setPointmass(1e12);
        c.setPoints({ Point(0, 0, 0), Point(1, 1, -1) });
        const double g = c.getGravityEffect(Point(0, 0, 1e307));
        QVERIFY(std::isfinite(g));
        QCOMPARE(g, 0.0);
    }

    void readFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("fileunit");
        QTest::addColumn<int>("displayunit");
        QTest::addColumn<std::vector<Point>>("expected");
        QTest::addColumn<int>("loglines");
        QTest::newRow("one bad line of two")
            << data("cloud_twolines.txt") << 0 << 1 << std::vector<Point> { Point(1, 2, 3) } << 1;
        QTest::newRow("feet") << data("cloud_feet.txt") << 1 << 0
                              << std::vector<Point> { Point(3.048, 0, -30.48) } << 0;
        QTest::newRow("feet shown in feet") << data("cloud_feet.txt") << 1 << 1
                                            << std::vector<Point> { Point(3.048, 0, -30.48) } << 0;
        QTest::newRow("empty") << data("cloud_empty.txt") << 0 << 0 << std::vector<Point>() << 0;
        // Blank line, four fields, nan, an empty field, overflow, letters, a decimal comma, -inf;
        // CRLF line ends. Only the first and the seventh line are points.
        QTest::newRow("mixed") << data("cloud_mixed.txt") << 0 << 1
                               << std::vector<Point> { Point(1, 2, 3), Point(-2.5, 0.25, -100) }
                               << 1;
    }
    void readFile()
    {
        QFETCH(QString, file);
        QFETCH(int, fileunit);
        QFETCH(int, displayunit);
        QFETCH(std::vector<Point>, expected);
        QFETCH(int, loglines);
        CloudItem c(window.get());
        c.setPoints({ Point(9, 9, 9), Point(8, 8, 8), Point(7, 7, 7) });
        c.setDistanceUnit(fileunit);
        Units::displaydistanceunit = displayunit;
        const int before = logCount(parseMessage);
        window->setSaved(true);

        c.setSource(file);

        QCOMPARE(c.getSource(), file);
        QCOMPARE(Units::displaydistanceunit, displayunit);
        QCOMPARE(logCount(parseMessage), before + loglines);
        QVERIFY(!window->isSaved());
        const std::vector<Point> got = c.getPoints();
        QCOMPARE(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            TOLVANE_COMPARE_ABS(got[i].x, expected[i].x, 1e-14);
            TOLVANE_COMPARE_ABS(got[i].y, expected[i].y, 1e-14);
            TOLVANE_COMPARE_ABS(got[i].z, expected[i].z, 1e-14);
        }
    }

    void missingFile()
    {
        CloudItem c(window.get());
        c.setPointmass(1e9);
        c.setSource(data("cloud_twolines.txt"));
        QCOMPARE(c.getPoints().size(), size_t(1));
        const int before = LogConsole::text().size();
        window->setSaved(true);

        c.setSource(data("cloud_does_not_exist.txt"));

        QCOMPARE(c.getSource(), QStringLiteral("[invalid source]"));
        QVERIFY(c.getPoints().empty());
        QCOMPARE(c.getGravityEffect(Point(1, 2, 3)), 0.0);
        QVERIFY(!window->isSaved());
        // The cloud itself logs nothing for this.
        QCOMPARE(LogConsole::text().size(), before);
        QCOMPARE(Units::displaydistanceunit, int(Units::METRE));
        // The reader alone reports the failure and changes nothing.
        QVERIFY(!c.setPointsFromFile(data("cloud_does_not_exist.txt")));
    }

    // The unit takes effect at the next reading, not before, and notifies nobody.
    void distanceUnitAloneDoesNotReread()
    {
        CloudItem c(window.get());
        c.setSource(data("cloud_feet.txt"));
        QCOMPARE(c.getPoints().at(0).z, -100.0);
        window->setSaved(true);
        c.setDistanceUnit(Units::FOOT);
        QCOMPARE(c.getPoints().at(0).z, -100.0);
        QVERIFY(window->isSaved());
        c.setSource(c.getSource());
        TOLVANE_COMPARE(c.getPoints().at(0).z, -30.48, 1e-15);
    }

    // Points are relative to the centre: moving it moves the whole cloud.
    void centreMovesCloud()
    {
        CloudItem c(nullptr);
        c.setPointmass(2e9);
        c.setPoints({ Point(10, 0, -100), Point(-10, 5, -80) });
        const double g = c.getGravityEffect(Point(3, 4, 5));
        c.setCenter(Point(100, -200, 30));
        TOLVANE_COMPARE(c.getGravityEffect(Point(103, -196, 35)), g, 1e-12);
        const double expected = G * 2e9 * (105.0 / std::pow(7 * 7 + 4 * 4 + 105 * 105, 1.5))
            + G * 2e9 * (85.0 / std::pow(13 * 13 + 1 * 1 + 85 * 85, 1.5));
        TOLVANE_COMPARE(g, expected, 1e-13);
    }
};

QTEST_MAIN(TestCloudItem)
#include "tst_clouditem.moc"
