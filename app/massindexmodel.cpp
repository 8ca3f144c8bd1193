/*
 * Presents the project's bodies as a flat list and words what a row says about its body: name,
 * tool tip, grey text, density, warning and icon state. Lookups go through itemAt into the
 * project's live vector, so the project's before and after signals must bracket a change of that
 * vector for views to stay in step. Setters hand the change to the project; its bodyChanged signal
 * leads through refreshRow to dataChanged, which makes views ask for the row again.
 */
#include "app/massindexmodel.h"
#include "model/displayname.h"
#include "model/magnetizationtext.h"
#include "model/massitem.h"
#include "model/polygonprismitem.h"
#include "model/units.h"
#include "project/project.h"
#include <QFileInfo>
#include <QPalette>

MassIndexModel::MassIndexModel(Project* project, QObject* parent)
    : QAbstractListModel(parent)
    , project(project)
{
    // Qt requires beginInsertRows before the row count changes and endInsertRows after it. As
    // rowCount reads the project directly, the first signal must arrive while the body is still
    // absent and the second once it is there; removal below follows the same pattern.
    connect(project, &Project::bodyAboutToBeInserted, this,
        [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(project, &Project::bodyInserted, this, [this](int row) {
        endInsertRows();
        // setData stores nothing; it is called for its dataChanged signal on the new row.
        setData(index(row), QVariant(), Qt::EditRole);
    });
    connect(project, &Project::bodyAboutToBeRemoved, this,
        [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(project, &Project::bodyRemoved, this, [this](int) { endRemoveRows(); });
    connect(project, &Project::bodyChanged, this, &MassIndexModel::refreshRow);
}

MassItem* MassIndexModel::itemAt(const QModelIndex& index) const
{
    // An index may outlive its row, so the row is checked against the present body count. Callers
    // get null for a row that is gone and must answer with a neutral value or do nothing.
    if (!index.isValid() || index.row() < 0 || index.row() >= int(project->bodies().size()))
        return nullptr;
    return project->bodies()[size_t(index.row())];
}

int MassIndexModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(project->bodies().size());
}

QVariant MassIndexModel::data(const QModelIndex& index, int role) const
{
    MassItem* item = itemAt(index);
    if (!item)
        return QVariant();
    // A body without its data file (a cloud without its points) is listed greyed, with the path
    // it stands for.
    const bool missing = item->isDataFileMissing();
    switch (role) {
    case Qt::DisplayRole:
        return item->getName();
    case Qt::ToolTipRole:
        // A missing data file replaces the whole tip, warning included. The file's existence is
        // checked when the tip is asked for, which separates a file that is there but unreadable
        // from one that is not found.
        if (missing)
            return QFileInfo::exists(item->getDataFile())
                ? QStringLiteral("File could not be read: %1 (%2)")
                      .arg(item->getDataFile(), item->getDataFileRead().reason)
                : QStringLiteral("File not found: %1").arg(item->getDataFile());
        {
            // The row shows only the start of a long name, and nothing of a prism's ends.
            QStringList tip;
            // The parts are added in reading order with the warning first. Any of them may be
            // empty, and the empty ones are dropped before joining so that the tip has no blank
            // lines.
            tip << getWarning(index);
            if (item->getName().size() > DisplayName::listlimit)
                tip << DisplayName::cut(item->getName(), DisplayName::readlimit);
            tip << item->strikeText();
            tip << referenceText(item);
            tip << magnetizationText(item->getMagnetization());
            tip.removeAll(QString());
            if (tip.isEmpty())
                return QVariant();
            return tip.join(QLatin1Char('\n'));
        }
    case Qt::ForegroundRole:
        // An inactive body adds nothing to the sums; its name is greyed as in the canvas.
        if (missing || !item->isActive())
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
        // With no brush the delegate leaves the text colour as it is.
        return QVariant();
    default:
        return QVariant();
    }
}

QString MassIndexModel::referenceText(const MassItem* item)
{
    if (!item->hasReferenceDensity())
        return QString();
    // The branch goes by the fitted quantity and not by the body's kind: where the fit is not a
    // density there is nothing to compare with the reference, so the mass is given instead.
    if (item->getFittedQuantity() != FittedQuantity::Density)
        return QStringLiteral("Point mass %1 %2 (no reference density applies to a point mass)")
            .arg(QString::number(Units::siToDisplayMass(item->getFittedValue()), 'g', 6),
                Units::massSuffix());
    // The sign is added by hand because QString::number writes one for negative values only: 450
    // becomes "+450", while -120 keeps its own minus. A negative zero is not below 0 and would
    // come out as "+-0", so zero of either sign is replaced by 0.0.
    const double contrast = Units::siToDisplayDensity(Project::densityContrast(*item));
    return QStringLiteral("Density %1 %2 (contrast %3%4 against %5)")
        .arg(QString::number(Units::siToDisplayDensity(item->getDensity()), 'g', 6),
            Units::densitySuffix(), contrast < 0 ? QString() : QStringLiteral("+"),
            QString::number(contrast == 0 ? 0.0 : contrast, 'g', 6),
            QString::number(Units::siToDisplayDensity(item->getReferenceDensity()), 'g', 6));
}

QString MassIndexModel::getDensityText(const QModelIndex& index) const
{
    const MassItem* item = itemAt(index);
    if (!item || !item->hasReferenceDensity()
        || item->getFittedQuantity() != FittedQuantity::Density)
        return QString();
    // The same sign and zero handling as in referenceText, so that a row and its tool tip show the
    // same figures; change both together.
    const double contrast = Units::siToDisplayDensity(Project::densityContrast(*item));
    return QStringLiteral("%1 %2 (%3%4)")
        .arg(QString::number(Units::siToDisplayDensity(item->getDensity()), 'g', 6),
            Units::densitySuffix(), contrast < 0 ? QString() : QStringLiteral("+"),
            QString::number(contrast == 0 ? 0.0 : contrast, 'g', 6));
}

QString MassIndexModel::getWarning(const QModelIndex& index) const
{
    MassItem* item = itemAt(index);
    if (!item || item->kind() != BodyKind::PolygonPrism)
        return QString();
    // The cast relies on the kind check above; other kinds have already returned with no warning.
    return static_cast<const PolygonPrismItem*>(item)->crossingText();
}

bool MassIndexModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The value passed in is ignored. An empty role list means that any role may have changed, so
    // views ask for all of them again.
    emit dataChanged(index, index, QVector<int>());
    return true;
}

bool MassIndexModel::insertRows(int row, int count, const QModelIndex&)
{
    beginInsertRows(QModelIndex(), row, row + count - 1);
    endInsertRows();
    return true;
}

bool MassIndexModel::removeRows(int row, int count, const QModelIndex&)
{
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    endRemoveRows();
    return true;
}

void MassIndexModel::setActive(const QModelIndex& index, bool active) const
{
    // The change goes through the project and not straight to the item, which is what makes it
    // undoable; an index without a body is ignored.
    if (MassItem* item = itemAt(index)) {
        project->setBodyActive(item, active);
    }
}

bool MassIndexModel::getActive(const QModelIndex& index) const
{
    MassItem* item = itemAt(index);
    return item && item->isActive();
}

void MassIndexModel::setVisible(const QModelIndex& index, bool visible) const
{
    if (MassItem* item = itemAt(index)) {
        project->setBodyVisible(item, visible);
    }
}

bool MassIndexModel::getVisible(const QModelIndex& index) const
{
    MassItem* item = itemAt(index);
    return item && item->isVisible();
}

void MassIndexModel::setColor(const QModelIndex& index, QColor color) const
{
    if (MassItem* item = itemAt(index)) {
        project->setBodyColor(item, color);
    }
}

QColor MassIndexModel::getColor(const QModelIndex& index) const
{
    MassItem* item = itemAt(index);
    // Opaque mid grey stands in where the index has no body.
    return item ? item->getColor() : QColor(170, 170, 170, 255);
}

QString MassIndexModel::getType(const QModelIndex& index) const
{
    MassItem* item = itemAt(index);
    return item ? item->getType() : QString();
}

void MassIndexModel::refreshRow(int row)
{
    // The row comes with a signal and is checked against the present list, so a number outside it
    // emits nothing.
    if (row < 0 || row >= int(project->bodies().size()))
        return;
    const QModelIndex i = index(row);
    emit dataChanged(i, i, QVector<int>());
}
