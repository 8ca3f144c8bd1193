#pragma once

#include <QString>
#include <vector>

class ObservationSet;

// How far a model misses the measurements of one set, over its measured points: residual =
// measured - modelled, in m/s^2. count is 0 when the set has no measured point.
// rms is the plain root mean square of the residuals, weights or not. Of the points that have an
// uncertainty sigma (weighted of them), chiSquare is the chi-square per station,
// (1/weighted) sum (residual / sigma)^2.
struct Misfit
{
    int count = 0;
    double rms = 0, mean = 0, maxAbs = 0;
    int weighted = 0;
    double chiSquare = 0;
};

// The misfit of paired values; a measured value equal to the no-data value, or a pair that is
// not finite, is left out. With uncertainties (one per value, m/s^2; empty for none), those above
// 0 give the chi-square.
Misfit misfitOf(const std::vector<double>& measured, const std::vector<double>& modelled,
    const std::vector<double>& uncertainties = {});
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
// that there is no measured value to compare with. With uncertainties the RMS is said to be the
// unweighted one and the chi-square per station follows it:
// "RMS 0.0421 mGal (unweighted), chi-square per station 1.3, mean ...".
QString misfitText(const Misfit& misfit);
