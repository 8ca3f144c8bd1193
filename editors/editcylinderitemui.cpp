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

    ui.densityu->setText(Units::densitySuffix());
    EditorSupport::showCenterUnits(ui);
    ui.radiusu->setText(Units::distanceSuffix());

    connect(ui.snapazimuth, &QPushButton::clicked, this, &EditCylinderItemUI::snapAzimuthSlot);
    if (!item)
        return;
    EditorSupport::showIdentity(ui, item, &pendingcolor);
    ui.density->setValue(Units::siToDisplayDensity(item->getDensity()));
    EditorSupport::showCenter(ui, item->getCenter());
    ui.azimuth->setValue(item->getAzimuth());
    ui.radius->setValue(Units::siToDisplayDistance(item->getRadius()));
}

void EditCylinderItemUI::selectColorSlot()
{
    // The dialog starts from the stored colour, not from a colour picked earlier in this editor.
    EditorSupport::chooseColor(item ? item->getColor() : pendingcolor, &pendingcolor, ui.color);
}

void EditCylinderItemUI::snapAzimuthSlot()
{
    AzimuthSnap::snap(this, mainwindow, ui.azimuth);
}

void EditCylinderItemUI::applySlot()
{
    if (!item)
        return;
    EditorSupport::applyIdentity(ui, item, pendingcolor);
    item->setDensity(Units::displayToSiDensity(ui.density->value()));
    item->setCenter(EditorSupport::centerOf(ui));
    item->setAzimuth(ui.azimuth->value());
    item->setRadius(Units::displayToSiDistance(ui.radius->value()));
}
