#pragma once

#include <QList>
#include <QString>
#include <vector>

class Project;
class MassItem;
class ObservationSet;

// Which values to fit: the density (kg/m^3) of spheres, cylinders and prisms, the point mass
// (kg) of clouds, and optionally the offset (m/s^2). lower and upper are per body, in the same
// units; empty means unbounded, and +-infinity is allowed.
struct DensityFitRequest
{
    QList<MassItem*> bodies;
    std::vector<double> lower, upper;
    bool fitOffset = true;
    QList<ObservationSet*> sets;
};

struct DensityFitResult
{
    bool ok = false;
    QString message;
    std::vector<double> values, standardErrors;
    // Per body: the value is held at one of its bounds (its standard error is then 0).
    std::vector<bool> atBound;
    double offset = 0, offsetStandardError = 0, rmsBefore = 0, rmsAfter = 0;
    // How many measured points the fit used.
    int points = 0;
};

// The bounded least-squares values over the measured points of the requested sets, the effect of
// every body being linear in its value. The active bodies not in the request keep their values
// and stay in the model; without fitOffset the current offset stays. Computes and changes
// nothing.
DensityFitResult fitDensities(const Project* project, const DensityFitRequest& request);
