#pragma once

#include "observation/delimitedimport.h"
#include "ui_importdialog.h"
#include <QDialog>
#include <QStringList>

// "Import Observation Set": the recipe for a delimited survey file, guessed and then open to
// correction, with the first rows of the file as they will be read.
class ImportDialog : public QDialog
{
    Q_OBJECT

public:
    ImportDialog(const QString& path, const ImportRecipe& guessed, QWidget* parent = nullptr);
    // The preview from the file's content, a device open for reading, rather than the file.
    ImportDialog(const QString& path, QIODevice& content, const ImportRecipe& guessed,
        QWidget* parent = nullptr);

    // The recipe the controls describe.
    ImportRecipe recipe() const;

    // Rows of the preview.
    static constexpr int previewrows = 50;
    // Columns the preview and the column choosers offer: a file of 100 000 columns is read for
    // the ones chosen, not shown whole.
    static constexpr int maxcolumns = 200;

    // The preview's colours: a chosen column's cells, and a cell that will not read.
    static QColor chosenColor();
    static QColor badColor();

private:
    ImportDialog(
        const QString& path, QStringList firstlines, const ImportRecipe& guessed, QWidget* parent);
    void showRecipe(const ImportRecipe& r);
    void fillColumnChoosers();
    void refreshPreview();
    // The red note on what the guess could not take from the column names.
    void refreshGuessNote();

    QStringList firstlines;
    // The recipe's parts that have no control here.
    ImportRecipe base;
    bool filling = false;
    // The distance unit chosen last, which the elevation unit follows unless it differs.
    int distanceshown = 0;
    // The roles ("x", "y", "z", "gravity") the guess took by the place of a column, until the
    // user chooses them; whether the positions are longitude and latitude.
    QStringList unnamed;
    bool geographic = false;
    Ui_ImportDialogClass ui;
};
