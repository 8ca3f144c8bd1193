#pragma once

#include <QAbstractTableModel>
#include <QString>

class Project;
class MassItem;

// The project's bodies as a table: row i is body i, with its name, kind, density (a cloud's point
// mass), strike extent, susceptibility and remanent magnetisation in the display units. It stores
// nothing and follows the project's signals; an edit made through it is one undoable step of the
// project. The sort role gives numbers as numbers, so that a proxy sorts densities by value.
class BodiesTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        Name,
        Kind,
        Density,
        StrikeFrom,
        StrikeTo,
        Susceptibility,
        Remanence,
        ColumnCount
    };
    static constexpr int SortRole = Qt::UserRole;

    explicit BodiesTableModel(Project* project, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes the text typed in a cell (display units); a number that does not read, or strike
    // limits that do not leave the prism a length, are refused and change nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Why text cannot go into the cell at index, or an empty text when it can.
    QString problem(const QModelIndex& index, const QString& text) const;

signals:
    // A body is about to come or go, before the rows do: a view can let go of the table first.
    void rowsAboutToChange();

private:
    MassItem* itemAt(const QModelIndex& index) const;
    void rowChanged(int row);

    Project* project;
};
