#include "canvas/labelplacement.h"

namespace labelplacement {

std::vector<QRectF> candidates(const QRectF& area, QSizeF text)
{
    const QPointF c = area.center();
    const double w = text.width(), h = text.height();
    const double gap = 3;
    return {
        QRectF(c.x() + gap, c.y() + 5, w, h),
        QRectF(c.x() - w / 2, area.top() - gap - h, w, h),
        QRectF(c.x() - w / 2, area.bottom() + gap, w, h),
        QRectF(area.right() + gap, c.y() - h / 2, w, h),
        QRectF(area.left() - gap - w, c.y() - h / 2, w, h),
    };
}

std::vector<int> place(const std::vector<std::vector<QRectF>>& labels, const QRectF& bounds)
{
    std::vector<int> chosen(labels.size(), -1);
    std::vector<QRectF> placed;
    for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t k = 0; k < labels[i].size(); ++k) {
            const QRectF& r = labels[i][k];
            if (!bounds.contains(r))
                continue;
            bool free = true;
            for (const QRectF& other : placed)
                free = free && !other.intersects(r);
            if (free) {
                chosen[i] = int(k);
                placed.push_back(r);
                break;
            }
        }
    }
    return chosen;
}

}
