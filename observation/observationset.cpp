#include "observation/observationset.h"
#include "model/displayname.h"
#include "model/linereader.h"
#include "model/logsink.h"
#include "model/massitem.h"
#include "model/memorybudget.h"
#include "model/modeldocument.h"
#include "model/progresssink.h"
#include "observation/misfit.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>

namespace {

// The reader converts through Units with the file's units set; whatever happens, the user's
// display units come back when the reading is over.
class DisplayUnitsGuard
{
public:
    DisplayUnitsGuard()
        : grav(Units::displaygravunit)
        , distance(Units::displaydistanceunit)
    {
    }
    ~DisplayUnitsGuard()
    {
        Units::displaygravunit = grav;
        Units::displaydistanceunit = distance;
    }

private:
    int grav;
    int distance;
};

// A finite number in C-locale notation; "nan" and "inf" would poison every sum downstream.
double parseNumber(const QStringRef& text, bool* ok)
{
    const double v = text.toDouble(ok);
    if (*ok && !std::isfinite(v))
        *ok = false;
    return v;
}

std::uint64_t nextPointsVersion()
{
    static std::atomic<std::uint64_t> last { 0 };
    return ++last;
}

}

ObservationSet::ObservationSet(QString file, Units::GravityUnit gravityunit,
    Units::DistanceUnit distanceunit, ModelDocument* document)
    : document(document)
{
    sourcefile = file;
    hasunits = true;
    valid = true;
    initialize(file, gravityunit, distanceunit, document);
}

ObservationSet::ObservationSet(QString file, const ImportRecipe& recipe, ModelDocument* document)
    : document(document)
    , importrecipe(recipe)
{
    // The record of a set holds a display unit; the recipe holds the file's own.
    initialize(file, recipe.gravityUnit == Units::MPS2 ? Units::MPS2 : Units::MGAL,
        recipe.distanceUnit, document);
    sourcefile = file;
}

ObservationSet::ObservationSet(QString file, QIODevice& content, Units::GravityUnit gravityunit,
    Units::DistanceUnit distanceunit, ModelDocument* document)
    : document(document)
{
    sourcefile = file;
    hasunits = true;
    valid = true;
    initializeFrom(file, gravityunit, distanceunit, &content);
}

ObservationSet::ObservationSet(
    QString file, QIODevice& content, const ImportRecipe& recipe, ModelDocument* document)
    : document(document)
    , importrecipe(recipe)
{
    initializeFrom(file, recipe.gravityUnit == Units::MPS2 ? Units::MPS2 : Units::MGAL,
        recipe.distanceUnit, &content);
    sourcefile = file;
}

ObservationSet::~ObservationSet() = default;

ReadResult ObservationSet::initialize(
    QString file, Units::GravityUnit g, Units::DistanceUnit d, ModelDocument* mw)
{
    document = mw;
    return initializeFrom(file, g, d, nullptr);
}

ReadResult ObservationSet::initializeFrom(
    QString file, Units::GravityUnit g, Units::DistanceUnit d, QIODevice* content)
{
    hasunits = true;
    gravityunit = g;
    distanceunit = d;
    const ReadResult result = readFrom(file, content);
    calculateGravityEffects();
    return result;
}

ObservationSet* ObservationSet::placeholder(QString name, QString file, Units::GravityUnit g,
    Units::DistanceUnit d, ModelDocument* mw, const ReadResult& refused)
{
    ObservationSet* set = new ObservationSet(mw);
    set->name = name;
    set->sourcefile = file;
    set->hasunits = true;
    set->gravityunit = g;
    set->distanceunit = d;
    set->valid = false;
    set->missing = true;
    set->lastread = refused.refused ? refused : ReadResult::checkFile(file);
    if (!set->lastread.refused)
        set->lastread = ReadResult::refusal(QStringLiteral("it was not read"), false);
    return set;
}

ObservationSet::ObservationSet(ModelDocument* document)
    : document(document)
{
}

namespace {

struct FileContent
{
    QString name;
    std::vector<Point> points;
    std::vector<double> values;
    StationIds stations;
    std::vector<double> uncertainties;
};

// The recipe's one value for the whole set at every measured station, where the file gives no
// column of uncertainties.
void applyUniformUncertainty(
    const ImportRecipe& recipe, const std::vector<double>& values, std::vector<double>& sigmas)
{
    if (recipe.uncertaintyColumn >= 0 || !(recipe.uncertainty > 0))
        return;
    sigmas.assign(values.size(), 0.0);
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] != ObservationSet::nodata)
            sigmas[i] = recipe.uncertainty;
    }
}

// The first line becomes the set's name and is shown in lists and dialogs; a line that does not
// read as text means the file is not an observation file at all. Empty when the line is fine.
QString nameLineProblem(const QByteArray& bytes, QString* name)
{
    QTextCodec::ConverterState state;
    *name = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // A sequence cut off at the end of the line is left over in the state, not counted invalid.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return QStringLiteral("its first line is not UTF-8 text");
    for (const QChar c : qAsConst(*name)) {
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t')
            && c != QLatin1Char('\r'))
            return QStringLiteral(
                "its first line holds control characters, so it is not a text file");
    }
    return QString();
}

// Lines echoed to the log per insertion while a file is read.
constexpr int echoblock = 16384;

ReadResult refuse(const QString& reason, bool notreadable)
{
    logline(QStringLiteral("\tObservationSet read from file: ") + reason + QStringLiteral("."));
    return ReadResult::refusal(reason, notreadable);
}

// The user stopped the reading; logged like any refusal.
ReadResult cancelled()
{
    const ReadResult result = ReadResult::cancellation();
    refuse(result.reason, false);
    return result;
}

// One data line, line number lineno of the file: x, y, z and the measured value, tab-separated.
// Appends a point and its value, or logs why the line is skipped and returns false.
bool readDataLine(const QString& line, int lineno, FileContent& content)
{
    // Made only for a line that has something to say.
    const auto at = [lineno] { return QStringLiteral("\tline %1: ").arg(lineno); };
    // Views into the line: a file of millions of lines is read without a string per field, and a
    // line of a million tabs is not split past its fifth field.
    const QVector<QStringRef> fields = LineReader::fields(line, QLatin1Char('\t'), 4);
    if (fields.size() != 4) {
        logline(at()
            + QStringLiteral("4 values expected, %1 found")
                  .arg(fields.size() > 4 ? line.count(QLatin1Char('\t')) + 1 : fields.size()));
        return false;
    }
    bool okx, oky, okz, okg;
    const double x = parseNumber(fields[0], &okx);
    const double y = parseNumber(fields[1], &oky);
    const double z = parseNumber(fields[2], &okz);
    const double g = parseNumber(fields[3], &okg);
    const bool pointok = okx && oky && okz;
    if (!pointok)
        logline(at()
            + QStringLiteral("\"%1 %2 %3\" Not all point components could be converted to double.")
                  .arg(fields[0].toString(), fields[1].toString(), fields[2].toString()));
    if (!okg)
        logline(at() + QStringLiteral("empirical gravity value \"") + fields[3].toString()
            + QStringLiteral("\" could not be converted to double."));
    // A point without its value (or a value without its point) would shift every later value
    // onto the wrong point, so such a line is dropped whole.
    if (!pointok || !okg)
        return false;
    const Point p(Units::displayToSiDistance(x), Units::displayToSiDistance(y),
        Units::displayToSiDistance(z));
    const double value = g == ObservationSet::nodata ? g : Units::displayToSiGrav(g);
    bool inrange = true;
    if (!(std::abs(p.x) <= ObservationSet::maxcoordinate
            && std::abs(p.y) <= ObservationSet::maxcoordinate
            && std::abs(p.z) <= ObservationSet::maxcoordinate)) {
        logline(at()
            + QStringLiteral(
                "\"%1 %2 %3\" Coordinate out of range (more than 1e8 m). Line skipped.")
                  .arg(fields[0].toString(), fields[1].toString(), fields[2].toString()));
        inrange = false;
    }
    if (value != ObservationSet::nodata && !(std::abs(value) <= ObservationSet::maxgravity)) {
        logline(at() + QStringLiteral("empirical gravity value \"") + fields[3].toString()
            + QStringLiteral("\" out of range (more than 1000 m/s^2). Line skipped."));
        inrange = false;
    }
    if (!inrange)
        return false;
    content.points.push_back(p);
    content.values.push_back(value);
    return true;
}

// Opens a regular file this process may read, or logs and gives the refusal.
ReadResult openFile(QFile& f)
{
    ReadResult result = ReadResult::checkFile(f.fileName());
    if (!result.refused && !f.open(QIODevice::ReadOnly | QIODevice::Text))
        result = ReadResult::refusal(f.errorString(), true);
    if (!result.refused)
        return result;
    logline(QStringLiteral("Observation Set file could not be opened: ") + f.fileName());
    return refuse(result.reason, true);
}

// The device a reading reads: the content given, from its start, or else the file, opened.
ReadResult openDevice(QFile& f, QIODevice* given, QIODevice*& device)
{
    if (!given) {
        device = &f;
        return openFile(f);
    }
    device = given;
    if (!given->seek(0))
        return refuse(QStringLiteral("its content could not be read again"), true);
    return ReadResult();
}

// Reads an observation file (or the content given for it) with the display units set to the
// file's units. Only a regular
// file is opened; the first line must be text; a bad data line is skipped and the reading goes
// on; a file without any good data line is refused.
ReadResult readObservationFile(
    const QString& file, QIODevice* given, FileContent& content, qint64 perline)
{
    QFile opened(file);
    QIODevice* device = nullptr;
    ReadResult result = openDevice(opened, given, device);
    if (result.refused)
        return result;
    QIODevice& f = *device;
    if (f.atEnd())
        return refuse(QStringLiteral("the file is empty"), false);
    const ReadResult memory = MemoryBudget::check(MemoryBudget::estimate(f.size(), perline));
    if (memory.refused)
        return refuse(memory.reason, false);
    LineReader lines(f);
    // A lone CR ends a line too (old Macintosh files, files edited on several systems).
    lines.setAnyLineEnd(true);
    // The name line is cut on reading anyway: of a longer one, its start is kept.
    lines.setKeepHead(true);
    QByteArray first;
    lines.next(first);
    lines.setKeepHead(false);
    const qint64 namelength = lines.utf16Length();
    while (first.endsWith('\r'))
        first.chop(1);
    QString line;
    const QString problem = nameLineProblem(first, &line);
    if (!problem.isEmpty())
        return refuse(problem, false);
    // A byte order mark belongs to the encoding, not to the name.
    const bool mark = line.startsWith(QChar(0xFEFF));
    if (mark)
        line.remove(0, 1);
    LogSink::echo(line);
    content.name = DisplayName::capped(line);
    // Of a name line longer than the reader holds, its whole length as counted in passing.
    const qint64 had = lines.isTooLong() ? namelength - (mark ? 1 : 0) : line.size();
    if (content.name.size() < had)
        logline(QStringLiteral("\tObservationSet read from file: name cut to %1 characters (it "
                               "had %2).")
                    .arg(content.name.size())
                    .arg(had));

    QByteArray bytes;
    while (lines.next(bytes)) {
        const int lineno = int(lines.lineNumber());
        if (lineno % ProgressSink::linesperstep == 0
            && !ProgressSink::report(lines.position(), f.size()))
            return cancelled();
        if (lines.isTooLong()) {
            logline(QStringLiteral("\tObservationSet read from file: line %1 is longer than %2 "
                                   "bytes. Line skipped.")
                        .arg(lineno)
                        .arg(lines.limit()));
            ++result.linesskipped;
            continue;
        }
        const QString data = QString::fromUtf8(bytes);
        LogSink::echo(data);
        if (readDataLine(data, lineno, content))
            ++result.linesread;
        else
            ++result.linesskipped;
        // The echoed lines go to the log in blocks: held to the end of a long file, every line
        // read would stay in memory at once, and the reading would wait on fresh memory.
        if (lineno % echoblock == 0)
            LogSink::flush();
    }
    if (content.points.empty()) {
        ReadResult refused = refuse(
            QStringLiteral("it holds no data line (x, y, z and gravity as four numbers separated "
                           "by tabs, with \".\" as the decimal point)"),
            false);
        refused.linesskipped = result.linesskipped;
        return refused;
    }
    return result;
}

}

namespace {

// Reads a delimited file (or the content given for it) with its recipe: the stations of the
// recipe's line, or all of them.
ReadResult readImportedFile(const QString& file, QIODevice* given, const ImportRecipe& recipe,
    FileContent& content, qint64 perline)
{
    QFile opened(file);
    QIODevice* device = nullptr;
    ReadResult result = openDevice(opened, given, device);
    if (result.refused)
        return result;
    QIODevice& f = *device;
    const ReadResult memory = MemoryBudget::check(MemoryBudget::estimate(f.size(), perline));
    if (memory.refused)
        return refuse(memory.reason, false);
    DelimitedData data = readDelimited(f, recipe);
    if (data.cancelled)
        return cancelled();
    for (const QString& m : qAsConst(data.messages))
        logline(QLatin1Char('\t') + m);
    content.name = DisplayName::capped(importedSetName(file, recipe.lineValue));
    for (ImportedLine& line : data.lines) {
        if (content.points.empty()) {
            content.points = std::move(line.points);
            content.values = std::move(line.values);
            content.stations = std::move(line.stations);
            content.uncertainties = std::move(line.uncertainties);
        } else {
            content.points.insert(content.points.end(), line.points.begin(), line.points.end());
            content.values.insert(content.values.end(), line.values.begin(), line.values.end());
            content.stations.append(line.stations);
            content.uncertainties.insert(
                content.uncertainties.end(), line.uncertainties.begin(), line.uncertainties.end());
        }
    }
    applyUniformUncertainty(recipe, content.values, content.uncertainties);
    result.linesread = data.linesread;
    result.linesskipped = data.linesskipped;
    if (content.points.empty()) {
        ReadResult refused = refuse(data.refusal, false);
        refused.linesskipped = data.linesskipped;
        return refused;
    }
    return result;
}

}

ReadResult ObservationSet::initializeFromFile(QString file)
{
    return readFrom(file, nullptr);
}

ReadResult ObservationSet::readFrom(const QString& file, QIODevice* given)
{
    FileContent content;
    ReadResult result;
    {
        // The lines of the reading reach the log together, at its end.
        LogSink::Batch logbatch;
        ProgressSink::Operation progress(
            QStringLiteral("Reading ") + QFileInfo(file).fileName(), true);
        DisplayUnitsGuard guard;
        Units::displaygravunit = gravityunit;
        Units::displaydistanceunit = distanceunit;
        lognote(
            QStringLiteral("Reading Observation Set from file ") + file + QStringLiteral(" ..."));
        // A point's coordinates, its value (and uncertainty) and its row of effects, one for
        // each body.
        const bool sigmas = importrecipe
            && (importrecipe->uncertaintyColumn >= 0 || importrecipe->uncertainty > 0);
        const qint64 perline
            = qint64(sizeof(Point) + sizeof(double) * (sigmas ? 2 : 1) + sizeof(std::vector<double>)
                + sizeof(double) * (document ? document->bodies().size() : 0));
        try {
            result = importrecipe ? readImportedFile(file, given, *importrecipe, content, perline)
                                  : readObservationFile(file, given, content, perline);
        } catch (const std::bad_alloc&) {
            // What was read so far is let go; the set keeps what it had.
            content = FileContent();
            result = refuse(QStringLiteral("there is not enough memory to read it"), false);
        }
        if (!result.refused)
            lognote(result.note(QFileInfo(file).fileName()));
    }
    lastread = result;
    if (!result.refused) {
        points = std::move(content.points);
        pointsversion = nextPointsVersion();
        empgravityvals = std::move(content.values);
        stationids = std::move(content.stations);
        uncertainties = std::move(content.uncertainties);
        name = content.name;
        missing = false;
    } else if (points.empty()) {
        missing = true;
    }
    valid = !points.empty();
    if (document && result.hasProblem())
        reportProblem(result.summary(
            DisplayName::cut(label().isEmpty() ? file : label(), DisplayName::listlimit)));
    return result;
}

std::vector<ObservationSet*> ObservationSet::importEachLine(
    const QString& file, QIODevice* given, const ImportRecipe& recipe, ModelDocument* document)
{
    // The record of a set holds a display unit; the recipe holds the file's own.
    const Units::GravityUnit g = recipe.gravityUnit == Units::MPS2 ? Units::MPS2 : Units::MGAL;
    auto make = [&](const ImportRecipe& r) {
        ObservationSet* set = new ObservationSet(document);
        set->importrecipe = r;
        set->sourcefile = file;
        set->hasunits = true;
        set->gravityunit = g;
        set->distanceunit = recipe.distanceUnit;
        return set;
    };
    DelimitedData data;
    ReadResult result;
    {
        LogSink::Batch logbatch;
        ProgressSink::Operation progress(
            QStringLiteral("Reading ") + QFileInfo(file).fileName(), true);
        lognote(
            QStringLiteral("Reading Observation Set from file ") + file + QStringLiteral(" ..."));
        QFile opened(file);
        QIODevice* device = nullptr;
        result = openDevice(opened, given, device);
        if (!result.refused) {
            // What every line's set will hold: a point, its value (and uncertainty) and its row
            // of effects.
            const bool sigmas = recipe.uncertaintyColumn >= 0 || recipe.uncertainty > 0;
            const qint64 perline = qint64(sizeof(Point) + sizeof(double) * (sigmas ? 2 : 1)
                + sizeof(std::vector<double>)
                + sizeof(double) * (document ? document->bodies().size() : 0));
            result = MemoryBudget::check(MemoryBudget::estimate(device->size(), perline));
            if (result.refused)
                refuse(result.reason, false);
        }
        if (!result.refused) {
            try {
                data = readDelimited(*device, recipe);
            } catch (const std::bad_alloc&) {
                data = DelimitedData();
                result = refuse(QStringLiteral("there is not enough memory to read it"), false);
            }
        }
        if (!result.refused) {
            for (const QString& m : qAsConst(data.messages))
                logline(QLatin1Char('\t') + m);
            if (data.lines.empty()) {
                result = refuse(data.refusal, false);
                result.linesskipped = data.linesskipped;
            }
        }
    }
    std::vector<ObservationSet*> sets;
    if (result.refused) {
        ObservationSet* set = make(recipe);
        set->lastread = result;
        set->missing = true;
        set->valid = false;
        if (document)
            reportProblem(result.summary(DisplayName::cut(set->label(), DisplayName::listlimit)));
        sets.push_back(set);
        return sets;
    }
    sets.reserve(data.lines.size());
    for (ImportedLine& line : data.lines) {
        ImportRecipe one = recipe;
        one.lineValue = line.line;
        ObservationSet* set = make(one);
        set->name = DisplayName::capped(importedSetName(file, line.line));
        set->points = std::move(line.points);
        set->empgravityvals = std::move(line.values);
        set->stationids = std::move(line.stations);
        set->uncertainties = std::move(line.uncertainties);
        applyUniformUncertainty(one, set->empgravityvals, set->uncertainties);
        set->pointsversion = nextPointsVersion();
        set->lastread.linesread = int(set->points.size());
        // As a reading of this line alone counts them: its own bad lines, and those that no
        // line could be told for.
        set->lastread.linesskipped = line.skipped + data.skippedunassigned;
        lognote(set->lastread.note(QFileInfo(file).fileName()));
        set->calculateGravityEffects();
        if (document && set->lastread.hasProblem())
            reportProblem(
                set->lastread.summary(DisplayName::cut(set->label(), DisplayName::listlimit)));
        sets.push_back(set);
    }
    return sets;
}

std::unique_ptr<QIODevice> ObservationSet::openContent(const QString& file, ReadResult* result)
{
    auto f = std::make_unique<QFile>(file);
    *result = openFile(*f);
    if (result->refused)
        return nullptr;
    const qint64 size = f->size();
    // Bytes that a byte array cannot hold, or memory cannot, stay in the file.
    constexpr qint64 maxheld = std::numeric_limits<int>::max() - 1024;
    if (size > maxheld || MemoryBudget::check(size).refused)
        return f;
    QByteArray bytes;
    try {
        bytes.resize(int(size));
    } catch (const std::bad_alloc&) {
        return f;
    }
    {
        ProgressSink::Operation progress(
            QStringLiteral("Reading ") + QFileInfo(file).fileName(), true);
        // The bytes as they are on disk; the buffer is read in text mode, as a reader opens a
        // file, so that a CR LF line end reads as LF.
        f->setTextModeEnabled(false);
        constexpr qint64 chunk = 1 << 20;
        qint64 got = 0;
        while (got < size) {
            const qint64 n = f->read(bytes.data() + got, std::min(chunk, size - got));
            if (n < 0) {
                *result = refuse(f->errorString(), true);
                return nullptr;
            }
            if (n == 0)
                break;
            got += n;
            if (!ProgressSink::report(got, size)) {
                *result = cancelled();
                return nullptr;
            }
        }
        bytes.resize(int(got));
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly | QIODevice::Text);
    return buffer;
}

ReadResult ObservationSet::locate(QString file)
{
    const ReadResult result = initializeFromFile(file);
    if (!result.refused) {
        sourcefile = file;
        calculateGravityEffects();
    }
    return result;
}

QString ObservationSet::label() const
{
    if (!name.isEmpty())
        return name;
    return QFileInfo(sourcefile).fileName();
}

double ObservationSet::getAzimuth() const
{
    if (points.empty())
        return 0;
    const Point& f = points.front();
    const Point& l = points.back();
    return std::atan2(l.x - f.x, l.y - f.y) * 180 / 3.14159265359;
}

void ObservationSet::calculateGravityEffects()
{
    ++effectsversion;
    gravityeffects.clear();
    gravityeffects.resize(points.size());
    if (document) {
        const std::vector<MassItem*>& items = document->bodies();
        for (auto& row : gravityeffects)
            row.resize(items.size());
        // A body computes its whole column at once.
        std::vector<double> column(points.size());
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->computeEffects(points.data(), points.size(), column.data());
            for (size_t r = 0; r < points.size(); ++r)
                gravityeffects[r][i] = column[r];
        }
    }
}

void ObservationSet::calculateGravityEffect(int i)
{
    if (!document)
        return;
    const std::vector<MassItem*>& items = document->bodies();
    if (i < 0 || i >= int(items.size()))
        return;
    ++effectsversion;
    const size_t rows = std::min(points.size(), gravityeffects.size());
    std::vector<double> column(rows);
    items[i]->computeEffects(points.data(), rows, column.data());
    for (size_t r = 0; r < rows; ++r) {
        if (i < int(gravityeffects[r].size()))
            gravityeffects[r][i] = column[r];
    }
}

void ObservationSet::addMassItemGravityEffect(int i)
{
    ++effectsversion;
    for (auto& row : gravityeffects) {
        if (i >= 0 && i <= int(row.size()))
            row.insert(row.begin() + i, 0.0);
        else
            logline(QStringLiteral("ObservationSet::addMassItemGravityEffect( ) ")
                + DisplayName::inLog(name) + QStringLiteral(" bad add index."));
    }
    calculateGravityEffect(i);
}

void ObservationSet::removeMassItemGravityEffect(int i)
{
    ++effectsversion;
    for (auto& row : gravityeffects) {
        if (i >= 0 && i < int(row.size()))
            row.erase(row.begin() + i);
        else
            logline(QStringLiteral("ObservationSet::removeMassItemGravityEffect( ) ")
                + DisplayName::inLog(name) + QStringLiteral(" bad remove index."));
    }
}

double ObservationSet::getSumGravityEffect(int r) const
{
    if (unsigned(r) >= gravityeffects.size()) {
        logline(QStringLiteral("ObservationSet::getSumGravityEffect( ) ") + DisplayName::inLog(name)
            + QStringLiteral(" has bad index."));
        return 0;
    }
    if (!document)
        return 0;
    const std::vector<MassItem*>& items = document->bodies();
    const std::vector<double>& row = gravityeffects[r];
    double sum = 0.0;
    for (size_t i = 0; i < items.size() && i < row.size(); ++i) {
        if (items[i]->isActive())
            sum += row[i];
    }
    return sum;
}

void ObservationSet::sumGravityEffects(std::vector<double>& sums) const
{
    if (!document) {
        sums.assign(gravityeffects.size(), 0.0);
        return;
    }
    const std::vector<MassItem*>& items = document->bodies();
    std::vector<char> active(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        active[i] = items[i]->isActive() ? 1 : 0;
    // The same effects, bodies and states give the same sums.
    if (sumskept && keptversion == effectsversion && keptactive == active
        && std::equal(items.begin(), items.end(), keptbodies.begin(), keptbodies.end())) {
        sums.assign(keptsums.begin(), keptsums.end());
        return;
    }
    keptsums.assign(gravityeffects.size(), 0.0);
    for (size_t r = 0; r < gravityeffects.size(); ++r) {
        const std::vector<double>& row = gravityeffects[r];
        const size_t n = std::min(items.size(), row.size());
        // In body order, as getSumGravityEffect adds them, so that the sums are the same.
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i) {
            if (active[i])
                sum += row[i];
        }
        keptsums[r] = sum;
    }
    keptbodies.assign(items.begin(), items.end());
    keptactive = std::move(active);
    keptversion = effectsversion;
    sumskept = true;
    sums.assign(keptsums.begin(), keptsums.end());
}

void ObservationSet::offsetGravityEffects(std::vector<double>& values) const
{
    sumGravityEffects(values);
    if (regional) {
        const std::vector<double>& d = lineDistances();
        for (size_t r = 0; r < values.size() && r < d.size(); ++r)
            values[r] += regional->value(d[r]);
    } else if (document) {
        const double offset = document->gravityOffset();
        for (double& v : values)
            v += offset;
    }
}

const std::vector<double>& ObservationSet::lineDistances() const
{
    if (!distanceskept || distancesversion != pointsversion) {
        keptdistances = distancesAlongLine(points);
        distancesversion = pointsversion;
        distanceskept = true;
    }
    return keptdistances;
}

double ObservationSet::getRegionalEffect(int r) const
{
    if (!regional || r < 0 || r >= int(points.size()))
        return 0;
    return regional->value(lineDistances()[size_t(r)]);
}

double ObservationSet::getBackground(int r) const
{
    if (regional)
        return getRegionalEffect(r);
    return document ? document->gravityOffset() : 0;
}

std::vector<double> ObservationSet::previewSums(
    const std::vector<int>& rows, const std::vector<MassItem*>& changed) const
{
    std::vector<double> sums(rows.size(), 0.0);
    if (!document)
        return sums;
    const std::vector<MassItem*>& items = document->bodies();
    std::vector<Point> at;
    at.reserve(rows.size());
    for (const int r : rows)
        at.push_back(size_t(r) < points.size() ? points[size_t(r)] : Point());
    // Fresh columns of the changed bodies at these rows only, by position in the body list.
    std::vector<std::vector<double>> fresh(items.size());
    for (MassItem* item : changed) {
        const auto it = std::find(items.begin(), items.end(), item);
        if (it == items.end() || !item->isActive())
            continue;
        std::vector<double>& column = fresh[size_t(it - items.begin())];
        column.resize(at.size());
        item->computeEffects(at.data(), at.size(), column.data());
    }
    // Summed in body order, as getSumGravityEffect does.
    for (size_t k = 0; k < rows.size(); ++k) {
        const size_t r = size_t(rows[k]);
        if (r >= gravityeffects.size())
            continue;
        const std::vector<double>& row = gravityeffects[r];
        double sum = 0.0;
        for (size_t i = 0; i < items.size() && i < row.size(); ++i) {
            if (items[i]->isActive())
                sum += fresh[i].empty() ? row[i] : fresh[i][k];
        }
        sums[k] = sum;
    }
    return sums;
}

double ObservationSet::previewMeanChange(
    const std::vector<MassItem*>& changed, int samples, int& measured) const
{
    const size_t n = std::min(empgravityvals.size(), gravityeffects.size());
    measured = 0;
    for (size_t r = 0; r < n; ++r) {
        if (empgravityvals[r] != nodata)
            ++measured;
    }
    if (measured == 0 || samples < 1)
        return 0;
    const int step = std::max(1, measured / samples);
    std::vector<int> rows;
    int ordinal = 0;
    for (size_t r = 0; r < n; ++r) {
        if (empgravityvals[r] != nodata && ordinal++ % step == 0)
            rows.push_back(int(r));
    }
    const std::vector<double> sums = previewSums(rows, changed);
    double change = 0;
    for (size_t k = 0; k < rows.size(); ++k)
        change += sums[k] - getSumGravityEffect(rows[k]);
    return change / double(rows.size());
}

double ObservationSet::getOffsetGravityEffect(int r) const
{
    return getSumGravityEffect(r) + getBackground(r);
}
