#pragma once

#include "project/earthfield.h"
#include "ui_earthfieldui.h"
#include <QDialog>

class Project;

// "Model > Earth's Field...": the field typed as intensity, inclination and declination, or
// computed from IGRF-14 at a place and date; the resulting elements are shown as the fields
// change. OK makes the change one undoable step.
class EarthFieldUI : public QDialog
{
    Q_OBJECT
public:
    EarthFieldUI(QWidget* parent, Project* project);

    // Refuses a field that holds no number or a date the model does not cover, and otherwise
    // sets the field.
    void accept() override;

private:
    // The field the controls describe, and why it cannot be taken (empty when it can).
    EarthField fieldShown(QString& problem) const;
    void showResult();

    Project* project;
    Ui_EarthFieldUIClass ui;
};
