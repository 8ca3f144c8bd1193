#pragma once

#include "crosssection/seriesstyle.h"
#include <QPointF>
#include <cmath>
#include <cstddef>

namespace seriesstyle {

// The horizontal gaps between a series' neighbouring finite pixels, counted as the pixels pass:
// the median gap reaches markspacing when at most half the gaps fall short of it, so that
// showMarks' rule needs neither the gaps stored nor sorted.
class MarkGaps
{
public:
    void add(QPointF p)
    {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
        if (started) {
            ++gaps;
            if (std::fabs(p.x() - previous) < markspacing)
                ++close;
        }
        previous = p.x();
        started = true;
    }
    bool showMarks() const { return gaps == 0 || close <= gaps / 2; }

private:
    std::size_t gaps = 0;
    std::size_t close = 0;
    double previous = 0;
    bool started = false;
};

}
