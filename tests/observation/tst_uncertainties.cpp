#include "model/units.h"
#include "observation/delimitedimport.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include "observation/resultstext.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"
#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(std::vector<double>)

// The stations' uncertainties of a survey: the column guessed from its name, read in the gravity
// unit, refused where it cannot weigh a station, and the chi-square they give.
namespace {

DelimitedData read(const QByteArray& text, const ImportRecipe& r)
{
    QBuffer b;
    b.setData(text);
    b.open(QIODevice::ReadOnly | QIODevice::Text);
    return readDelimited(b, r);
}

QStringList linesOf(const QByteArray& text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

// A contractor's line: UTM positions, station ids, elevations, gravity in mGal, and the
// uncertainty under the header name given.
QByteArray contractorCsv(const QByteArray& name)
{
    return "Station,Easting,Northing,Elevation,Gravity_mGal," + name
        + "\n"
          "G-101,512340.0,7034120.5,412.3,-22.41,0.015\n"
          "G-102,512390.0,7034121.0,413.1,-22.58,0.02\n"
          "G-103,512440.0,7034121.5,415.0,-22.77,0.5\n";
}

}

class TestUncertainties : public QObject
{
    Q_OBJECT

private slots:
    void guessedFromTheHeader_data()
    {
        QTest::addColumn<QByteArray>("name");
        for (const char* name : { "Error", "Sigma", "Std", "Uncertainty", "error", "SIGMA",
                 "Std_mGal", "Error (mGal)", "\"Uncertainty\"" })
            QTest::newRow(name) << QByteArray(name);
    }
    void guessedFromTheHeader()
    {
        QFETCH(QByteArray, name);
        const QByteArray text = contractorCsv(name);
        const ImportRecipe r = guessImportRecipeFromLines(linesOf(text));
        QCOMPARE(r.stationColumn, 0);
        QCOMPARE(r.xColumn, 1);
        QCOMPARE(r.yColumn, 2);
        QCOMPARE(r.zColumn, 3);
        QCOMPARE(r.valueColumn, 4);
        QCOMPARE(r.uncertaintyColumn, 5);
        QCOMPARE(r.gravityUnit, Units::MGAL);
        const DelimitedData d = read(text, r);
        QCOMPARE(d.linesskipped, 0);
        QCOMPARE(d.lines.size(), size_t(1));
        const ImportedLine& l = d.lines[0];
        // In m/s^2, as the values: 1 mGal = 1e-5 m/s^2.
        QCOMPARE(l.uncertainties.size(), size_t(3));
        TOLVANE_COMPARE(l.uncertainties[0], 1.5e-7, 1e-12);
        TOLVANE_COMPARE(l.uncertainties[1], 2e-7, 1e-12);
        TOLVANE_COMPARE(l.uncertainties[2], 5e-6, 1e-12);
        TOLVANE_COMPARE(l.values[0], -22.41e-5, 1e-12);
    }

    // A column named otherwise is not taken for the uncertainties, nor is a file without one.
    void notGuessed()
    {
        const QByteArray text = "Station,Easting,Northing,Elevation,Gravity_mGal,Terrain\n"
                                "G-101,512340.0,7034120.5,412.3,-22.41,0.015\n";
        const ImportRecipe r = guessImportRecipeFromLines(linesOf(text));
        QCOMPARE(r.uncertaintyColumn, -1);
        QCOMPARE(r.valueColumn, 4);
        const DelimitedData d = read(text, r);
        QCOMPARE(d.lines.size(), size_t(1));
        QVERIFY(d.lines[0].uncertainties.empty());
    }

    // A sigma that is not a positive number would weigh its station infinitely or not at all:
    // the line is skipped with its reason. A station without a measurement needs none.
    void refusedWhereItCannotWeigh_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << QByteArray("G-9,512500,7034122,416,-22.9,0")
                              << "line 3: the uncertainty is not a positive number (\"0\"); "
                                 "line skipped.";
        QTest::newRow("negative") << QByteArray("G-9,512500,7034122,416,-22.9,-0.01")
                                  << "line 3: the uncertainty is not a positive number "
                                     "(\"-0.01\"); line skipped.";
        QTest::newRow("NaN") << QByteArray("G-9,512500,7034122,416,-22.9,NaN")
                             << "line 3: the uncertainty is not a positive number (\"NaN\"); "
                                "line skipped.";
        QTest::newRow("nan") << QByteArray("G-9,512500,7034122,416,-22.9,nan")
                             << "line 3: the uncertainty is not a positive number (\"nan\"); "
                                "line skipped.";
        QTest::newRow("inf") << QByteArray("G-9,512500,7034122,416,-22.9,inf")
                             << "line 3: the uncertainty is not a positive number (\"inf\"); "
                                "line skipped.";
        QTest::newRow("empty beside a measurement")
            << QByteArray("G-9,512500,7034122,416,-22.9,")
            << "line 3: the uncertainty is not a positive number (\"\"); line skipped.";
        QTest::newRow("text") << QByteArray("G-9,512500,7034122,416,-22.9,n/a")
                              << "line 3: the uncertainty is not a positive number (\"n/a\"); "
                                 "line skipped.";
    }
    void refusedWhereItCannotWeigh()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, message);
        const QByteArray text = "Station,Easting,Northing,Elevation,Gravity_mGal,Error\n"
                                "G-1,512340,7034120,412,-22.4,0.02\n"
            + row
            + "\n"
              "G-2,512390,7034121,413,,\n"
              "G-3,512440,7034121,415,-22.7,0.03\n";
        const ImportRecipe r = guessImportRecipeFromLines(linesOf(text));
        QCOMPARE(r.uncertaintyColumn, 5);
        const DelimitedData d = read(text, r);
        QCOMPARE(d.messages, QStringList { message });
        QCOMPARE(d.linesskipped, 1);
        const ImportedLine& l = d.lines.at(0);
        QCOMPARE(l.stations.size(), 3);
        QCOMPARE(l.stations.at(1), QStringLiteral("G-2"));
        // The station without a measurement has no uncertainty either.
        QCOMPARE(l.values[1], ObservationSet::nodata);
        QCOMPARE(l.uncertainties, (std::vector<double> { 0.02 * 1e-5, 0, 0.03 * 1e-5 }));
        for (double s : l.uncertainties)
            QVERIFY(std::isfinite(s));
    }

    // A contractor's file as delivered (CR LF line ends): the stations whose sigma cannot weigh
    // them are skipped, each with its line's reason, and the set keeps the others.
    void contractorFile()
    {
        const QString path = testsupport::dataPath(QStringLiteral("survey_uncertainty.csv"));
        const ImportRecipe r = guessImportRecipe(path);
        QCOMPARE(r.uncertaintyColumn, 5);
        ObservationSet set(path, r, nullptr);
        QCOMPARE(set.lastRead().linesread, 4);
        QCOMPARE(set.lastRead().linesskipped, 3);
        QCOMPARE(set.stationIds().size(), 4);
        QCOMPARE(set.stationId(3), QStringLiteral("G-107"));
        QCOMPARE(set.uncertaintyList(),
            (std::vector<double> { 0.015 * 1e-5, 0.02 * 1e-5, 0, 0.5 * 1e-5 }));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const DelimitedData d = readDelimited(f, r);
        QCOMPARE(d.messages,
            QStringList({ "line 4: the uncertainty is not a positive number (\"0\"); line skipped.",
                "line 5: the uncertainty is not a positive number (\"-0.01\"); line skipped.",
                "line 7: the uncertainty is not a positive number (\"NaN\"); line skipped." }));
    }

    // One value for the whole set, from the recipe, at every measured station; a column, when
    // there is one, wins.
    void oneValueForTheSet()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("line.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Station,Easting,Northing,Elevation,Gravity_mGal\n"
                "G-1,512340,7034120,412,-22.4\n"
                "G-2,512390,7034121,413,*\n"
                "G-3,512440,7034121,415,-22.7\n");
        f.close();
        ImportRecipe r = guessImportRecipe(f.fileName());
        QCOMPARE(r.uncertaintyColumn, -1);
        {
            ObservationSet plain(f.fileName(), r, nullptr);
            QVERIFY(!plain.hasUncertainties());
            QCOMPARE(plain.uncertainty(0), 0.0);
        }
        r.uncertainty = 4e-7;
        ObservationSet set(f.fileName(), r, nullptr);
        QCOMPARE(set.getSize(), 3);
        QVERIFY(set.hasUncertainties());
        QCOMPARE(set.uncertaintyList(), (std::vector<double> { 4e-7, 0, 4e-7 }));
        // Each line of a file with a line column gets it too.
        QFile lines(dir.filePath(QStringLiteral("lines.csv")));
        QVERIFY(lines.open(QIODevice::WriteOnly));
        lines.write("Line,Station,Easting,Northing,Elevation,Gravity_mGal\n"
                    "L1,G-1,512340,7034120,412,-22.4\n"
                    "L2,H-1,512340,7035120,412,-21.4\n");
        lines.close();
        ImportRecipe each = guessImportRecipe(lines.fileName());
        QCOMPARE(each.lineColumn, 0);
        each.uncertainty = 1e-7;
        const std::vector<ObservationSet*> sets
            = importObservationSets(lines.fileName(), each, nullptr);
        QCOMPARE(sets.size(), size_t(2));
        for (ObservationSet* s : sets) {
            QCOMPARE(s->uncertaintyList(), std::vector<double> { 1e-7 });
            delete s;
        }
    }

    // chi-square per station = (1/N) sum (r/sigma)^2 over the stations with a sigma; the RMS
    // stays the plain one.
    void chiSquare_data()
    {
        QTest::addColumn<std::vector<double>>("measured");
        QTest::addColumn<std::vector<double>>("modelled");
        QTest::addColumn<std::vector<double>>("sigmas");
        QTest::addColumn<int>("weighted");
        QTest::addColumn<double>("chi");
        QTest::addColumn<double>("rms");
        const double nd = ObservationSet::nodata;
        // Residuals 1, -2, 3 against sigmas 1, 2, 3: each (r/sigma)^2 is 1.
        QTest::newRow("one each") << std::vector<double> { 1, -2, 3 }
                                  << std::vector<double> { 0, 0, 0 }
                                  << std::vector<double> { 1, 2, 3 } << 3 << 1.0
                                  << std::sqrt(14.0 / 3);
        // Residuals 2 and 1 at sigma 0.5 and 2: (16 + 0.25) / 2.
        QTest::newRow("scaled") << std::vector<double> { 3, 1 } << std::vector<double> { 1, 0 }
                                << std::vector<double> { 0.5, 2 } << 2 << 8.125 << std::sqrt(2.5);
        // A station without a sigma counts in the RMS, not in the chi-square; one without a
        // measurement in neither.
        QTest::newRow("mixed") << std::vector<double> { 2, 4, nd }
                               << std::vector<double> { 0, 0, 9 } << std::vector<double> { 1, 0, 1 }
                               << 1 << 4.0 << std::sqrt(10.0);
        QTest::newRow("none") << std::vector<double> { 2, 4 } << std::vector<double> { 0, 0 }
                              << std::vector<double> {} << 0 << 0.0 << std::sqrt(10.0);
    }
    void chiSquare()
    {
        QFETCH(std::vector<double>, measured);
        QFETCH(std::vector<double>, modelled);
        QFETCH(std::vector<double>, sigmas);
        QFETCH(int, weighted);
        QFETCH(double, chi);
        QFETCH(double, rms);
        const Misfit m = misfitOf(measured, modelled, sigmas);
        QCOMPARE(m.weighted, weighted);
        TOLVANE_COMPARE(m.chiSquare, chi, 1e-12);
        TOLVANE_COMPARE(m.rms, rms, 1e-12);
    }

    // The figures say which RMS is which; without uncertainties they read as always.
    void misfitTextSaysWhichIsWhich()
    {
        Units::setGravityDisplayUnit(Units::MGAL);
        const std::vector<double> measured { 2e-5, -1e-5 };
        const std::vector<double> modelled { 0, 0 };
        QCOMPARE(misfitText(misfitOf(measured, modelled)),
            QStringLiteral("RMS 1.58 mGal, mean 0.5 mGal, max |residual| 2 mGal, n = 2"));
        // (2/0.5)^2 and (1/1)^2: 17 over 2.
        QCOMPARE(misfitText(misfitOf(measured, modelled, { 0.5e-5, 1e-5 })),
            QStringLiteral("RMS 1.58 mGal (unweighted), chi-square per station 8.5, mean 0.5 "
                           "mGal, max |residual| 2 mGal, n = 2"));
    }

    // The results export shows the uncertainties only for a set that has them.
    void resultsColumn()
    {
        ResultsText::Options o;
        o.header = QStringLiteral("line");
        o.delimiter = QStringLiteral("\t");
        o.nodata = QStringLiteral("-999999");
        o.distanceunit = QStringLiteral("m");
        o.gravityunit = QStringLiteral("mGal");
        ResultsText::Row a;
        a.x = 512340;
        a.y = 7034120;
        a.z = 412;
        a.measured = -22.4;
        a.modelled = -22.3;
        a.uncertainty = 0.02;
        ResultsText::Row b;
        b.x = 512390;
        b.y = 7034121;
        b.z = 413;
        b.modelled = -22.5;
        const QString head
            = "line\nLength unit: m\nAcceleration unit: mGal\nNodata value: -999999\n";
        QCOMPARE(ResultsText::build(o, { a, b }),
            head
                + "x\ty\tz\temp\tmod\n512340\t7034120\t412\t-22.4\t-22.3\n"
                  "512390\t7034121\t413\t-999999\t-22.5\n");
        o.uncertainties = true;
        QCOMPARE(ResultsText::build(o, { a, b }),
            head
                + "x\ty\tz\temp\tsigma\tmod\n512340\t7034120\t412\t-22.4\t0.02\t-22.3\n"
                  "512390\t7034121\t413\t-999999\t-999999\t-22.5\n");
    }
};

QTEST_GUILESS_MAIN(TestUncertainties)
#include "tst_uncertainties.moc"
