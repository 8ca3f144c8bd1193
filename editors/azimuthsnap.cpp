/*
 * Computes the direction across an observation set's line for an azimuth field, and folds angles
 * typed by hand into -180 to 180. A snapped angle comes from a dialog and is written as it is
 * computed, from 0 up to 360; a typed one passes through reduceTyped.
 */
#include "editors/azimuthsnap.h"
#include "editors/numberfield.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

double AzimuthSnap::acrossLine(double setazimuth)
{
    // The 720 keeps the sum positive for the stated inputs, since fmod takes the sign of its first
    // argument: -180 gives 450 and then 90, 45 gives 675 and then 315.
    return std::fmod(setazimuth - 90 + 720, 360);
}

bool AzimuthSnap::snap(QWidget* parent, Project* project, QLineEdit* azimuth)
{
    const std::vector<ObservationSet*> sets
        = project ? project->observationSets() : std::vector<ObservationSet*>();

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("snapazimuthdialog"));
    dialog.setWindowTitle(QStringLiteral("Snap azimuth"));
    QVBoxLayout* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Snap azimuth to an existing Observation Set:")));
    QComboBox* combo = new QComboBox();
    combo->setObjectName(QStringLiteral("snapcombo"));
    for (ObservationSet* set : sets)
        combo->addItem(set->getName());
    layout->addWidget(combo);
    QDialogButtonBox* box
        = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(box);

    // An empty list, which a null project also gives, ends here even after OK, so project is not
    // null below.
    if (dialog.exec() != QDialog::Accepted || sets.empty())
        return false;
    // The set list is read again: a set removed while the question was open must not be used.
    const std::vector<ObservationSet*> now = project->observationSets();
    const int chosen = combo->currentIndex();
    // Only the pointers are compared, so a removed set is not touched. If an earlier set has gone,
    // the positions shift and the choice is dropped too.
    if (chosen < 0 || chosen >= int(now.size()) || now[chosen] != sets[chosen])
        return false;
    // A computed direction, not a stored one: to 4 decimals, so that a set along a grid line
    // gives 90, not 89.99999999999999, and 360 is 0.
    double across = std::round(acrossLine(now[chosen]->getAzimuth()) * 1e4) / 1e4;
    if (across == 360.0)
        across = 0;
    // setText clears the field's modified flag, so reduceTyped leaves a snapped 270 as 270.
    azimuth->setText(NumberField::format(across));
    return true;
}

double AzimuthSnap::reduced(double azimuth)
{
    if (azimuth >= -180 && azimuth <= 180)
        return azimuth;
    // fmod leaves less than one turn either way, so a single correction is enough: 550 gives 190
    // and then -170, while 540 gives 180 and stays.
    double r = std::fmod(azimuth, 360.0);
    if (r > 180)
        r -= 360;
    else if (r < -180)
        r += 360;
    return r;
}

void AzimuthSnap::watchField(QLineEdit* azimuth)
{
    NumberField::watch(azimuth, QStringLiteral("azimuth"));
    QObject::connect(
        azimuth, &QLineEdit::editingFinished, azimuth, [azimuth] { reduceTyped(azimuth); });
}

void AzimuthSnap::reduceTyped(QLineEdit* azimuth)
{
    if (!azimuth->isModified())
        return;
    const std::optional<double> typed = NumberField::parse(azimuth->text());
    if (!typed || (*typed >= -180 && *typed <= 180))
        return;
    azimuth->setText(NumberField::format(reduced(*typed)));
}
