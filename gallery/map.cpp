#include "app/mainwindow.h"
#include "gallery/gallery.h"
#include "map/mapview.h"
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

// The example project in plan: the map window beside the section, then the map alone, plain and
// with its stations coloured by residual, and its pictures.
static GalleryEntry examplemap("map, example project", [](const GalleryContext& g) {
    const QString start = QDir::currentPath();
    MainWindow w;
    w.resize(1400, 900);
    w.show();
    w.openFromFile(QDir(g.examplesdir).filePath(QStringLiteral("channel.gravproj")));
    w.openMapView();
    if (QMdiArea* area = w.findChild<QMdiArea*>("workspace"))
        area->tileSubWindows();
    QApplication::processEvents();
    g.save(&w, QStringLiteral("mainwindow-example-map"));
    if (MapView* map = w.mapView()) {
        w.mapWindow()->showMaximized();
        QApplication::processEvents();
        g.save(w.mapWindow(), QStringLiteral("map-example"));
        map->setColouring(MapView::ByResidual);
        QApplication::processEvents();
        g.save(w.mapWindow(), QStringLiteral("map-example-residual"));
        const QDir out(g.outdir);
        map->writePicture(
            out.filePath(QStringLiteral("map-example-picture.png")), QSize(1000, 760));
        map->writePicture(
            out.filePath(QStringLiteral("map-example-picture.svg")), QSize(1000, 760));
    }
    QDir::setCurrent(start);
});
