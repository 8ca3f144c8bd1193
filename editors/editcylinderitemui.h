#pragma once

#include "editors/magnetizationfields.h"
#include "ui_editcylinderui.h"
#include <QColor>
#include <QDialog>
#include <QList>
#include <memory>

class CylinderItem;
class Project;

// Modal editor of one horizontal cylinder. The body is only changed when the dialog is accepted,
// which it is only while every number field holds a number.
class EditCylinderItemUI : public QDialog
{
    Q_OBJECT

public:
    EditCylinderItemUI(QWidget* parent, CylinderItem* item, Project* project);

    // Accepts only while every number field holds a number; otherwise says which does not.
    void accept() override;

public slots:
    void selectColorSlot();
    void snapAzimuthSlot();
    void applySlot();

private:
    QList<QLineEdit*> numberFields() const;

    CylinderItem* item;
    Project* project;
    QColor pendingcolor;
    // Below the other fields of the form.
    std::unique_ptr<MagnetizationFields> magnetic;
    Ui_EditCylinderUIClass ui;
};
