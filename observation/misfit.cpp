#include "observation/misfit.h"
#include "observation/observationset.h"
#include <cmath>

Misfit misfitOf(const std::vector<double>& measured, const std::vector<double>& modelled)
{
    Misfit m;
    double sum = 0, sumsquares = 0;
    const std::size_t n = std::min(measured.size(), modelled.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (measured[i] == ObservationSet::nodata)
            continue;
        const double r = measured[i] - modelled[i];
        if (!std::isfinite(r))
            continue;
        ++m.count;
        sum += r;
        sumsquares += r * r;
        m.maxAbs = std::max(m.maxAbs, std::abs(r));
    }
    if (m.count > 0) {
        m.mean = sum / m.count;
        m.rms = std::sqrt(sumsquares / m.count);
    }
    return m;
}

Misfit computeMisfit(const ObservationSet& set)
{
    const std::vector<double>& measured = set.empGravityList();
    std::vector<double> modelled(measured.size(), 0.0);
    for (std::size_t i = 0; i < measured.size(); ++i) {
        if (measured[i] != ObservationSet::nodata)
            modelled[i] = set.getOffsetGravityEffect(int(i));
    }
    return misfitOf(measured, modelled);
}
