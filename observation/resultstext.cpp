/*
 * Builds a delimited text table in one string: header and unit lines, column names, then a line
 * per row. The same options choose the columns in the names and in the rows, so both places must
 * change together. number() formats the figures, and field() guards the station ids alone.
 */
#include "observation/resultstext.h"

QString ResultsText::number(double v)
{
    return QString::number(v, 'g', 12);
}

QString ResultsText::field(const QString& text, const QString& delimiter)
{
    // An empty delimiter needs its own test, since every text contains the empty string and would
    // be quoted.
    if (!(text.contains(QLatin1Char('"')) || (!delimiter.isEmpty() && text.contains(delimiter))))
        return text;
    // Inner quotes are doubled before the outer pair goes on: a"b becomes "a""b".
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ResultsText::build(const Options& options, const std::vector<Row>& rows)
{
    // Built by concatenation so that a delimiter or nodata text holding "%1" stays as typed.
    const QString& d = options.delimiter;
    const QChar nl(QLatin1Char('\n'));
    QString text;
    text += options.header + nl;
    text += QStringLiteral("Length unit: ") + options.distanceunit + nl;
    text += QStringLiteral("Acceleration unit: ") + options.gravityunit + nl;
    text += QStringLiteral("Nodata value: ") + options.nodata + nl;
    if (options.stations)
        text += QStringLiteral("station") + d;
    text += QStringLiteral("x") + d + QStringLiteral("y") + d + QStringLiteral("z") + d
        + QStringLiteral("emp") + d
        + (options.uncertainties ? QStringLiteral("sigma") + d : QString()) + QStringLiteral("mod")
        + (options.regional ? d + QStringLiteral("reg") : QString())
        + (options.residual ? d + QStringLiteral("res") : QString()) + nl;
    for (const Row& r : rows) {
        const QString measured = r.measured ? number(*r.measured) : options.nodata;
        if (options.stations)
            text += field(r.station, d) + d;
        text += number(r.x) + d + number(r.y) + d + number(r.z) + d + measured + d;
        if (options.uncertainties)
            text += (r.uncertainty ? number(*r.uncertainty) : options.nodata) + d;
        text += number(r.modelled);
        // Zero without the column, so that res matches the columns shown: measured 12, modelled 9
        // and regional 2 give 1 with reg and 3 without.
        const double regional = options.regional ? r.regional : 0.0;
        if (options.regional)
            text += d + number(regional);
        if (options.residual)
            text += d + (r.measured ? number(*r.measured - r.modelled - regional) : options.nodata);
        text += nl;
    }
    return text;
}
