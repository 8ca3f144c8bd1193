#include "model/memorybudget.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <memory>

using Points = QVector<QVector<double>>;
using Values = QVector<double>;

class TestObservationSetFile : public QObject
{
    Q_OBJECT

    testsupport::TextLog console;

    // One element per logged line, so a comparison covers the order of the messages as well as
    // their text.
    QStringList logLines() const { return console.text().split(QLatin1Char('\n')); }

    // A line of the file as read, in the expected log: logged only when every line read is.
    const QString echomark = QStringLiteral("<echo>");
    // The mark exists only in the expected lists; reader() cuts it off again before it compares.
    QString echo(const QString& line) const { return echomark + line; }

    // Files made by the test itself: pipes, binary and other hostile content.
    QTemporaryDir files;
    // Gives back the path of the new file. The folder is a member, so files made while the rows
    // are built are still there when the rows run.
    QString bytes(const char* name, const QByteArray& content)
    {
        return testsupport::writeBytes(files.path(), QLatin1String(name), content);
    }

private slots:
    // Runs once per data row, not once per pass of the loop in reader(), which therefore clears
    // the log itself.
    void init()
    {
        console.clear();
        Units::displaygravunit = Units::MPS2;
        Units::displaydistanceunit = Units::METER;
    }

    void reader_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("grav");
        QTest::addColumn<int>("distance");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Points>("points");
        QTest::addColumn<Values>("values");
        // Everything logged after the "Reading ..." line: the lines read (marked by echo(), logged
        // only when every line read is logged), the messages and the summary.
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("skipped");
        // Why the whole file is refused; empty when it is read.
        QTest::addColumn<QString>("refusal");

        auto skipped = [](int line, int found) {
            return QStringLiteral("\tline %1: 4 values expected, %2 found").arg(line).arg(found);
        };
        const QString nodataline = QStringLiteral(
            "it holds no data line (x, y, z and gravity as four numbers separated by tabs, with "
            "\".\" as the decimal point)");
        auto refused = [](const QString& reason) {
            return QStringLiteral("\tObservationSet read from file: ") + reason
                + QStringLiteral(".");
        };
        auto notopened = [&refused](const QString& file, const QString& reason) {
            return QStringList { "Observation Set file could not be opened: " + file,
                refused(reason) };
        };
        auto outofrange = [](int line, const QString& value) {
            return QStringLiteral("\tline %1: empirical gravity value \"%2\" out of range (more "
                                  "than 1000 m/s^2). Line skipped.")
                .arg(line)
                .arg(value);
        };
        auto notpoint = [](int line, const QString& fields) {
            return QStringLiteral("\tline %1: \"").arg(line) + fields
                + QStringLiteral("\" Not all point components could be converted to double.");
        };
        auto notvalue = [](int line, const QString& value) {
            return QStringLiteral("\tline %1: empirical gravity value \"").arg(line) + value
                + QStringLiteral("\" could not be converted to double.");
        };
        const int mgal = Units::MGAL, mps2 = Units::MPS2, m = Units::METER, ft = Units::FOOT;

        QTest::newRow("name only")
            << testsupport::dataPath("obs_nameonly.txt") << mgal << m << "" << Points() << Values()
            << QStringList { echo("Only a name"), refused(nodataline) } << 0 << nodataline;
        QTest::newRow("empty file")
            << testsupport::dataPath("obs_empty.txt") << mgal << m << "" << Points() << Values()
            << QStringList { refused("the file is empty") } << 0 << "the file is empty";
        QTest::newRow("trailing empty line")
            << testsupport::dataPath("obs_trailingempty.txt") << mgal << m << "Line 7 north"
            << Points { { 100, 250, -12.5 }, { 150, 250, -12 } } << Values { 3.214e-5, -999999 }
            << QStringList { echo("Line 7 north"), echo("100\t250\t-12.5\t3.214"),
                   echo("150\t250\t-12\t-999999"), echo(""), skipped(4, 1),
                   "obs_trailingempty.txt: 2 points read, 1 line skipped" }
            << 1 << "";
        QTest::newRow("CR LF") << testsupport::dataPath("obs_crlf.txt") << mgal << m
                               << "Line 7 north"
                               << Points { { 100, 250, -12.5 }, { 150, 250, -12 } }
                               << Values { 3.214e-5, -999999 }
                               << QStringList { echo("Line 7 north"),
                                      echo("100\t250\t-12.5\t3.214"),
                                      echo("150\t250\t-12\t-999999"),
                                      "obs_crlf.txt: 2 points read, 0 lines skipped" }
                               << 0 << "";
        // Files from old Macintosh programs end their lines with a lone CR; files edited on
        // several systems mix the three.
        for (const char* file : { "obs_cr.txt", "obs_mixedends.txt" })
            QTest::newRow(file) << testsupport::dataPath(file) << mgal << m << "Line 7 north"
                                << Points { { 100, 250, -12.5 }, { 150, 250, -12 } }
                                << Values { 3.214e-5, -999999 }
                                << QStringList { echo("Line 7 north"),
                                       echo("100\t250\t-12.5\t3.214"),
                                       echo("150\t250\t-12\t-999999"),
                                       QString::fromLatin1(file)
                                           + ": 2 points read, 0 lines skipped" }
                                << 0 << "";
        // A bad line is skipped and the reading goes on with the next one.
        QTest::newRow("trailing tab skips the line")
            << testsupport::dataPath("obs_trailingtab.txt") << mps2 << m << "Tabs"
            << Points { { 1, 2, 3 }, { 9, 10, 11 } } << Values { 4, 12 }
            << QStringList { echo("Tabs"), echo("1\t2\t3\t4"), echo("5\t6\t7\t8\t"), skipped(3, 5),
                   echo("9\t10\t11\t12"), "obs_trailingtab.txt: 2 points read, 1 line skipped" }
            << 1 << "";
        QTest::newRow("no-data marker, mGal")
            << testsupport::dataPath("obs_nodata.txt") << mgal << m << "No data"
            << Points { { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 0 }, { 4, 0, 0 }, { 5, 0, 0 } }
            << Values { -999999, -999999, -999999, -9.999995, -999999 }
            << QStringList { echo("No data"), echo("1\t0\t0\t-999999"), echo("2\t0\t0\t-999999.0"),
                   echo("3\t0\t0\t-9.99999e5"), echo("4\t0\t0\t-999999.5"),
                   echo("5\t0\t0\t -999999 "), "obs_nodata.txt: 5 points read, 0 lines skipped" }
            << 0 << "";
        // The no-data value stays no data; one step beside it in m/s^2 is far out of range.
        QTest::newRow("no-data marker, m/s^2")
            << testsupport::dataPath("obs_nodata.txt") << mps2 << ft << "No data"
            << Points { { 0.3048, 0, 0 }, { 0.6096, 0, 0 }, { 0.9144, 0, 0 }, { 1.524, 0, 0 } }
            << Values { -999999, -999999, -999999, -999999 }
            << QStringList { echo("No data"), echo("1\t0\t0\t-999999"), echo("2\t0\t0\t-999999.0"),
                   echo("3\t0\t0\t-9.99999e5"), echo("4\t0\t0\t-999999.5"),
                   outofrange(5, "-999999.5"), echo("5\t0\t0\t -999999 "),
                   "obs_nodata.txt: 4 points read, 1 line skipped" }
            << 1 << "";
        QTest::newRow("feet and mGal")
            << testsupport::dataPath("obs_feetmgal.txt") << mgal << ft << "Feet"
            << Points { { 3.048, 6.096, -1.524 } } << Values { 0.000015 }
            << QStringList { echo("Feet"), echo("10\t20\t-5\t1.5"),
                   "obs_feetmgal.txt: 1 point read, 0 lines skipped" }
            << 0 << "";
        QTest::newRow("metres and m/s^2") << testsupport::dataPath("obs_feetmgal.txt") << mps2 << m
                                          << "Feet" << Points { { 10, 20, -5 } } << Values { 1.5 }
                                          << QStringList { echo("Feet"), echo("10\t20\t-5\t1.5"),
                                                 "obs_feetmgal.txt: 1 point read, 0 lines skipped" }
                                          << 0 << "";
        // Lines that give a point but no value (or neither) are dropped whole, so every later
        // value stays on its own point; "nan" and "inf" count as unreadable.
        QTest::newRow("unreadable fields")
            << testsupport::dataPath("obs_badfields.txt") << mgal << m << "Bad"
            << Points { { 1, 2, 3 }, { 12, 13, 14 }, { 19, 20, 21 } }
            << Values { 4e-5, 15e-5, 22e-5 }
            << QStringList { echo("Bad"), echo("1\t2\t3\t4"), echo("x\t2\t3\t5"),
                   notpoint(3, "x 2 3"), echo("6\t7\t8\tabc"), notvalue(4, "abc"),
                   echo("%2\t%1\t3\tnan"), notpoint(5, "%2 %1 3"), notvalue(5, "nan"),
                   echo("9\t10\t11\tinf"), notvalue(6, "inf"), echo("12\t13\t14\t15"),
                   echo("16\t17\t18"), skipped(8, 3), echo("19\t20\t21\t22"),
                   "obs_badfields.txt: 3 points read, 5 lines skipped" }
            << 5 << "";
        // Limits of 1e8 m and 1000 m/s^2, in SI after the conversion: 99999999 mGal is just
        // below 1000 m/s^2, and 3e8 ft is 9.144e7 m.
        auto coordinate = [](int line, const QString& x) {
            return QStringLiteral("\tline %1: \"%2 0 0\" Coordinate out of range (more than 1e8 "
                                  "m). Line skipped.")
                .arg(line)
                .arg(x);
        };
        const QStringList rangelines { echo("Range"), echo("0\t0\t0\t1e23"), outofrange(2, "1e23"),
            echo("0\t0\t0\t-1e308"), outofrange(3, "-1e308"), echo("1e8\t-1e8\t0\t99999999"),
            echo("100000001\t0\t0\t1") };
        QTest::newRow("out of range, metres")
            << testsupport::dataPath("obs_outofrange.txt") << mgal << m << "Range"
            << Points { { 1e8, -1e8, 0 }, { 2, 0, 0 } } << Values { 999.99999, -999999 }
            << rangelines
                + QStringList { coordinate(5, "100000001"), echo("3e8\t0\t0\t0"),
                      coordinate(6, "3e8"), echo("0\t0\t0\t100000001"), outofrange(7, "100000001"),
                      echo("2\t0\t0\t-999999"),
                      "obs_outofrange.txt: 2 points read, 5 lines skipped" }
            << 5 << "";
        QTest::newRow("out of range, feet")
            << testsupport::dataPath("obs_outofrange.txt") << mgal << ft << "Range"
            << Points { { 3.048e7, -3.048e7, 0 }, { 30480000.3048, 0, 0 }, { 9.144e7, 0, 0 },
                   { 0.6096, 0, 0 } }
            << Values { 999.99999, 1e-5, 0, -999999 }
            << rangelines
                + QStringList { echo("3e8\t0\t0\t0"), echo("0\t0\t0\t100000001"),
                      outofrange(7, "100000001"), echo("2\t0\t0\t-999999"),
                      "obs_outofrange.txt: 4 points read, 3 lines skipped" }
            << 3 << "";
        QTest::newRow("decimal comma")
            << testsupport::dataPath("obs_decimalcomma.txt") << mgal << m << "" << Points()
            << Values()
            << QStringList { echo("Komma"), echo("1,5\t2,5\t3\t4,1"), notpoint(2, "1,5 2,5 3"),
                   notvalue(2, "4,1"), echo("2,5\t2\t3\t4"), notpoint(3, "2,5 2 3"),
                   refused(nodataline) }
            << 2 << nodataline;
        QTest::newRow("space separated")
            << testsupport::dataPath("obs_spaces.txt") << mgal << m << "" << Points() << Values()
            << QStringList { echo("Spaces"), echo("1 2 3 4"), skipped(2, 1), echo("5 6 7 8"),
                   skipped(3, 1), refused(nodataline) }
            << 2 << nodataline;

        // The first line must read as text, or the file is no observation file at all.
        QByteArray binary;
        for (int i = 0; i < 1024; ++i)
            binary.append(char(i * 7 % 256));
        const QString controls
            = QStringLiteral("its first line holds control characters, so it is not a text file");
        QTest::newRow("binary") << bytes("binary.dat", binary) << mgal << m << "" << Points()
                                << Values()
                                << QStringList { refused("its first line is not UTF-8 text") } << 0
                                << "its first line is not UTF-8 text";
        QTest::newRow("control character in the name")
            << bytes("control.txt", "Na\x01me\n1\t2\t3\t4\n") << mgal << m << "" << Points()
            << Values() << QStringList { refused(controls) } << 0 << controls;
        QTest::newRow("name not UTF-8")
            << bytes("latin1.txt", "Caf\xe9\n1\t2\t3\t4\n") << mgal << m << "" << Points()
            << Values() << QStringList { refused("its first line is not UTF-8 text") } << 0
            << "its first line is not UTF-8 text";
        QTest::newRow("UTF-8 name with a tab and a byte order mark")
            << bytes("utf8.txt", "\xef\xbb\xbfLinje \xc3\xb8st\tB\n1\t2\t3\t4\n") << mps2 << m
            << QString::fromUtf8("Linje \xc3\xb8st\tB") << Points { { 1, 2, 3 } } << Values { 4 }
            << QStringList { echo(QString::fromUtf8("Linje \xc3\xb8st\tB")), echo("1\t2\t3\t4"),
                   "utf8.txt: 1 point read, 0 lines skipped" }
            << 0 << "";
        const QString longname(1500, QLatin1Char('n'));
        QTest::newRow("long name cut")
            << bytes("long.txt", longname.toLatin1() + "\n1\t2\t3\t4\n") << mps2 << m
            << QString(1000, QLatin1Char('n')) << Points { { 1, 2, 3 } } << Values { 4 }
            << QStringList { echo(longname),
                   "\tObservationSet read from file: name cut to 1000 characters (it had 1500).",
                   echo("1\t2\t3\t4"), "long.txt: 1 point read, 0 lines skipped" }
            << 0 << "";
        // A line longer than a megabyte is skipped without being held or echoed; one of a megabyte
        // of tabs is split no further than its fifth field, and skipped as any line of five.
        QByteArray longline;
        while (longline.size() < 2 * 1024 * 1024)
            longline += "1.5\t";
        QTest::newRow("line longer than 1 MB")
            << bytes("longline.txt", "Long\n1\t2\t3\t4\n" + longline + "\n5\t6\t7\t8\n") << mps2
            << m << "Long" << Points { { 1, 2, 3 }, { 5, 6, 7 } } << Values { 4, 8 }
            << QStringList { echo("Long"), echo("1\t2\t3\t4"),
                   "\tObservationSet read from file: line 3 is longer than 1048576 bytes. Line "
                   "skipped.",
                   echo("5\t6\t7\t8"), "longline.txt: 2 points read, 1 line skipped" }
            << 1 << "";
        const QByteArray tabs(1000000, '\t');
        QTest::newRow("a million tabs")
            << bytes("tabs.txt", "Tabs\n" + tabs + "\n5\t6\t7\t8\n") << mps2 << m << "Tabs"
            << Points { { 5, 6, 7 } } << Values { 8 }
            << QStringList { echo("Tabs"), echo(QString::fromLatin1(tabs)),
                   "\tline 2: 4 values expected, 1000001 found", echo("5\t6\t7\t8"),
                   "tabs.txt: 1 point read, 1 line skipped" }
            << 1 << "";
        // A name line longer than that keeps its start, as any long name; its length is counted
        // in passing (two-byte characters here, one UTF-16 unit each).
        QByteArray longfirst;
        while (longfirst.size() < 3 * 1024 * 1024)
            longfirst += "\xc3\xb8";
        const QString oslash = QString::fromUtf8("\xc3\xb8");
        QTest::newRow("name line longer than 1 MB")
            << bytes("longfirst.txt", longfirst + "\n1\t2\t3\t4\n") << mps2 << m
            << oslash.repeated(1000) << Points { { 1, 2, 3 } } << Values { 4 }
            << QStringList { echo(oslash.repeated(1024 * 1024 / 2)),
                   QStringLiteral("\tObservationSet read from file: name cut to 1000 characters "
                                  "(it had %1).")
                       .arg(longfirst.size() / 2),
                   echo("1\t2\t3\t4"), "longfirst.txt: 1 point read, 0 lines skipped" }
            << 0 << "";

        // Only regular files are opened: a pipe would block, a device never ends.
        QTest::newRow("missing file")
            << testsupport::dataPath("obs_does_not_exist.txt") << mgal << m << "" << Points()
            << Values()
            << notopened(testsupport::dataPath("obs_does_not_exist.txt"), "the file does not exist")
            << 0 << "the file does not exist";
        const QString pipe = testsupport::makeNamedPipe(files.path(), "pipe.txt");
        QTest::newRow("named pipe") << pipe << mgal << m << "" << Points() << Values()
                                    << notopened(pipe, "it is a named pipe, not a regular file")
                                    << 0 << "it is a named pipe, not a regular file";
        QTest::newRow("device") << "/dev/zero" << mgal << m << "" << Points() << Values()
                                << notopened("/dev/zero", "it is a device, not a regular file") << 0
                                << "it is a device, not a regular file";
        QTest::newRow("folder") << files.path() << mgal << m << "" << Points() << Values()
                                << notopened(files.path(), "it is a folder, not a file") << 0
                                << "it is a folder, not a file";
    }

    // Read once logging every line read and once as by default: the same points, values and
    // messages, and the lines read only in the first log. Read from the file's content as a
    // chosen file is, everything is the same again; a file that is not even opened is refused
    // there, for the same reason in the same words.
    void reader()
    {
        QFETCH(QString, file);
        QFETCH(int, grav);
        QFETCH(int, distance);
        QFETCH(Points, points);
        QFETCH(Values, values);
        QFETCH(QStringList, log);
        QFETCH(int, skipped);
        QFETCH(QString, refusal);
        QVERIFY(!file.isEmpty());
        QVERIFY(!LogSink::echoLines());

        for (const bool fromcontent : { false, true }) {
            for (const bool echoing : { true, false }) {
                console.clear();
                LogSink::setEchoLines(echoing);
                std::unique_ptr<QIODevice> content;
                if (fromcontent) {
                    ReadResult opened;
                    content = ObservationSet::openContent(file, &opened);
                    if (!content) {
                        LogSink::setEchoLines(false);
                        QVERIFY(opened.refused);
                        QCOMPARE(opened.reason, refusal);
                        QCOMPARE(logLines(), log);
                        continue;
                    }
                }
                // Odd display settings (2 is out of range, as a project file may hold) must come
                // back untouched.
                Units::displaygravunit = 2;
                Units::displaydistanceunit = Units::FOOT;
                const auto set = content
                    ? std::make_unique<ObservationSet>(file, *content, Units::GravityUnit(grav),
                        Units::DistanceUnit(distance), nullptr)
                    : std::make_unique<ObservationSet>(
                        file, Units::GravityUnit(grav), Units::DistanceUnit(distance), nullptr);
                LogSink::setEchoLines(false);
                QCOMPARE(Units::displaygravunit, 2);
                QCOMPARE(Units::displaydistanceunit, int(Units::FOOT));

                QTEST(set->getName(), "name");
                QCOMPARE(set->getSourceFile(), file);
                QVERIFY(set->hasUnits());
                QCOMPARE(set->isValid(), !points.isEmpty());
                QCOMPARE(set->isMissing(), !refusal.isEmpty());
                QCOMPARE(set->lastRead().refused, !refusal.isEmpty());
                QCOMPARE(set->lastRead().reason, refusal);
                QCOMPARE(set->lastRead().linesskipped, skipped);
                QCOMPARE(set->lastRead().linesread, points.size());
                QCOMPARE(set->getSize(), points.size());
                QCOMPARE(int(set->getEmpGravityVals().size()), values.size());
                const std::vector<Point> got = set->getPoints();
                for (int i = 0; i < points.size(); ++i) {
                    TOLVANE_COMPARE(got[i].x, points[i][0], 1e-14);
                    TOLVANE_COMPARE(got[i].y, points[i][1], 1e-14);
                    TOLVANE_COMPARE(got[i].z, points[i][2], 1e-14);
                    const double v = set->getEmpGravityVals()[i];
                    if (values[i] == ObservationSet::nodata)
                        QCOMPARE(v, ObservationSet::nodata); // exact: the marker is never converted
                    else if (values[i] == 0)
                        QCOMPARE(v, 0.0);
                    else
                        TOLVANE_COMPARE(v, values[i], 1e-14);
                }
                // One row per point even without bodies.
                QCOMPARE(int(set->gravityEffects().size()), points.size());

                QStringList expected { QStringLiteral("Reading Observation Set from file ") + file
                    + QStringLiteral(" ...") };
                for (const QString& line : log) {
                    if (!line.startsWith(echomark))
                        expected << line;
                    else if (echoing)
                        expected << line.mid(echomark.size());
                }
                QCOMPARE(logLines(), expected);
            }
        }
    }

    // A file whose points would not fit in the memory available is refused before it is read,
    // and the set keeps what it had.
    void fileLargerThanMemoryIsRefused()
    {
        QStringList lines;
        for (int i = 0; i < 1000; ++i)
            lines << QStringLiteral("%1\t0\t0\t1").arg(i);
        const QString file
            = testsupport::writeObservationFile(files.path(), "many.txt", "Many", lines);
        // Read without a limit first, so the set has 1000 points to lose.
        ObservationSet set(file, Units::MGAL, Units::METER, nullptr);
        QCOMPARE(set.getSize(), 1000);
        // 1000 points take tens of kilobytes.
        MemoryBudget::setLimit(4096);
        const ReadResult r = set.initializeFromFile(file);
        // Lifted before the checks, which may return early; 0 takes the limit off, and the last
        // read of this test needs that.
        MemoryBudget::setLimit(0);
        QVERIFY(r.refused);
        // The file could be read but was turned down for its size. notreadable is kept for a file
        // that cannot be opened, as at the end of the next test.
        QVERIFY(!r.notreadable);
        QVERIFY2(r.reason.contains(QLatin1String("MB of memory")), qPrintable(r.reason));
        QVERIFY(console.text().contains(r.reason));
        QCOMPARE(set.getSize(), 1000);
        QVERIFY(set.isValid());
        QVERIFY(!set.isMissing());
        // With room, the same file reads.
        QVERIFY(!set.initializeFromFile(file).refused);
    }

    // A chosen file whose bytes would not fit in memory is not held but given open, and its
    // reading refuses it for its points as the reading of the file does, in the same words.
    void chosenFileLargerThanMemoryStaysInTheFile()
    {
        QStringList lines;
        for (int i = 0; i < 1000; ++i)
            lines << QStringLiteral("%1\t7000000\t250\t-12.5").arg(500000 + i);
        const QString file
            = testsupport::writeObservationFile(files.path(), "utm.txt", "UTM line", lines);
        MemoryBudget::setLimit(4096);
        ReadResult opened;
        const std::unique_ptr<QIODevice> content = ObservationSet::openContent(file, &opened);
        const ReadResult byfile
            = ObservationSet(file, Units::MGAL, Units::METER, nullptr).lastRead();
        ObservationSet set(file, *content, Units::MGAL, Units::METER, nullptr);
        MemoryBudget::setLimit(0);
        QVERIFY(!opened.refused);
        auto* held = qobject_cast<QFile*>(content.get());
        QVERIFY(held);
        QCOMPARE(held->fileName(), file);
        QVERIFY(byfile.refused);
        QVERIFY2(byfile.reason.contains(QLatin1String("MB of memory")), qPrintable(byfile.reason));
        QCOMPARE(set.lastRead().reason, byfile.reason);
        QVERIFY(set.isMissing());
        // With room, the same content reads.
        ObservationSet again(file, *content, Units::MGAL, Units::METER, nullptr);
        QCOMPARE(again.getSize(), 1000);
        QCOMPARE(again.getName(), QStringLiteral("UTM line"));
        QCOMPARE(again.pointList().back().x, 500999.0);
    }

    void rereadReplacesEverything()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.txt"));
        QFile::copy(testsupport::dataPath("obs_trailingempty.txt"), path);
        ObservationSet set(path, Units::MGAL, Units::METER, nullptr);
        QCOMPARE(set.getSize(), 2);

        QFile::remove(path);
        QFile::copy(testsupport::dataPath("obs_feetmgal.txt"), path);
        set.initializeFromFile(path);
        // The stored units (mGal, metres) are used again, not the display units.
        QCOMPARE(set.getName(), QStringLiteral("Feet"));
        QCOMPARE(set.getSize(), 1);
        TOLVANE_COMPARE(set.getPoints()[0].x, 10.0, 1e-15);
        TOLVANE_COMPARE(set.getEmpGravityVals()[0], 1.5e-5, 1e-14);

        // A file that is refused, or gone, takes nothing away from what the set holds.
        QFile::remove(path);
        QVERIFY(!testsupport::writeBytes(dir.path(), "set.txt", "Spaces\n1 2 3 4\n").isEmpty());
        QVERIFY(set.initializeFromFile(path).refused);
        QFile::remove(path);
        const ReadResult gone = set.initializeFromFile(path);
        QVERIFY(gone.refused);
        QVERIFY(gone.notreadable);
        QCOMPARE(set.getName(), QStringLiteral("Feet"));
        QCOMPARE(set.getSize(), 1);
        TOLVANE_COMPARE(set.getEmpGravityVals()[0], 1.5e-5, 1e-14);
        QVERIFY(set.isValid());
        QVERIFY(!set.isMissing());
    }
};

QTEST_GUILESS_MAIN(TestObservationSetFile)
#include "tst_observationsetfile.moc"
