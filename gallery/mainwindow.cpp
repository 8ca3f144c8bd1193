#include "app/mainwindow.h"
#include "gallery/gallery.h"

static GalleryEntry emptywindow("main window, empty", [](const GalleryContext& g) {
    MainWindow w;
    w.resize(1200, 800);
    g.save(&w, QStringLiteral("mainwindow-empty"));
});
