#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <vector>

class Project;
class MassItem;

// A thin list model over the project's body list: row i is body i. It stores nothing; it
// follows the project's signals, and a change made through it is an undoable step of the project.
class MassIndexModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit MassIndexModel(Project* project, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    void setActive(const QModelIndex& index, bool active) const;
    bool getActive(const QModelIndex& index) const;
    void setVisible(const QModelIndex& index, bool visible) const;
    bool getVisible(const QModelIndex& index) const;
    void setColor(const QModelIndex& index, QColor color) const;
    QColor getColor(const QModelIndex& index) const;
    QString getType(const QModelIndex& index) const;
    // What is wrong with the body's figure (a prism's outline that crosses itself), empty when
    // nothing is: the row marks it and its tool tip says it.
    QString getWarning(const QModelIndex& index) const;
    // Under a reference density, the body's density and its contrast ("Density 2670 kg/m^3
    // (contrast +0 against 2670)"), or for a cloud that its point mass takes none; empty without
    // a reference. Its tool tip shows it.
    static QString referenceText(const MassItem* item);
    // The row's short account of it: "3120 kg/m^3 (+450)", drawn at the row's right end; empty
    // without a reference and for a cloud.
    QString getDensityText(const QModelIndex& index) const;

    // Repaints one body's row after its state changed elsewhere (toggles, editors, moves).
    void refreshRow(int row);

private:
    MassItem* itemAt(const QModelIndex& index) const;

    Project* project;
};
