/*
 * Turns a main-field description, either typed elements or a place and date, into intensity,
 * inclination, declination and a direction vector. The coefficient table is parsed once into one
 * set of Gauss coefficients per epoch. For a place and date, the date becomes a decimal year, the
 * sets are interpolated to it, the harmonic sum's gradient gives north, east and down components,
 * and these become the elements. The problem check runs before any of this, so an invalid
 * description or an unreadable table yields default elements.
 */
#include "project/earthfield.h"
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/SphericalHarmonic.hpp>
#include <QFile>
#include <QList>
#include <algorithm>
#include <cmath>

// The coefficient file is a resource of this static library, which the linker would otherwise
// leave out; the call must stand outside any namespace.
static void initIgrfResource()
{
    Q_INIT_RESOURCE(igrf);
}

namespace {

constexpr double perdegree = M_PI / 180;

}

// A negative degree is clamped to 0, and the sizes use the clamped member, not the parameter it
// shadows. The sines have no order 0 terms, so degree 13 takes 105 cosines and 91 sines, the
// packed layout the harmonic sum expects.
GaussCoefficients::GaussCoefficients(int degree)
    : degree(std::max(degree, 0))
    , cosines(size_t((this->degree + 1) * (this->degree + 2) / 2), 0.0)
    , sines(size_t(this->degree * (this->degree + 1) / 2), 0.0)
{
}

const Igrf& Igrf::igrf14()
{
    // Parsed on the first call and kept for the life of the process. A failed read is kept too, as
    // an empty model that EarthField::problem() reports.
    static const Igrf model = [] {
        initIgrfResource();
        QFile file(QStringLiteral(":/igrf/IGRF14.shc"));
        if (!file.open(QIODevice::ReadOnly))
            return Igrf();
        return fromText(file.readAll());
    }();
    return model;
}

// Reads, after blank and # lines are dropped, a header (lowest degree, highest degree, number of
// epochs), the row of epochs, then one row per coefficient. Any malformed line gives an empty
// model, never a partial one.
Igrf Igrf::fromText(const QByteArray& text)
{
    Igrf model;
    std::vector<std::vector<double>> values;
    int lowest = 0, count = 0;
    bool header = false, years = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> f = line.simplified().split(' ');
        std::vector<double> v;
        for (const QByteArray& t : f) {
            bool ok = false;
            v.push_back(t.toDouble(&ok));
            if (!ok || !std::isfinite(v.back()))
                return Igrf();
        }
        if (!header) {
            if (v.size() < 3)
                return Igrf();
            lowest = int(v[0]);
            model.degree = int(v[1]);
            count = int(v[2]);
            if (lowest < 1 || model.degree < lowest || model.degree > 100 || count < 1)
                return Igrf();
            header = true;
        } else if (!years) {
            // at() finds its interval by binary search, so the epochs must be in ascending order.
            if (int(v.size()) != count || !std::is_sorted(v.begin(), v.end()))
                return Igrf();
            model.epochs = v;
            years = true;
        } else {
            if (int(v.size()) != count + 2)
                return Igrf();
            values.push_back(v);
        }
    }
    if (!years)
        return Igrf();
    // Every coefficient starts at zero, so one that has no row in the text stays zero.
    model.models.assign(size_t(count), GaussCoefficients(model.degree));
    for (const std::vector<double>& row : values) {
        const int n = int(row[0]), m = int(row[1]);
        if (n < lowest || n > model.degree || std::abs(m) > n)
            return Igrf();
        for (int k = 0; k < count; ++k) {
            // The sign of the order selects the kind: a row starting "1 1" sets g(1,1), one
            // starting "1 -1" sets h(1,1).
            if (m >= 0)
                model.models[size_t(k)].setG(n, m, row[size_t(k) + 2]);
            else
                model.models[size_t(k)].setH(n, -m, row[size_t(k) + 2]);
        }
    }
    return model;
}

GaussCoefficients Igrf::at(double year) const
{
    if (epochs.empty())
        return GaussCoefficients();
    // The first epoch after the year, less one, starts the interval, so a year equal to an epoch
    // gets t = 0 there. The subtraction stays signed until clamped, since a year before the first
    // epoch gives -1.
    const auto after = std::upper_bound(epochs.begin(), epochs.end(), year);
    size_t i = size_t(std::max<std::ptrdiff_t>(after - epochs.begin() - 1, 0));
    i = std::min(i, epochs.size() - 1);
    // From the last epoch on there is no later set to interpolate towards, so the last one holds
    // unchanged.
    if (i + 1 == epochs.size())
        return models[i];
    // Between epochs 2020 and 2025, the year 2022.5 gives t = 0.5. A year before the first epoch
    // gives a negative t and extrapolates the first interval backwards.
    const double t = (year - epochs[i]) / (epochs[i + 1] - epochs[i]);
    GaussCoefficients c(degree);
    const GaussCoefficients& a = models[i];
    const GaussCoefficients& b = models[i + 1];
    for (int n = 1; n <= degree; ++n)
        for (int m = 0; m <= n; ++m) {
            c.setG(n, m, a.g(n, m) + t * (b.g(n, m) - a.g(n, m)));
            c.setH(n, m, a.h(n, m) + t * (b.h(n, m) - a.h(n, m)));
        }
    return c;
}

NorthEastDown Igrf::field(
    const GaussCoefficients& c, double latitude, double longitude, double height)
{
    // The potential is V = a sum (a/r)^(n+1) (g cos m lambda + h sin m lambda) P_n^m, which is a
    // times the library's sum; B = -grad V, turned from geocentric X, Y, Z to east, north, up.
    const GeographicLib::SphericalHarmonic sum(c.getCosines(), c.getSines(), c.getDegree(), radius,
        GeographicLib::SphericalHarmonic::SCHMIDT);
    double x = 0, y = 0, z = 0;
    std::vector<double> m(9);
    GeographicLib::Geocentric::WGS84().Forward(latitude, longitude, height, x, y, z, m);
    double gx = 0, gy = 0, gz = 0;
    sum(x, y, z, gx, gy, gz);
    const double bx = -radius * gx, by = -radius * gy, bz = -radius * gz;
    // v0 = M v1 with v1 in east, north, up: v1 = M^T v0.
    NorthEastDown b;
    b.east = m[0] * bx + m[3] * by + m[6] * bz;
    b.north = m[1] * bx + m[4] * by + m[7] * bz;
    // The third column of the matrix is up, hence the sign change for down.
    b.down = -(m[2] * bx + m[5] * by + m[8] * bz);
    return b;
}

double Igrf::decimalYear(const QDate& date)
{
    // The day of the year counts from 1, so 1 January falls on the whole year: 2 July 2024 is day
    // 184 of 366 and gives 2024.5.
    return date.year() + double(date.dayOfYear() - 1) / date.daysInYear();
}

QDate Igrf::firstDate()
{
    return QDate(1900, 1, 1);
}

QDate Igrf::lastDate()
{
    return QDate(2030, 1, 1);
}

QString Igrf::dateProblem(const QDate& date)
{
    if (!date.isValid())
        return QStringLiteral("The date is not a date; give it as YYYY-MM-DD.");
    if (date < firstDate() || date > lastDate())
        return QStringLiteral("IGRF-14 covers 1900-01-01 to 2030-01-01; %1 is outside it.")
            .arg(date.toString(Qt::ISODate));
    return QString();
}

// Only the values the mode uses are compared; two typed fields are equal even if their places or
// dates differ.
bool EarthField::operator==(const EarthField& o) const
{
    if (mode != o.mode)
        return false;
    if (mode == Mode::Typed)
        return intensity == o.intensity && inclination == o.inclination
            && declination == o.declination;
    return latitude == o.latitude && longitude == o.longitude && height == o.height
        && date == o.date;
}

QString EarthField::problem() const
{
    if (mode == Mode::Typed) {
        // The ranges here are tested as negated conditions so that NaN, which fails every
        // comparison, is refused as well.
        if (!(std::isfinite(intensity) && intensity > 0))
            return QStringLiteral("The intensity must be a positive number of nT.");
        if (!(std::abs(inclination) <= 90))
            return QStringLiteral("The inclination must lie between -90 and 90 degrees.");
        if (!(std::abs(declination) <= 360))
            return QStringLiteral("The declination must lie between -360 and 360 degrees.");
        return QString();
    }
    if (!(std::abs(latitude) <= 90))
        return QStringLiteral("The latitude must lie between -90 and 90 degrees.");
    if (!(std::abs(longitude) <= 360))
        return QStringLiteral("The longitude must lie between -360 and 360 degrees.");
    // From the deepest ocean to well above the satellites' orbits the model still holds.
    if (!(height >= -20000 && height <= 1.0e7))
        return QStringLiteral("The height must lie between -20 000 m and 10 000 000 m.");
    const QString date = Igrf::dateProblem(this->date);
    if (!date.isEmpty())
        return date;
    // Tested last, so the table is loaded only for a place and date that are otherwise valid; a
    // typed field never needs it.
    if (Igrf::igrf14().isEmpty())
        return QStringLiteral("The IGRF-14 coefficients could not be read.");
    return QString();
}

FieldElements EarthField::elements() const
{
    if (!problem().isEmpty())
        return FieldElements();
    if (mode == Mode::Typed)
        return { intensity, inclination, declination };
    const Igrf& model = Igrf::igrf14();
    return fieldElements(
        Igrf::field(model.at(Igrf::decimalYear(date)), latitude, longitude, height));
}

// The unit vector along the field with x east, y north and z up. Inclination is positive
// downwards, so z takes the opposite sign: an inclination of 90 gives (0, 0, -1) up to rounding.
void EarthField::direction(double& x, double& y, double& z) const
{
    const FieldElements e = elements();
    const double i = e.inclination * perdegree, d = e.declination * perdegree;
    x = std::cos(i) * std::sin(d);
    y = std::cos(i) * std::cos(d);
    z = -std::sin(i);
}

FieldElements fieldElements(const NorthEastDown& b)
{
    // Never negative, which keeps the inclination within -90 to 90 degrees. North 3, east 4, down
    // 12 give a horizontal part of 5, intensity 13, inclination about 67.4 and declination about
    // 53.1.
    const double horizontal = std::hypot(b.north, b.east);
    FieldElements e;
    e.intensity = std::hypot(horizontal, b.down);
    e.inclination = std::atan2(b.down, horizontal) / perdegree;
    e.declination = std::atan2(b.east, b.north) / perdegree;
    return e;
}
