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
// The misfit of a set against what its table shows: the active bodies plus the offset.
Misfit computeMisfit(const ObservationSet& set);
// The figures in display units, as the table and the set list show them:
// "RMS 0.0421 mGal, mean -0.001 mGal, max |residual| 0.12 mGal, n = 41", or a sentence saying
// that there is no measured value to compare with.
QString misfitText(const Misfit& misfit);
