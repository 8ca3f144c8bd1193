#pragma once

#include "model/magnetization.h"
#include <QDate>
#include <QString>
#include <vector>

// Gauss coefficients g and h (nT) of a geomagnetic potential to a degree, Schmidt
// semi-normalised, stored in the column-major order of GeographicLib's SphericalHarmonic: the
// (n, m) element at m N - m (m - 1) / 2 + n, the sines without the m = 0 column.
class GaussCoefficients
{
public:
    explicit GaussCoefficients(int degree = 0);
    int getDegree() const { return degree; }
    double g(int n, int m) const { return cosines[index(n, m)]; }
    double h(int n, int m) const { return m == 0 ? 0.0 : sines[index(n, m) - degree - 1]; }
    void setG(int n, int m, double v) { cosines[index(n, m)] = v; }
    void setH(int n, int m, double v)
    {
        if (m > 0)
            sines[index(n, m) - degree - 1] = v;
    }
    const std::vector<double>& getCosines() const { return cosines; }
    const std::vector<double>& getSines() const { return sines; }

private:
    int index(int n, int m) const { return m * degree - m * (m - 1) / 2 + n; }
    int degree;
    std::vector<double> cosines;
    std::vector<double> sines;
};

// The field's components (nT) at a place: north, east and down, as a survey's X, Y, Z.
struct NorthEastDown
{
    double north = 0;
    double east = 0;
    double down = 0;
};

// Total intensity (nT), inclination (degrees, positive down) and declination (degrees east of
// north): the field that induces the bodies' magnetisation.
using FieldElements = InducingField;

// The International Geomagnetic Reference Field, 14th generation, from its published
// coefficient file (a copy in the resources): a model every five years from 1900 to 2025 and the
// predicted one for 2030, linear between them.
class Igrf
{
public:
    // The reference radius of the potential (m).
    static constexpr double radius = 6371200.0;

    // The model of the resources, read once.
    static const Igrf& igrf14();
    // Reads a coefficient file's text (".shc": comments after '#', a line of the lowest and
    // highest degree, the number of models, the spline order, the step, the first and the last
    // year, a line of the models' years, then a line per coefficient: n, m (negative for h) and
    // its values). An empty model when it does not read.
    static Igrf fromText(const QByteArray& text);

    bool isEmpty() const { return epochs.empty(); }
    double firstYear() const { return epochs.empty() ? 0 : epochs.front(); }
    double lastYear() const { return epochs.empty() ? 0 : epochs.back(); }
    // The coefficients at a decimal year within the models' years, linear between the two
    // models around it.
    GaussCoefficients at(double year) const;

    // The field of the coefficients at a geodetic latitude and longitude (degrees) and height
    // above the WGS84 ellipsoid (m), in the local north, east, down of the ellipsoid's normal.
    static NorthEastDown field(
        const GaussCoefficients& c, double latitude, double longitude, double height);

    // The decimal year of a date: the year and the fraction of it passed at the date's start.
    static double decimalYear(const QDate& date);
    // The earliest and latest date the model takes, both taken.
    static QDate firstDate();
    static QDate lastDate();
    // Why a date is not taken, or empty when it is.
    static QString dateProblem(const QDate& date);

private:
    int degree = 0;
    std::vector<double> epochs;
    std::vector<GaussCoefficients> models;
};

// The Earth's field the bodies are magnetised in: typed as intensity, inclination and
// declination, or computed from the IGRF at a place and date. Declination is in the project's
// map frame, whose +y is north.
struct EarthField
{
    enum class Mode { Typed, Igrf };
    Mode mode = Mode::Typed;
    double intensity = 50000;
    double inclination = 60;
    double declination = 0;
    double latitude = 0;
    double longitude = 0;
    double height = 0;
    QDate date;

    bool operator==(const EarthField& o) const;
    bool operator!=(const EarthField& o) const { return !(*this == o); }

    // Why the field cannot be taken (an intensity that is not positive and finite, an angle
    // beyond its range, a place off the Earth, a date the model does not cover), or empty.
    QString problem() const;
    // The intensity, inclination and declination: typed, or computed (zeros when the field has
    // a problem).
    FieldElements elements() const;
    // The unit vector along the field in the project's frame (x east, y north, z up): downward
    // for a positive inclination.
    void direction(double& x, double& y, double& z) const;
};

// The elements of a field's components: F, I = atan2(Z, H), D = atan2(Y, X).
FieldElements fieldElements(const NorthEastDown& b);
