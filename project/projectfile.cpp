#include "project/projectfile.h"
#include "model/bodylimits.h"
#include "model/displayname.h"
#include "model/linereader.h"
#include "model/polygongeometry.h"
#include "model/polygonprismitem.h"
#include "model/progresssink.h"
#include "model/units.h"
#include "project/recordformat.h"
#include <QBuffer>
#include <QColor>
#include <QLocale>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using HeaderFormat = RecordFormat<ProjectHeader>;
using UnitsFormat = RecordFormat<DisplayUnitsRecord>;
using OffsetFormat = RecordFormat<OffsetRecord>;
using BodyFormat = RecordFormat<BodyRecord>;
using VertexFormat = RecordFormat<Point>;
using SetFormat = RecordFormat<ObservationSetRecord>;
using RecipeFormat = RecordFormat<ImportRecipe>;
using SectionFormat = RecordFormat<CrossSectionRecord>;

// The most fields a record has (a cross section: its keyword and 14 values) and one more: a line
// is split no further, so that a line of a million tabs is known to be too long at once.
constexpr int mostfields = 16;

QString tooLongMessage(const LineReader& in)
{
    return QStringLiteral("\tLine %1 is longer than %2 bytes; the project is not opened.")
        .arg(in.lineNumber())
        .arg(in.limit());
}

const QString keptunread = QStringLiteral(
    "\tThe record is kept unread and written back unchanged when the project is saved.");

// The header.

const HeaderFormat& versionFormat()
{
    static const HeaderFormat format = [] {
        HeaderFormat f;
        f.line = { QStringLiteral("FormatVersion"),
            { { 1,
                [](const HeaderFormat::Texts& t, ProjectHeader& h, HeaderFormat::Context&) {
                    int v = 0;
                    if (!HeaderFormat::parseInteger(t[0], v) || v < 1)
                        return false;
                    h.formatversion = v;
                    return true;
                },
                [](const ProjectHeader& h, QStringList& out) {
                    out << QString::number(h.formatversion);
                },
                QStringLiteral("\tFormatVersion: the version could not be read; the file is read "
                               "as one of this version.") } } };
        f.exact = false;
        return f;
    }();
    return format;
}

// A short record sets the units it has; an empty field is a unit that was not written, and one
// that does not read leaves the unit as it was.
UnitsFormat::Field displayUnit(std::optional<int> DisplayUnitsRecord::*member, const char* name)
{
    return { 1,
        [member](const UnitsFormat::Texts& t, DisplayUnitsRecord& u, UnitsFormat::Context&) {
            int v = 0;
            if (UnitsFormat::parseInteger(t[0], v) && v >= 0 && v <= 1) {
                u.*member = v;
                return true;
            }
            return t[0].isEmpty();
        },
        [member](const DisplayUnitsRecord& u, QStringList& out) {
            out << ((u.*member) ? QString::number(*(u.*member)) : QString());
        },
        QStringLiteral("\tdisplayunits: %1 unit could not be parsed.").arg(QLatin1String(name)) };
}

const UnitsFormat& unitsFormat()
{
    static const UnitsFormat format = [] {
        UnitsFormat f;
        f.line = { QStringLiteral("displayunits"),
            { displayUnit(&DisplayUnitsRecord::gravity, "Gravity"),
                displayUnit(&DisplayUnitsRecord::distance, "Distance"),
                displayUnit(&DisplayUnitsRecord::density, "Density"),
                displayUnit(&DisplayUnitsRecord::mass, "Mass") } };
        f.exact = false;
        return f;
    }();
    return format;
}

// Whether a "displayunits" line gives each unit it has (an empty field gives none), no more.
bool unitsRead(const QStringList& f)
{
    if (f.size() > 5)
        return false;
    for (int i = 1; i < f.size(); ++i) {
        int v = 0;
        if (!f[i].isEmpty() && !(UnitsFormat::parseInteger(f[i], v) && v >= 0 && v <= 1))
            return false;
    }
    return true;
}

// Whether an "offset" line gives its four values, each as it may be.
bool offsetRead(const QStringList& f)
{
    int type = 0, anchor = 0, index = 0;
    double manual = 0;
    return f.size() == 5 && OffsetFormat::parseInteger(f[1], type) && type >= 0 && type <= 2
        && OffsetFormat::parseInteger(f[2], anchor) && OffsetFormat::parseInteger(f[3], index)
        && OffsetFormat::parseNumber(f[4], manual);
}

// Read from the defaults: what a field does not give is the default, silently. A line with a
// value that does not read is kept as it was (ProjectHeader::offsetline).
const OffsetFormat& offsetFormat()
{
    static const OffsetFormat format = [] {
        OffsetFormat f;
        const OffsetFormat::Field type = { 1,
            [](const OffsetFormat::Texts& t, OffsetRecord& o, OffsetFormat::Context& c) {
                int v = 0;
                if (!OffsetFormat::parseInteger(t[0], v))
                    return true;
                if (v >= 0 && v <= 2)
                    o.type = v;
                else
                    c.log << QStringLiteral("\tWarning: unknown offset type %1; best fit is used.")
                                 .arg(v);
                return true;
            },
            [](const OffsetRecord& o, QStringList& out) { out << QString::number(o.type); } };
        f.line = { QStringLiteral("offset"),
            { type, OffsetFormat::integer(&OffsetRecord::anchorset),
                OffsetFormat::integer(&OffsetRecord::anchorindex),
                OffsetFormat::number(&OffsetRecord::manual, QString()) } };
        f.exact = false;
        return f;
    }();
    return format;
}

// "ReferenceDensity<tab>value": a finite density within the limits of a body's. A line that does
// not read sets nothing and is kept as a line the header does not know.
const HeaderFormat& referenceFormat()
{
    static const HeaderFormat format = [] {
        HeaderFormat f;
        f.line = { QStringLiteral("ReferenceDensity"),
            { { 1,
                [](const HeaderFormat::Texts& t, ProjectHeader& h, HeaderFormat::Context&) {
                    double v = 0;
                    if (!HeaderFormat::parseNumber(t[0], v)
                        || !(std::abs(v) <= BodyLimits::density))
                        return false;
                    h.referencedensity = v;
                    return true;
                },
                [](const ProjectHeader& h, QStringList& out) {
                    out << HeaderFormat::formatNumber(h.referencedensity.value_or(0));
                },
                QStringLiteral("\tReferenceDensity: the density could not be read or is beyond "
                               "1e15 kg/m^3; the line is kept and written back, and the densities "
                               "are read as contrasts.") } } };
        f.strict = true;
        f.countproblem = QStringLiteral("\tReferenceDensity: the line should have one value; it is "
                                        "kept and written back, and the densities are read as "
                                        "contrasts.");
        return f;
    }();
    return format;
}

// "EarthField<tab>F<tab>I<tab>D" (nT, degrees) or "EarthField<tab>IGRF<tab>latitude<tab>
// longitude<tab>height<tab>YYYY-MM-DD" (degrees, degrees, m). Why a line does not read, or empty.
const QString earthFieldKeyword = QStringLiteral("EarthField");
const QString igrfKeyword = QStringLiteral("IGRF");

QString readEarthField(const QStringList& f, EarthField& field)
{
    if (f.size() == 4) {
        field.mode = EarthField::Mode::Typed;
        if (!HeaderFormat::parseNumber(f[1], field.intensity)
            || !HeaderFormat::parseNumber(f[2], field.inclination)
            || !HeaderFormat::parseNumber(f[3], field.declination))
            return QStringLiteral("a value could not be read");
    } else if (f.size() == 6 && f[1] == igrfKeyword) {
        field.mode = EarthField::Mode::Igrf;
        if (!HeaderFormat::parseNumber(f[2], field.latitude)
            || !HeaderFormat::parseNumber(f[3], field.longitude)
            || !HeaderFormat::parseNumber(f[4], field.height))
            return QStringLiteral("a value could not be read");
        field.date = f[5].size() == 10 ? QDate::fromString(f[5], Qt::ISODate) : QDate();
        if (!field.date.isValid())
            return QStringLiteral("the date could not be read as YYYY-MM-DD");
    } else {
        return QStringLiteral("the line should have three values, or IGRF and four");
    }
    return field.problem();
}

QString earthFieldLine(const EarthField& field)
{
    QStringList f { earthFieldKeyword };
    if (field.mode == EarthField::Mode::Typed)
        f << HeaderFormat::formatNumber(field.intensity)
          << HeaderFormat::formatNumber(field.inclination)
          << HeaderFormat::formatNumber(field.declination);
    else
        f << igrfKeyword << HeaderFormat::formatNumber(field.latitude)
          << HeaderFormat::formatNumber(field.longitude) << HeaderFormat::formatNumber(field.height)
          << field.date.toString(Qt::ISODate);
    return f.join(QLatin1Char('\t'));
}

// The unit susceptibilities are shown in, when not SI.
const QString susceptibilitykeyword = QStringLiteral("DisplaySusceptibility");

// The bodies.

const QString forgotend = QStringLiteral("Don't forget that your vertex list should end with a "
                                         "single line that says \"endvertices\".");

// A vertex's across coordinate: a number, or "-inf" / "inf" for an outline that runs on without
// end to that side (written so by formatNumber only for such a vertex).
VertexFormat::Field acrossField()
{
    return { 1,
        [](const VertexFormat::Texts& t, Point& v, VertexFormat::Context&) {
            if (t[0] == QLatin1String("inf") || t[0] == QLatin1String("-inf")) {
                v.x = t[0].startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                        : std::numeric_limits<double>::infinity();
                return true;
            }
            return VertexFormat::parseNumber(t[0], v.x);
        },
        [](const Point& v, QStringList& out) { out << VertexFormat::formatNumber(v.x); } };
}

// A vertex line of a prism: "vertex<tab>x<tab>y".
const VertexFormat::Line& vertexLine()
{
    static const VertexFormat::Line line = { QStringLiteral("vertex"),
        { VertexFormat::required(acrossField()),
            VertexFormat::required(VertexFormat::number(&Point::y, QString())) } };
    return line;
}

// Every few thousand lines, how far the reading of the file is.
void reportReading(const LineReader& in)
{
    if (in.lineNumber() % ProgressSink::linesperstep == 0)
        ProgressSink::report(in.position(), in.source().size());
}

// The vertex lines after a prism record, up to "endvertices" or the end of the file. They are
// read here, so they are not logged as lines, and kept as read: a prism with a vertex that does
// not read is not taken, and its lines are written back as they were.
bool readVertices(LineReader& in, BodyRecord& prism, BodyFormat::Context& context)
{
    const QString& prefix = context.subject;
    QStringList& log = context.log;
    QByteArray bytes;
    bool taken = true;
    while (in.next(bytes)) {
        reportReading(in);
        if (in.isTooLong()) {
            // The reader refuses the file at this line.
            log << tooLongMessage(in);
            return false;
        }
        const QString line = LineReader::localText(bytes);
        prism.tail << line;
        if (line == QLatin1String("endvertices"))
            return taken;
        const QStringList f = LineReader::fieldList(line, QLatin1Char('\t'), 3);
        Point v;
        VertexFormat::Context vertex { log, QString(), 0 };
        if (f.size() != vertexLine().width() + 1) {
            log << prefix
                    + QStringLiteral(":Vertex could not be read. Vertices must be formatted like "
                                     "this: \"vertex[tab]x[tab]z\".  ")
                    + forgotend;
            taken = false;
        } else if (f[0] != vertexLine().keyword) {
            log << prefix + QStringLiteral(": vertex keyword expected. ") + forgotend;
            taken = false;
        } else if (vertexLine().read(f, v, vertex)) {
            prism.vertices.emplace_back(v.x, v.y, 0);
        } else {
            log << prefix + QStringLiteral(": Vertex could not be converted to doubles.");
            taken = false;
        }
    }
    // The file is refused: it ends before "END".
    log << prefix + QStringLiteral(": the file ended before \"endvertices\".");
    return false;
}

void writeVertices(const BodyRecord& prism, QStringList& lines)
{
    for (const Point& v : prism.vertices)
        lines << vertexLine().write(v);
    lines << QStringLiteral("endvertices");
}

// A strike limit: a number, or "inf" / "-inf" for an end that is not there.
BodyFormat::Field strikeLimit(double BodyRecord::*member)
{
    return { 1,
        [member](const BodyFormat::Texts& t, BodyRecord& b, BodyFormat::Context&) {
            if (t[0] == QLatin1String("inf") || t[0] == QLatin1String("-inf")) {
                b.*member = t[0].startsWith(QLatin1Char('-'))
                    ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
                return true;
            }
            return BodyFormat::parseNumber(t[0], b.*member);
        },
        [member](const BodyRecord& b, QStringList& out) {
            out << BodyFormat::formatNumber(b.*member);
        } };
}

// The prism's extent along its strike, after its vertices; a prism without ends has none.
BodyFormat::Option strikeOption()
{
    const QString keyword = QStringLiteral("PolygonPrismStrike");
    return BodyFormat::lineOption(
        { keyword, { strikeLimit(&BodyRecord::strikefrom), strikeLimit(&BodyRecord::striketo) } },
        true,
        [](const BodyRecord& b) {
            return b.strikefrom < b.striketo
                && PolygonPrismItem::unboundedProblem(b.vertices, b.strikefrom, b.striketo)
                       .isEmpty();
        },
        [](const BodyRecord& b) { return !std::isinf(b.strikefrom) || !std::isinf(b.striketo); },
        [keyword](const BodyRecord& b) {
            const QString problem
                = PolygonPrismItem::unboundedProblem(b.vertices, b.strikefrom, b.striketo);
            if (!problem.isEmpty())
                return QStringLiteral("\t%1 %2: ").arg(keyword, b.name) + problem;
            return QStringLiteral("\t%1 %2: the strike limits could not be read.")
                .arg(keyword, b.name);
        },
        QStringLiteral("\t%1: no polygon prism before this line.").arg(keyword));
}

// The prism's shared vertices: triples of its vertex, the other body's place in the list and
// that body's vertex. Whether they name a prism and a vertex of it is known only when the whole
// list is read.
BodyFormat::Option linksOption()
{
    BodyFormat::Option option;
    option.keyword = QStringLiteral("PolygonPrismLinks");
    option.read
        = [keyword = option.keyword](const QStringList& f, BodyRecord& body, QStringList& log) {
              std::vector<BodyRecord::VertexLink> links;
              bool ok = f.size() > 1 && (f.size() - 1) % 3 == 0;
              for (int k = 1; ok && k + 2 < f.size(); k += 3) {
                  BodyRecord::VertexLink link;
                  ok = BodyFormat::parseInteger(f[k], link.vertex)
                      && BodyFormat::parseInteger(f[k + 1], link.body)
                      && BodyFormat::parseInteger(f[k + 2], link.othervertex) && link.vertex >= 0
                      && link.body >= 0 && link.othervertex >= 0;
                  links.push_back(link);
              }
              if (!ok) {
                  log << QStringLiteral("\t%1 %2: the shared vertices could not be read.")
                             .arg(keyword, body.name);
                  return false;
              }
              body.links = std::move(links);
              return true;
          };
    option.write = [keyword = option.keyword](const BodyRecord& body) {
        if (body.links.empty())
            return QString();
        QStringList out { keyword };
        for (const BodyRecord::VertexLink& link : body.links)
            out << QString::number(link.vertex) << QString::number(link.body)
                << QString::number(link.othervertex);
        return out.join(QLatin1Char('\t'));
    };
    option.orphan = QStringLiteral("\t%1: no polygon prism before this line.").arg(option.keyword);
    return option;
}

const QString magnetizationkeyword = QStringLiteral("Magnetization");

// Whether the values can be a body's magnetisation: a susceptibility and remanence within the
// limits of a density (no rock comes near), a remanence that is a magnitude, its inclination
// between the poles, and a cloud's point volume not negative.
bool magnetizationAllowed(const Magnetization& m, double pointvolume)
{
    return std::abs(m.susceptibility) <= BodyLimits::density && m.remanence >= 0
        && m.remanence <= BodyLimits::density && std::abs(m.remanentinclination) <= 90
        && std::abs(m.remanentdeclination) <= 360 && pointvolume >= 0
        && pointvolume <= BodyLimits::pointmass;
}

// The body's magnetic properties, after its other option lines. A line that does not read is
// logged and kept as it was, written back after the body, which keeps no magnetisation: the body
// is still the gravity body it was, and nothing of the file is lost.
BodyFormat::Option magnetizationOption(BodyKind kind)
{
    BodyFormat::Option option;
    option.keyword = magnetizationkeyword;
    const bool cloud = kind == BodyKind::Cloud;
    option.read = [cloud](const QStringList& f, BodyRecord& body, QStringList& log) {
        Magnetization m;
        double volume = 0;
        bool ok = f.size() == (cloud ? 6 : 5) && BodyFormat::parseNumber(f[1], m.susceptibility)
            && BodyFormat::parseNumber(f[2], m.remanence)
            && BodyFormat::parseNumber(f[3], m.remanentinclination)
            && BodyFormat::parseNumber(f[4], m.remanentdeclination)
            && (!cloud || BodyFormat::parseNumber(f[5], volume));
        ok = ok && magnetizationAllowed(m, volume);
        if (!ok) {
            log << QStringLiteral(
                "\t%1 %2: the magnetisation could not be read; the body has none, "
                "and the line is written back unchanged.")
                       .arg(magnetizationkeyword, DisplayName::inLog(body.name));
            body.kept << f.join(QLatin1Char('\t'));
            return true;
        }
        body.magnetization = m;
        body.pointvolume = volume;
        return true;
    };
    option.write = [cloud](const BodyRecord& body) {
        const Magnetization& m = body.magnetization;
        if (m.isNone() && !(cloud && body.pointvolume != 0))
            return QString();
        QStringList out { magnetizationkeyword, BodyFormat::formatNumber(m.susceptibility),
            BodyFormat::formatNumber(m.remanence), BodyFormat::formatNumber(m.remanentinclination),
            BodyFormat::formatNumber(m.remanentdeclination) };
        if (cloud)
            out << BodyFormat::formatNumber(body.pointvolume);
        return out.join(QLatin1Char('\t'));
    };
    return option;
}

BodyFormat::Field nameField()
{
    return { 1,
        [](const BodyFormat::Texts& t, BodyRecord& b, BodyFormat::Context& c) {
            // A name from a file may be megabytes long; every message about the record repeats
            // the subject, which shows only its beginning.
            b.name = DisplayName::capped(t[0]);
            if (b.name.size() < t[0].size())
                c.log << c.subject
                        + QStringLiteral(": name cut to %1 characters (it had %2).")
                              .arg(b.name.size())
                              .arg(t[0].size());
            return true;
        },
        [](const BodyRecord& b, QStringList& out) { out << BodyFormat::formatText(b.name); } };
}

BodyFormat::Field colorField()
{
    return { 1,
        [](const BodyFormat::Texts& t, BodyRecord& b, BodyFormat::Context&) {
            QColor color;
            color.setNamedColor(t[0]);
            b.color = color.isValid() ? t[0] : QStringLiteral("#aaaaaa");
            return color.isValid();
        },
        [](const BodyRecord& b, QStringList& out) { out << b.color; },
        QStringLiteral("%1: Color could not be parsed.") };
}

// Why the body's values are beyond the limits, or an empty text.
QString beyondLimits(const BodyRecord& body)
{
    const auto beyond = [](double v, double limit) { return !(std::abs(v) <= limit); };
    const Point& c = body.center;
    if (beyond(c.x, BodyLimits::length) || beyond(c.y, BodyLimits::length)
        || beyond(c.z, BodyLimits::length))
        return QStringLiteral("a centre coordinate is beyond 1e15 m");
    if (beyond(body.radius, BodyLimits::length))
        return QStringLiteral("the radius is beyond 1e15 m");
    for (const Point& v : body.vertices) {
        if ((beyond(v.x, BodyLimits::length) && !std::isinf(v.x))
            || beyond(v.y, BodyLimits::length))
            return QStringLiteral("a vertex is beyond 1e15 m");
    }
    if (beyond(body.density, BodyLimits::density))
        return QStringLiteral("the density is beyond 1e15 kg/m^3");
    if (beyond(body.pointmass, BodyLimits::pointmass))
        return QStringLiteral("the point mass is beyond 1e30 kg");
    return QString();
}

// The message about a body whose values are beyond the limits, or an empty text.
QString outOfLimits(const BodyRecord& body)
{
    const QString problem = beyondLimits(body);
    if (problem.isEmpty()) {
        // Strike limits come later, on their own line, which checks them with the vertices.
        const QString outline = unboundedOutlineProblem(body.vertices);
        if (!outline.isEmpty())
            return QStringLiteral("%1: ") + outline
                + QStringLiteral(" This item could not be added.");
        return problem;
    }
    return QStringLiteral("%1: ") + problem
        + QStringLiteral(
            ", where its effect would not be a finite number. This item could not be added.");
}

// A kind's record. The texts are the program's own, quirks included: the prism's count message
// has no leading tab, the cylinder's density and centre messages no colon.
BodyFormat makeBodyFormat(BodyKind kind)
{
    BodyFormat f;
    const QString keyword = bodyKeyword(kind);
    f.line.keyword = keyword;
    f.subject = [keyword](const QStringList& t) {
        return QLatin1Char('\t') + keyword + QLatin1Char(' ') + DisplayName::inLog(t[1]);
    };
    f.check = outOfLimits;
    f.strict = true;
    f.countproblem = QStringLiteral("\t%1 must have %2 parameters. This item could not be added.");
    const QString density = QStringLiteral("%1: Density could not be converted to double.");
    const QString center
        = QStringLiteral("%1: Center coordinate could not be converted to doubles.");
    const QString azimuth = QStringLiteral("%1: Azimuth could not be converted to double.");
    const QString radius = QStringLiteral("%1: Radius could not be converted to double.");
    std::vector<BodyFormat::Field> fields = { nameField(), BodyFormat::flag(&BodyRecord::active),
        BodyFormat::flag(&BodyRecord::visible), colorField() };
    switch (kind) {
    case BodyKind::Sphere:
        fields.insert(fields.end(),
            { BodyFormat::number(&BodyRecord::density, density),
                BodyFormat::point(&BodyRecord::center, center),
                BodyFormat::number(&BodyRecord::radius, radius) });
        f.options = { magnetizationOption(kind) };
        f.optionprefix = QStringLiteral("Sphere");
        break;
    case BodyKind::Cylinder:
        fields.insert(fields.end(),
            { BodyFormat::number(&BodyRecord::density,
                  QStringLiteral("%1 Density could not be converted to double.")),
                BodyFormat::point(&BodyRecord::center,
                    QStringLiteral("%1Center coordinate could not be converted to doubles.")),
                BodyFormat::number(&BodyRecord::azimuth, azimuth),
                BodyFormat::number(&BodyRecord::radius, radius) });
        f.options = { magnetizationOption(kind) };
        f.optionprefix = QStringLiteral("Cylinder");
        break;
    case BodyKind::PolygonPrism:
        fields.insert(fields.end(),
            { BodyFormat::number(&BodyRecord::density, density),
                BodyFormat::point(&BodyRecord::center, center),
                BodyFormat::number(&BodyRecord::azimuth, azimuth) });
        f.countproblem.remove(0, 1);
        f.readtail = readVertices;
        f.writetail = writeVertices;
        f.options = { strikeOption(), linksOption(), magnetizationOption(kind) };
        f.optionprefix = QStringLiteral("PolygonPrism");
        break;
    case BodyKind::Cloud:
        // The point file is read in the cloud's unit; the messages about the fields after the
        // source follow the point file's own.
        fields.insert(fields.end(),
            { BodyFormat::text(&BodyRecord::source),
                BodyFormat::unit(&BodyRecord::distanceunit,
                    QStringLiteral("%1: Distance unit could not be parsed.")),
                BodyFormat::number(&BodyRecord::pointmass,
                    QStringLiteral("%1: Point mass could not be converted to double."),
                    &BodyRecord::laterlog),
                BodyFormat::point(&BodyRecord::center, center, &BodyRecord::laterlog) });
        f.options = { magnetizationOption(kind) };
        f.optionprefix = QStringLiteral("Cloud");
        break;
    }
    f.line.fields = std::move(fields);
    f.countproblem = f.countproblem.arg(keyword).arg(f.line.width());
    return f;
}

const BodyFormat& bodyFormat(BodyKind kind)
{
    static const BodyFormat sphere = makeBodyFormat(BodyKind::Sphere);
    static const BodyFormat cylinder = makeBodyFormat(BodyKind::Cylinder);
    static const BodyFormat prism = makeBodyFormat(BodyKind::PolygonPrism);
    static const BodyFormat cloud = makeBodyFormat(BodyKind::Cloud);
    switch (kind) {
    case BodyKind::Sphere:
        return sphere;
    case BodyKind::Cylinder:
        return cylinder;
    case BodyKind::PolygonPrism:
        return prism;
    case BodyKind::Cloud:
        return cloud;
    }
    return sphere;
}

const BodyKind bodykinds[]
    = { BodyKind::Sphere, BodyKind::Cylinder, BodyKind::PolygonPrism, BodyKind::Cloud };

bool bodyKindOf(const QString& keyword, BodyKind& kind)
{
    for (BodyKind k : bodykinds) {
        if (keyword == bodyFormat(k).line.keyword) {
            kind = k;
            return true;
        }
    }
    return false;
}

// The observation sets.

const char* const delimiterwords[] = { "comma", "semicolon", "tab", "blanks" };

// A column of the file, from 0; lowest -1 for one that may be left out.
RecipeFormat::Field column(int ImportRecipe::*member, int lowest)
{
    return { 1,
        [member, lowest](const RecipeFormat::Texts& t, ImportRecipe& r, RecipeFormat::Context&) {
            int v = 0;
            if (!RecipeFormat::parseInteger(t[0], v) || v < lowest)
                return false;
            r.*member = v;
            return true;
        },
        [member](const ImportRecipe& r, QStringList& out) { out << QString::number(r.*member); },
        QString(), nullptr, true };
}

// An enumeration stored as its value, from 0 to highest.
template <typename E> RecipeFormat::Field enumeration(E ImportRecipe::*member, int highest)
{
    return { 1,
        [member, highest](const RecipeFormat::Texts& t, ImportRecipe& r, RecipeFormat::Context&) {
            int v = 0;
            if (!RecipeFormat::parseInteger(t[0], v) || v < 0 || v > highest)
                return false;
            r.*member = E(v);
            return true;
        },
        [member](
            const ImportRecipe& r, QStringList& out) { out << QString::number(int(r.*member)); },
        QString(), nullptr, true };
}

// Words separated by blanks.
RecipeFormat::Field words(QStringList ImportRecipe::*member)
{
    return { 1,
        [member](const RecipeFormat::Texts& t, ImportRecipe& r, RecipeFormat::Context&) {
            r.*member = t[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            return true;
        },
        [member](const ImportRecipe& r, QStringList& out) {
            out << RecipeFormat::formatText((r.*member).join(QLatin1Char(' ')));
        } };
}

// The recipe of an imported set, on the line after its record; read whole or not at all.
const RecipeFormat::Line& recipeLine()
{
    static const RecipeFormat::Line line = [] {
        const RecipeFormat::Field delimiter = { 1,
            [](const RecipeFormat::Texts& t, ImportRecipe& r, RecipeFormat::Context&) {
                for (int k = 0; k < 4; ++k) {
                    if (t[0] == QLatin1String(delimiterwords[k])) {
                        r.delimiter = ImportRecipe::Delimiter(k);
                        return true;
                    }
                }
                return false;
            },
            [](const ImportRecipe& r, QStringList& out) {
                out << QLatin1String(delimiterwords[r.delimiter]);
            },
            QString(), nullptr, true };
        const RecipeFormat::Field decimalcomma = { 1,
            [](const RecipeFormat::Texts& t, ImportRecipe& r, RecipeFormat::Context&) {
                r.decimalComma = t[0] == QLatin1String("true");
                return r.decimalComma || t[0] == QLatin1String("false");
            },
            [](const ImportRecipe& r, QStringList& out) {
                out << RecipeFormat::formatFlag(r.decimalComma);
            },
            QString(), nullptr, true };
        // The field after the line's value is written only when a recipe needs it, so that a
        // recipe without it is written as before it existed: the elevations' unit when it is
        // not that of x and y.
        const RecipeFormat::Field elevationunit = { 1,
            [](const RecipeFormat::Texts& t, ImportRecipe& r, RecipeFormat::Context&) {
                r.elevationUnit.reset();
                int v = 0;
                if (t[0].isEmpty())
                    return true;
                if (!RecipeFormat::parseInteger(t[0], v) || v < 0 || v > Units::FOOT)
                    return false;
                if (Units::DistanceUnit(v) != r.distanceUnit)
                    r.elevationUnit = Units::DistanceUnit(v);
                return true;
            },
            [](const ImportRecipe& r, QStringList& out) {
                if (r.zUnit() != r.distanceUnit)
                    out << QString::number(int(r.zUnit()));
            },
            QString(), nullptr, true };
        return RecipeFormat::Line { QStringLiteral("ObservationSetImport"),
            { delimiter, column(&ImportRecipe::headerLines, 0), decimalcomma,
                column(&ImportRecipe::xColumn, 0), column(&ImportRecipe::yColumn, 0),
                column(&ImportRecipe::zColumn, -1), column(&ImportRecipe::valueColumn, 0),
                column(&ImportRecipe::lineColumn, -1),
                enumeration(&ImportRecipe::gravityUnit, Units::GU),
                enumeration(&ImportRecipe::distanceUnit, Units::FOOT),
                words(&ImportRecipe::commentPrefixes), words(&ImportRecipe::noDataMarkers),
                RecipeFormat::text(&ImportRecipe::lineValue), elevationunit } };
    }();
    return line;
}

// The fields of the recipe line after those always written.
constexpr int recipeoptionalfields = 1;

SetFormat::Option recipeOption()
{
    SetFormat::Option option;
    option.keyword = recipeLine().keyword;
    option.read = [](const QStringList& f, ObservationSetRecord& set, QStringList& log) {
        ImportRecipe recipe;
        RecipeFormat::Context context { log, QString(), 0 };
        const int fields = int(f.size()) - 1;
        if (fields >= recipeLine().width() - recipeoptionalfields && fields <= recipeLine().width()
            && recipeLine().read(f, recipe, context)) {
            if (set.early.stationcolumn)
                recipe.stationColumn = *set.early.stationcolumn;
            if (set.early.uncertaintycolumn)
                recipe.uncertaintyColumn = *set.early.uncertaintycolumn;
            if (set.early.uncertainty)
                recipe.uncertainty = *set.early.uncertainty;
            set.early = {};
            set.recipe = recipe;
            return true;
        }
        log << QStringLiteral("\t%1: the import recipe could not be read.")
                   .arg(recipeLine().keyword);
        return false;
    };
    option.write = [](const ObservationSetRecord& set) {
        return set.recipe ? recipeLine().write(*set.recipe) : QString();
    };
    return option;
}

// The column of an imported set's station ids, on a line of its own after the recipe: a version
// that does not know it skips the line and still reads the set (without its ids), where a field
// more on the recipe line would make it refuse the recipe and so the set.
SetFormat::Option stationOption()
{
    SetFormat::Option option;
    option.keyword = QStringLiteral("ObservationSetStations");
    option.read = [keyword = option.keyword](
                      const QStringList& f, ObservationSetRecord& set, QStringList& log) {
        int column = -1;
        if (f.size() == 2 && RecipeFormat::parseInteger(f[1], column) && column >= 0) {
            if (set.recipe)
                set.recipe->stationColumn = column;
            else
                set.early.stationcolumn = column;
            return true;
        }
        log << QStringLiteral("\t%1: the station column could not be read.").arg(keyword);
        return false;
    };
    option.write = [keyword = option.keyword](const ObservationSetRecord& set) {
        const int column
            = set.recipe ? set.recipe->stationColumn : set.early.stationcolumn.value_or(-1);
        return column >= 0 ? keyword + QLatin1Char('\t') + QString::number(column) : QString();
    };
    option.orphan
        = QStringLiteral("\t%1: no observation set before this line.").arg(option.keyword);
    return option;
}

// The stations' uncertainties of an imported set, each on a line of its own after the recipe
// (older versions skip them and read the set unweighted): the column that holds them, in the
// recipe's gravity unit, or one value for the whole set in m/s^2. Written only when used.
SetFormat::Option uncertaintyColumnOption()
{
    SetFormat::Option option;
    option.keyword = QStringLiteral("ObservationSetUncertainty");
    option.read = [keyword = option.keyword](
                      const QStringList& f, ObservationSetRecord& set, QStringList& log) {
        int column = -1;
        if (f.size() == 2 && RecipeFormat::parseInteger(f[1], column) && column >= 0) {
            if (set.recipe)
                set.recipe->uncertaintyColumn = column;
            else
                set.early.uncertaintycolumn = column;
            return true;
        }
        log << QStringLiteral("\t%1: the uncertainty column could not be read.").arg(keyword);
        return false;
    };
    option.write = [keyword = option.keyword](const ObservationSetRecord& set) {
        const int column
            = set.recipe ? set.recipe->uncertaintyColumn : set.early.uncertaintycolumn.value_or(-1);
        return column >= 0 ? keyword + QLatin1Char('\t') + QString::number(column) : QString();
    };
    option.orphan
        = QStringLiteral("\t%1: no observation set before this line.").arg(option.keyword);
    return option;
}

SetFormat::Option uncertaintyValueOption()
{
    SetFormat::Option option;
    option.keyword = QStringLiteral("ObservationSetSigma");
    option.read = [keyword = option.keyword](
                      const QStringList& f, ObservationSetRecord& set, QStringList& log) {
        double sigma = 0;
        // A sigma of 0 or less would weigh the set infinitely or not at all.
        if (f.size() == 2 && RecipeFormat::parseNumber(f[1], sigma) && sigma > 0 && sigma <= 1000) {
            if (set.recipe)
                set.recipe->uncertainty = sigma;
            else
                set.early.uncertainty = sigma;
            return true;
        }
        log << QStringLiteral("\t%1: the uncertainty could not be read.").arg(keyword);
        return false;
    };
    option.write = [keyword = option.keyword](const ObservationSetRecord& set) {
        const double sigma
            = set.recipe ? set.recipe->uncertainty : set.early.uncertainty.value_or(0);
        return sigma > 0 ? keyword + QLatin1Char('\t') + RecipeFormat::formatNumber(sigma)
                         : QString();
    };
    option.orphan
        = QStringLiteral("\t%1: no observation set before this line.").arg(option.keyword);
    return option;
}

// A set left out of the best fit; anything but "true" is off.
SetFormat::Option bestFitOption()
{
    const QString keyword = QStringLiteral("ObservationSetBestFit");
    SetFormat::Option option = SetFormat::lineOption(
        { keyword, { SetFormat::flag(&ObservationSetRecord::useinbestfit) } }, false, {},
        [](const ObservationSetRecord& s) { return !s.useinbestfit; }, {},
        QStringLiteral("\t%1: no observation set before this line.").arg(keyword));
    return option;
}

// The set's regional field: its order and one coefficient per power, all finite.
SetFormat::Option regionalOption()
{
    SetFormat::Option option;
    option.keyword = QStringLiteral("ObservationSetRegional");
    option.read = [keyword = option.keyword](
                      const QStringList& f, ObservationSetRecord& set, QStringList& log) {
        Regional regional;
        bool ok = f.size() >= 3 && SetFormat::parseInteger(f[1], regional.order)
            && regional.order >= 0 && regional.order <= Regional::maxorder
            && f.size() == regional.order + 3;
        if (ok) {
            regional.coefficients.assign(size_t(regional.order + 1), 0.0);
            for (int k = 0; k <= regional.order && ok; ++k)
                ok = SetFormat::parseNumber(f[k + 2], regional.coefficients[size_t(k)]);
        }
        if (!ok) {
            log << QStringLiteral("\t%1: the regional could not be read.").arg(keyword);
            return false;
        }
        set.regional = regional;
        return true;
    };
    option.write = [keyword = option.keyword](const ObservationSetRecord& set) {
        if (!set.regional)
            return QString();
        QStringList out { keyword, QString::number(set.regional->order) };
        for (const double c : set.regional->coefficients)
            out << SetFormat::formatNumber(c);
        return out.join(QLatin1Char('\t'));
    };
    option.orphan
        = QStringLiteral("\t%1: no observation set before this line.").arg(option.keyword);
    return option;
}

// A regional whose coefficients a fit finds; it follows the regional's line.
SetFormat::Option regionalFitOption()
{
    SetFormat::Option option;
    option.keyword = QStringLiteral("ObservationSetRegionalFit");
    option.read = [keyword = option.keyword](
                      const QStringList& f, ObservationSetRecord& set, QStringList& log) {
        if (f.size() != 2 || !set.regional) {
            log << QStringLiteral("\t%1: no regional before this line.").arg(keyword);
            return false;
        }
        set.regional->fitted = f[1] == QLatin1String("true");
        return true;
    };
    option.write = [keyword = option.keyword](const ObservationSetRecord& set) {
        return set.regional && set.regional->fitted ? keyword + QStringLiteral("\ttrue")
                                                    : QString();
    };
    option.orphan
        = QStringLiteral("\t%1: no observation set before this line.").arg(option.keyword);
    return option;
}

const SetFormat& setFormat()
{
    static const SetFormat format = [] {
        SetFormat f;
        // Units this version does not know refuse the record, which is then kept as it was.
        const QString units = QStringLiteral("\tImproper units in observation set %1");
        f.line = { QStringLiteral("ObservationSet"),
            { SetFormat::text(&ObservationSetRecord::name),
                SetFormat::text(&ObservationSetRecord::source),
                SetFormat::unit(&ObservationSetRecord::gravityunit, units, true),
                SetFormat::unit(&ObservationSetRecord::distanceunit, units, true) } };
        f.countproblem = QStringLiteral(
            "\tObservationSet must have 4 parameters. This Observation Set could not be added.");
        f.strict = true;
        f.subject = [](const QStringList& t) { return t[2]; };
        // The recipe before the switch, as they have always been written.
        f.options = { recipeOption(), stationOption(), uncertaintyColumnOption(),
            uncertaintyValueOption(), bestFitOption(), regionalOption(), regionalFitOption() };
        f.optionprefix = f.line.keyword;
        return f;
    }();
    return format;
}

// The cross sections.

// The section's set, by its position among the sets read before it (those kept unread
// included); a position that names none of them is none, and one that is not a number keeps the
// section unread.
SectionFormat::Field sectionSet()
{
    return { 1,
        [](const SectionFormat::Texts& t, CrossSectionRecord& cs, SectionFormat::Context& c) {
            int index = 0;
            if (!SectionFormat::parseInteger(t[0], index))
                return false;
            if (index < -1 || index >= c.sets) {
                c.log << QStringLiteral(
                    "CrossSection: The ObservationSet index could not be read as an int.");
                index = -1;
            }
            cs.observationset = index;
            return true;
        },
        [](const CrossSectionRecord& cs, QStringList& out) {
            out << (cs.observationset ? QString::number(*cs.observationset) : QString());
        },
        QStringLiteral("CrossSection: The ObservationSet index could not be read as an int.") };
}

SectionFormat::Field sectionValue(
    std::optional<double> CrossSectionRecord::*member, const char* name)
{
    return SectionFormat::optionalNumber(member,
        QStringLiteral("CrossSection: %1 could not be converted to double.")
            .arg(QLatin1String(name)));
}

// How the section is looked at, when it is zoomed or exaggerated.
SectionFormat::Option viewOption()
{
    const QString keyword = QStringLiteral("CrossSectionView");
    return SectionFormat::lineOption(
        { keyword,
            { SectionFormat::flag(&CrossSectionRecord::zoomed),
                SectionFormat::number(&CrossSectionRecord::viewmin, QString()),
                SectionFormat::number(&CrossSectionRecord::viewmax, QString()),
                SectionFormat::number(&CrossSectionRecord::exaggeration, QString()) } },
        true,
        [](const CrossSectionRecord& cs) { return cs.viewmax > cs.viewmin && cs.exaggeration > 0; },
        [](const CrossSectionRecord& cs) { return cs.zoomed || cs.exaggeration != 1; },
        [keyword](const CrossSectionRecord&) {
            return QStringLiteral("\t%1: the view could not be read.").arg(keyword);
        },
        QStringLiteral("\t%1: no cross section before this line.").arg(keyword));
}

// How the canvas fills and labels the bodies, when not with body colours and names.
SectionFormat::Option lookOption()
{
    const QString keyword = QStringLiteral("CrossSectionLook");
    return SectionFormat::lineOption(
        { keyword,
            { SectionFormat::text(&CrossSectionRecord::colouring),
                SectionFormat::text(&CrossSectionRecord::labels) } },
        true,
        [](const CrossSectionRecord& cs) {
            return (cs.colouring == QLatin1String("body")
                       || cs.colouring == QLatin1String("density"))
                && (cs.labels == QLatin1String("name") || cs.labels == QLatin1String("density")
                    || cs.labels == QLatin1String("both"));
        },
        [](const CrossSectionRecord& cs) {
            return cs.colouring != QLatin1String("body") || cs.labels != QLatin1String("name");
        },
        [keyword](const CrossSectionRecord&) {
            return QStringLiteral("\t%1: the fill and labels could not be read.").arg(keyword);
        },
        QStringLiteral("\t%1: no cross section before this line.").arg(keyword));
}

const SectionFormat& sectionFormat()
{
    static const SectionFormat format = [] {
        SectionFormat f;
        f.line = { QStringLiteral("CrossSection"),
            { sectionSet(), SectionFormat::flag(&CrossSectionRecord::automaticcrossbounds),
                sectionValue(&CrossSectionRecord::x1, "x1"),
                sectionValue(&CrossSectionRecord::x2, "x2"),
                sectionValue(&CrossSectionRecord::y1, "y1"),
                sectionValue(&CrossSectionRecord::y2, "y2"),
                SectionFormat::flag(&CrossSectionRecord::yaxisautomatic),
                sectionValue(&CrossSectionRecord::ylow, "ylow"),
                sectionValue(&CrossSectionRecord::yhigh, "yhigh"),
                sectionValue(&CrossSectionRecord::ytick0, "ytick0"),
                sectionValue(&CrossSectionRecord::ytickinterval, "ytickinterval"),
                sectionValue(&CrossSectionRecord::xmin, "xmin"),
                sectionValue(&CrossSectionRecord::xmax, "xmax"),
                sectionValue(&CrossSectionRecord::realzoffset, "realzoffset") } };
        f.countproblem = QStringLiteral(
            "CrossSection must have 14 parameters. This cross section could not be added.");
        f.strict = true;
        f.options = { viewOption(), lookOption() };
        f.optionprefix = f.line.keyword;
        return f;
    }();
    return format;
}

// The format of a record read.
const BodyFormat& formatOf(const BodyRecord& body)
{
    return bodyFormat(body.kind);
}

const SetFormat& formatOf(const ObservationSetRecord&)
{
    return setFormat();
}

const SectionFormat& formatOf(const CrossSectionRecord&)
{
    return sectionFormat();
}

// The message for an option line of the format that follows no record of its kind, or an empty
// text.
template <typename R> QString orphanMessage(const QString& keyword, const RecordFormat<R>& format)
{
    const auto* option = format.option(keyword);
    return option ? option->orphan : QString();
}

QString bodyOrphanMessage(const QString& keyword)
{
    QString message;
    for (BodyKind kind : bodykinds) {
        if (message.isEmpty())
            message = orphanMessage(keyword, bodyFormat(kind));
    }
    return message;
}

// What a record kept unread still shows of itself: a body its kind and name, a set its name and
// path (a placeholder stands in its place in the list).
void keepIdentity(const BodyRecord& from, BodyRecord& to)
{
    to.kind = from.kind;
    to.name = from.name;
}

void keepIdentity(const ObservationSetRecord& from, ObservationSetRecord& to)
{
    to.name = from.name;
    to.source = from.source;
}

void keepIdentity(const CrossSectionRecord&, CrossSectionRecord&) { }

// Reads the file line by line. Each record's line is read by its format; the lines after it are
// offered to the record first, as its option lines. A line that no record takes is kept unread
// in its place, or, in a file of a later version, kept with what it follows. A text that is not
// a project file at all is refused.
class ProjectReader
{
public:
    ProjectReader(QIODevice& device, bool echo)
        : in(device)
        , echo(echo)
    {
    }

    ProjectFile read()
    {
        project.empty = in.atEnd();
        if (project.empty) {
            project.refusal = QStringLiteral("the file is empty");
            return std::move(project);
        }
        QByteArray bytes;
        bool ended = false;
        while (!ended && in.next(bytes)) {
            reportReading(in);
            if (in.isTooLong())
                return refused(tooLong());
            if (section == ExpectHeader && bytes != "HEADER")
                return refused(notAProject(bytes));
            if (bytes.contains('\0'))
                return refused(QStringLiteral("line %1 holds binary data").arg(in.lineNumber()));
            const QString line = LineReader::localText(bytes);
            if (echo)
                pending << line;
            if (section == Sections && line == QLatin1String("END")) {
                ended = true;
                break;
            }
            const QStringList f = LineReader::fieldList(line, QLatin1Char('\t'), mostfields);
            if (unreadvertices && section == Mass
                && (f[0] == QLatin1String("vertex") || line == QLatin1String("endvertices"))) {
                keep(line);
                unreadvertices = line != QLatin1String("endvertices");
                continue;
            }
            unreadvertices = false;
            switch (section) {
            case ExpectHeader:
                section = Header;
                keepIn(project.header.kept);
                break;
            case Header:
                headerLine(f, line);
                break;
            case Mass:
                bodyLine(f, line);
                break;
            case Sets:
                setLine(f, line);
                break;
            case Sections:
                sectionLine(f, line);
                break;
            }
            // A line of a prism's vertex list was too long.
            if (in.isTooLong())
                return refused(tooLong());
        }
        if (!ended)
            return refused(
                QStringLiteral("it ends before its line \"END\": the file is cut short"));
        project.endlog.swap(pending);
        return std::move(project);
    }

private:
    enum Section { ExpectHeader, Header, Mass, Sets, Sections };

    bool newer() const { return project.isFromNewerVersion(); }

    ProjectFile refused(const QString& reason)
    {
        ProjectFile none;
        none.refusal = reason;
        return none;
    }

    QString tooLong() const
    {
        return QStringLiteral("line %1 is longer than %2 bytes")
            .arg(in.lineNumber())
            .arg(in.limit());
    }

    // Why a file whose first line is not "HEADER" is not a project.
    static QString notAProject(const QByteArray& first)
    {
        if (first.startsWith("\xff\xfe") || first.startsWith("\xfe\xff"))
            return QStringLiteral("it is UTF-16 text, not a project file");
        if (first.contains('\0'))
            return QStringLiteral("it holds binary data, not a project file");
        return QStringLiteral("it is not a project file: its first line is not \"HEADER\"");
    }

    // What follows is kept in list, the lines of no record.
    void keepIn(QStringList& list)
    {
        option = nullptr;
        keep = [&list](const QString& line) { list << line; };
    }

    // The lines after the record just read, the last of records, belong to it. (The hooks hold
    // no more than two pointers, which std::function keeps without an allocation of its own.)
    // The record's lines are remembered as read (text), so that an option line that does not
    // read keeps the whole record unread instead of leaving it a default it did not have.
    template <typename R> void follow(std::vector<R>& records, const QString& text)
    {
        raw = text;
        option = [this, &records](const QStringList& f, const QString& line) {
            R& record = records.back();
            const RecordFormat<R>& format = formatOf(record);
            if (const auto* o = format.option(f[0])) {
                if (o->read(f, record, pending)) {
                    raw += QLatin1Char('\n') + line;
                    return true;
                }
                if (newer()) {
                    record.kept << line;
                    raw += QLatin1Char('\n') + line;
                    return true;
                }
                // Its lines and messages so far become the log of the record kept unread.
                QStringList lines = std::move(record.log);
                lines << pending;
                pending = std::move(lines);
                pending << keptunread;
                R unread;
                keepIdentity(record, unread);
                unread.unread = raw + QLatin1Char('\n') + line;
                unread.log.swap(pending);
                record = std::move(unread);
                // The hooks are not replaced while this one runs: offer() does it.
                becameunread = [this, &records, &format] { followUnread(records, &format); };
                return true;
            }
            if (!format.isOption(f[0]))
                return false;
            // An option of a later version.
            record.kept << line;
            raw += QLatin1Char('\n') + line;
            return true;
        };
        keep = [this, &records](const QString& line) {
            records.back().kept << line;
            raw += QLatin1Char('\n') + line;
        };
    }

    // Appends record, kept unread as text, to its list, in its place; the lines after it that
    // belong to it (a prism's vertex lines, its option lines, known or not) are kept with it.
    template <typename R>
    void keepUnread(
        std::vector<R>& records, R record, const QString& text, const RecordFormat<R>* format)
    {
        pending << keptunread;
        record.unread = text;
        record.log.swap(pending);
        records.push_back(std::move(record));
        followUnread(records, format);
    }

    template <typename R> void followUnread(std::vector<R>& records, const RecordFormat<R>* format)
    {
        keep = [&records](const QString& l) { records.back().unread += QLatin1Char('\n') + l; };
        if (!format) {
            option = nullptr;
            return;
        }
        option = [format, &records](const QStringList& f, const QString& l) {
            if (!format->isOption(f[0]))
                return false;
            records.back().unread += QLatin1Char('\n') + l;
            return true;
        };
    }

    // Offers the line to the record before it as its option line.
    bool offer(const QStringList& f, const QString& line)
    {
        if (!option || !option(f, line))
            return false;
        if (becameunread) {
            const std::function<void()> hooks = std::move(becameunread);
            becameunread = nullptr;
            hooks();
        }
        return true;
    }

    // A line that no record takes: an option line after a record of another kind says so. It is
    // kept unread in its place; in a file of a later version it belongs to what it follows. An
    // empty line holds nothing to keep, and the record before it keeps taking its option lines:
    // the empty line is not written back, so the file read again has them right after it.
    template <typename R>
    void notTaken(std::vector<R>& records, const QString& line, const QString& orphan)
    {
        if (!orphan.isEmpty())
            pending << orphan;
        if (newer()) {
            keep(line);
        } else if (line.isEmpty()) {
        } else {
            keepUnread(records, R(), line, static_cast<const RecordFormat<R>*>(nullptr));
        }
    }

    void headerLine(const QStringList& f, const QString& line)
    {
        ProjectHeader& header = project.header;
        if (line == QLatin1String("MASS")) {
            if (echo)
                pending.removeLast();
            header.log = pending;
            pending = echo ? QStringList { line } : QStringList();
            section = Mass;
            keepIn(project.masskept);
        } else if (f[0] == versionFormat().line.keyword && versionread) {
            // Only the first says. Kept, another would be read as the version of the file it is
            // written back to, whose own version line its writer may leave out.
            pending << QStringLiteral("\tFormatVersion: a second version line is left out.");
        } else if (f[0] == versionFormat().line.keyword) {
            versionread = true;
            versionFormat().read(f, in, header, pending, 0);
            if (newer())
                pending << QStringLiteral("\tFormatVersion %1: the project was written by a newer "
                                          "version; the lines this version does not read are kept "
                                          "and written back.")
                               .arg(header.formatversion);
            keepIn(header.kept);
        } else if (f[0] == unitsFormat().line.keyword) {
            unitsFormat().read(f, in, header.displayunits, pending, 0);
            header.unitsline = unitsRead(f) ? QString() : line;
            keepIn(header.unitskept);
        } else if (f[0] == susceptibilitykeyword) {
            if (f.size() == 2 && (f[1] == QLatin1String("SI") || f[1] == QLatin1String("cgs"))) {
                header.displaysusceptibility = f[1] == QLatin1String("cgs") ? 1 : 0;
                keepIn(header.susceptibilitykept);
            } else {
                pending << QStringLiteral("\t%1: the unit could not be read; susceptibilities are "
                                          "shown in SI, and the line is written back unchanged.")
                               .arg(susceptibilitykeyword);
                keep(line);
            }
        } else if (f[0] == offsetFormat().line.keyword) {
            header.offset = OffsetRecord();
            offsetFormat().read(f, in, header.offset, pending, 0);
            header.offsetline = offsetRead(f) ? QString() : line;
            if (!header.offsetline.isEmpty())
                pending << QStringLiteral("\toffset: a value could not be read; the record is "
                                          "written back unchanged while the offset settings stay "
                                          "as they are.");
            keepIn(header.offsetkept);
        } else if (f[0] == earthFieldKeyword) {
            EarthField field;
            const QString problem = readEarthField(f, field);
            if (problem.isEmpty()) {
                header.earthfield = field;
                keepIn(header.earthfieldkept);
            } else {
                pending << QStringLiteral("\tEarthField: %1; the line is kept and written back, "
                                          "and the project keeps the default field.")
                               .arg(problem.endsWith(QLatin1Char('.')) ? problem.chopped(1)
                                                                       : problem);
                keep(line);
            }
        } else if (f[0] == referenceFormat().line.keyword) {
            ProjectHeader read;
            if (referenceFormat().read(f, in, read, pending, 0) == HeaderFormat::Reading::Read) {
                header.referencedensity = read.referencedensity;
                keepIn(header.referencekept);
            } else {
                keep(line);
            }
        } else if (newer() || !line.isEmpty()) {
            // A line the header does not know stays where it was.
            keep(line);
        }
    }

    void bodyLine(const QStringList& f, const QString& line)
    {
        if (line == QLatin1String("OBSERVATION SETS")) {
            section = Sets;
            keepIn(project.setskept);
            return;
        }
        BodyKind kind = BodyKind::Sphere;
        if (bodyKindOf(f[0], kind)) {
            const BodyFormat& format = bodyFormat(kind);
            BodyRecord body;
            body.kind = kind;
            switch (format.read(f, in, body, pending, 0)) {
            case BodyFormat::Reading::Read:
                body.log.swap(pending);
                project.bodies.push_back(std::move(body));
                follow(project.bodies,
                    (QStringList { line } << project.bodies.back().tail).join(QLatin1Char('\n')));
                return;
            case BodyFormat::Reading::WrongCount:
                // A record of a later or a damaged version: lost at the next save if dropped.
                keepUnread(project.bodies, BodyRecord(), line, &format);
                unreadvertices = kind == BodyKind::PolygonPrism;
                return;
            case BodyFormat::Reading::Refused: {
                // Values no body can have, or that do not read: the record is kept as it was,
                // with the vertex lines read with it.
                pending << body.laterlog;
                QStringList lines { line };
                lines << body.tail;
                BodyRecord unread;
                unread.kind = kind;
                keepUnread(project.bodies, unread, lines.join(QLatin1Char('\n')), &format);
                return;
            }
            }
        }
        if (offer(f, line))
            return;
        notTaken(project.bodies, line, bodyOrphanMessage(f[0]));
    }

    void setLine(const QStringList& f, const QString& line)
    {
        if (line == QLatin1String("CROSS SECTIONS")) {
            section = Sections;
            keepIn(project.sectionskept);
            return;
        }
        const SetFormat& format = setFormat();
        if (f[0] == format.line.keyword) {
            ObservationSetRecord set;
            if (format.read(f, in, set, pending, 0) == SetFormat::Reading::Read) {
                set.log.swap(pending);
                project.observationsets.push_back(std::move(set));
                follow(project.observationsets, line);
            } else {
                // Units this version does not know, or another number of fields: the record
                // keeps its place in the list, which sections and the anchor count.
                ObservationSetRecord unread;
                unread.name = f.value(1);
                unread.source = f.value(2);
                keepUnread(project.observationsets, unread, line, &format);
            }
            return;
        }
        if (offer(f, line))
            return;
        notTaken(project.observationsets, line, orphanMessage(f[0], format));
    }

    void sectionLine(const QStringList& f, const QString& line)
    {
        const SectionFormat& format = sectionFormat();
        if (f[0] == format.line.keyword) {
            CrossSectionRecord cs;
            // The sets section comes before this one.
            if (format.read(f, in, cs, pending, int(project.observationsets.size()))
                == SectionFormat::Reading::Read) {
                cs.log.swap(pending);
                project.crosssections.push_back(std::move(cs));
                follow(project.crosssections, line);
            } else {
                keepUnread(project.crosssections, CrossSectionRecord(), line, &format);
            }
            return;
        }
        if (offer(f, line))
            return;
        notTaken(project.crosssections, line, orphanMessage(f[0], format));
    }

    LineReader in;
    // Whether the lines read go into the log with the messages about them.
    const bool echo;
    ProjectFile project;
    Section section = ExpectHeader;
    // The lines read (when they are echoed) and their messages wait for the next record.
    QStringList pending;
    // Takes a line as an option line of the record before it; none after a line that ends them.
    std::function<bool(const QStringList& f, const QString& line)> option;
    // Keeps a line with what it follows.
    std::function<void(const QString& line)> keep;
    // Whether the vertex lines of a prism kept unread may follow.
    bool unreadvertices = false;
    // The lines of the last record read, as they were.
    QString raw;
    // Whether the header's format version line has been read.
    bool versionread = false;
    // Set when an option line that does not read made the last record one kept unread.
    std::function<void()> becameunread;
};

// Whether a record kept unread holds a line after its own besides a prism's vertices.
bool hasOptionLine(const QString& unread)
{
    const QStringList lines = unread.split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("vertex"))
            && lines[i] != QLatin1String("endvertices"))
            return true;
    }
    return false;
}

}

QString offsetLine(const OffsetRecord& offset)
{
    return offsetFormat().line.write(offset);
}

QString bodyKeyword(BodyKind kind)
{
    return bodyKindKeyword(kind);
}

int ProjectFile::unreadCount() const
{
    const auto count = [](const auto& list) {
        return int(std::count_if(
            list.begin(), list.end(), [](const auto& record) { return record.isUnread(); }));
    };
    return count(bodies) + count(observationsets) + count(crosssections);
}

ProjectFile readProject(QIODevice& device, bool echolines)
{
    return ProjectReader(device, echolines).read();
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
    // The sections first: whether the header gives a version depends on what they hold.
    QStringList lines;
    // Whether a line after a record is written; whether lines of the file are kept.
    bool options = false;
    bool kept = false;
    const auto keptLines = [&](const QStringList& more, bool afterrecord) {
        lines << more;
        kept = kept || !more.isEmpty();
        options = options || (afterrecord && !more.isEmpty());
    };
    // Each record in its place: one kept unread as it was read, the others from their values.
    const auto records = [&](const auto& list, const auto& write) {
        for (const auto& record : list) {
            if (record.isUnread()) {
                lines << record.unread;
                options = options || hasOptionLine(record.unread);
                kept = true;
            } else {
                options = write(record) || options;
                keptLines(record.kept, true);
            }
        }
    };
    lines << QStringLiteral("MASS");
    keptLines(project.masskept, false);
    records(project.bodies,
        [&](const BodyRecord& body) { return bodyFormat(body.kind).write(body, lines); });
    lines << QStringLiteral("OBSERVATION SETS");
    keptLines(project.setskept, false);
    records(project.observationsets,
        [&](const ObservationSetRecord& set) { return setFormat().write(set, lines); });
    lines << QStringLiteral("CROSS SECTIONS");
    keptLines(project.sectionskept, false);
    records(project.crosssections,
        [&](const CrossSectionRecord& cs) { return sectionFormat().write(cs, lines); });
    lines << QStringLiteral("END");

    const ProjectHeader& header = project.header;
    kept = kept || !header.kept.isEmpty() || !header.unitskept.isEmpty()
        || !header.susceptibilitykept.isEmpty() || !header.offsetkept.isEmpty()
        || !header.referencekept.isEmpty() || !header.earthfieldkept.isEmpty();
    // A file without option lines is written as before the version existed; lines kept from a
    // later version's file are written in that file's version.
    // Whether a line of the sections, written or kept, is a body's magnetisation.
    const QString magnetic = magnetizationkeyword + QLatin1Char('\t');
    const bool magnetization = std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
        return l.startsWith(magnetic) || l.contains(QLatin1Char('\n') + magnetic);
    });
    // So does a reference density, which makes every density a rock density: a reader of the
    // version before would take them for contrasts, and says at least that the file is newer.
    ProjectHeader version;
    version.formatversion = magnetization || header.referencedensity ? projectFormatVersion
        : options ? projectFormatVersionBeforeMagnetization
                  : 1;
    if (kept && header.formatversion > projectFormatVersion)
        version.formatversion = header.formatversion;
    QStringList head { QStringLiteral("HEADER") };
    if (version.formatversion > 1)
        head << versionFormat().line.write(version);
    head << header.kept
         << (header.unitsline.isEmpty() ? unitsFormat().line.write(header.displayunits)
                                        : header.unitsline)
         << header.unitskept;
    if (header.displaysusceptibility == 1)
        head << susceptibilitykeyword + QStringLiteral("\tcgs");
    head << header.susceptibilitykept
         << (header.offsetline.isEmpty() ? offsetFormat().line.write(header.offset)
                                         : header.offsetline)
         << header.offsetkept;
    if (header.earthfield)
        head << earthFieldLine(*header.earthfield);
    head << header.earthfieldkept;
    if (header.referencedensity)
        head << referenceFormat().line.write(header);
    head << header.referencekept;

    QByteArray text;
    QTextStream out(&text, QIODevice::WriteOnly);
    out.setLocale(QLocale::c());
    for (const QStringList* part : { &head, &lines }) {
        for (const QString& line : *part)
            out << line << '\n';
    }
    out.flush();
    return text;
}
