#pragma once

#include "ui_editcloudui.h"
#include <QColor>
#include <QDialog>

class CloudItem;
class MainWindow;

// Modal editor of one point cloud: its source file, the file's unit, the point mass and the
// centre. The body is only changed when the dialog is accepted.
class EditCloudItemUI : public QDialog
{
    Q_OBJECT

public:
    EditCloudItemUI(QWidget* parent, CloudItem* item, MainWindow* window);

public slots:
    void selectColorSlot();
    void setSourceSlot();
    void applySlot();

private:
    CloudItem* item;
    MainWindow* mainwindow;
    QColor pendingcolor;
    Ui_EditCloudUIClass ui;
};
