/*
 * Puts one body into the project of a fresh main window, opens the editor directly on that body
 * and saves its picture. The editors are local objects that are shown but not run modally, so no
 * timer has to catch them. The second entry also switches the susceptibility display unit, which
 * is shared by the whole program.
 */
#include "app/mainwindow.h"
#include "editors/editpolygonprismitemui.h"
#include "editors/editsphereitemui.h"
#include "gallery/gallery.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "project/project.h"

// The editors of magnetised bodies: a sphere with induced and remanent magnetisation, and a prism
// whose susceptibility is shown in cgs.

static GalleryEntry sphere("sphere editor, magnetised", [](const GalleryContext& g) {
    MainWindow w;
    SphereItem* s = new SphereItem(w.project());
    s->setName(QStringLiteral("Magnetite lens"));
    s->setDensity(1200);
    s->setCenter(Point(512340.5, 7023110, -180));
    s->setRadius(60);
    s->setColor(QColor(120, 60, 140));
    s->setMagnetization({ 0.05, 2.5, -62.5, 174 });
    w.project()->addMassItem(s);
    EditSphereItemUI editor(&w, s);
    g.save(&editor, QStringLiteral("dialog-editsphere-magnetised"));
});

static GalleryEntry prism("polygon prism editor, magnetised, cgs", [](const GalleryContext& g) {
    MainWindow w;
    // The display unit is static and outlives this entry, so the old one is kept and put back at
    // the end; otherwise later entries would inherit cgs.
    const int unit = Units::displaysusceptibilityunit;
    Units::setSusceptibilityDisplayUnit(Units::SUSCEPTIBILITY_CGS);
    PolygonPrismItem* p = new PolygonPrismItem(w.project());
    p->setName(QStringLiteral("Basalt sill"));
    p->setDensity(250);
    p->setCenter(Point(512400, 7023400, -30));
    p->setAzimuth(15);
    p->setVertices(
        { Point(-200, -100, 0), Point(200, -100, 0), Point(220, -150, 0), Point(-180, -160, 0) });
    p->setColor(QColor(70, 70, 90));
    p->setMagnetization({ 0.0452, 0, 0, 0 });
    w.project()->addMassItem(p);
    {
        // The inner block destroys the editor before the unit is put back.
        EditPolygonPrismItemUI editor(&w, p, w.project());
        g.save(&editor, QStringLiteral("dialog-editpolygonprism-magnetised"));
    }
    Units::setSusceptibilityDisplayUnit(Units::SusceptibilityUnit(unit));
});
