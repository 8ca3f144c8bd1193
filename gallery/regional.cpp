#include "app/mainwindow.h"
#include "app/regionalui.h"
#include "crosssection/crosssection.h"
#include "gallery/gallery.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/densityfit.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>

// The example project with line A on a linear regional that the fit found with the densities:
// the "Regional" dialog of the set, and its section with the regional dashed under the profile.
static GalleryEntry regional("regional of a set", [](const GalleryContext& g) {
    MainWindow w;
    w.openFromFile(QDir(g.examplesdir).filePath(QStringLiteral("channel.gravproj")));
    Project* project = w.project();
    if (project->observationSets().empty())
        return;
    ObservationSet* set = project->observationSets().front();
    Regional linear;
    linear.order = 1;
    linear.coefficients = { 0, 0 };
    linear.fitted = true;
    project->setRegional(set, linear);
    DensityFitRequest request;
    for (MassItem* body : project->bodies())
        if (body->isActive())
            request.bodies << body;
    request.sets = { set };
    request.regionals = { set };
    const DensityFitResult fit = fitDensities(project, request);
    if (fit.ok)
        project->applyFittedValues(
            request.bodies, fit.values, std::nullopt, { { set, fit.regionals[0] } });

    RegionalUI dialog(&w, set);
    dialog.show();
    QApplication::processEvents();
    g.save(&dialog, QStringLiteral("dialog-regional"));

    CrossSection section(project, nullptr);
    section.resize(1000, 640);
    section.updateObservationSetCombo();
    section.setObservationSet(1);
    QApplication::processEvents();
    g.save(&section, QStringLiteral("crosssection-regional"));
});
