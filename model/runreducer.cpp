/*
 * Writes out the buffered run of one pixel column as at most four points, then empties it for the
 * next.
 */
#include "model/runreducer.h"
#include <algorithm>
#include <cmath>

namespace polylinereduction {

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
        // With count 6, lowest at 0 and highest at 3, the indices 0, 0, 3, 5 append three points.
        if (index[k] > previous) {
            out.append(point[k]);
            previous = index[k];
        }
    }
    count = 0;
}

}
