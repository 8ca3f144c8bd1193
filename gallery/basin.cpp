#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "crosssection/sectionmapping.h"
#include "gallery/gallery.h"
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

// The layered example: sediments and volcanics that run on beyond both ends of a UTM line,
// sharing the basin's floor, coloured by their rock densities against the reference, over a line
// with error bars on a fitted regional. The main window, then the section on its own.
static GalleryEntry basin("main window, layered example", [](const GalleryContext& g) {
    const QString start = QDir::currentPath();
    MainWindow w;
    w.resize(1400, 900);
    w.show();
    w.openFromFile(QDir(g.examplesdir).filePath(QStringLiteral("basin.gravproj")));
    if (w.crossSections().empty()) {
        QDir::setCurrent(start);
        return;
    }
    QMdiSubWindow* sub = w.crossSections().front()->getWindow();
    sub->setGeometry(QRect(QPoint(0, 0), w.findChild<QMdiArea*>("workspace")->viewport()->size()));
    QApplication::processEvents();
    g.save(&w, QStringLiteral("mainwindow-basin"));
    CrossSection* cs = w.crossSections().front();
    // Closer, about the basin's floor: the vertices the two layers share are marked as such.
    const SectionMapping m = cs->mapping();
    cs->zoomAt(m.toPixel(3300, -300), 1.25 * 1.25 * 1.25 * 1.25 * 1.25);
    QApplication::processEvents();
    g.save(cs, QStringLiteral("crosssection-basin-shared"));
    cs->fitAll();
    cs->writePicture(QDir(g.outdir).filePath(QStringLiteral("crosssection-basin-picture.png")),
        true, QSize(1400, 900));
    QDir::setCurrent(start);
});
