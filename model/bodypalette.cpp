/*
 * Picks a colour for a new body by searching a fixed palette, built on first use, for one not yet
 * taken.
 */
#include "model/bodypalette.h"
#include <algorithm>

namespace bodypalette {

const std::vector<QColor>& colors()
{
    // Paul Tol's "muted" scheme, readable on white and distinct for colour-blind eyes.
    static const std::vector<QColor> palette { QColor(0xCC, 0x66, 0x77), QColor(0x33, 0x22, 0x88),
        QColor(0xDD, 0xCC, 0x77), QColor(0x11, 0x77, 0x33), QColor(0x88, 0xCC, 0xEE),
        QColor(0x88, 0x22, 0x55), QColor(0x44, 0xAA, 0x99), QColor(0x99, 0x99, 0x33),
        QColor(0xAA, 0x44, 0x99) };
    return palette;
}

QColor next(const std::vector<QColor>& used)
{
    const std::vector<QColor>& palette = colors();
    for (const QColor& c : palette)
        if (std::find(used.begin(), used.end(), c) == used.end())
            return c;
    // Duplicates in used count too: with all nine colours taken, 9 entries give index 0 and 11
    // give index 2.
    return palette[used.size() % palette.size()];
}

}
