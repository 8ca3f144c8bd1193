/*
 * Runs a modal dialog with one combo box per kind of quantity, each offering the SI unit and one
 * alternative. The boxes start at the current settings, and the settings are written only after
 * the dialog is accepted.
 */
#include "app/unitsdialog.h"
#include "model/units.h"
#include "ui_unitsui.h"
#include <QDialog>

namespace unitsdialog {

bool ask(QWidget* parent)
{
    QDialog dialog(parent);
    Ui_UnitsUIClass unitsui;
    unitsui.setupUi(&dialog);
    QObject::connect(unitsui.applybutton, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(unitsui.cancelbutton, &QPushButton::clicked, &dialog, &QDialog::reject);

    // A unit's place in its box is its value in Units: si is added first as 0, other as 1, so
    // choosing mGal is read back as GravityUnit(1). Swapping the two texts would swap the meaning.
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
        { unitsui.susceptibility, "SI", "cgs", Units::displaysusceptibilityunit },
    };
    for (const auto& b : boxes) {
        b.combo->clear();
        b.combo->addItem(QString::fromLatin1(b.si));
        b.combo->addItem(QString::fromLatin1(b.other));
        b.combo->setCurrentIndex(b.current);
    }

    // Nothing has been written yet, so cancelling keeps the old units.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Units::setGravityDisplayUnit(Units::GravityUnit(unitsui.acceleration->currentIndex()));
    Units::setDistanceDisplayUnit(Units::DistanceUnit(unitsui.distance->currentIndex()));
    Units::setDensityDisplayUnit(Units::DensityUnit(unitsui.density->currentIndex()));
    Units::setMassDisplayUnit(Units::MassUnit(unitsui.mass->currentIndex()));
    Units::setSusceptibilityDisplayUnit(
        Units::SusceptibilityUnit(unitsui.susceptibility->currentIndex()));
    return true;
}

}
