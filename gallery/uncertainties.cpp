/*
 * Turns an example line into a comma-separated file with made-up errors, loads it through the
 * guessed import recipe and pictures it in a cross section above a sphere. The original line is
 * read into a local set that stays outside the project, so the project receives just the rewritten
 * copy.
 */
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "gallery/gallery.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Line A of the example survey as a contractor's file with an Error column: the profile's error
// bars (wider towards the line's ends) and the chi-square beside the RMS.
static GalleryEntry errorbars("cross-section error bars", [](const GalleryContext& g) {
    MainWindow mw;
    auto* sphere = new SphereItem(mw.project());
    sphere->setName(QStringLiteral("Massive sulphide"));
    sphere->setCenter(Point(1300, 500, -110));
    sphere->setRadius(55);
    sphere->setDensity(1800);
    mw.project()->addMassItem(sphere);
    const ObservationSet native(QDir(g.examplesdir).filePath(QStringLiteral("line_a.txt")),
        Units::MGAL, Units::METER, nullptr);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("line_a.csv")));
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write("Station,Easting,Northing,Elevation,Gravity_mGal,Error\n");
    const int n = native.getSize();
    for (int i = 0; i < n; ++i) {
        const Point& p = native.pointList()[size_t(i)];
        const double v = native.empGravityList()[size_t(i)];
        // The error grows linearly away from the middle of the line: with n = 40 it is 0.02 at i =
        // 20 and 0.02 + 0.25 * 20 / 40 = 0.145 at i = 0.
        const double sigma = 0.02 + 0.25 * std::abs(i - n / 2.0) / n;
        // Values are held in m/s2, so the factor 1e5 gives the mGal that the header promises. A
        // station without data keeps its row and position but leaves both the gravity and the
        // error cells empty.
        f.write(
            QStringLiteral("A%1,%2,%3,%4,%5,%6\n")
                .arg(i + 1)
                .arg(p.x, 0, 'g', 12)
                .arg(p.y, 0, 'g', 12)
                .arg(p.z, 0, 'g', 12)
                .arg(v == ObservationSet::nodata ? QString() : QString::number(v * 1e5, 'g', 12))
                .arg(v == ObservationSet::nodata ? QString() : QString::number(sigma, 'g', 3))
                .toUtf8());
    }
    // The rows must be on disk before the recipe is guessed and the set is read from the same
    // path.
    f.close();
    mw.project()->addObservationSet(
        new ObservationSet(f.fileName(), guessImportRecipe(f.fileName()), mw.project()));
    mw.project()->calculateGravityOffset();
    // Declared after the main window, so it is destroyed first, while the project it refers to
    // still exists.
    CrossSection section(mw.project(), nullptr);
    section.resize(1000, 640);
    section.updateObservationSetCombo();
    section.setObservationSet(1);
    section.setRealZOffset(40);
    g.save(&section, QStringLiteral("crosssection-errorbars"));
});
