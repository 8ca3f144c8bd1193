#include "app/logconsole.h"
#include "app/mainwindow.h"
#include "app/offsetui.h"
#include "crosssection/crosssection.h"
#include "model/units.h"
#include "observation/observationset.h"
#include <algorithm>

void MainWindow::calculateGravityOffset()
{
    switch (offsettype) {
    case BESTFIT: {
        // Least-squares constant: the mean residual over every measured point of every set.
        double sum = 0;
        int count = 0;
        for (ObservationSet* set : observationsets) {
            const std::vector<double>& values = set->empGravityList();
            for (size_t i = 0; i < values.size(); ++i) {
                if (values[i] == ObservationSet::nodata)
                    continue;
                sum += values[i] - set->getSumGravityEffect(int(i));
                ++count;
            }
        }
        gravityoffset = count >= 1 ? sum / count : 0;
        break;
    }
    case ANCHOR: {
        if (!offsetanchorset || offsetanchorindex < 0
            || offsetanchorindex >= offsetanchorset->getSize())
            return;
        const double value = offsetanchorset->empGravityList()[offsetanchorindex];
        if (value == ObservationSet::nodata) {
            logline(QStringLiteral(
                "Cannot set anchor point to Observation Set \"%1\" point %2 because there is no "
                "empirical data at this point.\n  Gravity offset set to 0.0.")
                        .arg(offsetanchorset->getName())
                        .arg(offsetanchorindex));
            gravityoffset = 0;
        } else {
            gravityoffset = value - offsetanchorset->getSumGravityEffect(offsetanchorindex);
        }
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
    Ui_OffsetUIClass& ui = dialog.form();
    switch (offsettype) {
    case MANUAL:
        ui.manual->setChecked(true);
        dialog.manualClickedSlot();
        break;
    case ANCHOR:
        ui.anchor->setChecked(true);
        dialog.anchorClickedSlot();
        break;
    case BESTFIT:
        ui.bestfit->setChecked(true);
        dialog.bestfitClickedSlot();
        break;
    }
    ui.anchorset->clear();
    ui.anchorset->addItem(QStringLiteral("Select Observationset"));
    for (ObservationSet* set : observationsets)
        ui.anchorset->addItem(set->getName());
    auto anchorpos = std::find(observationsets.begin(), observationsets.end(), offsetanchorset);
    ui.anchorset->setCurrentIndex(
        anchorpos == observationsets.end() ? 0 : int(anchorpos - observationsets.begin()) + 1);
    // Setting the current entry does not signal when it stays at 0; fill the point list anyway.
    dialog.anchorsetChanged(ui.anchorset->currentIndex());
    int pointentry = 0;
    for (int k = 1; k < ui.anchorpoint->count(); ++k) {
        if (OffsetUI::leadingNumber(ui.anchorpoint->itemText(k)) == offsetanchorindex) {
            pointentry = k;
            break;
        }
    }
    ui.anchorpoint->setCurrentIndex(pointentry);
    dialog.setManualOffsetValue(Units::siToDisplayGrav(manualoffset));
    ui.manualoffsetu->setText(Units::gravSuffix());

    if (dialog.exec() == QDialog::Accepted) {
        if (ui.bestfit->isChecked()) {
            offsettype = BESTFIT;
        } else if (ui.anchor->isChecked()) {
            offsettype = ANCHOR;
            const int setentry = ui.anchorset->currentIndex();
            if (setentry <= 0 || setentry > int(observationsets.size())) {
                offsettype = BESTFIT;
            } else {
                offsetanchorset = observationsets[setentry - 1];
                if (ui.anchorpoint->currentIndex() > 0)
                    offsetanchorindex = OffsetUI::leadingNumber(ui.anchorpoint->currentText());
            }
        } else if (ui.manual->isChecked()) {
            offsettype = MANUAL;
        }
        bool ok = false;
        const double typed = ui.manualoffset->text().toDouble(&ok);
        if (ok)
            manualoffset = Units::displayToSiGrav(typed);
        else
            logline(QStringLiteral("Manual gravity offset could not be parsed as a double."));
        markUnsaved();
    }
    calculateGravityOffset();
    refreshAll();
}
