#pragma once

#include "ui_observationsettable.h"
#include <QStringList>
#include <QWidget>

class ObservationSet;
struct Misfit;
class QTableWidget;
class QTableWidgetItem;

// Read-only table of one observation set: location, measured and modelled gravity and their
// difference per point, with the misfit figures above. The set fills it; the table only remembers
// which set to tell when it goes away.
class ObservationSetTable : public QWidget
{
    Q_OBJECT
public:
    explicit ObservationSetTable(QWidget* parent = nullptr);
    ~ObservationSetTable() override;

    void setObservationSet(ObservationSet* set);
    void setTitleLabel(QString text);
    void clearContents();
    void setColumnHeaders(QStringList headers);
    void setRowColumnCount(int rows, int columns);
    void setItem(int row, int column, QTableWidgetItem* item);
    // Shows the figures of the residual column (SI values, shown in display units).
    void setMisfit(const Misfit& misfit);

    QTableWidget* tableWidget() const { return ui.table; }
    // The size that shows every column and up to 20 rows without scrolling, with what stands
    // around the table.
    QSize fullSize() const;

private:
    ObservationSet* observationset;
    Ui_ObservationSetTableClass ui;
};
