#include "app/densityfitui.h"
#include "app/mainwindow.h"
#include "gallery/gallery.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

// The example project with its fit computed: fitted values, errors and the RMS before and after.
static GalleryEntry densityfit("fit densities dialog", [](const GalleryContext& g) {
    MainWindow w;
    w.openFromFile(QDir(g.examplesdir).filePath(QStringLiteral("channel.gravproj")));
    DensityFitUI d(&w, w.project());
    if (auto* upper = d.findChild<QLineEdit*>(QStringLiteral("upper0")))
        upper->setText(QStringLiteral("3"));
    d.show();
    if (auto* compute = d.findChild<QPushButton*>(QStringLiteral("computebutton")))
        compute->click();
    QApplication::processEvents();
    g.save(&d, QStringLiteral("dialog-densityfit"));
});

// The example under a reference density of 2.67 g/cm^3: the field, the note on the bounds and
// the contrast bounds' headers.
static GalleryEntry densityfitreference(
    "fit densities dialog, reference", [](const GalleryContext& g) {
        MainWindow w;
        w.openFromFile(QDir(g.examplesdir).filePath(QStringLiteral("channel.gravproj")));
        // The example's densities are contrasts; as rock densities they are 2670 kg/m^3 more.
        for (MassItem* body : w.project()->bodies())
            if (body->getFittedQuantity() == FittedQuantity::Density)
                body->setDensity(body->getDensity() + 2670);
        w.project()->setReferenceDensity(2670.0);
        DensityFitUI d(&w, w.project());
        d.show();
        if (auto* compute = d.findChild<QPushButton*>(QStringLiteral("computebutton")))
            compute->click();
        QApplication::processEvents();
        g.save(&d, QStringLiteral("dialog-densityfit-reference"));
    });

// A fit the survey cannot make: a twin of the sulphide sphere a centimetre beside it leaves the
// two free along their difference, so the dialog shows the values with its warning and keeps
// Apply off.
static GalleryEntry densityfitrefused("fit densities dialog, refused", [](const GalleryContext& g) {
    MainWindow w;
    w.openFromFile(QDir(g.examplesdir).filePath(QStringLiteral("channel.gravproj")));
    for (MassItem* body : std::vector<MassItem*>(w.project()->bodies())) {
        if (body->kind() != BodyKind::Sphere)
            continue;
        auto* twin = new SphereItem(w.project());
        twin->setName(QStringLiteral("Twin"));
        const Point c = body->getCenter();
        twin->setCenter(Point(c.x + 0.01, c.y, c.z));
        twin->setRadius(static_cast<SphereItem*>(body)->getRadius());
        w.project()->addMassItem(twin);
        break;
    }
    DensityFitUI d(&w, w.project());
    d.show();
    if (auto* compute = d.findChild<QPushButton*>(QStringLiteral("computebutton")))
        compute->click();
    QApplication::processEvents();
    g.save(&d, QStringLiteral("dialog-densityfit-refused"));
});

// The misfit where the user sees it: a set's table with its residual column and figures, and
// the main window with a set left out of the best fit and the offset in the status bar.
static GalleryEntry misfit("misfit table and set list", [](const GalleryContext& g) {
    MainWindow w;
    w.resize(1200, 800);
    // Shown, so that the work area has its size when the table opens.
    w.show();
    QApplication::processEvents();
    w.openFromFile(QDir(g.examplesdir).filePath(QStringLiteral("channel.gravproj")));
    if (w.observationSets().size() < 2)
        return;
    auto* list = w.findChild<QListWidget*>(QStringLiteral("obsindexlist"));
    list->setCurrentItem(w.listEntryOf(w.observationSets()[0]));
    w.openObservationSetTable();
    // At the size the program opens it with.
    if (QMdiSubWindow* table = w.tableWindowOf(w.observationSets()[0]))
        g.save(table, QStringLiteral("table-misfit"));
    w.project()->setUsedInBestFit(w.observationSets()[1], false);
    QApplication::processEvents();
    g.save(&w, QStringLiteral("mainwindow-bestfitswitch"));
});
