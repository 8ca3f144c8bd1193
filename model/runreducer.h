#pragma once

#include <QPointF>
#include <QVector>

namespace polylinereduction {

// Reduces a polyline fed point by point, as reduceRuns does for a whole one, appending to out.
// A long series is mapped and reduced in one pass, so that its full pixel line is never stored.
class RunReducer
{
public:
    explicit RunReducer(QVector<QPointF>& out)
        : out(out)
    {
    }
    void add(QPointF p);
    // Ends the last run; call once after the last point.
    void finish();

private:
    void flush();

    QVector<QPointF>& out;
    // The run under way: its first four points, its lowest and highest (first met), its last.
    QPointF first[4];
    QPointF low, high, last;
    int lowindex = 0, highindex = 0;
    int count = 0;
    double column = 0;
};

}
