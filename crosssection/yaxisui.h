#pragma once

#include "ui_yaxisui.h"
#include <QDialog>

class CrossSection;

// The profile's vertical range and tick marks, typed by hand or left to follow the data. The
// window reads the fields after the dialog is accepted.
class YAxisUI : public QDialog
{
    Q_OBJECT
public:
    explicit YAxisUI(CrossSection* section);

    const Ui_YAxisClass& form() const { return ui; }

public slots:
    void applySlot();
    void automaticClicked();
    void manualClicked();
    void setYMinFromLineEdit();
    void setYMaxFromLineEdit();
    void setTick0FromLineEdit();
    void setTickIntervalFromLineEdit();

private:
    // Keeps a number typed into the field, or puts back the last one that was.
    static void acceptNumber(QLineEdit* field, double& lastvalid);
    void setManualWidgetsEnabled(bool enabled);

    CrossSection* section;
    double lastymin = 0;
    double lastymax = 0;
    double lasttick0 = 0;
    double lasttickinterval = 0;
    Ui_YAxisClass ui;
};
