/*
 * Keeps the gravity offset in step with its settings, which are the type, the anchor point and the
 * manual value. The setters and the offset dialog store the settings first, then recompute the
 * offset and refresh the views, in that order, so that the views show the new value.
 */
#include "app/gravityoffset.h"
#include "app/logconsole.h"
#include "app/mainwindow.h"
#include "app/offsetui.h"
#include "crosssection/crosssection.h"
#include "model/units.h"
#include "observation/observationset.h"

void MainWindow::calculateGravityOffset()
{
    switch (offsettype) {
    case BESTFIT: {
        BestFitOffset bestfit;
        // Every point of every set contributes one pair, so sets of 3 and 2 points give five.
        // Index i must mean the same point in both lists.
        for (ObservationSet* set : observationsets) {
            const std::vector<double>& values = set->empGravityList();
            for (size_t i = 0; i < values.size(); ++i)
                bestfit.add(values[i], set->getSumGravityEffect(int(i)));
        }
        gravityoffset = bestfit.value();
        break;
    }
    case ANCHOR: {
        // Without a usable anchor the previous offset stays in force. For a set of 5 points,
        // indices 0 to 4 pass, while -1 and 5 return here.
        if (!offsetanchorset || offsetanchorindex < 0
            || offsetanchorindex >= offsetanchorset->getSize())
            return;
        const std::optional<double> offset
            = anchorOffset(offsetanchorset->empGravityList()[offsetanchorindex],
                offsetanchorset->getSumGravityEffect(offsetanchorindex));
        if (!offset) {
            logline(QStringLiteral(
                "Cannot set anchor point to Observation Set \"%1\" point %2 because there is no "
                "empirical data at this point.\n  Gravity offset set to 0.0.")
                        .arg(offsetanchorset->getName())
                        .arg(offsetanchorindex));
        }
        gravityoffset = offset.value_or(0);
        break;
    }
    case MANUAL:
        gravityoffset = manualoffset;
        break;
    }
}

void MainWindow::setOffsetType(MainWindow::Offsettype type)
{
    offsettype = type;
    calculateGravityOffset();
    refreshAll();
    markUnsaved();
}

// Leaves the offset type alone: under BESTFIT or MANUAL the anchor is stored, but does not affect
// the offset until the type becomes ANCHOR.
void MainWindow::setOffsetAnchor(ObservationSet* set, int index)
{
    offsetanchorset = set;
    offsetanchorindex = index;
    calculateGravityOffset();
    refreshAll();
    markUnsaved();
}

void MainWindow::openOffsetDialog()
{
    OffsetUI dialog(this);
    dialog.setSettings({ offsettype, offsetanchorset, offsetanchorindex, manualoffset });
    if (dialog.exec() == QDialog::Accepted) {
        const OffsetSettings chosen = dialog.settings();
        offsettype = chosen.type;
        offsetanchorset = chosen.anchorset;
        offsetanchorindex = chosen.anchorindex;
        manualoffset = chosen.manualoffset;
        if (!dialog.manualOffsetParses())
            logline(QStringLiteral("Manual gravity offset could not be parsed as a double."));
        markUnsaved();
    }
    // Runs after a cancel too, but only an accepted dialog marks the project as unsaved.
    calculateGravityOffset();
    refreshAll();
}
