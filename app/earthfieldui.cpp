/*
 * Takes the earth's field either as typed elements or as a place and date for the IGRF model, and
 * shows the resulting elements while the user types. The radio buttons choose the group of fields
 * that counts; the other group is neither read nor checked. fieldShown() alone turns the controls
 * into an EarthField, for the live text of showResult() and for accept(), so the elements shown
 * and the field stored come from the same reading. The project is changed only in accept().
 */
#include "app/earthfieldui.h"
#include "editors/numberfield.h"
#include "project/project.h"
#include <QMessageBox>

namespace {

// The length test insists on the full form: "2025-1-1" has 8 characters and gives a null date, as
// does a text that names no real day.
QDate dateOf(const QString& text)
{
    const QString t = text.trimmed();
    return t.size() == 10 ? QDate::fromString(t, Qt::ISODate) : QDate();
}

}

EarthFieldUI::EarthFieldUI(QWidget* parent, Project* project)
    : QDialog(parent)
    , project(project)
{
    ui.setupUi(this);
    NumberField::watch(ui.intensity, QStringLiteral("Total intensity"), 0, 1.0e7);
    NumberField::watch(ui.inclination, QStringLiteral("Inclination"), -90, 90);
    NumberField::watch(ui.declination, QStringLiteral("Declination"), -360, 360);
    NumberField::watch(ui.latitude, QStringLiteral("Latitude"), -90, 90);
    NumberField::watch(ui.longitude, QStringLiteral("Longitude"), -360, 360);
    NumberField::watch(ui.height, QStringLiteral("Height"), -20000, 1.0e7);

    const EarthField field = project->getEarthField();
    NumberField::show(ui.intensity, field.intensity, field.intensity);
    NumberField::show(ui.inclination, field.inclination, field.inclination);
    NumberField::show(ui.declination, field.declination, field.declination);
    NumberField::show(ui.latitude, field.latitude, field.latitude);
    NumberField::show(ui.longitude, field.longitude, field.longitude);
    NumberField::show(ui.height, field.height, field.height);
    // A field never computed starts at the latest model's epoch.
    ui.date->setText((field.date.isValid() ? field.date : QDate(2025, 1, 1)).toString(Qt::ISODate));
    ui.date->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    // The whole date shows, with room for the frame and the margins.
    ui.date->setMinimumWidth(
        ui.date->fontMetrics().horizontalAdvance(QStringLiteral("2030-01-01")) + 24);
    (field.mode == EarthField::Mode::Igrf ? ui.igrfbutton : ui.typedbutton)->setChecked(true);

    // Connected after the fields are filled, so showResult() does not run on a half-filled dialog;
    // the call at the end shows the first result.
    for (QLineEdit* edit : { ui.intensity, ui.inclination, ui.declination, ui.latitude,
             ui.longitude, ui.height, ui.date })
        connect(edit, &QLineEdit::textChanged, this, &EarthFieldUI::showResult);
    // This button's signal comes both when it goes on and when it goes off, so the other button
    // needs no connection.
    connect(ui.typedbutton, &QRadioButton::toggled, this, &EarthFieldUI::showResult);
    connect(ui.okbutton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    showResult();
}

// Starts from the project's field, so the values of the mode not chosen keep what is stored. When
// a number is bad it returns early with only the mode changed, and the caller must look at problem
// before using the field.
EarthField EarthFieldUI::fieldShown(QString& problem) const
{
    EarthField field = project->getEarthField();
    const bool typed = ui.typedbutton->isChecked();
    field.mode = typed ? EarthField::Mode::Typed : EarthField::Mode::Igrf;
    const QList<QLineEdit*> edits = typed
        ? QList<QLineEdit*> { ui.intensity, ui.inclination, ui.declination }
        : QList<QLineEdit*> { ui.latitude, ui.longitude, ui.height };
    if (!NumberField::allValid(edits)) {
        problem = QStringLiteral("A field does not hold a number in its range.");
        return field;
    }
    if (typed) {
        field.intensity = NumberField::value(ui.intensity);
        field.inclination = NumberField::value(ui.inclination);
        field.declination = NumberField::value(ui.declination);
    } else {
        field.latitude = NumberField::value(ui.latitude);
        field.longitude = NumberField::value(ui.longitude);
        field.height = NumberField::value(ui.height);
        // An unreadable date becomes a null date here; it is left to field.problem() to object to
        // it.
        field.date = dateOf(ui.date->text());
    }
    problem = field.problem();
    return field;
}

void EarthFieldUI::showResult()
{
    const bool typed = ui.typedbutton->isChecked();
    ui.typedgroup->setEnabled(typed);
    ui.igrfgroup->setEnabled(!typed);
    // The date counts only for the computed field, so in typed mode an empty problem is passed for
    // it.
    NumberField::mark(ui.date, typed ? QString() : Igrf::dateProblem(dateOf(ui.date->text())));
    QString problem;
    const EarthField field = fieldShown(problem);
    // The elements are asked for only once the field has no problem.
    if (!problem.isEmpty()) {
        ui.result->setText(problem);
        return;
    }
    const FieldElements e = field.elements();
    ui.result->setText(
        QStringLiteral("Intensity %1 nT, inclination %2°, declination %3°")
            .arg(QString::number(e.intensity, 'f', 1), QString::number(e.inclination, 'f', 3),
                QString::number(e.declination, 'f', 3)));
}

// The OK button leads here. The number fields of the chosen mode are checked first, then the field
// as a whole, which covers the date. Each early return skips QDialog::accept(), so the dialog
// stays open for a correction.
void EarthFieldUI::accept()
{
    const bool typed = ui.typedbutton->isChecked();
    if (!NumberField::check(this,
            typed ? QList<QLineEdit*> { ui.intensity, ui.inclination, ui.declination }
                  : QList<QLineEdit*> { ui.latitude, ui.longitude, ui.height }))
        return;
    QString problem;
    const EarthField field = fieldShown(problem);
    if (!problem.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Earth's Field"), problem, QMessageBox::Ok);
        return;
    }
    project->setEarthField(field);
    QDialog::accept();
}
