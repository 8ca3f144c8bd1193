#pragma once

#include <QTableWidgetItem>

// A read-only cell of the observation set table that keeps its numbers (already in display
// units) and formats them only when a view asks for the text: refreshing a large table after a
// body change then costs one store per row, and only the visible rows are ever formatted.
class ObservationTableItem : public QTableWidgetItem
{
public:
    ObservationTableItem();

    // Each returns whether the cell's text changes.
    bool setLocation(double x, double y, double z);
    // A computed value (a modelled value, a residual) shows six significant digits; a value
    // read from a file shows every digit it was written with.
    bool setValue(double v, bool computed = false);
    bool setEmpty();

    QVariant data(int role) const override;
    void setData(int role, const QVariant& value) override;
    QTableWidgetItem* clone() const override;

private:
    enum Kind { Empty, Value, Computed, Location, Text };
    Kind kind = Empty;
    double values[3] = { 0, 0, 0 };
    // The text of the numbers, once a view has asked for it (a sort asks many times).
    mutable QString formatted;
};
