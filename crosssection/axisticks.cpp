/*
 * Finds round steps by scaling four mantissas with the power of ten at or below the wanted step,
 * and forms ticks as whole multiples of a step. chooseStep begins with a step that leaves two
 * label lengths and goes down one round step at a time, counting the ticks with multiples.
 */
#include "crosssection/axisticks.h"
#include <algorithm>
#include <cmath>

namespace axisticks {

namespace {

    const double mantissas[] = { 1, 2, 2.5, 5 };

    bool positive(double v)
    {
        return std::isfinite(v) && v > 0;
    }

    // Steps are compared with a little slack: 10^n computed by pow and a quotient of two ranges
    // can miss an exact nice value by the last bit.
    constexpr double slack = 1e-9;

}

double niceStepAtLeast(double minstep)
{
    if (!positive(minstep))
        return 0;
    // For 0.3 the decade is 0.1; 0.25 is too small, so 0.5 is returned.
    const double decade = std::pow(10.0, std::floor(std::log10(minstep)));
    for (double m : mantissas) {
        if (m * decade >= minstep * (1 - slack))
            return m * decade;
    }
    return 10 * decade;
}

double niceStepBelow(double step)
{
    if (!positive(step))
        return 0;
    const double decade = std::pow(10.0, std::floor(std::log10(step)));
    for (int i = 3; i >= 0; --i) {
        if (mantissas[i] * decade < step * (1 - slack))
            return mantissas[i] * decade;
    }
    // Reached when step is the decade itself: below 10 comes 5 * 10 / 10 = 5.
    return 5 * decade / 10;
}

double chooseStep(double lo, double hi, double pixels, double label)
{
    const double span = hi - lo;
    if (!positive(span) || !positive(pixels) || !std::isfinite(lo) || !std::isfinite(hi))
        return 0;
    const double perpixel = span / pixels;
    const double minlabel = std::max(label, 1.0);
    // From 0 to 100 over 100 pixels with labels of 30, 60 becomes 100 and gives two ticks; 50
    // gives three.
    double step = niceStepAtLeast(2 * minlabel * perpixel);
    while (step > 0 && multiples(lo, hi, step).size() < 3) {
        const double smaller = niceStepBelow(step);
        if (smaller / perpixel < minlabel)
            break;
        step = smaller;
    }
    return step;
}

std::vector<double> multiples(double lo, double hi, double step)
{
    std::vector<double> ticks;
    if (!positive(step) || !std::isfinite(lo) || !std::isfinite(hi) || hi < lo)
        return ticks;
    const double first = std::ceil(lo / step - slack);
    const double last = std::floor(hi / step + slack);
    // Tested before the loop, so a tiny step cannot fill the list.
    if (!std::isfinite(first) || !std::isfinite(last) || last - first >= maxticks)
        return ticks;
    for (double k = first; k <= last; ++k) {
        ticks.push_back(k * step);
    }
    return ticks;
}

int labelStride(double spacing, double label)
{
    if (!positive(spacing) || !positive(label))
        return 1;
    const double k = std::ceil(label / spacing - slack);
    return k < 1 ? 1 : (k > maxticks ? maxticks : int(k));
}

}
