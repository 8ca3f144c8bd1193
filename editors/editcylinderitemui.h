#pragma once

#include "ui_editcylinderui.h"
#include <QColor>
#include <QDialog>

class CylinderItem;
class MainWindow;

// Modal editor of one horizontal cylinder. The body is only changed when the dialog is accepted.
class EditCylinderItemUI : public QDialog
{
    Q_OBJECT

public:
    EditCylinderItemUI(QWidget* parent, CylinderItem* item, MainWindow* window);

public slots:
    void selectColorSlot();
    void snapAzimuthSlot();
    void applySlot();

private:
    CylinderItem* item;
    MainWindow* mainwindow;
    QColor pendingcolor;
    Ui_EditCylinderUIClass ui;
};
