#pragma once

#include "app/bodiestablemodel.h"
#include <QDockWidget>
#include <QSortFilterProxyModel>
#include <QTableView>

class Project;
class QItemSelectionModel;
class QAbstractItemModel;

// The "Bodies" dock: every body of the project in a table that sorts by any column and edits
// names, densities and strike limits, each edit one step. Its current row and the Mass Index's
// are the same body: choosing one chooses the other.
class BodiesDock : public QDockWidget
{
    Q_OBJECT
public:
    // massindex is the selection of the Mass Index over massmodel, whose row i is body i.
    BodiesDock(Project* project, QItemSelectionModel* massindex, QWidget* parent = nullptr);

    QTableView* table() { return &view; }
    BodiesTableModel* model() { return &bodies; }
    // The body of the table's current row; -1 for none.
    int currentBody() const;
    // Whether the dock was on show at some time, so that the window state keeps it from then on.
    bool hasBeenShown() const { return shown; }

private:
    // Puts the bodies into the table, sorted as the header says, with the Mass Index's body
    // current.
    void attach();
    void fitHeaders();
    void followMassIndex(const QModelIndex& current);
    void followTable(const QModelIndex& current);

    BodiesTableModel bodies;
    QSortFilterProxyModel sorted;
    QTableView view;
    QItemSelectionModel* massindex;
    bool following = false;
    // Bodies added or removed since the event loop last ran.
    int changes = 0;
    bool shown = false;
};
