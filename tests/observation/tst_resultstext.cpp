/*
 * Pins down, character for character, the text that ResultsText::build makes from rows and
 * options: a header line, two unit lines, the nodata line, the column names, then one line per
 * point. Each table slot ending in _data fills rows that Qt Test feeds one at a time to the slot
 * of the same name without the suffix, which builds Options and compares whole strings. The
 * optional columns have tests of their own, and the order is station, x, y, z, emp, mod, reg, res.
 * The number format that those lines rely on is checked by itself at the end.
 */
#include "observation/resultstext.h"
#include <QtTest>

using Rows = std::vector<ResultsText::Row>;
// The test tables keep their cells as QVariant, so the row list is declared as a metatype here,
// ahead of the addColumn<Rows> and QFETCH(Rows, ...) that use it.
Q_DECLARE_METATYPE(Rows)

// The text of a results file from numbers in display units and the dialog's options.
class TestResultsText : public QObject
{
    Q_OBJECT

private:
    // Sets the five fields that the plain table shows. The regional value and the station id keep
    // their defaults, so the tests that need them assign them on the finished rows.
    static ResultsText::Row row(
        double x, double y, double z, std::optional<double> measured, double modelled)
    {
        ResultsText::Row r;
        r.x = x;
        r.y = y;
        r.z = z;
        r.measured = measured;
        r.modelled = modelled;
        return r;
    }

    // Two points in metres and mGal, the second without a measurement.
    static Rows example()
    {
        return { row(0, 0, -10, 1.25, 1.3125), row(100, 0, -10, std::nullopt, 0.8) };
    }

    // The heading for the five plain columns only; tests with more columns spell out their own. It
    // is joined with + and not with arg(), so a delimiter or nodata text such as "%1" goes into
    // the expected text unchanged.
    static QString headingLines(const QString& d, const QString& nodata)
    {
        return QStringLiteral("Gravity results for \"A\"\nLength unit: m\nAcceleration unit: mGal\n"
                              "Nodata value: ")
            + nodata + QStringLiteral("\nx") + d + "y" + d + "z" + d + "emp" + d + "mod\n";
    }

    // The order of the cells streamed here has to match the order of the addColumn calls in
    // build_data. Qt Test checks the type of a cell but not its meaning, so two swapped QString
    // cells would pass unnoticed into the wrong option.
    static void addRow(const char* name, const QString& header, const QString& delimiter,
        const QString& nodata, const QString& distanceunit, const QString& gravityunit,
        const Rows& rows, const QString& expected)
    {
        QTest::newRow(name) << header << delimiter << nodata << distanceunit << gravityunit << rows
                            << expected;
    }

private slots:
    void build_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("nodata");
        QTest::addColumn<QString>("distanceunit");
        QTest::addColumn<QString>("gravityunit");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("expected");

        const QString header = QStringLiteral("Gravity results for \"A\"");
        const QString m = QStringLiteral("m");
        const QString mgal = QStringLiteral("mGal");
        const QString nodata = QStringLiteral("-999999");

        addRow("tab", header, "\t", nodata, m, mgal, example(),
            headingLines("\t", nodata)
                + "0\t0\t-10\t1.25\t1.3125\n"
                  "100\t0\t-10\t-999999\t0.8\n");
        addRow("semicolon", header, ";", nodata, m, mgal, example(),
            headingLines(";", nodata)
                + "0;0;-10;1.25;1.3125\n"
                  "100;0;-10;-999999;0.8\n");
        addRow("comma", header, ",", nodata, m, mgal, example(),
            headingLines(",", nodata)
                + "0,0,-10,1.25,1.3125\n"
                  "100,0,-10,-999999,0.8\n");
        addRow("space", header, " ", nodata, m, mgal, example(),
            headingLines(" ", nodata)
                + "0 0 -10 1.25 1.3125\n"
                  "100 0 -10 -999999 0.8\n");
        addRow("two characters", header, " | ", nodata, m, mgal, example(),
            headingLines(" | ", nodata)
                + "0 | 0 | -10 | 1.25 | 1.3125\n"
                  "100 | 0 | -10 | -999999 | 0.8\n");
        // With no delimiter the fields simply run together: 0, 0, -10, 1.25 and 1.3125 give
        // "00-101.251.3125".
        addRow("empty delimiter", header, "", nodata, m, mgal, example(),
            headingLines("", nodata)
                + "00-101.251.3125\n"
                  "1000-10-9999990.8\n");
        // A delimiter that looks like a QString::arg place marker must come out as typed. Between
        // 0 and 0 it gives "0%10", and before 1.25 it gives "%11.25", where chained arg() calls
        // would see the markers %10 and %11 and replace them.
        addRow("delimiter %1", header, "%1", nodata, m, mgal, example(),
            headingLines("%1", nodata)
                + "0%10%1-10%11.25%11.3125\n"
                  "100%10%1-10%1-999999%10.8\n");
        // Two markers in descending order, which would show up a substitution that fills the
        // lowest number first and then reads its own output again.
        addRow("delimiter %2%1", header, "%2%1", nodata, m, mgal, example(),
            headingLines("%2%1", nodata)
                + "0%2%10%2%1-10%2%11.25%2%11.3125\n"
                  "100%2%10%2%1-10%2%1-999999%2%10.8\n");

        // An empty nodata text leaves an empty field and not a missing one: "100,0,-10,,0.8" still
        // has five columns. The nodata line of the heading then ends after its colon and blank.
        addRow("nodata empty", header, ",", "", m, mgal, example(),
            headingLines(",", "")
                + "0,0,-10,1.25,1.3125\n"
                  "100,0,-10,,0.8\n");
        addRow("nodata words", header, ",", "n/a", m, mgal, example(),
            headingLines(",", "n/a")
                + "0,0,-10,1.25,1.3125\n"
                  "100,0,-10,n/a,0.8\n");
        // The nodata text is user input just as the delimiter is, so a marker in it has to survive
        // both in the heading and in the row without a measurement.
        addRow("nodata %1", header, ",", "%1", m, mgal, example(),
            headingLines(",", "%1")
                + "0,0,-10,1.25,1.3125\n"
                  "100,0,-10,%1,0.8\n");
        addRow("nodata %9 and %1", header, ",", "%9 and %1", m, mgal, example(),
            headingLines(",", "%9 and %1")
                + "0,0,-10,1.25,1.3125\n"
                  "100,0,-10,%9 and %1,0.8\n");

        // The header is written as plain text: tags and the ampersand are not escaped, and the
        // marker is not filled in. With no rows, the output ends after the column names.
        addRow("header with markup and %1", "<b>%1</b> & more", "\t", nodata, m, mgal, {},
            "<b>%1</b> & more\nLength unit: m\nAcceleration unit: mGal\nNodata value: -999999\n"
            "x\ty\tz\temp\tmod\n");
        // An empty header still takes up its line, so the units stay on the second and third lines
        // whatever the header is.
        addRow("empty header", "", "\t", nodata, m, mgal, {},
            "\nLength unit: m\nAcceleration unit: mGal\nNodata value: -999999\n"
            "x\ty\tz\temp\tmod\n");
        addRow("no points", header, "\t", nodata, m, mgal, {}, headingLines("\t", nodata));

        // 100 m and 10 m in feet, 1.25 and 1.3125 mGal and 0.8 mGal in m/s^2.
        addRow("feet and m/s^2", header, "\t", nodata, "ft", "m/s^2",
            { row(0, 0, -10 / 0.3048, 1.25e-5, 1.3125e-5),
                row(100 / 0.3048, 0, -10 / 0.3048, std::nullopt, 8e-6) },
            "Gravity results for \"A\"\nLength unit: ft\nAcceleration unit: m/s^2\n"
            "Nodata value: -999999\nx\ty\tz\temp\tmod\n"
            "0\t0\t-32.8083989501\t1.25e-05\t1.3125e-05\n"
            "328.083989501\t0\t-32.8083989501\t-999999\t8e-06\n");
        // A measured value that happens to read like the nodata text is still a number.
        addRow("measured -999999 in display units", header, "\t", "none", m, mgal,
            { row(1, 2, 3, -999999, 4) }, headingLines("\t", "none") + "1\t2\t3\t-999999\t4\n");
    }

    // Residual, regional and stations are left unset, so this also checks that those columns are
    // absent by default. The unit names only label the heading: the feet row passes coordinates
    // already divided by 0.3048 and expects the same numbers back.
    void build()
    {
        QFETCH(QString, header);
        QFETCH(QString, delimiter);
        QFETCH(QString, nodata);
        QFETCH(QString, distanceunit);
        QFETCH(QString, gravityunit);
        QFETCH(Rows, rows);
        QFETCH(QString, expected);
        ResultsText::Options options;
        options.header = header;
        options.delimiter = delimiter;
        options.nodata = nodata;
        options.distanceunit = distanceunit;
        options.gravityunit = gravityunit;
        QCOMPARE(ResultsText::build(options, rows), expected);
    }

    // The residual column, when asked for: measured - modelled, the nodata text where nothing was
    // measured. 1.25 - 1.3125 = -0.0625; 2 - 2.5 = -0.5.
    void residualColumn_data()
    {
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("nodata");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("expected");
        // Stops before the nodata value because the rows below differ in it; each appends its own
        // value and then the column names.
        const QString heading
            = QStringLiteral("H\nLength unit: m\nAcceleration unit: mGal\nNodata value: ");
        // The second point has a modelled value of 0.8 but no measurement, so both emp and res
        // show the nodata text, and res does not become -0.8.
        QTest::newRow("tab") << "\t"
                             << "-999999" << example()
                             << heading
                + "-999999\nx\ty\tz\temp\tmod\tres\n"
                  "0\t0\t-10\t1.25\t1.3125\t-0.0625\n"
                  "100\t0\t-10\t-999999\t0.8\t-999999\n";
        QTest::newRow("comma, nodata words")
            << ","
            << "n/a" << Rows { row(1, 2, 3, 2, 2.5), row(4, 5, 6, std::nullopt, 1) }
            << heading
                + "n/a\nx,y,z,emp,mod,res\n"
                  "1,2,3,2,2.5,-0.5\n"
                  "4,5,6,n/a,1,n/a\n";
        // The res column is named even when there is no point to fill it.
        QTest::newRow("no points")
            << "\t"
            << "-999999" << Rows {} << heading + "-999999\nx\ty\tz\temp\tmod\tres\n";
    }

    void residualColumn()
    {
        QFETCH(QString, delimiter);
        QFETCH(QString, nodata);
        QFETCH(Rows, rows);
        QFETCH(QString, expected);
        ResultsText::Options options;
        options.header = QStringLiteral("H");
        options.delimiter = delimiter;
        options.nodata = nodata;
        options.distanceunit = QStringLiteral("m");
        options.gravityunit = QStringLiteral("mGal");
        options.residual = true;
        QCOMPARE(ResultsText::build(options, rows), expected);
    }

    // A set with a regional writes it after the modelled value, and the residual leaves it out:
    // 1.25 - 1.3125 - 0.5 = -0.5625; 2 - 2.5 - (-1.25) = 0.75.
    void regionalColumn_data()
    {
        QTest::addColumn<bool>("residual");
        QTest::addColumn<QString>("expected");
        const QString heading
            = QStringLiteral("H\nLength unit: m\nAcceleration unit: mGal\nNodata value: -999999\n");
        // The middle point has a regional of 0.25 but no measurement: reg is still written, and
        // only emp and res fall back to the nodata text.
        QTest::newRow("with residual") << true
                                       << heading
                + "x\ty\tz\temp\tmod\treg\tres\n"
                  "512000\t7034000\t310\t1.25\t1.3125\t0.5\t-0.5625\n"
                  "512500\t7034000\t312\t-999999\t0.8\t0.25\t-999999\n"
                  "513000\t7034000\t315\t2\t2.5\t-1.25\t0.75\n";
        // The regional column depends on its own option, not on the residual: dropping res leaves
        // the other columns as they were.
        QTest::newRow("without") << false
                                 << heading
                + "x\ty\tz\temp\tmod\treg\n"
                  "512000\t7034000\t310\t1.25\t1.3125\t0.5\n"
                  "512500\t7034000\t312\t-999999\t0.8\t0.25\n"
                  "513000\t7034000\t315\t2\t2.5\t-1.25\n";
    }
    void regionalColumn()
    {
        QFETCH(bool, residual);
        QFETCH(QString, expected);
        // The row helper takes no regional, so the three values are set afterwards, by index, in
        // the order that the expected lines list them.
        Rows rows { row(512000, 7034000, 310, 1.25, 1.3125),
            row(512500, 7034000, 312, std::nullopt, 0.8), row(513000, 7034000, 315, 2, 2.5) };
        rows[0].regional = 0.5;
        rows[1].regional = 0.25;
        rows[2].regional = -1.25;
        ResultsText::Options options;
        options.header = QStringLiteral("H");
        options.delimiter = QStringLiteral("\t");
        options.nodata = QStringLiteral("-999999");
        options.distanceunit = QStringLiteral("m");
        options.gravityunit = QStringLiteral("mGal");
        options.residual = residual;
        options.regional = true;
        QCOMPARE(ResultsText::build(options, rows), expected);
    }

    // A set whose file names its stations writes them first; an id holding the delimiter or a
    // quote is quoted, as a CSV reader (and the import) expects.
    void stationColumn_data()
    {
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("expected");
        const QString heading
            = QStringLiteral("H\nLength unit: m\nAcceleration unit: mGal\nNodata value: -999999\n");
        // Quoting depends on the delimiter in use. The comma in "1002, north" is harmless between
        // tabs, so that id stays bare, while the id with quotes is wrapped and its quotes doubled
        // under either delimiter.
        QTest::newRow("tab") << "\t"
                             << heading
                + "station\tx\ty\tz\temp\tmod\n"
                  "GR-0101\t500100.5\t7123456.5\t312.5\t1.25\t1.3125\n"
                  "1002, north\t500150\t7123460.25\t313\t-999999\t0.8\n"
                  "\"\"\"Q\"\" 3\"\t500200\t7123464\t313.5\t2\t2.5\n";
        // Here the comma would split the second id into two fields, so it is quoted too; "GR-0101"
        // holds neither a comma nor a quote and stays bare.
        QTest::newRow("comma") << ","
                               << heading
                + "station,x,y,z,emp,mod\n"
                  "GR-0101,500100.5,7123456.5,312.5,1.25,1.3125\n"
                  "\"1002, north\",500150,7123460.25,313,-999999,0.8\n"
                  "\"\"\"Q\"\" 3\",500200,7123464,313.5,2,2.5\n";
    }
    void stationColumn()
    {
        QFETCH(QString, delimiter);
        QFETCH(QString, expected);
        Rows rows { row(500100.5, 7123456.5, 312.5, 1.25, 1.3125),
            row(500150, 7123460.25, 313, std::nullopt, 0.8), row(500200, 7123464, 313.5, 2, 2.5) };
        rows[0].station = QStringLiteral("GR-0101");
        rows[1].station = QStringLiteral("1002, north");
        rows[2].station = QStringLiteral("\"Q\" 3");
        ResultsText::Options options;
        options.header = QStringLiteral("H");
        options.delimiter = delimiter;
        options.nodata = QStringLiteral("-999999");
        options.distanceunit = QStringLiteral("m");
        options.gravityunit = QStringLiteral("mGal");
        options.stations = true;
        QCOMPARE(ResultsText::build(options, rows), expected);
    }

    void number_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << -10.0 << "-10";
        QTest::newRow("trailing zeros dropped") << 2.50 << "2.5";
        QTest::newRow("one third, 12 digits") << 1.0 / 3 << "0.333333333333";
        QTest::newRow("two thirds, rounded") << 2.0 / 3 << "0.666666666667";
        // The lower edge of decimal notation: a decimal exponent of -4 is still written out, while
        // -5 in the next row switches to exponent form, with at least two exponent digits.
        QTest::newRow("1e-4 stays decimal") << 1e-4 << "0.0001";
        QTest::newRow("below 1e-4 in exponent form") << 1.234e-5 << "1.234e-05";
        QTest::newRow("1e-9") << 1e-9 << "1e-09";
        // The upper edge: twelve significant digits are kept, so a number with twelve digits
        // before the point is still written in full, and 1e12, which needs thirteen, is not.
        QTest::newRow("12 digits stay decimal") << 123456789012.0 << "123456789012";
        QTest::newRow("1e12 in exponent form") << 1e12 << "1e+12";
        // The thirteenth digit is lost: 1234567890123 comes out as 1.23456789012e+12, which is 3
        // less. The coordinates used above, such as 7123460.25 with nine digits, stay well within
        // the limit.
        QTest::newRow("13 digits rounded") << 1234567890123.0 << "1.23456789012e+12";
    }

    void number()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(ResultsText::number(value), text);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The class is declared in a
// .cpp file, which is why its moc output has to be included below.
QTEST_GUILESS_MAIN(TestResultsText)
#include "tst_resultstext.moc"
