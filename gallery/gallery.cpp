/*
 * Collects named drawing functions and runs them in turn to write pictures into an output folder.
 * Static GalleryEntry objects fill the list before main starts, when no QApplication exists yet,
 * so their constructor just stores the function. main then sets up the application, the folders
 * and the settings path before the first entry runs.
 */
#include "gallery/gallery.h"
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QWidget>
#include <cstdio>

std::vector<std::pair<QString, std::function<void(const GalleryContext&)>>>& galleryEntries()
{
    // Built on first use, so entries in other source files can register whatever order their
    // static objects are initialised in.
    static std::vector<std::pair<QString, std::function<void(const GalleryContext&)>>> entries;
    return entries;
}

GalleryEntry::GalleryEntry(const char* name, std::function<void(const GalleryContext&)> draw)
{
    galleryEntries().emplace_back(QString::fromLatin1(name), std::move(draw));
}

void GalleryContext::save(QWidget* widget, const QString& name) const
{
    widget->show();
    // Lets the pending layout and paint events of the newly shown widget run before it is grabbed.
    QApplication::processEvents();
    const QString file = QDir(outdir).filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(file))
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    GalleryContext context;
    // Absolute, because pictures of opened projects move the current directory.
    context.outdir
        = QDir().absoluteFilePath(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    context.examplesdir = QDir().absoluteFilePath(
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("examples"));
    QDir().mkpath(context.outdir);
    // Pictures of this program, not of the user's recent projects.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
        QDir(context.outdir).filePath(QStringLiteral("settings")));
    // A third argument draws only the entries whose names contain it.
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    // Without a third argument the filter is a null string, which every name contains, so all
    // entries run.
    for (auto& entry : galleryEntries()) {
        if (!entry.first.contains(only))
            continue;
        std::printf("%s\n", qPrintable(entry.first));
        entry.second(context);
    }
    return 0;
}
