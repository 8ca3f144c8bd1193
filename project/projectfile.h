#pragma once

#include "model/bodykind.h"
#include "model/magnetization.h"
#include "model/point.h"
#include "observation/delimitedimport.h"
#include "observation/regional.h"
#include "project/earthfield.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <vector>

class QIODevice;

// The project file as plain records: what the reader found and what the writer stores. Nothing
// here knows the main window; it applies the records in file order or gathers them from its
// model.
//
// The reader writes nothing to the log itself. Every record carries the log lines that belong to
// it, in order: the file lines read since the previous record (section lines, ignored lines,
// records that were skipped, each followed by its message), then its own line and the messages
// about its fields. Logging each record's lines just before applying it gives the log the order
// of the file.
//
// The option lines after a record belong to it: a line that gives a record more than its own
// fields follows it, named after it ("ObservationSetBestFit" after "ObservationSet"), and is
// written only for a record that needs it, so that a project without them is written as before
// and older readers, which skip the lines they do not know, read the rest as they always did. A
// file with any option line says so in its header ("FormatVersion<tab>2", after "HEADER", where
// older readers skip it); one without says nothing. An option line this version does not know is
// kept with its record and written back after it; in a file of a later format version, so is
// every line this version does not take, with the record (or the header line, or the section
// line) it follows. In a file of this version, a line that no record takes is a record kept
// unread (below), in its place.

// The format version this program reads and writes.
constexpr int projectFormatVersion = 3;
// The version of a file with option lines but no magnetisation: earlier versions read a file of a
// later one by keeping the lines they do not know with the record before them, so a file with
// "Magnetization" lines says it is of this version's, and one without stays as it was.
constexpr int projectFormatVersionBeforeMagnetization = 2;

// The four display units (Units::displaygravunit, displaydistanceunit, displaydensityunit,
// displaymassunit); a unit that is missing, unreadable or not one of its unit's values leaves the
// program's setting alone.
struct DisplayUnitsRecord
{
    std::optional<int> gravity;
    std::optional<int> distance;
    std::optional<int> density;
    std::optional<int> mass;
};

// The offset settings: type 0 manual, 1 anchor, 2 best fit; the anchor as the position of its
// set in the set list and the point in that set; the manual offset in m/s^2.
struct OffsetRecord
{
    int type = 2;
    int anchorset = 0;
    int anchorindex = 0;
    double manual = 0;
};

// The "HEADER" section, up to the line "MASS".
struct ProjectHeader
{
    QStringList log;
    // The file's "FormatVersion", 1 for a file without one. Writing: the version of the lines
    // kept from the file, which a file that keeps any says it is written in.
    int formatversion = 1;
    // Lines kept after "HEADER" and the version, after "displayunits" and after "offset".
    QStringList kept;
    QStringList unitskept;
    QStringList offsetkept;
    DisplayUnitsRecord displayunits;
    OffsetRecord offset;
    // The "displayunits" and "offset" lines as read, when a value of them did not read. Writing:
    // the line to write in place of the record, when not empty (the settings it gave are
    // unchanged).
    QString unitsline;
    QString offsetline;
    // The reference density (kg/m^3) on the line "ReferenceDensity<tab>value", the last of the
    // header, written only for a project that names one; without it the bodies' densities are
    // contrasts. Older readers keep the line as one they do not know and write it back.
    std::optional<double> referencedensity;
    // Lines kept after it, written after it (or where it would be).
    QStringList referencekept;
    // The Earth's field on the line "EarthField<tab>F<tab>I<tab>D" or "EarthField<tab>IGRF<tab>
    // latitude<tab>longitude<tab>height<tab>YYYY-MM-DD", after the offset record and the lines
    // kept after it, written only for a project that sets one; older readers keep it unread.
    std::optional<EarthField> earthfield;
    // Lines kept after it, written after it (or where it would be).
    QStringList earthfieldkept;
    // The unit susceptibilities are shown in (Units::SusceptibilityUnit). Not SI: the line
    // "DisplaySusceptibility<tab>cgs" after "displayunits", whose four fields older readers
    // check; a project in SI is written without it, as before.
    int displaysusceptibility = 0;
    // Lines kept after it, written after it.
    QStringList susceptibilitykept;
};

// A record this version cannot take (a line of another number of fields, a value that does not
// read or lies beyond the limits, a kind or a record it does not know) is kept unread: its lines
// as they were in the file (a prism's with its vertex lines, a record's with its option lines),
// in its place in its list, and written back unchanged. Its other members mean nothing.

// One body. Every kind has the common fields; the others belong to the kinds named beside them.
struct BodyRecord
{
    bool isUnread() const { return !unread.isEmpty(); }

    QStringList log;
    // The lines of a record kept unread, joined by line breaks; empty for a record read.
    QString unread;
    // Cloud: the messages about the fields after its source, which follow the point file's own.
    QStringList laterlog;
    BodyKind kind = BodyKind::Sphere;
    QString name;
    bool active = true;
    bool visible = true;
    // A colour name that QColor reads ("#rrggbb" when written).
    QString color = QStringLiteral("#aaaaaa");
    double density = 0; // sphere, cylinder, prism; kg/m^3
    Point center;
    double azimuth = 0; // cylinder, prism; degrees
    double radius = 0; // sphere, cylinder; m
    QString source; // cloud: the point file, as written
    int distanceunit = 0; // cloud: the unit its point file is written in
    double pointmass = 0; // cloud; kg
    std::vector<Point> vertices; // prism: x across, y up; z unused
    // Prism: its vertex lines and "endvertices" as read, for a record kept unread.
    QStringList tail;
    // Prism: its extent along the strike (m), infinite at an end without a limit. A prism with a
    // limit is followed by the line "PolygonPrismStrike<tab>from<tab>to" after its vertices,
    // which readers that do not know it skip like any other unknown line; one without limits is
    // written as before.
    double strikefrom = -std::numeric_limits<double>::infinity();
    double striketo = std::numeric_limits<double>::infinity();
    // Prism: its vertices shared with other prisms. A prism with any is followed by the line
    // "PolygonPrismLinks" and, for each link, its vertex, the other prism (by its place among
    // the body records, from 0) and that prism's vertex (from 0), after its strike line.
    struct VertexLink
    {
        int vertex = 0;
        int body = 0;
        int othervertex = 0;
    };
    std::vector<VertexLink> links;
    // Its magnetic properties. A body with any, or a cloud with a point volume, is followed by
    // "Magnetization<tab>susceptibility<tab>remanence<tab>inclination<tab>declination" (a cloud:
    // and the volume of each point in m^3), its last option line; one without is written as
    // before.
    Magnetization magnetization;
    double pointvolume = 0; // cloud; m^3
    // The lines after it that this version does not take, in order.
    QStringList kept;
};

// One observation set, by reference to its file. The set takes its name from the file; the name
// here is only what was written.
struct ObservationSetRecord
{
    bool isUnread() const { return !unread.isEmpty(); }

    QStringList log;
    // As a body's; a set kept unread still has its place in the list, which sections and the
    // offset anchor count, and the name and path its line gives, if any.
    QString unread;
    QString name;
    QString source; // absolute, or relative to the project's folder
    int gravityunit = 0;
    int distanceunit = 0;
    // Whether its measurements count in the best-fit offset. A set switched off is followed by
    // the line "ObservationSetBestFit<tab>false"; a reader that does not know that line skips
    // it like any other unknown line of the section, so the file stays readable everywhere and a
    // project with every set switched on is written as before.
    bool useinbestfit = true;
    // An imported set: the recipe its file is read with, on the line "ObservationSetImport<tab>
    // delimiter<tab>header lines<tab>decimal comma<tab>x<tab>y<tab>z<tab>value<tab>line<tab>
    // gravity unit<tab>distance unit<tab>comment prefixes<tab>no-data markers<tab>line value" after
    // the record (lists separated by blanks), which older readers skip like the best-fit line; a
    // recipe whose elevations have a unit of their own ends with "<tab>elevation unit". A set whose
    // file names its stations is followed by "ObservationSetStations<tab>column" after the recipe.
    // A set whose stations have uncertainties is followed by "ObservationSetUncertainty<tab>
    // column" (in the recipe's gravity unit) or "ObservationSetSigma<tab>sigma" (one value for
    // the whole set, m/s^2); both only when used, and skipped by older readers, which then read
    // the set unweighted.
    std::optional<ImportRecipe> recipe;
    // The recipe's own lines read before the recipe itself: they join it when it comes, and are
    // written as they were when it does not, so that the order of the lines loses nothing.
    struct RecipeLines
    {
        std::optional<int> stationcolumn;
        std::optional<int> uncertaintycolumn;
        std::optional<double> uncertainty;
    } early;
    // Its regional field, on the line "ObservationSetRegional<tab>order<tab>c0<tab>...<tab>cn"
    // (SI: m/s^2, per metre, per square metre, per cubic metre) after the best-fit line, and,
    // when a fit is to find its coefficients, "ObservationSetRegionalFit<tab>true" after that.
    // Written only for a set that has one; older readers keep both lines unread and write them
    // back.
    std::optional<Regional> regional;
    // The lines after it that this version does not take, in order.
    QStringList kept;
};

// One cross section; a set position that names no set of the file is none.
struct CrossSectionRecord
{
    bool isUnread() const { return !unread.isEmpty(); }

    QStringList log;
    // As a body's.
    QString unread;
    // Position in the set list, -1 for none; a position outside the sets read is none.
    std::optional<int> observationset;
    bool automaticcrossbounds = false;
    std::optional<double> x1, x2, y1, y2; // m
    bool yaxisautomatic = false;
    std::optional<double> ylow, yhigh, ytick0, ytickinterval; // m/s^2
    std::optional<double> xmin, xmax, realzoffset; // m
    // How the section is looked at, on the line "CrossSectionView<tab>zoomed<tab>shown from
    // (m)<tab>shown to (m)<tab>vertical exaggeration" after the record. It is written only for a
    // section that is zoomed or exaggerated, so that other projects are written as before; older
    // readers skip it like any unknown line. A section without it shows its whole range at true
    // scale, as it always did.
    bool zoomed = false;
    double viewmin = 0;
    double viewmax = 1;
    double exaggeration = 1;
    // How the canvas fills and labels the bodies, on the line "CrossSectionLook<tab>fill (body |
    // density)<tab>labels (name | density | both)" after the view's. It is written only for a
    // section that does not show body colours and names, and older readers keep it as a line
    // they do not take.
    QString colouring = QStringLiteral("body");
    QString labels = QStringLiteral("name");
    // The lines after it that this version does not take, in order.
    QStringList kept;
};

struct ProjectFile
{
    // Whether the file says it is of a later format than this version's.
    bool isFromNewerVersion() const { return header.formatversion > projectFormatVersion; }

    // Records kept unread, of every list.
    int unreadCount() const;

    // Why the text is not a project file (empty, not starting with "HEADER", binary, a line
    // longer than the reader holds, cut short before "END"), or empty: a text refused is not
    // opened at all, so that a save cannot overwrite it with an empty project.
    QString refusal;
    // A file without a single line leaves even the offset settings as they were.
    bool empty = false;
    ProjectHeader header;
    std::vector<BodyRecord> bodies;
    std::vector<ObservationSetRecord> observationsets;
    std::vector<CrossSectionRecord> crosssections;
    // Lines kept after "MASS", "OBSERVATION SETS" and "CROSS SECTIONS", before the first record.
    QStringList masskept;
    QStringList setskept;
    QStringList sectionskept;
    // The lines after the last record, "END" included.
    QStringList endlog;
};

// Reads a project file from a device open for reading (text mode turns CR LF into LF). The
// records' logs hold every line read before the messages about it, or without echolines the
// messages alone.
ProjectFile readProject(QIODevice& device, bool echolines = true);
ProjectFile readProject(const QByteArray& text);
// The file's text: values in SI units with 12 significant digits, tabs and line breaks in names and
// paths written as blanks.
QByteArray writeProject(const ProjectFile& project);
// The "offset" line of the record.
QString offsetLine(const OffsetRecord& offset);
// The keyword of a body record, which is also the type name of its kind.
QString bodyKeyword(BodyKind kind);
