#pragma once

#include "ui_editcloudui.h"
#include <QColor>
#include <QDialog>
#include <QList>

class CloudItem;
class MainWindow;

// Modal editor of one point cloud: its source file, the file's unit, the point mass and the
// centre. The body is only changed when the dialog is accepted, which it is only while every
// number field holds a number.
class EditCloudItemUI : public QDialog
{
    Q_OBJECT

public:
    EditCloudItemUI(QWidget* parent, CloudItem* item, MainWindow* window);

    // Accepts only while every number field holds a number; otherwise says which does not.
    void accept() override;

public slots:
    void selectColorSlot();
    void setSourceSlot();
    void applySlot();

private:
    QList<QLineEdit*> numberFields() const;

    CloudItem* item;
    MainWindow* mainwindow;
    QColor pendingcolor;
    Ui_EditCloudUIClass ui;
};
