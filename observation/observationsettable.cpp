#include "observation/observationsettable.h"
#include "observation/misfit.h"
#include "observation/observationset.h"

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
