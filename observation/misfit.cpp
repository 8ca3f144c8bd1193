/*
 * Compares measured gravity with modelled gravity and turns the residuals into figures and a line
 * of text. computeMisfit gathers the two columns of a set and hands them to misfitOf. For an
 * estimate from fewer rows, stratifiedMisfitSample picks rows and weights, and weightedMisfitOf
 * takes values listed in that same sample order. The sums stay in SI units; only misfitText
 * converts to display units.
 */
#include "observation/misfit.h"
#include "model/units.h"
#include "observation/observationset.h"
#include <algorithm>
#include <cmath>

Misfit misfitOf(const std::vector<double>& measured, const std::vector<double>& modelled,
    const std::vector<double>& uncertainties)
{
    Misfit m;
    double sum = 0, sumsquares = 0, chi = 0;
    const std::size_t n = std::min(measured.size(), modelled.size());
    // A short or empty uncertainty list only keeps the rows beyond it out of chi-square; they
    // still count in mean and RMS.
    const std::size_t sigmas = std::min(n, uncertainties.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (measured[i] == ObservationSet::nodata)
            continue;
        const double r = measured[i] - modelled[i];
        // One NaN or infinite residual would spoil every sum, so its pair is dropped before
        // anything is counted.
        if (!std::isfinite(r))
            continue;
        ++m.count;
        sum += r;
        sumsquares += r * r;
        m.maxAbs = std::max(m.maxAbs, std::abs(r));
        if (i < sigmas && uncertainties[i] > 0) {
            // A residual of 2e-6 with an uncertainty of 1e-6 gives z = 2 and adds 4 to chi.
            const double z = r / uncertainties[i];
            chi += z * z;
            ++m.weighted;
        }
    }
    if (m.count > 0) {
        m.mean = sum / m.count;
        m.rms = std::sqrt(sumsquares / m.count);
    }
    if (m.weighted > 0)
        m.chiSquare = chi / m.weighted;
    return m;
}

MisfitSample stratifiedMisfitSample(
    const std::vector<int>& byposition, const std::vector<double>& measured, int strata)
{
    std::vector<int> rows;
    rows.reserve(byposition.size());
    for (const int r : byposition) {
        if (r >= 0 && size_t(r) < measured.size() && measured[size_t(r)] != ObservationSet::nodata)
            rows.push_back(r);
    }
    MisfitSample sample;
    const size_t n = rows.size();
    const size_t runs = size_t(std::max(1, strata));
    // Also takes the case of no measured rows. Past this point n > runs, so each run holds at
    // least one row.
    if (n <= runs) {
        sample.rows = std::move(rows);
        sample.weights.assign(sample.rows.size(), 1.0);
        return sample;
    }
    // Run k holds rows [k n / runs, (k + 1) n / runs): counts differ by one at most.
    sample.rows.reserve(runs);
    sample.weights.reserve(runs);
    for (size_t k = 0; k < runs; ++k) {
        // With 10 rows and 4 runs the bounds are 0, 2, 5, 7, 10: positions 1, 3, 6 and 8 are
        // picked, with weights 2, 3, 2, 3 that add up to 10.
        const size_t first = k * n / runs;
        const size_t last = (k + 1) * n / runs;
        if (last <= first)
            continue;
        sample.rows.push_back(rows[(first + last) / 2]);
        sample.weights.push_back(double(last - first));
    }
    return sample;
}

Misfit weightedMisfitOf(const std::vector<double>& measured, const std::vector<double>& modelled,
    const std::vector<double>& weights)
{
    Misfit m;
    double sum = 0, sumsquares = 0, total = 0;
    const std::size_t n = std::min({ measured.size(), modelled.size(), weights.size() });
    for (std::size_t i = 0; i < n; ++i) {
        // Written as a negated test so that a NaN weight is left out too.
        if (measured[i] == ObservationSet::nodata || !(weights[i] > 0))
            continue;
        const double r = measured[i] - modelled[i];
        if (!std::isfinite(r))
            continue;
        total += weights[i];
        sum += weights[i] * r;
        sumsquares += weights[i] * r * r;
        m.maxAbs = std::max(m.maxAbs, std::abs(r));
    }
    if (total > 0) {
        // A sampled row skipped above takes its whole weight out of the count.
        m.count = int(std::lround(total));
        m.mean = sum / total;
        m.rms = std::sqrt(sumsquares / total);
    }
    return m;
}

Misfit computeMisfit(const ObservationSet& set)
{
    const std::vector<double>& measured = set.empGravityList();
    std::vector<double> modelled(measured.size(), 0.0);
    for (std::size_t i = 0; i < measured.size(); ++i) {
        // Rows without a measurement keep 0, which misfitOf skips, and are spared the sum over the
        // bodies.
        if (measured[i] != ObservationSet::nodata)
            modelled[i] = set.getOffsetGravityEffect(int(i));
    }
    return misfitOf(measured, modelled, set.uncertaintyList());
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
    const QString rms = misfit.weighted > 0
        ? QStringLiteral("%1 (unweighted), chi-square per station %2")
              .arg(grav(misfit.rms), QString::number(misfit.chiSquare, 'g', 3))
        : grav(misfit.rms);
    // The three texts go in together, and the count then fills the remaining %4.
    return QStringLiteral("RMS %1, mean %2, max |residual| %3, n = %4")
        .arg(rms, grav(mean), grav(misfit.maxAbs))
        .arg(misfit.count);
}
