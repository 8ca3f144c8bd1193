#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "gallery/gallery.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <cmath>

// A section window 1.2 km long due east from the origin, showing the model's first set or none,
// painted once.
static CrossSection* openSection(MainWindow& mw, bool withset)
{
    CrossSection* cs = mw.addCrossSectionSlot();
    cs->getWindow()->resize(960, 760);
    if (withset) {
        // The combo is refreshed before a set is chosen, so a set must already be in the project
        // when withset is true.
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
    }
    // Automatic bounds go off before the ends are set, so that the fixed 1200 m line is what
    // counts.
    cs->findChild<QCheckBox*>(QStringLiteral("automaticcrossbounds"))->setChecked(false);
    cs->automaticCheck();
    cs->setX1(0);
    cs->setY1(0);
    cs->setX2(1200);
    cs->setY2(0);
    cs->setRealZOffset(40);
    QApplication::processEvents();
    // The grabbed image is dropped; only the painting it forces is wanted, before callers hover or
    // save.
    cs->findChild<CrossSectionScene*>()->grab();
    return cs;
}

// A section 1.2 km long due east with one body of each kind, seen through its canvas.
static void drawCanvas(const GalleryContext& g, bool aids)
{
    MainWindow mw;
    mw.resize(1400, 1000);
    mw.show();

    auto* sphere = new SphereItem(mw.project());
    sphere->setName(QStringLiteral("Ore body"));
    sphere->setCenter(Point(270, 0, -150));
    sphere->setRadius(72);
    sphere->setDensity(800);
    sphere->setColor(QColor(205, 90, 80));
    mw.project()->addMassItem(sphere);

    auto* cylinder = new CylinderItem(mw.project());
    cylinder->setName(QStringLiteral("Channel"));
    cylinder->setCenter(Point(600, 0, -110));
    cylinder->setRadius(54);
    cylinder->setAzimuth(45);
    cylinder->setDensity(-400);
    cylinder->setColor(QColor(90, 160, 210));
    mw.project()->addMassItem(cylinder);

    auto* prism = new PolygonPrismItem(mw.project());
    prism->setName(QStringLiteral("Basin fill"));
    prism->setCenter(Point(900, 0, -90));
    prism->setAzimuth(0);
    prism->setVertices({ Point(-150, 0, 0), Point(150, 0, 0), Point(90, -108, 0),
        Point(-30, -156, 0), Point(-120, -90, 0) });
    prism->setDensity(-300);
    prism->setColor(QColor(120, 190, 110));
    mw.project()->addMassItem(prism);

    auto* cloud = new CloudItem(mw.project());
    cloud->setName(QStringLiteral("Dykes"));
    cloud->setCenter(Point(470, 0, -310));
    std::vector<Point> points;
    for (int k = 0; k < 40; ++k)
        points.emplace_back(std::sin(k * 0.7) * 72, 0, -k * 2.4 + std::cos(k * 1.3) * 18);
    cloud->setPoints(points);
    cloud->setPointmass(1e9);
    cloud->setColor(QColor(220, 170, 60));
    mw.project()->addMassItem(cloud);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("traverse.txt")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        file.write("Traverse\n");
        for (int k = 0; k <= 20; ++k)
            file.write(QByteArray::number(k * 60) + "\t0\t"
                + QByteArray::number(20 + 15 * std::sin(k * 0.4)) + "\t0\n");
        file.close();
    }
    auto* set = new ObservationSet(file.fileName(), Units::MGAL, Units::METRE, mw.project());
    mw.project()->addObservationSet(set);

    CrossSection* cs = openSection(mw, true);
    CrossSectionScene* scene = cs->findChild<CrossSectionScene*>();
    if (aids) {
        // Hover over the sphere's centre so that its handles show.
        const Point c = sphere->getCenter();
        scene->hoverCheck(cs->mapping().toPixel(cs->mapping().along(c.x, c.y), c.z).toPoint());
    } else {
        scene->setUiFlag(false);
    }
    g.save(scene, aids ? QStringLiteral("canvas-aids") : QStringLiteral("canvas-export"));
}

// Both entries share drawCanvas, so the two pictures show the same model and differ only in the
// aids.
static GalleryEntry canvasaids(
    "section canvas, editing aids on", [](const GalleryContext& g) { drawCanvas(g, true); });
static GalleryEntry canvasexport(
    "section canvas, aids off as exported", [](const GalleryContext& g) { drawCanvas(g, false); });

// Bodies the way modellers leave them mid-work: an inactive one, prisms struck obliquely and
// along the section, and a cluster whose names compete for room.
static GalleryEntry canvasbodies(
    "section canvas, inactive and cut bodies", [](const GalleryContext& g) {
        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        // Captures the window by reference, which is fine as the lambda is only called while this
        // function runs.
        auto prism = [&mw](const QString& name, double x, double azimuth, QColor colour) {
            auto* p = new PolygonPrismItem(mw.project());
            p->setName(name);
            p->setCenter(Point(x, 0, -60));
            p->setAzimuth(azimuth);
            p->setVertices(
                { Point(-80, 0, 0), Point(80, 0, 0), Point(40, -120, 0), Point(-60, -100, 0) });
            p->setDensity(300);
            p->setColor(colour);
            mw.project()->addMassItem(p);
            return p;
        };
        // The section runs due east, so azimuth 0 crosses it at a right angle and azimuth 90 lies
        // along it.
        prism(QStringLiteral("Across the strike"), 200, 0, QColor(120, 190, 110));
        prism(QStringLiteral("Struck at 50 degrees"), 620, 50, QColor(160, 120, 200));
        prism(QStringLiteral("Along the section"), 1000, 90, QColor(200, 170, 90));
        for (int k = 0; k < 5; ++k) {
            auto* s = new SphereItem(mw.project());
            s->setName(QStringLiteral("Boulder %1").arg(k + 1));
            // Centres step 50 across and 12 up, about 51 apart. With a radius of 22 the spheres
            // come close without touching, which crowds their names.
            s->setCenter(Point(150 + 50 * k, 0, -330 + 12 * k));
            s->setRadius(22);
            s->setDensity(500);
            s->setColor(QColor(205, 90, 80));
            // Only k = 2, the sphere named "Boulder 3", is inactive.
            s->setActive(k != 2);
            mw.project()->addMassItem(s);
        }
        CrossSection* cs = openSection(mw, false);
        CrossSectionScene* scene = cs->findChild<CrossSectionScene*>();
        g.save(scene, QStringLiteral("canvas-bodies"));
    });

// Prisms with ends along their strike: one the section passes through between its ends, one it
// passes beyond an end (an outline with its name, hovered so that its extent shows), one struck
// obliquely and ending within the section (only the part between its ends filled) beside the
// same prism without ends.
static GalleryEntry canvasfinite(
    "section canvas, prisms with ends along their strike", [](const GalleryContext& g) {
        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        auto prism = [&mw](const QString& name, double x, double azimuth, QColor colour) {
            auto* p = new PolygonPrismItem(mw.project());
            p->setName(name);
            p->setCenter(Point(x, 0, -60));
            p->setAzimuth(azimuth);
            p->setVertices(
                { Point(-80, 0, 0), Point(80, 0, 0), Point(40, -120, 0), Point(-60, -100, 0) });
            p->setDensity(300);
            p->setColor(colour);
            mw.project()->addMassItem(p);
            return p;
        };
        prism(QStringLiteral("Lens, cut"), 150, 0, QColor(120, 190, 110))
            ->setStrikeLimits(-300, 200);
        PolygonPrismItem* beyond
            = prism(QStringLiteral("Lens, beyond its end"), 430, 0, QColor(160, 120, 200));
        beyond->setStrikeLimits(150, 600);
        prism(QStringLiteral("Oblique, ending"), 720, 50, QColor(200, 170, 90))
            ->setStrikeLimits(-400, 0);
        prism(QStringLiteral("Oblique, without ends"), 1020, 50, QColor(200, 170, 90));
        CrossSection* cs = openSection(mw, false);
        CrossSectionScene* scene = cs->findChild<CrossSectionScene*>();
        const Point c = beyond->getCenter();
        scene->hoverCheck(cs->mapping().toPixel(cs->mapping().along(c.x, c.y), c.z - 50).toPoint());
        g.save(scene, QStringLiteral("canvas-finite"));
    });

// Cylinders as the section cuts them, at twice true scale upward: across the line a circle
// stretched upward, oblique ones wider ellipses where their axes cross the line, one along the
// line a band over the whole section; the dark one hovered, its handles on its fill.
static GalleryEntry canvascylinders(
    "section canvas, cylinders at angles under exaggeration", [](const GalleryContext& g) {
        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        auto cylinder = [&mw](const QString& name, Point c, double azimuth, QColor colour) {
            auto* cyl = new CylinderItem(mw.project());
            cyl->setName(name);
            cyl->setCenter(c);
            cyl->setAzimuth(azimuth);
            cyl->setRadius(40);
            cyl->setDensity(400);
            cyl->setColor(colour);
            mw.project()->addMassItem(cyl);
            return cyl;
        };
        CylinderItem* dark = cylinder(
            QStringLiteral("Across the line"), Point(180, 0, -120), 0, QColor(30, 30, 45));
        cylinder(QStringLiteral("At 45 degrees"), Point(470, 0, -120), 45, QColor(200, 150, 60));
        cylinder(QStringLiteral("At 70 degrees, 30 m off the line"), Point(850, 30, -120), 70,
            QColor(90, 150, 200));
        cylinder(QStringLiteral("Along the line, 25 m off"), Point(600, 25, -260), 90,
            QColor(120, 180, 110));
        CrossSection* cs = openSection(mw, false);
        cs->setExaggeration(2);
        QApplication::processEvents();
        CrossSectionScene* scene = cs->findChild<CrossSectionScene*>();
        scene->grab();
        const Point c = dark->getCenter();
        scene->hoverCheck(cs->mapping().toPixel(cs->mapping().along(c.x, c.y), c.z).toPoint());
        g.save(scene, QStringLiteral("canvas-cylinders"));
    });
