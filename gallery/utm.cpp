/*
 * Writes two crossing survey lines to temporary files, loads them into a project with two bodies
 * and pictures the result as a section, a map and a table. The station values come from a formula
 * in writeLine and not from the bodies, so moving a body does not move the anomaly in the data.
 * The bodies and sets are added before the gravity offset is calculated, and the views are opened
 * after that.
 */
#include "app/mainwindow.h"
#include "app/observationsettable.h"
#include "crosssection/crosssection.h"
#include "gallery/gallery.h"
#include "map/mapview.h"
#include "model/cylinderitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>

// A survey as a contractor delivers it, in UTM metres: an east-west line at northing 7 122 500
// and a north-south one across it, stations 50 m apart on a gentle slope, with a sphere and a
// cylinder under them. The map, the section along the first line and its table show how the
// axes and the cells read seven-digit coordinates.
namespace {

// Writes the name and then one tab-separated row of x, y, height and gravity per station, starting
// at (x0, y0) and stepping by (dx, dy). Returns an empty string when the file cannot be opened.
QString writeLine(const QTemporaryDir& dir, const QString& file, const QString& name, double x0,
    double y0, double dx, double dy, int stations)
{
    const QString path = dir.filePath(file);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    // Declared after the file, so it is destroyed first and flushes its text while the file is
    // still open.
    QTextStream out(&f);
    out << name << "\n";
    for (int i = 0; i < stations; ++i) {
        const double x = x0 + i * dx, y = y0 + i * dy;
        // The ground rises to the east and falls to the north: the east-west line climbs from
        // 312.40 at x = 500000 to 312.4 + 0.0021 * 3000 = 318.70 at x = 503000.
        const double z = 312.4 + 0.0021 * (x - 500000) - 0.0013 * (y - 7122500);
        const double r2 = (x - 501200) * (x - 501200) + (y - 7122500) * (y - 7122500);
        // A bell-shaped anomaly over (501200, 7122500), the sphere's position in plan, which drops
        // to half at 160 m, plus a small drift per station. On the east-west line the peak is at i
        // = 24, with 0.85 + 0.0096 = 0.8596.
        const double g = 0.85 * 160 * 160 / (r2 + 160 * 160) + 0.0004 * i;
        out << QString::number(x, 'f', 1) << "\t" << QString::number(y, 'f', 1) << "\t"
            << QString::number(z, 'f', 2) << "\t" << QString::number(g, 'f', 4) << "\n";
    }
    return path;
}

}

static GalleryEntry utm("UTM survey", [](const GalleryContext& g) {
    QTemporaryDir dir;
    MainWindow mw;
    mw.resize(1400, 900);
    mw.show();
    Project* project = mw.project();

    auto* sphere = new SphereItem(project);
    sphere->setName(QStringLiteral("Sulphide lens"));
    // The top of the sphere is at 150 + 80 = 230, about 85 m below the station above it at 314.92.
    sphere->setCenter(Point(501200, 7122500, 150));
    sphere->setRadius(80);
    sphere->setDensity(350);
    sphere->setColor(QColor(205, 90, 80));
    project->addMassItem(sphere);
    auto* cylinder = new CylinderItem(project);
    cylinder->setName(QStringLiteral("Dyke"));
    cylinder->setCenter(Point(502100, 7122450, 180));
    cylinder->setRadius(60);
    cylinder->setAzimuth(15);
    cylinder->setDensity(250);
    cylinder->setColor(QColor(90, 160, 210));
    project->addMassItem(cylinder);

    // With 61 stations there are 60 steps of 50 m, so each line is 3000 m long. They cross at
    // (501500, 7122500), which is station i = 30 on both, so both files hold the same height and
    // value there.
    const QString ew = writeLine(
        dir, QStringLiteral("ew.txt"), QStringLiteral("Line 7122500N"), 500000, 7122500, 50, 0, 61);
    const QString ns = writeLine(
        dir, QStringLiteral("ns.txt"), QStringLiteral("Line 501500E"), 501500, 7121000, 0, 50, 61);
    project->addObservationSet(new ObservationSet(ew, Units::MGAL, Units::METER, project));
    project->addObservationSet(new ObservationSet(ns, Units::MGAL, Units::METER, project));
    project->calculateGravityOffset();

    CrossSection* section = mw.addCrossSectionSlot();
    if (section) {
        // The section runs between the first and last stations of the east-west line, so the whole
        // profile lies on it.
        project->setSectionLine(section->definition(), 500000, 7122500, 503000, 7122500);
        section->updateObservationSetCombo();
        section->setObservationSet(1);
        section->resize(1000, 640);
        section->setRealZOffset(400);
        QApplication::processEvents();
        g.save(section, QStringLiteral("utm-crosssection"));
    }
    mw.openMapView();
    if (MapView* map = mw.mapView()) {
        mw.mapWindow()->showMaximized();
        QApplication::processEvents();
        g.save(mw.mapWindow(), QStringLiteral("utm-map"));
        map->writePicture(
            QDir(g.outdir).filePath(QStringLiteral("utm-map-picture.svg")), QSize(1000, 760));
    }
    // The first set is the east-west line, because it was added first.
    mw.openObservationSetTableFor(project->observationSets().front());
    QApplication::processEvents();
    if (ObservationSetTable* t = mw.tableOf(project->observationSets().front()))
        g.save(t, QStringLiteral("utm-table"));
});
