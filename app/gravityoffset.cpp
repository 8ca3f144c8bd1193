/*
 * Takes measured minus modelled gravity, summed over points for a best fit or from one point for
 * an anchor, skipping missing measurements.
 */
#include "app/gravityoffset.h"
#include "observation/observationset.h"

void BestFitOffset::add(double measured, double modelled)
{
    if (measured == ObservationSet::nodata)
        return;
    sum += measured - modelled;
    ++n;
}

std::optional<double> anchorOffset(double measured, double modelled)
{
    if (measured == ObservationSet::nodata)
        return std::nullopt;
    return measured - modelled;
}
