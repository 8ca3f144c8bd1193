/*
 * Pictures the program's dialogs and body editors, each entry building a main window of its own so
 * that no model carries over to the next. A dialog whose opening call waits for the user goes
 * through grabModal, which takes the picture from a timer while that call is still running. The
 * editors for cylinders, prisms and clouds are built directly and saved without an event loop of
 * their own. Bodies and sets are put into the project before the dialog that is to show them
 * opens.
 */
#include "app/mainwindow.h"
#include "editors/editclouditemui.h"
#include "editors/editcylinderitemui.h"
#include "editors/editpolygonprismitemui.h"
#include "editors/pathtypequestion.h"
#include "gallery/gallery.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <functional>

// Runs open, which shows a modal dialog and waits for it; the dialog is pictured and closed.
static void grabModal(const GalleryContext& g, const QString& name, std::function<void()> open)
{
    // The function holds itself by reference so that it can schedule itself again. It lives in
    // this stack frame, as do the references it takes, so open has to keep its event loop running
    // until the polling has ended.
    std::function<void(int)> poll = [&g, name, &poll](int tries) {
        QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            // Nothing modal is up yet, or it is no QDialog. Starting from 50 tries 20 ms apart,
            // the search goes on for about a second and then stops without a picture.
            if (tries > 0)
                QTimer::singleShot(20, [&poll, tries]() { poll(tries - 1); });
            return;
        }
        // Let text widgets lay out their contents at the final size before the picture.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        g.save(d, name);
        // Ends the dialog's own loop, which lets open return; the picture has to be saved before
        // this.
        d->reject();
    };
    // Queued before open is called, because open does not come back until the dialog closes. The
    // timer fires inside the dialog's event loop.
    QTimer::singleShot(0, [&poll]() { poll(50); });
    open();
}

// Adds a set of two stations, at (0, 0) and (dx, 100), read from a file written into dir. The
// line's azimuth follows from dx: 0 runs due north, 100 runs at 45 degrees. If the file cannot be
// opened, no set is added.
static void addSet(MainWindow& w, const QTemporaryDir& dir, const QString& name, double dx)
{
    const QString file = dir.filePath(name + QStringLiteral(".txt"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&f);
    out << name << "\n0\t0\t0\t-999999\n" << dx << "\t100\t0\t-999999\n";
    // Closing also flushes the text stream, so the file is complete before the set is given its
    // path.
    f.close();
    w.project()->addObservationSet(
        new ObservationSet(file, Units::MPS2, Units::METER, w.project()));
}

static GalleryEntry chooser("create-mass chooser", [](const GalleryContext& g) {
    MainWindow w;
    w.createMassItemSlot();
    // Looked up once the slot has returned, so this dialog needs no grabModal.
    if (QDialog* d = w.findChild<QDialog*>(QStringLiteral("CreateMassUIClass"))) {
        g.save(d, QStringLiteral("dialog-createmass"));
        d->close();
    }
});

static GalleryEntry sphere("sphere editor", [](const GalleryContext& g) {
    MainWindow w;
    SphereItem* s = new SphereItem(w.project());
    s->setName(QStringLiteral("Ore lens"));
    s->setDensity(450);
    s->setCenter(Point(1250, -340.5, -180));
    s->setRadius(75);
    s->setColor(QColor(200, 80, 40));
    w.project()->addMassItem(s);
    grabModal(g, QStringLiteral("dialog-editsphere"), [&]() { w.editBodySlot(s); });
});

static GalleryEntry cylinder("cylinder editor", [](const GalleryContext& g) {
    MainWindow w;
    CylinderItem* c = new CylinderItem(w.project());
    c->setName(QStringLiteral("Buried channel"));
    c->setDensity(-350);
    c->setCenter(Point(420, 0, -60));
    c->setAzimuth(35);
    c->setRadius(25);
    c->setColor(QColor(60, 120, 200));
    w.project()->addMassItem(c);
    // Declared after w, so it is destroyed before the window and project it refers to.
    EditCylinderItemUI editor(&w, c, w.project());
    g.save(&editor, QStringLiteral("dialog-editcylinder"));
});

static GalleryEntry prism("polygon prism editor", [](const GalleryContext& g) {
    MainWindow w;
    PolygonPrismItem* p = new PolygonPrismItem(w.project());
    p->setName(QStringLiteral("Basement block"));
    p->setDensity(300);
    p->setCenter(Point(0, 500, -100));
    p->setAzimuth(90);
    p->setVertices({ Point(-200, 0, 0), Point(150, 0, 0), Point(250, -180, 0), Point(-120, -220, 0),
        Point(-260, -90, 0) });
    p->setColor(QColor(90, 160, 90));
    w.project()->addMassItem(p);
    EditPolygonPrismItemUI editor(&w, p, w.project());
    g.save(&editor, QStringLiteral("dialog-editpolygonprism"));
});

// A digitised outline whose third vertex went to the wrong side: the editor names the edges.
static GalleryEntry crossingprism(
    "polygon prism editor, crossing outline", [](const GalleryContext& g) {
        MainWindow w;
        PolygonPrismItem* p = new PolygonPrismItem(w.project());
        p->setName(QStringLiteral("Ore lens, digitised"));
        p->setDensity(450);
        p->setCenter(Point(512900, 7013100, 420));
        p->setAzimuth(35);
        // The edge from the second vertex to the third cuts the closing edge from the fourth back
        // to the first, near (-383, -1578), because the third lies at x = -420, beyond that
        // closing edge.
        p->setVertices({ Point(-400, -1200, 0), Point(350, -1150, 0), Point(-420, -1600, 0),
            Point(-380, -1650, 0) });
        p->setColor(QColor(112, 64, 160));
        w.project()->addMassItem(p);
        EditPolygonPrismItemUI editor(&w, p, w.project());
        g.save(&editor, QStringLiteral("dialog-editpolygonprism-crossing"));
    });

static GalleryEntry cloud("cloud editor", [](const GalleryContext& g) {
    MainWindow w;
    CloudItem* c = new CloudItem(w.project());
    c->setName(QStringLiteral("Karst voids"));
    c->setSource(g.examplesdir + QStringLiteral("/orebody_cloud.txt"));
    c->setPointmass(-2.5e6);
    c->setCenter(Point(800, 200, -40));
    c->setColor(QColor(150, 90, 170));
    w.project()->addMassItem(c);
    EditCloudItemUI editor(&w, c, w.project());
    g.save(&editor, QStringLiteral("dialog-editcloud"));
});

static GalleryEntry units("display units dialog", [](const GalleryContext& g) {
    MainWindow w;
    grabModal(g, QStringLiteral("dialog-units"), [&]() { w.openUnitsDialog(); });
});

// The example under a reference density: the dialog that sets it, and a sphere's editor giving
// the contrast beside the rock density.
static GalleryEntry reference("reference density dialog", [](const GalleryContext& g) {
    MainWindow w;
    w.openFromFile(QDir(g.examplesdir).filePath(QStringLiteral("channel.gravproj")));
    // The example's densities are contrasts; as rock densities they are 2670 kg/m^3 more.
    for (MassItem* body : w.project()->bodies())
        if (body->getFittedQuantity() == FittedQuantity::Density)
            body->setDensity(body->getDensity() + 2670);
    // Matches the shift above, so the contrasts stay as they were: 450 became 3120, and 3120 -
    // 2670 is 450 again.
    w.project()->setReferenceDensity(2670.0);
    grabModal(g, QStringLiteral("dialog-referencedensity"), [&]() { w.referenceDensitySlot(); });
    // The Mass Index ends each row in its density and contrast.
    w.resize(1200, 800);
    w.show();
    QApplication::processEvents();
    g.save(&w, QStringLiteral("mainwindow-reference"));
    for (MassItem* body : w.project()->bodies()) {
        if (body->kind() == BodyKind::Sphere) {
            // The picture's name does not vary with the body, so a second sphere would be saved
            // under the same one.
            grabModal(
                g, QStringLiteral("dialog-editsphere-reference"), [&]() { w.editBodySlot(body); });
        }
    }
});

static GalleryEntry help("help and about window", [](const GalleryContext& g) {
    MainWindow w;
    grabModal(g, QStringLiteral("dialog-help"), [&]() { w.helpSlot(); });
});

static GalleryEntry snap("snap azimuth dialog", [](const GalleryContext& g) {
    MainWindow w;
    // Holds the sets' files until the entry ends, when the folder is removed with them.
    QTemporaryDir dir;
    addSet(w, dir, QStringLiteral("Line A (north)"), 0);
    addSet(w, dir, QStringLiteral("Line B (north-east)"), 100);
    CylinderItem* c = new CylinderItem(w.project());
    w.project()->addMassItem(c);
    EditCylinderItemUI editor(&w, c, w.project());
    editor.show();
    grabModal(g, QStringLiteral("dialog-snapazimuth"), [&]() { editor.snapAzimuthSlot(); });
});

static GalleryEntry pathtype("path type question", [](const GalleryContext& g) {
    MainWindow w;
    // The cloud question is the fuller of the two, as it also says where relative paths start. The
    // answer is dropped.
    grabModal(g, QStringLiteral("dialog-pathtype"),
        [&]() { PathTypeQuestion::askRelativePath(&w, PathTypeQuestion::CloudSource); });
});
