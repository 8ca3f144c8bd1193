#pragma once

#include "ui_saveresultsui.h"
#include <QDialog>
#include <QPointer>
#include <QString>

class ObservationSet;

// Writes one set's points with measured and modelled gravity as delimited text, in the display
// units. The preview is the file: what it shows is exactly what is saved.
class SaveResultsUI : public QDialog
{
    Q_OBJECT
public:
    SaveResultsUI(QWidget* parent, ObservationSet* set);

public slots:
    void updatePreview();
    void saveSlot();

private:
    QString delimiter() const;

    // Guarded: the set may leave the model while the dialog is open.
    QPointer<ObservationSet> observationset;
    QString results;
    Ui_SaveResultsUIClass ui;
};
