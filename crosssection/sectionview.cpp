/*
 * Works out the visible range or offset after a zoom or pan, without state; input that fails a
 * check returns the old values, so the view stays put.
 */
#include "crosssection/sectionview.h"
#include <cmath>

namespace sectionview {

std::pair<double, double> zoomAbout(double min, double max, double anchor, double factor)
{
    if (!(factor > 0) || !std::isfinite(factor) || !std::isfinite(anchor))
        return { min, max };
    const double width = (max - min) / factor;
    if (!(width >= narrowest) || !(width <= widest))
        return { min, max };
    // The anchor keeps its relative place: 0 to 100 about 25 with factor 2 becomes 12.5 to 62.5.
    return { anchor - (anchor - min) / factor, anchor + (max - anchor) / factor };
}

double wheelFactor(int angledelta)
{
    // Opposite turns cancel: 120 gives 1.25 and -120 gives 0.8.
    return std::pow(1.25, angledelta / 120.0);
}

std::pair<double, double> panned(double min, double max, double pixels, double pixelspermetre)
{
    if (!(pixelspermetre > 0) || !std::isfinite(pixels))
        return { min, max };
    const double d = pixels / pixelspermetre;
    if (!std::isfinite(min - d) || !std::isfinite(max - d))
        return { min, max };
    // A positive shift lowers both ends: 50 pixels at 2 per metre subtract 25.
    return { min - d, max - d };
}

double zoomOffset(double offset, double row, double before, double after)
{
    if (!(before > 0) || !(after > 0))
        return offset;
    // The elevation under the row: offset - row / before; it must stay row / after below the top.
    return offset - row / before + row / after;
}

}
