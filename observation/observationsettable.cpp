/*
 * Passes titles, headers, cells and misfit figures on to the widgets of the generated form, so the
 * caller fills the table without touching its layout. The row and column counts have to be set
 * before headers and cells, because Qt ignores an item placed outside the current dimensions. The
 * pointer to the set serves the destructor alone, which uses it to break the link from the other
 * side.
 */
#include "observation/observationsettable.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

ObservationSetTable::ObservationSetTable(QWidget* parent)
    : QWidget(parent)
    , observationset(nullptr)
{
    ui.setupUi(this);
}

ObservationSetTable::~ObservationSetTable()
{
    // Only the set's current table may detach it; an older, replaced window must not cut the
    // link of the one that took its place.
    if (observationset && observationset->getTable() == this)
        observationset->setTable(nullptr, nullptr);
}

void ObservationSetTable::setObservationSet(ObservationSet* set)
{
    observationset = set;
}

void ObservationSetTable::setTitleLabel(QString text)
{
    ui.titlelabel->setText(text);
}

void ObservationSetTable::clearContents()
{
    // Drops the cells but keeps the headers and the row and column counts.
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
    // The table takes ownership of the item and deletes the one it replaces.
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
    // A table of 50 rows is sized for 20 and scrolls; one of 5 rows is sized for 5.
    const int rows = std::min(t->rowCount(), 20);
    const int h = t->horizontalHeader()->sizeHint().height() + frame
        + rows * t->verticalHeader()->defaultSectionSize()
        + t->horizontalScrollBar()->sizeHint().height();
    // The form's hint less the bare table's hint is the room taken by labels and margins; a
    // negative difference counts as 0.
    const QSize around = sizeHint() - t->sizeHint();
    return QSize(w, h) + QSize(std::max(0, around.width()), std::max(0, around.height()));
}
