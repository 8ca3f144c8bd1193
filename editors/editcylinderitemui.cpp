/*
 * Fills the form from the cylinder when the dialog is built and writes it back in applySlot, which
 * connectButtons ties to the dialog's accepted signal. In between, the edits live only in the
 * fields and pendingcolor, so a cancelled dialog leaves the body as it was.
 */
#include "editors/editcylinderitemui.h"
#include "editors/azimuthsnap.h"
#include "editors/editorsupport.h"
#include "editors/magnetizationfields.h"
#include "editors/numberfield.h"
#include "model/cylinderitem.h"
#include "model/units.h"

EditCylinderItemUI::EditCylinderItemUI(QWidget* parent, CylinderItem* item, Project* project)
    : QDialog(parent)
    , item(item)
    , project(project)
{
    // Creates the widgets that all the lines below use, so it has to come first.
    ui.setupUi(this);
    magnetic = std::make_unique<MagnetizationFields>(ui.gridLayout, false);
    EditorSupport::connectButtons(this, ui);
    EditorSupport::watchSolid(ui);
    const double limit = EditorSupport::fieldlimit;
    AzimuthSnap::watchField(ui.azimuth);
    NumberField::watch(ui.radius, QStringLiteral("radius"), 0, limit);

    EditorSupport::showSolidUnits(ui);
    ui.radiusu->setText(Units::distanceSuffix());

    connect(ui.snapazimuth, &QPushButton::clicked, this, &EditCylinderItemUI::snapAzimuthSlot);
    // Without a body the fields keep their checks and units but show no stored values, and
    // applySlot returns early.
    if (!item)
        return;
    EditorSupport::showSolid(ui, item, &pendingcolor);
    NumberField::show(ui.azimuth, item->getAzimuth(), item->getAzimuth());
    EditorSupport::showDistance(ui.radius, item->getRadius());
    magnetic->show(item);
}

QList<QLineEdit*> EditCylinderItemUI::numberFields() const
{
    return EditorSupport::solidFields(ui) << ui.azimuth << ui.radius << magnetic->fields();
}

void EditCylinderItemUI::selectColorSlot()
{
    EditorSupport::chooseColor(item, &pendingcolor, ui.color);
}

void EditCylinderItemUI::snapAzimuthSlot()
{
    AzimuthSnap::snap(this, project, ui.azimuth);
}

void EditCylinderItemUI::accept()
{
    // Goes before the check, so that the check sees the azimuth text as this call leaves it.
    AzimuthSnap::reduceTyped(ui.azimuth);
    if (NumberField::check(this, numberFields()))
        QDialog::accept();
}

void EditCylinderItemUI::applySlot()
{
    // Tested again because this public slot can also run without accept(), and applySolid relies
    // on fields that passed allValid.
    if (!item || !NumberField::allValid(numberFields()))
        return;
    EditorSupport::applySolid(ui, item, pendingcolor);
    item->setAzimuth(NumberField::storedValue(ui.azimuth, &EditorSupport::unconverted));
    item->setRadius(EditorSupport::distanceOf(ui.radius));
    magnetic->apply(item);
}
