#include "project/projectfile.h"
#include "model/bodylimits.h"
#include "model/displayname.h"
#include "model/linereader.h"
#include "model/readresult.h"
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A finite number in C-locale notation; "nan" and "inf" would poison every sum downstream.
bool parseDouble(const QString& text, double& value)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parseInt(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

// A unit as the file stores it: one of the two values of its Units enum. Any other integer
// would be read as a wrong conversion, or shown as no entry by the unit boxes.
bool parseUnit(const QString& text, int& value)
{
    int v = 0;
    if (!parseInt(text, v) || v < 0 || v > 1)
        return false;
    value = v;
    return true;
}

// The most fields a record has (a cross section: its keyword and 14 values) and one more: a line
// is split no further, so that a line of a million tabs is known to be too long at once.
constexpr int mostfields = 16;

QString tooLongMessage(const LineReader& in)
{
    return QStringLiteral("\tLine %1 is longer than %2 bytes; it is skipped.")
        .arg(in.lineNumber())
        .arg(in.limit());
}

const QString keptunread = QStringLiteral(
    "\tThe record is kept unread and written back unchanged when the project is saved.");

// The line after a set record that takes the set out of the best fit.
const QString bestfitkeyword = QStringLiteral("ObservationSetBestFit");
const QString sectionviewkeyword = QStringLiteral("CrossSectionView");
const QString strikekeyword = QStringLiteral("PolygonPrismStrike");
const QString importkeyword = QStringLiteral("ObservationSetImport");
const char* const delimiterwords[] = { "comma", "semicolon", "tab", "blanks" };

// The recipe line of an imported set; false when it does not read.
bool readRecipe(const QStringList& f, ImportRecipe& r)
{
    if (f.size() != 14)
        return false;
    int d = -1;
    for (int k = 0; k < 4; ++k) {
        if (f[1] == QLatin1String(delimiterwords[k]))
            d = k;
    }
    int header = 0, columns[5] = { 0, 0, 0, 0, 0 }, gravity = 0, distance = 0;
    bool ok = d >= 0 && parseInt(f[2], header) && header >= 0
        && (f[3] == QLatin1String("true") || f[3] == QLatin1String("false"));
    for (int k = 0; k < 5 && ok; ++k)
        ok = parseInt(f[4 + k], columns[k]) && columns[k] >= (k == 2 || k == 4 ? -1 : 0);
    ok = ok && parseInt(f[9], gravity) && gravity >= 0 && gravity <= Units::GU
        && parseInt(f[10], distance) && distance >= 0 && distance <= Units::FOOT;
    if (!ok)
        return false;
    r.delimiter = ImportRecipe::Delimiter(d);
    r.headerLines = header;
    r.decimalComma = f[3] == QLatin1String("true");
    r.xColumn = columns[0];
    r.yColumn = columns[1];
    r.zColumn = columns[2];
    r.valueColumn = columns[3];
    r.lineColumn = columns[4];
    r.gravityUnit = Units::GravityUnit(gravity);
    r.distanceUnit = Units::DistanceUnit(distance);
    r.commentPrefixes = f[11].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    r.noDataMarkers = f[12].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    r.lineValue = f[13];
    return true;
}

const QString forgotend = QStringLiteral("Don't forget that your vertex list should end with a "
                                         "single line that says \"endvertices\".");

// How a kind's record is checked. The texts are the program's own, quirks included: the prism's
// count message has no leading tab, the cylinder's density and centre messages no colon.
struct BodyFormat
{
    int parameters;
    QString countmessage;
    QString densitymessage;
    QString centermessage;
};

BodyFormat bodyFormat(BodyKind kind)
{
    const QString density = QStringLiteral(": Density could not be converted to double.");
    const QString center = QStringLiteral(": Center coordinate could not be converted to doubles.");
    switch (kind) {
    case BodyKind::Sphere:
        return { 9,
            QStringLiteral("\tSphereItem must have 9 parameters. This item could not be added."),
            density, center };
    case BodyKind::Cylinder:
        return { 10,
            QStringLiteral("\tCylinderItem must have 10 parameters. This item could not be added."),
            QStringLiteral(" Density could not be converted to double."),
            QStringLiteral("Center coordinate could not be converted to doubles.") };
    case BodyKind::PolygonPrism:
        return { 9,
            QStringLiteral(
                "PolygonPrismItem must have 9 parameters. This item could not be added."),
            density, center };
    case BodyKind::Cloud:
        return { 10,
            QStringLiteral("\tCloudItem must have 10 parameters. This item could not be added."),
            density, center };
    }
    return {};
}

bool bodyKindOf(const QString& keyword, BodyKind& kind)
{
    for (BodyKind k :
        { BodyKind::Sphere, BodyKind::Cylinder, BodyKind::PolygonPrism, BodyKind::Cloud }) {
        if (keyword == bodyKeyword(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

// The fields of one body record, each value checked with its message under the body's prefix.
class BodyFields
{
public:
    BodyFields(const QStringList& f, const QString& prefix)
        : f(f)
        , prefix(prefix)
    {
    }

    double number(int i, const QString& message, QStringList& log) const
    {
        double v = 0;
        if (parseDouble(f[i], v))
            return v;
        log << prefix + message;
        return 0;
    }

    // The centre is set once, from all three coordinates, or to the origin when one fails.
    Point center(int first, const QString& message, QStringList& log) const
    {
        double x = 0, y = 0, z = 0;
        if (parseDouble(f[first], x) && parseDouble(f[first + 1], y)
            && parseDouble(f[first + 2], z))
            return Point(x, y, z);
        log << prefix + message;
        return Point(0, 0, 0);
    }

private:
    const QStringList& f;
    const QString prefix;
};

// The vertex lines after a prism record, up to "endvertices" or the end of the file. They are
// read here, so they are not logged as lines.
std::vector<Point> readVertices(LineReader& in, const QString& prefix, QStringList& log)
{
    std::vector<Point> vertices;
    QByteArray bytes;
    while (in.next(bytes)) {
        if (in.isTooLong())
            log << tooLongMessage(in);
        const QString line = LineReader::localText(bytes);
        if (line == QLatin1String("endvertices"))
            return vertices;
        const QStringList f = LineReader::fieldList(line, QLatin1Char('\t'), 3);
        if (f.size() != 3) {
            log << prefix
                    + QStringLiteral(":Vertex could not be read. Vertices must be formatted like "
                                     "this: \"vertex[tab]x[tab]z\".  ")
                    + forgotend;
        } else if (f[0] != QLatin1String("vertex")) {
            log << prefix + QStringLiteral(": vertex keyword expected. ") + forgotend;
        } else {
            double x = 0, y = 0;
            if (parseDouble(f[1], x) && parseDouble(f[2], y))
                vertices.emplace_back(x, y, 0);
            else
                log << prefix + QStringLiteral(": Vertex could not be converted to doubles.");
        }
    }
    // A file cut short still gives the prism the outline read so far.
    log << prefix
            + QStringLiteral(
                ": the file ended before \"endvertices\"; the prism keeps the %1 vertices read.")
                  .arg(vertices.size());
    return vertices;
}

// A strike limit: a number, or "inf" / "-inf" for an end that is not there.
bool parseLimit(const QString& text, double& value)
{
    if (text == QLatin1String("inf") || text == QLatin1String("-inf")) {
        value = text.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                  : std::numeric_limits<double>::infinity();
        return true;
    }
    return parseDouble(text, value);
}

// The strike line after a prism's vertices; unreadable limits leave the prism without ends.
void readStrike(const QStringList& f, QStringList& log, BodyRecord& prism)
{
    double from = 0, to = 0;
    if (f.size() == 3 && parseLimit(f[1], from) && parseLimit(f[2], to) && from < to) {
        prism.strikefrom = from;
        prism.striketo = to;
        return;
    }
    log << QStringLiteral("\t%1 %2: the strike limits could not be read; the prism stays "
                          "infinitely long.")
               .arg(strikekeyword, prism.name);
}

// Why the body's values are beyond the limits, or an empty text.
QString outOfLimits(const BodyRecord& body)
{
    const auto beyond = [](double v, double limit) { return !(std::abs(v) <= limit); };
    const Point& c = body.center;
    if (beyond(c.x, BodyLimits::length) || beyond(c.y, BodyLimits::length)
        || beyond(c.z, BodyLimits::length))
        return QStringLiteral("a centre coordinate is beyond 1e15 m");
    if (beyond(body.radius, BodyLimits::length))
        return QStringLiteral("the radius is beyond 1e15 m");
    for (const Point& v : body.vertices) {
        if (beyond(v.x, BodyLimits::length) || beyond(v.y, BodyLimits::length))
            return QStringLiteral("a vertex is beyond 1e15 m");
    }
    if (beyond(body.density, BodyLimits::density))
        return QStringLiteral("the density is beyond 1e15 kg/m^3");
    if (beyond(body.pointmass, BodyLimits::pointmass))
        return QStringLiteral("the point mass is beyond 1e30 kg");
    return QString();
}

enum class BodyRead { Read, WrongCount, OutOfLimits };

// Reads a body record; with the count message in log when its fields do not fit, with the reason
// when its values are beyond the limits.
BodyRead readBody(
    BodyKind kind, const QStringList& f, LineReader& in, QStringList& log, BodyRecord& body)
{
    const BodyFormat format = bodyFormat(kind);
    if (f.size() != format.parameters + 1) {
        log << format.countmessage;
        return BodyRead::WrongCount;
    }
    // A name from a file may be megabytes long; every message about the record repeats the prefix.
    const QString prefix
        = QLatin1Char('\t') + bodyKeyword(kind) + QLatin1Char(' ') + DisplayName::inLog(f[1]);
    const BodyFields fields(f, prefix);
    body.kind = kind;
    body.name = DisplayName::capped(f[1]);
    if (body.name.size() < f[1].size())
        log << prefix
                + QStringLiteral(": name cut to %1 characters (it had %2).")
                      .arg(body.name.size())
                      .arg(f[1].size());
    body.active = f[2] == QLatin1String("true");
    body.visible = f[3] == QLatin1String("true");
    QColor color;
    color.setNamedColor(f[4]);
    if (color.isValid()) {
        body.color = f[4];
    } else {
        body.color = QStringLiteral("#aaaaaa");
        log << prefix + QStringLiteral(": Color could not be parsed.");
    }

    const QString azimuth = QStringLiteral(": Azimuth could not be converted to double.");
    const QString radius = QStringLiteral(": Radius could not be converted to double.");
    auto solid = [&]() {
        body.density = fields.number(5, format.densitymessage, log);
        body.center = fields.center(6, format.centermessage, log);
    };
    switch (kind) {
    case BodyKind::Sphere:
        solid();
        body.radius = fields.number(9, radius, log);
        break;
    case BodyKind::Cylinder:
        solid();
        body.azimuth = fields.number(9, azimuth, log);
        body.radius = fields.number(10, radius, log);
        break;
    case BodyKind::PolygonPrism:
        solid();
        body.azimuth = fields.number(9, azimuth, log);
        body.vertices = readVertices(in, prefix, log);
        break;
    case BodyKind::Cloud:
        // The point file is read in the cloud's unit, so the unit comes before the source; the
        // messages about the later fields follow the point file's own.
        if (!parseUnit(f[6], body.distanceunit))
            log << prefix + QStringLiteral(": Distance unit could not be parsed.");
        body.source = f[5];
        body.pointmass = fields.number(
            7, QStringLiteral(": Point mass could not be converted to double."), body.laterlog);
        body.center = fields.center(8, format.centermessage, body.laterlog);
        break;
    }
    const QString problem = outOfLimits(body);
    if (!problem.isEmpty()) {
        log << prefix
                + QStringLiteral(": %1, where its effect would not be a finite number. This item "
                                 "could not be added.")
                      .arg(problem);
        return BodyRead::OutOfLimits;
    }
    return BodyRead::Read;
}

bool readObservationSet(const QStringList& f, QStringList& log, ObservationSetRecord& set)
{
    if (f.size() != 5) {
        log << QStringLiteral(
            "\tObservationSet must have 4 parameters. This Observation Set could not be added.");
        return false;
    }
    if (!parseUnit(f[3], set.gravityunit) || !parseUnit(f[4], set.distanceunit)) {
        log << QStringLiteral("\tImproper units in observation set ") + f[2];
        return false;
    }
    set.name = f[1];
    set.source = f[2];
    return true;
}

// `sets` is the number of set records read; the sets section comes before this one.
bool readCrossSection(const QStringList& f, int sets, QStringList& log, CrossSectionRecord& cs)
{
    if (f.size() != 15) {
        log << QStringLiteral(
            "CrossSection must have 14 parameters. This cross section could not be added.");
        return false;
    }
    // A position outside the sets read cannot name one; the section then shows none.
    int index = 0;
    const bool parsed = parseInt(f[1], index);
    if (parsed && index >= -1 && index < sets) {
        cs.observationset = index;
    } else {
        log << QStringLiteral(
            "CrossSection: The ObservationSet index could not be read as an int.");
        if (parsed)
            cs.observationset = -1;
    }
    cs.automaticcrossbounds = f[2] == QLatin1String("true");

    // In the record's order; the message names the field.
    auto number = [&f, &log](int field, const char* name) -> std::optional<double> {
        double v = 0;
        if (parseDouble(f[field], v))
            return v;
        log << QStringLiteral("CrossSection: %1 could not be converted to double.")
                   .arg(QLatin1String(name));
        return std::nullopt;
    };
    cs.x1 = number(3, "x1");
    cs.x2 = number(4, "x2");
    cs.y1 = number(5, "y1");
    cs.y2 = number(6, "y2");
    cs.yaxisautomatic = f[7] == QLatin1String("true");
    cs.ylow = number(8, "ylow");
    cs.yhigh = number(9, "yhigh");
    cs.ytick0 = number(10, "ytick0");
    cs.ytickinterval = number(11, "ytickinterval");
    cs.xmin = number(12, "xmin");
    cs.xmax = number(13, "xmax");
    cs.realzoffset = number(14, "realzoffset");
    return true;
}

// A view line that cannot be read leaves the section at its whole range and true scale.
void readSectionView(const QStringList& f, QStringList& log, CrossSectionRecord& cs)
{
    double from = 0, to = 0, exaggeration = 0;
    if (f.size() != 5 || !parseDouble(f[2], from) || !parseDouble(f[3], to)
        || !parseDouble(f[4], exaggeration) || !(to > from) || !(exaggeration > 0)
        || !std::isfinite(exaggeration)) {
        log << QStringLiteral("\t%1: the view could not be read; the section shows its whole "
                              "range at true scale.")
                   .arg(sectionviewkeyword);
        return;
    }
    cs.zoomed = f[1] == QLatin1String("true");
    cs.viewmin = from;
    cs.viewmax = to;
    cs.exaggeration = exaggeration;
}

void readDisplayUnits(const QStringList& f, QStringList& log, DisplayUnitsRecord& units)
{
    // A short record sets the units it has; an empty field is a unit that was not written.
    std::optional<int>* fields[] = { &units.gravity, &units.distance, &units.density, &units.mass };
    const char* names[] = { "Gravity", "Distance", "Density", "Mass" };
    for (int k = 0; k < 4 && k + 1 < f.size(); ++k) {
        int v = 0;
        if (parseUnit(f[k + 1], v))
            *fields[k] = v;
        else if (!f[k + 1].isEmpty())
            log << QStringLiteral("\tdisplayunits: %1 unit could not be parsed.")
                       .arg(QLatin1String(names[k]));
    }
}

void readOffset(const QStringList& f, QStringList& log, OffsetRecord& offset)
{
    offset = OffsetRecord();
    int type = 0;
    if (f.size() > 1 && parseInt(f[1], type)) {
        if (type >= 0 && type <= 2)
            offset.type = type;
        else
            log << QStringLiteral("\tWarning: unknown offset type %1; best fit is used.").arg(type);
    }
    if (f.size() > 2)
        parseInt(f[2], offset.anchorset);
    if (f.size() > 3)
        parseInt(f[3], offset.anchorindex);
    if (f.size() > 4)
        parseDouble(f[4], offset.manual);
}

// A tab or a line break inside a name or a path would split its record; a blank keeps it whole.
QString field(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

const char* boolText(bool b)
{
    return b ? "true" : "false";
}

// Values keep twelve significant digits: a UTM northing to the millimetre. A number of six
// digits or fewer is written as the six-digit format of earlier versions wrote it.
QString number12(double v)
{
    return QString::number(v, 'g', 12);
}

// An optional value that was not read is written as an empty field, which reads back as unread.
template <typename T> void writeOptional(QTextStream& out, const std::optional<T>& value)
{
    out << '\t';
    if (value)
        out << *value;
}

void writeOptional(QTextStream& out, const std::optional<double>& value)
{
    out << '\t';
    if (value)
        out << number12(*value);
}

void writeBody(QTextStream& out, const BodyRecord& body)
{
    out << bodyKeyword(body.kind) << '\t' << field(body.name) << '\t' << boolText(body.active)
        << '\t' << boolText(body.visible) << '\t' << body.color;
    const Point& c = body.center;
    const QString center = QLatin1Char('\t') + number12(c.x) + QLatin1Char('\t') + number12(c.y)
        + QLatin1Char('\t') + number12(c.z);
    switch (body.kind) {
    case BodyKind::Sphere:
        out << '\t' << number12(body.density) << center << '\t' << number12(body.radius) << '\n';
        break;
    case BodyKind::Cylinder:
        out << '\t' << number12(body.density) << center << '\t' << number12(body.azimuth) << '\t'
            << number12(body.radius) << '\n';
        break;
    case BodyKind::PolygonPrism:
        out << '\t' << number12(body.density) << center << '\t' << number12(body.azimuth) << '\n';
        for (const Point& v : body.vertices)
            out << "vertex\t" << number12(v.x) << '\t' << number12(v.y) << '\n';
        out << "endvertices\n";
        if (!std::isinf(body.strikefrom) || !std::isinf(body.striketo))
            out << strikekeyword << '\t' << number12(body.strikefrom) << '\t'
                << number12(body.striketo) << '\n';
        break;
    case BodyKind::Cloud:
        out << '\t' << field(body.source) << '\t' << body.distanceunit << '\t'
            << number12(body.pointmass) << center << '\n';
        break;
    }
}

}

QString bodyKeyword(BodyKind kind)
{
    return bodyKindKeyword(kind);
}

ProjectFile readProject(QIODevice& device)
{
    ProjectFile project;
    LineReader in(device);
    project.empty = in.atEnd();
    enum State { EXPECTHEADER, HEADER, MASS, SETS, SECTIONS };
    // The line before was a cross section read: its view line may follow.
    bool aftersection = false;
    State state = EXPECTHEADER;
    // Every line the loop reads is logged, with its messages; they wait for the next record.
    QStringList pending;
    // Whether the line before was a set record that was kept: a set's own option lines follow it.
    bool afterset = false;
    // Whether the last record was kept unread: a prism's vertex lines and a set's option line
    // belong to it.
    bool keptprism = false;
    bool keptset = false;
    // Whether the last record was a prism read, or one kept unread whose vertices just ended:
    // the strike line that may follow belongs to it.
    bool afterprism = false;
    bool keptstrike = false;

    QByteArray bytes;
    while (in.next(bytes)) {
        // A line too long to hold is read as an empty one: it reads as no record.
        const QString line = LineReader::localText(bytes);
        pending << (in.isTooLong() ? tooLongMessage(in) : line);
        if (state == SECTIONS && line == QLatin1String("END"))
            break;
        const QStringList f = LineReader::fieldList(line, QLatin1Char('\t'), mostfields);
        if (keptprism && state == MASS && !in.isTooLong()
            && (f[0] == QLatin1String("vertex") || line == QLatin1String("endvertices"))) {
            project.unreadbodies.back() += QLatin1Char('\n') + line;
            keptprism = line != QLatin1String("endvertices");
            keptstrike = !keptprism;
            continue;
        }
        keptprism = false;
        if (keptstrike && state == MASS && f[0] == strikekeyword) {
            project.unreadbodies.back() += QLatin1Char('\n') + line;
            keptstrike = false;
            continue;
        }
        keptstrike = false;
        if (keptset && state == SETS && (f[0] == bestfitkeyword || f[0] == importkeyword)) {
            project.unreadsets.back() += QLatin1Char('\n') + line;
            continue;
        }
        keptset = false;
        switch (state) {
        case EXPECTHEADER:
            if (line != QLatin1String("HEADER"))
                pending << QStringLiteral("\tWarning: missing HEADER section");
            state = HEADER;
            break;
        case HEADER:
            if (line == QLatin1String("MASS")) {
                pending.removeLast();
                project.header.log = pending;
                pending = QStringList { line };
                state = MASS;
            } else if (f[0] == QLatin1String("displayunits")) {
                readDisplayUnits(f, pending, project.header.displayunits);
            } else if (f[0] == QLatin1String("offset")) {
                readOffset(f, pending, project.header.offset);
            }
            break;
        case MASS: {
            BodyKind kind = BodyKind::Sphere;
            BodyRecord body;
            const bool strike = f[0] == strikekeyword;
            if (line == QLatin1String("OBSERVATION SETS")) {
                state = SETS;
            } else if (bodyKindOf(f[0], kind)) {
                const BodyRead read = readBody(kind, f, in, pending, body);
                if (read == BodyRead::Read) {
                    body.log.swap(pending);
                    project.bodies.push_back(std::move(body));
                    afterprism = kind == BodyKind::PolygonPrism;
                    break;
                } else if (read == BodyRead::WrongCount) {
                    // A record of a later or a damaged version: lost at the next save if dropped.
                    pending << keptunread;
                    project.unreadbodies.push_back(line);
                    keptprism = kind == BodyKind::PolygonPrism;
                }
            } else if (strike && afterprism) {
                readStrike(f, pending, project.bodies.back());
            } else if (strike) {
                pending << QStringLiteral("\t%1: no polygon prism before this line; it is ignored.")
                               .arg(strikekeyword);
            }
            afterprism = false;
            break;
        }
        case SETS: {
            ObservationSetRecord set;
            const bool option = f[0] == bestfitkeyword;
            if (line == QLatin1String("CROSS SECTIONS")) {
                state = SECTIONS;
            } else if (f[0] == QLatin1String("ObservationSet")
                && readObservationSet(f, pending, set)) {
                set.log.swap(pending);
                project.observationsets.push_back(std::move(set));
                afterset = true;
                break;
            } else if (f[0] == QLatin1String("ObservationSet") && f.size() == 5) {
                // Units this version does not know: the record is kept as it was written.
                pending << keptunread;
                project.unreadsets.push_back(line);
                keptset = true;
            } else if (option && afterset) {
                project.observationsets.back().useinbestfit
                    = f.size() > 1 && f[1] == QLatin1String("true");
                break;
            } else if (f[0] == importkeyword && afterset) {
                ImportRecipe recipe;
                if (readRecipe(f, recipe))
                    project.observationsets.back().recipe = recipe;
                else
                    pending << QStringLiteral("\t%1: the import recipe could not be read; the "
                                              "file is read as an observation file.")
                                   .arg(importkeyword);
                break;
            } else if (option) {
                pending << QStringLiteral("\t%1: no observation set before this line; it is "
                                          "ignored.")
                               .arg(bestfitkeyword);
            }
            afterset = false;
            break;
        }
        case SECTIONS: {
            if (f[0] == sectionviewkeyword) {
                if (aftersection)
                    readSectionView(f, pending, project.crosssections.back());
                else
                    pending << QStringLiteral("\t%1: no cross section before this line; it is "
                                              "ignored.")
                                   .arg(sectionviewkeyword);
                aftersection = false;
                break;
            }
            aftersection = false;
            CrossSectionRecord cs;
            if (f[0] == QLatin1String("CrossSection")
                && readCrossSection(f, int(project.observationsets.size()), pending, cs)) {
                cs.log.swap(pending);
                project.crosssections.push_back(std::move(cs));
                aftersection = true;
            }
            break;
        }
        }
    }
    if (state == HEADER)
        project.header.log.swap(pending);
    else
        project.endlog.swap(pending);
    return project;
}

ProjectFile readProject(const QByteArray& text)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return readProject(buffer);
}

QByteArray writeProject(const ProjectFile& project)
{
    QByteArray text;
    QTextStream out(&text, QIODevice::WriteOnly);
    out.setLocale(QLocale::c());
    out << "HEADER\n";
    const DisplayUnitsRecord& units = project.header.displayunits;
    out << "displayunits";
    for (const std::optional<int>& unit :
        { units.gravity, units.distance, units.density, units.mass })
        writeOptional(out, unit);
    const OffsetRecord& offset = project.header.offset;
    out << "\noffset\t" << offset.type << '\t' << offset.anchorset << '\t' << offset.anchorindex
        << '\t' << number12(offset.manual) << '\n';
    out << "MASS\n";
    for (const BodyRecord& body : project.bodies)
        writeBody(out, body);
    for (const QString& lines : project.unreadbodies)
        out << lines << '\n';
    out << "OBSERVATION SETS\n";
    for (const ObservationSetRecord& set : project.observationsets) {
        out << "ObservationSet\t" << field(set.name) << '\t' << field(set.source) << '\t'
            << set.gravityunit << '\t' << set.distanceunit << '\n';
        if (const std::optional<ImportRecipe>& r = set.recipe) {
            out << importkeyword << '\t' << delimiterwords[r->delimiter] << '\t' << r->headerLines
                << '\t' << boolText(r->decimalComma) << '\t' << r->xColumn << '\t' << r->yColumn
                << '\t' << r->zColumn << '\t' << r->valueColumn << '\t' << r->lineColumn << '\t'
                << int(r->gravityUnit) << '\t' << int(r->distanceUnit) << '\t'
                << field(r->commentPrefixes.join(QLatin1Char(' '))) << '\t'
                << field(r->noDataMarkers.join(QLatin1Char(' '))) << '\t' << field(r->lineValue)
                << '\n';
        }
        if (!set.useinbestfit)
            out << bestfitkeyword << "\tfalse\n";
    }
    for (const QString& lines : project.unreadsets)
        out << lines << '\n';
    out << "CROSS SECTIONS\n";
    for (const CrossSectionRecord& cs : project.crosssections) {
        out << "CrossSection";
        writeOptional(out, cs.observationset);
        out << '\t' << boolText(cs.automaticcrossbounds);
        for (const std::optional<double>& v : { cs.x1, cs.x2, cs.y1, cs.y2 })
            writeOptional(out, v);
        out << '\t' << boolText(cs.yaxisautomatic);
        for (const std::optional<double>& v :
            { cs.ylow, cs.yhigh, cs.ytick0, cs.ytickinterval, cs.xmin, cs.xmax, cs.realzoffset })
            writeOptional(out, v);
        out << '\n';
        if (cs.zoomed || cs.exaggeration != 1)
            out << sectionviewkeyword << '\t' << boolText(cs.zoomed) << '\t' << number12(cs.viewmin)
                << '\t' << number12(cs.viewmax) << '\t' << number12(cs.exaggeration) << '\n';
    }
    out << "END\n";
    out.flush();
    return text;
}
