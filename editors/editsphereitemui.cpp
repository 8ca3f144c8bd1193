/*
 * Loads a sphere's solid fields, radius and magnetisation into a dialog and writes them back in
 * applySlot(). The constructor builds and watches the fields before it shows the body's values.
 * numberFields() is the one list that both accept() and applySlot() check, and a chosen colour
 * waits in pendingcolor until it is applied.
 */
#include "editors/editsphereitemui.h"
#include "editors/editorsupport.h"
#include "editors/magnetizationfields.h"
#include "editors/numberfield.h"
#include "model/sphereitem.h"
#include "model/units.h"

EditSphereItemUI::EditSphereItemUI(QWidget* parent, SphereItem* item)
    : QDialog(parent)
    , item(item)
{
    ui.setupUi(this);
    // Needs the grid that setupUi() creates; false leaves out the point volume row.
    magnetic = std::make_unique<MagnetizationFields>(ui.gridLayout, false);
    EditorSupport::connectButtons(this, ui);
    EditorSupport::watchSolid(ui);
    NumberField::watch(ui.radius, QStringLiteral("radius"), 0, EditorSupport::fieldlimit);

    EditorSupport::showSolidUnits(ui);
    ui.radiusu->setText(Units::distanceSuffix());
    if (!item)
        return;
    EditorSupport::showSolid(ui, item, &pendingcolor);
    EditorSupport::showDistance(ui.radius, item->getRadius());
    magnetic->show(item);
}

QList<QLineEdit*> EditSphereItemUI::numberFields() const
{
    return EditorSupport::solidFields(ui) << ui.radius << magnetic->fields();
}

void EditSphereItemUI::selectColorSlot()
{
    // The sphere's colour choice starts from the colour chosen so far in this editor.
    EditorSupport::chooseColor(nullptr, &pendingcolor, ui.color);
}

void EditSphereItemUI::accept()
{
    if (NumberField::check(this, numberFields()))
        QDialog::accept();
}

void EditSphereItemUI::applySlot()
{
    // Checked here too, since a public slot can run without accept().
    if (!item || !NumberField::allValid(numberFields()))
        return;
    EditorSupport::applySolid(ui, item, pendingcolor);
    item->setRadius(EditorSupport::distanceOf(ui.radius));
    magnetic->apply(item);
}
