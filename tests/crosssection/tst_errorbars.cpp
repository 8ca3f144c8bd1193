#include "crosssection/crosssection.h"
#include "crosssection/profilegraph.h"
#include "model/units.h"
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

Q_DECLARE_METATYPE(std::vector<double>)

// The measured values' uncertainties on the profile: a bar of +-sigma in the measured line's
// colour at each station whose 2 sigma is longer than a pixel, and the chi-square beside the RMS.
namespace {

using testsupport::nodata;

// A plot of 500 by 200 pixels: columns 100 to 600, rows 25 to 225; x 0 to 1000 m at 0.5 px/m,
// y 0 to 1e-4 m/s^2 at 2e6 px per m/s^2 (row 225 - 2e6 * value).
const std::vector<double> xs { 100, 300, 500, 700, 900 };
const std::vector<double> emp { 2e-5, nodata, 6e-5, 7e-5, 4e-5 };
const std::vector<double> mod { 0.5e-5, 1.5e-5, 6e-5, 2.5e-5, 3e-5 };

void fill(ProfileGraph& g, const std::vector<double>& sigmas)
{
    g.resize(620, 255);
    g.setUncertainties(sigmas);
    g.setModeledPoints(xs, mod);
    g.setEmpiricalPoints(emp);
    g.setXMinMax(0, 1000);
    g.setYMinMax(0, 1e-4);
    g.setYTick0(0);
    g.setYTickInterval(2e-5);
}

// The rows of column x, from top to bottom inclusive, that are all of the colour.
bool columnIs(const QImage& image, int x, int top, int bottom, const QColor& color)
{
    for (int y = top; y <= bottom; ++y) {
        if (image.pixelColor(x, y).rgb() != color.rgb())
            return false;
    }
    return true;
}

}

class TestErrorBars : public QObject
{
    Q_OBJECT

private slots:
    void init() { Units::setGravityDisplayUnit(Units::MGAL); }

    // The fourth station (column 450, row 85) with sigma: its bar runs from row
    // 85 - 2e6 sigma to 85 + 2e6 sigma, off its 3 by 3 dot, and nothing runs beyond it.
    void drawnWhereWiderThanAPixel_data()
    {
        QTest::addColumn<double>("sigma");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("20 px either way") << 1e-5 << true;
        QTest::newRow("4 px either way") << 2e-6 << true;
        // 2 sigma is 0.8 px: no bar.
        QTest::newRow("under a pixel") << 2e-7 << false;
        QTest::newRow("none") << 0.0 << false;
    }
    void drawnWhereWiderThanAPixel()
    {
        QFETCH(double, sigma);
        QFETCH(bool, drawn);
        ProfileGraph g;
        fill(g, { 0, 0, 0, sigma, 0 });
        const QImage image = g.grab().toImage();
        const QColor grey(Qt::darkGray), white(Qt::white);
        const int half = int(std::lround(2e6 * sigma));
        // Off the dot (rows 84 to 86) and the line through it (rows 83 to 87 here).
        if (drawn) {
            QVERIFY(columnIs(image, 450, 85 - half + 1, 82, grey));
            QVERIFY(columnIs(image, 450, 88, 85 + half - 1, grey));
        }
        // Beyond its ends, and for a bar not drawn, the column is white.
        const int reach = drawn ? half + 2 : 4;
        QVERIFY(columnIs(image, 450, 85 - reach - 6, 85 - reach, white));
        QVERIFY(columnIs(image, 450, 85 + reach, 85 + reach + 6, white));
        // No other station has one.
        QVERIFY(columnIs(image, 150, 160, 180, white));
    }

    // Stations packed into one pixel column draw one bar, as long as their union.
    void crowdedStationsShareABar()
    {
        const ProfileGraph::Frame f = ProfileGraph::makeFrame(0, 1000, 0, 1e-4, 620, 255);
        const std::vector<double> columns { 450.2, 450.7, 450.9, 452.1 };
        const std::vector<double> values { 5e-5, 5.5e-5, 2e-5, 5e-5 };
        const std::vector<double> sigmas { 1e-5, 1e-5, 1e-6, 1e-5 };
        const QVector<QLineF> bars = ProfileGraph::errorBars(f, columns, values, sigmas);
        // Rows 225 - 2e6 v: 4e-5..6e-5 gives rows 145..105, 4.5e-5..6.5e-5 rows 135..95; they
        // overlap and join. The third does not meet them; the fourth is in another column.
        const QVector<QLineF> expected { QLineF(450.5, 95, 450.5, 145),
            QLineF(450.5, 183, 450.5, 187), QLineF(452.5, 105, 452.5, 145) };
        QCOMPARE(bars.size(), expected.size());
        for (int i = 0; i < bars.size(); ++i) {
            TOLVANE_COMPARE_ABS(bars[i].x1(), expected[i].x1(), 1e-9);
            TOLVANE_COMPARE_ABS(bars[i].x2(), expected[i].x2(), 1e-9);
            TOLVANE_COMPARE_ABS(bars[i].y1(), expected[i].y1(), 1e-9);
            TOLVANE_COMPARE_ABS(bars[i].y2(), expected[i].y2(), 1e-9);
        }
    }

    // The corner says which RMS it gives and the chi-square per station beside it: residuals
    // 1.5 and 1 mGal at sigma 1 mGal, 4.5 at 1.5 and 0 at 2: (2.25 + 9 + 1) / 4.
    void cornerText()
    {
        ProfileGraph g;
        fill(g, { 1e-5, 1e-5, 2e-5, 1.5e-5, 1e-5 });
        QCOMPARE(ProfileGraph::misfitText(g.getMisfit()),
            QStringLiteral("RMS 2.42 mGal (unweighted), chi-square per station 3.06, n = 4"));
        ProfileGraph plain;
        fill(plain, {});
        QCOMPARE(
            ProfileGraph::misfitText(plain.getMisfit()), QStringLiteral("RMS 2.42 mGal, n = 4"));
    }

    // The section window hands its set's uncertainties to the profile: a line at UTM positions
    // with an Error column, four stations, one of them without a measurement.
    void theWindowShowsItsSetsUncertainties()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("line.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Station,Easting,Northing,Elevation,Gravity_mGal,Error\n"
                "G-1,512300,7034100,410,1.0,0.5\n"
                "G-2,512400,7034100,411,*,*\n"
                "G-3,512500,7034100,412,-1.0,0.25\n"
                "G-4,512600,7034100,413,2.0,1\n");
        f.close();
        Project project;
        project.setManualOffset(0);
        project.setOffsetType(Project::MANUAL);
        auto* set = new ObservationSet(f.fileName(), guessImportRecipe(f.fileName()), &project);
        QCOMPARE(set->uncertaintyList(), (std::vector<double> { 0.5e-5, 0, 0.25e-5, 1e-5 }));
        project.addObservationSet(set);
        CrossSection cs(&project, nullptr);
        cs.updateObservationSetCombo();
        cs.setObservationSet(1);
        cs.resize(800, 700);
        // No body: the residuals are the measured values. (1/0.5)^2 + (1/0.25)^2 + (2/1)^2.
        const Misfit m = sectionparts::graph(&cs)->getMisfit();
        QCOMPARE(m.count, 3);
        QCOMPARE(m.weighted, 3);
        TOLVANE_COMPARE(m.chiSquare, 24.0 / 3, 1e-12);
        // The read-out at a station gives its sigma beside its value.
        const std::vector<double> x { 100, 200, 300, 400 };
        const std::vector<double> modelled(4, 0.0);
        const ProfileGraph::Frame frame = ProfileGraph::makeFrame(0, 500, -2e-5, 3e-5, 620, 255);
        for (int i : { 0, 2 }) {
            const QPointF at
                = ProfileGraph::mapToPixel(frame, x[size_t(i)], set->empGravityList()[size_t(i)]);
            const QStringList lines = ProfileGraph::infoContent(
                frame, at.toPoint(), x, modelled, set->empGravityList(), set)
                                          .lines;
            QVERIFY2(lines.contains(i == 0 ? QStringLiteral("  Emp:1 \u00b1 0.5")
                                           : QStringLiteral("  Emp:-1 \u00b1 0.25")),
                qPrintable(lines.join(QLatin1Char('|'))));
        }
    }
};

QTEST_MAIN(TestErrorBars)
#include "tst_errorbars.moc"
