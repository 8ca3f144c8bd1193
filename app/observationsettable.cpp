/*
 * Shows one observation set as a table, with its misfit above. The work is in refresh(), which
 * runs at construction and on the project's signals: it reads points, measured values and effects
 * in SI, converts them to display units and writes cells, misfit and headers. The points version
 * and display units of the last fill are remembered, so that location and measured cells are
 * skipped while these stay the same.
 */
#include "app/observationsettable.h"
#include "app/observationtableitem.h"
#include "model/units.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>

ObservationSetTable::ObservationSetTable(Project* project, ObservationSet* set, QWidget* parent)
    : QWidget(parent)
    , project(project)
    , observationset(set)
{
    ui.setupUi(this);
    if (set)
        setTitleLabel(set->getName());
    if (project) {
        connect(project, &Project::columnsChanged, this, &ObservationSetTable::refresh);
        connect(project, &Project::effectsChanged, this, &ObservationSetTable::refresh);
        connect(project, &Project::viewsChanged, this, &ObservationSetTable::refresh);
        // A set that leaves the model is shown no more, even if the undo stack keeps it.
        connect(project, &Project::observationSetAboutToBeRemoved, this,
            [this](ObservationSet* leaving) {
                if (leaving == observationset)
                    observationset = nullptr;
            });
    }
    refresh();
}

void ObservationSetTable::setTitleLabel(QString text)
{
    ui.titlelabel->setText(text);
}

void ObservationSetTable::clearContents()
{
    ui.table->clearContents();
}

void ObservationSetTable::setColumnHeaders(QStringList headers)
{
    ui.table->setHorizontalHeaderLabels(headers);
}

void ObservationSetTable::setRowColumnCount(int rows, int columns)
{
    ui.table->setRowCount(rows);
    ui.table->setColumnCount(columns);
}

void ObservationSetTable::setItem(int row, int column, QTableWidgetItem* item)
{
    ui.table->setItem(row, column, item);
}

void ObservationSetTable::setMisfit(const Misfit& misfit)
{
    ui.misfitlabel->setText(misfitText(misfit));
}

QSize ObservationSetTable::fullSize() const
{
    const QTableWidget* t = ui.table;
    // A few pixels spare: the header's hint and the frame round differently between styles.
    const int frame = 2 * t->frameWidth() + 4;
    int w = t->verticalHeader()->sizeHint().width() + frame
        + t->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < t->columnCount(); ++c)
        w += t->columnWidth(c);
    // Rows past the twentieth are left to the scroll bar: 50 rows of 30 pixels count as 600 in
    // height, not 1500.
    const int rows = std::min(t->rowCount(), 20);
    const int h = t->horizontalHeader()->sizeHint().height() + frame
        + rows * t->verticalHeader()->defaultSectionSize()
        + t->horizontalScrollBar()->sizeHint().height();
    // The widget's hint less the table's own is the room for the label and margins: hints of 400 x
    // 300 and 256 x 192 leave 144 x 108. A negative difference counts as 0.
    const QSize around = sizeHint() - t->sizeHint();
    return QSize(w, h) + QSize(std::max(0, around.width()), std::max(0, around.height()));
}

namespace {

// The set's own cell at (row, column), created when missing.
ObservationTableItem* cell(QTableWidget* w, int row, int column)
{
    QTableWidgetItem* item = w->item(row, column);
    // The type is what makes the static_cast valid: a plain item put in through setItem() has
    // another type and is replaced. No other item class using UserType may be put into this table.
    if (item && item->type() == QTableWidgetItem::UserType)
        return static_cast<ObservationTableItem*>(item);
    ObservationTableItem* own = new ObservationTableItem();
    w->setItem(row, column, own);
    return own;
}

}

void ObservationSetTable::refresh()
{
    if (!observationset)
        return;
    const ObservationSet* set = observationset;
    const std::vector<Point>& points = set->pointList();
    const std::vector<double>& empgravityvals = set->empGravityList();
    constexpr double nodata = ObservationSet::nodata;
    QTableWidget* w = ui.table;
    QAbstractItemModel* model = w->model();
    const int n = int(points.size());
    const bool sorting = w->isSortingEnabled();
    // What the table shows as modelled, for the misfit figures above it.
    std::vector<double> modelled;
    // With sorting on, setting an item can move its row at once, in the middle of the fill.
    w->setSortingEnabled(false);
    // A set whose file names its stations shows their ids first.
    const bool ids = set->hasStationIds();
    const int first = ids ? 1 : 0;
    // A set with uncertainties shows them beside the measured values, and one with a regional
    // the regional in a column of its own before the residual.
    const bool sigmas = set->hasUncertainties();
    const bool regional = set->hasRegional();
    // With ids, uncertainties and a regional, first is 1, computed 4 and residualcolumn 6, seven
    // columns in all; with none of them they are 0, 2 and 3, four columns. The headers below must
    // follow the same order.
    const int computed = first + 2 + (sigmas ? 1 : 0);
    const int residualcolumn = computed + (regional ? 2 : 1);
    const int columns = residualcolumn + 1;

    if (w->rowCount() != n || w->columnCount() != columns) {
        setRowColumnCount(n, columns);
        // New rows have no cells yet, and a column that shifted holds cells of another kind.
        staticvalid = false;
    }
    // Location and empirical cells change only with the points or the display units.
    const bool refreshstatic = !staticvalid || pointsversion != set->pointsVersion()
        || distanceunit != Units::displaydistanceunit || gravunit != Units::displaygravunit;

    // The cells format their numbers when painted; the view is told once about the block of
    // cells that changed instead of once per cell.
    int firstrow = n, lastrow = -1, firstcolumn = columns, lastcolumn = -1;
    auto changed = [&](int r, int c) {
        firstrow = std::min(firstrow, r);
        lastrow = std::max(lastrow, r);
        firstcolumn = std::min(firstcolumn, c);
        lastcolumn = std::max(lastcolumn, c);
    };
    {
        // Blocks the model only within these braces: the row and column counts are set before,
        // since the view must hear of them, and dataChanged is emitted after.
        const QSignalBlocker blocker(model);
        const double offset = project ? project->gravityOffset() : 0.0;
        modelled.resize(size_t(n));
        for (int r = 0; r < n; ++r) {
            if (refreshstatic) {
                if (ids) {
                    ObservationTableItem* idcell = cell(w, r, 0);
                    const QString id = set->stationId(r);
                    // Compared first so that an unchanged id does not widen the changed block.
                    if (idcell->text() != id) {
                        idcell->setText(id);
                        changed(r, 0);
                    }
                }
                const Point& p = points[size_t(r)];
                if (cell(w, r, first)
                        ->setLocation(Units::siToDisplayDistance(p.x),
                            Units::siToDisplayDistance(p.y), Units::siToDisplayDistance(p.z)))
                    changed(r, first);
                const double emp = empgravityvals[size_t(r)];
                ObservationTableItem* empcell = cell(w, r, first + 1);
                // A point without a measurement gets an empty cell here and an empty residual
                // below.
                if (emp == nodata ? empcell->setEmpty()
                                  : empcell->setValue(Units::siToDisplayGrav(emp)))
                    changed(r, first + 1);
                if (sigmas) {
                    const double sigma = set->uncertainty(r);
                    ObservationTableItem* sigmacell = cell(w, r, first + 2);
                    // An uncertainty of zero or less is shown as an empty cell.
                    if (sigma > 0 ? sigmacell->setValue(Units::siToDisplayGrav(sigma))
                                  : sigmacell->setEmpty())
                        changed(r, first + 2);
                }
            }
            // The bodies, with the offset only for a set without a regional.
            const double mod = set->getSumGravityEffect(r) + (regional ? 0.0 : offset);
            const double background = regional ? set->getRegionalEffect(r) : 0.0;
            // Holds bodies and background together, so that the misfit is taken over the same
            // differences as the residual column.
            modelled[size_t(r)] = mod + background;
            if (cell(w, r, computed)->setValue(Units::siToDisplayGrav(mod), true))
                changed(r, computed);
            if (regional
                && cell(w, r, computed + 1)->setValue(Units::siToDisplayGrav(background), true))
                changed(r, computed + 1);
            const double emp = empgravityvals[size_t(r)];
            ObservationTableItem* rescell = cell(w, r, residualcolumn);
            if (emp == nodata
                    ? rescell->setEmpty()
                    : rescell->setValue(Units::siToDisplayGrav(emp - mod - background), true))
                changed(r, residualcolumn);
        }
    }
    // All three lists are in SI and in point order; the conversion to display units is left to the
    // label's text.
    setMisfit(misfitOf(empgravityvals, modelled, set->uncertaintyList()));
    if (lastrow >= 0)
        emit model->dataChanged(
            model->index(firstrow, firstcolumn), model->index(lastrow, lastcolumn));
    // Recorded only after the fill, as these describe what the cells now hold.
    staticvalid = true;
    pointsversion = set->pointsVersion();
    distanceunit = Units::displaydistanceunit;
    gravunit = Units::displaygravunit;

    QStringList headers { QStringLiteral("Location (%1)").arg(Units::distanceSuffix()),
        QStringLiteral("Measured (%1)").arg(Units::gravSuffix()),
        QStringLiteral("Modelled (%1)").arg(Units::gravSuffix()),
        QStringLiteral("Residual (%1)").arg(Units::gravSuffix()) };
    // The insertions run from right to left so that each index still counts from the four basic
    // headers. Putting the uncertainty in first would make index 3 fall before Modelled instead of
    // after it.
    if (regional)
        headers.insert(3, QStringLiteral("Regional (%1)").arg(Units::gravSuffix()));
    if (sigmas)
        headers.insert(2, QStringLiteral("Uncertainty (%1)").arg(Units::gravSuffix()));
    if (ids)
        headers.prepend(QStringLiteral("Station"));
    setColumnHeaders(headers);
    // Switching sorting back on sorts at once, so it comes after the last cell is written.
    w->setSortingEnabled(sorting);
}
