#include "crosssection/seriesstyle.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace seriesstyle {

bool showMarks(const QVector<QPointF>& pixels)
{
    std::vector<double> gaps;
    gaps.reserve(size_t(std::max(pixels.size(), 1)));
    const QPointF* previous = nullptr;
    for (const QPointF& p : pixels) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            continue;
        if (previous)
            gaps.push_back(std::fabs(p.x() - previous->x()));
        previous = &p;
    }
    if (gaps.empty())
        return true;
    auto middle = gaps.begin() + std::ptrdiff_t(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle >= markspacing;
}

}
