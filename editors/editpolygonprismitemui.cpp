#include "editors/editpolygonprismitemui.h"
#include "editors/azimuthsnap.h"
#include "editors/editorsupport.h"
#include "editors/magnetizationfields.h"
#include "editors/numbercelldelegate.h"
#include "editors/numberfield.h"
#include "model/displayname.h"
#include "model/logsink.h"
#include "model/polygongeometry.h"
#include "model/polygonprismitem.h"
#include "model/units.h"
#include <QAction>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidgetItem>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <utility>

// The text of a cell, or empty for a cell that has no item yet.
static QString cellText(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* cell = table->item(row, column);
    return cell ? cell->text() : QString();
}

static void setCellText(QTableWidget* table, int row, int column, const QString& text)
{
    // An existing item is reused, which keeps its stored coordinate and shown text; the new text
    // then counts only if it differs from the shown one.
    QTableWidgetItem* cell = table->item(row, column);
    if (cell)
        cell->setText(text);
    else
        table->setItem(row, column, new QTableWidgetItem(text));
}

// A cell remembers the stored coordinate with the text it was shown as, so that a vertex the
// user leaves alone keeps its coordinate to the bit.
static constexpr int storedrole = Qt::UserRole;
static constexpr int shownrole = Qt::UserRole + 1;

static void showCoordinate(QTableWidget* table, int row, int column, double si)
{
    const QString text = NumberField::formatStored(
        si, Units::siToDisplayDistance(si), &Units::displayToSiDistance);
    QTableWidgetItem* cell = new QTableWidgetItem(text);
    cell->setData(storedrole, si);
    cell->setData(shownrole, text);
    table->setItem(row, column, cell);
}

// The coordinate of a cell in SI, or none while its text is no number.
static std::optional<double> coordinate(QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* cell = table->item(row, column);
    if (!cell)
        return std::nullopt;
    const QVariant shown = cell->data(shownrole);
    if (shown.isValid() && shown.toString() == cell->text())
        return cell->data(storedrole).toDouble();
    // Across, a vertex may be at -inf or inf: the outline runs on without end to that side.
    const std::optional<double> typed = column == 0 ? NumberField::parseWithInfinity(cell->text())
                                                    : NumberField::parse(cell->text());
    if (!typed)
        return std::nullopt;
    return Units::displayToSiDistance(*typed);
}

static bool sameOutline(const std::vector<Point>& a, const std::vector<Point>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const Point& p, const Point& q) { return p.x == q.x && p.y == q.y; });
}

EditPolygonPrismItemUI::EditPolygonPrismItemUI(
    QWidget* parent, PolygonPrismItem* item, Project* project)
    : QDialog(parent)
    , item(item)
    , project(project)
    , celldelegate(nullptr)
{
    ui.setupUi(this);
    magnetic = std::make_unique<MagnetizationFields>(ui.gridLayout, false);
    EditorSupport::connectButtons(this, ui);
    EditorSupport::watchSolid(ui);
    const double limit = EditorSupport::fieldlimit;
    AzimuthSnap::watchField(ui.azimuth);
    // A vertex is a coordinate like the centre's, with the same limits.
    // An empty limit is an end that is not there.
    NumberField::watch(ui.strikefrom, QStringLiteral("Strike from"), -limit, limit)->allowEmpty();
    NumberField::watch(ui.striketo, QStringLiteral("to"), -limit, limit)->allowEmpty();
    ui.strikefromu->setText(Units::distanceSuffix());
    ui.striketou->setText(Units::distanceSuffix());
    celldelegate = new NumberCellDelegate(QStringLiteral("vertex"), ui.vertices, -limit, limit);
    celldelegate->allowInfinity(0);
    ui.vertices->setItemDelegate(celldelegate);

    EditorSupport::showSolidUnits(ui);

    connect(ui.snapazimuth, &QPushButton::clicked, this, &EditPolygonPrismItemUI::snapAzimuthSlot);
    if (item) {
        EditorSupport::showSolid(ui, item, &pendingcolor);
        magnetic->show(item);
        NumberField::show(ui.azimuth, item->getAzimuth(), item->getAzimuth());
        for (const auto& [edit, limit] : { std::pair(ui.strikefrom, item->getStrikeFrom()),
                 std::pair(ui.striketo, item->getStrikeTo()) }) {
            if (std::isfinite(limit))
                NumberField::show(
                    edit, limit, Units::siToDisplayDistance(limit), &Units::displayToSiDistance);
        }

        const std::vector<Point> vertices = item->getVertices();
        ui.vertices->setRowCount(int(vertices.size()));
        ui.vertices->resizeRowsToContents();
        for (int i = 0; i < int(vertices.size()); ++i) {
            showCoordinate(ui.vertices, i, 0, vertices[i].x);
            showCoordinate(ui.vertices, i, 1, vertices[i].y);
        }
        // Connected only now, so that filling the table does not run the check; a stored
        // coordinate that is no number (a NaN read from somewhere) still gets its tool tip.
        connect(
            ui.vertices, &QTableWidget::cellChanged, this, &EditPolygonPrismItemUI::validateCell);
        for (int i = 0; i < ui.vertices->rowCount(); ++i)
            for (int j = 0; j < ui.vertices->columnCount(); ++j)
                validateCell(i, j);
    }

    connect(ui.addvertex, &QPushButton::clicked, this, &EditPolygonPrismItemUI::addVertex);
    connect(ui.addvertex, &QPushButton::clicked, this, &EditPolygonPrismItemUI::updateDeleteVertex);
    connect(
        ui.insertvertex, &QPushButton::clicked, this, &EditPolygonPrismItemUI::insertVertexSlot);
    connect(
        ui.deletevertex, &QPushButton::clicked, this, &EditPolygonPrismItemUI::deleteVerticesSlot);
    connect(ui.vertices, &QTableWidget::itemSelectionChanged, this,
        &EditPolygonPrismItemUI::updateDeleteVertex);
    updateDeleteVertex();
    ui.vertices->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui.vertices->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction* deleteaction = new QAction(QStringLiteral("Delete these rows"), ui.vertices);
    deleteaction->setObjectName(QStringLiteral("deleterows"));
    connect(deleteaction, &QAction::triggered, this, &EditPolygonPrismItemUI::deleteRows);
    ui.vertices->addAction(deleteaction);
    showCrossing();
}

void EditPolygonPrismItemUI::validateCell(int i, int j)
{
    QTableWidgetItem* cell = ui.vertices->item(i, j);
    if (!cell)
        return;
    // The text stays as typed; the delegate frames it and the tool tip says what is expected.
    // Setting the tool tip changes the cell again, which then finds it set and ends there.
    const QString problem = celldelegate->problem(cell->text(), j);
    if (cell->toolTip() != problem)
        cell->setToolTip(problem);
    showCrossing();
}

std::vector<Point> EditPolygonPrismItemUI::typedVertices() const
{
    // All or nothing: one unreadable coordinate empties the whole result, because leaving out a
    // single vertex would join its neighbours into an edge that nobody entered. The third
    // coordinate is 0, as the outline is flat.
    std::vector<Point> vertices;
    const int rows = ui.vertices->rowCount();
    vertices.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const std::optional<double> x = coordinate(ui.vertices, i, 0);
        const std::optional<double> y = coordinate(ui.vertices, i, 1);
        if (!x || !y)
            return {};
        vertices.emplace_back(*x, *y, 0);
    }
    return vertices;
}

void EditPolygonPrismItemUI::showCrossing()
{
    const std::vector<Point> typed = typedVertices();
    const std::optional<std::pair<int, int>> crossing = selfCrossing(typed);
    // Which edges meet tells the user where to look in a long table.
    if (crossing)
        ui.crossing->setText(PolygonPrismItem::crossingText(*crossing, int(typed.size())));
    ui.crossing->setVisible(crossing.has_value());
}

void EditPolygonPrismItemUI::addVertex()
{
    const int rows = ui.vertices->rowCount() + 1;
    ui.vertices->setRowCount(rows);
    const int last = rows - 1;
    // With no earlier vertex to copy, the row gets plain text without a stored coordinate, which
    // is parsed like typed input.
    if (rows == 1) {
        setCellText(ui.vertices, 0, 0, QStringLiteral("0.0"));
        setCellText(ui.vertices, 0, 1, QStringLiteral("0.0"));
        return;
    }
    // The new vertex starts on top of the previous last one, with its stored coordinates.
    for (int column = 0; column < 2; ++column) {
        // With three vertices before the call, last is 3 and row 2 is copied. clone takes the
        // stored coordinate and shown text along, so the copy is exact and not rounded to the
        // displayed digits. The table owns the clone.
        const QTableWidgetItem* previous = ui.vertices->item(last - 1, column);
        if (previous)
            ui.vertices->setItem(last, column, previous->clone());
        else
            setCellText(ui.vertices, last, column, QString());
    }
}

std::vector<int> EditPolygonPrismItemUI::selectedRows() const
{
    std::set<int, std::greater<int>> rows;
    for (const QTableWidgetSelectionRange& range : ui.vertices->selectedRanges())
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            rows.insert(r);
    return std::vector<int>(rows.begin(), rows.end());
}

void EditPolygonPrismItemUI::deleteRows()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    // From the bottom up, so earlier removals do not shift the rows still to go.
    for (int r : rows)
        ui.vertices->removeRow(r);
    ui.vertices->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 0), false);
    showCrossing();
    updateDeleteVertex();
}

void EditPolygonPrismItemUI::updateDeleteVertex()
{
    const int selected = int(selectedRows().size());
    ui.deletevertex->setEnabled(
        selected > 0 && ui.vertices->rowCount() - selected >= minimumvertices);
}

void EditPolygonPrismItemUI::deleteVerticesSlot()
{
    const int selected = int(selectedRows().size());
    if (selected == 0 || ui.vertices->rowCount() - selected < minimumvertices)
        return;
    deleteRows();
}

void EditPolygonPrismItemUI::insertVertexSlot()
{
    const int rows = ui.vertices->rowCount();
    if (rows == 0) {
        addVertex();
        ui.vertices->setCurrentCell(0, 0);
        updateDeleteVertex();
        return;
    }
    const int current = ui.vertices->currentRow();
    const int after = current >= 0 && current < rows ? current : rows - 1;
    const int next = (after + 1) % rows;
    const int row = after + 1;
    ui.vertices->insertRow(row);
    // The neighbours shifted by the new row only when the next one lay below it.
    const int nextnow = next > after ? next + 1 : next;
    if (const std::optional<Point> on = onRayOrLine(after, nextnow)) {
        showCoordinate(ui.vertices, row, 0, on->x);
        showCoordinate(ui.vertices, row, 1, on->y);
        ui.vertices->setCurrentCell(row, std::max(0, ui.vertices->currentColumn()));
        showCrossing();
        updateDeleteVertex();
        return;
    }
    for (int column = 0; column < 2; ++column) {
        const std::optional<double> a = coordinate(ui.vertices, after, column);
        const std::optional<double> b = coordinate(ui.vertices, nextnow, column);
        if (a && b) {
            showCoordinate(ui.vertices, row, column, (*a + *b) / 2);
        } else {
            // Halfway to a cell that holds no number is not known: the text of this one instead.
            setCellText(ui.vertices, row, column, cellText(ui.vertices, after, column));
        }
    }
    ui.vertices->setCurrentCell(row, std::max(0, ui.vertices->currentColumn()));
    showCrossing();
    updateDeleteVertex();
}

std::optional<Point> EditPolygonPrismItemUI::onRayOrLine(int after, int next) const
{
    const std::optional<double> ax = coordinate(ui.vertices, after, 0);
    const std::optional<double> ay = coordinate(ui.vertices, after, 1);
    const std::optional<double> bx = coordinate(ui.vertices, next, 0);
    const std::optional<double> by = coordinate(ui.vertices, next, 1);
    if (!ax || !ay || !bx || !by || !(std::isinf(*ax) || std::isinf(*bx)))
        return std::nullopt;
    const Point a(*ax, *ay, 0), b(*bx, *by, 0);
    // Both at infinity on one side make no edge to put a vertex on.
    if (std::isinf(a.x) && std::isinf(b.x) && (a.x < 0) == (b.x < 0))
        return std::nullopt;
    const double level = edgeLevel(a, b);
    // A line from one infinity to the other takes it at the axis point.
    if (std::isinf(a.x) && std::isinf(b.x))
        return Point(0, level, 0);
    // Out along the ray from its finite vertex by the size of the outline's finite part: near
    // enough to work on, far enough not to crowd that vertex.
    double step = 0;
    double lowx = std::numeric_limits<double>::infinity(), highx = -lowx;
    double lowy = lowx, highy = -lowx;
    for (int r = 0; r < ui.vertices->rowCount(); ++r) {
        const std::optional<double> x = coordinate(ui.vertices, r, 0);
        const std::optional<double> y = coordinate(ui.vertices, r, 1);
        if (x && std::isfinite(*x)) {
            lowx = std::min(lowx, *x);
            highx = std::max(highx, *x);
        }
        if (y && std::isfinite(*y)) {
            lowy = std::min(lowy, *y);
            highy = std::max(highy, *y);
        }
    }
    if (highx >= lowx)
        step = highx - lowx;
    if (highy >= lowy)
        step = std::max(step, highy - lowy);
    if (!(step > 0) || !std::isfinite(step))
        step = 1;
    const Point& end = std::isinf(a.x) ? b : a;
    const double side = std::isinf(a.x) ? a.x : b.x;
    return Point(end.x + std::copysign(step, side), level, 0);
}

void EditPolygonPrismItemUI::selectColorSlot()
{
    EditorSupport::chooseColor(item, &pendingcolor, ui.color);
}

void EditPolygonPrismItemUI::snapAzimuthSlot()
{
    AzimuthSnap::snap(this, project, ui.azimuth);
}

QList<QLineEdit*> EditPolygonPrismItemUI::numberFields() const
{
    return EditorSupport::solidFields(ui)
        << ui.azimuth << ui.strikefrom << ui.striketo << magnetic->fields();
}

std::pair<double, double> EditPolygonPrismItemUI::typedStrikeLimits() const
{
    const double inf = std::numeric_limits<double>::infinity();
    auto limit = [](const QLineEdit* edit, double none) {
        // Each end has its own infinity: an empty "from" with 100 in "to" gives minus infinity to
        // 100 display units in SI. An untouched field gives back the stored limit exactly, which
        // the comparison in applySlot relies on.
        return NumberField::isLeftEmpty(edit)
            ? none
            : NumberField::storedValue(edit, &Units::displayToSiDistance);
    };
    return { limit(ui.strikefrom, -inf), limit(ui.striketo, inf) };
}

QModelIndex EditPolygonPrismItemUI::firstBadCell() const
{
    for (int i = 0; i < ui.vertices->rowCount(); ++i)
        for (int j = 0; j < 2; ++j)
            if (!celldelegate->problem(cellText(ui.vertices, i, j), j).isEmpty())
                return ui.vertices->model()->index(i, j);
    return QModelIndex();
}

void EditPolygonPrismItemUI::accept()
{
    AzimuthSnap::reduceTyped(ui.azimuth);
    if (!NumberField::check(this, numberFields()))
        return;
    const QModelIndex bad = firstBadCell();
    if (bad.isValid()) {
        const QString text = cellText(ui.vertices, bad.row(), bad.column());
        NumberField::refuse(
            this, celldelegate->cellName(bad), text, celldelegate->problem(text, bad.column()));
        ui.vertices->setCurrentCell(bad.row(), bad.column());
        ui.vertices->setFocus();
        return;
    }
    const std::pair<double, double> strike = typedStrikeLimits();
    if (!(strike.first < strike.second)) {
        QMessageBox::information(this, QStringLiteral("Strike Limits"),
            QStringLiteral("\"Strike from\" must be less than \"to\"; leave either empty for a "
                           "prism without that end."),
            QMessageBox::Ok);
        ui.striketo->setFocus();
        return;
    }
    // Fewer vertices enclose no area: the body would have no effect and no outline to grab.
    if (ui.vertices->rowCount() < minimumvertices) {
        QMessageBox::information(this, QStringLiteral("Too Few Vertices"),
            QStringLiteral("A polygon prism needs at least %1 vertices; this one has %2. Add "
                           "vertices with the + button.")
                .arg(minimumvertices)
                .arg(ui.vertices->rowCount()),
            QMessageBox::Ok);
        ui.addvertex->setFocus();
        return;
    }
    // A crossing typed here is most likely a slip in the vertex order, so it is pointed out
    // before it reaches the body; an outline the body already had (from a file) is kept without
    // asking again, as the note above the table says it crosses.
    const std::vector<Point> typed = typedVertices();
    const QString unbounded
        = PolygonPrismItem::unboundedProblem(typed, strike.first, strike.second);
    if (!unbounded.isEmpty()) {
        QMessageBox::information(
            this, QStringLiteral("Outline Without End"), unbounded, QMessageBox::Ok);
        ui.vertices->setFocus();
        return;
    }
    const std::optional<std::pair<int, int>> crossing = selfCrossing(typed);
    if (crossing && !(item && sameOutline(typed, item->vertexList()))
        && !keepCrossing(*crossing, int(typed.size())))
        return;
    QDialog::accept();
}

bool EditPolygonPrismItemUI::keepCrossing(std::pair<int, int> edges, int count)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Crossing Outline"),
        PolygonPrismItem::crossingText(edges, count)
            + QStringLiteral("\n\nKeep the outline as it is, or go back and put the vertices in "
                             "order around it?"),
        QMessageBox::NoButton, this);
    QPushButton* edit = box.addButton(QStringLiteral("Edit Vertices"), QMessageBox::RejectRole);
    edit->setObjectName(QStringLiteral("editvertices"));
    QPushButton* keep = box.addButton(QStringLiteral("Keep Outline"), QMessageBox::AcceptRole);
    keep->setObjectName(QStringLiteral("keepoutline"));
    box.setDefaultButton(edit);
    box.setEscapeButton(edit);
    box.exec();
    if (box.clickedButton() == keep)
        return true;
    // The edge that the second one meets starts at a vertex the user can move.
    ui.vertices->setCurrentCell(edges.second, 0);
    ui.vertices->setFocus();
    return false;
}

void EditPolygonPrismItemUI::applySlot()
{
    if (!item || !NumberField::allValid(numberFields()) || firstBadCell().isValid())
        return;
    const std::pair<double, double> limits = typedStrikeLimits();
    if (!PolygonPrismItem::unboundedProblem(typedVertices(), limits.first, limits.second).isEmpty())
        return;
    EditorSupport::applySolid(ui, item, pendingcolor);
    item->setAzimuth(NumberField::storedValue(ui.azimuth, &EditorSupport::unconverted));
    const std::pair<double, double> strike = typedStrikeLimits();
    if (strike.first < strike.second
        && (strike.first != item->getStrikeFrom() || strike.second != item->getStrikeTo()))
        item->setStrikeLimits(strike.first, strike.second);

    const std::vector<Point> vertices = typedVertices();
    if (isSelfIntersecting(vertices))
        logline(QStringLiteral("PolygonPrismItem %1: the outline crosses itself; its effect is "
                               "computed edge by edge, which is not the effect of a simple body.")
                    .arg(DisplayName::inLog(item->getName())));
    item->setVertices(vertices);
    magnetic->apply(item);
}
