/*
 * Checks the reader and the writer of project files by passing text through readProject() and
 * records through writeProject(). What was read is turned into lines of text by describe(), with
 * or without its log; what was written is set against golden files or the input. Builders such as
 * fullRecords() and newerRecords() give records made by hand that match a golden file, so reading
 * and writing are checked apart as well as together. Many tests also read their own output and
 * write it again, which must change nothing. The tests share no state: each makes its own text and
 * records.
 */
#include "project/projectfile.h"
#include "tests/support/fixtures.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <limits>

// The project file on its own: text in, records and log lines out; records in, text out. No
// main window is built here; tests/project/tst_projectfile.cpp checks how the project applies
// them.

Q_DECLARE_METATYPE(ProjectFile)
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

using testsupport::dataPath;
using testsupport::readAll;

// Seventeen significant digits tell any two doubles apart, so matching descriptions mean equal
// values and not merely close ones. 1500.5 still prints short, while 1.0 / 3 prints as
// 0.33333333333333331. Infinity prints as "inf", which is how describeBody() shows an open strike
// end.
QString num(double v)
{
    return QString::number(v, 'g', 17);
}

// Vertices are printed through here too, with their depth in y: the line "vertex 1 2" shows as (1
// 2 0).
QString point(const Point& p)
{
    return QStringLiteral("(%1 %2 %3)").arg(num(p.x), num(p.y), num(p.z));
}

// Tells a value that was not read from a zero: the first prints "-", the second "0". An int passes
// through double here, which is exact for any 32-bit value, so an index of 2147483647 keeps its
// digits.
template <typename T> QString opt(const std::optional<T>& v)
{
    if (!v)
        return QStringLiteral("-");
    return QString::number(*v, 'g', 17);
}

// File lines as the reader logs them, marked as log lines of a description.
QStringList logged(const QString& text)
{
    // split() keeps empty parts, so the text must come without its last line break: "MASS" with
    // one would give a second entry, a bare "> ".
    QStringList result;
    for (const QString& line : text.split(QLatin1Char('\n')))
        result << QStringLiteral("> ") + line;
    return result;
}

QStringList marked(const QStringList& lines, const char* mark)
{
    QStringList result;
    for (const QString& line : lines)
        result << QLatin1String(mark) + line;
    return result;
}

// The lines kept after something, when there are any.
QString kept(const QStringList& lines)
{
    // A list holding one empty line is not an empty list: it gives " kept=[]", while no kept line
    // gives nothing. The row about blank lines in newerVersionLines_data() depends on that
    // difference.
    return lines.isEmpty() ? QString()
                           : QStringLiteral(" kept=[%1]").arg(lines.join(QLatin1Char('|')));
}

// Two recipes count as equal when the parts printed here agree, so a field added to ImportRecipe
// goes unchecked by the tests that compare descriptions until it is printed here too. The
// elevation unit is asked of zUnit() and not taken from the elevationUnit field: what is compared
// is the unit that method answers.
QString describeRecipe(const ImportRecipe& r)
{
    // The text is built in two halves, each numbered from %1. arg() fills the lowest number left,
    // so the calls must follow the order of the placeholders: the gravity unit is the ninth of the
    // first half, the distance unit the first of the second.
    return QStringLiteral(" recipe=[%1 %2 %3 %4 %5 %6 %7 %8 %9 ")
               .arg(int(r.delimiter))
               .arg(r.headerLines)
               .arg(r.decimalComma)
               .arg(r.xColumn)
               .arg(r.yColumn)
               .arg(r.zColumn)
               .arg(r.valueColumn)
               .arg(r.lineColumn)
               .arg(int(r.gravityUnit))
        + QStringLiteral("%1 {%2} {%3} {%4} station=%5 z=%6 sigma=%7,%8]")
              .arg(int(r.distanceUnit))
              .arg(r.commentPrefixes.join(QLatin1Char(',')), r.noDataMarkers.join(QLatin1Char(',')),
                  r.lineValue)
              .arg(r.stationColumn)
              .arg(int(r.zUnit()))
              .arg(r.uncertaintyColumn)
              .arg(r.uncertainty, 0, 'g', 17);
}

// Prints the fields shared by the kinds and then those of the body's own kind. A value left in a
// field of another kind is not seen: a radius set on a prism would not show. The switches print as
// 1 or 0.
QString describeBody(const BodyRecord& b)
{
    QString s = QStringLiteral("%1 name=[%2] active=%3 visible=%4 color=%5")
                    .arg(bodyKeyword(b.kind), b.name)
                    .arg(b.active)
                    .arg(b.visible)
                    .arg(b.color);
    // There is no default case, so a kind that is not listed would print its shared fields alone.
    // A kind added to BodyKind needs its case here before descriptions can tell two such bodies
    // apart by their shape.
    switch (b.kind) {
    case BodyKind::Sphere:
        s += QStringLiteral(" density=%1 center=%2 radius=%3")
                 .arg(num(b.density), point(b.center), num(b.radius));
        break;
    case BodyKind::Cylinder:
        s += QStringLiteral(" density=%1 center=%2 azimuth=%3 radius=%4")
                 .arg(num(b.density), point(b.center), num(b.azimuth), num(b.radius));
        break;
    case BodyKind::PolygonPrism:
        s += QStringLiteral(" density=%1 center=%2 azimuth=%3 vertices=")
                 .arg(num(b.density), point(b.center), num(b.azimuth));
        for (const Point& v : b.vertices)
            s += point(v);
        break;
    case BodyKind::Cloud:
        s += QStringLiteral(" source=[%1] unit=%2 pointmass=%3 center=%4")
                 .arg(b.source)
                 .arg(b.distanceunit)
                 .arg(num(b.pointmass), point(b.center));
        break;
    }
    // The option lines' values, only where they are not the defaults.
    if (!std::isinf(b.strikefrom) || !std::isinf(b.striketo))
        s += QStringLiteral(" strike=%1..%2").arg(num(b.strikefrom), num(b.striketo));
    return s + kept(b.kept);
}

// Every record as one line, each preceded by its log lines ("> ") and, for a cloud, followed by
// the lines logged after its point file (">> "). Without logs, only the values.
QStringList describe(const ProjectFile& p, bool logs = true)
{
    QStringList d;
    // A refusal stands alone: whatever else the records hold is not described, so the rows of
    // reader_data() that end in a refusal expect exactly one entry.
    if (!p.refusal.isEmpty())
        return { QStringLiteral("refused: ") + p.refusal };
    // Log lines pass through this one place, so describe(p, false) drops them and nothing else.
    // That lets records made by hand, which carry no log, be compared with records that were read.
    auto log = [&d, logs](const QStringList& lines, const char* mark) {
        if (logs)
            d << marked(lines, mark);
    };
    if (p.empty)
        d << QStringLiteral("empty");
    log(p.header.log, "> ");
    // Version 1 is not printed; it is what a file without a version line reads as. The lines kept
    // after the version line share this entry, so they show with a version other than 1.
    if (p.header.formatversion != 1)
        d << QStringLiteral("version %1").arg(p.header.formatversion) + kept(p.header.kept);
    const DisplayUnitsRecord& u = p.header.displayunits;
    d << QStringLiteral("units %1 %2 %3 %4")
                .arg(opt(u.gravity), opt(u.distance), opt(u.density), opt(u.mass))
            + kept(p.header.unitskept);
    // Lines kept after the units line are printed with the units and those after the offset line
    // with the offset, so a line that moved from one to the other changes the description.
    d << QStringLiteral("offset %1 %2 %3 %4")
                .arg(p.header.offset.type)
                .arg(p.header.offset.anchorset)
                .arg(p.header.offset.anchorindex)
                .arg(num(p.header.offset.manual))
            + kept(p.header.offsetkept);
    // Lines kept right after the section line, before any body, have no record to belong to and
    // get an entry of their own. The sets and the cross sections below do the same.
    if (!p.masskept.isEmpty())
        d << QStringLiteral("bodies") + kept(p.masskept);
    for (const BodyRecord& b : p.bodies) {
        // A body's log holds its own line and the messages about it, and for the first body the
        // MASS line as well, so it is printed ahead of the values it led to.
        log(b.log, "> ");
        d << (b.isUnread() ? QStringLiteral("unread body [%1]").arg(b.unread) : describeBody(b));
        log(b.laterlog, ">> ");
    }
    if (!p.setskept.isEmpty())
        d << QStringLiteral("sets") + kept(p.setskept);
    for (const ObservationSetRecord& s : p.observationsets) {
        log(s.log, "> ");
        // The raw text stands for an unread record, its option lines included; the other fields
        // are passed over. Line breaks inside that text stay in the entry, so one record remains
        // one entry.
        if (s.isUnread()) {
            d << QStringLiteral("unread set [%1]").arg(s.unread);
            continue;
        }
        d << QStringLiteral("ObservationSet name=[%1] source=[%2] units=%3 %4%5")
                    .arg(s.name, s.source)
                    .arg(s.gravityunit)
                    .arg(s.distanceunit)
                    .arg(s.useinbestfit ? QString() : QStringLiteral(" bestfit=off"))
                + (s.recipe ? describeRecipe(*s.recipe) : QString()) + kept(s.kept);
    }
    if (!p.sectionskept.isEmpty())
        d << QStringLiteral("sections") + kept(p.sectionskept);
    for (const CrossSectionRecord& c : p.crosssections) {
        log(c.log, "> ");
        if (c.isUnread()) {
            d << QStringLiteral("unread section [%1]").arg(c.unread);
            continue;
        }
        // The fourteen values stand in the order of the fields in the file. The view follows where
        // the zoom is on or the exaggeration is not 1; otherwise viewmin and viewmax are not
        // printed, and a difference in them would not show here.
        d << QStringLiteral("CrossSection set=%1 auto=%2 x1=%3 x2=%4 y1=%5 y2=%6 yauto=%7 ylow=%8 "
                            "yhigh=%9 ytick0=%10 ytickinterval=%11 xmin=%12 xmax=%13 "
                            "realzoffset=%14")
                    .arg(opt(c.observationset))
                    .arg(c.automaticcrossbounds)
                    .arg(opt(c.x1), opt(c.x2), opt(c.y1), opt(c.y2))
                    .arg(c.yaxisautomatic)
                    .arg(opt(c.ylow), opt(c.yhigh), opt(c.ytick0), opt(c.ytickinterval),
                        opt(c.xmin), opt(c.xmax), opt(c.realzoffset))
                + (c.zoomed || c.exaggeration != 1
                        ? QStringLiteral(" view=%1 %2..%3 x%4")
                              .arg(c.zoomed)
                              .arg(num(c.viewmin), num(c.viewmax), num(c.exaggeration))
                        : QString())
                + kept(c.kept);
    }
    // The end log holds the section lines that no record followed, and END. With no bodies, sets
    // or sections it starts at MASS.
    log(p.endlog, "> ");
    return d;
}

// Everything the reading logs, in the order the main window logs it.
QStringList fullLog(const ProjectFile& p)
{
    // A section line is carried in the log of the next record, or in endlog when none follows.
    // Joining the parts in this order therefore gives file order without adding the section lines
    // by hand: in a project with bodies alone, "OBSERVATION SETS" comes out of endlog.
    QStringList lines = p.header.log;
    for (const BodyRecord& b : p.bodies)
        lines << b.log << b.laterlog;
    for (const ObservationSetRecord& s : p.observationsets)
        lines << s.log;
    for (const CrossSectionRecord& c : p.crosssections)
        lines << c.log;
    return lines << p.endlog;
}

// Fills the fields that the kinds share. The rest keep the defaults of BodyRecord until the caller
// sets them, and a field left alone is compared as its default, as is the azimuth of "Salt wall"
// in fullRecords().
BodyRecord body(BodyKind kind, const QString& name, bool active, bool visible, const char* color)
{
    BodyRecord b;
    b.kind = kind;
    b.name = name;
    b.active = active;
    b.visible = visible;
    b.color = QLatin1String(color);
    return b;
}

// The units are the two numbers that end the set's line, such as 1 and 0 in "ObservationSet Line A
// project_line_a.txt 1 0". There is no parameter for the recipe or the best-fit switch; callers
// set those two afterwards.
ObservationSetRecord set(const char* name, const char* source, int gravity, int distance)
{
    ObservationSetRecord s;
    s.name = QLatin1String(name);
    s.source = QLatin1String(source);
    s.gravityunit = gravity;
    s.distanceunit = distance;
    return s;
}

// ends takes x1, x2, y1 and y2; values takes ylow, yhigh, ytick0, ytickinterval, xmin, xmax and
// realzoffset. Both are indexed without a check, so a caller must pass four and seven numbers. A
// set of -1 stands for no set. Every optional value gets a number here; a default
// CrossSectionRecord, as in edgeRecords(), is the way to leave them empty.
CrossSectionRecord section(
    int set, bool automatic, std::vector<double> ends, bool yautomatic, std::vector<double> values)
{
    CrossSectionRecord c;
    c.observationset = set;
    c.automaticcrossbounds = automatic;
    c.x1 = ends[0];
    c.x2 = ends[1];
    c.y1 = ends[2];
    c.y2 = ends[3];
    c.yaxisautomatic = yautomatic;
    c.ylow = values[0];
    c.yhigh = values[1];
    c.ytick0 = values[2];
    c.ytickinterval = values[3];
    c.xmin = values[4];
    c.xmax = values[5];
    c.realzoffset = values[6];
    return c;
}

// A project saved with the display units of a new window and nothing in it.
ProjectFile emptyRecords()
{
    // The units are gravity, distance, density and mass, in that order. The builders for best fit,
    // imports, views and newer files start from here, so other units would need their golden files
    // changed as well.
    ProjectFile p;
    p.header.displayunits = { 1, 0, 0, 0 };
    return p;
}

// The records of tests/data/project_full.gravproj, with the values as the file holds them.
ProjectFile fullRecords()
{
    // These values must come back exactly from the text, for readerOnGoldenFile() compares them at
    // 17 digits: 1234567.89123 has twelve significant digits, the most the writer gives. The order
    // of the bodies matters too, since that test looks up the cloud as bodies[2].
    ProjectFile p;
    p.header.displayunits = { 1, 1, 0, 1 };
    p.header.offset = { 0, 1, 0, 0.000123456789 };
    BodyRecord sphere = body(BodyKind::Sphere, QStringLiteral("Ore body"), true, false, "#12ab34");
    sphere.density = 1500.5;
    sphere.center = Point(1234567.89123, -50, -120);
    sphere.radius = 35.5;
    BodyRecord cylinder
        = body(BodyKind::Cylinder, QStringLiteral("Channel"), true, true, "#0000ff");
    cylinder.density = -400;
    cylinder.center = Point(600, 500, -60);
    cylinder.azimuth = 12.5;
    cylinder.radius = 40;
    BodyRecord cloud = body(BodyKind::Cloud, QStringLiteral("Lens"), false, true, "#aa5500");
    cloud.source = QStringLiteral("project_cloud.txt");
    cloud.pointmass = 2500000;
    cloud.center = Point(900, 500, -80);
    BodyRecord prism
        = body(BodyKind::PolygonPrism, QStringLiteral("Salt wall"), true, true, "#808080");
    prism.density = -250.25;
    prism.center = Point(1800, 0, -30);
    prism.vertices
        = { Point(-100, 0, 0), Point(100, 0, 0), Point(150, -570, 0), Point(-150, -570, 0) };
    p.bodies = { sphere, cylinder, cloud, prism };
    p.observationsets = { set("Line A", "project_line_a.txt", 1, 0) };
    p.crosssections = { section(
        0, false, { 0, 300, 0, 400 }, false, { -1e-5, 4.5e-5, 0, 1e-5, 0, 500, 25.5 }) };
    return p;
}

// Values that test the number formats, a name that would break its record, a prism without
// vertices, and a cross section whose values were never read.
ProjectFile edgeRecords()
{
    // Written, these values lose digits: 2670.123456789012 becomes 2670.12345679, and the sphere's
    // name changes as well. The records therefore serve tests of the written text and are not
    // compared with what reading that text gives.
    ProjectFile p;
    p.header.displayunits = { 0, 1, 1, 0 };
    p.header.offset = { 1, 2, 7, 0.000123456789 };
    BodyRecord sphere
        = body(BodyKind::Sphere, QStringLiteral("North\tblock\nB\rC"), false, true, "#12ab34");
    sphere.density = 2670.123456789012;
    sphere.center = Point(1.0 / 3, 4123456.7, -1e-20);
    sphere.radius = 123456789012345.0;
    BodyRecord cylinder
        = body(BodyKind::Cylinder, QStringLiteral("Channel"), true, true, "#0000ff");
    cylinder.density = -400.75;
    cylinder.center = Point(60.5, 50, -60);
    cylinder.azimuth = 12.345678901;
    cylinder.radius = -3;
    // Without vertices the prism still takes two lines of the file, its own and "endvertices".
    // numberFormats() counts on that when it looks up lines by number.
    BodyRecord prism
        = body(BodyKind::PolygonPrism, QStringLiteral("Empty outline"), true, false, "#808080");
    prism.azimuth = 90;
    BodyRecord cloud = body(BodyKind::Cloud, QStringLiteral("Lens"), true, true, "#aa5500");
    cloud.source = QStringLiteral("data/cloud.txt");
    cloud.distanceunit = 1;
    cloud.pointmass = 2.5e6;
    cloud.center = Point(90, 50.5, -80);
    p.bodies = { sphere, cylinder, prism, cloud };
    p.observationsets
        = { set("Line A", "line_a.txt", 1, 0), set("Line B", "/abs/path/line_b.txt", 0, 1) };
    p.crosssections = { section(-1, true, { 4123456.7, 123456.789, 0, -60.96 }, false,
                            { 0.000123456789, 4.5e-5, 0, 1e-5, -0.5, 1500, 1.0 / 3 }),
        CrossSectionRecord() };
    return p;
}

// Shared by bestFitRecords() and newerRecords(), so its values stand in both golden files and can
// be changed only together with them. The "Ore body" of fullRecords() is another one: it is hidden
// and has a different centre.
BodyRecord oreBody()
{
    BodyRecord sphere = body(BodyKind::Sphere, QStringLiteral("Ore body"), true, true, "#12ab34");
    sphere.density = 1500.5;
    sphere.center = Point(100, -50, -120);
    sphere.radius = 35.5;
    return sphere;
}

// The records of the golden files with option lines, tests/data/project_option_*.gravproj.
ProjectFile bestFitRecords()
{
    ProjectFile p = emptyRecords();
    // The version has to be set by hand, since the reader reports the 2 it finds in the golden
    // file and describe() prints it. The writer does not depend on this number:
    // writerBestFitSwitch() leaves it unset and still gets the version line.
    p.header.formatversion = 2;
    p.bodies = { oreBody() };
    p.observationsets = { set("Line A", "line_a.txt", 1, 0), set("Line B", "line_b.txt", 0, 1) };
    p.observationsets[0].useinbestfit = false;
    p.crosssections = { section(1, true, { 0, 1, 0, 0 }, true, { 0, 1, 0, 0.001, 0, 1, 8 }) };
    return p;
}

// The two recipes differ in delimiter, columns, units and lists, so fields mixed up in reading or
// writing would show. Columns count from 0, and -1 means there is none: "lines" has its line
// column at 0 and its z column at 3, "survey" has neither.
ProjectFile importRecords()
{
    ProjectFile p = emptyRecords();
    p.header.formatversion = 2;
    ImportRecipe lines;
    lines.delimiter = ImportRecipe::Blanks;
    lines.headerLines = 1;
    lines.xColumn = 1;
    lines.yColumn = 2;
    lines.zColumn = 3;
    lines.valueColumn = 4;
    lines.lineColumn = 0;
    lines.gravityUnit = Units::MGAL;
    lines.distanceUnit = Units::METRE;
    lines.commentPrefixes = QStringList { QStringLiteral("#") };
    lines.noDataMarkers = QStringList { QStringLiteral("*"), QStringLiteral("n/a") };
    lines.lineValue = QStringLiteral("10");
    ImportRecipe survey;
    survey.delimiter = ImportRecipe::Semicolon;
    survey.headerLines = 2;
    survey.decimalComma = true;
    survey.xColumn = 0;
    survey.yColumn = 1;
    survey.zColumn = -1;
    survey.valueColumn = 3;
    survey.lineColumn = -1;
    survey.gravityUnit = Units::GU;
    survey.distanceUnit = Units::FOOT;
    survey.commentPrefixes = QStringList { QStringLiteral("#"), QStringLiteral("//") };
    survey.noDataMarkers = QStringList { QStringLiteral("-99999"), QStringLiteral("NaN") };
    p.observationsets
        = { set("lines.dat L10", "lines.dat", 1, 0), set("survey.csv", "survey.csv", 0, 1) };
    p.observationsets[0].recipe = lines;
    p.observationsets[1].recipe = survey;
    // This set has a recipe and its switch off, so the golden file also fixes the order in which
    // the two option lines follow the set's line.
    p.observationsets[1].useinbestfit = false;
    return p;
}

// Station ids, and elevations in feet beside positions in metres (and the other way round).
ProjectFile importStationRecords()
{
    // What a recipe does not set here keeps the default of ImportRecipe, and the golden file fixes
    // those defaults as well: "csv" names no units and "heights" no columns. A changed default
    // would break the comparison in optionLines().
    ProjectFile p = emptyRecords();
    p.header.formatversion = 2;
    ImportRecipe csv;
    csv.delimiter = ImportRecipe::Comma;
    csv.headerLines = 1;
    csv.xColumn = 1;
    csv.yColumn = 2;
    csv.zColumn = 3;
    csv.valueColumn = 4;
    csv.stationColumn = 0;
    ImportRecipe lines;
    lines.delimiter = ImportRecipe::Blanks;
    lines.headerLines = 1;
    lines.xColumn = 2;
    lines.yColumn = 3;
    lines.zColumn = 4;
    lines.valueColumn = 5;
    lines.lineColumn = 0;
    lines.gravityUnit = Units::GU;
    lines.noDataMarkers = QStringList { QStringLiteral("*") };
    lines.lineValue = QStringLiteral("L100");
    lines.stationColumn = 1;
    lines.elevationUnit = Units::FOOT;
    ImportRecipe heights;
    heights.delimiter = ImportRecipe::Tab;
    heights.headerLines = 1;
    heights.distanceUnit = Units::FOOT;
    heights.elevationUnit = Units::METRE;
    // An empty list of markers has to be written and read back as an empty one; the description
    // then shows {} in its place.
    heights.noDataMarkers.clear();
    p.observationsets = { set("gravity_2026.csv", "gravity_2026.csv", 1, 0),
        set("lines_ft.dat L100", "lines_ft.dat", 1, 0), set("heights.txt", "heights.txt", 1, 0) };
    p.observationsets[0].recipe = csv;
    p.observationsets[1].recipe = lines;
    p.observationsets[2].recipe = heights;
    return p;
}

// Two imported sets weighted by their stations' uncertainties: a column of them, and one value
// for the whole set, beside a set that has none.
ProjectFile importUncertaintyRecords()
{
    // Building on importStationRecords() gives the first set a station column and an uncertainty
    // column together. The second has a station column, one uncertainty for the whole set and its
    // switch off. The recipes are optional and are used here without a check, so the base must go
    // on giving one to these two sets.
    ProjectFile p = importStationRecords();
    p.observationsets[0].recipe->uncertaintyColumn = 5;
    p.observationsets[1].recipe->uncertainty = 2.5e-7;
    p.observationsets[1].useinbestfit = false;
    return p;
}

ProjectFile strikeRecords()
{
    // The lens has a limit at one end, which describes as "strike=-120.25..inf". The wall has
    // none, so no strike line may follow it in the golden file.
    ProjectFile p;
    p.header.formatversion = 2;
    p.header.displayunits = { 0, 1, 0, 0 };
    p.header.offset = { 0, 0, 0, 1.5e-05 };
    BodyRecord lens = body(BodyKind::PolygonPrism, QStringLiteral("Lens"), true, true, "#808080");
    lens.density = -250.25;
    lens.center = Point(1800, 0, -30);
    lens.azimuth = 15;
    lens.vertices = { Point(-100, 0, 0), Point(100, 0, 0), Point(0, -300, 0) };
    lens.strikefrom = -120.25;
    BodyRecord wall
        = body(BodyKind::PolygonPrism, QStringLiteral("Salt wall"), true, false, "#aa5500");
    wall.density = -200;
    wall.center = Point(0, 0, -10);
    wall.vertices = { Point(1, 2, 0), Point(3, -4, 0) };
    p.bodies = { lens, wall };
    return p;
}

// A section set up by hand along x = 0 to 300, y = 0 to 400, zoomed and exaggerated 5 times.
CrossSectionRecord zoomedSection()
{
    CrossSectionRecord zoomed
        = section(0, false, { 0, 300, 0, 400 }, false, { -1e-5, 4.5e-5, 0, 1e-5, 0, 500, 25.5 });
    zoomed.zoomed = true;
    zoomed.viewmin = 120.25;
    zoomed.viewmax = 300.5;
    zoomed.exaggeration = 5;
    return zoomed;
}

ProjectFile viewRecords()
{
    // Three sections for three cases: zoomed and exaggerated, neither, and exaggerated with the
    // zoom off. The plain one in the middle gets no view line, so a view line that went to the
    // wrong section would show.
    ProjectFile p = emptyRecords();
    p.header.formatversion = 2;
    p.observationsets = { set("Line A", "line_a.txt", 1, 0) };
    const CrossSectionRecord zoomed = zoomedSection();
    CrossSectionRecord exaggerated
        = section(0, true, { 10, 20, 0, 0 }, true, { 0, 1, 0, 0.001, 0, 10, 8 });
    exaggerated.exaggeration = 20;
    p.crosssections = { zoomed,
        section(-1, true, { 0, 1, 0, 0 }, true, { 0, 1, 0, 0.001, 0, 1, 8 }), exaggerated };
    return p;
}

// The records of tests/data/project_newer.gravproj, a file of format version 4, with the lines
// this version does not take where they stand.
ProjectFile newerRecords()
{
    // Seven places keep a line here, each with a text of its own: the version line, the units
    // line, MASS, two bodies, the set and the section. A line hung on the wrong holder would
    // change the description even where the written text came out the same.
    ProjectFile p = emptyRecords();
    p.header.formatversion = 4;
    p.header.kept = QStringList { QStringLiteral("GridSpacing\t25") };
    p.header.unitskept = QStringList { QStringLiteral("MapProjection\tUTM 33N") };
    p.masskept = QStringList { QStringLiteral("BodyGroup\tNorth") };
    BodyRecord sphere = oreBody();
    sphere.kept = QStringList { QStringLiteral("SphereTexture\tgranite") };
    BodyRecord prism
        = body(BodyKind::PolygonPrism, QStringLiteral("Salt wall"), true, true, "#808080");
    prism.density = -250.25;
    prism.center = Point(1800, 0, -30);
    prism.vertices = { Point(-100, 0, 0), Point(100, 0, 0), Point(0, -300, 0) };
    prism.strikefrom = -100;
    prism.striketo = 300;
    // The name of this line has nothing of the prism's keyword in it. A later version's file keeps
    // it with the prism all the same; unknownOptionLines() shows what becomes of it in other
    // files.
    prism.kept = QStringList { QStringLiteral("Annotation\tsalt from the well logs") };
    BodyRecord cylinder
        = body(BodyKind::Cylinder, QStringLiteral("Channel"), true, true, "#0000ff");
    cylinder.density = -400;
    cylinder.center = Point(600, 500, -60);
    cylinder.azimuth = 12.5;
    cylinder.radius = 40;
    p.bodies = { sphere, prism, cylinder };
    p.observationsets = { set("Line A", "project_line_a.txt", 1, 0) };
    p.observationsets[0].useinbestfit = false;
    p.observationsets[0].kept = QStringList { QStringLiteral("ObservationSetColour\t#ff0000") };
    CrossSectionRecord cs = zoomedSection();
    cs.kept = QStringList { QStringLiteral("CrossSectionLabel\tWest") };
    p.crosssections = { cs };
    return p;
}

}

// Qt Test runs the private slots in the order they stand here, and a slot that has a partner
// ending in "_data" once for each row the partner adds. A row's values go in column order, and the
// names and types in addColumn() must match those in QFETCH(), or the test fails when it runs. A
// failed QCOMPARE or QVERIFY leaves the slot at once, so later lines may rely on earlier checks,
// such as a size compared before an index is used.
class TestProjectFileRecords : public QObject
{
    Q_OBJECT

private slots:
    // An empty line is not written back, so a line after it that belongs to the record before it
    // is taken as its own at once: the file read again then reads the same, and a second save
    // gives the first one's text.
    void emptyLineBeforeOptionLine_data()
    {
        // bestfit is what the first set should read as. In the first row it is false, so the
        // switch line has to reach set "L7" across the blank line. The second row has no set, and
        // its value is not looked at.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("bestfit");
        const QByteArray head
            = "HEADER\nFormatVersion\t2\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\n";
        QTest::newRow("a set's option line") << head
                + "MASS\nOBSERVATION SETS\nObservationSet\tL7\tline_7.txt\t1\t0\n\n"
                  "ObservationSetBestFit\tfalse\nCROSS SECTIONS\nEND\n"
                                             << false;
        QTest::newRow("a line of a later version after a record kept unread") << QByteArray(
            "HEADER\nMASS\nOBSERVATION SETS\nCROSS SECTIONS\nCrossSection\n\n"
            "CrossSectione\nEND\n") << true;
    }
    // A recipe's own lines may come before the recipe: they join it. Without a recipe they are
    // written back as they were. Either way a second save gives the first one's text, also in a
    // later version's file, where a line that did not read would be kept after the others.
    void recipeLinesInAnyOrder_data()
    {
        // stations and sigma are what the recipe should hold after reading, -1 and 0 where no line
        // gives them. The last row has no recipe, so its two numbers are not compared.
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("stations");
        QTest::addColumn<double>("sigma");
        const QByteArray recipe
            = "ObservationSetImport\tcomma\t1\tfalse\t1\t2\t3\t4\t-1\t1\t0\t#\t* NaN\t\n";
        QTest::newRow("stations first")
            << QByteArray("2") << "ObservationSetStations\t0\n" + recipe << 0 << 0.0;
        QTest::newRow("sigma first, later version")
            << QByteArray("9") << "ObservationSetFuture\tx\nObservationSetSigma\t2e-07\n" + recipe
            << -1 << 2e-7;
        QTest::newRow("no recipe")
            << QByteArray("2") << QByteArray("ObservationSetStations\t3\n") << -1 << 0.0;
    }
    void recipeLinesInAnyOrder()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, lines);
        QFETCH(int, stations);
        QFETCH(double, sigma);
        // The lines under test stand directly after the set's line, since option lines belong to
        // the record before them. The text need not come back as it is: the lines may leave in
        // another order, so the first save is compared with the second and not with this text.
        const QByteArray text = "HEADER\nFormatVersion\t" + version
            + "\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\nOBSERVATION SETS\n"
              "ObservationSet\tL7\tline_7.csv\t1\t0\n"
            + lines + "CROSS SECTIONS\nEND\n";
        const ProjectFile p = readProject(text);
        QCOMPARE(int(p.observationsets.size()), 1);
        const ObservationSetRecord& set = p.observationsets[0];
        QVERIFY(!set.isUnread());
        // A row that should have a recipe but reads without one does not slip through: the last
        // check then looks for "ObservationSetStations" with a 3, which those rows do not contain.
        if (set.recipe) {
            QCOMPARE(set.recipe->stationColumn, stations);
            QCOMPARE(set.recipe->uncertainty, sigma);
        }
        const QByteArray once = writeProject(p);
        QCOMPARE(QString::fromUtf8(writeProject(readProject(once))), QString::fromUtf8(once));
        if (!set.recipe)
            QVERIFY(once.contains("ObservationSetStations\t3\n"));
    }

    // Only the first version line says: a second is left out, with a word in the log, so that the
    // file written back reads as it did.
    void secondVersionLine_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::newRow("this version") << QByteArray("3");
        QTest::newRow("a later version") << QByteArray("9");
    }
    void secondVersionLine()
    {
        QFETCH(QByteArray, first);
        // A blank line stands between the two version lines, so the second has to be recognised
        // although it does not follow the first directly. There is no units or offset record,
        // which is no reason for a refusal.
        const ProjectFile p = readProject("HEADER\nFormatVersion\t" + first
            + "\n\nFormatVersion\t2\nMASS\nOBSERVATION SETS\nCROSS SECTIONS\nEND\n");
        QVERIFY(p.refusal.isEmpty());
        QCOMPARE(p.header.formatversion, first.toInt());
        QVERIFY(
            p.header.log.join(QLatin1Char('\n')).contains(QLatin1String("second version line")));
        const QByteArray once = writeProject(p);
        // The line must be gone in both rows. In the file of version 9 this is an exception, for
        // lines such a file holds and this version does not take are otherwise kept and written
        // back.
        QVERIFY(!once.contains("FormatVersion\t2"));
        QCOMPARE(QString::fromUtf8(writeProject(readProject(once))), QString::fromUtf8(once));
    }

    void emptyLineBeforeOptionLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, bestfit);
        const ProjectFile p = readProject(text);
        QVERIFY(p.refusal.isEmpty());
        // The blank line is dropped in the first save, so the input itself does not come back; it
        // is the first and the second save that must agree.
        const QByteArray once = writeProject(p);
        QCOMPARE(QString::fromUtf8(writeProject(readProject(once))), QString::fromUtf8(once));
        if (!p.observationsets.empty())
            QCOMPARE(p.observationsets[0].useinbestfit, bestfit);
    }

    void reader_data()
    {
        // content is a whole file and expected its full description with the log, so a row fixes
        // the wording of the messages, their order and the record they stand with.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("expected");

        // head stops after MASS so that a row can add its bodies directly. Two rows cut it by
        // length: mid(7) drops "HEADER" with its line break, and left(size - 5) drops "MASS" with
        // its own. Both depend on these lines staying as they are.
        const QString head
            = QStringLiteral("HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n");
        // MASS is not in this list: its log line goes with the first body, or into the end log
        // when there is none, and so comes after the units and the offset. Rows add it by hand in
        // front of their first body line.
        const QStringList header
            = logged(QStringLiteral("HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0"))
            << QStringLiteral("units 1 0 0 0") << QStringLiteral("offset 2 0 0 0");
        const QString tail = QStringLiteral("OBSERVATION SETS\nCROSS SECTIONS\nEND\n");
        const QStringList taillog = logged(QStringLiteral("OBSERVATION SETS\nCROSS SECTIONS\nEND"));
        const QString sphereline
            = QStringLiteral("SphereItem\tS\ttrue\ttrue\t#102030\t100\t1\t2\t-30\t5");
        const QString sphere = sphereline + QLatin1Char('\n');
        const QStringList spheredesc
            = { QStringLiteral("SphereItem name=[S] active=1 visible=1 "
                               "color=#102030 density=100 center=(1 2 -30) "
                               "radius=5") };
        const QString forgot = QStringLiteral("Don't forget that your vertex list should end with "
                                              "a single line that says \"endvertices\".");
        // A record the reader cannot take is kept unread in its place, its messages before it.
        const QString kept = QStringLiteral(
            "> \tThe record is kept unread and written back unchanged when the project is saved.");
        // Gives the two entries an unread record ends with: the notice that closes its log and
        // then its raw text. list is the word describe() uses, "body", "set" or "section", and
        // lines holds the record's lines joined by line breaks.
        const auto unread = [kept](const char* list, const QString& lines) {
            return QStringList { kept,
                QStringLiteral("unread %1 [%2]").arg(QLatin1String(list), lines) };
        };
        const QString cutshort
            = QStringLiteral("refused: it ends before its line \"END\": the file is cut short");
        const QString formatmessage
            = QStringLiteral("> \tPolygonPrismItem P:Vertex could not be read. Vertices must be "
                             "formatted like this: \"vertex[tab]x[tab]z\".  ")
            + forgot;
        const QString prismline
            = QStringLiteral("PolygonPrismItem\tP\ttrue\ttrue\t#000000\t-200\t0\t0\t-10\t0");
        const QString prismdesc = QStringLiteral(
            "PolygonPrismItem name=[P] active=1 visible=1 color=#000000 density=-200 "
            "center=(0 0 -10) azimuth=0 vertices=(1 2 0)(3 -4 0)");

        QTest::newRow("minimal project") << head + tail << header + logged("MASS") + taillog;
        QTest::newRow("empty file") << QString() << QStringList { "refused: the file is empty" };
        QTest::newRow("header cut short")
            << QStringLiteral("HEADER\ndisplayunits\t0\t1\t0\t0\n") << QStringList { cutshort };
        QTest::newRow("missing HEADER")
            << QStringLiteral("HEADR\n") + head.mid(7) + sphere + tail
            << QStringList { QStringLiteral("refused: it is not a project file: its first "
                                            "line is not \"HEADER\"") };
        // The section stays the header, where bodies and section lines mean nothing.
        const QString trailing = head.left(head.size() - 5) + QStringLiteral("MASS \n") + sphere
            + QStringLiteral("OBSERVATION SETS\nCROSS SECTIONS\nEND");
        // With its blank, "MASS " is not the section line, so the reader does not leave the header
        // and takes none of the later section lines, nor END, for what they are. The refusal is
        // then the same as for a file cut short.
        QTest::newRow("section line with a trailing space")
            << trailing + QLatin1Char('\n') << QStringList { cutshort };
        // "True" and "1" both show as 0, without a message: the record is read, with its switches
        // off.
        QTest::newRow("switches are exactly true")
            << head + QStringLiteral("SphereItem\tS\tTrue\t1\t#102030\t100\t1\t2\t-30\t5\n") + tail
            << header
                + logged(QStringLiteral("MASS\nSphereItem\tS\tTrue\t1\t#102030\t100\t1\t2\t-30\t5"))
                + QStringList { QStringLiteral("SphereItem name=[S] active=0 visible=0 "
                                               "color=#102030 density=100 center=(1 2 -30) "
                                               "radius=5") }
                + taillog;
        // Three bad fields give three messages in field order, for the reader goes on past the
        // first; the notice comes once after them. The centre "1 x 3" counts as one value, so one
        // message covers its three numbers.
        QTest::newRow("sphere values") << head
                + QStringLiteral("SphereItem\tS\ttrue\ttrue\tnocolour\tabc\t1\tx\t3\t5\n") + tail
                                       << header
                + logged(
                    QStringLiteral("MASS\nSphereItem\tS\ttrue\ttrue\tnocolour\tabc\t1\tx\t3\t5"))
                + QStringList { QStringLiteral("> \tSphereItem S: Color could not be parsed."),
                      QStringLiteral("> \tSphereItem S: Density could not be converted to double."),
                      QStringLiteral("> \tSphereItem S: Center coordinate could not be converted "
                                     "to doubles.") }
                + unread(
                    "body", QStringLiteral("SphereItem\tS\ttrue\ttrue\tnocolour\tabc\t1\tx\t3\t5"))
                + taillog;
        QTest::newRow("cylinder values") << head
                + QStringLiteral("CylinderItem\tC\ttrue\tfalse\tred\tq\t1\tzz\t3\taz\tnan\n") + tail
                                         << header
                + logged(
                    QStringLiteral("MASS\nCylinderItem\tC\ttrue\tfalse\tred\tq\t1\tzz\t3\taz\tnan"))
                + QStringList { QStringLiteral(
                                    "> \tCylinderItem C Density could not be converted to double."),
                      QStringLiteral(
                          "> \tCylinderItem CCenter coordinate could not be converted to doubles."),
                      QStringLiteral(
                          "> \tCylinderItem C: Azimuth could not be converted to double."),
                      QStringLiteral(
                          "> \tCylinderItem C: Radius could not be converted to double.") }
                + unread("body",
                    QStringLiteral("CylinderItem\tC\ttrue\tfalse\tred\tq\t1\tzz\t3\taz\tnan"))
                + taillog;
        // A cloud kept unread reads no point file: its messages come in the order of its fields.
        QTest::newRow("cloud values") << head
                + QStringLiteral(
                    "CloudItem\tL\ttrue\ttrue\t#000000\tnofile.txt\tft\tmass\t1\t2\t\n")
                + tail
                                      << header
                + logged(QStringLiteral(
                    "MASS\nCloudItem\tL\ttrue\ttrue\t#000000\tnofile.txt\tft\tmass\t1\t2\t"))
                + QStringList { QStringLiteral(
                                    "> \tCloudItem L: Distance unit could not be parsed."),
                      QStringLiteral("> \tCloudItem L: Point mass could not be converted to "
                                     "double."),
                      QStringLiteral("> \tCloudItem L: Center coordinate could not be converted "
                                     "to doubles.") }
                + unread("body",
                    QStringLiteral(
                        "CloudItem\tL\ttrue\ttrue\t#000000\tnofile.txt\tft\tmass\t1\t2\t"))
                + taillog;
        // Only metres (0) and feet (1); the file would otherwise be read in no unit at all.
        for (const char* unit : { "2", "-1", "2147483647" }) {
            // One string serves as the input, the expected log line and the expected unread text,
            // so the three cannot come apart. 2 and -1 are the integers next to the two that are
            // units.
            const QString line
                = QStringLiteral("CloudItem\tL\ttrue\ttrue\t#000000\tpts.txt\t%1\t5\t1\t2\t3")
                      .arg(QLatin1String(unit));
            QTest::newRow(qPrintable(QStringLiteral("cloud unit %1").arg(QLatin1String(unit))))
                << head + line + QLatin1Char('\n') + tail
                << header + logged(QStringLiteral("MASS\n") + line)
                    + QStringList { QStringLiteral(
                        "> \tCloudItem L: Distance unit could not be parsed.") }
                    + unread("body", line) + taillog;
        }
        // The path "../pts.txt" is described as it stands in the file, and no message about the
        // point file is expected. 2.5e6 shows as 2500000 because the description prints the value
        // and not its text.
        QTest::newRow("cloud in feet") << head
                + QStringLiteral(
                    "CloudItem\tL\tfalse\ttrue\t#aa5500\t../pts.txt\t1\t2.5e6\t1\t2\t-3\n")
                + tail
                                       << header
                + logged(QStringLiteral(
                    "MASS\nCloudItem\tL\tfalse\ttrue\t#aa5500\t../pts.txt\t1\t2.5e6\t1\t2\t-3"))
                + QStringList { QStringLiteral("CloudItem name=[L] active=0 visible=1 "
                                               "color=#aa5500 source=[../pts.txt] unit=1 "
                                               "pointmass=2500000 center=(1 2 -3)") }
                + taillog;
        // Records with another number of fields are kept as their lines (a prism's with its
        // vertex lines, a set's with its option line), to be written back in their places.
        QTest::newRow("parameter counts") << head
                + QStringLiteral(
                    "SphereItem\ta\tb\nSphereItem\tx\ttrue\ttrue\t#000000\t1\t0\t0\t-10\t5\t6\n"
                    "CylinderItem\tc\nCloudItem\nPolygonPrismItem\tp\nvertex\t1\t2\nendvertices\n"
                    "OBSERVATION SETS\nObservationSet\tx\nCROSS SECTIONS\nCrossSection\t0\nEND\n")
                                          << header + logged("MASS\nSphereItem\ta\tb")
                + QStringList { "> \tSphereItem must have 9 parameters. This item could not be "
                                "added." }
                + unread("body", "SphereItem\ta\tb")
                + logged("SphereItem\tx\ttrue\ttrue\t#000000\t1\t0\t0\t-10\t5\t6")
                + QStringList { "> \tSphereItem must have 9 parameters. This item could not be "
                                "added." }
                + unread("body", "SphereItem\tx\ttrue\ttrue\t#000000\t1\t0\t0\t-10\t5\t6")
                + QStringList { "> CylinderItem\tc",
                      "> \tCylinderItem must have 10 parameters. This item could not be added." }
                + unread("body", "CylinderItem\tc")
                + QStringList { "> CloudItem",
                      "> \tCloudItem must have 10 parameters. This item could not be added." }
                + unread("body", "CloudItem")
                + QStringList { "> PolygonPrismItem\tp",
                      "> PolygonPrismItem must have 9 parameters. This item could not be added." }
                + unread("body", "PolygonPrismItem\tp\nvertex\t1\t2\nendvertices")
                + logged("vertex\t1\t2\nendvertices\nOBSERVATION SETS\nObservationSet\tx")
                + QStringList { "> \tObservationSet must have 4 parameters. This Observation Set "
                                "could not be added." }
                + unread("set", "ObservationSet\tx") + logged("CROSS SECTIONS\nCrossSection\t0")
                + QStringList { "> CrossSection must have 14 parameters. This cross section could "
                                "not be added." }
                + unread("section", "CrossSection\t0") + logged("END");
        // Vertex lines are read with their prism and not logged; a prism with a vertex that does
        // not read is kept unread with them. Stray vertex lines, and "END" in the bodies, are
        // records of no kind, each kept in its place.
        const QString prismlines = prismline
            + QStringLiteral("\nvertex\t1\t2\nvertex\tx\t2\nvortex\t1\t2\nvertex\t1\nvertex\t3"
                             "\t4\t5\nvertex\t3\t-4\nendvertices");
        // The reader goes on to "endvertices" after a bad vertex, so four bad lines give four
        // messages: "x" is no number, "vortex" is the wrong word, one vertex has a single number
        // and another has three. The sphere behind the list reads as usual. No prism is open after
        // it, so "vertex 9 9", "endvertices" and "END" become three unread bodies.
        QTest::newRow("vertex lines") << head + prismlines + QLatin1Char('\n') + sphere
                + QStringLiteral("vertex\t9\t9\nendvertices\nEND\n") + tail
                                      << header + logged(QStringLiteral("MASS\n") + prismline)
                + QStringList { QStringLiteral(
                                    "> \tPolygonPrismItem P: Vertex could not be converted to "
                                    "doubles."),
                      QStringLiteral("> \tPolygonPrismItem P: vertex keyword expected. ") + forgot,
                      formatmessage, formatmessage }
                + unread("body", prismlines) + logged(sphereline) + spheredesc
                + logged(QStringLiteral("vertex\t9\t9")) + unread("body", "vertex\t9\t9")
                + logged(QStringLiteral("endvertices")) + unread("body", "endvertices")
                + logged(QStringLiteral("END")) + unread("body", "END") + taillog;
        // Without "endvertices" nothing closes the list before the file ends. The whole project is
        // refused, the sphere in front of the prism included, and no part of it is described.
        QTest::newRow("vertex list cut off by the end of the file") << head + sphere + prismline
                + QStringLiteral("\nvertex\t1\t2\nvertex\t3\t-4\nOBSERVATION SETS\n")
                                                                    << QStringList { cutshort };
        // The path is kept as written, whether or not its file is there.
        QTest::newRow("observation sets") << head
                + QStringLiteral("OBSERVATION SETS\nObservationSet\tLine A\tmoved/line.txt\t1\t0\n"
                                 "ObservationSet\tA\tproject_line_a."
                                 "txt\tmgal\t0\nObservationSet\tA\tb.txt\t1\t5\n"
                                 "ObservationSet\tC\tc.txt\t-1\t0\n"
                                 "ObservationSet\tB\tsub/b.txt\t0\t1\nCROSS SECTIONS\nEND\n")
                                          << header
                + logged(QStringLiteral(
                    "MASS\nOBSERVATION SETS\nObservationSet\tLine A\tmoved/line.txt\t1\t0"))
                + QStringList { "ObservationSet name=[Line A] source=[moved/line.txt] units=1 0",
                      "> ObservationSet\tA\tproject_line_a.txt\tmgal\t0",
                      "> \tImproper units in observation set project_line_a.txt", kept,
                      "unread set [ObservationSet\tA\tproject_line_a.txt\tmgal\t0]",
                      "> ObservationSet\tA\tb.txt\t1\t5",
                      "> \tImproper units in observation set b.txt", kept,
                      "unread set [ObservationSet\tA\tb.txt\t1\t5]",
                      "> ObservationSet\tC\tc.txt\t-1\t0",
                      "> \tImproper units in observation set c.txt", kept,
                      "unread set [ObservationSet\tC\tc.txt\t-1\t0]",
                      "> ObservationSet\tB\tsub/b.txt\t0\t1",
                      "ObservationSet name=[B] source=[sub/b.txt] units=0 1" }
                + logged(QStringLiteral("CROSS SECTIONS\nEND"));
        // A set left out of the best fit is followed by its switch line. The line belongs to the
        // set before it, or the record kept unread before it; with none there, it is reported and
        // kept unread itself. Anything but "true" is off.
        QTest::newRow("best-fit switch") << head
                + QStringLiteral("OBSERVATION SETS\nObservationSetBestFit\tfalse\n"
                                 "ObservationSet\tA\ta.txt\t1\t0\nObservationSetBestFit\tfalse\n"
                                 "ObservationSet\tB\tb.txt\t0\t0\nObservationSetBestFit\ttrue\n"
                                 "ObservationSet\tC\tc.txt\t0\t0\nObservationSetBestFit\tno\n"
                                 "ObservationSet\tD\n"
                                 "ObservationSetBestFit\tfalse\nCROSS SECTIONS\nEND\n")
                                         << header
                + logged(QStringLiteral("MASS\nOBSERVATION SETS\nObservationSetBestFit\tfalse"))
                + QStringList { "> \tObservationSetBestFit: no observation set before this line." }
                + unread("set", "ObservationSetBestFit\tfalse")
                + QStringList { "> ObservationSet\tA\ta.txt\t1\t0",
                      "ObservationSet name=[A] source=[a.txt] units=1 0 bestfit=off",
                      "> ObservationSetBestFit\tfalse", "> ObservationSet\tB\tb.txt\t0\t0",
                      "ObservationSet name=[B] source=[b.txt] units=0 0",
                      "> ObservationSetBestFit\ttrue", "> ObservationSet\tC\tc.txt\t0\t0",
                      "ObservationSet name=[C] source=[c.txt] units=0 0 bestfit=off" }
                + logged(QStringLiteral("ObservationSetBestFit\tno\nObservationSet\tD"))
                + QStringList { "> \tObservationSet must have 4 parameters. This Observation Set "
                                "could not be added." }
                + unread("set", "ObservationSet\tD\nObservationSetBestFit\tfalse")
                + logged(QStringLiteral("ObservationSetBestFit\tfalse\nCROSS SECTIONS\nEND"));
        // Nine fields of the first record do not read and give nine messages, while the good ones
        // among them, x2 = 1, y1 = 2 and y2 = 3, draw none. The next record reads normally; its -1
        // is a proper value for a section without a set.
        QTest::newRow("cross section values") << head
                + QStringLiteral("OBSERVATION SETS\nCROSS SECTIONS\nCrossSection\tq\tfalse\tx\t1\t"
                                 "2\t3\tfalse\ta\tb\tc\td\te\tf\tg\nCrossSection\t-1\ttrue\t0\t1"
                                 "\t0\t0\ttrue\t0\t1\t0\t0.5\t-2\t1\t8\nEND\n")
                                              << header
                + logged(QStringLiteral("MASS\nOBSERVATION SETS\nCROSS SECTIONS\nCrossSection\tq\t"
                                        "false\tx\t1\t2\t3\tfalse\ta\tb\tc\td\te\tf\tg"))
                + marked({ "CrossSection: The ObservationSet index could not be read as an int.",
                             "CrossSection: x1 could not be converted to double.",
                             "CrossSection: ylow could not be converted to double.",
                             "CrossSection: yhigh could not be converted to double.",
                             "CrossSection: ytick0 could not be converted to double.",
                             "CrossSection: ytickinterval could not be converted to double.",
                             "CrossSection: xmin could not be converted to double.",
                             "CrossSection: xmax could not be converted to double.",
                             "CrossSection: realzoffset could not be converted to double." },
                    "> ")
                + unread(
                    "section", "CrossSection\tq\tfalse\tx\t1\t2\t3\tfalse\ta\tb\tc\td\te\tf\tg")
                + QStringList {
                      "> CrossSection\t-1\ttrue\t0\t1\t0\t0\ttrue\t0\t1\t0\t0.5\t-2\t1\t8",
                      "CrossSection set=-1 auto=1 x1=0 x2=1 y1=0 y2=0 yauto=1 ylow=0 yhigh=1 "
                      "ytick0=0 ytickinterval=0.5 xmin=-2 xmax=1 realzoffset=8",
                      "> END"
                  };
        QTest::newRow("no END line")
            << head + sphere + QStringLiteral("OBSERVATION SETS\nCROSS SECTIONS\n")
            << QStringList { cutshort };
        // The section line after END gives neither a record nor a log line, so the expected list
        // is that of "minimal project".
        QTest::newRow("nothing is read after END") << head + tail
                + QStringLiteral("CrossSection\t-1\ttrue\t0\t1\t0\t0\ttrue\t0\t1\t0\t1\t0\t1\t8\n")
                                                   << header + logged("MASS") + taillog;
        // The expected list is the one for plain line ends: a carriage return left on a line would
        // show in the log or make a section line unknown.
        QString crlf = head + sphere + tail;
        crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        QTest::newRow("Windows line ends")
            << crlf
            << header + logged(QStringLiteral("MASS\n") + sphereline) + spheredesc + taillog;
    }

    void reader()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(readProject(content.toUtf8())), expected);
    }

    // A value that does not read keeps its record unread, as it was, whatever the field; nothing
    // is taken with a 0 or a default in its place, and the file is written back as it was.
    void valuesThatDoNotReadKeepTheRecord_data()
    {
        QTest::addColumn<QString>("record");
        // %1 marks the field under test. The last two records are a prism together with its vertex
        // lines, because a bad value in one vertex has to keep the whole of it unread.
        const QStringList templates = {
            "SphereItem\tOre body\ttrue\ttrue\t#12ab34\t%1\t512300\t7012450\t-120\t35.5",
            "SphereItem\tOre body\ttrue\ttrue\t#12ab34\t1500.5\t512300\t%1\t-120\t35.5",
            "CylinderItem\tChannel\ttrue\ttrue\t#0000ff\t-400\t512600\t7012500\t-60\t%1\t40",
            "CloudItem\tLens\ttrue\ttrue\t#aa5500\tlens.txt\t0\t%1\t512900\t7012500\t-80",
            "PolygonPrismItem\tSalt wall\ttrue\ttrue\t#808080\t-250.25\t513800\t7012000\t-30\t0\n"
            "vertex\t-100\t0\nvertex\t%1\t0\nvertex\t0\t-300\nendvertices",
            "PolygonPrismItem\tSalt wall\ttrue\ttrue\t#808080\t-250.25\t513800\t7012000\t-30\t0\n"
            "vertex\t-100\t0\nvertex\t50\t%1\nvertex\t0\t-300\nendvertices",
        };
        // Runs in step with templates: kinds[k] names the field that templates[k] leaves open. The
        // loop below singles out the across value of a vertex by its index 4, so a template put in
        // before it means changing that number.
        const char* const kinds[]
            = { "density", "northing", "azimuth", "point mass", "vertex", "vertex depth" };
        // Seven values in six fields, less the two infinities across a vertex, make 40 rows.
        // "0x10" and "1,5" are not numbers in the form the file uses, 1e400 is too large for a
        // double, and the last value is an empty field.
        for (const char* value : { "nan", "inf", "-inf", "0x10", "1,5", "1e400", "" }) {
            for (int k = 0; k < templates.size(); ++k)
                // An outline may run to infinity across (read: see prismInfiniteVertices).
                if (!(k == 4 && QByteArray(value).endsWith("inf")))
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1 as %2")
                            .arg(QLatin1String(*value ? value : "empty"), QLatin1String(kinds[k]))))
                        << templates[k].arg(QLatin1String(value));
        }
    }

    void valuesThatDoNotReadKeepTheRecord()
    {
        QFETCH(QString, record);
        // A good body goes first, to show that the bad one does not disturb it and keeps its own
        // place as the second. The numbers of the good one are in the form the writer gives, which
        // the comparison of the whole text at the end needs.
        const QString before = QStringLiteral(
            "SphereItem\tNorth\ttrue\ttrue\t#102030\t300\t512000\t7012000\t-50\t20");
        const QString text
            = QStringLiteral("HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n")
            + before + QLatin1Char('\n') + record
            + QStringLiteral("\nOBSERVATION SETS\nCROSS SECTIONS\nEND\n");
        const ProjectFile p = readProject(text.toUtf8());
        QVERIFY(p.refusal.isEmpty());
        QCOMPARE(p.bodies.size(), size_t(2));
        QVERIFY(!p.bodies[0].isUnread());
        QCOMPARE(p.bodies[0].center.y, 7012000.0);
        QCOMPARE(p.bodies[1].unread, record);
        QCOMPARE(p.unreadCount(), 1);
        QCOMPARE(QString::fromUtf8(writeProject(p)), text);
    }

    // Values beyond what the editors accept, where an effect would not be a finite number, keep
    // the body unread with the reason (a fitted density of 2e18 among them); values at the limits
    // are read.
    void bodiesBeyondLimits_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("message"); // empty: read
        // The ending that the messages share; a row puts the body and the value that is too large
        // in front of it. The test looks for the message as a whole log entry, so the words must
        // be the reader's to the letter.
        const QString end = QStringLiteral(
            ", where its effect would not be a finite number. This item could not be added.");
        // Both the density and a vertex are beyond the limit here, and the message looked for is
        // the one about the vertex. The next row keeps the density and brings the vertices back,
        // so the density has to be caught by itself.
        QTest::newRow("prism of density 1e308 and a vertex at 1e308")
            << "PolygonPrismItem\tP\ttrue\ttrue\t#808080\t1e308\t0\t0\t0\t0\nvertex\t1e308\t0\n"
               "vertex\t0\t-1\nvertex\t-1\t0\nendvertices"
            << "\tPolygonPrismItem P: a vertex is beyond 1e15 m" + end;
        QTest::newRow("prism of density 1e308")
            << "PolygonPrismItem\tP\ttrue\ttrue\t#808080\t1e308\t0\t0\t0\t0\nvertex\t1\t0\n"
               "vertex\t0\t-1\nvertex\t-1\t0\nendvertices"
            << "\tPolygonPrismItem P: the density is beyond 1e15 kg/m^3" + end;
        // The limit is on the size and not the sign: -1.5e15 is refused. So is the cloud's point
        // mass of -2e30 below, which has a limit of its own, 1e30.
        QTest::newRow("sphere centre")
            << "SphereItem\tS\ttrue\ttrue\t#102030\t100\t0\t0\t-1.5e15\t5"
            << "\tSphereItem S: a centre coordinate is beyond 1e15 m" + end;
        QTest::newRow("cylinder radius")
            << "CylinderItem\tC\ttrue\ttrue\t#102030\t100\t0\t0\t-10\t0\t1e300"
            << "\tCylinderItem C: the radius is beyond 1e15 m" + end;
        QTest::newRow("cloud point mass")
            << "CloudItem\tL\ttrue\ttrue\t#102030\tpts.txt\t0\t-2e30\t0\t0\t0"
            << "\tCloudItem L: the point mass is beyond 1e30 kg" + end;
        QTest::newRow("fitted density of 2e18")
            << "SphereItem\tOre lens\ttrue\ttrue\t#102030\t2e18\t512345.5\t7012345.25\t-350\t80"
            << "\tSphereItem Ore lens: the density is beyond 1e15 kg/m^3" + end;
        // A value equal to the limit is still read, whatever its sign: -1e15 for the density and
        // two coordinates, 1e15 for the third and for the radius. A reader that refused from 1e15
        // on, and not beyond it, would fail here.
        QTest::newRow("at the limits")
            << "SphereItem\tS\ttrue\ttrue\t#102030\t-1e15\t1e15\t-1e15\t-1e15\t1e15"
            << "";
    }

    void bodiesBeyondLimits()
    {
        QFETCH(QString, record);
        QFETCH(QString, message);
        const QString text
            = QStringLiteral("HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n")
            + record + QStringLiteral("\nOBSERVATION SETS\nCROSS SECTIONS\nEND\n");
        const ProjectFile p = readProject(text.toUtf8());
        // A body beyond the limits still takes its place in the list of bodies; it is the unread
        // count that tells the two cases apart.
        QCOMPARE(int(p.bodies.size()), 1);
        QCOMPARE(p.unreadCount(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QVERIFY2(fullLog(p).contains(message), qPrintable(fullLog(p).join('\n')));
            QCOMPARE(p.bodies[0].unread, record);
            QCOMPARE(writeProject(p), text.toUtf8());
        }
    }

    // A line longer than a megabyte would be dropped if it were skipped, and the next save would
    // lose it: the project is refused, naming the line. A body name is kept to 1000 characters,
    // and the messages about the body name it by its first 100.
    void longLinesAndNames()
    {
        QByteArray longline;
        while (longline.size() < 2 * 1024 * 1024)
            longline += "1.5\t";
        const QString longname(5000, QLatin1Char('n'));
        const QString record = QStringLiteral("SphereItem\t") + longname
            + QStringLiteral("\ttrue\ttrue\t#102030\t100\t1\t2\t-30\t5");
        const QByteArray head = "HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
                                "SphereItem\tS\ttrue\ttrue\t#102030\t100\t1\t2\t-30\t5\n";
        const QByteArray tail = "\nOBSERVATION SETS\nCROSS SECTIONS\nEND\n";
        QCOMPARE(readProject(head + longline + "\n" + record.toLatin1() + tail).refusal,
            QStringLiteral("line 6 is longer than 1048576 bytes"));
        // Within a prism's vertex list too.
        QCOMPARE(readProject(head
                     + "PolygonPrismItem\tP\ttrue\ttrue\t#808080\t-200\t0\t0\t-10\t0\n"
                       "vertex\t1\t2\n"
                     + longline + "\nendvertices" + tail)
                     .refusal,
            QStringLiteral("line 8 is longer than 1048576 bytes"));

        const ProjectFile p = readProject(head + record.toLatin1() + tail);
        QCOMPARE(int(p.bodies.size()), 2);
        QCOMPARE(p.bodies[0].name, QStringLiteral("S"));
        QCOMPARE(p.bodies[1].name, QString(1000, QLatin1Char('n')));
        // The shortened name is 99 letters and the ellipsis character, 100 in all. Three lengths
        // are in play: the logged line has the name with its 5000 letters, the body keeps 1000 and
        // the message shows 100. Cutting a name does not make the record unread.
        const QString prefix
            = QStringLiteral("\tSphereItem ") + QString(99, QLatin1Char('n')) + QChar(0x2026);
        QCOMPARE(p.bodies[1].log,
            (QStringList {
                record, prefix + QStringLiteral(": name cut to 1000 characters (it had 5000).") }));
        QCOMPARE(p.unreadCount(), 0);
        QCOMPARE(p.endlog, QStringList({ "OBSERVATION SETS", "CROSS SECTIONS", "END" }));
    }

    // The header's records; the lines around them are those of "minimal project" above.
    void headerRecords_data()
    {
        // header is the text put between HEADER and MASS and may hold several records. units and
        // offset are the values as describe() prints them, with "-" for a unit that has none, and
        // messages come without their "> " mark.
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QStringList>("messages");
        const QString keptline = QStringLiteral(
            "\toffset: a value could not be read; the record is written back unchanged while the "
            "offset settings stay as they are.");

        QTest::newRow("full records") << "displayunits\t0\t1\t0\t0\noffset\t1\t1\t2\t0.5"
                                      << "0 1 0 0"
                                      << "1 1 2 0.5" << QStringList();
        // Without records the units have no value, while the offset falls back to type 2 with
        // zeros. Type 2 is the best fit that the warnings about unknown types speak of.
        QTest::newRow("no records") << ""
                                    << "- - - -"
                                    << "2 0 0 0" << QStringList();
        // Units left off the end of the record have no value, and there is no message about them.
        // An offset record cut short is treated otherwise, as the rows further down show: it draws
        // a message and is kept.
        QTest::newRow("units: two fields") << "displayunits\t0\t1"
                                           << "0 1 - -"
                                           << "2 0 0 0" << QStringList();
        QTest::newRow("units: keyword only") << "displayunits"
                                             << "- - - -"
                                             << "2 0 0 0" << QStringList();
        QTest::newRow("units: one unparsable")
            << "displayunits\tx\t1\t0\t0"
            << "- 1 0 0"
            << "2 0 0 0" << QStringList { "\tdisplayunits: Gravity unit could not be parsed." };
        // A second units record is laid over the first: gravity becomes 0, the unreadable distance
        // leaves the 1 from before, and density and mass stay 1. For the offset it is not so: in
        // the last row, "offset 1" after 0 3 4 0.5 gives 1 0 0 0.
        QTest::newRow("units: a second record")
            << "displayunits\t1\t1\t1\t1\ndisplayunits\t0\tx"
            << "0 1 1 1"
            << "2 0 0 0" << QStringList { "\tdisplayunits: Distance unit could not be parsed." };
        // Each unit has two values, 0 and 1; any other integer is no unit at all.
        QTest::newRow("units: out of range")
            << "displayunits\t2147483647\t-2147483648\t99\t-1"
            << "- - - -"
            << "2 0 0 0"
            << QStringList { "\tdisplayunits: Gravity unit could not be parsed.",
                   "\tdisplayunits: Distance unit could not be parsed.",
                   "\tdisplayunits: Density unit could not be parsed.",
                   "\tdisplayunits: Mass unit could not be parsed." };
        // 2 and -1 are the first integers outside the range and are refused; the 1 and the 0
        // between them are taken. One bad unit does not cost the record its others.
        QTest::newRow("units: just out of range")
            << "displayunits\t2\t1\t0\t-1"
            << "- 1 0 -"
            << "2 0 0 0"
            << QStringList { "\tdisplayunits: Gravity unit could not be parsed.",
                   "\tdisplayunits: Mass unit could not be parsed." };
        // The writer leaves a unit it does not have empty; reading that is not a problem.
        QTest::newRow("units: empty fields") << "displayunits\t\t1\t\t0"
                                             << "- 1 - 0"
                                             << "2 0 0 0" << QStringList();
        // An offset record without its four values is kept as it was, to be written back.
        QTest::newRow("offset: type only") << "offset\t0"
                                           << "- - - -"
                                           << "0 0 0 0" << QStringList { keptline };
        QTest::newRow("offset: three fields") << "offset\t1\t1\t3"
                                              << "- - - -"
                                              << "1 1 3 0" << QStringList { keptline };
        // An unknown type falls back to 2 while the rest of the record, 0 1 0, is still used. Two
        // messages are expected, the warning with the number as it was read and then the notice
        // that the line is kept.
        QTest::newRow("offset: unknown type")
            << "offset\t7\t0\t1\t0"
            << "- - - -"
            << "2 0 1 0"
            << QStringList { "\tWarning: unknown offset type 7; best fit is used.", keptline };
        QTest::newRow("offset: negative type")
            << "offset\t-1\t0\t1\t0"
            << "- - - -"
            << "2 0 1 0"
            << QStringList { "\tWarning: unknown offset type -1; best fit is used.", keptline };
        QTest::newRow("offset: largest int as type")
            << "offset\t2147483647\t0\t0\t0"
            << "- - - -"
            << "2 0 0 0"
            << QStringList { "\tWarning: unknown offset type 2147483647; best fit is used.",
                   keptline };
        // "x" is not a number, so there is no warning about an unknown type, and the type stays at
        // 2. The 0 and the 1 between the bad fields are read, and "nan" leaves the manual offset
        // at 0.
        QTest::newRow("offset: unparsable fields") << "offset\tx\t0\t1\tnan"
                                                   << "- - - -"
                                                   << "2 0 1 0" << QStringList { keptline };
        QTest::newRow("offset: a second record starts from the defaults")
            << "offset\t0\t3\t4\t0.5\noffset\t1"
            << "- - - -"
            << "1 0 0 0" << QStringList { keptline };
    }

    void headerRecords()
    {
        QFETCH(QString, header);
        QFETCH(QString, units);
        QFETCH(QString, offset);
        QFETCH(QStringList, messages);
        const QString lines
            = header.isEmpty() ? QStringLiteral("HEADER") : QStringLiteral("HEADER\n") + header;
        const ProjectFile p = readProject(
            (lines + QStringLiteral("\nMASS\nOBSERVATION SETS\nCROSS SECTIONS\nEND\n")).toUtf8());
        // The messages can be put after the header lines because in each row they concern the last
        // of those lines. A row with a message about an earlier line would need its list built in
        // another way.
        const QStringList expected = logged(lines) + marked(messages, "> ")
            + QStringList { QStringLiteral("units ") + units, QStringLiteral("offset ") + offset }
            + logged(QStringLiteral("MASS\nOBSERVATION SETS\nCROSS SECTIONS\nEND"));
        QCOMPARE(describe(p), expected);
        // A record with a value that does not read is written back as it was.
        const QStringList written = QString::fromUtf8(writeProject(p)).split(QLatin1Char('\n'));
        const QStringList given = header.split(QLatin1Char('\n'));
        // Which records had to be kept follows from the expected messages, so the rows need no
        // column for it. For the units any message will do; for the offset it is the notice
        // beginning "offset: a value", not the warning about its type.
        const bool unitskept = !messages.filter(QStringLiteral("displayunits:")).isEmpty();
        const bool offsetkept = !messages.filter(QStringLiteral("offset: a value")).isEmpty();
        for (const QString& line : given) {
            // Of two records of one kind, only the last must be written back. The first field of
            // the line picks the lines of its kind. With an empty header the single line is "",
            // which the filter also matches, so last() has something to return.
            const bool last = line == given.filter(line.section(QLatin1Char('\t'), 0, 0)).last();
            if (last
                && ((line.startsWith(QLatin1String("displayunits")) && unitskept)
                    || (line.startsWith(QLatin1String("offset")) && offsetkept)))
                QVERIFY2(written.contains(line), qPrintable(written.join('|')));
        }
    }

    // The set of a cross section is a position among the sets read before it; a position that
    // names none of them (or that is not a number) gets the message of a bad value.
    void crossSectionSet_data()
    {
        // sets is the number of sets in the file, field the text in the section's first field, and
        // set the index expected after reading, as opt() prints it; "-" there means that the
        // section is kept unread.
        QTest::addColumn<int>("sets");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("message");
        QTest::newRow("none") << 0 << "-1"
                              << "-1" << false;
        QTest::newRow("first of one") << 1 << "0"
                                      << "0" << false;
        QTest::newRow("second of two") << 2 << "1"
                                       << "1" << false;
        // With one set the only position is 0, so 1 is past the end. It is still a number, and the
        // section is read as one without a set, -1. Text that gives no int keeps the section
        // unread: 2147483647 and 2147483648, one apart, fall on the two sides of that line.
        QTest::newRow("past the last set") << 1 << "1"
                                           << "-1" << true;
        QTest::newRow("largest int") << 1 << "2147483647"
                                     << "-1" << true;
        QTest::newRow("below none") << 0 << "-2"
                                    << "-1" << true;
        QTest::newRow("smallest int") << 2 << "-2147483648"
                                      << "-1" << true;
        QTest::newRow("beyond int") << 2 << "2147483648"
                                    << "-" << true;
        QTest::newRow("not a number") << 2 << "one"
                                      << "-" << true;
    }

    void crossSectionSet()
    {
        QFETCH(int, sets);
        QFETCH(QString, field);
        QFETCH(QString, set);
        QFETCH(bool, message);
        QString text = QStringLiteral("HEADER\nMASS\nOBSERVATION SETS\n");
        for (int i = 0; i < sets; ++i)
            text += QStringLiteral("ObservationSet\tS\ts%1.txt\t0\t0\n").arg(i);
        const QString line
            = QStringLiteral("CrossSection\t%1\ttrue\t0\t1\t0\t0\ttrue\t0\t1\t0\t1\t0\t1\t8")
                  .arg(field);
        text += QStringLiteral("CROSS SECTIONS\n") + line + QStringLiteral("\nEND\n");
        const ProjectFile p = readProject(text.toUtf8());
        QCOMPARE(int(p.observationsets.size()), sets);
        QCOMPARE(int(p.crosssections.size()), 1);
        const CrossSectionRecord& cs = p.crosssections[0];
        // A position that is not a number keeps the section unread, not shown without its set.
        QCOMPARE(cs.isUnread(), set == QLatin1String("-"));
        if (cs.isUnread()) {
            QCOMPARE(cs.unread, line);
            QVERIFY(cs.log.contains(QStringLiteral(
                "CrossSection: The ObservationSet index could not be read as an int.")));
            return;
        }
        QCOMPARE(opt(cs.observationset), set);
        QStringList expected { line };
        if (message)
            expected << QStringLiteral(
                "CrossSection: The ObservationSet index could not be read as an int.");
        // The log of the first section begins with the line "CROSS SECTIONS", and with more when
        // there are no sets, so the comparison takes its end. The count after it makes sure that
        // the last expected entry does not stand earlier in the log as well.
        QCOMPARE(cs.log.mid(cs.log.size() - expected.size()), expected);
        QCOMPARE(cs.log.count(expected.last()), 1);
        // The other fields are read as before.
        QCOMPARE(opt(cs.realzoffset), QStringLiteral("8"));
    }

    // Records in, exact text out.
    void writer_data()
    {
        QTest::addColumn<ProjectFile>("records");
        QTest::addColumn<QString>("golden");
        QTest::newRow("empty project") << emptyRecords() << "project_empty.gravproj";
        QTest::newRow("every kind") << fullRecords() << "project_full.gravproj";
        QTest::newRow("number formats, names, empty values")
            << edgeRecords() << "project_records.gravproj";
    }

    void writer()
    {
        QFETCH(ProjectFile, records);
        QFETCH(QString, golden);
        const QByteArray expected = readAll(dataPath(golden));
        // Without this check, a golden file that gave no bytes would show up as a fault of the
        // writer's text.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(QString::fromUtf8(writeProject(records)), QString::fromUtf8(expected));
    }

    // The formats one by one: twelve significant digits everywhere, so that a northing keeps its
    // millimetres; a number of six digits or fewer is written as six-digit versions wrote it.
    void numberFormats()
    {
        // Lines are looked up by number: 2 is the offset and 4 the sphere, then come the cylinder,
        // the prism with its "endvertices", the cloud, a section line, two sets, a section line,
        // and as 13 the first cross section. A body or an option line added to edgeRecords() moves
        // these numbers. value() gives an empty string past the end, so a shorter text fails the
        // comparison and does not crash.
        const QStringList lines
            = QString::fromUtf8(writeProject(edgeRecords())).split(QLatin1Char('\n'));
        const QStringList offset = lines.value(2).split(QLatin1Char('\t'));
        QCOMPARE(offset.value(4), QStringLiteral("0.000123456789"));
        const QStringList s = lines.value(4).split(QLatin1Char('\t'));
        // Field 5 is the density, 6 to 8 are the centre and 9 is the radius. Twelve digits of
        // 2670.123456789012 leave eight after the point. 123456789012345 has fifteen digits before
        // the point, more than twelve, so it goes over to the exponent form.
        QCOMPARE(s.value(5), QStringLiteral("2670.12345679"));
        QCOMPARE(s.value(6), QStringLiteral("0.333333333333"));
        QCOMPARE(s.value(7), QStringLiteral("4123456.7"));
        QCOMPARE(s.value(8), QStringLiteral("-1e-20"));
        QCOMPARE(s.value(9), QStringLiteral("1.23456789012e+14"));
        const QStringList c = lines.value(13).split(QLatin1Char('\t'));
        QCOMPARE(c.value(0), QStringLiteral("CrossSection"));
        // Fields 3, 4, 8 and 14 are x1, x2, ylow and realzoffset, with the keyword as 0. With six
        // digits, 4123456.7 would become 4.12346e+06, which is 3.3 off.
        QCOMPARE(c.value(3), QStringLiteral("4123456.7"));
        QCOMPARE(c.value(4), QStringLiteral("123456.789"));
        QCOMPARE(c.value(8), QStringLiteral("0.000123456789"));
        QCOMPARE(c.value(14), QStringLiteral("0.333333333333"));
    }

    // Section end points, ranges and the manual offset come back as they were saved.
    void sectionAndOffsetDigits_data()
    {
        // The values have at most twelve significant digits, so reading the text must give exactly
        // the same double, and the test compares without a tolerance. In six digits the first
        // would come out as 7.12346e+06.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTM northing") << 7123456.5 << "7123456.5";
        QTest::newRow("small offset") << 1.23456789e-05 << "1.23456789e-05";
        QTest::newRow("six digits as before") << 123456.0 << "123456";
        QTest::newRow("short as before") << 2e-05 << "2e-05";
    }

    void sectionAndOffsetDigits()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        ProjectFile p;
        p.header.offset.manual = value;
        CrossSectionRecord cs
            = section(-1, false, { value, 1, 0, 0 }, false, { value, 1, 0, 1, 0, 1, value });
        p.crosssections = { cs };
        const QByteArray written = writeProject(p);
        const QStringList lines = QString::fromUtf8(written).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(2).split(QLatin1Char('\t')).value(4), text);
        const ProjectFile read = readProject(written);
        QCOMPARE(read.header.offset.manual, value);
        QCOMPARE(read.crosssections.size(), size_t(1));
        QCOMPARE(*read.crosssections[0].x1, value);
        QCOMPARE(*read.crosssections[0].ylow, value);
        QCOMPARE(*read.crosssections[0].realzoffset, value);
    }

    // A tab or a line break in a name would split the record; it is written as a blank.
    void tabInName()
    {
        ProjectFile p;
        BodyRecord sphere
            = body(BodyKind::Sphere, QStringLiteral("North\tblock\nB\rC"), true, true, "#000000");
        p.bodies = { sphere };
        p.observationsets = { set("Line\tA", "a\tb.txt", 0, 0) };
        const QByteArray text = writeProject(p);
        // HEADER, units, offset, MASS, the sphere, OBSERVATION SETS, the set, CROSS SECTIONS and
        // END make nine lines. The line feed in the sphere's name, let through, would make ten.
        QCOMPARE(text.count('\n'), 9);
        const ProjectFile back = readProject(text);
        QCOMPARE(int(back.bodies.size()), 1);
        QCOMPARE(back.bodies[0].name, QStringLiteral("North block B C"));
        QCOMPARE(int(back.observationsets.size()), 1);
        QCOMPARE(back.observationsets[0].name, QStringLiteral("Line A"));
        QCOMPARE(back.observationsets[0].source, QStringLiteral("a b.txt"));
        // A tab left in a name would give its record one field too many, and the reader would
        // answer with a message that the record "must have" so many parameters.
        for (const QString& line : fullLog(back))
            QVERIFY2(!line.contains(QLatin1String("must have")), qPrintable(line));
    }

    // The hand-written file read back: values checked against the text, not against the writer;
    // every line the reader reads itself is logged once, in file order, and nothing else.
    void readerOnGoldenFile()
    {
        const QByteArray text = readAll(dataPath(QStringLiteral("project_full.gravproj")));
        const ProjectFile p = readProject(text);
        QCOMPARE(describe(p, false), describe(fullRecords(), false));
        // Vertex lines and "endvertices" are read as part of their prism and not logged, and the
        // empty string that split() gives after the last line break is no line of the file. The
        // expected log is the text without these.
        QStringList lines;
        for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1String("vertex")) && line != QLatin1String("endvertices")
                && !line.isEmpty())
                lines << line;
        }
        QCOMPARE(fullLog(p), lines);
        // The records carry their own lines: the body's line is the last before its values.
        QCOMPARE(p.bodies[2].log,
            QStringList { QStringLiteral("CloudItem\tLens\tfalse\ttrue\t#aa5500\tproject_cloud."
                                         "txt\t0\t2500000\t900\t500\t-80") });
        QCOMPARE(p.observationsets[0].log.first(), QStringLiteral("OBSERVATION SETS"));
    }

    // The best-fit switch is written only for a set switched off, on the line after its record,
    // and the header then gives the format version.
    void writerBestFitSwitch()
    {
        ProjectFile p = emptyRecords();
        p.observationsets = { set("A", "a.txt", 1, 0), set("B", "b.txt", 0, 1) };
        // The output with both sets switched on is the base: the expected text is made from it by
        // adding two lines. That shows both where the lines go and that nothing else in the text
        // changes.
        const QByteArray allon = writeProject(p);
        QVERIFY(!allon.contains("ObservationSetBestFit"));
        p.observationsets[1].useinbestfit = false;
        const QByteArray text = writeProject(p);
        QString expected = QString::fromUtf8(allon);
        expected.replace(QStringLiteral("b.txt\t0\t1\n"),
            QStringLiteral("b.txt\t0\t1\nObservationSetBestFit\tfalse\n"));
        expected.replace(QStringLiteral("HEADER\n"), QStringLiteral("HEADER\nFormatVersion\t2\n"));
        QCOMPARE(QString::fromUtf8(text), expected);
        const ProjectFile back = readProject(text);
        QCOMPARE(back.header.formatversion, 2);
        // Writing puts the version into the text and not into the records, so they have to be
        // given the 2 by hand before they can match what was read.
        p.header.formatversion = 2;
        QCOMPARE(describe(back, false), describe(p, false));
    }

    // A reader of the format before the switch keeps a set section's records only from lines
    // whose first field is "ObservationSet" and skips every other line there. The switch line is
    // such a line: the file gives the same records as without it, only with the set switched off.
    void switchLineIsSkippableByOlderReaders()
    {
        const QByteArray text = readAll(dataPath(QStringLiteral("project_full.gravproj")));
        QByteArray withswitch = text;
        withswitch.replace("project_line_a.txt\t1\t0\n",
            "project_line_a.txt\t1\t0\nObservationSetBestFit\tfalse\n");
        // replace() does nothing when it does not find its text. The test would then compare the
        // file with itself, so the change is checked first.
        QVERIFY(withswitch != text);
        ProjectFile switched = readProject(withswitch);
        QVERIFY(!switched.observationsets[0].useinbestfit);
        // With the switch put back by hand, the comparison says that the added line changed
        // nothing but the switch.
        switched.observationsets[0].useinbestfit = true;
        QCOMPARE(describe(switched, false), describe(readProject(text), false));
        // The rule an older reader applies to the switch line, seen on a line this reader does
        // not know either: every record read as without it. Named after the set, it is the set's
        // option line, which this reader keeps with the set.
        QByteArray unknown = text;
        unknown.replace("project_line_a.txt\t1\t0\n",
            "project_line_a.txt\t1\t0\nObservationSetColour\t#ff0000\n");
        QVERIFY(unknown != text);
        ProjectFile withunknown = readProject(unknown);
        QCOMPARE(withunknown.observationsets[0].kept,
            QStringList { QStringLiteral("ObservationSetColour\t#ff0000") });
        withunknown.observationsets[0].kept.clear();
        QCOMPARE(describe(withunknown, false), describe(readProject(text), false));
    }

    // A prism's strike limits: the line after its vertices, written only for a prism with a
    // limit; one that cannot be read leaves the prism without ends and says so.
    void prismStrike_data()
    {
        // from and to are the limits expected after reading, and an empty message marks a line
        // that reads. For a prism kept unread the limits are not compared, since the test returns
        // before that.
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("both ends") << "PolygonPrismStrike\t-250\t400.5" << -250.0 << 400.5 << "";
        QTest::newRow("open at the start")
            << "PolygonPrismStrike\t-inf\t400" << -inf << 400.0 << "";
        QTest::newRow("open at the end") << "PolygonPrismStrike\t-250\tinf" << -250.0 << inf << "";
        QTest::newRow("no line") << "" << -inf << inf << "";
        // A prism whose strike line does not read is kept unread with it, not made infinitely
        // long.
        const QString unread
            = QStringLiteral("\tPolygonPrismStrike P: the strike limits could not be read.");
        // The start must lie below the end: reversed limits are refused, and so are equal ones,
        // which would leave the prism no length.
        QTest::newRow("reversed") << "PolygonPrismStrike\t400\t-250" << -inf << inf << unread;
        QTest::newRow("equal") << "PolygonPrismStrike\t5\t5" << -inf << inf << unread;
        QTest::newRow("not a number") << "PolygonPrismStrike\tabc\t400" << -inf << inf << unread;
        QTest::newRow("one field") << "PolygonPrismStrike\t-250" << -inf << inf << unread;
        // Two infinite limits are a valid line that means the same as no line at all. It is read
        // without a message but not written back.
        QTest::newRow("both infinite") << "PolygonPrismStrike\t-inf\tinf" << -inf << inf << "";
    }
    void prismStrike()
    {
        QFETCH(QString, line);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, message);
        const QString prism
            = QStringLiteral("HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\n"
                             "MASS\nPolygonPrismItem\tP\ttrue\ttrue\t#102030\t100\t1\t2\t-30\t15\n"
                             "vertex\t0\t0\nvertex\t1\t0\nvertex\t1\t-1\nendvertices\n");
        const QString tail = QStringLiteral("OBSERVATION SETS\nCROSS SECTIONS\nEND\n");
        const QString text = prism + (line.isEmpty() ? QString() : line + QLatin1Char('\n')) + tail;
        const ProjectFile p = readProject(text.toUtf8());
        QCOMPARE(p.bodies.size(), std::size_t(1));
        const QString written = QString::fromUtf8(writeProject(p));
        QCOMPARE(p.bodies[0].isUnread(), !message.isEmpty());
        if (p.bodies[0].isUnread()) {
            // The unread text runs from the item's line through the vertices and "endvertices" to
            // the strike line, with no line break at its end. This is what lets the whole block be
            // written back in one piece.
            QCOMPARE(p.bodies[0].unread, (prism + line).mid(prism.indexOf("PolygonPrismItem")));
            QVERIFY(p.bodies[0].log.contains(message));
            QVERIFY2(written.contains(p.bodies[0].unread + QLatin1Char('\n')), qPrintable(written));
            return;
        }
        QCOMPARE(p.bodies[0].strikefrom, from);
        QCOMPARE(p.bodies[0].striketo, to);
        // What was read is written back as it was; nothing for a prism without ends.
        if (from != -std::numeric_limits<double>::infinity()
            || to != std::numeric_limits<double>::infinity())
            QVERIFY2(written.contains(line + QLatin1Char('\n')), qPrintable(written));
        else
            QVERIFY(!written.contains(QLatin1String("PolygonPrismStrike")));
    }

    // A vertex at -inf or inf across: read and written as it was. A vertex line an older reader
    // cannot read keeps the prism unread and writes it back unchanged (as such a reader does with
    // "inf", which it refuses as any number that is not finite); so does an outline the program
    // cannot take.
    void prismInfiniteVertices_data()
    {
        // across lists the x of the vertices expected after reading. It is empty in the rows with
        // a message, where the test returns before it looks at the vertices.
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<QString>("vertices");
        QTest::addColumn<std::vector<double>>("across");
        QTest::addColumn<QString>("message");
        QTest::newRow("slab to the east")
            << "vertex\t250.5\t-300\nvertex\tinf\t-300\nvertex\tinf\t-1100\nvertex\t250.5\t-1100\n"
            << std::vector<double> { 250.5, inf, inf, 250.5 } << "";
        QTest::newRow("layer")
            << "vertex\t-inf\t-150\nvertex\tinf\t-150\nvertex\tinf\t-400\nvertex\t-inf\t-400\n"
            << std::vector<double> { -inf, inf, inf, -inf } << "";
        const QString unread
            = QStringLiteral("\tPolygonPrismItem P: Vertex could not be converted to doubles.");
        // Infinity has one spelling for each sign, "inf" and "-inf": "infinity" and "+inf" are
        // refused. An infinite depth is refused too, even in the accepted spelling, as the row
        // after next shows.
        QTest::newRow("infinity spelt out")
            << "vertex\t250\t-300\nvertex\tinfinity\t-300\nvertex\t250\t-1100\n"
            << std::vector<double> {} << unread;
        QTest::newRow("plus sign") << "vertex\t250\t-300\nvertex\t+inf\t-300\nvertex\t250\t-1100\n"
                                   << std::vector<double> {} << unread;
        QTest::newRow("infinite depth")
            << "vertex\t250\t-300\nvertex\t900\t-inf\nvertex\t250\t-1100\n"
            << std::vector<double> {} << unread;
        // Vertices 1 and 2, counted from 1, run from -inf to inf, the first at -150 and the second
        // at -200. Each of the lines reads by itself, so it is the outline as a whole that is
        // refused.
        QTest::newRow("layer not level")
            << "vertex\t-inf\t-150\nvertex\tinf\t-200\nvertex\tinf\t-400\nvertex\t-inf\t-400\n"
            << std::vector<double> {}
            << "\tPolygonPrismItem P: Vertices 1 and 2 run from one infinity to the other: they "
               "must "
               "be at the same depth. This item could not be added.";
        // This row holds its own "endvertices" because the strike line has to come after it. The
        // test adds that line just for rows that do not have it.
        QTest::newRow("with strike limits")
            << "vertex\t250\t-300\nvertex\tinf\t-300\nvertex\t250\t-1100\nendvertices\n"
               "PolygonPrismStrike\t-100\t300\n"
            << std::vector<double> { 250, inf, 250 } << "";
        QTest::newRow("layer with one strike limit")
            << "vertex\t-inf\t-150\nvertex\tinf\t-150\nvertex\tinf\t-400\nvertex\t-inf\t-400\n"
               "endvertices\nPolygonPrismStrike\t-inf\t2500\n"
            << std::vector<double> { -inf, inf, inf, -inf } << "";
        QTest::newRow("with strike limits the wrong way round")
            << "vertex\t250\t-300\nvertex\tinf\t-300\nvertex\t250\t-1100\nendvertices\n"
               "PolygonPrismStrike\t300\t-100\n"
            << std::vector<double> {}
            << "\tPolygonPrismStrike P: the strike limits could not be read.";
    }
    void prismInfiniteVertices()
    {
        QFETCH(QString, vertices);
        QFETCH(std::vector<double>, across);
        QFETCH(QString, message);
        // The name hides the helper body() in this test. The numbers are in the form the writer
        // gives, such as 512345.25, because the block must stand unchanged in the output both when
        // the prism is read and when it is kept unread.
        QString body = QStringLiteral("PolygonPrismItem\tP\ttrue\ttrue\t#102030\t2670\t512345.25\t"
                                      "7012345.5\t0\t15\n")
            + vertices;
        if (!body.contains(QLatin1String("endvertices")))
            body += QStringLiteral("endvertices\n");
        const QString text = QStringLiteral("HEADER\nMASS\n") + body
            + QStringLiteral("OBSERVATION SETS\nCROSS SECTIONS\nEND\n");
        const ProjectFile p = readProject(text.toUtf8());
        QCOMPARE(p.bodies.size(), std::size_t(1));
        const QString written = QString::fromUtf8(writeProject(p));
        QCOMPARE(p.bodies[0].isUnread(), !message.isEmpty());
        QVERIFY2(written.contains(body), qPrintable(written));
        if (p.bodies[0].isUnread()) {
            QVERIFY2(p.bodies[0].log.contains(message), qPrintable(p.bodies[0].log.join('|')));
            return;
        }
        QCOMPARE(p.bodies[0].vertices.size(), across.size());
        for (std::size_t i = 0; i < across.size(); ++i)
            QCOMPARE(p.bodies[0].vertices[i].x, across[i]);
    }

    // A strike line that follows no prism belongs to nothing and is kept unread in its place; a
    // reader that does not know the line reads the same bodies without it.
    void prismStrikeElsewhere()
    {
        // A sphere stands directly before the strike line, so there is a body for it to follow,
        // though not a prism. The line becomes an unread body of its own, the second in the list,
        // and the sphere is left as it is.
        const QString head = QStringLiteral("HEADER\nMASS\n");
        const QString sphere
            = QStringLiteral("SphereItem\tS\ttrue\ttrue\t#102030\t100\t1\t2\t-30\t5\n");
        const QString strike = QStringLiteral("PolygonPrismStrike\t-1\t1\n");
        const ProjectFile p = readProject(
            (head + sphere + strike + QStringLiteral("OBSERVATION SETS\nCROSS SECTIONS\nEND\n"))
                .toUtf8());
        QCOMPARE(p.bodies.size(), size_t(2));
        QCOMPARE(p.bodies[1].unread, strike.trimmed());
        QVERIFY(p.bodies[1].log.contains(
            QStringLiteral("\tPolygonPrismStrike: no polygon prism before this line.")));
        const QByteArray text = readAll(dataPath(QStringLiteral("project_full.gravproj")));
        QByteArray limited = text;
        // replace() changes every "endvertices" line, so each prism in the file gets these limits,
        // and the loop below expects them of any prism. The version line is added to make the text
        // one the writer itself would give, which the last check of this test needs.
        limited.replace("endvertices\n", "endvertices\nPolygonPrismStrike\t-100\t300\n");
        limited.replace("HEADER\n", "HEADER\nFormatVersion\t2\n");
        QVERIFY(limited != text);
        ProjectFile finite = readProject(limited);
        // Guards against a file without a prism, where the loop would check nothing and the test
        // would still pass. The loop puts the limits back to open ends; once the version is 1
        // again too, the records must equal those of the plain file.
        bool changed = false;
        for (BodyRecord& b : finite.bodies) {
            if (b.kind != BodyKind::PolygonPrism)
                continue;
            QCOMPARE(b.strikefrom, -100.0);
            QCOMPARE(b.striketo, 300.0);
            b.strikefrom = -std::numeric_limits<double>::infinity();
            b.striketo = std::numeric_limits<double>::infinity();
            changed = true;
        }
        QVERIFY(changed);
        QCOMPARE(finite.header.formatversion, 2);
        finite.header.formatversion = 1;
        QCOMPARE(describe(finite, false), describe(readProject(text), false));
        QCOMPARE(writeProject(readProject(limited)), limited);
    }

    // Text that the writer could have written comes back byte for byte.
    void readWrite_data()
    {
        // The column holds full paths and not names, since the example project lies outside the
        // folder of test data and is reached from there by a relative path.
        QTest::addColumn<QString>("file");
        QTest::newRow("empty project") << dataPath(QStringLiteral("project_empty.gravproj"));
        QTest::newRow("every kind") << dataPath(QStringLiteral("project_full.gravproj"));
        QTest::newRow("number formats, names, empty values")
            << dataPath(QStringLiteral("project_records.gravproj"));
        QTest::newRow("example project")
            << QDir(QStringLiteral(TOLVANE_TEST_DATA "/../../examples"))
                   .absoluteFilePath(QStringLiteral("channel.gravproj"));
    }

    void readWrite()
    {
        QFETCH(QString, file);
        const QByteArray text = readAll(file);
        QVERIFY(!text.isEmpty());
        QCOMPARE(QString::fromUtf8(writeProject(readProject(text))), QString::fromUtf8(text));
    }

    // Each option line on its golden file: the file gives the records written by hand, the
    // records give the file, its header says "FormatVersion 2", and the file read and written
    // comes back byte for byte. The same records without the option are written as before the
    // option existed: without its lines and without the version.
    void optionLines_data()
    {
        // golden is the file with the option, records is what it stands for, and without is the
        // same records with the option taken away. keyword names the lines to take out of the
        // golden file to get the text expected for the last of these.
        QTest::addColumn<QString>("golden");
        QTest::addColumn<ProjectFile>("records");
        QTest::addColumn<ProjectFile>("without");
        QTest::addColumn<QString>("keyword");
        ProjectFile allon = bestFitRecords();
        allon.observationsets[0].useinbestfit = true;
        QTest::newRow("best-fit switch") << "project_option_bestfit.gravproj" << bestFitRecords()
                                         << allon << "ObservationSetBestFit";
        // The recipes and the switch both have to go, because the keyword "ObservationSet" stands
        // for the whole group of a set's option lines in optionLines(). The records in "plain"
        // serve two rows: the uncertainties are part of the recipes and go with them.
        ProjectFile typed = importRecords();
        for (ObservationSetRecord& s : typed.observationsets)
            s.recipe.reset();
        typed.observationsets[1].useinbestfit = true;
        QTest::newRow("import recipe")
            << "project_option_import.gravproj" << importRecords() << typed << "ObservationSet";
        ProjectFile plain = importStationRecords();
        for (ObservationSetRecord& s : plain.observationsets)
            s.recipe.reset();
        QTest::newRow("import recipe with station ids and an elevation unit")
            << "project_option_importstation.gravproj" << importStationRecords() << plain
            << "ObservationSet";
        // An older version skips the uncertainty lines and reads the sets unweighted.
        QTest::newRow("import recipe with uncertainties")
            << "project_option_importuncertainty.gravproj" << importUncertaintyRecords() << plain
            << "ObservationSet";
        ProjectFile infinite = strikeRecords();
        infinite.bodies[0].strikefrom = -std::numeric_limits<double>::infinity();
        QTest::newRow("prism strike") << "project_option_strike.gravproj" << strikeRecords()
                                      << infinite << "PolygonPrismStrike";
        // Zoom off and an exaggeration of 1 are the state in which a section gets no view line, so
        // these records must give the golden text without its view lines.
        ProjectFile whole = viewRecords();
        for (CrossSectionRecord& cs : whole.crosssections) {
            cs.zoomed = false;
            cs.viewmin = 0;
            cs.viewmax = 1;
            cs.exaggeration = 1;
        }
        QTest::newRow("section view")
            << "project_option_view.gravproj" << viewRecords() << whole << "CrossSectionView";
    }

    void optionLines()
    {
        QFETCH(QString, golden);
        QFETCH(ProjectFile, records);
        QFETCH(ProjectFile, without);
        QFETCH(QString, keyword);
        const QByteArray text = readAll(dataPath(golden));
        QVERIFY(!text.isEmpty());
        QVERIFY(text.startsWith("HEADER\nFormatVersion\t2\n"));
        const ProjectFile read = readProject(text);
        QCOMPARE(describe(read, false), describe(records, false));
        QVERIFY(!read.isFromNewerVersion());
        QCOMPARE(QString::fromUtf8(writeProject(records)), QString::fromUtf8(text));
        QCOMPARE(QString::fromUtf8(writeProject(read)), QString::fromUtf8(text));
        // Every record's option line comes out: a set's import line and its switch both.
        const QStringList dropped = keyword == QLatin1String("ObservationSet")
            ? QStringList { QStringLiteral("ObservationSetImport"),
                  QStringLiteral("ObservationSetStations"),
                  QStringLiteral("ObservationSetUncertainty"),
                  QStringLiteral("ObservationSetSigma"), QStringLiteral("ObservationSetBestFit"),
                  QStringLiteral("FormatVersion") }
            : QStringList { keyword, QStringLiteral("FormatVersion") };
        // The text for the records without the option is made from the golden file and not stored
        // as a second one. The size check catches a keyword that matched no line.
        const QByteArray plain = testsupport::withoutLines(text, dropped);
        QVERIFY(plain.size() < text.size());
        // These records still carry the version 2 of their builder, yet no version line is
        // expected: the writer goes by the options the records use and not by that number.
        QCOMPARE(QString::fromUtf8(writeProject(without)), QString::fromUtf8(plain));
    }

    // A file of a later format version: every line this version does not take is kept with the
    // record, header line or section line it follows, and written back in its place; the log
    // says so once.
    void newerVersion()
    {
        const QByteArray text = readAll(dataPath(QStringLiteral("project_newer.gravproj")));
        QVERIFY(!text.isEmpty());
        const ProjectFile p = readProject(text);
        QVERIFY(p.isFromNewerVersion());
        QCOMPARE(describe(p, false), describe(newerRecords(), false));
        const QString message = QStringLiteral(
            "\tFormatVersion 4: the project was written by a newer version; the lines this "
            "version does not read are kept and written back.");
        QCOMPARE(fullLog(p).count(message), 1);
        // Entry 0 of the header's log is HEADER, so the version line is entry 1 and its message
        // entry 2. The message stands directly behind the line that caused it, and the count above
        // shows that it comes once although seven lines are kept.
        QCOMPARE(p.header.log.mid(1, 2), (QStringList { "FormatVersion\t4", message }));
        // The text is written from the records that were read and then from those made by hand.
        // The second shows that the lists of kept lines are enough to put each line back in its
        // place.
        QCOMPARE(QString::fromUtf8(writeProject(p)), QString::fromUtf8(text));
        QCOMPARE(QString::fromUtf8(writeProject(newerRecords())), QString::fromUtf8(text));
    }

    // The same file as this version's own, or as one without a version: the option lines named
    // after their record are kept with it (and make the file say "FormatVersion 2"); the other
    // lines this version does not know are kept in their places, none lost.
    void unknownOptionLines_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("version 2") << "FormatVersion\t2" << QStringList();
        QTest::newRow("no version") << "" << QStringList();
        QTest::newRow("unreadable version")
            << "FormatVersion\tthree"
            << QStringList { "\tFormatVersion: the version could not be read; the file is read "
                             "as one of this version." };
        QTest::newRow("version 1") << "FormatVersion\t1" << QStringList();
    }

    void unknownOptionLines()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, messages);
        QByteArray text = readAll(dataPath(QStringLiteral("project_newer.gravproj")));
        // For the row without a version the line goes together with its line break, so that no
        // blank line stays behind in the header.
        text.replace("FormatVersion\t4\n", version.isEmpty() ? "" : (version + '\n').toUtf8());
        const ProjectFile p = readProject(text);
        QVERIFY(!p.isFromNewerVersion());
        ProjectFile expected = newerRecords();
        expected.header.formatversion = version == QLatin1String("FormatVersion\t2") ? 2 : 1;
        // The lines it does not know stay in their places: in the header as they were, in the
        // bodies as records kept unread.
        expected.masskept.clear();
        // The prism gives up its "Annotation" line, which is not named after it, while the sphere
        // keeps "SphereTexture", the set its colour line and the section its label.
        expected.bodies[1].kept.clear();
        BodyRecord group;
        group.unread = QStringLiteral("BodyGroup\tNorth");
        BodyRecord annotation;
        annotation.unread = QStringLiteral("Annotation\tsalt from the well logs");
        // The later place is filled first. That gives sphere, prism, "Annotation" and cylinder,
        // and then "BodyGroup" goes in front. The other way round, index 2 would lie between the
        // sphere and the prism.
        expected.bodies.insert(expected.bodies.begin() + 2, annotation);
        expected.bodies.insert(expected.bodies.begin(), group);
        QCOMPARE(describe(p, false), describe(expected, false));
        for (const QString& m : messages)
            QVERIFY2(p.header.log.contains(m), qPrintable(p.header.log.join('|')));
        QVERIFY(!fullLog(p).join('|').contains(QLatin1String("newer version")));
        // Whatever version line the row had, the output says 2, because the records have option
        // lines. Comparing the text also covers the line kept after the version line, which
        // describe() does not print for a file read as version 1.
        const QByteArray written = readAll(dataPath(QStringLiteral("project_newer.gravproj")))
                                       .replace("FormatVersion\t4", "FormatVersion\t2");
        QCOMPARE(QString::fromUtf8(writeProject(p)), QString::fromUtf8(written));
    }

    // Lines of a later version in the middle of what this version reads: a record it cannot read
    // and its option lines stay where they were; so do an option line that does not read and
    // lines of no known kind.
    void newerVersionLines_data()
    {
        // keptrecords is the number of records kept unread, checked by how often the notice stands
        // in the log. A line kept with a record that reads does not count.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("keptrecords");
        // What is written back, when not the same text.
        QTest::addColumn<QString>("written");
        const QString head = QStringLiteral(
            "HEADER\nFormatVersion\t4\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n");
        const QStringList header = { "version 4", "units 1 0 0 0", "offset 2 0 0 0" };
        const QString section
            = QStringLiteral("CrossSection\t-1\ttrue\t0\t1\t0\t0\ttrue\t0\t1\t0\t1\t0\t1\t8");
        const QString sectiondesc = QStringLiteral(
            "CrossSection set=-1 auto=1 x1=0 x2=1 y1=0 y2=0 yauto=1 ylow=0 yhigh=1 ytick0=0 "
            "ytickinterval=1 xmin=0 xmax=1 realzoffset=8");
        // Set B has a field too many and is kept unread, and the switch line goes with it. Taken
        // as a line of set A, it would switch that one off, though the file says nothing of the
        // kind.
        QTest::newRow("set record of another length") << head
                + "OBSERVATION "
                  "SETS\nObservationSet\tA\ta.txt\t1\t0\nObservationSet\tB\tb.txt\t1\t0\t"
                  "blue\nObservationSetBestFit\tfalse\nObservationSet\tC\tc.txt\t0\t0\nCROSS "
                  "SECTIONS\nEND\n"
                                                      << header
                + QStringList { "ObservationSet name=[A] source=[a.txt] units=1 0",
                      "unread set [ObservationSet\tB\tb.txt\t1\t0\tblue\nObservationSetBestFit\t"
                      "false]",
                      "ObservationSet name=[C] source=[c.txt] units=0 0" }
                                                      << 1 << QString();
        QTest::newRow("section record of another length, then its view")
            << head + "OBSERVATION SETS\nCROSS SECTIONS\n" + section + "\n" + section
                + "\t9\nCrossSectionView\ttrue\t0\t1\t2\nEND\n"
            << header
                + QStringList { sectiondesc,
                      "unread section [" + section + "\t9\nCrossSectionView\ttrue\t0\t1\t2]" }
            << 1 << QString();
        // A view from 5 to 5 has no extent and does not read. The section stays readable all the
        // same: its values are taken, the line is kept with it, and no record counts as unread.
        QTest::newRow("view that does not read")
            << head + "OBSERVATION SETS\nCROSS SECTIONS\n" + section
                + "\nCrossSectionView\ttrue\t5\t5\t3\nEND\n"
            << header + QStringList { sectiondesc + " kept=[CrossSectionView\ttrue\t5\t5\t3]" } << 0
            << QString();
        // In a later version's file a blank line is kept like any other, with an empty text, which
        // is what "kept=[]" stands for here. "SetGroup" comes before any set and is kept with the
        // section line, so each of these lines returns to its place.
        QTest::newRow("empty lines and lines before any record")
            << head + "\nOBSERVATION SETS\nSetGroup\tall\nCROSS SECTIONS\n\n" + section
                + "\n\nEND\n"
            << QStringList { "version 4", "units 1 0 0 0", "offset 2 0 0 0", "bodies kept=[]",
                   "sets kept=[SetGroup\tall]", "sections kept=[]", sectiondesc + " kept=[]" }
            << 0 << QString();
        // A body no file may hold is kept unread, and so are the lines after it, which are its
        // own: kept with the body before, a strike line would be read as that one's on the next
        // opening.
        const QString sphere
            = QStringLiteral("SphereItem\tS\ttrue\ttrue\t#102030\t100\t1\t2\t-30\t5\nSphereX\t1\n");
        const QString tail = QStringLiteral("OBSERVATION SETS\nCROSS SECTIONS\nEND\n");
        // The sphere keeps "SphereX", which follows it directly. The prism is refused for its
        // density of 1e308, and its vertices, the strike line and "Note" become one unread text
        // with it. Two bodies come out of this, and one of them is counted as unread.
        QTest::newRow("lines after a body left out") << head + sphere
                + "PolygonPrismItem\tP\ttrue\ttrue\t#808080\t1e308\t0\t0\t0\t0\nvertex\t1\t0\n"
                  "vertex\t0\t-1\nendvertices\nPolygonPrismStrike\t-1\t1\nNote\tdense\n"
                + tail
                                                     << header
                + QStringList { "SphereItem name=[S] active=1 visible=1 color=#102030 density=100 "
                                "center=(1 2 -30) radius=5 kept=[SphereX\t1]",
                      "unread body [PolygonPrismItem\tP\ttrue\ttrue\t#808080\t1e308\t0\t0\t0\t0\n"
                      "vertex\t1\t0\nvertex\t0\t-1\nendvertices\nPolygonPrismStrike\t-1\t1\n"
                      "Note\tdense]" } << 1 << QString();
    }

    void newerVersionLines()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, expected);
        QFETCH(int, keptrecords);
        QFETCH(QString, written);
        const ProjectFile p = readProject(content.toUtf8());
        QCOMPARE(describe(p, false), expected);
        QCOMPARE(fullLog(p).count(QStringLiteral("\tThe record is kept unread and written back "
                                                 "unchanged when the project is saved.")),
            keptrecords);
        const QString text = written.isEmpty() ? content : written;
        QCOMPARE(QString::fromUtf8(writeProject(p)), text);
        // Saved again, the same text.
        QCOMPARE(QString::fromUtf8(writeProject(readProject(text.toUtf8()))), text);
    }
};

// The tests need no window, so the main function made here sets up a QCoreApplication without a
// GUI. The .moc file is included below because the Q_OBJECT class stands in a .cpp file: without
// it the class's meta-object code would not be compiled in, and the program would not link.
QTEST_GUILESS_MAIN(TestProjectFileRecords)
#include "tst_projectfilerecords.moc"
