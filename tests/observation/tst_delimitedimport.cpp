/*
 * Checks the import of delimited survey text from guess to finished observation sets. Each test
 * feeds a small text through the same path: a recipe is guessed from the first lines, the stations
 * are read with it, and both results are turned into one-line strings that are compared with the
 * expected ones. The same text is often passed in several forms (a list of lines, a file on disk,
 * an open device), and these must agree. The tests share no state: each builds its own buffer,
 * temporary directory and log. A device that has been looked at for a guess is set back to its
 * start before stations are read from it.
 */
#include "model/linereader.h"
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Survey files as contractors and processing packages deliver them: the recipe guessed from
// their first lines, and the stations read with it.
namespace {

// The buffer lives only for this call, so the returned data must hold everything by value. Text
// mode makes the reader see what it sees of a file opened as text: CR LF arrives as a plain LF.
DelimitedData read(const QByteArray& text, const ImportRecipe& r)
{
    QBuffer b;
    b.setData(text);
    b.open(QIODevice::ReadOnly | QIODevice::Text);
    return readDelimited(b, r);
}

// Only CR LF is folded here, so a lone CR stays inside its line; tests with such line ends guess
// from a file instead. A text ending in a line end gives an empty last string, which the guess has
// to tolerate.
QStringList linesOf(const QByteArray& text)
{
    QString s = QString::fromUtf8(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s.split(QLatin1Char('\n'));
}

// The recipe as one line: delimiter, header lines, decimal comma, columns x y z value line,
// units, and the station column and elevation unit where there are.
QString describe(const ImportRecipe& r)
{
    // Indexed by the enum's number, so the order here must follow that of ImportRecipe's
    // delimiters. A new delimiter needs its word at the same place, or the index runs past the
    // array.
    const char* delimiters[] = { "comma", "semicolon", "tab", "blanks" };
    // Each arg() fills the lowest marker still open, so the order of the calls below is the order
    // of the fields. The gravity unit indexes its list as the delimiter does. The last two fields
    // are empty when they do not apply; " z-ft" appears when the elevation unit differs from the
    // distance unit, so a file wholly in feet shows only "ft".
    return QStringLiteral("%1 header=%2%3 x=%4 y=%5 z=%6 value=%7 line=%8 %9 %10%11%12")
        .arg(QLatin1String(delimiters[r.delimiter]))
        .arg(r.headerLines)
        .arg(r.decimalComma ? QStringLiteral(" decimal-comma") : QString())
        .arg(r.xColumn)
        .arg(r.yColumn)
        .arg(r.zColumn)
        .arg(r.valueColumn)
        .arg(r.lineColumn)
        .arg(r.distanceUnit == Units::FOOT ? "ft" : "m")
        .arg(QStringList { "m/s^2", "mGal", "uGal", "gu" }.at(r.gravityUnit))
        .arg(r.stationColumn >= 0 ? QStringLiteral(" station=%1").arg(r.stationColumn) : QString())
        .arg(r.zUnit() != r.distanceUnit ? QStringLiteral(" z-ft") : QString());
}

// Each line of stations as "name: x,y,z=value; ..." with values in mGal, each station's id
// before it ("A1@x,y,z=value") where the file names them.
QStringList describe(const DelimitedData& d)
{
    // Relies on values running parallel to points, and on stations being either empty or one for
    // each point. Ten significant digits keep a coordinate such as 7123456.5 whole and hide the
    // rounding noise of the unit conversions.
    QStringList out;
    for (const ImportedLine& l : d.lines) {
        QStringList points;
        for (size_t i = 0; i < l.points.size(); ++i) {
            // Values are held in m/s^2, so 1e5 turns them into mGal: 12.5 gu is 1.25e-5 m/s^2 and
            // prints as 1.25. The nodata mark is compared before the scaling, since a scaled mark
            // would no longer match.
            const double v = l.values[i];
            const QString id = l.stations.isEmpty() ? QString() : l.stations.at(i) + "@";
            points << id
                    + QStringLiteral("%1,%2,%3=%4")
                          .arg(l.points[i].x, 0, 'g', 10)
                          .arg(l.points[i].y, 0, 'g', 10)
                          .arg(l.points[i].z, 0, 'g', 10)
                          .arg(v == ObservationSet::nodata ? QStringLiteral("none")
                                                           : QString::number(v * 1e5, 'g', 10));
        }
        // A file without a line column has an empty line name, which is why many expected strings
        // begin with a bare colon.
        out << l.line + QStringLiteral(": ") + points.join(QStringLiteral("; "));
    }
    return out;
}

}

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the rows for
// the slot of the same name without that ending. The names must therefore stay in pairs, and the
// types in QFETCH must match those in addColumn.
class TestDelimitedImport : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds the file's text, the recipe expected from it, its stations and the number of
    // lines skipped. The recipe is compared first, so a wrong guess shows up as such and not as
    // odd stations.
    void realFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("recipe");
        QTest::addColumn<QStringList>("stations");
        QTest::addColumn<int>("skipped");

        QTest::newRow("contractor's CSV with units")
            << QByteArray("Station,Easting (m),Northing (m),Elevation (m),Bouguer (mGal)\n"
                          "A1,500100.5,7123456.5,12.5,-3.25\n"
                          "A2,500150,7123456.5,13,-3.5\n")
            << "comma header=1 x=1 y=2 z=3 value=4 line=-1 m mGal station=0"
            << QStringList { ": A1@500100.5,7123456.5,12.5=-3.25; A2@500150,7123456.5,13=-3.5" }
            << 0;
        // Both lines without numbers count as header, hence header=2. With semicolons between the
        // cells a comma can only belong to a number, so "1000,5" is 1000.5 and not two cells.
        QTest::newRow("European export: semicolons, decimal commas")
            << QByteArray("Rechtswert;Hochwert;Höhe;Schwere\nx;y;z;g\n"
                          "1000,5;2000;10,25;0,125\n1001;2000;10;0,5\n")
            << "semicolon header=2 decimal-comma x=0 y=1 z=2 value=3 line=-1 m mGal"
            << QStringList { ": 1000.5,2000,10.25=0.125; 1001,2000,10=0.5" } << 0;
        QTest::newRow("whitespace columns, comments and a line column")
            << QByteArray("# processed 2026-11-02\n"
                          "LINE      X        Y       ELEV     FAA\n"
                          "  10    100.0    200.0    5.0    1.5\n"
                          "# tie\n"
                          "  10    110.0    200.0    5.0    1.6\n"
                          "  20    100.0    300.0    6.0    *\n"
                          "  10    120.0    200.0    5.0    1.7\n")
            << "blanks header=1 x=1 y=2 z=3 value=4 line=0 m mGal"
            << QStringList { "10: 100,200,5=1.5; 110,200,5=1.6; 120,200,5=1.7",
                   "20: 100,300,6=none" }
            << 0;
        QTest::newRow("tabs without header") << QByteArray("0\t0\t0\t1\n10\t0\t0\t2\n")
                                             << "tab header=0 x=0 y=1 z=2 value=3 line=-1 m mGal"
                                             << QStringList { ": 0,0,0=1; 10,0,0=2" } << 0;
        // The byte order mark must not become part of the first name, or "x" would not be
        // recognised. A missing value keeps its station, while a bad coordinate ("oops") drops the
        // line and counts as the one skipped. Without an elevation column z is 0, and 500 uGal
        // prints as 0.5 mGal.
        QTest::newRow("empty and * cells, a bad line, BOM and CRLF")
            << QByteArray("\xEF\xBB\xBFx,y,gravity (uGal)\r\n1,2,500\r\n3,4,\r\n5,6,*\r\n"
                          "7,oops,1\r\n9,10,1000\r\n")
            << "comma header=1 x=0 y=1 z=-1 value=2 line=-1 m uGal"
            << QStringList { ": 1,2,0=0.5; 3,4,0=none; 5,6,0=none; 9,10,0=1" } << 1;
        // "id" is taken as the station column, so the four roles go to the columns after it in
        // their order: a, b, c and d become x, y, z and value.
        QTest::newRow("header naming no known column: the first four numbers")
            << QByteArray("id;a;b;c;d\nS1;1;2;3;4\nS2;5;6;7;8\n")
            << "semicolon header=1 x=1 y=2 z=3 value=4 line=-1 m mGal station=0"
            << QStringList { ": S1@1,2,3=4; S2@5,6,7=8" } << 0;
        // Names as processing packages write them, with the unit after an underscore: the
        // elevation in feet beside UTM metres, the gravity in gu; numeric station ids are not
        // taken for x.
        QTest::newRow("units after the names, numeric station ids")
            << QByteArray("STATION\tEASTING\tNORTHING\tELEV_FT\tGU\n"
                          "1001\t500100\t7000000\t350\t12.5\n"
                          "1002\t500150\t7000010\t351\t12.7\n")
            << "tab header=1 x=1 y=2 z=3 value=4 line=-1 m gu station=0 z-ft"
            << QStringList { ": 1001@500100,7000000,106.68=1.25; "
                             "1002@500150,7000010,106.9848=1.27" }
            << 0;
        QTest::newRow("Stn, Elev_m and BA")
            << QByteArray("Stn,Easting,Northing,Elev_m,BA\nG-17,499990.5,6999870,412.3,-22.41\n")
            << "comma header=1 x=1 y=2 z=3 value=4 line=-1 m mGal station=0"
            << QStringList { ": G-17@499990.5,6999870,412.3=-22.41" } << 0;
        // The last column's name is only a unit, and it gives both the role and the unit: -1250
        // uGal is -1.25 mGal. The numeric id 7 must stay a station name, and "98,5" alone is what
        // shows the decimal comma.
        QTest::newRow("ID, Profile, Height and uGal")
            << QByteArray("ID;Profile;X;Y;Height;uGal\n7;P2;500000;7000000;98,5;-1250\n")
            << "semicolon header=1 decimal-comma x=2 y=3 z=4 value=5 line=1 m uGal station=0"
            << QStringList { "P2: 7@500000,7000000,98.5=-1.25" } << 0;
        QTest::newRow("Point, Line, Alt, FA in mGal")
            << QByteArray("Point Line Easting Northing Alt FA_mGal\n"
                          "12 L7 500000 7000000 210 3.5\n")
            << "blanks header=1 x=2 y=3 z=4 value=5 line=1 m mGal station=0"
            << QStringList { "L7: 12@500000,7000000,210=3.5" } << 0;
        // Degrees pass through unchanged: the recipe still says metres and the positions come out
        // as they stand in the file.
        QTest::newRow("Lon, Lat, Z, Grav")
            << QByteArray("Station,Lon,Lat,Z,Grav\nB1,24.9384,60.1699,18,981912.3\n")
            << "comma header=1 x=1 y=2 z=3 value=4 line=-1 m mGal station=0"
            << QStringList { ": B1@24.9384,60.1699,18=981912.3" } << 0;
        // The units come from the brackets in the header. 10 ft is 3.048 m and 40 gu is 4 mGal, so
        // the stations are held in metres whatever the file uses.
        QTest::newRow("feet and gravity units")
            << QByteArray("E (ft)\tN (ft)\tH (ft)\tG (gu)\n10\t20\t30\t40\n")
            << "tab header=1 x=0 y=1 z=2 value=3 line=-1 ft gu"
            << QStringList { ": 3.048,6.096,9.144=4" } << 0;
    }
    void realFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, recipe);
        QFETCH(QStringList, stations);
        QFETCH(int, skipped);
        const ImportRecipe r = guessImportRecipeFromLines(linesOf(text));
        QCOMPARE(describe(r), recipe);
        const DelimitedData d = read(text, r);
        QCOMPARE(describe(d), stations);
        QCOMPARE(d.linesskipped, skipped);
        // Each skipped line leaves one message, so the tally and the list of messages must have
        // the same length.
        QCOMPARE(d.messages.size(), skipped);
        QVERIFY(d.refusal.isEmpty());
        // The same from a file on disk.
        QTemporaryDir dir;
        // The file is closed before the guess opens it by name, so that all buffered bytes are on
        // disk by then.
        QFile f(dir.filePath(QStringLiteral("survey.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        QCOMPARE(guessImportRecipe(f.fileName()), r);
        // And from its content, read once, as a chosen file is looked at.
        ReadResult opened;
        const std::unique_ptr<QIODevice> content
            = ObservationSet::openContent(f.fileName(), &opened);
        QVERIFY(content);
        // No seek stands between this guess and the looks that follow on the same device, so each
        // of them must see the content from its beginning, wherever the one before it stopped.
        QCOMPARE(guessImportRecipe(*content), r);
        // Three lines cut the longer texts short, and a hundred is more than any row has, so both
        // the limit and the end of the content are met.
        QCOMPARE(importFirstLines(*content, 3), importFirstLines(f.fileName(), 3));
        QCOMPARE(importFirstLines(*content, 100), importFirstLines(f.fileName(), 100));
    }

    // What the names did not give, the dialog shows: those roles, taken by the place of the
    // columns left over (never a station or a line column), and positions read as degrees.
    void unnamedColumns_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("recipe");
        QTest::addColumn<QStringList>("unnamed");
        QTest::addColumn<bool>("geographic");
        QTest::newRow("all named") << QByteArray("Station,Easting,Northing,Elevation,Bouguer\n"
                                                 "A1,500100.5,7123456.5,12.5,-3.25\n")
                                   << "comma header=1 x=1 y=2 z=3 value=4 line=-1 m mGal station=0"
                                   << QStringList() << false;
        // "RL" and "Free_Air" are both left over once the known names are taken. The elevation
        // goes to the first of them, column 3, and only "z" is reported as unnamed.
        QTest::newRow("an elevation of another name")
            << QByteArray("Station,Easting,Northing,RL,Bouguer,Free_Air\n"
                          "A1,500100.5,7123456.5,12.5,-3.25,1.5\n")
            << "comma header=1 x=1 y=2 z=3 value=4 line=-1 m mGal station=0" << QStringList { "z" }
            << false;
        // No column is left over for the elevation, so zColumn is -1, and "z" is still reported:
        // the list tells which roles no name gave, not which ones got a column.
        QTest::newRow("no elevation at all")
            << QByteArray("x,y,gravity\n500000,7000000,1.5\n")
            << "comma header=1 x=0 y=1 z=-1 value=2 line=-1 m mGal" << QStringList { "z" } << false;
        // Without a header every role is taken by place. The list is compared in order: x, y, z,
        // gravity.
        QTest::newRow("no header") << QByteArray("500000\t7000000\t12\t1.5\n")
                                   << "tab header=0 x=0 y=1 z=2 value=3 line=-1 m mGal"
                                   << QStringList { "x", "y", "z", "gravity" } << false;
        QTest::newRow("longitude and latitude in degrees")
            << QByteArray("Lon,Lat,Elev,Grav\n24.9384,60.1699,18,12.3\n-0.1276,51.5072,11,8\n")
            << "comma header=1 x=0 y=1 z=2 value=3 line=-1 m mGal" << QStringList() << true;
        // The names alone do not make positions geographic; the numbers must fit too, and 500000
        // cannot be a longitude in degrees.
        QTest::newRow("named so, but not degrees")
            << QByteArray("Lon,Lat,Elev,Grav\n500000,7000000,18,12.3\n")
            << "comma header=1 x=0 y=1 z=2 value=3 line=-1 m mGal" << QStringList() << false;
    }
    void unnamedColumns()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, recipe);
        QFETCH(QStringList, unnamed);
        QFETCH(bool, geographic);
        // guessImport returns the recipe together with what is doubtful about it, so one call
        // serves all three comparisons.
        const ImportGuess g = guessImport(linesOf(text));
        QCOMPARE(describe(g.recipe), recipe);
        QCOMPARE(g.unnamed, unnamed);
        QCOMPARE(g.geographic, geographic);
    }

    // Line ends of every kind, also a lone CR (old Macintosh programs) and all three mixed in one
    // file, give the same recipe and stations; read from a file in text mode, as a chosen file
    // is, which drops a lone CR.
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<QByteArray>("end2");
        QTest::newRow("LF") << QByteArray("\n") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n") << QByteArray("\r\n");
        QTest::newRow("CR") << QByteArray("\r") << QByteArray("\r");
        // The two ends alternate in the text and its last line ends in LF, so this row has CR, CR
        // LF, CR and LF in turn.
        QTest::newRow("mixed") << QByteArray("\r") << QByteArray("\r\n");
    }
    void lineEnds()
    {
        QFETCH(QByteArray, end);
        QFETCH(QByteArray, end2);
        const QByteArray text = "Station,Easting,Northing,Elevation,Bouguer" + end
            + "A1,500100.5,7123456.5,12.5,-3.25" + end2 + "A2,500150,7123456.5,13,-3.5" + end
            + "A3,500200,7123456.5,13.5,-3.75\n";
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("survey.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        // The guess is made from the file and not through linesOf, which would leave lines ended
        // by a lone CR joined together.
        const ImportRecipe r = guessImportRecipe(f.fileName());
        QCOMPARE(describe(r),
            QStringLiteral("comma header=1 x=1 y=2 z=3 value=4 line=-1 m mGal station=0"));
        // Ten lines are asked for and four come back: the line end after A3 does not add an empty
        // fifth line.
        QCOMPARE(importFirstLines(f.fileName(), 10),
            QStringList(
                { "Station,Easting,Northing,Elevation,Bouguer", "A1,500100.5,7123456.5,12.5,-3.25",
                    "A2,500150,7123456.5,13,-3.5", "A3,500200,7123456.5,13.5,-3.75" }));
        // If the reader only saw the text with the lone CRs dropped, the header and A1 would run
        // together into one line. The three stations below show that the line ends are still
        // recognised on a device in text mode.
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const DelimitedData d = readDelimited(f, r);
        QCOMPARE(describe(d),
            QStringList({ ": A1@500100.5,7123456.5,12.5=-3.25; A2@500150,7123456.5,13=-3.5; "
                          "A3@500200,7123456.5,13.5=-3.75" }));
        QCOMPARE(d.linesskipped, 0);
    }

    // A cell of thousands of characters (a remark, a pasted log) is part of its line only: the
    // guess, the preview's lines and the reading see the other lines as they are. A line over
    // the reader's limit is skipped alone.
    void longLines_data()
    {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QStringList>("stations");
        QTest::addColumn<int>("skipped");
        QTest::newRow("5 000 characters") << QByteArray(5000, 'r')
                                          << QStringList { ": A1@500100.5,7123456.5,12.5=-3.25; "
                                                           "A2@500150,7123456.5,13=-3.5; "
                                                           "A3@500200,7123456.5,13.5=-3.75" }
                                          << 0;
        // The cell alone exceeds the limit, so the line of A2 is too long whatever else it holds.
        // A1 and A3 must still be read and the tally must be 1.
        QTest::newRow("over a megabyte") << QByteArray(LineReader::defaultlimit + 10, 'r')
                                         << QStringList { ": A1@500100.5,7123456.5,12.5=-3.25; "
                                                          "A3@500200,7123456.5,13.5=-3.75" }
                                         << 1;
    }
    void longLines()
    {
        QFETCH(QByteArray, cell);
        QFETCH(QStringList, stations);
        QFETCH(int, skipped);
        const QByteArray text = "Station,Easting,Northing,Elevation,Bouguer,Remark\n"
                                "A1,500100.5,7123456.5,12.5,-3.25,ok\n"
                                "A2,500150,7123456.5,13,-3.5,"
            + cell
            + "\n"
              "A3,500200,7123456.5,13.5,-3.75,ok\n";
        QBuffer b;
        b.setData(text);
        QVERIFY(b.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = importFirstLines(b, 100);
        // Four lines also when A2 is over the limit: the long line keeps its place in the preview,
        // so A3 is still at index 3 and does not move up.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(3), QStringLiteral("A3,500200,7123456.5,13.5,-3.75,ok"));
        const ImportRecipe r = guessImportRecipe(b);
        QCOMPARE(describe(r),
            QStringLiteral("comma header=1 x=1 y=2 z=3 value=4 line=-1 m mGal station=0"));
        // readDelimited is given the device at its start, header included, because the recipe's
        // headerLines counts from there. Read from where the guess left off, stations would be
        // lost or taken for header.
        QVERIFY(b.seek(0));
        const DelimitedData d = readDelimited(b, r);
        QCOMPARE(describe(d), stations);
        QCOMPARE(d.linesskipped, skipped);
    }

    // A file of 100 000 columns, the survey in the first ones, is read; one whose lines are
    // longer than the reader takes is refused, and says so.
    void manyColumns()
    {
        QByteArray header = "Station,Easting,Northing,Elevation,Bouguer";
        QByteArray filler;
        // Starts at 5 because the five survey columns are already there, which makes 100 000 in
        // all. The header grows to about 689 000 bytes and each filler to 199 990, so every line
        // stays below the reader's limit of 1048576.
        for (int c = 5; c < 100000; ++c) {
            header += ",c" + QByteArray::number(c);
            filler += ",0";
        }
        const QByteArray text = header + "\nA1,500100.5,7123456.5,12.5,-3.25" + filler
            + "\nA2,500150,7123456.5,13,-3.5" + filler + "\n";
        QBuffer b;
        b.setData(text);
        QVERIFY(b.open(QIODevice::ReadOnly | QIODevice::Text));
        const ImportRecipe r = guessImportRecipe(b);
        QCOMPARE(describe(r),
            QStringLiteral("comma header=1 x=1 y=2 z=3 value=4 line=-1 m mGal station=0"));
        QVERIFY(b.seek(0));
        const DelimitedData d = readDelimited(b, r);
        QCOMPARE(describe(d),
            QStringList({ ": A1@500100.5,7123456.5,12.5=-3.25; A2@500150,7123456.5,13=-3.5" }));

        QByteArray wide = text;
        // Each filler cell grows from 2 to 12 bytes, so a station's line has about 1 200 000 bytes
        // and is over the limit. The header holds no ",0" and stays readable; only the station
        // lines become too long.
        wide.replace(",0", ",0.000000000");
        // Guards the test itself: if the limit were raised, the lines might fit again and the
        // refusal below would no longer be tested.
        QVERIFY(wide.size() > header.size() + 2 * LineReader::defaultlimit);
        QBuffer w;
        w.setData(wide);
        QVERIFY(w.open(QIODevice::ReadOnly | QIODevice::Text));
        // The recipe of the narrower text still fits, as the columns are the same. With no station
        // line short enough, the file as a whole is refused with a reason, unlike the single long
        // line of longLines, which is only skipped.
        const DelimitedData refused = readDelimited(w, r);
        QVERIFY(refused.lines.empty());
        QCOMPARE(refused.refusal, QStringLiteral("its lines are longer than 1048576 bytes"));
    }

    // The sets a file gives, read from its content as the import reads a chosen file: the same
    // names, stations, recipes, tallies and log as the sets read from the file itself.
    void setsFromContent_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("lineValue");
        QTest::addColumn<QStringList>("names");
        // Of every set, in order.
        QTest::addColumn<QStringList>("stationids");
        // The two missing cells differ in effect: "n/a" as an elevation drops GR-0103, while the
        // empty gravity cell of GR-0104 keeps the station and its id.
        QTest::newRow("contractor's CSV, stations in UTM")
            << QByteArray("Station,Easting (m),Northing (m),Elevation (m),Bouguer (mGal)\r\n"
                          "GR-0101,500100.5,7123456.5,312.5,-3.25\r\n"
                          "GR-0102,500150,7123460.25,313,-3.5\r\n"
                          "GR-0103,500199.75,7123463,n/a,-3.61\r\n"
                          "GR-0104,500250,7123466.5,314.25,\r\n")
            << "" << QStringList { "survey.txt" }
            << QStringList { "GR-0101", "GR-0102", "GR-0104" };
        // The ids are listed set by set, not in file order: both stations of L100 come before
        // 2001, although 2001 stands between them in the file.
        QTest::newRow("a line column: one set per line")
            << QByteArray("LINE STATION EASTING NORTHING ELEV BOUGUER\n"
                          "L100 1001 499850.0 6999900.0 205.1 -12.40\n"
                          "L200 2001 499850.0 7000150.0 207.9 -11.95\n"
                          "L100 1002 499875.0 6999900.0 205.4 -12.38\n"
                          "L100 1003 bad 6999900.0 205.6 -12.31\n"
                          "L200 2002 499875.0 7000150.0 208.2 -11.90\n")
            << "" << QStringList { "survey.txt L100", "survey.txt L200" }
            << QStringList { "1001", "1002", "2001", "2002" };
        // L200 begins with a line over the limit, so its first station is 2002. L300 has nothing
        // but a bad line and gives no set at all.
        QTest::newRow("bad lines of every kind, lone CRs")
            << QByteArray("LINE,STATION,EASTING,NORTHING,ELEV,BOUGUER\r"
                          "L100,1001,499850.0,6999900.0,205.1,-12.40\r"
                          "L200,2001,"
                   + QByteArray(LineReader::defaultlimit, 'x')
                   + "\r"
                     "L200,2002,499875.0,7000150.0,208.2,-11.90\r"
                     "L100,1002,x,6999900.0,205.4,-12.38\r"
                     "L300,3001,x,6999900.0,205.4,-12.38\r"
                     "L100,1003,499900.0,6999900.0,205.6,-12.31\r")
            << "" << QStringList { "survey.txt L100", "survey.txt L200" }
            << QStringList { "1001", "1003", "2002" };
        // Only the chosen line gives a set, and the line is still part of its name. There is no
        // station column, so no ids are expected.
        QTest::newRow("one line chosen")
            << QByteArray("line,x,y,z,g\n10,500000,7000000,100,1.5\n20,500010,7000000,101,1.6\n")
            << "20" << QStringList { "survey.txt L20" } << QStringList();
        // A refused set has no name.
        QTest::newRow("no station")
            << QByteArray("x,y,z,g\na,b,c,d\n") << "" << QStringList { "" } << QStringList();
    }
    void setsFromContent()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, lineValue);
        QFETCH(QStringList, names);
        QFETCH(QStringList, stationids);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("survey.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        ImportRecipe recipe = guessImportRecipe(path);
        // Set after the guess, since the choice of a line is not in the file's text. An empty
        // value takes every line, one set for each.
        recipe.lineValue = lineValue;

        testsupport::TextLog log;
        const std::vector<ObservationSet*> fromfile = importObservationSets(path, recipe, nullptr);
        // Copies, because the same log is cleared and used again for the second reading.
        const QStringList filelog = log.lines;
        const QStringList fileproblems = log.problems;
        log.clear();
        ReadResult opened;
        const std::unique_ptr<QIODevice> content = ObservationSet::openContent(path, &opened);
        QVERIFY(content);
        // Opening the content must not log anything itself, or the two logs could not be equal.
        QVERIFY(log.lines.isEmpty());
        const std::vector<ObservationSet*> fromcontent
            = importObservationSets(path, *content, recipe, nullptr);
        QCOMPARE(log.lines, filelog);
        QCOMPARE(log.problems, fileproblems);

        QStringList got;
        for (const ObservationSet* set : fromcontent)
            got << set->getName();
        QCOMPARE(got, names);
        // front() is valid here: the names were compared just before, and each row expects at
        // least one. A refused file still gives one set, with an empty name, which carries the
        // reason.
        QCOMPARE(fromcontent.front()->lastRead().refused, names.front().isEmpty());
        // The sizes are compared before the loop, which indexes both vectors with the same i.
        QCOMPARE(fromcontent.size(), fromfile.size());
        for (size_t i = 0; i < fromfile.size(); ++i) {
            const ObservationSet* a = fromfile[i];
            const ObservationSet* b = fromcontent[i];
            QCOMPARE(b->getName(), a->getName());
            QCOMPARE(b->getSourceFile(), path);
            // Both pointers are checked before the next line looks through them.
            QVERIFY(b->importRecipe() && a->importRecipe());
            QCOMPARE(*b->importRecipe(), *a->importRecipe());
            QCOMPARE(b->getGravityUnit(), a->getGravityUnit());
            QCOMPARE(b->getDistanceUnit(), a->getDistanceUnit());
            QCOMPARE(b->lastRead().refused, a->lastRead().refused);
            QCOMPARE(b->lastRead().reason, a->lastRead().reason);
            QCOMPARE(b->lastRead().linesread, a->lastRead().linesread);
            QCOMPARE(b->lastRead().linesskipped, a->lastRead().linesskipped);
            QCOMPARE(b->getEmpGravityVals(), a->getEmpGravityVals());
            QCOMPARE(b->getSize(), a->getSize());
            for (int k = 0; k < a->getSize(); ++k) {
                QCOMPARE(b->pointList()[size_t(k)].x, a->pointList()[size_t(k)].x);
                QCOMPARE(b->pointList()[size_t(k)].y, a->pointList()[size_t(k)].y);
                QCOMPARE(b->pointList()[size_t(k)].z, a->pointList()[size_t(k)].z);
                QCOMPARE(b->stationId(k), a->stationId(k));
            }
            // The sets of one reading hold what each line's set reads on its own, as a reload
            // of it does: stations, ids and tallies.
            if (b->lastRead().refused)
                continue;
            // Reads the file again with nothing but the path and the recipe kept in the set, so
            // that recipe has to say which line the set is. For L200 of the row with a line column
            // this must give 2001 and 2002, not the stations of both lines.
            const ObservationSet alone(path, *b->importRecipe(), nullptr);
            QCOMPARE(alone.getName(), b->getName());
            QCOMPARE(alone.getEmpGravityVals(), b->getEmpGravityVals());
            QCOMPARE(alone.lastRead().linesread, b->lastRead().linesread);
            QCOMPARE(alone.lastRead().linesskipped, b->lastRead().linesskipped);
            QCOMPARE(alone.hasStationIds(), b->hasStationIds());
            for (int k = 0; k < alone.getSize(); ++k) {
                QCOMPARE(b->pointList()[size_t(k)].x, alone.pointList()[size_t(k)].x);
                QCOMPARE(b->stationId(k), alone.stationId(k));
            }
        }
        QStringList ids;
        for (const ObservationSet* set : fromcontent) {
            // Sets without ids add nothing, so the rows without a station column expect an empty
            // list.
            for (int k = 0; k < set->getSize() && set->hasStationIds(); ++k)
                ids << set->stationId(k);
        }
        QCOMPARE(ids, stationids);
        // The sets were made without a parent, so the test owns them and deletes those of both
        // readings.
        qDeleteAll(fromfile);
        qDeleteAll(fromcontent);
    }

    // Bad lines are skipped with their line numbers, the reading goes on; only a line's own
    // stations are read when the recipe names it; a file without stations is refused.
    void badLinesAndLines()
    {
        // The coordinate and value columns are left at their defaults, which take columns 0 to 3
        // in order and the value in mGal: "1,2,3,4" comes out as 1,2,3=4.
        ImportRecipe r;
        r.delimiter = ImportRecipe::Comma;
        r.headerLines = 1;
        r.lineColumn = 4;
        const QByteArray text = "x,y,z,g,line\n1,2,3,4,L1\n1,2\n1,2,3,1e9,L1\nx,2,3,4,L2\n"
                                "1,2,3e9,4,L2\n5,6,7,8,L2\n";
        DelimitedData d = read(text, r);
        QCOMPARE(describe(d), QStringList({ "L1: 1,2,3=4", "L2: 5,6,7=8" }));
        // The two tallies add up to the six lines after the header, so none is lost without being
        // counted.
        QCOMPARE(d.linesread, 2);
        QCOMPARE(d.linesskipped, 4);
        QCOMPARE(d.messages,
            QStringList({ "line 3: 5 columns expected, 2 found; line skipped.",
                "line 4: the value is out of range (more than 1000 m/s^2); line skipped.",
                "line 5: x is not a number (\"x\"); line skipped.",
                "line 6: a coordinate is out of range (more than 1e8 m); line skipped." }));
        r.lineValue = QStringLiteral("L2");
        d = read(text, r);
        QCOMPARE(describe(d), QStringList({ "L2: 5,6,7=8" }));
        // A line the file does not have is a refusal that names the line, not an empty success.
        r.lineValue = QStringLiteral("L3");
        d = read(text, r);
        QVERIFY(d.lines.empty());
        QCOMPARE(d.refusal, QStringLiteral("it holds no station of line L3"));
        // Here the reason is not fixed, only that a text without any station gets one.
        QVERIFY(!read("a,b\n", ImportRecipe()).refusal.isEmpty());
    }

    // The program's own files (bad lines and all) are read as before; other text goes to the
    // import; what is not text is left to the native reader, which refuses it with its reason.
    void nativeOrNot_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("native");
        QTest::newRow("own format") << QByteArray("Line A\n1\t2\t3\t4\n5\t6\t7\t8\n") << true;
        // One bad line does not change whose format it is: the native reader gets the file and
        // deals with the line itself.
        QTest::newRow("own format, a bad line")
            << QByteArray("Line A\n1\t2\t3\t4\nx\t6\t7\t8\n") << true;
        QTest::newRow("name only") << QByteArray("Line A\n") << true;
        QTest::newRow("empty") << QByteArray() << true;
        // The length is given because the bytes contain zeros; without it the array would end at
        // the first of them.
        QTest::newRow("binary") << QByteArray("\x7f\x45\x4c\x46\x02\x01\x00\x00", 8) << true;
        // The name line and the tabs look like the program's own format, but numbers with decimal
        // commas send the text to the import.
        QTest::newRow("decimal commas") << QByteArray("Komma\n1,5\t2,5\t3\t4,1\n") << false;
        QTest::newRow("CSV") << QByteArray("x,y,z,g\n1,2,3,4\n") << false;
        // The first line is numbers where the own format has a name, and that alone decides
        // against it.
        QTest::newRow("tabs without a name line")
            << QByteArray("1\t2\t3\t4\n5\t6\t7\t8\n") << false;
    }
    void nativeOrNot()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, native);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("file.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        QCOMPARE(isNativeObservationFile(f.fileName()), native);
        ReadResult opened;
        const std::unique_ptr<QIODevice> content
            = ObservationSet::openContent(f.fileName(), &opened);
        QVERIFY(content);
        // The answer must be the same by file name and by open content, as both ways lead into the
        // import.
        QCOMPARE(isNativeObservationFile(*content), native);
        // The look leaves the content to be read as text again.
        QVERIFY(content->isTextModeEnabled());
    }

    // Quoted cells keep their delimiters; blanks split on runs.
    void splitting_data()
    {
        // Passed as a number, which a test column takes without registering the enum as a type,
        // and cast back in splitting().
        QTest::addColumn<int>("delimiter");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        // The quotes themselves are dropped, and the empty cell between two commas is kept, so
        // later cells do not shift to a wrong column.
        QTest::newRow("comma, quoted")
            << int(ImportRecipe::Comma) << "\"a, b\",1,,2" << QStringList { "a, b", "1", "", "2" };
        // A run may mix spaces and tabs, and blanks at either end make no empty cells. Lines
        // indented to align their columns thus keep the same column numbers as the header.
        QTest::newRow("blanks") << int(ImportRecipe::Blanks) << "  1 \t 2   3  "
                                << QStringList { "1", "2", "3" };
        // A delimiter at the end of the line still opens a last, empty cell. Dropping it would
        // make a line with a missing last value look one column short.
        QTest::newRow("tab, empty last")
            << int(ImportRecipe::Tab) << "1\t2\t" << QStringList { "1", "2", "" };
    }
    void splitting()
    {
        QFETCH(int, delimiter);
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        ImportRecipe r;
        r.delimiter = ImportRecipe::Delimiter(delimiter);
        QCOMPARE(splitImportLine(line, r), cells);
    }
};

// Makes a main() with a core application only, so the tests run without a display. The moc file is
// included below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestDelimitedImport)
#include "tst_delimitedimport.moc"
