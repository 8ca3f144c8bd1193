#include "editors/editcylinderitemui.h"
#include "editors/azimuthsnap.h"
#include "editors/editorsupport.h"
#include "model/cylinderitem.h"
#include "model/units.h"

EditCylinderItemUI::EditCylinderItemUI(QWidget* parent, CylinderItem* item, MainWindow* window)
    : QDialog(parent)
    , item(item)
    , mainwindow(window)
{
    ui.setupUi(this);
    EditorSupport::connectButtons(this, ui);

    EditorSupport::showSolidUnits(ui);
    ui.radiusu->setText(Units::distanceSuffix());

    connect(ui.snapazimuth, &QPushButton::clicked, this, &EditCylinderItemUI::snapAzimuthSlot);
    if (!item)
        return;
    EditorSupport::showSolid(ui, item, &pendingcolor);
    ui.azimuth->setValue(item->getAzimuth());
    ui.radius->setValue(Units::siToDisplayDistance(item->getRadius()));
}

void EditCylinderItemUI::selectColorSlot()
{
    EditorSupport::chooseColor(item, &pendingcolor, ui.color);
}

void EditCylinderItemUI::snapAzimuthSlot()
{
    AzimuthSnap::snap(this, mainwindow, ui.azimuth);
}

void EditCylinderItemUI::applySlot()
{
    if (!item)
        return;
    EditorSupport::applySolid(ui, item, pendingcolor);
    item->setAzimuth(ui.azimuth->value());
    item->setRadius(Units::displayToSiDistance(ui.radius->value()));
}
