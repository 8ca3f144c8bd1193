#include "canvas/labelplacement.h"
#include <algorithm>
#include <cmath>

namespace labelplacement {

std::vector<QRectF> candidates(const QRectF& area, QSizeF text)
{
    std::vector<QRectF> places(candidatecount);
    candidates(area, text, places.data());
    return places;
}

void candidates(const QRectF& area, QSizeF text, QRectF* out)
{
    const QPointF c = area.center();
    const double w = text.width(), h = text.height();
    const double gap = 3;
    out[0] = QRectF(c.x() + gap, c.y() + 5, w, h);
    out[1] = QRectF(c.x() - w / 2, area.top() - gap - h, w, h);
    out[2] = QRectF(c.x() - w / 2, area.bottom() + gap, w, h);
    out[3] = QRectF(area.right() + gap, c.y() - h / 2, w, h);
    out[4] = QRectF(area.left() - gap - w, c.y() - h / 2, w, h);
}

std::vector<int> place(const std::vector<std::vector<QRectF>>& labels, const QRectF& bounds)
{
    // The labels placed are filed in a grid of cells over the bounds, and a candidate is checked
    // against those that share a cell with it only: a model of many bodies offers far more names
    // than the plot can hold, and each would otherwise be checked against every name placed.
    // Two rectangles that overlap share a point inside both, so they share that point's cell.
    constexpr double cell = 32;
    const int columns = std::max(1, int(std::ceil(bounds.width() / cell)));
    const int rows = std::max(1, int(std::ceil(bounds.height() / cell)));
    auto column = [&](double x) {
        return std::min(columns - 1, std::max(0, int(std::floor((x - bounds.left()) / cell))));
    };
    auto row = [&](double y) {
        return std::min(rows - 1, std::max(0, int(std::floor((y - bounds.top()) / cell))));
    };
    std::vector<std::vector<int>> cells(size_t(columns) * size_t(rows));
    std::vector<int> chosen(labels.size(), -1);
    std::vector<QRectF> placed;
    for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t k = 0; k < labels[i].size(); ++k) {
            const QRectF& r = labels[i][k];
            if (!bounds.contains(r))
                continue;
            const int c0 = column(r.left()), c1 = column(r.right());
            const int r0 = row(r.top()), r1 = row(r.bottom());
            bool free = true;
            for (int y = r0; y <= r1 && free; ++y) {
                for (int x = c0; x <= c1 && free; ++x) {
                    for (int other : cells[size_t(y) * size_t(columns) + size_t(x)]) {
                        if (placed[size_t(other)].intersects(r)) {
                            free = false;
                            break;
                        }
                    }
                }
            }
            if (free) {
                chosen[i] = int(k);
                for (int y = r0; y <= r1; ++y) {
                    for (int x = c0; x <= c1; ++x)
                        cells[size_t(y) * size_t(columns) + size_t(x)].push_back(
                            int(placed.size()));
                }
                placed.push_back(r);
                break;
            }
        }
    }
    return chosen;
}

}
