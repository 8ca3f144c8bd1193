#pragma once

#include "ui_editpolygonprismui.h"
#include <QColor>
#include <QDialog>

class MainWindow;
class PolygonPrismItem;

// Modal editor of one polygon prism with its vertex table. The body is only changed when the
// dialog is accepted.
class EditPolygonPrismItemUI : public QDialog
{
    Q_OBJECT

public:
    EditPolygonPrismItemUI(QWidget* parent, PolygonPrismItem* item, MainWindow* window);

public slots:
    void validateCell(int i, int j);
    void addVertex();
    void deleteRows();
    void selectColorSlot();
    void snapAzimuthSlot();
    void applySlot();

private:
    PolygonPrismItem* item;
    MainWindow* mainwindow;
    QColor pendingcolor;
    Ui_EditPolygonPrismUIClass ui;
};
