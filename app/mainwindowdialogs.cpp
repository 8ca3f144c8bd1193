/*
 * Creates bodies and edits them through modal dialogs, and handles the units and help dialogs. A
 * chooser button leads to a create slot, which adds a new body to the model and then runs the
 * editor for its kind; editing the current row of the list joins the same path at the editor. The
 * sphere editor is run here field by field, while the other kinds have dialog classes that do
 * their own work. The sphere editor and the colour slot share two member pointers, which are set
 * only while that editor runs.
 */
#include "app/mainwindow.h"
#include "editors/editclouditemui.h"
#include "editors/editcylinderitemui.h"
#include "editors/editorsupport.h"
#include "editors/editpolygonprismitemui.h"
#include "editors/numberfield.h"
#include "model/bodykind.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include <QColorDialog>
#include <QDialog>
#include <QLayout>

// The chooser is shown without blocking, so this slot returns while it is still open; that is why
// it lives on the heap and deletes itself on closing. The form member is filled again on each
// call, so its button pointers belong to the latest chooser.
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
    // Qt calls the slots of one signal in the order they were connected. The create slot blocks in
    // its editor, so close, connected second, runs after the editor has ended.
    for (const auto& b : buttons) {
        connect(b.button, &QPushButton::clicked, this, b.slot);
        connect(b.button, &QPushButton::clicked, chooser, &QDialog::close);
    }
    chooser->show();
}

// The sphere is in the model before its editor opens, and the outcome of the editor is not looked
// at, so cancelling leaves the sphere there with the values it was constructed with.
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
    // A view without a current row gives an invalid index, and the row must also lie inside the
    // body list, since it is used directly as a subscript below.
    if (!index.isValid() || index.row() >= int(massitems.size()))
        return;
    MassItem* item = massitems[index.row()];
    // The casts are unchecked, so kind() must agree with the real class of the body. A new kind
    // needs a case here, or editing it does nothing.
    switch (item->kind()) {
    case BodyKind::Sphere:
        editSphereItemSlot(static_cast<SphereItem*>(item));
        break;
    case BodyKind::Cylinder:
        editCylinderItemSlot(static_cast<CylinderItem*>(item));
        break;
    case BodyKind::PolygonPrism:
        editPolygonPrismItemSlot(static_cast<PolygonPrismItem*>(item));
        break;
    case BodyKind::Cloud:
        editCloudItemSlot(static_cast<CloudItem*>(item));
        break;
    }
}

// Fills the form from the sphere in display units, runs it, and writes the fields back in SI
// units. Cancelling returns before applySolid and setRadius, so the sphere keeps its values.
void MainWindow::editSphereItemSlot(SphereItem* item)
{
    if (!item)
        return;
    QDialog dialog(this);
    dialog.setModal(true);
    editsphereui.setupUi(&dialog);
    EditorSupport::watchSolid(editsphereui);
    NumberField::watch(editsphereui.radius, QStringLiteral("radius"), 0, EditorSupport::fieldlimit);
    // Both the Apply check and the test after the dialog go through this list. A number field
    // added to the form must join it, or its text would be applied unchecked. The lambda holds the
    // list by reference, which works because exec() returns before the list goes out of scope.
    const QList<QLineEdit*> numbers = EditorSupport::solidFields(editsphereui)
        << editsphereui.radius;
    // "Apply" accepts only while every number field holds a number.
    connect(editsphereui.applybutton, &QPushButton::clicked, &dialog, [&dialog, &numbers]() {
        if (NumberField::check(&dialog, numbers))
            dialog.accept();
    });
    connect(editsphereui.cancelbutton, &QPushButton::clicked, &dialog, &QDialog::reject);

    EditorSupport::showSolidUnits(editsphereui);
    editsphereui.radiusu->setText(Units::distanceSuffix());

    // The pending colour lives as long as this editor; selectColorSlot writes into it.
    QColor pending;
    // This comes before setCurrentColor, because the colour dialog starts from what showSolid
    // leaves in pending.
    EditorSupport::showSolid(editsphereui, item, &pending);
    editsphereui.radius->setText(
        NumberField::format(Units::siToDisplayDistance(item->getRadius())));
    selectedcolor = &pending;
    colorbutton = editsphereui.color;
    colordialog->setCurrentColor(pending);
    connect(editsphereui.color, &QPushButton::clicked, this, &MainWindow::selectColorSlot);

    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Both pointers lead to things local to this call. They are cleared on every outcome, before
    // the early return, so that selectColorSlot never follows them after the editor is gone.
    selectedcolor = nullptr;
    colorbutton = nullptr;
    if (!accepted || !NumberField::allValid(numbers))
        return;
    EditorSupport::applySolid(editsphereui, item, pending);
    item->setRadius(Units::displayToSiDistance(NumberField::value(editsphereui.radius)));
}

// The result of exec() is not used, so whatever changes the item happens inside the dialog class.
// The prism and cloud editors below follow the same pattern.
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
    // Cancelling keeps the pending colour and the icon as they were. A chosen colour reaches the
    // sphere only when its editor is accepted.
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

    // In each row the SI unit is entry 0 and the other unit entry 1. These positions are cast
    // straight to the unit enums on acceptance, so their order must match the enum values:
    // choosing "ft" gives index 1 and hence DistanceUnit(1).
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
        // Clearing first makes the two units entries 0 and 1, whatever the form had put in the
        // box.
        b.combo->clear();
        b.combo->addItem(QString::fromLatin1(b.si));
        b.combo->addItem(QString::fromLatin1(b.other));
        b.combo->setCurrentIndex(b.current);
    }

    if (dialog.exec() != QDialog::Accepted)
        return;
    // The form's widgets still exist here, because the dialog is a local that outlives exec(). All
    // four units are set before the single refresh, so the views never redraw with a mix of old
    // and new units.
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
    // The dialog only ever grows: a form 400 high whose text needs 460 becomes 460, while one that
    // needs 380 stays at 400.
    if (height > dialog.height())
        dialog.resize(dialog.width(), height);
    dialog.exec();
}
