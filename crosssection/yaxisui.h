#pragma once

#include "project/profilerange.h"
#include "ui_yaxisui.h"
#include <QDialog>

class CrossSection;
class QLabel;

// The profile's vertical range and tick marks, typed by hand or left to follow the data. The
// window reads the chosen axis after the dialog is accepted.
class YAxisUI : public QDialog
{
    Q_OBJECT
public:
    // Shows the section's current axis.
    explicit YAxisUI(CrossSection* section);

    // Shows an axis (m/s^2) in display units; the numbers shown become the fields' last valid
    // ones.
    void setYAxis(const ProfileYAxis& axis);
    // The chosen mode and the four fields as numbers in m/s^2; a field that does not read as a
    // number gives 0.
    ProfileYAxis getYAxis() const;
    // Why a manual range (display units) cannot be drawn; empty when it can.
    static QString rangeProblem(double low, double high);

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
    QLabel* rangemessage = nullptr;
};
