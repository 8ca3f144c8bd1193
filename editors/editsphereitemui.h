#pragma once

#include "ui_editsphereui.h"
#include <QColor>
#include <QDialog>
#include <QList>

class SphereItem;

// Modal editor of one sphere. The body is only changed when the dialog is accepted, which it is
// only while every number field holds a number.
class EditSphereItemUI : public QDialog
{
    Q_OBJECT

public:
    EditSphereItemUI(QWidget* parent, SphereItem* item);

    // Accepts only while every number field holds a number; otherwise says which does not.
    void accept() override;

public slots:
    void selectColorSlot();
    void applySlot();

private:
    QList<QLineEdit*> numberFields() const;

    SphereItem* item;
    QColor pendingcolor;
    Ui_EditSphereUIClass ui;
};
