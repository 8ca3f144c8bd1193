#pragma once

#include "model/polylinereduction.h"
#include <QPointF>
#include <QVector>
#include <cmath>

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
    // Inline: a long series passes every point through here on each paint.
    void add(QPointF p)
    {
        // A point that is not finite ends the run and is kept as it is.
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
            flush();
            out.append(p);
            return;
        }
        const double c = floorPixel(p.x());
        if (count > 0 && c == column) {
            if (count < 4)
                first[count] = p;
            if (p.y() < low.y()) {
                low = p;
                lowindex = count;
            }
            if (p.y() > high.y()) {
                high = p;
                highindex = count;
            }
            last = p;
            ++count;
            return;
        }
        flush();
        first[0] = low = high = last = p;
        lowindex = highindex = 0;
        count = 1;
        column = c;
    }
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
