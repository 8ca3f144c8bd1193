#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "observation/observationset.h"
#include "observation/observationsettable.h"
#include "observation/saveresultsui.h"
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QTableWidget>

void MainWindow::createObservationSetFileSlot()
{
    QFileDialog dialog(this, QStringLiteral("Open Observation Set"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ObservationSet* set = new ObservationSet(dialog.selectedFiles().first(), this);
    if (!set->hasUnits()) {
        delete set;
        return;
    }
    addObservationSet(set);
    for (CrossSection* section : crosssections)
        section->updateObservationSetCombo();
}

void MainWindow::openObservationSetTable()
{
    ObservationSet* set = observationSetForItem(obsindexlist.currentItem());
    if (!set || set->getTable())
        return;
    ObservationSetTable* table = new ObservationSetTable(this);
    QMdiSubWindow* window = workspace.addSubWindow(table);
    set->setTable(table, window);
    table->setObservationSet(set);
    // Once, at opening: the columns fit their headers and the first rows instead of eliding them.
    table->tableWidget()->resizeColumnsToContents();
    window->show();
}

void MainWindow::outputGravityResultsFromIndex()
{
    if (ObservationSet* set = observationSetForItem(obsindexlist.currentItem()))
        saveGravityResultsFor(set);
}

void MainWindow::saveGravityResultsFor(ObservationSet* set)
{
    if (!set)
        return;
    SaveResultsUI* dialog = new SaveResultsUI(this, set);
    dialog->show();
}
