#pragma once

#include <optional>

// The arithmetic of the gravity offset, the constant added to every modelled value. Values are
// in m/s^2; a measured value equal to the no-data value is no measurement.

// Best fit: the least-squares constant, the mean residual (measured - modelled) over every
// measured point, each point weighing the same whatever its set; or, where points have
// uncertainties, the mean weighted by 1/sigma^2 (weight given to add), as the density fit weighs.
class BestFitOffset
{
public:
    // Adds one point; a point without a measurement, or whose residual is not finite, is left
    // out.
    void add(double measured, double modelled, double weight = 1);
    int count() const { return n; }
    // 0 when no measured point was added.
    double value() const { return n >= 1 && total > 0 ? sum / total : 0; }

private:
    double sum = 0;
    double total = 0;
    int n = 0;
};

// Anchor: the offset that makes the modelled value at the anchor point equal its measurement;
// nothing when the point has no measurement.
std::optional<double> anchorOffset(double measured, double modelled);
