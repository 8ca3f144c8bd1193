#include "editors/editclouditemui.h"
#include "app/mainwindow.h"
#include "editors/editorsupport.h"
#include "editors/numberfield.h"
#include "model/clouditem.h"
#include "model/units.h"
#include "observation/pathtypequestion.h"
#include <QDir>
#include <QFileDialog>

EditCloudItemUI::EditCloudItemUI(QWidget* parent, CloudItem* item, MainWindow* window)
    : QDialog(parent)
    , item(item)
    , mainwindow(window)
{
    ui.setupUi(this);
    EditorSupport::connectButtons(this, ui);
    const double limit = EditorSupport::fieldlimit;
    NumberField::watch(ui.pointmass, QStringLiteral("point mass"), -limit, limit);
    EditorSupport::watchCenter(ui);

    ui.pointmassu->setText(Units::massSuffix());
    EditorSupport::showCenterUnits(ui);

    connect(ui.browse, &QPushButton::clicked, this, &EditCloudItemUI::setSourceSlot);
    ui.unit->clear();
    ui.unit->addItem(QStringLiteral("m"));
    ui.unit->addItem(QStringLiteral("ft"));
    if (!item)
        return;
    EditorSupport::showIdentity(ui, item, &pendingcolor);
    ui.source->setText(item->getSource());
    ui.unit->setCurrentIndex(item->getDistanceUnit());
    ui.pointmass->setText(NumberField::format(Units::siToDisplayMass(item->getPointmass())));
    EditorSupport::showCenter(ui, item->getCenter());
}

void EditCloudItemUI::selectColorSlot()
{
    EditorSupport::chooseColor(item, &pendingcolor, ui.color);
}

void EditCloudItemUI::setSourceSlot()
{
    QFileDialog dialog(this, QStringLiteral("Set Point Cloud source"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Text files (*.txt)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    // A project never saved has no folder to be relative to.
    if (!mainwindow || mainwindow->getCurrentProjectFile().isEmpty()) {
        ui.source->setText(file);
        return;
    }
    if (PathTypeQuestion::askRelativePath(this, PathTypeQuestion::CloudSource))
        ui.source->setText(QDir(QDir::currentPath()).relativeFilePath(file));
    else
        ui.source->setText(file);
}

QList<QLineEdit*> EditCloudItemUI::numberFields() const
{
    return { ui.pointmass, ui.x, ui.y, ui.z };
}

void EditCloudItemUI::accept()
{
    if (NumberField::check(this, numberFields()))
        QDialog::accept();
}

void EditCloudItemUI::applySlot()
{
    if (!item || !NumberField::allValid(numberFields()))
        return;
    EditorSupport::applyIdentity(ui, item, pendingcolor);
    // The unit first: setSource reads the file in it.
    item->setDistanceUnit(ui.unit->currentIndex());
    item->setSource(ui.source->text());
    item->setPointmass(Units::displayToSiMass(NumberField::value(ui.pointmass)));
    item->setCenter(EditorSupport::centerOf(ui));
}
