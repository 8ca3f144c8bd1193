#pragma once

#include "ui_offsetui.h"
#include <QDialog>

class MainWindow;

// "Offset options": best fit, an anchor point, or a typed offset.
class OffsetUI : public QDialog
{
    Q_OBJECT
public:
    explicit OffsetUI(MainWindow* mainwindow);

    Ui_OffsetUIClass& form() { return ui; }
    // The point index at the start of an anchor point entry ("3  (100, ...)"), or -1.
    static int leadingNumber(const QString& text);

public slots:
    void applySlot();
    void setManualOffsetFromLineEdit();
    void setManualOffsetValue(double d);
    void bestfitClickedSlot();
    void anchorClickedSlot();
    void manualClickedSlot();
    void anchorsetChanged(int index);

private:
    double lastvalidoffset = 0;
    MainWindow* mainwindow;
    Ui_OffsetUIClass ui;
};
