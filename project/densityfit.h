#pragma once

#include "project/offsetsettings.h"
#include <QList>
#include <QString>
#include <optional>
#include <vector>

class Project;
class MassItem;
class ObservationSet;

// Which values to fit: the density (kg/m^3) of spheres, cylinders and prisms, the point mass
// (kg) of clouds, and optionally the offset (m/s^2). lower and upper are per body, in the same
// units; empty means unbounded, and +-infinity is allowed. Under a reference density the bounds
// are on the density contrast, density less reference, while the values found are densities.
struct DensityFitRequest
{
    QList<MassItem*> bodies;
    std::vector<double> lower, upper;
    bool fitOffset = true;
    QList<ObservationSet*> sets;
    // Sets among those whose regional's coefficients are fitted too; each must have a regional.
    // A set with a regional sits on it, not on the offset: the offset is fitted only over the
    // sets without one, and not at all when every set has one.
    QList<ObservationSet*> regionals;
};

struct DensityFitResult
{
    bool ok = false;
    // Why the fit was refused, for the user. A fit refused for its values (beyond what a project
    // file holds, or free along a combination the points do not constrain) names them there and
    // keeps them in values and offset; nothing may apply them.
    QString message;
    // A fit that can be applied but gives a body a density no rock has, where no bound was set on
    // that side: the bodies and values, to be confirmed before applying. Empty otherwise.
    QString warning;
    std::vector<double> values, standardErrors;
    // Per body: the value is held at one of its bounds (its standard error is then 0).
    std::vector<bool> atBound;
    double offset = 0, offsetStandardError = 0, rmsBefore = 0, rmsAfter = 0;
    // Whether the offset was fitted: asked for, and some point of a set without a regional.
    bool offsetFitted = false;
    // Per set of the request's regionals: the coefficients found (SI per metre^k).
    std::vector<std::vector<double>> regionals;
    // How many measured points the fit used.
    int points = 0;
    // Of those, the points with an uncertainty: with any, the fit weighs each point by
    // 1/sigma^2 (a point without one by the mean weight of those with one), rmsBefore and
    // rmsAfter stay the plain RMS of the residuals, the weighted RMS is
    // sqrt(sum w r^2 / sum w) with w = 1/sigma^2, and the chi-square per station
    // (1/n) sum (r/sigma)^2 is over the points with an uncertainty. All 0 without.
    int weightedPoints = 0;
    double weightedRmsBefore = 0, weightedRmsAfter = 0, chiSquareBefore = 0, chiSquareAfter = 0;
};

// Densities beyond this magnitude (kg/m^3), as a contrast against the rock around, are not met
// in rock; a fit that gives one without a bound is warned about.
constexpr double plausibleDensityContrast = 5000;

// The bounded least-squares values over the measured points of the requested sets, the effect of
// every body being linear in its value. The active bodies not in the request keep their values
// and stay in the model; without fitOffset the current offset stays. Computes and changes
// nothing.
DensityFitResult fitDensities(const Project* project, const DensityFitRequest& request);

// Whether the sets are exactly those the best-fit offset uses (a set without points adds nothing
// either way).
bool isBestFitChoice(const Project* project, const QList<ObservationSet*>& sets);

// The offset that applying a fit puts in force, or none when the offset settings stay. A fitted
// offset over exactly the sets of the best fit is the best-fit offset of the new model (the mean
// residual, weighted as the fit weighs, which a free constant always matches at the least-squares
// optimum), so a best-fit mode
// keeps following the model. Any other fitted offset, and any fitted offset under an anchor or a
// manual offset, becomes the manual offset: an anchored offset cannot take a fitted value.
// Without a fitted offset the mode stays; a best-fit or anchored offset is then recomputed for the
// new bodies.
std::optional<double> fittedOffsetToApply(
    OffsetSettings::Type mode, bool fitoffset, bool bestfitsets, double fitted);
