/*
 * Appends the magnetic rows to a body editor's grid, loads them from a body and writes them back.
 * The constructor creates and watches the line edits; show() remembers each stored value beside
 * its text, and apply() takes that value again while the text is unchanged, so an untouched field
 * adds no rounding. Both must use the same conversion for a field.
 */
#include "editors/magnetizationfields.h"
#include "editors/editorsupport.h"
#include "editors/numberfield.h"
#include "model/clouditem.h"
#include "model/massitem.h"
#include "model/units.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// A row of the grid: its label, its field, named for the tests and the messages, and its unit.
QLineEdit* addRow(QGridLayout* grid, const QString& label, const QString& object,
    const QString& unit, QLabel** unitlabel = nullptr)
{
    QWidget* parent = grid->parentWidget();
    // rowCount() is one past the last row, so the rows stack in the order of the calls.
    const int row = grid->rowCount();
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(object);
    auto* unittext = new QLabel(unit, parent);
    unittext->setObjectName(object + QLatin1Char('u'));
    grid->addWidget(new QLabel(label, parent), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(unittext, row, 2);
    if (unitlabel)
        *unitlabel = unittext;
    return edit;
}

// For fields shown in their stored unit: storedValue() calls its conversion without a null test,
// so it needs a real function.
double unconverted(double v)
{
    return v;
}

// A value the field may leave empty: 0.
double storedOrZero(const QLineEdit* edit, double (*toStored)(double))
{
    // The empty case comes first because NumberField::value() gives NaN for an empty field.
    return NumberField::isLeftEmpty(edit) ? 0 : NumberField::storedValue(edit, toStored);
}

}

MagnetizationFields::MagnetizationFields(QGridLayout* grid, bool withpointvolume)
{
    const double limit = EditorSupport::fieldlimit;
    susceptibility = addRow(grid, QStringLiteral("susceptibility"),
        QStringLiteral("susceptibility"), Units::susceptibilitySuffix(), &susceptibilityunit);
    NumberField::watch(susceptibility, QStringLiteral("susceptibility"), -limit, limit);
    remanence = addRow(
        grid, QStringLiteral("remanence"), QStringLiteral("remanence"), QStringLiteral("A/m"));
    NumberField::watch(remanence, QStringLiteral("remanence"), 0, limit)->allowEmpty();
    remanence->setPlaceholderText(QStringLiteral("none"));
    inclination = addRow(grid, QStringLiteral("remanence incl."),
        QStringLiteral("remanentinclination"), QStringLiteral("deg."));
    NumberField::watch(inclination, QStringLiteral("remanence inclination"), -90, 90);
    declination = addRow(grid, QStringLiteral("remanence decl."),
        QStringLiteral("remanentdeclination"), QStringLiteral("deg."));
    NumberField::watch(declination, QStringLiteral("remanence declination"), -360, 360);
    // Without this row pointvolume stays null, which the other methods test before using it.
    if (withpointvolume) {
        pointvolume = addRow(grid, QStringLiteral("point volume"), QStringLiteral("pointvolume"),
            QStringLiteral("m^3"));
        NumberField::watch(pointvolume, QStringLiteral("point volume"), 0, limit);
    }
    // A new body has none.
    NumberField::show(susceptibility, 0, 0, &unconverted);
    // The angles need a number from the start: unlike the remanence they may not be empty, so a
    // blank one would fail the editor's check.
    NumberField::show(inclination, 0, 0, &unconverted);
    NumberField::show(declination, 0, 0, &unconverted);
    if (pointvolume)
        NumberField::show(pointvolume, 0, 0, &unconverted);
}

void MagnetizationFields::show(const MassItem* item)
{
    const Magnetization& m = item->getMagnetization();
    susceptibilityunit->setText(Units::susceptibilitySuffix());
    NumberField::show(susceptibility, m.susceptibility,
        Units::siToDisplaySusceptibility(m.susceptibility), &Units::displayToSiSusceptibility);
    // Without remanence the field is cleared, so its placeholder "none" shows and apply() reads 0
    // from it.
    if (m.hasRemanence())
        NumberField::show(remanence, m.remanence, m.remanence, &unconverted);
    else
        remanence->clear();
    NumberField::show(inclination, m.remanentinclination, m.remanentinclination, &unconverted);
    NumberField::show(declination, m.remanentdeclination, m.remanentdeclination, &unconverted);
    // The kind is tested before the cast, as only a cloud has a point volume.
    if (pointvolume && item->kind() == BodyKind::Cloud) {
        const double v = static_cast<const CloudItem*>(item)->getPointVolume();
        NumberField::show(pointvolume, v, v, &unconverted);
    }
}

QList<QLineEdit*> MagnetizationFields::fields() const
{
    // NumberField::check() stops at the first bad field, so this order decides which one is
    // reported.
    QList<QLineEdit*> list { susceptibility, remanence, inclination, declination };
    if (pointvolume)
        list << pointvolume;
    return list;
}

void MagnetizationFields::apply(MassItem* item) const
{
    Magnetization m;
    // A retyped number is converted from the display unit to SI; an unchanged one returns the
    // remembered SI value.
    m.susceptibility = NumberField::storedValue(susceptibility, &Units::displayToSiSusceptibility);
    m.remanence = storedOrZero(remanence, &unconverted);
    m.remanentinclination = NumberField::storedValue(inclination, &unconverted);
    m.remanentdeclination = NumberField::storedValue(declination, &unconverted);
    item->setMagnetization(m);
    if (pointvolume && item->kind() == BodyKind::Cloud)
        static_cast<CloudItem*>(item)->setPointVolume(
            NumberField::storedValue(pointvolume, &unconverted));
}
