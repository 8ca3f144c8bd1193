#pragma once

#include "editors/magnetizationfields.h"
#include "ui_editcloudui.h"
#include <QColor>
#include <QDialog>
#include <QList>
#include <memory>

class CloudItem;
class Project;

// Modal editor of one point cloud: its source file, the file's unit, the point mass and the
// centre. The body is only changed when the dialog is accepted, which it is only while every
// number field holds a number and the source file can be read.
class EditCloudItemUI : public QDialog
{
    Q_OBJECT

public:
    EditCloudItemUI(QWidget* parent, CloudItem* item, Project* project);

    // Why the points cannot be read from the file at path (a relative path is taken from the
    // working directory), or an empty text when they can.
    static QString sourceProblem(const QString& path);

    // Accepts only while every number field holds a number and the source can be read;
    // otherwise says what is wrong and stays open with the user's texts.
    void accept() override;

public slots:
    void selectColorSlot();
    void setSourceSlot();
    void applySlot();

private:
    QList<QLineEdit*> numberFields() const;

    CloudItem* item;
    Project* project;
    QColor pendingcolor;
    // Below the other fields of the form.
    std::unique_ptr<MagnetizationFields> magnetic;
    Ui_EditCloudUIClass ui;
};
