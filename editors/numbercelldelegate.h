#pragma once

#include <QStyledItemDelegate>
#include <limits>

// Delegate of a table whose cells hold numbers, such as the vertex table of the prism editor. The
// cell editor is a watched NumberField, so a typo is marked while it is typed, and a cell whose
// text is no number is drawn with the same red frame.
class NumberCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // rowname is what a row of the table is, as messages call it ("vertex"); a cell holds a
    // number from minimum to maximum.
    NumberCellDelegate(const QString& rowname, QObject* parent, double minimum = -unbounded,
        double maximum = unbounded);

    // Why text is no number in the cells' range, or an empty text.
    QString problem(const QString& text) const;
    // The same for a cell of this column, which may take -inf and inf where allowInfinity says.
    QString problem(const QString& text, int column) const;
    // The cells of the column take "-inf" and "inf" (NumberField::parseWithInfinity) too.
    void allowInfinity(int column);
    bool allowsInfinity(int column) const { return column == infinitycolumn; }

    // How messages call a cell: the row's name and number as the row header shows it, and the
    // column's header text, "vertex 2, x".
    QString cellName(const QModelIndex& index) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

private:
    static constexpr double unbounded = std::numeric_limits<double>::infinity();
    QString rowname;
    double minimum;
    double maximum;
    int infinitycolumn = -1;
};
