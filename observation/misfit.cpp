#include "observation/misfit.h"
#include "model/units.h"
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

QString misfitText(const Misfit& misfit)
{
    if (misfit.count == 0)
        return QStringLiteral("No measured values to compare with");
    // Three significant digits: the misfit is judged, not computed with.
    auto grav = [](double v) {
        return QString::number(Units::siToDisplayGrav(v), 'g', 3) + QLatin1Char(' ')
            + Units::gravSuffix();
    };
    // A mean that is rounding noise against the residuals themselves (after a best fit) reads 0.
    const double mean = std::abs(misfit.mean) <= 1e-9 * misfit.rms ? 0.0 : misfit.mean;
    return QStringLiteral("RMS %1, mean %2, max |residual| %3, n = %4")
        .arg(grav(misfit.rms), grav(mean), grav(misfit.maxAbs))
        .arg(misfit.count);
}
