#include "project/gravityoffset.h"
#include "observation/observationset.h"
#include <cmath>

void BestFitOffset::add(double measured, double modelled, double weight)
{
    if (measured == ObservationSet::nodata)
        return;
    // One point whose residual is not a number would make the offset, and so every modelled
    // value of every set, not a number.
    const double residual = measured - modelled;
    if (!std::isfinite(residual))
        return;
    sum += weight * residual;
    total += weight;
    ++n;
}

std::optional<double> anchorOffset(double measured, double modelled)
{
    if (measured == ObservationSet::nodata)
        return std::nullopt;
    return measured - modelled;
}
