#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "crosssection/sectionmapping.h"
#include "gallery/gallery.h"
#include <QApplication>
#include <QDir>
#include <QFile>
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

// The same layers with the sediments ending along their strike, 2.5 km south and 1.5 km north of
// the line: the map draws their band as long as that, and a second section along the strike
// shows them stopping where they end, above the volcanics that run on.
static GalleryEntry ended("layered example, sediments ending", [](const GalleryContext& g) {
    const QString start = QDir::currentPath();
    const QDir examples(g.examplesdir);
    QFile in(examples.filePath(QStringLiteral("basin.gravproj")));
    if (!in.open(QIODevice::ReadOnly))
        return;
    QByteArray text = in.readAll();
    const int end = text.indexOf("endvertices\n") + int(qstrlen("endvertices\n"));
    text.insert(end, "PolygonPrismStrike\t-2500\t1500\n");
    // A second section, put along the strike below.
    const QByteArray look = "CrossSectionLook\tdensity\tboth\n";
    const int section = text.indexOf("CrossSection\t");
    text.insert(
        text.indexOf(look) + look.size(), text.mid(section, text.indexOf(look) - section) + look);
    const QDir out(g.outdir);
    out.mkpath(QStringLiteral("ended"));
    const QDir folder(out.filePath(QStringLiteral("ended")));
    QFile project(folder.filePath(QStringLiteral("basin-ended.gravproj")));
    if (!project.open(QIODevice::WriteOnly))
        return;
    project.write(text);
    project.close();
    QFile::remove(folder.filePath(QStringLiteral("line_7.csv")));
    QFile::copy(examples.filePath(QStringLiteral("line_7.csv")),
        folder.filePath(QStringLiteral("line_7.csv")));
    MainWindow w;
    w.resize(1400, 900);
    w.show();
    w.openFromFile(project.fileName());
    if (w.crossSections().size() < 2) {
        QDir::setCurrent(start);
        return;
    }
    CrossSection* along = w.crossSections().back();
    along->setAutomaticCrossBounds(false);
    along->setX1(515000);
    along->setY1(7008000);
    along->setX2(515000.5);
    along->setY2(7016000);
    w.openMapView();
    if (QMdiArea* area = w.findChild<QMdiArea*>("workspace"))
        area->tileSubWindows();
    QApplication::processEvents();
    along->fitAll();
    QApplication::processEvents();
    g.save(&w, QStringLiteral("mainwindow-basin-ended"));
    along->getWindow()->showMaximized();
    QApplication::processEvents();
    g.save(along, QStringLiteral("crosssection-basin-ended"));
    QDir::setCurrent(start);
});
