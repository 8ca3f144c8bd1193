/*
 * Shows the project's bodies as table rows and turns text typed in a cell into a change of the
 * body. Reading goes straight to the body on each call, with SI values converted to display units
 * on the way out. Writing runs the other way: setData() asks flags() whether the cell may change
 * and problem() whether the text is acceptable, and only then converts to SI and calls the body's
 * setter. Because row counts are read live from the project, its signals before and after an
 * insertion or removal must enclose the change of its list.
 */
#include "app/bodiestablemodel.h"
#include "editors/editorsupport.h"
#include "editors/numberfield.h"
#include "model/fittedquantity.h"
#include "model/magnetization.h"
#include "model/massitem.h"
#include "model/polygonprismitem.h"
#include "model/units.h"
#include "project/project.h"
#include <QPalette>
#include <cmath>
#include <limits>

namespace {

// Stands for a strike end that is not there: minus infinity on the from side, plus infinity on the
// to side. Comparisons and sorting then need no special case for it.
constexpr double infinity = std::numeric_limits<double>::infinity();

// Null for a null item as well as for another kind, so callers test one pointer. The kind check is
// what makes the static_cast valid.
const PolygonPrismItem* asPrism(const MassItem* item)
{
    return item && item->kind() == BodyKind::PolygonPrism
        ? static_cast<const PolygonPrismItem*>(item)
        : nullptr;
}

// A strike limit as a cell shows it: empty where the prism runs on without an end.
QString limitText(double si)
{
    // Empty text is also what setData() reads back as an infinite limit, so an open end survives a
    // round trip through the editor.
    if (!std::isfinite(si))
        return QString();
    return NumberField::formatStored(
        si, Units::siToDisplayDistance(si), &Units::displayToSiDistance);
}

// The fitted quantity picks both conversions, and they must agree. Anything other than Density is
// converted back as a mass, so a further quantity would need its own case here.
QString valueText(const MassItem* item)
{
    const FittedQuantity q = item->getFittedQuantity();
    const double si = item->getFittedValue();
    return NumberField::formatStored(si, fittedQuantityToDisplay(q, si),
        q == FittedQuantity::Density ? &Units::displayToSiDensity : &Units::displayToSiMass);
}

// The susceptibility in the display unit; the remanence in A/m, empty for none.
QString susceptibilityText(const MassItem* item)
{
    const double si = item->getMagnetization().susceptibility;
    return NumberField::formatStored(
        si, Units::siToDisplaySusceptibility(si), &Units::displayToSiSusceptibility);
}
QString remanenceText(const MassItem* item)
{
    const double r = item->getMagnetization().remanence;
    // Twelve significant digits may be fewer than are stored: 0.1234567890123 shows as
    // 0.123456789012. The comparison of texts in setData() keeps such a value from being rounded
    // when a cell is left as it was.
    return r > 0 ? QString::number(r, 'g', 12) : QString();
}

}

BodiesTableModel::BodiesTableModel(Project* project, QObject* parent)
    : QAbstractTableModel(parent)
    , project(project)
{
    // Qt wants the begin call before the list changes and the end call after it. Both handlers
    // pass the same row as first and last, so a signal stands for exactly one body.
    connect(project, &Project::bodyAboutToBeInserted, this, [this](int row) {
        emit rowsAboutToChange();
        beginInsertRows(QModelIndex(), row, row);
    });
    connect(project, &Project::bodyInserted, this, [this](int) { endInsertRows(); });
    connect(project, &Project::bodyAboutToBeRemoved, this, [this](int row) {
        emit rowsAboutToChange();
        beginRemoveRows(QModelIndex(), row, row);
    });
    connect(project, &Project::bodyRemoved, this, [this](int) { endRemoveRows(); });
    connect(project, &Project::bodyChanged, this, &BodiesTableModel::rowChanged);
    // New display units: every value and the headers read again.
    connect(project, &Project::viewsChanged, this, [this] {
        emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
        // With no bodies the last row would be -1 and its index invalid, so only the headers are
        // announced then.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    });
}

// Checks the row against the list as it is now, so an index that outlived its body's row gives
// null instead of reading past the end. The callers all test for that null.
MassItem* BodiesTableModel::itemAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(project->bodies().size()))
        return nullptr;
    return project->bodies()[size_t(index.row())];
}

void BodiesTableModel::rowChanged(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The signal names only the body, not what changed in it, so the whole row is announced.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int BodiesTableModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children: a valid parent must report none, or views would take the table for a
    // tree.
    return parent.isValid() ? 0 : int(project->bodies().size());
}

int BodiesTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BodiesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The unit suffixes are asked for on each call, so a change of units shows as soon as
    // headerDataChanged makes the views read again.
    switch (section) {
    case Name:
        return QStringLiteral("Name");
    case Kind:
        return QStringLiteral("Kind");
    case Density:
        return QStringLiteral("Density (%1)").arg(Units::densitySuffix());
    case StrikeFrom:
        return QStringLiteral("Strike from (%1)").arg(Units::distanceSuffix());
    case StrikeTo:
        return QStringLiteral("Strike to (%1)").arg(Units::distanceSuffix());
    case Susceptibility:
        return QStringLiteral("Susceptibility (%1)").arg(Units::susceptibilitySuffix());
    case Remanence:
        return QStringLiteral("Remanence (A/m)");
    }
    return QVariant();
}

QVariant BodiesTableModel::data(const QModelIndex& index, int role) const
{
    const MassItem* item = itemAt(index);
    if (!item)
        return QVariant();
    const PolygonPrismItem* prism = asPrism(item);
    // Decided by the fitted quantity and not by the kind; it governs the Density column's text,
    // sort value and tool tip alike.
    const bool cloud = item->getFittedQuantity() == FittedQuantity::PointMass;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case Name:
            return item->getName();
        case Kind:
            return role == Qt::DisplayRole ? bodyKindLabel(item->kind()) : QVariant();
        case Density:
            // A cloud's point mass, with its unit: the column's is a density's.
            return role == Qt::DisplayRole && cloud
                ? valueText(item) + QLatin1Char(' ') + Units::massSuffix()
                : valueText(item);
        case StrikeFrom:
        case StrikeTo: {
            // A body that is no prism counts as endless on both sides, so its two strike cells
            // take the same path as a prism with open ends and show a dash.
            const double limit = prism
                ? (index.column() == StrikeFrom ? prism->getStrikeFrom() : prism->getStrikeTo())
                : (index.column() == StrikeFrom ? -infinity : infinity);
            const QString text = limitText(limit);
            // No end: a dash where it is shown, an empty text to type into.
            if (role == Qt::DisplayRole && text.isEmpty())
                return QStringLiteral("\u2014");
            return text;
        }
        case Susceptibility:
            return susceptibilityText(item);
        case Remanence: {
            const QString text = remanenceText(item);
            // A remanence of 0 shows as a dash but opens in the editor as empty text, which
            // setData() takes back as 0.
            return role == Qt::DisplayRole && text.isEmpty() ? QStringLiteral("\u2014") : text;
        }
        }
        return QVariant();
    case SortRole:
        // Values here stay in SI, so the order does not depend on the display units. Open ends
        // take part as infinities: strike starts of 20, none and -500 sort ascending as none,
        // -500, 20.
        switch (index.column()) {
        case Name:
            return item->getName();
        case Kind:
            return bodyKindLabel(item->kind());
        case Density:
            // A cloud has no density: after the bodies that have one.
            return cloud ? QVariant() : QVariant(item->getFittedValue());
        case StrikeFrom:
            return prism ? prism->getStrikeFrom() : -infinity;
        case StrikeTo:
            return prism ? prism->getStrikeTo() : infinity;
        case Susceptibility:
            return item->getMagnetization().susceptibility;
        case Remanence:
            return item->getMagnetization().remanence;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        // Relies on the order of the enum: Density and all columns after it hold numbers. A text
        // column added behind it would be right-aligned too.
        return index.column() >= Density ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::ToolTipRole:
        if (index.column() == Density && cloud)
            return QStringLiteral("The point mass of each of the cloud's points");
        if ((index.column() == StrikeFrom || index.column() == StrikeTo) && !prism)
            return QStringLiteral("Only a prism has ends along its strike");
        if (index.column() == Remanence)
            return QStringLiteral("Along the body's own remanent inclination and declination, "
                                  "set in its editor; empty for none");
        return QVariant();
    case Qt::ForegroundRole:
        // Only the colour tells an inactive body apart; flags() still lets it be selected and
        // edited.
        if (!item->isActive())
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags BodiesTableModel::flags(const QModelIndex& index) const
{
    const MassItem* item = itemAt(index);
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    switch (index.column()) {
    case Name:
    case Density:
    case Susceptibility:
    case Remanence:
        f |= Qt::ItemIsEditable;
        break;
    case StrikeFrom:
    case StrikeTo:
        // setData() depends on this test: its cast to a prism for the strike columns is checked
        // nowhere else.
        if (asPrism(item))
            f |= Qt::ItemIsEditable;
        break;
    default:
        break;
    }
    return f;
}

QString BodiesTableModel::problem(const QModelIndex& index, const QString& text) const
{
    const MassItem* item = itemAt(index);
    if (!item)
        return QStringLiteral("There is no such body.");
    const double limit = EditorSupport::fieldlimit;
    switch (index.column()) {
    case Density:
        // The bounds go with the text as typed, before any conversion, so they apply to the number
        // in display units.
        return NumberField::problem(text, -limit, limit);
    case Susceptibility:
        return NumberField::problem(text, -limit, limit);
    case Remanence:
        // Empty: none.
        return text.trimmed().isEmpty() ? QString() : NumberField::problem(text, 0, limit);
    case StrikeFrom:
    case StrikeTo: {
        const PolygonPrismItem* prism = asPrism(item);
        if (!prism)
            return QStringLiteral("Only a prism has ends along its strike.");
        // Empty: no end on that side.
        if (text.trimmed().isEmpty())
            return QString();
        const QString p = NumberField::problem(text, -limit, limit);
        if (!p.isEmpty())
            return p;
        // The parse result can be dereferenced because NumberField::problem() has just accepted
        // the same text. The conversion comes first since the prism's limits are in SI.
        const double v = Units::displayToSiDistance(*NumberField::parse(text));
        // Strictly less, so equal ends are refused: with "to" at 100 m, a "from" of 99.5 m passes
        // and 100 m does not. An open end on the other side is infinite and lets every finite
        // value through.
        const bool ordered
            = index.column() == StrikeFrom ? v < prism->getStrikeTo() : prism->getStrikeFrom() < v;
        if (!ordered)
            return QStringLiteral("\"Strike from\" must be less than \"to\".");
        return QString();
    }
    // Names are taken as typed. Kind also ends up here without a complaint; it is flags() that
    // keeps it from being edited.
    default:
        return QString();
    }
}

bool BodiesTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    MassItem* item = itemAt(index);
    if (!item || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // The conversions below dereference parsed numbers without a check of their own, so no text
    // may get past this line unless problem() accepts it.
    if (!problem(index, text).isEmpty())
        return false;
    // The same text as shown keeps the value as stored: nothing changes, no step.
    if (text == data(index, Qt::EditRole).toString())
        return true;
    switch (index.column()) {
    case Name: {
        // Made before the setter and alive until the return, so the change falls within the step's
        // lifetime. The other cases keep the same order.
        Project::BodyEdit step(project, item, QStringLiteral("Rename %1"));
        item->setName(text);
        return true;
    }
    case Density: {
        const FittedQuantity q = item->getFittedQuantity();
        Project::BodyEdit step(project, item, QStringLiteral("Edit %1"));
        // The typed number is read as the quantity this body has: a mass for a cloud, a density
        // otherwise.
        item->setFittedValue(fittedQuantityToSi(q, *NumberField::parse(text)));
        return true;
    }
    case Susceptibility:
    case Remanence: {
        // Changes one member of a copy and hands the whole back, so that editing the
        // susceptibility leaves the remanence alone, and the reverse.
        Magnetization m = item->getMagnetization();
        if (index.column() == Susceptibility)
            m.susceptibility = Units::displayToSiSusceptibility(*NumberField::parse(text));
        else
            m.remanence = text.trimmed().isEmpty() ? 0 : *NumberField::parse(text);
        Project::BodyEdit step(project, item, QStringLiteral("Edit %1"));
        item->setMagnetization(m);
        return true;
    }
    case StrikeFrom:
    case StrikeTo: {
        auto* prism = static_cast<PolygonPrismItem*>(item);
        const bool empty = text.trimmed().isEmpty();
        // Empty text opens the end being edited, outwards on its own side. The prism takes both
        // limits at once, so the other one is passed back as it stands.
        const double v = empty ? (index.column() == StrikeFrom ? -infinity : infinity)
                               : Units::displayToSiDistance(*NumberField::parse(text));
        Project::BodyEdit step(project, item, QStringLiteral("Edit %1"));
        if (index.column() == StrikeFrom)
            prism->setStrikeLimits(v, prism->getStrikeTo());
        else
            prism->setStrikeLimits(prism->getStrikeFrom(), v);
        return true;
    }
    default:
        return false;
    }
}
