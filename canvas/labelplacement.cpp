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

Placer::Placer(const QRectF& bounds)
    : bounds(bounds)
{
    // The labels placed are filed in a grid of cells over the bounds, and a candidate is checked
    // against those that share a cell with it only: a model of many bodies offers far more names
    // than the plot can hold, and each would otherwise be checked against every name placed.
    // Two rectangles that overlap share a point inside both, so they share that point's cell.
    bl = bounds.width() < 0 ? bounds.x() + bounds.width() : bounds.x();
    br = bounds.width() < 0 ? bounds.x() : bounds.x() + bounds.width();
    bt = bounds.height() < 0 ? bounds.y() + bounds.height() : bounds.y();
    bb = bounds.height() < 0 ? bounds.y() : bounds.y() + bounds.height();
    boundsnull = bl == br || bt == bb;
    columns = std::max(1, int(std::ceil(bounds.width() / cell)));
    rows = std::max(1, int(std::ceil(bounds.height() / cell)));
    cells.resize(size_t(columns) * size_t(rows));
    // The whole pixels inside the names placed. A place with a point of such a pixel well inside
    // it overlaps that name for sure, which one look decides: in a crowded plot most places are
    // taken, and would each be checked against the names of their cells.
    ox = std::floor(bounds.left());
    oy = std::floor(bounds.top());
    inpixels = bounds.width() > 0 && bounds.height() > 0 && bounds.right() - ox < 1e4
        && bounds.bottom() - oy < 1e4;
    if (inpixels) {
        pw = int(std::ceil(bounds.right()) - ox) + 1;
        ph = int(std::ceil(bounds.bottom()) - oy) + 1;
        taken.resize((size_t(pw) * size_t(ph) + 63) / 64);
    }
}

int Placer::column(double x) const
{
    return std::min(columns - 1, std::max(0, int(std::floor((x - bounds.left()) / cell))));
}

int Placer::row(double y) const
{
    return std::min(rows - 1, std::max(0, int(std::floor((y - bounds.top()) / cell))));
}

inline bool Placer::isTaken(double x, double y) const
{
    // Within the bounds, so not left of or above the pixels' origin: truncation is the floor.
    const int px = std::min(pw - 1, std::max(0, int(x - ox)));
    const int py = std::min(ph - 1, std::max(0, int(y - oy)));
    const size_t k = size_t(py) * size_t(pw) + size_t(px);
    return (taken[k / 64] >> (k % 64)) & 1;
}

inline bool Placer::centreTaken(const QRectF& r) const
{
    // A centre outside the bounds lies in a place that take turns down anyway.
    return inpixels && r.width() > 0 && r.height() > 0
        && isTaken(r.x() + r.width() / 2, r.y() + r.height() / 2);
}

int Placer::takeFirst(const QRectF* places, int n)
{
    // In a crowded plot the centre of nearly every place is taken: all of a name's places are
    // looked at so first, and only one with a free centre goes through the whole check.
    for (int k = 0; k < n; ++k) {
        if (!centreTaken(places[k]) && take(places[k]))
            return k;
    }
    return -1;
}

bool Placer::take(const QRectF& r)
{
    // QRectF::contains, with the bounds' edges worked out once.
    const double l = r.width() < 0 ? r.x() + r.width() : r.x();
    const double rr = r.width() < 0 ? r.x() : r.x() + r.width();
    const double t = r.height() < 0 ? r.y() + r.height() : r.y();
    const double b = r.height() < 0 ? r.y() : r.y() + r.height();
    if (boundsnull || l == rr || t == b || l < bl || rr > br || t < bt || b > bb)
        return false;
    if (inpixels && r.width() > 0 && r.height() > 0) {
        const double x0 = r.left() + r.width() / 4, x1 = r.left() + r.width() * 3 / 4;
        const double y0 = r.top() + r.height() / 4, y1 = r.top() + r.height() * 3 / 4;
        if (isTaken(r.center().x(), r.center().y()) || isTaken(x0, y0) || isTaken(x1, y0)
            || isTaken(x0, y1) || isTaken(x1, y1))
            return false;
    }
    const int c0 = column(r.left()), c1 = column(r.right());
    const int r0 = row(r.top()), r1 = row(r.bottom());
    for (int y = r0; y <= r1; ++y) {
        for (int x = c0; x <= c1; ++x) {
            for (int other : cells[size_t(y) * size_t(columns) + size_t(x)]) {
                if (placed[size_t(other)].intersects(r))
                    return false;
            }
        }
    }
    for (int y = r0; y <= r1; ++y) {
        for (int x = c0; x <= c1; ++x)
            cells[size_t(y) * size_t(columns) + size_t(x)].push_back(int(placed.size()));
    }
    placed.push_back(r);
    if (inpixels) {
        const QRectF n = r.normalized();
        const int px0 = std::max(0, int(std::ceil(n.left() - ox)));
        const int px1 = std::min(pw, int(std::floor(n.right() - ox)));
        const int py0 = std::max(0, int(std::ceil(n.top() - oy)));
        const int py1 = std::min(ph, int(std::floor(n.bottom() - oy)));
        for (int y = py0; y < py1; ++y) {
            for (int x = px0; x < px1; ++x) {
                const size_t k = size_t(y) * size_t(pw) + size_t(x);
                taken[k / 64] |= std::uint64_t(1) << (k % 64);
            }
        }
    }
    return true;
}

std::vector<int> place(const std::vector<std::vector<QRectF>>& labels, const QRectF& bounds)
{
    Placer placer(bounds);
    std::vector<int> chosen(labels.size(), -1);
    for (size_t i = 0; i < labels.size(); ++i) {
        chosen[i] = placer.takeFirst(labels[i].data(), int(labels[i].size()));
    }
    return chosen;
}

}
