#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <vector>

class MainWindow;
class MassItem;

// A thin list model over the main window's body list: row i is body i. It stores nothing; the
// registry inserts and removes bodies itself and then announces the rows.
class MassIndexModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit MassIndexModel(std::vector<MassItem*>& items, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // The window that makes each change through the list an undoable step; without one the
    // changes are made directly.
    void setMainWindow(MainWindow* window) { mainwindow = window; }

    void setActive(const QModelIndex& index, bool active) const;
    bool getActive(const QModelIndex& index) const;
    void setVisible(const QModelIndex& index, bool visible) const;
    bool getVisible(const QModelIndex& index) const;
    void setColor(const QModelIndex& index, QColor color) const;
    QColor getColor(const QModelIndex& index) const;
    QString getType(const QModelIndex& index) const;

    // The registry changes the body list between these calls, as Qt's views expect.
    void beginInsertItems(int row, int count)
    {
        beginInsertRows(QModelIndex(), row, row + count - 1);
    }
    void endInsertItems() { endInsertRows(); }
    void beginRemoveItems(int row, int count)
    {
        beginRemoveRows(QModelIndex(), row, row + count - 1);
    }
    void endRemoveItems() { endRemoveRows(); }

    // Repaints one body's row after its state changed elsewhere (toggles, editors, moves).
    void refreshRow(int row);

private:
    MassItem* itemAt(const QModelIndex& index) const;

    std::vector<MassItem*>& massitems;
    MainWindow* mainwindow = nullptr;
};
