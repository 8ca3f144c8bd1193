/*
 * Evaluates a polynomial in the distance along a line of points and converts its coefficients
 * between scaled, SI and display form. The first and last points alone set the line's direction
 * and length. Coefficients found against scaledDistance return through unscaledCoefficients, which
 * needs the same length.
 */
#include "observation/regional.h"
#include "model/units.h"
#include <cmath>

double Regional::value(double distance) const
{
    // Starts from the highest power: coefficients 1, 2, 3 at distance 2 give 3, then 8, then 17.
    double v = 0;
    for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c)
        v = v * distance + *c;
    return v;
}

bool Regional::isValid() const
{
    // value() runs over the coefficients and ignores order, so the two must agree here.
    if (order < 0 || order > maxorder || int(coefficients.size()) != order + 1)
        return false;
    for (const double c : coefficients)
        if (!std::isfinite(c))
            return false;
    return true;
}

bool Regional::operator==(const Regional& other) const
{
    return order == other.order && coefficients == other.coefficients && fitted == other.fitted;
}

double lineLength(const std::vector<Point>& points)
{
    if (points.size() < 2)
        return 0;
    // Differences first: UTM coordinates are large, their differences small.
    const double dx = points.back().x - points.front().x;
    const double dy = points.back().y - points.front().y;
    return std::hypot(dx, dy);
}

bool hasLineDirection(const std::vector<Point>& points)
{
    return lineLength(points) > 0;
}

std::vector<double> distancesAlongLine(const std::vector<Point>& points)
{
    std::vector<double> d(points.size(), 0.0);
    const double length = lineLength(points);
    // Negated so that a NaN length also leaves the zeros.
    if (!(length > 0))
        return d;
    const Point& first = points.front();
    const double ux = (points.back().x - first.x) / length;
    const double uy = (points.back().y - first.y) / length;
    // A point off the line counts by its foot on it, so the result can be negative or exceed the
    // length. On a line from (0, 0) to (3, 4), the point (5, 0) lies at 3.
    for (std::size_t i = 0; i < points.size(); ++i)
        d[i] = (points[i].x - first.x) * ux + (points[i].y - first.y) * uy;
    return d;
}

double scaledDistance(double distance, double length)
{
    return length > 0 ? 2 * distance / length - 1 : 0;
}

std::vector<double> unscaledCoefficients(const std::vector<double>& scaled, double length)
{
    std::vector<double> c(scaled.size(), 0.0);
    if (!(length > 0)) {
        if (!c.empty())
            c[0] = scaled[0];
        return c;
    }
    // u = s d - 1 with s = 2 / length: u^k = sum_j C(k, j) s^j d^j (-1)^(k - j).
    const double s = 2 / length;
    // With length 4, s is 0.5 and scaled 0, 0, 1 becomes 1, -1, 0.25, which is (0.5 d - 1)^2.
    for (std::size_t k = 0; k < scaled.size(); ++k) {
        double binomial = 1;
        for (std::size_t j = 0; j <= k; ++j) {
            const double sign = (k - j) % 2 == 0 ? 1.0 : -1.0;
            c[j] += scaled[k] * binomial * std::pow(s, double(j)) * sign;
            // Steps from C(k, j) to C(k, j + 1): 1, 3, 3, 1 for k = 3.
            binomial = binomial * double(k - j) / double(j + 1);
        }
    }
    return c;
}

double regionalToDisplay(double si, int power)
{
    // Per metre^k to per display unit^k: times the display unit's length in metres, k times.
    return Units::siToDisplayGrav(si) * std::pow(Units::displayToSiDistance(1.0), power);
}

double regionalToSi(double display, int power)
{
    return Units::displayToSiGrav(display) / std::pow(Units::displayToSiDistance(1.0), power);
}

QString regionalUnit(int power)
{
    if (power <= 0)
        return Units::gravSuffix();
    if (power == 1)
        return Units::gravSuffix() + QLatin1Char('/') + Units::distanceSuffix();
    return Units::gravSuffix() + QLatin1Char('/') + Units::distanceSuffix() + QLatin1Char('^')
        + QString::number(power);
}
