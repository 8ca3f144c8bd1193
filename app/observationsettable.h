#pragma once

#include "observation/observationset.h"
#include "ui_observationsettable.h"
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class ObservationSet;
class Project;
struct Misfit;
class QTableWidget;
class QTableWidgetItem;

// Read-only table of one observation set: location, measured and modelled gravity and their
// difference per point, with the misfit figures above. A view of the project: it refreshes when
// the project's columns or offset change, and shows nothing once its set has left the model.
class ObservationSetTable : public QWidget
{
    Q_OBJECT
public:
    ObservationSetTable(Project* project, ObservationSet* set, QWidget* parent = nullptr);

    ObservationSet* observationSet() const { return observationset; }
    // Fills the cells from the set and the project's offset. Location and measured cells are
    // only rewritten when the points or the display units changed.
    void refresh();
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
    QPointer<Project> project;
    QPointer<ObservationSet> observationset;
    Ui_ObservationSetTableClass ui;
    // What the location and measured cells hold now.
    bool staticvalid = false;
    std::uint64_t pointsversion = 0;
    int distanceunit = 0;
    int gravunit = 0;
};
