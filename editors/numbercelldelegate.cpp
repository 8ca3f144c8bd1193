/*
 * Gives table cells the number rules of NumberField, both while a cell is edited and when it is
 * drawn. createEditor() and paint() use the same range and the same infinity column, so the
 * editor's mark and the cell's frame agree.
 */
#include "editors/numbercelldelegate.h"
#include "editors/numberfield.h"
#include <QLineEdit>
#include <QPainter>

NumberCellDelegate::NumberCellDelegate(
    const QString& rowname, QObject* parent, double minimum, double maximum)
    : QStyledItemDelegate(parent)
    , rowname(rowname)
    , minimum(minimum)
    , maximum(maximum)
{
}

QString NumberCellDelegate::problem(const QString& text) const
{
    // Without a column, "inf" is refused even if a column allows it.
    return NumberField::problem(text, minimum, maximum);
}

QString NumberCellDelegate::problem(const QString& text, int column) const
{
    return NumberField::problem(text, minimum, maximum, allowsInfinity(column));
}

void NumberCellDelegate::allowInfinity(int column)
{
    // Holds one column; a later call replaces it.
    infinitycolumn = column;
}

QString NumberCellDelegate::cellName(const QModelIndex& index) const
{
    const QAbstractItemModel* model = index.model();
    if (!model)
        return rowname;
    return QStringLiteral("%1 %2, %3")
        .arg(rowname)
        .arg(model->headerData(index.row(), Qt::Vertical).toString())
        .arg(model->headerData(index.column(), Qt::Horizontal).toString());
}

QWidget* NumberCellDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Another kind of editor is returned unwatched.
    if (QLineEdit* line = qobject_cast<QLineEdit*>(editor)) {
        NumberField* field = NumberField::watch(line, cellName(index), minimum, maximum);
        if (allowsInfinity(index.column()))
            field->allowInfinity();
    }
    return editor;
}

void NumberCellDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (problem(index.data(Qt::DisplayRole).toString(), index.column()).isEmpty())
        return;
    // The painter is shared with other cells, so its pen and brush are restored.
    painter->save();
    painter->setPen(QPen(QColor(220, 0, 0), 1));
    painter->setBrush(Qt::NoBrush);
    // A 1-pixel outline reaches one pixel past its rectangle: 99 by 19 covers a 100 by 20 cell.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
