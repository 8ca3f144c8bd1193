/*
 * Checks the gravity of a point cloud against closed formulas and a sphere of equal mass, then how
 * the cloud fills itself from text files with other units, line ends, bad lines and sources it has
 * to refuse. A reading test hands a path to setSource and looks for the outcome in the returned
 * ReadResult, in the cloud, in the log and in the recording document. Log, document and display
 * units outlive a single data row, so a test clears, resets or counts beforehand what it checks
 * afterwards. The file's unit has to be set before the source, because it acts during the reading.
 */
#include "model/clouditem.h"
#include "model/memorybudget.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordingdocument.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <QTemporaryDir>
#include <cmath>
#include <memory>

namespace {

// Built at the first call and then shared by the tests, so lines of earlier rows are still there
// unless a test clears them. A test that expects a number of new lines takes a count before the
// call it checks.
testsupport::TextLog& testLog()
{
    static testsupport::TextLog log;
    return log;
}

// In SI units. The tightest comparisons below allow 1e-14, so these digits have to be the same as
// those the items calculate with; a newer value of the constant in one place alone would fail
// them.
const double G = 6.67408e-11;
const double PI = 3.14159265358979323846;
// Searched for in the log character by character, so this text and the logged one have to change
// together.
const QString parseMessage = QStringLiteral("CloudItem file parse: at lease one line could not be "
                                            "parsed. Some points may not have been added.");

// Counts occurrences within the whole log text, not whole lines, so a longer line that contains
// the text counts too.
int logCount(const QString& text)
{
    return testLog().text().count(text);
}
}

// addColumn and QFETCH carry these types through Qt's metatype system. The macro has to stand at
// global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(std::vector<Point>)
Q_DECLARE_METATYPE(Point)

class TestCloudItem : public QObject
{
    Q_OBJECT
    testsupport::RecordingDocument doc;
    // Holds the named pipe and the text files the tests write, and is removed with its contents
    // when the test object goes. The rows of longLines use the same file name one after the other.
    QTemporaryDir files;

private slots:
    // Qt Test calls this before each data row. The display unit is a global that readFile switches
    // to feet in some rows; without this it would leak into the next ones.
    void init() { Units::displaydistanceunit = Units::METRE; }

    // One point 100 m below with 1e9 kg: G m / r^2.
    void onePointBelow()
    {
        CloudItem c(nullptr);
        c.setPointmass(1e9);
        c.setCenter(Point(10, 20, -30));
        c.setPoints({ Point(0, 0, -70) });
        // The centre at -30 and the point at -70 add up to a mass at -100, right under the
        // station: 6.67408e-11 * 1e9 / 100^2 = 6.67408e-6. The next line repeats that as a plain
        // number, so a slip in the formula shows.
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
        // About 2.83e8 kg: 113097 m^3 at 2500 kg/m^3.
        const double mass = 4.0 / 3.0 * PI * radius * radius * radius * density;
        SphereItem s(nullptr);
        s.setRadius(radius);
        s.setDensity(density);
        s.setCenter(Point(5, 6, -400));
        CloudItem c(nullptr);
        c.setPointmass(mass);
        c.setCenter(Point(0, 0, -350));
        // Relative to the centre: (0, 0, -350) + (5, 6, -50) is (5, 6, -400), the centre of the
        // sphere. The two items get there by different centres, so the offset is tested along with
        // the mass.
        c.setPoints({ Point(5, 6, -50) });
        const double g = c.getGravityEffect(p);
        // At the level of the mass the vertical distance is exactly 0, as -350 - 50 has no
        // rounding. The cloud must then give 0 itself, not just agree with the sphere.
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
        // The third point is not equal to P, but its squared distance, 1e-400, underflows to 0 in
        // a double. A test for equal coordinates would let it through to a division 0/0.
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
        // dz G m is 1e307 * 6.67408e-11 * 1e12, about 6.7e308 and beyond the largest double,
        // 1.8e308; r^3 overflows as well, and infinity by infinity would be NaN. The true effect,
        // about 1e-612, is 0 in a double.
        const double g = c.getGravityEffect(Point(0, 0, 1e307));
        QVERIFY(std::isfinite(g));
        QCOMPARE(g, 0.0);
    }

    // Unit 0 is metres and 1 is feet. The expected points are in metres whatever the display unit.
    // loglines counts the closing parse message, which comes once for a reading, not once for each
    // bad line: the mixed file skips eight lines and still expects 1.
    void readFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("fileunit");
        QTest::addColumn<int>("displayunit");
        QTest::addColumn<std::vector<Point>>("expected");
        QTest::addColumn<int>("loglines");
        QTest::newRow("one bad line of two") << testsupport::dataPath("cloud_twolines.txt") << 0
                                             << 1 << std::vector<Point> { Point(1, 2, 3) } << 1;
        // 10 ft * 0.3048 = 3.048 m and -100 ft = -30.48 m.
        QTest::newRow("feet") << testsupport::dataPath("cloud_feet.txt") << 1 << 0
                              << std::vector<Point> { Point(3.048, 0, -30.48) } << 0;
        QTest::newRow("feet shown in feet") << testsupport::dataPath("cloud_feet.txt") << 1 << 1
                                            << std::vector<Point> { Point(3.048, 0, -30.48) } << 0;
        QTest::newRow("empty") << testsupport::dataPath("cloud_empty.txt") << 0 << 0
                               << std::vector<Point>() << 0;
        // Blank line, four fields, nan, an empty field, overflow, letters, a decimal comma, -inf;
        // CRLF line ends. Only the first and the seventh line are points.
        QTest::newRow("mixed") << testsupport::dataPath("cloud_mixed.txt") << 0 << 1
                               << std::vector<Point> { Point(1, 2, 3), Point(-2.5, 0.25, -100) }
                               << 1;
        // A lone CR, CR LF and LF in one file.
        QTest::newRow("mixed line ends")
            << testsupport::dataPath("cloud_cr.txt") << 0 << 0
            << std::vector<Point> { Point(1, 2, 3), Point(-2.5, 0.25, -100), Point(4, 5, 6) } << 0;
        // Farther than 1e8 m from the centre, in metres after the file's unit: 3e8 ft is
        // 9.144e7 m, 1e9 ft is 3.048e8 m.
        QTest::newRow("out of range, metres") << testsupport::dataPath("cloud_outofrange.txt") << 0
                                              << 0 << std::vector<Point> { Point(0, 0, 0) } << 1;
        QTest::newRow("out of range, feet")
            << testsupport::dataPath("cloud_outofrange.txt") << 1 << 0
            << std::vector<Point> { Point(0, 0, 0), Point(9.144e7, 0, -3.048e7) } << 1;
    }
    void readFile()
    {
        QFETCH(QString, file);
        QFETCH(int, fileunit);
        QFETCH(int, displayunit);
        QFETCH(std::vector<Point>, expected);
        QFETCH(int, loglines);
        CloudItem c(&doc);
        // Three points to be replaced: a reader that appended to them would fail on the size, most
        // plainly with the empty file, which has to leave none.
        c.setPoints({ Point(9, 9, 9), Point(8, 8, 8), Point(7, 7, 7) });
        c.setDistanceUnit(fileunit);
        Units::displaydistanceunit = displayunit;
        const int before = logCount(parseMessage);
        // Forgets what the preparation may have reported, so that notified() below speaks for
        // setSource alone.
        doc.reset();

        c.setSource(file);

        QCOMPARE(c.getSource(), file);
        // The reading converts from the file's unit and must leave the global display setting as
        // it was.
        QCOMPARE(Units::displaydistanceunit, displayunit);
        QCOMPARE(logCount(parseMessage), before + loglines);
        QVERIFY(doc.notified());
        const std::vector<Point> got = c.getPoints();
        // A failed QCOMPARE returns from the test, so the loop never indexes past the end of
        // expected.
        QCOMPARE(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            TOLVANE_COMPARE_ABS(got[i].x, expected[i].x, 1e-14);
            TOLVANE_COMPARE_ABS(got[i].y, expected[i].y, 1e-14);
            TOLVANE_COMPARE_ABS(got[i].z, expected[i].z, 1e-14);
        }
    }

    // Each skipped line is logged with its number and why; a reading ends with its summary.
    void readFileMessages_data()
    {
        // The log column holds the complete log of one reading, in order: a line for each skipped
        // line, the parse message if there was one, the range message if a point was too far away,
        // and the summary.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("fileunit");
        QTest::addColumn<QStringList>("log");
        const QString farther = QStringLiteral(
            "CloudItem file parse: points farther than 1e8 m from the centre were left out.");
        // The fields appear joined by single spaces, so an empty middle field shows as two spaces,
        // as in "7  9".
        auto notpoint = [](int line, const QString& fields) {
            return QStringLiteral("\tline %1: \"").arg(line) + fields
                + QStringLiteral("\" Not all point components could be converted to double.");
        };
        QTest::newRow("one bad line of two")
            << testsupport::dataPath("cloud_twolines.txt") << 0
            << QStringList { "\tline 2: 3 values expected, 2 found", parseMessage,
                   "cloud_twolines.txt: 1 point read, 1 line skipped" };
        QTest::newRow("mixed") << testsupport::dataPath("cloud_mixed.txt") << 0
                               << QStringList { "\tline 2: 3 values expected, 1 found",
                                      "\tline 3: 3 values expected, 4 found",
                                      notpoint(4, "nan 0 0"), notpoint(5, "7  9"),
                                      notpoint(6, "1e400 0 0"), notpoint(8, "x 1 2"),
                                      notpoint(9, "1,5 1 2"), notpoint(10, "-inf 1 2"),
                                      parseMessage,
                                      "cloud_mixed.txt: 2 points read, 8 lines skipped" };
        QTest::newRow("out of range, feet")
            << testsupport::dataPath("cloud_outofrange.txt") << 1
            << QStringList { "\tline 2: \"1e9 0 0\" farther than 1e8 m from the centre. Line "
                             "skipped.",
                   "\tline 3: \"0 -1e9 0\" farther than 1e8 m from the centre. Line skipped.",
                   parseMessage, farther, "cloud_outofrange.txt: 2 points read, 2 lines skipped" };
        QTest::newRow("empty") << testsupport::dataPath("cloud_empty.txt") << 0
                               << QStringList { "cloud_empty.txt: 0 points read, 0 lines skipped" };
        QTest::newRow("mixed line ends") << testsupport::dataPath(
            "cloud_cr.txt") << 0 << QStringList { "cloud_cr.txt: 3 points read, 0 lines skipped" };
    }
    void readFileMessages()
    {
        QFETCH(QString, file);
        QFETCH(int, fileunit);
        CloudItem c(&doc);
        c.setDistanceUnit(fileunit);
        // The log is compared as a whole, so lines left by earlier rows would fail it.
        testLog().clear();
        c.setSource(file);
        // QTEST fetches the column "log" by its name, which is why no QFETCH stands above for it.
        // An extra, missing or displaced line fails.
        QTEST(testLog().lines, "log");
    }

    // A source that cannot be read leaves the cloud missing: the path as given and every
    // parameter kept, no point, no effect; the reading reports why. The reader alone changes
    // nothing. Nothing but a regular file is opened.
    void unreadableSource_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file")
            << testsupport::dataPath("cloud_does_not_exist.txt") << "the file does not exist";
        // Opening a pipe for reading blocks until somebody writes to it, so the kind of file has
        // to be found out before it is opened; otherwise this row would hang.
        QTest::newRow("named pipe") << testsupport::makeNamedPipe(files.path(), "cloudpipe")
                                    << "it is a named pipe, not a regular file";
        // This device delivers zero bytes without end: a reader that relied on reaching the end of
        // the file would never finish.
        QTest::newRow("device") << "/dev/zero"
                                << "it is a device, not a regular file";
        QTest::newRow("folder") << files.path() << "it is a folder, not a file";
    }

    void unreadableSource()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        // setSource accepts an empty path as no source, see emptySource, so a row whose path came
        // out empty has to stop here.
        QVERIFY(!file.isEmpty());
        CloudItem c(&doc);
        c.setName(QStringLiteral("Ore"));
        c.setPointmass(1e9);
        c.setCenter(Point(1, 2, -3));
        c.setDistanceUnit(Units::FOOT);
        // A good reading first, so that there is a point to lose and the cloud changes from
        // present to missing. Of the two lines one is bad, which leaves one point.
        c.setSource(testsupport::dataPath("cloud_twolines.txt"));
        QCOMPARE(c.getPoints().size(), size_t(1));
        QVERIFY(!c.isMissing());
        doc.reset();

        const ReadResult result = c.setSource(file);

        QVERIFY(result.refused);
        // Tells a source that cannot be opened as a file from one refused for its size: in
        // fileLargerThanMemoryIsRefused refused is true as well, but this is false.
        QVERIFY(result.notreadable);
        QCOMPARE(result.reason, reason);
        QVERIFY(c.isMissing());
        QCOMPARE(c.getSource(), file);
        QVERIFY(c.getPoints().empty());
        QCOMPARE(c.getGravityEffect(Point(1, 2, 3)), 0.0);
        QCOMPARE(c.getPointmass(), 1e9);
        QCOMPARE(c.getDistanceUnit(), int(Units::FOOT));
        QCOMPARE(c.getCenter().z, -3.0);
        QVERIFY(doc.notified());
        // Counted without a mark beforehand: the message contains the path, which differs from row
        // to row, so exactly one is expected in the whole log.
        QCOMPARE(logCount(QStringLiteral("CloudItem Ore: source file %1 could not be read: %2.")
                              .arg(file, reason)),
            1);
        // value() returns an empty string for an index out of range, so a report that never came
        // fails the comparison instead of stopping the program.
        QCOMPARE(testLog().problems.value(testLog().problems.size() - 1),
            QStringLiteral("Ore: not read, %1, see Log").arg(reason));
        QCOMPARE(Units::displaydistanceunit, int(Units::METRE));
        // A copy stands for the same file.
        std::unique_ptr<MassItem> copy(c.clone());
        QVERIFY(static_cast<CloudItem*>(copy.get())->isMissing());
        QCOMPARE(static_cast<CloudItem*>(copy.get())->getSource(), file);

        // setSource has emptied the cloud, so it gets a point again. setPointsFromFile, the reader
        // alone, must refuse the same path and leave that point in place.
        c.setPoints({ Point(0, 0, -10) });
        QVERIFY(c.setPointsFromFile(file).refused);
        QCOMPARE(c.getPoints().size(), size_t(1));

        // Found again: read, and no longer missing.
        c.setSource(testsupport::dataPath("cloud_feet.txt"));
        QVERIFY(!c.isMissing());
        // The feet set before the failure still hold: -100 in the file becomes -30.48.
        TOLVANE_COMPARE(c.getPoints().at(0).z, -30.48, 1e-15);
    }

    // Skipped lines are counted and shown in the status bar.
    void skippedLinesAreReported()
    {
        CloudItem c(&doc);
        c.setName(QStringLiteral("Mixed"));
        // Read in metres, the default: only the first line lies within 1e8 m. In feet the same
        // file gives two points.
        const ReadResult result = c.setSource(testsupport::dataPath("cloud_outofrange.txt"));
        QCOMPARE(result.linesread, 1);
        QCOMPARE(result.linesskipped, 3);
        QVERIFY(!result.refused);
        QCOMPARE(testLog().problems.value(testLog().problems.size() - 1),
            QStringLiteral("Mixed: 3 lines skipped, see Log"));
        QVERIFY(testLog().text().contains(QStringLiteral(
            "CloudItem file parse: points farther than 1e8 m from the centre were left out.")));
    }

    // A line longer than a megabyte is skipped without being held; the lines around it are read.
    // A line of many tabs is split no further than its fourth field.
    void longLines_data()
    {
        // toolong is the part of skipped that was left out for its length. lastz is the z of the
        // last point read, which shows whether reading resumed at the right place after a long
        // line.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("toolong");
        QTest::addColumn<double>("lastz");
        QByteArray longline;
        // Ends at 3 MB, three times the limit of 1048576 bytes. The remainder after the first
        // megabyte still belongs to the same line, so the count has to be 1 and not 3.
        while (longline.size() < 3 * 1024 * 1024)
            longline += "1.5\t";
        QTest::newRow("one long line") << "1\t2\t3\n" + longline + "\n4\t5\t6\n"
                                       << 2 << 1 << 1 << 6.0;
        // The end of the file closes the line here; it still has to be counted as skipped.
        QTest::newRow("long last line, no line break")
            << "1\t2\t3\n" + longline << 1 << 1 << 1 << 3.0;
        QTest::newRow("two long lines") << longline + "\n" + longline + "\n4\t5\t6\n"
                                        << 1 << 2 << 2 << 6.0;
        // 1000000 bytes stay below the limit, so the line is not too long. It is skipped for its
        // number of fields, hence 1 skipped and 0 too long.
        QTest::newRow("a million tabs") << "1\t2\t3\n" + QByteArray(1000000, '\t') + "\n4\t5\t6\n"
                                        << 2 << 1 << 0 << 6.0;
    }

    void longLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, read);
        QFETCH(int, skipped);
        QFETCH(int, toolong);
        QFETCH(double, lastz);
        const QString file = testsupport::writeBytes(files.path(), "long.txt", content);
        CloudItem c(&doc);
        // Singular for one line, plural otherwise. With toolong 0 the text is built but not looked
        // for.
        const QString message
            = QStringLiteral("CloudItem file parse: %1 line%2 longer than 1048576 bytes skipped.")
                  .arg(toolong)
                  .arg(toolong == 1 ? "" : "s");
        const int before = logCount(message);
        const ReadResult result = c.setSource(file);
        QVERIFY(!result.refused);
        QCOMPARE(result.linesread, read);
        QCOMPARE(result.linesskipped, skipped);
        QCOMPARE(int(c.getPoints().size()), read);
        // back() needs a point; the size check above ensures it, as each row expects at least one.
        TOLVANE_COMPARE(c.getPoints().back().z, lastz, 1e-15);
        if (toolong > 0)
            QCOMPARE(logCount(message), before + 1);
    }

    // A point file that would not fit in the memory available is refused before it is read.
    void fileLargerThanMemoryIsRefused()
    {
        QByteArray content;
        for (int i = 0; i < 1000; ++i)
            content += QByteArray::number(i) + "\t0\t-1\n";
        // The text is 8890 bytes long and a thousand points of three doubles take 24000 bytes, so
        // the limit of 4096 is below both.
        const QString file = testsupport::writeBytes(files.path(), "many.txt", content);
        CloudItem c(&doc);
        MemoryBudget::setLimit(4096);
        const ReadResult r = c.setSource(file);
        // Set back before the first check: a failing check returns at once, and the limit, which
        // is global, would then stay for the tests that follow. With 0 the last reading below has
        // room again.
        MemoryBudget::setLimit(0);
        QVERIFY(r.refused);
        QVERIFY(!r.notreadable);
        QVERIFY2(r.reason.contains(QLatin1String("MB of memory")), qPrintable(r.reason));
        QVERIFY(c.isMissing());
        QVERIFY(c.getPoints().empty());
        // The refusal is not remembered: the same cloud reads the same path once there is room.
        QCOMPARE(int(c.setSource(file).linesread), 1000);
    }

    // No source at all is a cloud being defined, not a missing one.
    void emptySource()
    {
        CloudItem c(&doc);
        c.setPoints({ Point(0, 0, -10) });
        QVERIFY(!c.setSource(QString()).refused);
        QVERIFY(!c.isMissing());
        QCOMPARE(c.getSource(), QString());
        // Taking the source away also takes the points away, even those that were set by hand.
        QVERIFY(c.getPoints().empty());
    }

    // The unit takes effect at the next reading, not before, and notifies nobody.
    void distanceUnitAloneDoesNotReread()
    {
        CloudItem c(&doc);
        c.setSource(testsupport::dataPath("cloud_feet.txt"));
        // Metres are the default unit, so the file's -100 is taken as it is.
        QCOMPARE(c.getPoints().at(0).z, -100.0);
        doc.reset();
        c.setDistanceUnit(Units::FOOT);
        QCOMPARE(c.getPoints().at(0).z, -100.0);
        QVERIFY(!doc.notified());
        // The path is the same as before, and still the file has to be read again. A shortcut for
        // an unchanged path would keep the old unit's points.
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
        // Centre and station both move by (100, -200, 30), so their relative position, and with it
        // the effect, stays.
        TOLVANE_COMPARE(c.getGravityEffect(Point(103, -196, 35)), g, 1e-12);
        // G m dz / r^3 for each point, seen from the station (3, 4, 5). The first lies at (7, -4,
        // -105) from it, r^2 = 11090; the second at (-13, 1, -85), r^2 = 7395. Downward counts as
        // positive, so dz enters as 105 and 85.
        const double expected = G * 2e9 * (105.0 / std::pow(7 * 7 + 4 * 4 + 105 * 105, 1.5))
            + G * 2e9 * (85.0 / std::pow(13 * 13 + 1 * 1 + 85 * 85, 1.5));
        TOLVANE_COMPARE(g, expected, 1e-13);
    }
};

// Starts a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCloudItem)
#include "tst_clouditem.moc"
