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
    return delimiter == o.delimiter && headerLines == o.headerLines
        && decimalComma == o.decimalComma && commentPrefixes == o.commentPrefixes
        && xColumn == o.xColumn && yColumn == o.yColumn && zColumn == o.zColumn
        && valueColumn == o.valueColumn && lineColumn == o.lineColumn
        && noDataMarkers == o.noDataMarkers && gravityUnit == o.gravityUnit
        && distanceUnit == o.distanceUnit && lineValue == o.lineValue;
}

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

// The cells as views into the line; quotes are left on and taken off by cellText.
QVector<QStringRef> splitRefs(const QString& line, ImportRecipe::Delimiter d)
{
    QVector<QStringRef> cells;
    const int n = line.size();
    if (d == ImportRecipe::Blanks) {
        int i = 0;
        while (i < n) {
            while (i < n && line.at(i).isSpace())
                ++i;
            if (i >= n)
                break;
            const int start = i;
            bool quoted = false;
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
        }
    }
    cells.append(line.midRef(start, n - start));
    return cells;
}

QString cellText(const QStringRef& cell)
{
    QStringRef t = cell.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2).trimmed();
    return t.toString();
}

enum class Cell { Number, NoData, Bad };

// A cell's number in the recipe's format; no-data cells are empty or one of the markers.
Cell readCell(const QStringRef& cell, const ImportRecipe& r, double& value)
{
    QStringRef t = cell.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2).trimmed();
    if (t.isEmpty())
        return Cell::NoData;
    for (const QString& marker : r.noDataMarkers) {
        if (t == marker)
            return Cell::NoData;
    }
    bool ok = false;
    if (r.decimalComma) {
        QString s = t.toString();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        value = s.toDouble(&ok);
    } else {
        value = t.toDouble(&ok);
    }
    if (!ok || !std::isfinite(value))
        return Cell::Bad;
    return Cell::Number;
}

// Header names, lower case, without units in brackets and without quotes or separators.
QString normalisedName(const QString& cell, QString* unit)
{
    QString t = cell.trimmed().toLower();
    t.remove(QLatin1Char('"'));
    static const QRegularExpression bracket(QStringLiteral("[\\(\\[]([^\\)\\]]*)[\\)\\]]"));
    const QRegularExpressionMatch m = bracket.match(t);
    if (m.hasMatch()) {
        if (unit)
            *unit = m.captured(1).trimmed();
        t.remove(m.capturedStart(), m.capturedLength());
    }
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t.simplified();
}

enum class Role { None, X, Y, Z, Value, Line };

Role roleOf(const QString& name)
{
    static const QStringList x { "x", "easting", "east", "e" };
    static const QStringList y { "y", "northing", "north", "n" };
    static const QStringList z { "z", "elevation", "elev", "height", "h", "alt", "altitude" };
    static const QStringList value { "gravity", "grav", "g", "gobs", "obs", "bouguer", "cba", "sba",
        "faa", "free air", "freeair", "anomaly" };
    static const QStringList line { "line", "line id", "lineid", "profile", "track" };
    if (x.contains(name))
        return Role::X;
    if (y.contains(name))
        return Role::Y;
    if (z.contains(name))
        return Role::Z;
    if (line.contains(name))
        return Role::Line;
    if (value.contains(name))
        return Role::Value;
    // "Bouguer anomaly", "free air anomaly", "observed gravity".
    for (const char* word : { "bouguer", "free air", "anomaly", "gravity" }) {
        if (name.contains(QLatin1String(word)))
            return Role::Value;
    }
    return Role::None;
}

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
    if (!content.seek(0))
        return lines;
    QTextStream in(&content);
    in.setCodec("UTF-8");
    // A line is looked at only up to 4096 characters.
    while (!in.atEnd() && lines.size() < count)
        lines << in.readLine(4096);
    if (!lines.isEmpty() && lines.first().startsWith(byteordermark))
        lines.first().remove(0, 1);
    return lines;
}

namespace {

// Enough lines for a header and a few data lines.
constexpr int guesslines = 100;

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

ImportRecipe guessImportRecipeFromLines(QStringList lines)
{
    ImportRecipe r;
    if (!lines.isEmpty() && lines.first().startsWith(byteordermark))
        lines.first().remove(0, 1);
    QStringList content;
    for (const QString& l : lines) {
        if (!isBlank(l) && !isComment(l, r.commentPrefixes))
            content << l;
    }
    if (content.isEmpty())
        return r;

    // The delimiter that splits the last lines (the data, most likely) into the same number of
    // cells, two at least; tabs first, blanks last.
    const QStringList tail = content.mid(std::max(0, int(content.size()) - 20));
    r.delimiter = ImportRecipe::Blanks;
    for (ImportRecipe::Delimiter d :
        { ImportRecipe::Tab, ImportRecipe::Semicolon, ImportRecipe::Comma }) {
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
        r.decimalComma = commas && !points;
    }

    // The lines before the first data line are the header; the last of them names the columns.
    int first = 0;
    while (first < content.size() && !looksLikeData(splitRefs(content[first], r.delimiter), r))
        ++first;
    if (first == content.size())
        first = 0;
    r.headerLines = first;

    std::optional<int> x, y, z, value, line;
    if (first > 0) {
        const QVector<QStringRef> names = splitRefs(content[first - 1], r.delimiter);
        for (int i = 0; i < names.size(); ++i) {
            QString unit;
            const QString name = normalisedName(names[i].toString(), &unit);
            std::optional<int>* slot = nullptr;
            switch (roleOf(name)) {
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
            case Role::None:
                break;
            }
            if (!slot || *slot)
                continue;
            *slot = i;
            const Role role = roleOf(name);
            if (role == Role::Value) {
                if (const auto g = gravityUnitOf(unit))
                    r.gravityUnit = *g;
            } else if (role == Role::X || role == Role::Y || role == Role::Z) {
                if (const auto d = distanceUnitOf(unit))
                    r.distanceUnit = *d;
            }
        }
    }
    if (x && y && value) {
        r.xColumn = *x;
        r.yColumn = *y;
        r.zColumn = z ? *z : -1;
        r.valueColumn = *value;
        r.lineColumn = line ? *line : -1;
        return r;
    }
    // No usable header: the first numeric columns of the first data line.
    std::vector<int> numeric;
    const QVector<QStringRef> cells = splitRefs(content[first], r.delimiter);
    for (int i = 0; i < cells.size(); ++i) {
        double v = 0;
        if (readCell(cells[i], r, v) == Cell::Number)
            numeric.push_back(i);
    }
    if (numeric.size() >= 4) {
        r.xColumn = numeric[0];
        r.yColumn = numeric[1];
        r.zColumn = numeric[2];
        r.valueColumn = numeric[3];
    } else if (numeric.size() == 3) {
        r.xColumn = numeric[0];
        r.yColumn = numeric[1];
        r.zColumn = -1;
        r.valueColumn = numeric[2];
    }
    r.lineColumn = line ? *line : -1;
    return r;
}

QStringList splitImportLine(const QString& line, const ImportRecipe& recipe)
{
    QStringList cells;
    for (const QStringRef& c : splitRefs(line, recipe.delimiter))
        cells << cellText(c);
    return cells;
}

DelimitedData readDelimited(QIODevice& device, const ImportRecipe& r)
{
    // A file full of bad lines says so for the first of them and counts the rest.
    constexpr int messagelimit = 1000;
    DelimitedData data;
    auto skip = [&](int number, const QString& why) {
        ++data.linesskipped;
        if (data.messages.size() < messagelimit)
            data.messages << QStringLiteral("line %1: %2; line skipped.").arg(number).arg(why);
    };
    QHash<QString, int> groups;
    const int needed = std::max({ r.xColumn, r.yColumn, r.zColumn, r.valueColumn, r.lineColumn });
    LineReader in(device);
    int header = r.headerLines;
    const double nodata = ObservationSet::nodata;
    QByteArray bytes;
    while (in.next(bytes)) {
        const int number = int(in.lineNumber());
        if (number % ProgressSink::linesperstep == 0
            && !ProgressSink::report(device.pos(), device.size())) {
            data.cancelled = true;
            break;
        }
        if (in.isTooLong()) {
            skip(number, QStringLiteral("the line is longer than %1 bytes").arg(in.limit()));
            continue;
        }
        const QString line = QString::fromUtf8(bytes);
        if (isBlank(line) || isComment(line, r.commentPrefixes))
            continue;
        if (header > 0) {
            --header;
            continue;
        }
        const QVector<QStringRef> cells = splitRefs(line, r.delimiter);
        if (needed >= cells.size()) {
            skip(number,
                QStringLiteral("%1 columns expected, %2 found").arg(needed + 1).arg(cells.size()));
            continue;
        }
        QString key;
        if (r.lineColumn >= 0) {
            key = cellText(cells[r.lineColumn]);
            if (!r.lineValue.isEmpty() && key != r.lineValue)
                continue;
        }
        double c[3] = { 0, 0, 0 };
        const int columns[3] = { r.xColumn, r.yColumn, r.zColumn };
        const char* names[3] = { "x", "y", "z" };
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            if (columns[k] < 0)
                continue;
            if (readCell(cells[columns[k]], r, c[k]) != Cell::Number) {
                skip(number,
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
            skip(number,
                QStringLiteral("the value is not a number (\"%1\")")
                    .arg(cellText(cells[r.valueColumn]).left(100)));
            continue;
        }
        const double tosi = r.distanceUnit == Units::FOOT ? 0.3048 : 1.0;
        const Point p(c[0] * tosi, c[1] * tosi, c[2] * tosi);
        const double value = gravity == Cell::NoData ? nodata : importGravityToSi(g, r.gravityUnit);
        if (!(std::abs(p.x) <= ObservationSet::maxcoordinate
                && std::abs(p.y) <= ObservationSet::maxcoordinate
                && std::abs(p.z) <= ObservationSet::maxcoordinate)) {
            skip(number, QStringLiteral("a coordinate is out of range (more than 1e8 m)"));
            continue;
        }
        if (value != nodata && !(std::abs(value) <= ObservationSet::maxgravity)) {
            skip(number, QStringLiteral("the value is out of range (more than 1000 m/s^2)"));
            continue;
        }
        auto it = groups.constFind(key);
        if (it == groups.constEnd()) {
            it = groups.insert(key, int(data.lines.size()));
            data.lines.push_back(ImportedLine { key, {}, {} });
        }
        ImportedLine& target = data.lines[size_t(*it)];
        target.points.push_back(p);
        target.values.push_back(value);
        ++data.linesread;
    }
    if (data.linesskipped > data.messages.size())
        data.messages << QStringLiteral("%1 further lines skipped.")
                             .arg(data.linesskipped - data.messages.size());
    if (data.lines.empty())
        data.refusal = !r.lineValue.isEmpty()
            ? QStringLiteral("it holds no station of line %1").arg(r.lineValue)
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
    if (head.contains('\0') || state.invalidChars > 0)
        return true;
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
    if (fourNumbers(lines.first()))
        return false;
    // A file of the program's own with a few bad lines is still one: it is read as before, and
    // its bad lines are skipped and reported.
    int data = 0, native = 0;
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
    std::vector<ObservationSet*> sets;
    if (recipe.lineColumn < 0 || !recipe.lineValue.isEmpty()) {
        sets.push_back(new ObservationSet(path, recipe, document));
        return sets;
    }
    // One set per line: the lines are found by one reading, and each set reads its own.
    QFile f(path);
    if (ReadResult::checkFile(path).refused || !f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        sets.push_back(new ObservationSet(path, recipe, document));
        return sets;
    }
    const DelimitedData data = readDelimited(f, recipe);
    if (data.lines.empty()) {
        sets.push_back(new ObservationSet(path, recipe, document));
        return sets;
    }
    for (const ImportedLine& line : data.lines) {
        ImportRecipe one = recipe;
        one.lineValue = line.line;
        sets.push_back(new ObservationSet(path, one, document));
    }
    return sets;
}

std::vector<ObservationSet*> importObservationSets(
    const QString& path, QIODevice& content, const ImportRecipe& recipe, ModelDocument* document)
{
    std::vector<ObservationSet*> sets;
    if (recipe.lineColumn < 0 || !recipe.lineValue.isEmpty()) {
        sets.push_back(new ObservationSet(path, content, recipe, document));
        return sets;
    }
    const DelimitedData data = content.seek(0) ? readDelimited(content, recipe) : DelimitedData();
    if (data.lines.empty()) {
        sets.push_back(new ObservationSet(path, content, recipe, document));
        return sets;
    }
    for (const ImportedLine& line : data.lines) {
        ImportRecipe one = recipe;
        one.lineValue = line.line;
        sets.push_back(new ObservationSet(path, content, one, document));
    }
    return sets;
}
