#include "model/clouditem.h"
#include "model/displayname.h"
#include "model/effectkernels.h"
#include "model/linereader.h"
#include "model/logsink.h"
#include "model/memorybudget.h"
#include "model/modeldocument.h"
#include "model/parallelblocks.h"
#include "model/pointsources.h"
#include "model/progresssink.h"
#include "model/units.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

CloudItem::CloudItem(ModelDocument* document)
    : MassItem(document)
{
}

MassItem* CloudItem::clone()
{
    return new CloudItem(*this);
}

qint64 CloudItem::getMemoryBytes() const
{
    return MassItem::getMemoryBytes() + qint64(points.capacity() * sizeof(Point));
}

void CloudItem::setCenter(Point c)
{
    center = c;
    effectChanged();
}

void CloudItem::setPointmass(double m)
{
    pointmass = m;
    effectChanged();
}

void CloudItem::setPointVolume(double v)
{
    pointvolume = v;
    effectChanged();
}

void CloudItem::setPoints(std::vector<Point> p)
{
    points = std::move(p);
    effectChanged();
}

ReadResult CloudItem::setSource(QString file)
{
    source = file;
    // No source at all is a cloud still being defined, not a missing file.
    if (file.isEmpty()) {
        lastread = ReadResult();
        missing = false;
        points.clear();
        effectChanged();
        return lastread;
    }
    lastread = setPointsFromFile(file);
    missing = lastread.refused;
    if (!missing)
        lognote(lastread.note(QFileInfo(file).fileName()));
    if (missing) {
        logline(QStringLiteral("CloudItem %1: source file %2 could not be read: %3.")
                    .arg(DisplayName::inLog(name), file, lastread.reason));
        points.clear();
        effectChanged();
    }
    if (document && lastread.hasProblem())
        reportProblem(
            lastread.summary(name.isEmpty() ? bodyKindNoun(kind())
                                            : DisplayName::cut(name, DisplayName::listlimit)));
    return lastread;
}

namespace {

// One line, line number lineno of the file: x, y and z relative to the centre, in the file's
// unit; false, with a message, when it gives no point.
bool readPointLine(const QString& line, int lineno, std::vector<Point>& read, bool& outofrange)
{
    const auto at = [lineno] { return QStringLiteral("\tline %1: ").arg(lineno); };
    // Views into the line, scanned no further than one field too many.
    const QVector<QStringRef> fields = LineReader::fields(line, QLatin1Char('\t'), 3);
    if (fields.size() != 3) {
        logline(at()
            + QStringLiteral("3 values expected, %1 found")
                  .arg(fields.size() > 3 ? line.count(QLatin1Char('\t')) + 1 : fields.size()));
        return false;
    }
    bool okx = false, oky = false, okz = false;
    const double x = fields[0].toDouble(&okx);
    const double y = fields[1].toDouble(&oky);
    const double z = fields[2].toDouble(&okz);
    // "nan" and "inf" parse as numbers but would poison every sum this cloud enters.
    if (!okx || !oky || !okz || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        logline(at()
            + QStringLiteral("\"%1 %2 %3\" Not all point components could be converted to double.")
                  .arg(fields[0].toString(), fields[1].toString(), fields[2].toString()));
        return false;
    }
    const Point p(Units::displayToSiDistance(x), Units::displayToSiDistance(y),
        Units::displayToSiDistance(z));
    const double limit = CloudItem::maxcoordinate;
    if (!(std::abs(p.x) <= limit && std::abs(p.y) <= limit && std::abs(p.z) <= limit)) {
        logline(at()
            + QStringLiteral("\"%1 %2 %3\" farther than 1e8 m from the centre. Line skipped.")
                  .arg(fields[0].toString(), fields[1].toString(), fields[2].toString()));
        outofrange = true;
        return false;
    }
    read.push_back(p);
    return true;
}

}

ReadResult CloudItem::setPointsFromFile(QString file)
{
    // Only a regular file is opened: a named pipe would block here.
    ReadResult result = ReadResult::checkFile(file);
    if (result.refused)
        return result;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return ReadResult::refusal(f.errorString(), true);
    // A point, and its coordinates once more in the kernel's arrays.
    const ReadResult memory
        = MemoryBudget::check(MemoryBudget::estimate(f.size(), 2 * qint64(sizeof(Point))));
    if (memory.refused)
        return memory;
    const int previousunit = Units::displaydistanceunit;
    // The file is written in the cloud's own distance unit, whatever the display shows.
    Units::displaydistanceunit = distanceunit;
    std::vector<Point> read;
    bool outofrange = false;
    LineReader lines(f);
    // A lone CR ends a line too (old Macintosh files, files edited on several systems).
    lines.setAnyLineEnd(true);
    QByteArray bytes;
    int toolong = 0;
    ProgressSink::Operation progress(QStringLiteral("Reading ") + QFileInfo(file).fileName(), true);
    try {
        while (lines.next(bytes)) {
            if (lines.lineNumber() % ProgressSink::linesperstep == 0
                && !ProgressSink::report(lines.position(), f.size())) {
                Units::displaydistanceunit = previousunit;
                return ReadResult::cancellation();
            }
            if (lines.isTooLong())
                ++toolong;
            if (!lines.isTooLong()
                && readPointLine(
                    LineReader::localText(bytes), int(lines.lineNumber()), read, outofrange))
                ++result.linesread;
            else
                ++result.linesskipped;
        }
    } catch (const std::bad_alloc&) {
        Units::displaydistanceunit = previousunit;
        return ReadResult::refusal(QStringLiteral("there is not enough memory to read it"), false);
    }
    if (toolong > 0)
        logline(QStringLiteral("CloudItem file parse: %1 line%2 longer than %3 bytes skipped.")
                    .arg(toolong)
                    .arg(toolong == 1 ? QString() : QStringLiteral("s"))
                    .arg(lines.limit()));
    if (result.linesskipped > 0)
        logline(QStringLiteral("CloudItem file parse: at lease one line could not be parsed. Some "
                               "points may not have been added."));
    if (outofrange)
        logline(QStringLiteral("CloudItem file parse: points farther than 1e8 m from the centre "
                               "were left out."));
    points = std::move(read);
    // Restore the display unit before notifying: the recalculation redraws tables and sections.
    Units::displaydistanceunit = previousunit;
    effectChanged();
    return result;
}

double CloudItem::getGravityEffect(Point p)
{
    const double px = p.x - center.x;
    const double py = p.y - center.y;
    const double pz = p.z - center.z;
    double sum = 0;
    for (const Point& q : points) {
        const double dz = pz - q.z;
        const double dy = py - q.y;
        const double dx = px - q.x;
        const double r3 = std::pow(dz * dz + (dy * dy + dx * dx), 1.5);
        // A point on P pulls in no direction; one so far away that r^3 overflows adds nothing
        // (dividing would give inf/inf when the numerator overflows as well).
        if (r3 != 0 && r3 <= std::numeric_limits<double>::max())
            sum += dz * gravconstant * pointmass / r3;
    }
    return sum;
}

void CloudItem::computeEffects(const Point* stations, std::size_t count, double* effects)
{
    if (points.empty()) {
        MassItem::computeEffects(stations, count, effects);
        return;
    }
    // The kernel reads the point masses as three plain arrays.
    std::vector<double> xs, ys, zs;
    xs.reserve(points.size());
    ys.reserve(points.size());
    zs.reserve(points.size());
    double extent = 0;
    for (const Point& q : points) {
        xs.push_back(q.x);
        ys.push_back(q.y);
        zs.push_back(q.z);
        // Not std::max: a NaN coordinate must carry over, so that the kernel leaves every station
        // to the reference.
        for (double c : { q.x, q.y, q.z })
            extent = std::fabs(c) <= extent ? extent : std::fabs(c);
    }
    const effectkernels::CloudArgs args { xs.data(), ys.data(), zs.data(), points.size(), extent,
        gravconstant, pointmass };
    const effectkernels::KernelSet& kernels = effectkernels::active();
    // Blocks of at least 64 stations, whatever the cloud's size: the kernel reuses each point
    // mass over several stations at once, and 64 still leaves enough blocks to share out.
    constexpr std::size_t blockcost = 256;
    computeInBlocks(stations, count, effects, std::min(points.size(), blockcost),
        [&](const Point* p, std::size_t n, double* out) {
            return kernels.cloud(args, { p, n, center.x, center.y, center.z }, out);
        });
}

double CloudItem::getFieldEffect(Field f, Point p, const InducingField& inducing)
{
    if (f == Field::Gz)
        return getGravityEffect(p);
    const Vector3 station { p.x - center.x, p.y - center.y, p.z - center.z };
    if (f == Field::Gzz) {
        const double gm = gravconstant * pointmass;
        double sum = 0;
        for (const Point& q : points)
            sum += pointMassGzz(gm, station - Vector3 { q.x, q.y, q.z });
        return sum;
    }
    const Vector3 moment = getMagnetizationVector(inducing) * pointvolume;
    Vector3 b;
    for (const Point& q : points)
        b += dipoleField(moment, station - Vector3 { q.x, q.y, q.z });
    return magneticComponent(f, b, inducingDirection(inducing));
}

void CloudItem::computeFields(
    Field f, const Point* stations, std::size_t count, const InducingField& inducing, double* out)
{
    if (f == Field::Gz) {
        computeEffects(stations, count, out);
        return;
    }
    // Blocks of about the same work as the gravity kernels' (16384 station-point pairs).
    const std::size_t block
        = std::max<std::size_t>(16384 / std::max<std::size_t>(points.size(), 1), 1);
    const std::size_t blocks = (count + block - 1) / block;
    forEachBlock(blocks, double(count) * double(points.size()) >= 4096,
        [&](std::size_t first, std::size_t last) {
            for (std::size_t i = first * block; i < std::min(count, last * block); ++i)
                out[i] = getFieldEffect(f, stations[i], inducing);
        });
}

bool CloudItem::sameState(const MassItem& other) const
{
    if (!MassItem::sameState(other))
        return false;
    const auto& o = static_cast<const CloudItem&>(other);
    return samePoint(center, o.center) && sameNumber(pointmass, o.pointmass)
        && sameNumber(pointvolume, o.pointvolume) && source == o.source
        && distanceunit == o.distanceunit && missing == o.missing && samePoints(points, o.points);
}

void CloudItem::copyState(const MassItem& other)
{
    // Every member, the cached derived values included.
    *this = static_cast<const CloudItem&>(other);
}
