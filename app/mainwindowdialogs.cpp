#include "app/mainwindow.h"
#include "editors/editclouditemui.h"
#include "editors/editcylinderitemui.h"
#include "editors/editorsupport.h"
#include "editors/editpolygonprismitemui.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include <QColorDialog>
#include <QDialog>
#include <QLayout>

void MainWindow::createMassItemSlot()
{
    QDialog* chooser = new QDialog(this);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setModal(true);
    createmassui.setupUi(chooser);
    // The body's editor runs while the chooser is still open; the chooser closes after it.
    const struct
    {
        QPushButton* button;
        void (MainWindow::*slot)();
    } buttons[] = {
        { createmassui.createSphere, &MainWindow::createSphereItemSlot },
        { createmassui.createCylinder, &MainWindow::createCylinderItemSlot },
        { createmassui.createCloud, &MainWindow::createCloudItemSlot },
        { createmassui.createPolygonPrism, &MainWindow::createPolygonPrismItemSlot },
    };
    for (const auto& b : buttons) {
        connect(b.button, &QPushButton::clicked, this, b.slot);
        connect(b.button, &QPushButton::clicked, chooser, &QDialog::close);
    }
    chooser->show();
}

void MainWindow::createSphereItemSlot()
{
    SphereItem* item = new SphereItem(this);
    addMassItem(item);
    editSphereItemSlot(item);
}

void MainWindow::createCylinderItemSlot()
{
    CylinderItem* item = new CylinderItem(this);
    addMassItem(item);
    editCylinderItemSlot(item);
}

void MainWindow::createPolygonPrismItemSlot()
{
    PolygonPrismItem* item = new PolygonPrismItem(this);
    addMassItem(item);
    editPolygonPrismItemSlot(item);
}

void MainWindow::createCloudItemSlot()
{
    CloudItem* item = new CloudItem(this);
    addMassItem(item);
    editCloudItemSlot(item);
}

void MainWindow::editMassItemSlot()
{
    const QModelIndex index = massindexview.currentIndex();
    if (!index.isValid() || index.row() >= int(massitems.size()))
        return;
    MassItem* item = massitems[index.row()];
    if (SphereItem* sphere = dynamic_cast<SphereItem*>(item))
        editSphereItemSlot(sphere);
    if (CylinderItem* cylinder = dynamic_cast<CylinderItem*>(item))
        editCylinderItemSlot(cylinder);
    if (CloudItem* cloud = dynamic_cast<CloudItem*>(item))
        editCloudItemSlot(cloud);
    if (PolygonPrismItem* prism = dynamic_cast<PolygonPrismItem*>(item))
        editPolygonPrismItemSlot(prism);
}

void MainWindow::editSphereItemSlot(SphereItem* item)
{
    if (!item)
        return;
    QDialog dialog(this);
    dialog.setModal(true);
    editsphereui.setupUi(&dialog);
    connect(editsphereui.applybutton, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(editsphereui.cancelbutton, &QPushButton::clicked, &dialog, &QDialog::reject);

    editsphereui.densityu->setText(Units::densitySuffix());
    editsphereui.xu->setText(Units::distanceSuffix());
    editsphereui.yu->setText(Units::distanceSuffix());
    editsphereui.zu->setText(Units::distanceSuffix());
    editsphereui.radiusu->setText(Units::distanceSuffix());

    editsphereui.name->setText(item->getName());
    editsphereui.active->setChecked(item->isActive());
    editsphereui.visible->setChecked(item->isVisible());

    // The pending colour lives as long as this editor; selectColorSlot writes into it.
    QColor pending = item->getColor();
    editsphereui.color->setIcon(EditorSupport::colorIcon(pending));
    selectedcolor = &pending;
    colorbutton = editsphereui.color;
    colordialog->setCurrentColor(pending);
    connect(editsphereui.color, &QPushButton::clicked, this, &MainWindow::selectColorSlot);

    const Point c = item->getCenter();
    editsphereui.density->setValue(Units::siToDisplayDensity(item->getDensity()));
    editsphereui.x->setValue(Units::siToDisplayDistance(c.x));
    editsphereui.y->setValue(Units::siToDisplayDistance(c.y));
    editsphereui.z->setValue(Units::siToDisplayDistance(c.z));
    editsphereui.radius->setValue(Units::siToDisplayDistance(item->getRadius()));

    const bool accepted = dialog.exec() == QDialog::Accepted;
    selectedcolor = nullptr;
    colorbutton = nullptr;
    if (!accepted)
        return;
    item->setName(editsphereui.name->text());
    item->setActive(editsphereui.active->isChecked());
    item->setVisible(editsphereui.visible->isChecked());
    item->setColor(pending);
    item->setDensity(Units::displayToSiDensity(editsphereui.density->value()));
    item->setCenter(Point(Units::displayToSiDistance(editsphereui.x->value()),
        Units::displayToSiDistance(editsphereui.y->value()),
        Units::displayToSiDistance(editsphereui.z->value())));
    item->setRadius(Units::displayToSiDistance(editsphereui.radius->value()));
}

void MainWindow::editCylinderItemSlot(CylinderItem* item)
{
    EditCylinderItemUI dialog(this, item, this);
    dialog.setModal(true);
    dialog.exec();
}

void MainWindow::editPolygonPrismItemSlot(PolygonPrismItem* item)
{
    EditPolygonPrismItemUI dialog(this, item, this);
    dialog.setModal(true);
    dialog.exec();
}

void MainWindow::editCloudItemSlot(CloudItem* item)
{
    EditCloudItemUI dialog(this, item, this);
    dialog.setModal(true);
    dialog.exec();
}

void MainWindow::selectColorSlot()
{
    // Only a running sphere editor has a pending colour to choose.
    if (!selectedcolor || !colorbutton)
        return;
    if (colordialog->exec() != QDialog::Accepted)
        return;
    *selectedcolor = colordialog->selectedColor();
    colorbutton->setIcon(EditorSupport::colorIcon(*selectedcolor));
}

void MainWindow::openUnitsDialog()
{
    QDialog dialog(this);
    unitsui.setupUi(&dialog);
    connect(unitsui.applybutton, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(unitsui.cancelbutton, &QPushButton::clicked, &dialog, &QDialog::reject);

    const struct
    {
        QComboBox* combo;
        const char* si;
        const char* other;
        int current;
    } boxes[] = {
        { unitsui.acceleration, "m/s^2", "mGal", Units::displaygravunit },
        { unitsui.distance, "m", "ft", Units::displaydistanceunit },
        { unitsui.density, "kg/m^3", "g/cm^3", Units::displaydensityunit },
        { unitsui.mass, "kg", "lb", Units::displaymassunit },
    };
    for (const auto& b : boxes) {
        b.combo->clear();
        b.combo->addItem(QString::fromLatin1(b.si));
        b.combo->addItem(QString::fromLatin1(b.other));
        b.combo->setCurrentIndex(b.current);
    }

    if (dialog.exec() != QDialog::Accepted)
        return;
    Units::setGravityDisplayUnit(Units::GravityUnit(unitsui.acceleration->currentIndex()));
    Units::setDistanceDisplayUnit(Units::DistanceUnit(unitsui.distance->currentIndex()));
    Units::setDensityDisplayUnit(Units::DensityUnit(unitsui.density->currentIndex()));
    Units::setMassDisplayUnit(Units::MassUnit(unitsui.mass->currentIndex()));
    refreshAll();
    // The units are part of the project file, so even an unchanged choice is a change to save.
    markUnsaved();
}

void MainWindow::helpSlot()
{
    QDialog dialog(this);
    infoui.setupUi(&dialog);
    dialog.setModal(true);
    // The wrapped texts need more height than the form's size in some fonts; grow rather than
    // clip them.
    dialog.layout()->activate();
    const int height = dialog.layout()->totalHeightForWidth(dialog.width());
    if (height > dialog.height())
        dialog.resize(dialog.width(), height);
    dialog.exec();
}
