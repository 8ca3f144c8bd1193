/*
 * Holds a cell's content as a kind and up to three numbers, which data() turns into text on
 * request. The setters compare with what is held, store the new content and report a change. They
 * bypass setData(), so Qt's item-changed notice is not sent and repainting is up to the caller.
 */
#include "app/observationtableitem.h"

ObservationTableItem::ObservationTableItem()
    : QTableWidgetItem(QTableWidgetItem::UserType)
{
    setFlags(flags() & ~Qt::ItemIsEditable);
}

bool ObservationTableItem::setLocation(double x, double y, double z)
{
    if (kind == Location && values[0] == x && values[1] == y && values[2] == z)
        return false;
    kind = Location;
    values[0] = x;
    values[1] = y;
    values[2] = z;
    return true;
}

bool ObservationTableItem::setValue(double v)
{
    // NaN never equals itself, so storing NaN again counts as a change every time.
    if (kind == Value && values[0] == v)
        return false;
    kind = Value;
    values[0] = v;
    return true;
}

bool ObservationTableItem::setEmpty()
{
    if (kind == Empty)
        return false;
    kind = Empty;
    return true;
}

QVariant ObservationTableItem::data(int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QTableWidgetItem::data(role);
    switch (kind) {
    case Empty:
        return QString();
    case Value:
        // Six significant digits: 1234567 shows as 1.23457e+06.
        return QString::number(values[0], 'g', 6);
    case Location:
        return QStringLiteral("(%0, %1, %2)")
            .arg(values[0], 0, 'g')
            .arg(values[1], 0, 'g')
            .arg(values[2], 0, 'g');
    case Text:
        break;
    }
    return QTableWidgetItem::data(role);
}

void ObservationTableItem::setData(int role, const QVariant& value)
{
    // Text set from outside replaces the numbers.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        kind = Text;
    QTableWidgetItem::setData(role, value);
}

QTableWidgetItem* ObservationTableItem::clone() const
{
    // The kind and numbers are copied too; the copy belongs to no table yet.
    return new ObservationTableItem(*this);
}
