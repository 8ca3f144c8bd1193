/*
 * Brings observation files into the program and serves the set selected in the index list: finding
 * its file again, opening its table and saving its results. Each slot turns the current list entry
 * into a set and does nothing without one. A new file is checked, compared with the loaded sets
 * and read before the set is added, so a refused file never joins the list. Locating a file
 * changes an existing set, and then the gravity offset and the views are brought up to date.
 */
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "model/displayname.h"
#include "observation/observationset.h"
#include "observation/observationsettable.h"
#include "observation/pathtypequestion.h"
#include "observation/saveresultsui.h"
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTableWidget>

namespace {

// Asks for one existing file; empty when the dialog was cancelled.
QString chooseFile(QWidget* parent, const QString& caption, QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent, caption);
    dialog.setFileMode(mode);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void showRefusal(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("refusalbox"));
    box.exec();
}

}

void MainWindow::createObservationSetFileSlot()
{
    const QString file
        = chooseFile(this, QStringLiteral("Open Observation Set"), QFileDialog::ExistingFiles);
    if (file.isEmpty())
        return;
    const QString title = QStringLiteral("Observation set not added");
    // Before any question about the file: a file that cannot be read is refused at once.
    const ReadResult check = ReadResult::checkFile(file);
    if (check.refused) {
        // The two-argument arg() replaces both markers in one pass, so a percent sign in the file
        // name is not taken for a marker.
        showRefusal(this, title,
            QStringLiteral("%1 was not added as an observation set: %2.").arg(file, check.reason));
        return;
    }
    // A file already loaded is allowed again, but only after a question whose default answer is
    // No.
    if (ObservationSet* loaded = observationSetForFile(file)) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Observation set already loaded"),
            QStringLiteral("%1 is already loaded as the observation set \"%2\".")
                .arg(file, DisplayName::cut(loaded->getName(), DisplayName::listlimit)),
            QMessageBox::Yes | QMessageBox::No, this);
        box.setInformativeText(QStringLiteral("Load it again as another set?"));
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    ObservationSet* set = new ObservationSet(file, this);
    // Tested before the read result, so a set without units is dropped without a message, even if
    // its read was refused as well.
    if (!set->hasUnits()) {
        delete set;
        return;
    }
    if (set->lastRead().refused) {
        // The reason is copied because it comes from the set, which is deleted before the message
        // is shown.
        const QString reason = set->lastRead().reason;
        delete set;
        showRefusal(this, title,
            QStringLiteral("%1 was not added as an observation set: %2.").arg(file, reason));
        return;
    }
    addObservationSet(set);
    // Done after the set has been added, so that the section windows can offer it in their lists.
    for (CrossSection* section : crosssections)
        section->updateObservationSetCombo();
}

// Compares canonical paths, so a relative path, an absolute path and a symbolic link to the same
// file all match. The first match in set order is returned.
ObservationSet* MainWindow::observationSetForFile(const QString& file) const
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    // A file that does not exist has an empty canonical path. Without this test it would match any
    // set whose own source file is missing too.
    if (canonical.isEmpty())
        return nullptr;
    for (ObservationSet* set : observationsets) {
        if (QFileInfo(set->getSourceFile()).canonicalFilePath() == canonical)
            return set;
    }
    return nullptr;
}

ReadResult MainWindow::locateObservationSet(ObservationSet* set, const QString& file)
{
    const ReadResult result = set->locate(file);
    // A refused read skips all follow-up work and leaves the message to the caller. Otherwise the
    // offset is computed before the refresh, because it depends on the observed values and the
    // views should show the new one.
    if (!result.refused) {
        calculateGravityOffset();
        refreshAll();
        markUnsaved();
    }
    return result;
}

void MainWindow::locateObservationSetSlot()
{
    ObservationSet* set = observationSetForItem(obsindexlist.currentItem());
    if (!set)
        return;
    const QString chosen
        = chooseFile(this, QStringLiteral("Locate Observation Set"), QFileDialog::ExistingFile);
    if (chosen.isEmpty())
        return;
    QString file = chosen;
    // The question is asked only when the project has a file. The path is made relative to the
    // process's current directory: from /data/project, /data/obs/a.txt becomes ../obs/a.txt. The
    // message below still names the full path that was chosen.
    if (!currentprojectfile.isEmpty()
        && PathTypeQuestion::askRelativePath(this, PathTypeQuestion::ObservationFile))
        file = QDir(QDir::currentPath()).relativeFilePath(chosen);
    const ReadResult result = locateObservationSet(set, file);
    if (result.refused)
        showRefusal(this, QStringLiteral("Observation set not located"),
            QStringLiteral("%1 could not be read for the observation set \"%2\": %3.")
                .arg(
                    chosen, DisplayName::cut(set->label(), DisplayName::listlimit), result.reason));
}

void MainWindow::openObservationSetTable()
{
    ObservationSet* set = observationSetForItem(obsindexlist.currentItem());
    // A set has at most one table; while it has one, the request does nothing.
    if (!set || set->getTable())
        return;
    ObservationSetTable* table = new ObservationSetTable(this);
    QMdiSubWindow* window = workspace.addSubWindow(table);
    // The set learns of its table and window before the table is filled, and the columns are sized
    // after that, since their width depends on the contents.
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
    // show() does not block, so the dialog is still open when this method returns and cannot be a
    // local.
    SaveResultsUI* dialog = new SaveResultsUI(this, set);
    dialog->show();
}
