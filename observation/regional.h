#pragma once

#include "model/point.h"
#include <QString>
#include <vector>

// A set's regional field: a polynomial of order 0 to 3 in the distance along its line, which the
// set's modelled values sit on instead of the project's offset. The distance runs from the set's
// first station along the direction from its first station to its last. Coefficients are SI:
// c0 in m/s^2, c1 in m/s^2 per metre, c2 per square metre, c3 per cubic metre.
struct Regional
{
    static constexpr int maxorder = 3;

    int order = 0;
    std::vector<double> coefficients { 0.0 };
    // Whether a fit finds the coefficients (rather than keeping the ones typed).
    bool fitted = false;

    // The polynomial at a distance along the line (m).
    double value(double distance) const;
    // order within 0..3, one finite coefficient per power.
    bool isValid() const;
    bool operator==(const Regional& other) const;
    bool operator!=(const Regional& other) const { return !(*this == other); }
};

// The distance of every point along its line: from the first point, projected on the unit vector
// from the first point to the last (plan coordinates only). All 0 when the line has no direction
// (one point, or first and last in the same place).
std::vector<double> distancesAlongLine(const std::vector<Point>& points);
// Whether the points give the line a direction, which a regional above order 0 needs.
bool hasLineDirection(const std::vector<Point>& points);
// The length of the line from its first point to its last (m).
double lineLength(const std::vector<Point>& points);

// The polynomial sum_k a_k u^k in the scaled variable u = 2 d / length - 1, which runs from -1
// to 1 along the line and keeps a fit of order 3 well conditioned whatever the line's length,
// as coefficients of the distance d itself (SI per metre^k). A length of 0 keeps a_0 only.
std::vector<double> unscaledCoefficients(const std::vector<double>& scaled, double length);
// A coefficient of power k in display units (display gravity per display distance^k) and back;
// its unit as text: "mGal", "mGal/km", "mGal/km^2".
double regionalToDisplay(double si, int power);
double regionalToSi(double display, int power);
QString regionalUnit(int power);

// The scaled variable of a distance, as unscaledCoefficients takes it.
double scaledDistance(double distance, double length);
