#include "app/mainwindow.h"
#include "app/missingfilesdialog.h"
#include "gallery/gallery.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The example project copied alone into another folder: its data files are missing, and the
// dialog that lists them opens over the main window.
static GalleryEntry missingfiles("missing data files", [](const GalleryContext& g) {
    const QString start = QDir::currentPath();
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("channel.gravproj"));
    QFile::copy(QDir(g.examplesdir).filePath(QStringLiteral("channel.gravproj")), copy);
    MainWindow w;
    w.resize(1200, 800);
    w.show();
    w.openFromFile(copy);
    QApplication::processEvents();
    if (auto* dialog = w.findChild<MissingFilesDialog*>())
        g.save(dialog, QStringLiteral("dialog-missingfiles"));
    QDir::setCurrent(start);
});
