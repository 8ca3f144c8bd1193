#include "canvas/axislabels.h"
#include "map/mapview.h"
#include "model/cylinderitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "project/sectiondefinition.h"
#include "tests/support/fixtures.h"
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

// The map's words on a survey in UTM metres, as a contractor delivers it: the axes write
// seven-digit northings whole and clear of their titles, and the names of bodies, sets and
// sections do not write over each other.
namespace {

// A line of stations 50 m apart from (x0, y0) by (dx, dy) per station.
QString writeLine(const QString& dir, const QString& file, const QString& name, double x0,
    double y0, double dx, double dy, int stations)
{
    QStringList lines;
    for (int i = 0; i < stations; ++i)
        lines << QStringLiteral("%1\t%2\t%3\t%4")
                     .arg(x0 + i * dx, 0, 'f', 1)
                     .arg(y0 + i * dy, 0, 'f', 1)
                     .arg(312.4 + 0.02 * i, 0, 'f', 2)
                     .arg(0.1 * i, 0, 'f', 3);
    return testsupport::writeObservationFile(dir, file, name, lines);
}

bool dark(QRgb c)
{
    return qGray(c) < 128;
}

}

class TestMapLabels : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    // An east-west line at northing 7 122 500 and a north-south one across it.
    void addSurvey(Project& project)
    {
        for (const QString& file :
            { writeLine(dir.path(), QStringLiteral("ew.txt"), QStringLiteral("Line 7122500N"),
                  500000, 7122500, 50, 0, 61),
                writeLine(dir.path(), QStringLiteral("ns.txt"), QStringLiteral("Line 501500E"),
                    501500, 7121000, 0, 50, 61) })
            project.addObservationSet(
                new ObservationSet(file, Units::MGAL, Units::METER, &project));
    }

private slots:
    void init() { testsupport::setDisplayUnits(1, 0, 1, 0); }
    void cleanup() { testsupport::setDisplayUnits(1, 0, 1, 0); }

    // Whole numbers at every tick, in the window and clear of each other and of the titles; on
    // the grabbed map every dark pixel of a label's rows stands in a label, a tick or the plot.
    void utmAxesReadWhole_data()
    {
        QTest::addColumn<int>("distanceunit");
        QTest::addColumn<QSize>("size");
        QTest::newRow("metres") << 0 << QSize(700, 560);
        QTest::newRow("feet") << 1 << QSize(700, 560);
        QTest::newRow("narrow") << 0 << QSize(380, 300);
    }
    void utmAxesReadWhole()
    {
        QFETCH(int, distanceunit);
        QFETCH(QSize, size);
        testsupport::setDisplayUnits(1, distanceunit, 1, 0);
        Project project;
        addSurvey(project);
        MapView map(&project);
        map.resize(size);
        map.show();
        QCoreApplication::processEvents();

        const std::vector<axislabels::Label> labels = map.axisLabels(size);
        QVERIFY(labels.size() >= 6);
        const QString unit = distanceunit ? QStringLiteral("ft") : QStringLiteral("m");
        QCOMPARE(labels[0].text, QStringLiteral("x, east (%1)").arg(unit));
        QCOMPARE(labels[1].text, QStringLiteral("y, north (%1)").arg(unit));
        const double feet = distanceunit ? 1 / 0.3048 : 1;
        int eastings = 0;
        std::vector<QRectF> rects, northings;
        const QRectF window(0, 0, size.width(), size.height());
        for (size_t i = 0; i < labels.size(); ++i) {
            const axislabels::Label& l = labels[i];
            rects.push_back(l.rect);
            QVERIFY2(window.contains(l.rect), qPrintable(l.text));
            if (i < 2)
                continue;
            bool ok = false;
            const double v = l.text.toDouble(&ok);
            QVERIFY2(ok && !l.text.contains(QLatin1Char('e')), qPrintable(l.text));
            // A northing of the survey (7 121 000 to 7 124 000 m) or an easting (500 000 to
            // 503 000 m), with some margin either way.
            if (v > 7.1e6 * feet) {
                QVERIFY2(v < 7.13e6 * feet && l.text.size() >= 7, qPrintable(l.text));
                northings.push_back(l.rect);
            } else {
                QVERIFY2(v > 4.9e5 * feet && v < 5.1e5 * feet, qPrintable(l.text));
                ++eastings;
            }
        }
        QVERIFY(northings.size() >= 2 && eastings >= 2);
        QVERIFY(!axislabels::anyOverlap(rects));

        const QImage image = map.grab().toImage();
        for (size_t i = 2; i < labels.size(); ++i) {
            const QRect r = labels[i].rect.toAlignedRect();
            int inside = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    inside += dark(image.pixel(x, y));
            QVERIFY2(inside > 10, qPrintable(labels[i].text));
        }
        // Left of the northings only the title writes: the columns between them are blank.
        const QRectF title = labels[1].rect;
        for (const QRectF& r : northings) {
            for (int y = int(r.top()); y < int(r.bottom()); ++y)
                for (int x = int(std::ceil(title.right())) + 1; x < int(r.left()) - 1; ++x)
                    QVERIFY(!dark(image.pixel(x, y)));
        }
    }

    // A body just off a section's line and another at a line's first station: every name finds a
    // place of its own within the plot, and is written there.
    void namesKeepApart()
    {
        Project project;
        addSurvey(project);
        auto* sphere = new SphereItem(&project);
        sphere->setName(QStringLiteral("Sulphide lens"));
        sphere->setCenter(Point(500000, 7122500, 150));
        sphere->setRadius(80);
        project.addMassItem(sphere);
        auto* cylinder = new CylinderItem(&project);
        cylinder->setName(QStringLiteral("Dyke"));
        cylinder->setCenter(Point(502100, 7122450, 180));
        cylinder->setRadius(60);
        cylinder->setAzimuth(15);
        project.addMassItem(cylinder);
        SectionDefinition* section = project.addSection();
        project.setSectionLine(section, 500000, 7122500, 503000, 7122500);
        MapView map(&project);
        map.resize(700, 560);
        map.show();
        const QImage image = map.grab().toImage();

        const std::vector<axislabels::Label>& names = map.nameLabels();
        QStringList written;
        std::vector<QRectF> rects;
        for (const axislabels::Label& n : names) {
            written << n.text;
            rects.push_back(n.rect);
            QVERIFY2(QRectF(0, 0, 700, 560).contains(n.rect), qPrintable(n.text));
            const QRect r = n.rect.toAlignedRect();
            int inked = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    inked += image.pixelColor(x, y).valueF() < 0.6;
            QVERIFY2(inked > 10, qPrintable(n.text));
        }
        written.sort();
        QCOMPARE(written,
            QStringList({ Project::sectionLabel(*section), QStringLiteral("Dyke"),
                QStringLiteral("Line 501500E"), QStringLiteral("Line 7122500N"),
                QStringLiteral("Sulphide lens") }));
        QVERIFY(!axislabels::anyOverlap(rects));
    }
};

QTEST_MAIN(TestMapLabels)
#include "tst_maplabels.moc"
