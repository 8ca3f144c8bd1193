/*
 * Feeds the points in drawing order to a MarkGaps and returns its verdict.
 */
#include "crosssection/seriesstyle.h"
#include "crosssection/markgaps.h"

namespace seriesstyle {

bool showMarks(const QVector<QPointF>& pixels)
{
    MarkGaps gaps;
    for (const QPointF& p : pixels)
        gaps.add(p);
    return gaps.showMarks();
}

}
