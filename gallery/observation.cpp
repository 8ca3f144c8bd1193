/*
 * Pictures the dialogs and the table that deal with observation files, using small data files
 * written to temporary folders. Questions that block their caller are handled by grabModals, which
 * polls from timers while the call runs; the table, the export dialog and the import dialogs do
 * not block and are saved directly. writeSet supplies the file for the first four entries, and
 * buildModel adds a body and the loaded set where the picture needs them.
 */
#include "app/importdialog.h"
#include "app/mainwindow.h"
#include "app/observationsetquestions.h"
#include "app/observationsettable.h"
#include "app/saveresultsui.h"
#include "gallery/gallery.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Pictures the modal dialogs that open inside run, in order, under the given names; each is
// rejected after its picture, and any further dialog is rejected unpictured.
void grabModals(const GalleryContext& g, QStringList names, std::function<void()> run)
{
    // Shared with the pending timers, which may fire after run has returned.
    struct State
    {
        QStringList names;
        bool done = false;
        std::function<void(int)> poll;
    };
    auto state = std::make_shared<State>();
    state->names = names;
    // The function stored in the state holds it weakly, because a shared pointer there would form
    // a cycle and the state would never be freed. Once grabModals has returned, a late timer finds
    // nothing to lock and does nothing.
    std::weak_ptr<State> weak = state;
    state->poll = [&g, weak](int tries) {
        auto st = weak.lock();
        if (!st || st->done)
            return;
        QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            // A dialog may take a while to appear: 50 tries 20 ms apart give it about one second
            // before polling stops.
            if (tries > 0)
                QTimer::singleShot(20, [weak, tries]() {
                    if (auto s = weak.lock())
                        s->poll(tries - 1);
                });
            return;
        }
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        // Names are used up in the order the dialogs open, so the list must follow that order.
        if (!st->names.isEmpty())
            g.save(d, st->names.takeFirst());
        // The next poll is queued after the picture, since the event processing above and in save
        // could otherwise start a second poll on the same dialog. It starts again with 50 tries
        // for a dialog that may follow.
        QTimer::singleShot(0, [weak]() {
            if (auto s = weak.lock())
                s->poll(50);
        });
        d->reject();
    };
    // run blocks while a dialog is open, so the first poll has to be queued before it and is fired
    // by the dialog's event loop.
    QTimer::singleShot(0, [weak]() {
        if (auto s = weak.lock())
            s->poll(50);
    });
    run();
    state->done = true;
}

// Writes a name line and 12 tab-separated stations, and returns the path even when the file could
// not be opened.
QString writeSet(const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("line7.txt"));
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&f);
        out << "Line 7 north\n";
        // Stations run from x = 0 to 1100 at y = 250. The value peaks in the middle, at k = 6 with
        // 0.2 + 0.05 * 6 * 6 = 2.0, while k = 3, 7 and 11 get -999999 instead.
        for (int k = 0; k < 12; ++k)
            out << 100 * k << "\t250\t" << -12.5 + 0.5 * k << "\t"
                << (k % 4 == 3 ? QStringLiteral("-999999")
                               : QString::number(0.2 + 0.05 * k * (12 - k)))
                << "\n";
    }
    return file;
}

// A main window with one sphere under the line and the set loaded.
ObservationSet* buildModel(MainWindow& w, const QTemporaryDir& dir)
{
    SphereItem* s = new SphereItem(w.project());
    // Below the middle of the line, which runs from x = 0 to 1100 at y = 250.
    s->setCenter(Point(550, 250, -150));
    s->setRadius(80);
    s->setDensity(400);
    w.project()->addMassItem(s);
    ObservationSet* set = new ObservationSet(writeSet(dir), Units::MGAL, Units::METRE, w.project());
    w.project()->addObservationSet(set);
    // The set is made the current list entry because the callers go on to open the table or the
    // export without naming a set.
    w.findChild<QListWidget*>("obsindexlist")->setCurrentItem(w.listEntryOf(set));
    w.project()->calculateGravityOffset();
    return set;
}

}

static GalleryEntry unitsprompt("observation set units prompt", [](const GalleryContext& g) {
    QTemporaryDir dir;
    MainWindow w;
    const QString file = writeSet(dir);
    grabModals(g, { QStringLiteral("observationset-units") },
        [&]() { askObservationSetQuestions(&w, file, !w.project()->path().isEmpty()); });
});

static GalleryEntry pathtype("observation set path question", [](const GalleryContext& g) {
    QTemporaryDir dir;
    MainWindow w;
    // Gives the project a path, so the last argument of the question below is true; no project
    // file is written there.
    w.project()->setPath(dir.filePath(QStringLiteral("project.gravproj")));
    const QString file = writeSet(dir);
    grabModals(g, { QStringLiteral("observationset-pathtype") },
        [&]() { askObservationSetQuestions(&w, file, !w.project()->path().isEmpty()); });
});

static GalleryEntry table("observation set table", [](const GalleryContext& g) {
    QTemporaryDir dir;
    MainWindow w;
    w.resize(1200, 800);
    w.show();
    ObservationSet* set = buildModel(w, dir);
    // The table opens at the size that shows all its columns.
    w.openObservationSetTable();
    g.save(&w, QStringLiteral("observationset-table-mainwindow"));
    if (ObservationSetTable* t = w.tableOf(set))
        g.save(t, QStringLiteral("observationset-table"));
});

static GalleryEntry results("results export dialog", [](const GalleryContext& g) {
    QTemporaryDir dir;
    MainWindow w;
    buildModel(w, dir);
    w.outputGravityResultsFromIndex();
    // The call above returns with the dialog still open, so it is looked up as a child of the
    // window instead of being polled for.
    if (SaveResultsUI* d = w.findChild<SaveResultsUI*>()) {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        g.save(d, QStringLiteral("saveresults"));
        d->close();
    }
});

static GalleryEntry importdialog("import dialog", [](const GalleryContext& g) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contractor.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write("Station,Easting (m),Northing (m),Elevation (m),Bouguer (mGal)\n");
    // The northing is written in fixed notation because the default of six significant digits
    // would turn 7123456.5 into 7.12346e+06. Station A7 (i = 6) has text where a number is
    // expected.
    for (int i = 0; i < 40; ++i)
        f.write("A" + QByteArray::number(i + 1) + "," + QByteArray::number(500100 + 25 * i) + ","
            + QByteArray::number(7123456.5 + 3 * i, 'f', 1) + ","
            + QByteArray::number(12.5 + 0.1 * i) + ","
            + (i == 6 ? QByteArray("n/a") : QByteArray::number(-3.25 + 0.05 * i)) + "\n");
    // Closing flushes the buffered rows to disk before the file is read again by its path.
    f.close();
    ImportDialog d(path, guessImportRecipe(path));
    d.resize(900, 520);
    d.show();
    g.save(&d, QStringLiteral("dialog-import"));
});

// A processing package's export whose elevation has a name of its own, positions in degrees:
// the red note under the preview.
static GalleryEntry importunnamed("import dialog, columns by place", [](const GalleryContext& g) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("regional.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write("Stn,Lon,Lat,RL,BA_mGal\n");
    for (int i = 0; i < 40; ++i)
        f.write("R" + QByteArray::number(i + 1) + "," + QByteArray::number(24.9 + 0.01 * i) + ","
            + QByteArray::number(60.1 + 0.005 * i) + "," + QByteArray::number(18 + i) + ","
            + QByteArray::number(-3.25 + 0.05 * i) + "\n");
    f.close();
    ImportDialog d(path, guessImportRecipe(path));
    d.resize(900, 520);
    d.show();
    g.save(&d, QStringLiteral("dialog-import-unnamed"));
});
