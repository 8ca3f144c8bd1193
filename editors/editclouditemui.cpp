/*
 * Dialog that edits a point cloud item: its identity, source file, distance unit, point mass,
 * centre and magnetization. The constructor fills the fields from the item, and the edits stay in
 * the widgets and pendingcolor until applySlot writes them back. Both accept and applySlot check
 * the number fields and the source first, but accept explains a problem in a message and keeps the
 * dialog open, while applySlot just returns. Masses are shown in display units and stored in SI.
 */
#include "editors/editclouditemui.h"
#include "editors/editorsupport.h"
#include "editors/magnetizationfields.h"
#include "editors/numberfield.h"
#include "editors/pathtypequestion.h"
#include "model/clouditem.h"
#include "model/readresult.h"
#include "model/units.h"
#include "project/project.h"
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

EditCloudItemUI::EditCloudItemUI(QWidget* parent, CloudItem* item, Project* project)
    : QDialog(parent)
    , item(item)
    , project(project)
{
    ui.setupUi(this);
    magnetic = std::make_unique<MagnetizationFields>(ui.gridLayout, true);
    EditorSupport::connectButtons(this, ui);
    const double limit = EditorSupport::fieldlimit;
    NumberField::watch(ui.pointmass, QStringLiteral("point mass"), -limit, limit);
    EditorSupport::watchCenter(ui);

    ui.pointmassu->setText(Units::massSuffix());
    EditorSupport::showCenterUnits(ui);

    connect(ui.browse, &QPushButton::clicked, this, &EditCloudItemUI::setSourceSlot);
    // The order of the entries matters: the index is passed to and from the item as its distance
    // unit, so a new unit has to take the position that matches its value there.
    ui.unit->clear();
    ui.unit->addItem(QStringLiteral("m"));
    ui.unit->addItem(QStringLiteral("ft"));
    // Without an item the fields stay unfilled, and applySlot does nothing.
    if (!item)
        return;
    EditorSupport::showIdentity(ui, item, &pendingcolor);
    ui.source->setText(item->getSource());
    ui.unit->setCurrentIndex(item->getDistanceUnit());
    NumberField::show(ui.pointmass, item->getPointmass(),
        Units::siToDisplayMass(item->getPointmass()), &Units::displayToSiMass);
    EditorSupport::showCenter(ui, item->getCenter());
    magnetic->show(item);
}

void EditCloudItemUI::selectColorSlot()
{
    // The choice is held in pendingcolor, which applySlot later hands over with the rest of the
    // identity.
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
    if (!project || project->path().isEmpty()) {
        ui.source->setText(file);
        return;
    }
    // The relative name is taken from the current directory, the same place QFileInfo and QFile
    // resolve it from in sourceProblem. With /data/a current, /data/b/c.txt becomes ../b/c.txt.
    if (PathTypeQuestion::askRelativePath(this, PathTypeQuestion::CloudSource))
        ui.source->setText(QDir(QDir::currentPath()).relativeFilePath(file));
    else
        ui.source->setText(file);
}

// The one list that both accept and applySlot validate; a number field left out of it would be
// written to the item unchecked.
QList<QLineEdit*> EditCloudItemUI::numberFields() const
{
    return QList<QLineEdit*> { ui.pointmass, ui.x, ui.y, ui.z } << magnetic->fields();
}

// Returns an empty string when the file can be opened, otherwise a phrase that accept puts after
// the colon in its message. It tests the name and access only, not the contents. The order counts:
// the file type is settled before anything is opened.
QString EditCloudItemUI::sourceProblem(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("no file is named");
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("the file does not exist");
    // A pipe would block the reading and a device never end it; a folder holds no points.
    if (!info.isFile())
        return QStringLiteral("it is not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the file cannot be opened (%1)").arg(file.errorString());
    return QString();
}

void EditCloudItemUI::accept()
{
    if (!NumberField::check(this, numberFields()))
        return;
    const QString path = ui.source->text();
    QString problem = sourceProblem(path);
    if (problem.isEmpty()) {
        // A cloud without points has no effect and nothing to draw; read the file in the chosen
        // unit as applying would.
        CloudItem trial(nullptr);
        // The trial item is thrown away afterwards, so a file that turns out unusable leaves the
        // edited item as it was. Its unit is set before the read, which depends on it.
        trial.setDistanceUnit(ui.unit->currentIndex());
        const ReadResult read = trial.setPointsFromFile(path);
        if (read.refused)
            problem = read.reason;
        else if (trial.getPoints().empty())
            problem = QStringLiteral("the file holds no points");
    }
    if (!problem.isEmpty()) {
        // A relative name is followed by its absolute path, so the user sees which folder was
        // searched; an empty or already absolute one is shown once.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        const QString named = path.isEmpty() || absolute == path
            ? QStringLiteral("\"%1\"").arg(path)
            : QStringLiteral("\"%1\" (%2)").arg(path, absolute);
        QMessageBox::information(this, QStringLiteral("Cannot Read Source"),
            QStringLiteral("The point cloud source %1 cannot be read: %2.").arg(named, problem),
            QMessageBox::Ok);
        ui.source->setFocus();
        return;
    }
    QDialog::accept();
}

void EditCloudItemUI::applySlot()
{
    // All checks come before the first setter, so a bad number or source leaves the item wholly
    // unchanged rather than half updated.
    if (!item || !NumberField::allValid(numberFields())
        || !sourceProblem(ui.source->text()).isEmpty())
        return;
    EditorSupport::applyIdentity(ui, item, pendingcolor);
    // The unit first: setSource reads the file in it.
    item->setDistanceUnit(ui.unit->currentIndex());
    item->setSource(ui.source->text());
    // The field holds the mass in display units, and the conversion turns it back into the SI
    // value the item keeps.
    item->setPointmass(NumberField::storedValue(ui.pointmass, &Units::displayToSiMass));
    item->setCenter(EditorSupport::centerOf(ui));
    magnetic->apply(item);
}
