#include "model/runreducer.h"
#include "model/polylinereduction.h"
#include <algorithm>
#include <cmath>

namespace polylinereduction {

void RunReducer::add(QPointF p)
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

void RunReducer::finish()
{
    flush();
}

void RunReducer::flush()
{
    if (count <= 4) {
        for (int k = 0; k < count; ++k)
            out.append(first[k]);
        count = 0;
        return;
    }
    // The first, the extremes in the order met, and the last; each index once.
    const bool lowfirst = lowindex <= highindex;
    const int index[4]
        = { 0, lowfirst ? lowindex : highindex, lowfirst ? highindex : lowindex, count - 1 };
    const QPointF point[4] = { first[0], lowfirst ? low : high, lowfirst ? high : low, last };
    int previous = -1;
    for (int k = 0; k < 4; ++k) {
        if (index[k] > previous) {
            out.append(point[k]);
            previous = index[k];
        }
    }
    count = 0;
}

}
