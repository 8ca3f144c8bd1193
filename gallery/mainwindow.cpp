/*
 * Pictures the main window with nothing loaded, and the offset dialog over the example project.
 * The dialog blocks its caller, so a timer queued beforehand saves and rejects it.
 */
#include "app/mainwindow.h"
#include "gallery/gallery.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>

static GalleryEntry emptywindow("main window, empty", [](const GalleryContext& g) {
    MainWindow w;
    w.resize(1200, 800);
    g.save(&w, QStringLiteral("mainwindow-empty"));
});

static GalleryEntry offsetdialog("offset options dialog", [](const GalleryContext& g) {
    MainWindow w;
    w.openFromFile(QDir(g.examplesdir).filePath(QStringLiteral("channel.gravproj")));
    // An anchor needs a set to refer to, so the offset type is left alone if the project loaded
    // none.
    if (!w.observationSets().empty()) {
        w.project()->setOffsetType(MainWindow::ANCHOR);
        w.project()->setOffsetAnchor(w.observationSets().front(), 3);
    }
    // The dialog runs modally; picture it from inside its own event loop, then close it.
    QTimer::singleShot(0, [&g]() {
        if (QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            g.save(d, QStringLiteral("dialog-offset"));
            d->reject();
        }
    });
    w.openOffsetDialog();
});
