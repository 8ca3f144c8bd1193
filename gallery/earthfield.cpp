/*
 * Draws the Earth's field dialog twice from one main window, first as a new project has it and
 * then after an Igrf field is set on the project. Opening the dialog blocks, so a timer queued
 * beforehand finds it, pictures it and rejects it, which lets the blocked call return.
 */
#include "app/mainwindow.h"
#include "gallery/gallery.h"
#include "project/project.h"
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// "Model > Earth's Field..." with the field computed from IGRF-14 over the Pilbara, and with
// the typed default of a new project.
static void grabFieldDialog(const GalleryContext& g, const QString& name, MainWindow& w)
{
    std::function<void(int)> poll = [&g, name, &poll](int tries) {
        QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            if (tries > 0)
                QTimer::singleShot(20, [&poll, tries]() { poll(tries - 1); });
            return;
        }
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        g.save(d, name);
        d->reject();
    };
    // Queued before the blocking call so that it fires inside the dialog's own event loop; 50
    // retries 20 ms apart wait about one second.
    QTimer::singleShot(0, [&poll]() { poll(50); });
    w.earthFieldSlot();
}

static GalleryEntry earthfield("Earth's field dialog", [](const GalleryContext& g) {
    MainWindow w;
    grabFieldDialog(g, QStringLiteral("dialog-earthfield-typed"), w);
    EarthField field;
    field.mode = EarthField::Mode::Igrf;
    field.latitude = -21.25;
    field.longitude = 118.75;
    field.height = 320;
    field.date = QDate(2024, 7, 15);
    w.project()->setEarthField(field);
    grabFieldDialog(g, QStringLiteral("dialog-earthfield-igrf"), w);
});
