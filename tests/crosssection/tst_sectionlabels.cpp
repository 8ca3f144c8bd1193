#include "canvas/axislabels.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/panemargins.h"
#include "crosssection/profilegraph.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

// The words of a section window over a survey in UTM metres: the axes of both panes read their
// ticks whole, within the pane and clear of each other and of the titles, and the stations show
// over the bodies that reach them.
namespace {

bool dark(QRgb c)
{
    return qGray(c) < 128;
}

// Checks the labels of a pane of the given size against its picture. The first two are the
// titles; the left margin's title is turned up the margin.
void checkLabels(const std::vector<axislabels::Label>& labels, const QImage& image)
{
    QVERIFY(labels.size() >= 6);
    std::vector<QRectF> rects;
    const QRectF pane(0, 0, image.width(), image.height());
    for (size_t i = 0; i < labels.size(); ++i) {
        const axislabels::Label& l = labels[i];
        rects.push_back(l.rect);
        QVERIFY2(pane.contains(l.rect), qPrintable(l.text));
        int inked = 0;
        const QRect r = l.rect.toAlignedRect() & image.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                inked += dark(image.pixel(x, y));
        QVERIFY2(inked > 5, qPrintable(l.text));
        if (i < 2)
            continue;
        bool ok = false;
        l.text.toDouble(&ok);
        QVERIFY2(ok && !l.text.contains(QLatin1Char('e')), qPrintable(l.text));
        // Between the turned title and a label of the left margin the paper is blank.
        if (l.rect.right() <= panemargins::left) {
            for (int y = int(l.rect.top()); y < int(l.rect.bottom()); ++y)
                for (int x = int(std::ceil(labels[0].rect.right())) + 1; x < int(l.rect.left()) - 1;
                     ++x)
                    QVERIFY2(!dark(image.pixel(x, y)), qPrintable(l.text));
        }
    }
    QVERIFY(!axislabels::anyOverlap(rects));
}

}

class TestSectionLabels : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<Project> project;
    ObservationSet* set = nullptr;

    // A sulphide lens under an east-west line of 61 stations 50 m apart at northing 7 122 500,
    // and a window on the section along the line.
    std::unique_ptr<CrossSection> openSection(QSize size)
    {
        auto* sphere = new SphereItem(project.get());
        sphere->setName(QStringLiteral("Sulphide lens"));
        sphere->setCenter(Point(501200, 7122500, 150));
        sphere->setRadius(80);
        sphere->setDensity(350);
        project->addMassItem(sphere);
        std::vector<testsupport::ObservationRow> rows;
        for (int i = 0; i <= 60; ++i)
            rows.push_back({ 500000.0 + 50 * i, 7122500, 312.4 + 0.1 * i, 2e-6 * i });
        set = new ObservationSet(testsupport::writeObservationRows(dir, QStringLiteral("ew"), rows),
            Units::MPS2, Units::METER, project.get());
        project->addObservationSet(set);
        auto cs = std::make_unique<CrossSection>(project.get(), project->addSection());
        project->setSectionLine(cs->definition(), 500000, 7122500, 503000, 7122500);
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        cs->resize(size);
        cs->setRealZOffset(400);
        cs->show();
        QCoreApplication::processEvents();
        return cs;
    }

private slots:
    void init() { project = std::make_unique<Project>(); }
    void cleanup()
    {
        project.reset();
        testsupport::setDisplayUnits(1, 0, 1, 0);
    }

    // In m/s^2 the gravity ticks are millionths: written out, not as 2e-05.
    void axesReadWhole_data()
    {
        QTest::addColumn<int>("gravityunit");
        QTest::addColumn<int>("distanceunit");
        QTest::addColumn<QSize>("size");
        QTest::newRow("mGal, metres") << 1 << 0 << QSize(1000, 640);
        QTest::newRow("m/s^2, metres") << 0 << 0 << QSize(1000, 640);
        QTest::newRow("m/s^2, feet") << 0 << 1 << QSize(1000, 640);
        QTest::newRow("small window") << 0 << 1 << QSize(560, 420);
    }
    void axesReadWhole()
    {
        QFETCH(int, gravityunit);
        QFETCH(int, distanceunit);
        QFETCH(QSize, size);
        testsupport::setDisplayUnits(gravityunit, distanceunit, 1, 0);
        auto cs = openSection(size);
        ProfileGraph* graph = sectionparts::graph(cs);
        const std::vector<axislabels::Label> profile = graph->axisLabels(graph->size());
        checkLabels(profile, sectionparts::picture(graph));
        QCOMPARE(profile[0].text,
            gravityunit ? QStringLiteral("Gravity (mGal)") : QStringLiteral("Gravity (m/s^2)"));
        CrossSectionScene* canvas = sectionparts::canvas(cs);
        const std::vector<axislabels::Label> scene = canvas->axisLabels();
        checkLabels(scene, sectionparts::picture(canvas));
        QCOMPARE(scene[1].text,
            distanceunit ? QStringLiteral("Distance (ft)") : QStringLiteral("Distance (m)"));
        // The last distance label, 3000 m, stands whole at the right end of the canvas.
        if (distanceunit == 0)
            QCOMPARE(scene.back().text, QStringLiteral("3000"));
    }

    // A station inside a body's cut is drawn over the body's fill.
    void stationsOverBodies()
    {
        auto cs = openSection(QSize(1000, 640));
        auto* cover = new SphereItem(project.get());
        cover->setCenter(Point(502000, 7122500, 320));
        cover->setRadius(60);
        cover->setDensity(100);
        cover->setColor(QColor(230, 200, 40));
        project->addMassItem(cover);
        QCoreApplication::processEvents();
        CrossSectionScene* canvas = sectionparts::canvas(cs);
        const QImage image = sectionparts::picture(canvas);
        // Station 40 at 502000 m, 316.4 m up, under the sphere's middle.
        const QPointF station = cs->mapping().toPixel(2000, 312.4 + 4.0);
        const QColor shown = image.pixelColor(int(station.x()), int(station.y()));
        QVERIFY2(dark(shown.rgb()), qPrintable(shown.name()));
        // Beside it, the sphere's fill.
        const QColor fill = image.pixelColor(int(station.x()) + 10, int(station.y()) + 10);
        QVERIFY2(!dark(fill.rgb()) && fill != QColor(Qt::white), qPrintable(fill.name()));
    }
};

QTEST_MAIN(TestSectionLabels)
#include "tst_sectionlabels.moc"
