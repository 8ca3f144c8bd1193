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
    connect(ui.applybutton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::accepted, this, &EditCylinderItemUI::applySlot);

    ui.densityu->setText(Units::densitySuffix());
    ui.xu->setText(Units::distanceSuffix());
    ui.yu->setText(Units::distanceSuffix());
    ui.zu->setText(Units::distanceSuffix());
    ui.radiusu->setText(Units::distanceSuffix());

    connect(ui.color, &QPushButton::clicked, this, &EditCylinderItemUI::selectColorSlot);
    connect(ui.snapazimuth, &QPushButton::clicked, this, &EditCylinderItemUI::snapAzimuthSlot);
    if (!item)
        return;
    ui.name->setText(item->getName());
    ui.active->setChecked(item->isActive());
    ui.visible->setChecked(item->isVisible());
    pendingcolor = item->getColor();
    ui.color->setIcon(EditorSupport::colorIcon(pendingcolor));

    const Point c = item->getCenter();
    ui.density->setValue(Units::siToDisplayDensity(item->getDensity()));
    ui.x->setValue(Units::siToDisplayDistance(c.x));
    ui.y->setValue(Units::siToDisplayDistance(c.y));
    ui.z->setValue(Units::siToDisplayDistance(c.z));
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
    item->setName(ui.name->text());
    item->setActive(ui.active->isChecked());
    item->setVisible(ui.visible->isChecked());
    item->setColor(pendingcolor);
    item->setDensity(Units::displayToSiDensity(ui.density->value()));
    item->setCenter(Point(Units::displayToSiDistance(ui.x->value()),
        Units::displayToSiDistance(ui.y->value()), Units::displayToSiDistance(ui.z->value())));
    item->setAzimuth(ui.azimuth->value());
    item->setRadius(Units::displayToSiDistance(ui.radius->value()));
}
