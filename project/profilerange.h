#pragma once

#include <utility>
#include <vector>

// The profile's vertical axis in m/s^2: its range, one value a tick falls on and the tick
// spacing, and whether all of it follows the data.
struct ProfileYAxis
{
    bool automatic = true;
    double low = 0;
    double high = 1;
    double tick0 = 0;
    double tickinterval = 0.001;
};

// The ranges of the profile and the section as plain numbers.
namespace profilerange {

// Half of the range shown around a single value: along the section in metres, and in gravity
// in m/s^2 (1 mGal).
constexpr double xhalfwidth = 0.5;
constexpr double yhalfwidth = 1e-5;

// The range actually plotted: one that is empty, reversed or not finite is replaced by one
// around its value (halfwidth on either side), so that a mapping never divides by zero.
std::pair<double, double> usableRange(double min, double max, double halfwidth);

// The axis that follows the data: from the lowest to the highest of the measured values (points
// without a measurement left out) and the modelled values, ticks on 0. With a deviation for each
// measured value (0 for none), the error bars' ends take the place of the values.
ProfileYAxis automaticYAxis(const std::vector<double>& measured,
    const std::vector<double>& modelled, const std::vector<double>& sigmas = {});
// Spacing of the automatic axis: a power of ten giving roughly 2 to 17 ticks.
double automaticYTickInterval(double low, double high);

// The axis after the user typed a range, a tick origin and a spacing (m/s^2) by hand: a range
// that is empty or reversed keeps the current one, an origin that is not a number keeps the
// current origin, and a spacing that would give 1000 ticks or more gives way to a power of ten.
ProfileYAxis manualYAxis(
    const ProfileYAxis& current, double low, double high, double tick0, double tickinterval);
// Spacing used when a manual one would give 1000 ticks or more over range.
double fallbackYTickInterval(double range);

}
