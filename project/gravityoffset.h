#pragma once

#include <optional>

// The arithmetic of the gravity offset, the constant added to every modelled value. Values are
// in m/s^2; a measured value equal to the no-data value is no measurement.

// Best fit: the least-squares constant, the mean residual (measured - modelled) over every
// measured point, each point weighing the same whatever its set.
class BestFitOffset
{
public:
    // Adds one point; a point without a measurement, or whose residual is not finite, is left
    // out.
    void add(double measured, double modelled);
    int count() const { return n; }
    // 0 when no measured point was added.
    double value() const { return n >= 1 ? sum / n : 0; }

private:
    double sum = 0;
    int n = 0;
};

// Anchor: the offset that makes the modelled value at the anchor point equal its measurement;
// nothing when the point has no measurement.
std::optional<double> anchorOffset(double measured, double modelled);
