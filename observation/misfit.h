#pragma once

#include <QString>
#include <vector>

class ObservationSet;

// How far a model misses the measurements of one set, over its measured points: residual =
// measured - modelled, in m/s^2. count is 0 when the set has no measured point.
struct Misfit
{
    int count = 0;
    double rms = 0, mean = 0, maxAbs = 0;
};

// The misfit of paired values; a measured value equal to the no-data value, or a pair that is
// not finite, is left out.
Misfit misfitOf(const std::vector<double>& measured, const std::vector<double>& modelled);
// Measured rows that stand for all of a set's measured rows in an estimate of its misfit: the rows
// taken in order along the line (byposition) and cut into `strata` runs of equal count, the
// middle row of each run weighted by the number of rows the run holds. Every measured row, each
// of weight 1, when there are no more of them than strata.
struct MisfitSample
{
    std::vector<int> rows;
    std::vector<double> weights;
};
MisfitSample stratifiedMisfitSample(
    const std::vector<int>& byposition, const std::vector<double>& measured, int strata);
// The misfit of paired values, each pair standing for weight rows; count is the rows stood for,
// maxAbs the largest residual in the sample.
Misfit weightedMisfitOf(const std::vector<double>& measured, const std::vector<double>& modelled,
    const std::vector<double>& weights);
// The misfit of a set against what its table shows: the active bodies plus the offset.
Misfit computeMisfit(const ObservationSet& set);
// The figures in display units, as the table and the set list show them:
// "RMS 0.0421 mGal, mean -0.001 mGal, max |residual| 0.12 mGal, n = 41", or a sentence saying
// that there is no measured value to compare with.
QString misfitText(const Misfit& misfit);
