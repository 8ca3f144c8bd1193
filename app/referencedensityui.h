#pragma once

#include "ui_referencedensityui.h"
#include <QDialog>
#include <optional>

class Project;

// "Model > Reference Density...": the project's reference density in the display density unit;
// an empty field (or "None") clears it. OK makes the change one undoable step.
class ReferenceDensityUI : public QDialog
{
    Q_OBJECT
public:
    ReferenceDensityUI(QWidget* parent, Project* project);

    // Refuses a field that holds no number, and otherwise sets the reference.
    void accept() override;

    // The reference a field's text gives in SI (none for an empty text), or false in ok for a
    // text that is not a density.
    static std::optional<double> referenceOf(const QLineEdit* edit, bool& ok);
    // Shows the reference (SI, none for an empty field) in the display unit.
    static void showReference(QLineEdit* edit, std::optional<double> reference);
    // Watches edit as a reference density field: a number within the editors' range, or empty.
    static void watchReference(QLineEdit* edit);

private:
    Project* project;
    Ui_ReferenceDensityUIClass ui;
};
