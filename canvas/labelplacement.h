#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <vector>

// Where the section canvas and the map write names so that no two overlap, as plain rectangles.
namespace labelplacement {

// The places a label of the given size may take around a body's area, best first: right of and
// below the area's centre (where names have always stood), above the area, below it, right of
// it and left of it.
std::vector<QRectF> candidates(const QRectF& area, QSizeF text);
// The same places written to out, which holds candidatecount of them.
constexpr int candidatecount = 5;
void candidates(const QRectF& area, QSizeF text, QRectF* out);

// For labels in order of priority, each with its candidate places best first, the place each
// takes: the first of its candidates that lies within bounds and overlaps no label placed
// before it; -1 for a label that finds none.
std::vector<int> place(const std::vector<std::vector<QRectF>>& labels, const QRectF& bounds);

// The same, one place at a time, for a caller that makes the candidates as it goes: take files
// r and answers true when it lies within the bounds and overlaps no place taken before.
class Placer
{
public:
    explicit Placer(const QRectF& bounds);
    bool take(const QRectF& r);
    // The first of n places that take would file, filed; -1 when none is free.
    int takeFirst(const QRectF* places, int n);

private:
    int column(double x) const;
    int row(double y) const;
    // Whether the inside of the place from l to r and t to b (within the bounds) meets a
    // pixel wholly inside a name placed.
    bool meetsTaken(double l, double r, double t, double b) const;

    static constexpr double cell = 32;
    QRectF bounds;
    double bl = 0, br = 0, bt = 0, bb = 0;
    bool boundsnull = true;
    int columns = 1, rows = 1;
    std::vector<std::vector<int>> cells;
    std::vector<QRectF> placed;
    double ox = 0, oy = 0;
    int pw = 0, ph = 0, words = 0;
    bool inpixels = false;
    // One bit a pixel, so that the look at a pixel finds it in the cache.
    std::vector<std::uint64_t> taken;
};

}
