#pragma once

#include "editors/magnetizationfields.h"
#include "ui_editsphereui.h"
#include <QColor>
#include <QDialog>
#include <QList>
#include <memory>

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
    // Below the other fields of the form.
    std::unique_ptr<MagnetizationFields> magnetic;
    Ui_EditSphereUIClass ui;
};
