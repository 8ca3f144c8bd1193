#include "app/observationtableitem.h"
#include "editors/numberfield.h"
#include <cmath>

namespace {

// Every significant digit and no exponent: the value to the 15 digits that any decimal keeps
// through a double, so that a UTM northing reads 7122500, a measured 2.4402 mGal reads as the
// file wrote it although mGal to m/s^2 and back moves its last bit, and a modelled sum does not
// show the rounding of its last place.
QString shown(double v, int digits = 15)
{
    if (!std::isfinite(v))
        return QString::number(v);
    return NumberField::format(QString::number(v, 'g', digits).toDouble());
}

// A modelled value or a residual is a sum of effects: its digits past the sixth say nothing
// about the model, and fifteen of them bury the ones that do.
constexpr int computeddigits = 6;

}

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
    formatted = QString();
    values[0] = x;
    values[1] = y;
    values[2] = z;
    return true;
}

bool ObservationTableItem::setValue(double v, bool computed)
{
    if (kind == (computed ? Computed : Value) && values[0] == v)
        return false;
    kind = computed ? Computed : Value;
    formatted = QString();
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
    case Computed:
        if (formatted.isNull())
            formatted = shown(values[0], kind == Computed ? computeddigits : 15);
        return formatted;
    case Location:
        if (formatted.isNull())
            formatted = QStringLiteral("(%0, %1, %2)")
                            .arg(shown(values[0]), shown(values[1]), shown(values[2]));
        return formatted;
    case Text:
        break;
    }
    return QTableWidgetItem::data(role);
}

void ObservationTableItem::setData(int role, const QVariant& value)
{
    // Text set from outside replaces the numbers.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        kind = Text;
        formatted = QString();
    }
    QTableWidgetItem::setData(role, value);
}

QTableWidgetItem* ObservationTableItem::clone() const
{
    // The kind and numbers are copied too; the copy belongs to no table yet.
    return new ObservationTableItem(*this);
}
