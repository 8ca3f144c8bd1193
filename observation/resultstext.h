#pragma once

#include <QString>
#include <optional>
#include <vector>

// The content of a results file: the header line, the unit lines, the column line and one line per
// point, values separated by the delimiter. The numbers come in display units already; this only
// formats them, so the whole file can be checked from numbers alone.
class ResultsText
{
public:
    struct Options
    {
        QString header;
        QString delimiter;
        // Written in place of a missing measured value, and named on its own line.
        QString nodata;
        QString distanceunit;
        QString gravityunit;
        // Adds a column "res", measured - modelled, with the nodata text where nothing was
        // measured.
        bool residual = false;
        // Adds a first column "station" with each point's id, for a set whose file names them.
        bool stations = false;
        // Adds a column "reg" after "mod" with the set's regional, for a set that has one; the
        // residual is then measured - modelled - regional.
        bool regional = false;
        // Adds a column "sigma" after "emp" with each point's uncertainty, for a set that has
        // them, with the nodata text for a point without one.
        bool uncertainties = false;
    };

    // One observation point: its location, the measured value if there is one, and the modelled
    // value.
    struct Row
    {
        double x = 0;
        double y = 0;
        double z = 0;
        std::optional<double> measured;
        double modelled = 0;
        QString station;
        double regional = 0;
        std::optional<double> uncertainty;
    };

    static QString build(const Options& options, const std::vector<Row>& rows);

    // Up to 12 significant digits, trailing zeros dropped, exponent form for very small or large
    // magnitudes.
    static QString number(double v);
    // A station id as a field: in double quotes (its own doubled) when it holds the delimiter or
    // a quote, so that it stays one field.
    static QString field(const QString& text, const QString& delimiter);
};
