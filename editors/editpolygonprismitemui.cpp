#include "editors/editpolygonprismitemui.h"
#include "editors/azimuthsnap.h"
#include "editors/editorsupport.h"
#include "model/polygonprismitem.h"
#include "model/units.h"
#include <QAction>
#include <QHeaderView>
#include <QTableWidgetItem>
#include <cmath>
#include <functional>
#include <set>
#include <utility>

// The text of a cell, or empty for a cell that has no item yet.
static QString cellText(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* cell = table->item(row, column);
    return cell ? cell->text() : QString();
}

// A cell's number and whether the text is one. "nan" and "inf" convert in the C locale but are no
// coordinate, and would carry NaN into every modelled value.
static std::pair<double, bool> cellValue(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return { 0, false };
    return { v, true };
}

static void setCellText(QTableWidget* table, int row, int column, const QString& text)
{
    QTableWidgetItem* cell = table->item(row, column);
    if (cell)
        cell->setText(text);
    else
        table->setItem(row, column, new QTableWidgetItem(text));
}

EditPolygonPrismItemUI::EditPolygonPrismItemUI(
    QWidget* parent, PolygonPrismItem* item, MainWindow* window)
    : QDialog(parent)
    , item(item)
    , mainwindow(window)
{
    ui.setupUi(this);
    EditorSupport::connectButtons(this, ui);

    EditorSupport::showSolidUnits(ui);

    connect(ui.snapazimuth, &QPushButton::clicked, this, &EditPolygonPrismItemUI::snapAzimuthSlot);
    if (item) {
        EditorSupport::showSolid(ui, item, &pendingcolor);
        ui.azimuth->setValue(item->getAzimuth());

        const std::vector<Point> vertices = item->getVertices();
        ui.vertices->setRowCount(int(vertices.size()));
        ui.vertices->resizeRowsToContents();
        for (int i = 0; i < int(vertices.size()); ++i) {
            setCellText(ui.vertices, i, 0,
                QString::number(Units::siToDisplayDistance(vertices[i].x), 'g', 6));
            setCellText(ui.vertices, i, 1,
                QString::number(Units::siToDisplayDistance(vertices[i].y), 'g', 6));
        }
        // Connected only now, so that filling the table does not run the check.
        connect(
            ui.vertices, &QTableWidget::cellChanged, this, &EditPolygonPrismItemUI::validateCell);
    }

    connect(ui.addvertex, &QPushButton::clicked, this, &EditPolygonPrismItemUI::addVertex);
    ui.vertices->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui.vertices->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction* deleteaction = new QAction(QStringLiteral("Delete these rows"), ui.vertices);
    deleteaction->setObjectName(QStringLiteral("deleterows"));
    connect(deleteaction, &QAction::triggered, this, &EditPolygonPrismItemUI::deleteRows);
    ui.vertices->addAction(deleteaction);
}

void EditPolygonPrismItemUI::validateCell(int i, int j)
{
    QTableWidgetItem* cell = ui.vertices->item(i, j);
    if (!cell)
        return;
    // Setting the text changes the cell again; the replacement converts, so this ends there.
    if (!cellValue(cell->text()).second)
        cell->setText(QStringLiteral("0.0"));
}

void EditPolygonPrismItemUI::addVertex()
{
    const int rows = ui.vertices->rowCount() + 1;
    ui.vertices->setRowCount(rows);
    const int last = rows - 1;
    if (rows == 1) {
        setCellText(ui.vertices, 0, 0, QStringLiteral("0.0"));
        setCellText(ui.vertices, 0, 1, QStringLiteral("0.0"));
        return;
    }
    // The new vertex starts on top of the previous last one.
    setCellText(ui.vertices, last, 0, cellText(ui.vertices, last - 1, 0));
    setCellText(ui.vertices, last, 1, cellText(ui.vertices, last - 1, 1));
}

void EditPolygonPrismItemUI::deleteRows()
{
    const QList<QTableWidgetSelectionRange> ranges = ui.vertices->selectedRanges();
    if (ranges.isEmpty())
        return;
    std::set<int, std::greater<int>> rows;
    for (const QTableWidgetSelectionRange& range : ranges)
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            rows.insert(r);
    // From the bottom up, so earlier removals do not shift the rows still to go.
    for (int r : rows)
        ui.vertices->removeRow(r);
    ui.vertices->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 0), false);
}

void EditPolygonPrismItemUI::selectColorSlot()
{
    EditorSupport::chooseColor(item, &pendingcolor, ui.color);
}

void EditPolygonPrismItemUI::snapAzimuthSlot()
{
    AzimuthSnap::snap(this, mainwindow, ui.azimuth);
}

void EditPolygonPrismItemUI::applySlot()
{
    if (!item)
        return;
    EditorSupport::applySolid(ui, item, pendingcolor);
    item->setAzimuth(ui.azimuth->value());

    std::vector<Point> vertices;
    const int rows = ui.vertices->rowCount();
    vertices.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const double x = cellValue(cellText(ui.vertices, i, 0)).first;
        const double y = cellValue(cellText(ui.vertices, i, 1)).first;
        vertices.emplace_back(Units::displayToSiDistance(x), Units::displayToSiDistance(y), 0);
    }
    item->setVertices(vertices);
}
