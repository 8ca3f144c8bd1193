/*
 * Edits the project's optional reference density in one text field. The three static helpers set
 * up, fill and read such a field and need no dialog, so other forms can use them too. Values are
 * SI in the project and display units in the field, and an empty field stands for no reference in
 * both directions.
 */
#include "app/referencedensityui.h"
#include "editors/editorsupport.h"
#include "editors/numberfield.h"
#include "model/units.h"
#include "project/project.h"

ReferenceDensityUI::ReferenceDensityUI(QWidget* parent, Project* project)
    : QDialog(parent)
    , project(project)
{
    ui.setupUi(this);
    // A wrapped label does not ask a dialog for the height of its lines; it is given it.
    const int width = ui.explanation->fontMetrics().averageCharWidth() * 60;
    ui.explanation->setMinimumSize(width, ui.explanation->heightForWidth(width));
    ui.referenceunit->setText(Units::densitySuffix());
    watchReference(ui.reference);
    showReference(ui.reference, project->getReferenceDensity());
    connect(ui.nonebutton, &QPushButton::clicked, ui.reference, &QLineEdit::clear);
    // accept() is virtual, so this reaches the override below, with its check of the field.
    connect(ui.okbutton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
}

void ReferenceDensityUI::watchReference(QLineEdit* edit)
{
    NumberField::watch(edit, QStringLiteral("reference density"), -EditorSupport::fieldlimit,
        EditorSupport::fieldlimit)
        ->allowEmpty();
}

void ReferenceDensityUI::showReference(QLineEdit* edit, std::optional<double> reference)
{
    if (reference)
        NumberField::show(
            edit, *reference, Units::siToDisplayDensity(*reference), &Units::displayToSiDensity);
    else
        edit->clear();
}

// No value has two meanings, told apart by ok: with true the field was left empty, with false its
// text is not valid. Callers must look at ok before they take the result as "no reference".
std::optional<double> ReferenceDensityUI::referenceOf(const QLineEdit* edit, bool& ok)
{
    ok = NumberField::allValid({ const_cast<QLineEdit*>(edit) });
    if (!ok || NumberField::isLeftEmpty(edit))
        return std::nullopt;
    return NumberField::storedValue(edit, &Units::displayToSiDensity);
}

void ReferenceDensityUI::accept()
{
    if (!NumberField::check(this, { ui.reference }))
        return;
    bool ok = false;
    const std::optional<double> reference = referenceOf(ui.reference, ok);
    // Passed on even when it is empty, since that is how an existing reference is cleared.
    project->setReferenceDensity(reference);
    QDialog::accept();
}
