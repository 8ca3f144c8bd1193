#pragma once

#include "model/point.h"
#include "model/units.h"
#include "observation/stationids.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QIODevice;
class ModelDocument;
class ObservationSet;

// How a delimited survey file is read: its delimiter and number format, the lines before the
// data, and which column holds what. Columns count from 0.
struct ImportRecipe
{
    enum Delimiter { Comma, Semicolon, Tab, Blanks };
    Delimiter delimiter = Tab;
    // Lines at the top of the file that are not data (a title, the column names), comment lines
    // among them not counted.
    int headerLines = 0;
    bool decimalComma = false;
    // A line that starts with one of these (after blanks) is a comment anywhere in the file.
    QStringList commentPrefixes { QStringLiteral("#") };
    int xColumn = 0;
    int yColumn = 1;
    // -1: no elevation, the stations are at 0.
    int zColumn = 2;
    int valueColumn = 3;
    // -1: the whole file is one line of stations.
    int lineColumn = -1;
    // Cells that hold no value, besides an empty cell.
    QStringList noDataMarkers { QStringLiteral("*"), QStringLiteral("NaN"),
        QStringLiteral("-99999") };
    Units::GravityUnit gravityUnit = Units::MGAL;
    // The unit of x and y, and of z unless elevationUnit says otherwise.
    Units::DistanceUnit distanceUnit = Units::METRE;
    // With a line column: the line an imported set holds.
    QString lineValue;
    // -1: the file names no station.
    int stationColumn = -1;
    // A unit of the elevations' own: feet heights beside UTM positions in metres.
    std::optional<Units::DistanceUnit> elevationUnit;
    // The stations' uncertainties (one standard deviation, in the gravity unit): a column of
    // their own, -1 for none; or else one value for every station (m/s^2, 0 for none).
    int uncertaintyColumn = -1;
    double uncertainty = 0;

    Units::DistanceUnit zUnit() const { return elevationUnit.value_or(distanceUnit); }

    bool operator==(const ImportRecipe& o) const;
    bool operator!=(const ImportRecipe& o) const { return !(*this == o); }
};

// The file's value in m/s^2 for each gravity unit a file may declare.
double importGravityToSi(double value, Units::GravityUnit unit);

// The recipe guessed from the first lines of a file: delimiter, header and comment lines,
// decimal comma, the columns from the header's names (or the first numeric columns as x, y, z
// and value) and the units the header names.
ImportRecipe guessImportRecipe(const QString& path);
// The same from a file's content, a device open for reading, looked at from its start.
ImportRecipe guessImportRecipe(QIODevice& content);
ImportRecipe guessImportRecipeFromLines(QStringList lines);

// The guess and what it could not take from the column names: the roles ("x", "y", "z",
// "gravity") that no header name gave, which then went to the remaining number columns in their
// order (or to none), and whether the positions are named and read as longitude and latitude.
struct ImportGuess
{
    ImportRecipe recipe;
    QStringList unnamed;
    bool geographic = false;
};
ImportGuess guessImport(QStringList lines);
// How many lines of a file the guess looks at.
constexpr int importguesslines = 100;

// The cells of one line as the recipe splits it; a cell in double quotes keeps delimiters and
// loses the quotes. With a maximum, no more than maximum + 1 cells.
QStringList splitImportLine(const QString& line, const ImportRecipe& recipe, int maximum = -1);

// A cell as the reading takes it: a number, no value, or a text that makes its line skipped.
enum class ImportCell { Number, NoData, Bad };
ImportCell importCell(const QString& cell, const ImportRecipe& recipe);
// Whether a cell of the uncertainty column reads: a positive number, or no value for a station
// without a measurement (measured tells how the value's cell reads).
bool importUncertaintyReads(const QString& cell, ImportCell measured, const ImportRecipe& recipe);
// The data lines among the first lines of a file (neither blank, a comment nor a header line),
// at most count of them.
QStringList importDataLines(const QStringList& lines, const ImportRecipe& recipe, int count);
// The column names of the last header line, or an empty list when there is no header.
QStringList importColumnNames(const QStringList& lines, const ImportRecipe& recipe);
// The first lines of a file, for a preview, split at any line end (LF, CR LF or CR) as the
// reading splits them; a line longer than the reading's limit is given empty, as the reading
// skips it. Empty when the file cannot be read.
QStringList importFirstLines(const QString& path, int count);
// The first lines of a file's content, a device open for reading, from its start.
QStringList importFirstLines(QIODevice& content, int count);

// The stations of one line of the survey, in SI units; a station without a measurement holds
// the no-data value.
struct ImportedLine
{
    QString line;
    std::vector<Point> points;
    std::vector<double> values;
    // With a station column, one id per point.
    StationIds stations;
    // With an uncertainty column, one per point (m/s^2; 0 for a station without a measurement).
    std::vector<double> uncertainties;
    // The data lines of this line that were skipped.
    int skipped = 0;
};

// What a reading gave: every line of stations in the order of the file (one, without a line
// column; with one, only the recipe's line when lineValue is set), how many data lines were
// read and skipped, the messages about the skipped ones ("line 12: ..."), and why the file was
// refused when it gave no station.
struct DelimitedData
{
    std::vector<ImportedLine> lines;
    int linesread = 0;
    int linesskipped = 0;
    // Of those, the lines skipped before their line could be told (too short, too long): every
    // line's reading counts them.
    int skippedunassigned = 0;
    QStringList messages;
    QString refusal;
    // The user stopped the reading; what it holds is only a part of the file.
    bool cancelled = false;
};

// Reads a device open for reading. Bad lines are skipped and counted, the reading goes on;
// coordinates and values out of the range the native reader accepts are refused line by line.
DelimitedData readDelimited(QIODevice& device, const ImportRecipe& recipe);

// Whether a file is in the program's own observation format, read without a recipe: a name line
// that is not itself four tab-separated numbers, then lines of four, at least half of the first
// twenty.
// A file that is not text, or holds nothing after its name, counts as one too, so that it is
// refused for its own reason.
bool isNativeObservationFile(const QString& path);
// The same of a file's content, a device open for reading, looked at from its start.
bool isNativeObservationFile(QIODevice& content);

// The name of an imported set: the file's, and its line's ("lines.dat L10" for line 10).
QString importedSetName(const QString& path, const QString& line);

// The sets a file gives with the recipe: one, or with a line column and no line chosen one per
// line in the order of the file, each keeping the recipe with its line so that a reload reads
// the same stations. Each set is read already, all of them from one reading of the file; a
// refused one says why in lastRead().
std::vector<ObservationSet*> importObservationSets(
    const QString& path, const ImportRecipe& recipe, ModelDocument* document);
// The same from the file's content, a device open for reading that every set reads from its
// start; the sets refer to path.
std::vector<ObservationSet*> importObservationSets(
    const QString& path, QIODevice& content, const ImportRecipe& recipe, ModelDocument* document);
