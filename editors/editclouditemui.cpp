#include "editors/editclouditemui.h"
#include "app/mainwindow.h"
#include "editors/editorsupport.h"
#include "model/clouditem.h"
#include "model/units.h"
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

EditCloudItemUI::EditCloudItemUI(QWidget* parent, CloudItem* item, MainWindow* window)
    : QDialog(parent)
    , item(item)
    , mainwindow(window)
{
    ui.setupUi(this);
    connect(ui.applybutton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::accepted, this, &EditCloudItemUI::applySlot);

    ui.pointmassu->setText(Units::massSuffix());
    ui.xu->setText(Units::distanceSuffix());
    ui.yu->setText(Units::distanceSuffix());
    ui.zu->setText(Units::distanceSuffix());

    connect(ui.color, &QPushButton::clicked, this, &EditCloudItemUI::selectColorSlot);
    connect(ui.browse, &QPushButton::clicked, this, &EditCloudItemUI::setSourceSlot);
    ui.unit->clear();
    ui.unit->addItem(QStringLiteral("m"));
    ui.unit->addItem(QStringLiteral("ft"));
    if (!item)
        return;
    ui.name->setText(item->getName());
    ui.active->setChecked(item->isActive());
    ui.visible->setChecked(item->isVisible());
    pendingcolor = item->getColor();
    ui.color->setIcon(EditorSupport::colorIcon(pendingcolor));
    ui.source->setText(item->getSource());
    ui.unit->setCurrentIndex(item->getDistanceUnit());

    const Point c = item->getCenter();
    ui.pointmass->setValue(Units::siToDisplayMass(item->getPointmass()));
    ui.x->setValue(Units::siToDisplayDistance(c.x));
    ui.y->setValue(Units::siToDisplayDistance(c.y));
    ui.z->setValue(Units::siToDisplayDistance(c.z));
}

void EditCloudItemUI::selectColorSlot()
{
    // The dialog starts from the stored colour, not from a colour picked earlier in this editor.
    EditorSupport::chooseColor(item ? item->getColor() : pendingcolor, &pendingcolor, ui.color);
}

bool EditCloudItemUI::askRelativePath(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("pathtypedialog"));
    dialog.setWindowTitle(QStringLiteral("Choose path type"));
    QVBoxLayout* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Refer to this source file by its absolute path or "
                                                "its relative path?\nRelative paths are with "
                                                "respect to your project file.")));
    QRadioButton* absolute = new QRadioButton(QStringLiteral("Absolute path"));
    absolute->setObjectName(QStringLiteral("absolutepath"));
    absolute->setChecked(true);
    QRadioButton* relative = new QRadioButton(QStringLiteral("Relative path"));
    relative->setObjectName(QStringLiteral("relativepath"));
    layout->addWidget(absolute);
    layout->addWidget(relative);
    QDialogButtonBox* box = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(box);
    dialog.exec();
    return relative->isChecked();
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
    if (askRelativePath(this))
        ui.source->setText(QDir(QDir::currentPath()).relativeFilePath(file));
    else
        ui.source->setText(file);
}

void EditCloudItemUI::applySlot()
{
    if (!item)
        return;
    item->setName(ui.name->text());
    item->setActive(ui.active->isChecked());
    item->setVisible(ui.visible->isChecked());
    item->setColor(pendingcolor);
    // The unit first: setSource reads the file in it.
    item->setDistanceUnit(ui.unit->currentIndex());
    item->setSource(ui.source->text());
    item->setPointmass(Units::displayToSiMass(ui.pointmass->value()));
    item->setCenter(Point(Units::displayToSiDistance(ui.x->value()),
        Units::displayToSiDistance(ui.y->value()), Units::displayToSiDistance(ui.z->value())));
}
