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
    // The whole pixels inside the names placed, a bit each, a row of words per pixel row. A
    // place whose inside meets such a pixel overlaps that name for sure, which a look at a few
    // words decides: in a crowded plot nearly every place is taken, and would each be checked
    // against the names of their cells.
    ox = std::floor(bounds.left());
    oy = std::floor(bounds.top());
    inpixels = bounds.width() > 0 && bounds.height() > 0 && bounds.right() - ox < 1e4
        && bounds.bottom() - oy < 1e4;
    if (inpixels) {
        pw = int(std::ceil(bounds.right()) - ox) + 1;
        ph = int(std::ceil(bounds.bottom()) - oy) + 1;
        words = (pw + 63) / 64;
        taken.resize(size_t(words) * size_t(ph));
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

bool Placer::meetsTaken(double l, double r, double t, double b) const
{
    // The pixels x (and rows y) whose inside meets the open interval (l, r): x + 1 > l and
    // x < r. Within the bounds, so not left of or above the pixels' origin.
    const int x0 = std::max(0, int(std::floor(l - ox)));
    const int x1 = std::min(pw - 1, int(std::ceil(r - ox)) - 1);
    const int y0 = std::max(0, int(std::floor(t - oy)));
    const int y1 = std::min(ph - 1, int(std::ceil(b - oy)) - 1);
    if (x0 > x1 || y0 > y1)
        return false;
    const int w0 = x0 / 64, w1 = x1 / 64;
    const std::uint64_t first = ~std::uint64_t(0) << (x0 % 64);
    const std::uint64_t last = ~std::uint64_t(0) >> (63 - x1 % 64);
    auto meets = [&](int y) {
        const std::uint64_t* row = taken.data() + size_t(y) * size_t(words);
        if (w0 == w1)
            return (row[w0] & first & last) != 0;
        if ((row[w0] & first) || (row[w1] & last))
            return true;
        for (int w = w0 + 1; w < w1; ++w)
            if (row[w])
                return true;
        return false;
    };
    // The middle row first: a place that overlaps a name mostly meets it there.
    const int mid = (y0 + y1) / 2;
    if (meets(mid))
        return true;
    for (int y = y0; y <= y1; ++y)
        if (y != mid && meets(y))
            return true;
    return false;
}

int Placer::takeFirst(const QRectF* places, int n)
{
    for (int k = 0; k < n; ++k) {
        if (take(places[k]))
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
    if (inpixels && meetsTaken(l, rr, t, b))
        return false;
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
        // The pixels px0 to px1 - 1 of each row, a word at a time.
        const int w0 = px0 / 64, w1 = std::max(0, px1 - 1) / 64;
        const std::uint64_t first = ~std::uint64_t(0) << (px0 % 64);
        const std::uint64_t last = ~std::uint64_t(0) >> (63 - std::max(0, px1 - 1) % 64);
        for (int y = py0; y < py1 && px0 < px1; ++y) {
            std::uint64_t* row = taken.data() + size_t(y) * size_t(words);
            if (w0 == w1) {
                row[w0] |= first & last;
                continue;
            }
            row[w0] |= first;
            row[w1] |= last;
            for (int w = w0 + 1; w < w1; ++w)
                row[w] = ~std::uint64_t(0);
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
