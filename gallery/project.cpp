#include "app/bodiesdock.h"
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "gallery/gallery.h"
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

// The example project as a new user first sees it: the main window with its lists and the
// cross section along line A, then that cross-section window on its own.
static GalleryEntry exampleproject("main window, example project", [](const GalleryContext& g) {
    const QString start = QDir::currentPath();
    MainWindow w;
    w.resize(1400, 900);
    w.show();
    w.openFromFile(QDir(g.examplesdir).filePath(QStringLiteral("channel.gravproj")));
    if (!w.crossSections().empty()) {
        // Fill the work area so that the section reads at a useful scale.
        QMdiSubWindow* sub = w.crossSections().front()->getWindow();
        sub->setGeometry(
            QRect(QPoint(0, 0), w.findChild<QMdiArea*>("workspace")->viewport()->size()));
    }
    QApplication::processEvents();
    g.save(&w, QStringLiteral("mainwindow-example"));
    if (!w.crossSections().empty()) {
        CrossSection* cs = w.crossSections().front();
        g.save(cs->getWindow(), QStringLiteral("crosssection-example"));
        // "Save Picture...": both panes as the window shows them, and the SVG drawing of it.
        const QDir out(g.outdir);
        cs->writePicture(out.filePath(QStringLiteral("crosssection-example-picture.png")), true,
            cs->shownPictureSize(true));
        cs->writePicture(out.filePath(QStringLiteral("crosssection-example-picture.svg")), true,
            cs->shownPictureSize(true));
        cs->writePicture(out.filePath(QStringLiteral("crosssection-example-canvas-1600.png")),
            false, QSize(1600, 700));
    }
    QDir::setCurrent(start);
});

// The example in a smaller main window: a new section window opens to fit its work area, and
// the Window menu tiles what is open.
static GalleryEntry examplesmall(
    "main window, example project, small", [](const GalleryContext& g) {
        const QString start = QDir::currentPath();
        MainWindow w;
        w.resize(1100, 720);
        w.show();
        w.openFromFile(QDir(g.examplesdir).filePath(QStringLiteral("channel.gravproj")));
        w.addCrossSectionSlot();
        QApplication::processEvents();
        g.save(&w, QStringLiteral("mainwindow-example-small"));
        if (QMdiArea* area = w.findChild<QMdiArea*>("workspace"))
            area->tileSubWindows();
        QApplication::processEvents();
        g.save(&w, QStringLiteral("mainwindow-example-small-tiled"));
        QDir::setCurrent(start);
    });

// The example with the "Bodies" dock open below the work area, sorted by density, a body chosen
// in it, and the section coloured by density; then the section's picture as it is exported.
static GalleryEntry examplebodies(
    "main window, example project, bodies dock", [](const GalleryContext& g) {
        const QString start = QDir::currentPath();
        MainWindow w;
        w.resize(1400, 900);
        w.show();
        w.openFromFile(QDir(g.examplesdir).filePath(QStringLiteral("channel.gravproj")));
        if (auto* dock = w.findChild<BodiesDock*>(QStringLiteral("bodiesdockwidget"))) {
            dock->show();
            dock->table()->sortByColumn(BodiesTableModel::Density, Qt::AscendingOrder);
            dock->table()->selectRow(0);
        }
        if (!w.crossSections().empty()) {
            CrossSection* cs = w.crossSections().front();
            cs->setColouring(BodyColouring::Density);
            cs->setLabels(BodyLabels::NameAndDensity);
            QMdiSubWindow* sub = cs->getWindow();
            sub->setGeometry(
                QRect(QPoint(0, 0), w.findChild<QMdiArea*>("workspace")->viewport()->size()));
        }
        QApplication::processEvents();
        g.save(&w, QStringLiteral("mainwindow-example-bodies"));
        if (!w.crossSections().empty())
            w.crossSections().front()->writePicture(
                QDir(g.outdir).filePath(QStringLiteral("crosssection-example-density-picture.png")),
                true, w.crossSections().front()->shownPictureSize(true));
        QDir::setCurrent(start);
    });
