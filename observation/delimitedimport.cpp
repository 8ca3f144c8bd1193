/*
 * Reads delimited text of gravity stations into one ImportedLine per survey line, and guesses from
 * the first lines how such a text is laid out. guessImport builds an ImportRecipe, and
 * readDelimited applies a recipe to a whole device. Both use splitRefs and readCell, and both pass
 * over blank and comment lines before they count header lines, so column and header numbers mean
 * the same to the guess and to the reading. importCell, importDataLines and importColumnNames
 * apply these rules to text already in memory. importObservationSets makes one set, or leaves the
 * split by line to ObservationSet.
 */
#include "observation/delimitedimport.h"
#include "model/linereader.h"
#include "model/progresssink.h"
#include "model/readresult.h"
#include "observation/observationset.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <optional>

bool ImportRecipe::operator==(const ImportRecipe& o) const
{
    // A setting added to the recipe must be added here too, or two different recipes pass as
    // equal. The elevation unit is compared through zUnit(), the unit readDelimited converts with,
    // and not through the stored elevationUnit.
    return delimiter == o.delimiter && headerLines == o.headerLines
        && decimalComma == o.decimalComma && commentPrefixes == o.commentPrefixes
        && xColumn == o.xColumn && yColumn == o.yColumn && zColumn == o.zColumn
        && valueColumn == o.valueColumn && lineColumn == o.lineColumn
        && noDataMarkers == o.noDataMarkers && gravityUnit == o.gravityUnit
        && distanceUnit == o.distanceUnit && lineValue == o.lineValue
        && stationColumn == o.stationColumn && zUnit() == o.zUnit()
        && uncertaintyColumn == o.uncertaintyColumn && uncertainty == o.uncertainty;
}

// Uncertainties are converted here as well, in the unit of the values. 25 mGal gives 2.5e-4 m/s^2,
// and so do 250 gu. A unit outside the enum falls through the switch and leaves the value
// unchanged.
double importGravityToSi(double value, Units::GravityUnit unit)
{
    switch (unit) {
    case Units::MPS2:
        return value;
    case Units::MGAL:
        return value * 1e-5;
    case Units::UGAL:
        return value * 1e-8;
    case Units::GU:
        return value * 1e-6;
    }
    return value;
}

namespace {

constexpr QChar byteordermark(0xFEFF);

bool isComment(const QString& line, const QStringList& prefixes)
{
    const QStringRef text = QStringRef(&line).trimmed();
    for (const QString& p : prefixes) {
        // Any text starts with the empty string, so an empty prefix would turn the whole file into
        // comments.
        if (!p.isEmpty() && text.startsWith(p))
            return true;
    }
    return false;
}

bool isBlank(const QString& line)
{
    for (const QChar c : line) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// The cells as views into the line; quotes are left on and taken off by cellText. With a
// maximum, the line is split no further than the cell after it: a line of 100 000 cells is read
// for its first few without a view of every cell.
QVector<QStringRef> splitRefs(const QString& line, ImportRecipe::Delimiter d, int maximum = -1)
{
    // The cells point into line: it must outlive them and stay unchanged while they are in use.
    // Passing a temporary string and keeping the result would leave them dangling.
    QVector<QStringRef> cells;
    const int n = line.size();
    // The maximum is the highest column index wanted, so the list is full at one cell more: with
    // 2, the cells 0, 1 and 2 are split off and the rest of the line is left alone.
    const auto full = [&] { return maximum >= 0 && cells.size() > maximum; };
    if (d == ImportRecipe::Blanks) {
        int i = 0;
        while (i < n && !full()) {
            // A run of white space is one separator, so this branch gives no empty cells: 1 and 3
            // with two blanks between them are two cells, while 1,,3 split at commas is three. A
            // column left empty in a blank-separated file therefore shifts the ones after it.
            while (i < n && line.at(i).isSpace())
                ++i;
            if (i >= n)
                break;
            const int start = i;
            bool quoted = false;
            // White space inside quotes does not end the cell, so a quoted line name of two words
            // stays whole. A quote left open takes the rest of the line.
            while (i < n && (quoted || !line.at(i).isSpace())) {
                if (line.at(i) == QLatin1Char('"'))
                    quoted = !quoted;
                ++i;
            }
            cells.append(line.midRef(start, i - start));
        }
        return cells;
    }
    const QChar sep = d == ImportRecipe::Comma ? QLatin1Char(',')
        : d == ImportRecipe::Semicolon         ? QLatin1Char(';')
                                               : QLatin1Char('\t');
    int start = 0;
    bool quoted = false;
    for (int i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == sep && !quoted) {
            cells.append(line.midRef(start, i - start));
            start = i + 1;
            if (full())
                return cells;
        }
    }
    // The last cell has no separator after it and is added here, even when it is empty: 1,2, gives
    // three cells, and an empty line gives one.
    cells.append(line.midRef(start, n - start));
    return cells;
}

// A cell without its blanks and quotes, as a view.
QStringRef cellRef(const QStringRef& cell)
{
    QStringRef t = cell.trimmed();
    // The length test keeps a lone quote mark from serving as both the opening and the closing
    // one. The second trim removes blanks inside the quotes.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2).trimmed();
    return t;
}

QString cellText(const QStringRef& cell)
{
    return cellRef(cell).toString();
}

// NoData is a gap in the record and Bad is text that cannot be read. The difference matters for
// the value: a station with NoData there is kept without a measurement, one with Bad is skipped.
enum class Cell { Number, NoData, Bad };

// A cell's number in the recipe's format; no-data cells are empty or one of the markers.
Cell readCell(const QStringRef& cell, const ImportRecipe& r, double& value)
{
    // The same stripping as in cellRef; the two must stay alike, so that the text shown in a
    // message is the text that was judged here.
    QStringRef t = cell.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2).trimmed();
    if (t.isEmpty())
        return Cell::NoData;
    // Markers are compared as text and before the number is read, since a marker is often a number
    // itself. A marker -9999 does not cover a cell -9999.0.
    for (const QString& marker : r.noDataMarkers) {
        if (t == marker)
            return Cell::NoData;
    }
    bool ok = false;
    if (r.decimalComma) {
        QString s = t.toString();
        // Every comma becomes a point: 12,5 reads as 12.5, while 1,234,5 becomes 1.234.5 and is
        // Bad. A cell written with a point still reads as usual.
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        value = s.toDouble(&ok);
    } else {
        value = t.toDouble(&ok);
    }
    // Text such as nan or inf may convert without an error; it is turned away here, so a Number is
    // finite. The value means something only when Number is returned.
    if (!ok || !std::isfinite(value))
        return Cell::Bad;
    return Cell::Number;
}

// Header names, lower case, without units in brackets and without quotes or separators.
QString normalisedName(const QString& cell, QString* unit)
{
    // Two traces: Easting (M) becomes easting with unit m, and Elev_ft becomes elev ft, then elev
    // with unit ft. The caller passes an empty unit string, which stays empty when no unit is
    // found.
    QString t = cell.trimmed().toLower();
    t.remove(QLatin1Char('"'));
    static const QRegularExpression bracket(QStringLiteral("[\\(\\[]([^\\)\\]]*)[\\)\\]]"));
    const QRegularExpressionMatch m = bracket.match(t);
    if (m.hasMatch()) {
        // A unit in brackets is taken first; the later search for a trailing unit fills the string
        // only if it is still empty.
        if (unit)
            *unit = m.captured(1).trimmed();
        t.remove(m.capturedStart(), m.capturedLength());
    }
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    t.replace(QLatin1Char('-'), QLatin1Char(' '));
    t = t.simplified();
    // A unit after the name ("Elev_ft", "Bouguer_uGal"), or a unit as the whole name ("mGal").
    static const QStringList units { "m", "metres", "meters", "ft", "feet", "mgal", "ugal",
        QString(QChar(0xB5)) + "gal", QString(QChar(0x3BC)) + "gal", "gu", "m/s^2", "m/s2",
        "ms 2" };
    const int blank = t.lastIndexOf(QLatin1Char(' '));
    const QString last = t.mid(blank + 1);
    if (units.contains(last)) {
        if (unit && unit->isEmpty())
            *unit = last == QLatin1String("ms 2") ? QStringLiteral("ms-2") : last;
        // With no blank the unit is the whole name and is kept, so a column headed mGal still
        // reaches roleOf as mgal and counts as the value.
        if (blank > 0)
            t.truncate(blank);
    }
    return t;
}

enum class Role { None, X, Y, Z, Value, Line, Station, Uncertainty };

// Whether a name is one of the names of a role, with or without its blanks ("free air",
// "freeair", "G_obs").
bool named(const QStringList& names, const QString& name)
{
    return names.contains(name) || names.contains(QString(name).remove(QLatin1Char(' ')));
}

bool isGeographicName(const QString& name)
{
    static const QStringList names { "lon", "long", "longitude", "lat", "latitude" };
    return names.contains(name);
}

// Expects a name from normalisedName. The exact names are tried before the search for words inside
// the name: grav error has to be found as an uncertainty before its grav would make it a value. A
// word added to the loop at the end affects any name that contains it and is not listed above.
Role roleOf(const QString& name)
{
    static const QStringList x { "x", "easting", "east", "e", "lon", "long", "longitude" };
    static const QStringList y { "y", "northing", "north", "n", "lat", "latitude" };
    static const QStringList z { "z", "elevation", "elev", "height", "h", "alt", "altitude" };
    static const QStringList value { "gravity", "grav", "g", "gobs", "obs", "obsg", "bouguer",
        "boug", "ba", "cba", "sba", "fa", "faa", "free air", "freeair", "anomaly", "mgal", "ugal",
        QString(QChar(0xB5)) + "gal", QString(QChar(0x3BC)) + "gal", "gu" };
    static const QStringList line { "line", "line id", "lineid", "line name", "linename", "line no",
        "lineno", "profile", "track" };
    static const QStringList station { "station", "stn", "sta", "id", "point", "station id",
        "stationid", "stn id", "stnid", "station no", "stationno", "stn no", "stnno", "point id",
        "pointid" };
    static const QStringList uncertainty { "error", "sigma", "std", "uncertainty", "err", "std dev",
        "stddev", "stdev", "grav error", "graverror", "gravity error", "gravityerror" };
    if (named(x, name))
        return Role::X;
    if (named(y, name))
        return Role::Y;
    if (named(z, name))
        return Role::Z;
    if (named(line, name))
        return Role::Line;
    if (named(station, name))
        return Role::Station;
    if (named(uncertainty, name))
        return Role::Uncertainty;
    if (named(value, name))
        return Role::Value;
    // "Bouguer anomaly", "free air anomaly", "observed gravity".
    for (const char* word : { "bouguer", "free air", "anomaly", "grav" }) {
        if (name.contains(QLatin1String(word)))
            return Role::Value;
    }
    return Role::None;
}

// Expects lower case, as normalisedName leaves it. No result means the unit is unknown, and the
// caller then keeps what it had.
std::optional<Units::DistanceUnit> distanceUnitOf(const QString& unit)
{
    if (unit == QLatin1String("m") || unit == QLatin1String("metres")
        || unit == QLatin1String("meters"))
        return Units::METRE;
    if (unit == QLatin1String("ft") || unit == QLatin1String("feet"))
        return Units::FOOT;
    return std::nullopt;
}

std::optional<Units::GravityUnit> gravityUnitOf(QString unit)
{
    // Blanks inside the unit do not count: m / s^2 reads as m/s^2. Micro is accepted as two
    // characters that look alike, the micro sign and the Greek letter mu.
    unit.remove(QLatin1Char(' '));
    if (unit == QLatin1String("mgal"))
        return Units::MGAL;
    if (unit == QLatin1String("m/s^2") || unit == QLatin1String("m/s2")
        || unit == QLatin1String("ms-2"))
        return Units::MPS2;
    if (unit == QLatin1String("ugal") || unit == QString(QChar(0xB5)) + QLatin1String("gal")
        || unit == QString(QChar(0x3BC)) + QLatin1String("gal"))
        return Units::UGAL;
    if (unit == QLatin1String("gu"))
        return Units::GU;
    return std::nullopt;
}

// Whether most of the line's cells are numbers (or no-data): a data line, not a header.
bool looksLikeData(const QVector<QStringRef>& cells, const ImportRecipe& r)
{
    // Cells without data count on neither side. The row L10, 500, 600, -4.1 has three numbers
    // against one word and is data; a header of names has no numbers. At least two numbers are
    // needed, so a title line with a single year in it does not pass.
    int numbers = 0;
    int words = 0;
    for (const QStringRef& c : cells) {
        double v = 0;
        switch (readCell(c, r, v)) {
        case Cell::Number:
            ++numbers;
            break;
        case Cell::NoData:
            break;
        case Cell::Bad:
            ++words;
            break;
        }
    }
    return numbers >= 2 && numbers >= words;
}

}

// Gives an empty list when the file is refused or cannot be opened; the guess then falls back to
// its defaults.
QStringList importFirstLines(const QString& path, int count)
{
    QFile f(path);
    if (ReadResult::checkFile(path).refused || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringList();
    return importFirstLines(f, count);
}

QStringList importFirstLines(QIODevice& content, int count)
{
    QStringList lines;
    // Starts from the beginning wherever the device stood, and does not put the position back
    // afterwards. A device that cannot seek gives no lines.
    if (!content.seek(0))
        return lines;
    // The lines as the reading takes them: cut at a fixed length, the rest of a long line would
    // look like a line of its own.
    LineReader in(content);
    // The same setting as in readDelimited, so that both cut the text into the same lines.
    in.setAnyLineEnd(true);
    QByteArray bytes;
    while (lines.size() < count && in.next(bytes))
        lines << QString::fromUtf8(bytes);
    return lines;
}

namespace {

// Enough lines for a header and a few data lines.
constexpr int guesslines = importguesslines;

}

ImportRecipe guessImportRecipe(const QString& path)
{
    return guessImportRecipeFromLines(importFirstLines(path, guesslines));
}

ImportRecipe guessImportRecipe(QIODevice& content)
{
    return guessImportRecipeFromLines(importFirstLines(content, guesslines));
}

ImportCell importCell(const QString& cell, const ImportRecipe& recipe)
{
    double v = 0;
    switch (readCell(QStringRef(&cell), recipe, v)) {
    case Cell::Number:
        return ImportCell::Number;
    case Cell::NoData:
        return ImportCell::NoData;
    case Cell::Bad:
        break;
    }
    return ImportCell::Bad;
}

// Follows the rule of readDelimited for a single cell: a number must be above 0, and an empty cell
// will do only where the measurement is missing too. Change the two together, or a cell accepted
// here is skipped in the reading.
bool importUncertaintyReads(const QString& cell, ImportCell measured, const ImportRecipe& recipe)
{
    double v = 0;
    switch (readCell(QStringRef(&cell), recipe, v)) {
    case Cell::Number:
        return v > 0;
    case Cell::NoData:
        return measured == ImportCell::NoData;
    case Cell::Bad:
        break;
    }
    return false;
}

// Up to count lines that the reading would take as data, uncut and in file order. Blank and
// comment lines are passed over before the header is counted, as in readDelimited, so they use up
// none of headerLines.
QStringList importDataLines(const QStringList& lines, const ImportRecipe& recipe, int count)
{
    QStringList data;
    int header = recipe.headerLines;
    for (const QString& l : lines) {
        if (data.size() >= count)
            break;
        if (isBlank(l) || isComment(l, recipe.commentPrefixes))
            continue;
        if (header > 0) {
            --header;
            continue;
        }
        data << l;
    }
    return data;
}

// The cells of the last header line, which is the one guessImport takes the names from. With no
// header lines in the recipe the list is empty.
QStringList importColumnNames(const QStringList& lines, const ImportRecipe& recipe)
{
    QString last;
    int header = recipe.headerLines;
    for (const QString& l : lines) {
        if (header == 0)
            break;
        if (isBlank(l) || isComment(l, recipe.commentPrefixes))
            continue;
        last = l;
        --header;
    }
    return last.isEmpty() ? QStringList() : splitImportLine(last, recipe);
}

ImportGuess guessImport(QStringList lines)
{
    ImportGuess guess;
    ImportRecipe& r = guess.recipe;
    // A byte order mark left on the first line would stick to the first column name, and roleOf
    // would not know that name.
    if (!lines.isEmpty() && lines.first().startsWith(byteordermark))
        lines.first().remove(0, 1);
    QStringList content;
    for (const QString& l : lines) {
        if (!isBlank(l) && !isComment(l, r.commentPrefixes))
            content << l;
    }
    if (content.isEmpty()) {
        // With nothing to go by, the recipe keeps its defaults and all four columns are reported
        // as not named.
        guess.unnamed = QStringList { "x", "y", "z", "gravity" };
        return guess;
    }

    // The delimiter that splits the last lines (the data, most likely) into the same number of
    // cells, two at least; tabs first, blanks last.
    const QStringList tail = content.mid(std::max(0, int(content.size()) - 20));
    r.delimiter = ImportRecipe::Blanks;
    for (ImportRecipe::Delimiter d :
        { ImportRecipe::Tab, ImportRecipe::Semicolon, ImportRecipe::Comma }) {
        // The order of the candidates decides when several fit. The row 100,5;200,5;3,1 splits
        // into three cells at semicolons and into four at commas; semicolons are tried first, so
        // the commas are left to be decimal ones.
        const int count = splitRefs(tail.first(), d).size();
        bool same = count >= 2;
        for (const QString& l : tail)
            same = same && splitRefs(l, d).size() == count;
        if (same) {
            r.delimiter = d;
            break;
        }
    }
    // A comma inside numbers, where it is not the delimiter, is a decimal comma.
    if (r.delimiter != ImportRecipe::Comma) {
        static const QRegularExpression comma(QStringLiteral("^[+-]?[0-9]+,[0-9]+$"));
        static const QRegularExpression point(QStringLiteral("^[+-]?[0-9]*\\.[0-9]+$"));
        bool commas = false, points = false;
        for (const QString& l : tail) {
            for (const QStringRef& c : splitRefs(l, r.delimiter)) {
                const QString t = cellText(c);
                commas = commas || comma.match(t).hasMatch();
                points = points || point.match(t).hasMatch();
            }
        }
        // One cell with a decimal point among these lines is enough to keep commas from being read
        // as decimal. This must be settled before the search for the first data line, because
        // looksLikeData would otherwise count 12,5 as a word.
        r.decimalComma = commas && !points;
    }

    // The lines before the first data line are the header; the last of them names the columns.
    int first = 0;
    while (first < content.size() && !looksLikeData(splitRefs(content[first], r.delimiter), r))
        ++first;
    // When no line looks like data, the text is taken to have no header. It also keeps
    // content[first] below within the list.
    if (first == content.size())
        first = 0;
    r.headerLines = first;

    // Empty until a column is found. A role filled from the header is not touched again when the
    // leftover columns are handed out.
    std::optional<int> x, y, z, value, line, station, uncertainty;
    bool geographic = false;
    std::optional<Units::DistanceUnit> positionunit, elevationunit;
    // Columns whose names say what they are, a second gravity among them: not left over.
    std::vector<int> rolenamed;
    if (first > 0) {
        const QVector<QStringRef> names = splitRefs(content[first - 1], r.delimiter);
        for (int i = 0; i < names.size(); ++i) {
            QString unit;
            const QString name = normalisedName(names[i].toString(), &unit);
            const Role role = roleOf(name);
            std::optional<int>* slot = nullptr;
            switch (role) {
            case Role::X:
                slot = &x;
                break;
            case Role::Y:
                slot = &y;
                break;
            case Role::Z:
                slot = &z;
                break;
            case Role::Value:
                slot = &value;
                break;
            case Role::Line:
                slot = &line;
                break;
            case Role::Station:
                slot = &station;
                break;
            case Role::Uncertainty:
                slot = &uncertainty;
                break;
            case Role::None:
                break;
            }
            // Noted before the test for a filled slot, so a second gravity column is kept from
            // being handed out later as x, y or z.
            if (slot)
                rolenamed.push_back(i);
            // The first column with a role keeps it.
            if (!slot || *slot)
                continue;
            *slot = i;
            if (role == Role::Value) {
                // An unknown or absent unit leaves the gravity unit of the recipe as it was.
                if (const auto g = gravityUnitOf(unit))
                    r.gravityUnit = *g;
            } else if (role == Role::X || role == Role::Y) {
                geographic = geographic || isGeographicName(name);
                // The first of x and y whose unit is known sets the unit for both.
                if (!positionunit)
                    positionunit = distanceUnitOf(unit);
            } else if (role == Role::Z) {
                elevationunit = distanceUnitOf(unit);
            }
        }
    }
    // A unit on the positions is that of the elevations too, unless they name their own; a unit
    // on the elevations alone is theirs (feet heights, UTM positions in metres).
    r.distanceUnit = positionunit.value_or(Units::METRE);
    // Stored only where it differs. With plain x and y and a column Elev_ft, positions are in
    // metres and elevationUnit is feet; with feet on the positions as well, it stays unset.
    if (elevationunit && *elevationunit != r.distanceUnit)
        r.elevationUnit = elevationunit;

    // What the names did not give goes to the number columns left over, in their order: x, y,
    // z and the value, or without z when one column is missing for it. The station ids and the
    // line are never taken for numbers.
    std::vector<int> numeric;
    // The leftover columns are judged by the first data line alone: one that is empty or holds a
    // marker there is not offered.
    const QVector<QStringRef> cells = splitRefs(content[first], r.delimiter);
    for (int i = 0; i < cells.size(); ++i) {
        double v = 0;
        const bool taken = std::find(rolenamed.begin(), rolenamed.end(), i) != rolenamed.end();
        if (!taken && readCell(cells[i], r, v) == Cell::Number)
            numeric.push_back(i);
    }
    std::vector<std::pair<std::optional<int>*, const char*>> missing;
    for (const auto& [slot, name] : { std::make_pair(&x, "x"), std::make_pair(&y, "y"),
             std::make_pair(&z, "z"), std::make_pair(&value, "gravity") }) {
        if (!*slot) {
            missing.push_back({ slot, name });
            // Lists what the header did not name, whether or not a leftover column is found for it
            // below.
            guess.unnamed << QLatin1String(name);
        }
    }
    // Say the header is stn, a, b, c and the first row 7, 100, 200, 5.1. Only stn is known, so
    // columns 1 to 3 are left for four roles. Dropping z gives x = 1, y = 2 and the value = 3;
    // without this step z would take column 3 and the value would have none.
    if (numeric.size() < missing.size() && !z) {
        missing.erase(std::find_if(
            missing.begin(), missing.end(), [&](const auto& m) { return m.first == &z; }));
    }
    for (size_t k = 0; k < missing.size() && k < numeric.size(); ++k)
        *missing[k].first = numeric[k];
    // Defaults for what is still open: x in column 0, y in column 1, and -1 for a column that is
    // not there. The value falls to the column after the rightmost position, which is 2 for x = 0,
    // y = 1 and no z.
    r.xColumn = x.value_or(0);
    r.yColumn = y.value_or(1);
    r.zColumn = z.value_or(-1);
    r.valueColumn = value.value_or(std::max({ 0, r.xColumn, r.yColumn, r.zColumn }) + 1);
    r.lineColumn = line.value_or(-1);
    r.stationColumn = station.value_or(-1);
    r.uncertaintyColumn = uncertainty.value_or(-1);

    // Degrees, as far as the first lines go: read as they are, with no projection.
    if (geographic) {
        // The header names only suggest degrees; the numbers must agree. One row such as 512000,
        // 5400000 ends the loop with false. Rows whose cells are absent or no numbers have no say.
        for (int k = first; k < content.size() && geographic; ++k) {
            const QVector<QStringRef> c = splitRefs(content[k], r.delimiter);
            double lon = 0, lat = 0;
            if (r.xColumn < c.size() && r.yColumn < c.size()
                && readCell(c[r.xColumn], r, lon) == Cell::Number
                && readCell(c[r.yColumn], r, lat) == Cell::Number)
                geographic = std::abs(lon) <= 360 && std::abs(lat) <= 90;
        }
        guess.geographic = geographic;
    }
    return guess;
}

ImportRecipe guessImportRecipeFromLines(QStringList lines)
{
    return guessImport(std::move(lines)).recipe;
}

// Cells as text of their own, without quotes and outer blanks, so they stay valid when the line is
// gone. The maximum works as in splitRefs, and a negative one sets no limit.
QStringList splitImportLine(const QString& line, const ImportRecipe& recipe, int maximum)
{
    QStringList cells;
    for (const QStringRef& c : splitRefs(line, recipe.delimiter, maximum))
        cells << cellText(c);
    return cells;
}

DelimitedData readDelimited(QIODevice& device, const ImportRecipe& r)
{
    // A file full of bad lines says so for the first of them and counts the rest.
    constexpr int messagelimit = 1000;
    DelimitedData data;
    // Counts the skipped line in any case, but keeps its message only up to the limit, so the
    // count can exceed the list of messages.
    auto skip = [&](int number, const QString& why) {
        ++data.linesskipped;
        if (data.messages.size() < messagelimit)
            data.messages << QStringLiteral("line %1: %2; line skipped.").arg(number).arg(why);
    };
    // Maps a line's name to its index in data.lines. An index stays right when the vector grows
    // and moves its elements, where a pointer would not.
    QHash<QString, int> groups;
    // Lines skipped by the line they belong to, for lines that give no station as well.
    QHash<QString, int> skippedof;
    // The highest column in use; unused ones are -1 and do not raise it. With the value in column
    // 5 as the highest, a row needs six cells, and splitRefs stops after the sixth.
    const int needed = std::max({ r.xColumn, r.yColumn, r.zColumn, r.valueColumn, r.lineColumn,
        r.stationColumn, r.uncertaintyColumn });
    LineReader in(device);
    in.setAnyLineEnd(true);
    int toolong = 0;
    int header = r.headerLines;
    const double nodata = ObservationSet::nodata;
    QByteArray bytes;
    while (in.next(bytes)) {
        const int number = int(in.lineNumber());
        // Progress is reported once per linesperstep lines. A false answer cancels: the loop ends,
        // and what was read so far stays in data with cancelled set.
        if (number % ProgressSink::linesperstep == 0
            && !ProgressSink::report(in.position(), device.size())) {
            data.cancelled = true;
            break;
        }
        if (in.isTooLong()) {
            skip(number, QStringLiteral("the line is longer than %1 bytes").arg(in.limit()));
            // Skipped before its line name could be read, so it is counted apart from the skips of
            // a particular line.
            ++data.skippedunassigned;
            ++toolong;
            continue;
        }
        const QString line = QString::fromUtf8(bytes);
        if (isBlank(line) || isComment(line, r.commentPrefixes))
            continue;
        if (header > 0) {
            --header;
            continue;
        }
        const QVector<QStringRef> cells = splitRefs(line, r.delimiter, needed);
        // Fewer cells than the highest column needs. Past this test the cells can be indexed by
        // the recipe's columns without a further check.
        if (needed >= cells.size()) {
            skip(number,
                QStringLiteral("%1 columns expected, %2 found").arg(needed + 1).arg(cells.size()));
            ++data.skippedunassigned;
            continue;
        }
        // Without a line column the key stays empty, and all stations gather in one ImportedLine.
        QString key;
        if (r.lineColumn >= 0) {
            key = cellText(cells[r.lineColumn]);
            // Stations of other lines are passed over silently: they are not errors and do not
            // count as skipped.
            if (!r.lineValue.isEmpty() && key != r.lineValue)
                continue;
        }
        // Books a skip under the station's own line as well. It captures key, so it has its place
        // after the key is read.
        const auto skipOfLine = [&](const QString& why) {
            skip(number, why);
            ++skippedof[key];
        };
        double c[3] = { 0, 0, 0 };
        const int columns[3] = { r.xColumn, r.yColumn, r.zColumn };
        const char* names[3] = { "x", "y", "z" };
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            // A column of -1 leaves the coordinate at 0. A column that exists must hold a number:
            // an empty or no-data cell there skips the station, unlike one in the value column.
            if (columns[k] < 0)
                continue;
            if (readCell(cells[columns[k]], r, c[k]) != Cell::Number) {
                skipOfLine(
                    QStringLiteral("%1 is not a number (\"%2\")")
                        .arg(QLatin1String(names[k]), cellText(cells[columns[k]]).left(100)));
                ok = false;
            }
        }
        if (!ok)
            continue;
        double g = 0;
        const Cell gravity = readCell(cells[r.valueColumn], r, g);
        if (gravity == Cell::Bad) {
            skipOfLine(QStringLiteral("the value is not a number (\"%1\")")
                           .arg(cellText(cells[r.valueColumn]).left(100)));
            continue;
        }
        // Positions and elevations convert separately. The range test below works on the converted
        // metres: 3e8 ft is 9.144e7 m and passes, while 3e8 m is skipped.
        const double tosi = r.distanceUnit == Units::FOOT ? 0.3048 : 1.0;
        const double ztosi = r.zUnit() == Units::FOOT ? 0.3048 : 1.0;
        const Point p(c[0] * tosi, c[1] * tosi, c[2] * ztosi);
        const double value = gravity == Cell::NoData ? nodata : importGravityToSi(g, r.gravityUnit);
        if (!(std::abs(p.x) <= ObservationSet::maxcoordinate
                && std::abs(p.y) <= ObservationSet::maxcoordinate
                && std::abs(p.z) <= ObservationSet::maxcoordinate)) {
            skipOfLine(QStringLiteral("a coordinate is out of range (more than 1e8 m)"));
            continue;
        }
        // A station without a measurement carries the nodata value, which is exempt from the range
        // test.
        if (value != nodata && !(std::abs(value) <= ObservationSet::maxgravity)) {
            skipOfLine(QStringLiteral("the value is out of range (more than 1000 m/s^2)"));
            continue;
        }
        // A measurement weighs by 1/sigma^2 in a fit: a sigma that is not a positive number
        // would weigh it infinitely or not at all. A station without a measurement needs none.
        double sigma = 0;
        if (r.uncertaintyColumn >= 0) {
            const Cell cell = readCell(cells[r.uncertaintyColumn], r, sigma);
            // Three outcomes: a positive number is converted with the unit of the values, so 0.02
            // mGal becomes 2e-7; an empty cell beside a missing value gives 0; anything else, a
            // measurement without an uncertainty included, skips the station.
            if (cell == Cell::Number && sigma > 0)
                sigma = importGravityToSi(sigma, r.gravityUnit);
            else if (cell == Cell::NoData && value == nodata)
                sigma = 0;
            else {
                skipOfLine(QStringLiteral("the uncertainty is not a positive number (\"%1\")")
                               .arg(cellText(cells[r.uncertaintyColumn]).left(100)));
                continue;
            }
        }
        // Lines are kept in the order of their first station, and their stations need not be
        // adjacent: rows of L10, L20 and L10 again give two entries, the first with two stations.
        auto it = groups.constFind(key);
        if (it == groups.constEnd()) {
            it = groups.insert(key, int(data.lines.size()));
            data.lines.push_back(ImportedLine { key, {}, {}, {}, {}, 0 });
        }
        ImportedLine& target = data.lines[size_t(*it)];
        // The lists of a line run in parallel, with one entry per station. They are filled only
        // after the last test that can skip a row, so they cannot get out of step. Station names
        // and uncertainties stay empty when the recipe has no column for them.
        target.points.push_back(p);
        target.values.push_back(value);
        if (r.stationColumn >= 0)
            target.stations.append(cellRef(cells[r.stationColumn]));
        if (r.uncertaintyColumn >= 0)
            target.uncertainties.push_back(sigma);
        ++data.linesread;
    }
    // With 1200 lines skipped there are 1000 messages, and this adds one for the other 200.
    if (data.linesskipped > data.messages.size())
        data.messages << QStringLiteral("%1 further lines skipped.")
                             .arg(data.linesskipped - data.messages.size());
    // The skips of a line reach the caller this way only if at least one of its stations was read;
    // the others remain in the total.
    for (ImportedLine& l : data.lines)
        l.skipped = skippedof.value(l.line);
    // The reasons go from the most specific to the general one: a chosen line that was not found,
    // then lines that were too long when nothing else was skipped, then no usable row.
    if (data.lines.empty())
        data.refusal = !r.lineValue.isEmpty()
            ? QStringLiteral("it holds no station of line %1").arg(r.lineValue)
            : toolong > 0 && toolong == data.linesskipped
            ? QStringLiteral("its lines are longer than %1 bytes").arg(in.limit())
            : QStringLiteral("it holds no line with numbers in the chosen columns");
    return data;
}

bool isNativeObservationFile(const QString& path)
{
    // Not text at all: the native reader refuses it with its reason.
    QFile f(path);
    if (ReadResult::checkFile(path).refused || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    return isNativeObservationFile(f);
}

// Decides between the native reader and the delimited import. Content that is not plain text also
// gives true, and so goes to the native reader. The device's position is moved and not put back;
// its text mode is restored, as the line reading further down uses the same device.
bool isNativeObservationFile(QIODevice& content)
{
    // The head as it is on disk, carriage returns and all.
    const bool textmode = content.isTextModeEnabled();
    content.setTextModeEnabled(false);
    const QByteArray head = content.seek(0) ? content.read(4096) : QByteArray();
    content.setTextModeEnabled(textmode);
    QTextCodec::ConverterState state;
    const QString text
        = QTextCodec::codecForName("UTF-8")->toUnicode(head.constData(), head.size(), &state);
    // A character cut in two at the end of the 4096 bytes is held back in the state and not
    // counted as invalid, so long UTF-8 text passes.
    if (head.contains('\0') || state.invalidChars > 0)
        return true;
    // Control characters are looked for in the first line alone; tab and carriage return are
    // normal there.
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            break;
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t')
            && c != QLatin1Char('\r'))
            return true;
    }
    const QStringList lines = importFirstLines(content, 21);
    auto fourNumbers = [](const QString& line) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 4)
            return false;
        for (const QString& v : f) {
            bool ok = false;
            v.toDouble(&ok);
            if (!ok)
                return false;
        }
        return true;
    };
    if (lines.isEmpty())
        return true;
    // A first line that is itself four numbers separated by tabs means the file is not a native
    // one, whatever follows.
    if (fourNumbers(lines.first()))
        return false;
    // A file of the program's own with a few bad lines is still one: it is read as before, and
    // its bad lines are skipped and reported.
    int data = 0, native = 0;
    // Judges up to 20 lines after the first. Half of them is enough: 10 good lines of 20 give
    // true, 9 give false. With no further lines both counts are 0 and the result is true.
    for (int i = 1; i < lines.size(); ++i) {
        if (isBlank(lines[i]))
            continue;
        ++data;
        if (fourNumbers(lines[i]))
            ++native;
    }
    return 2 * native >= data;
}

QString importedSetName(const QString& path, const QString& line)
{
    const QString file = QFileInfo(path).fileName();
    if (line.isEmpty())
        return file;
    // A line number reads as a line's name: "lines.dat L10".
    bool number = false;
    line.toLongLong(&number);
    return file + (number ? QStringLiteral(" L") : QStringLiteral(" ")) + line;
}

std::vector<ObservationSet*> importObservationSets(
    const QString& path, const ImportRecipe& recipe, ModelDocument* document)
{
    // Without a line column, or with one line chosen, a single set holds the result. A line column
    // with no line chosen asks for one set per line.
    if (recipe.lineColumn < 0 || !recipe.lineValue.isEmpty())
        return { new ObservationSet(path, recipe, document) };
    return ObservationSet::importEachLine(path, nullptr, recipe, document);
}

std::vector<ObservationSet*> importObservationSets(
    const QString& path, QIODevice& content, const ImportRecipe& recipe, ModelDocument* document)
{
    if (recipe.lineColumn < 0 || !recipe.lineValue.isEmpty())
        return { new ObservationSet(path, content, recipe, document) };
    // Passes the open content along, where the variant with a path alone passes a null pointer.
    return ObservationSet::importEachLine(path, &content, recipe, document);
}
