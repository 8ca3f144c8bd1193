#include "canvas/axislabels.h"
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace axislabels {

int decimals(double step)
{
    step = std::abs(step);
    if (!std::isfinite(step) || step == 0)
        return 0;
    // Beyond three digits past the step's first one a label would only show rounding.
    const int cap = std::clamp(int(std::ceil(-std::log10(step))) + 3, 0, 15);
    double scaled = step;
    for (int d = 0; d < cap; ++d, scaled *= 10) {
        // Steps come from products and quotients of nice values and unit factors, a few bits
        // away from what they stand for.
        if (std::abs(scaled - std::round(scaled)) <= 1e-7 * std::max(1.0, scaled))
            return d;
    }
    return cap;
}

QString text(double value, double step)
{
    if (!std::isfinite(value))
        return QString::number(value);
    QString s = QString::number(value, 'f', decimals(step));
    // -0.00 is a zero, written as one.
    if (s.startsWith(QLatin1Char('-')) && s.toDouble() == 0)
        s.remove(0, 1);
    return s;
}

std::vector<double> along(const std::vector<double>& centres, const std::vector<double>& extents,
    double lo, double hi, double gap)
{
    const size_t n = std::min(centres.size(), extents.size());
    std::vector<double> starts(n, std::nan(""));
    // Placed from the low end up, whichever way the values run.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
        [&centres](size_t a, size_t b) { return centres[a] < centres[b]; });
    double end = -HUGE_VAL;
    for (size_t i : order) {
        const double extent = extents[i];
        if (!std::isfinite(centres[i]) || !(extent <= hi - lo))
            continue;
        const double start = std::clamp(centres[i] - extent / 2, lo, hi - extent);
        if (start < end + gap)
            continue;
        starts[i] = start;
        end = start + extent;
    }
    return starts;
}

bool anyOverlap(const std::vector<QRectF>& rects)
{
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t k = i + 1; k < rects.size(); ++k)
            if (rects[i].intersects(rects[k]))
                return true;
    return false;
}

void drawUpTitle(QPainter& painter, const Label& title)
{
    const QRectF& t = title.rect;
    painter.save();
    painter.translate(t.center());
    painter.rotate(-90);
    painter.drawText(QRectF(-t.height() / 2, -t.width() / 2, t.height(), t.width()),
        Qt::AlignCenter, title.text);
    painter.restore();
}

}
