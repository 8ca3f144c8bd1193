#pragma once

#include "project/densityfit.h"
#include "project/project.h"
#include "ui_densityfitui.h"
#include <QDialog>
#include <QList>
#include <optional>

class QLineEdit;

// "Fit Densities": the bodies to fit with optional bounds, the sets to fit to and whether the
// offset is fitted; Compute shows the least-squares values and Apply gives them to the model.
class DensityFitUI : public QDialog
{
    Q_OBJECT
public:
    DensityFitUI(QWidget* parent, Project* project);

    // The offset that Apply puts in force for a fit that found fitted, or none when the offset
    // settings stay (fittedOffsetToApply).
    static std::optional<double> offsetToApply(
        Project::Offsettype mode, bool fitoffset, bool bestfitsets, double fitted);

    // Columns of the body table.
    enum Column {
        NameColumn,
        UnitColumn,
        CurrentColumn,
        LowerColumn,
        UpperColumn,
        FittedColumn,
        ErrorColumn,
        ColumnCount
    };

public slots:
    void computeSlot();
    void applySlot();
    // The reference density field was edited: a new reference is one undoable step.
    void referenceEditedSlot();

private:
    void fillBodies();
    void showCurrentValues();
    // Widens the results columns to their numbers and the table to all its columns.
    void fitColumns();
    // The shown result no longer fits the inputs: Apply waits for the next Compute.
    void invalidate();
    void updateOffsetNote();
    // Says how the checked sets' uncertainties weigh the stations; hidden without any.
    void updateWeightNote();
    void showReferenceNote();
    // The result label's text, in the warning's colour when warning.
    void showMessage(const QString& text, bool warning);
    // The checked sets are exactly those the best fit uses.
    bool setsAreBestFitSets() const;
    QList<ObservationSet*> checkedSets() const;
    QLineEdit* boundField(int row, int column) const;

    Project* project;
    QList<MassItem*> rowbodies;
    // What the last Compute fitted, for Apply.
    QList<MassItem*> fittedbodies;
    std::optional<DensityFitResult> result;
    bool fittedoffset = false;
    // The sets whose regionals the last Compute fitted.
    QList<ObservationSet*> fittedregionals;
    bool fittedbestfitsets = false;
    Ui_DensityFitUIClass ui;
};
