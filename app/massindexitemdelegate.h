#pragma once

#include <QPolygon>
#include <QStyledItemDelegate>

// Draws a mass index row (active toggle, visibility toggle, colour swatch, kind icon, name) and
// turns left clicks on the first three into changes of the body.
class MassIndexItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit MassIndexItemDelegate(QWidget* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // The squares of a row: 0 active toggle, 1 visibility toggle, 2 swatch, 3 kind icon.
    static QRect elementRect(const QRect& row, int element);
    static QRect nameRect(const QRect& row);
    // Where a row draws its density and contrast (textwidth pixels wide) at its right end.
    static QRect densityRect(const QRect& row, int textwidth);
    // The warning mark over the lower right of the kind icon: a red triangle.
    static QPolygon warningMark(const QRect& row);
    // The name as the row shows it: its start, elided to the width of the name's rectangle.
    static QString nameText(const QString& name, const QStyleOptionViewItem& option);

private:
    QSize sizehint;
};
