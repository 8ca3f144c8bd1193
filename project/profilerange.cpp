/*
 * Computes plot ranges and tick spacings from plain numbers, keeping no state between calls. The
 * automatic axis takes the extremes of the data, swaps a degenerate range for a widened one, and
 * only then derives the spacing, because its logarithm needs a positive width. The manual axis
 * starts as a copy of the current one and replaces parts of it.
 */
#include "project/profilerange.h"
#include "observation/observationset.h"
#include <algorithm>
#include <cmath>

namespace profilerange {

std::pair<double, double> usableRange(double min, double max, double halfwidth)
{
    if (std::isfinite(min) && std::isfinite(max) && max > min && std::isfinite(max - min))
        return { min, max };
    // With a single finite bound the range centres on that bound, and with none on 0.
    double v = std::isfinite(min) ? min : (std::isfinite(max) ? max : 0.0);
    if (std::isfinite(min) && std::isfinite(max) && max < min)
        v = min / 2 + max / 2;
    // Far from zero a fixed width can vanish in the rounding; widen in proportion there.
    double h = std::max(halfwidth, std::abs(v) * 1e-9);
    return { v - h, v + h };
}

ProfileYAxis automaticYAxis(const std::vector<double>& measured,
    const std::vector<double>& modelled, const std::vector<double>& sigmas)
{
    // The limits start reversed, so with no data low stays above high and the axis ends up centred
    // on 0.
    double high = -1e9, low = 1e9;
    const bool bars = sigmas.size() == measured.size();
    for (size_t i = 0; i < measured.size(); ++i) {
        const double v = measured[i];
        if (v == ObservationSet::nodata)
            continue;
        const double sigma = bars && sigmas[i] > 0 ? sigmas[i] : 0;
        if (v + sigma > high)
            high = v + sigma;
        if (v - sigma < low)
            low = v - sigma;
    }
    const double modlow
        = modelled.empty() ? low : *std::min_element(modelled.begin(), modelled.end());
    const double modhigh
        = modelled.empty() ? high : *std::max_element(modelled.begin(), modelled.end());
    ProfileYAxis axis;
    axis.automatic = true;
    axis.low = modlow < low ? modlow : low;
    axis.high = modhigh > high ? modhigh : high;
    axis.tick0 = 0;
    if (!(axis.high > axis.low) || !std::isfinite(axis.high - axis.low)) {
        // One value (or all equal): a range of 1 mGal either side keeps ticks on the axis.
        const bool ordered = axis.low <= axis.high;
        const std::pair<double, double> r
            = usableRange(ordered ? axis.low : 0, ordered ? axis.high : 0, yhalfwidth);
        axis.low = r.first;
        axis.high = r.second;
    }
    axis.tickinterval = automaticYTickInterval(axis.low, axis.high);
    return axis;
}

double automaticYTickInterval(double low, double high)
{
    // The spacing lies between 0.06 and 0.6 of the range: a width of 2e-5 gives 1.2e-5, whose
    // logarithm rounds up to -4, hence 1e-5.
    return std::pow(10.0, std::ceil(std::log10((high - low) * 0.6)) - 1);
}

ProfileYAxis manualYAxis(
    const ProfileYAxis& current, double low, double high, double tick0, double tickinterval)
{
    ProfileYAxis axis = current;
    axis.automatic = false;
    if (std::isfinite(low) && std::isfinite(high) && high > low) {
        axis.low = low;
        axis.high = high;
    }
    // Ticks repeat every interval, so any origin names a valid set of ticks, 0 included.
    if (std::isfinite(tick0))
        axis.tick0 = tick0;
    const double range = axis.high - axis.low;
    // A spacing of zero or NaN fails this comparison too and takes the fallback.
    if (range / tickinterval < 1000) {
        axis.tickinterval = tickinterval;
    } else {
        const double fallback = fallbackYTickInterval(range);
        if (std::isfinite(fallback) && fallback > 0)
            axis.tickinterval = fallback;
    }
    return axis;
}

double fallbackYTickInterval(double range)
{
    // A range of 1e-3 gives 5.5e-4, rounded up to exponent -3, hence ticks every 1e-4.
    return std::pow(10.0, std::ceil(std::log10(0.55 * range)) - 1);
}

}
