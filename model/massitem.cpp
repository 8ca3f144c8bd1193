/*
 * Holds what the kinds of bodies share: setters that store a value and then notify the document,
 * comparison of states, and the evaluation of fields over many points. By default the evaluation
 * goes point by point and comes down to getGravityEffect. A kind with a faster kernel can hand it
 * to computeInBlocks, which shares the work out and falls back to getGravityEffect for the points
 * the kernel leaves as NaN.
 */
#include "model/massitem.h"
#include "model/effectkernels.h"
#include "model/modeldocument.h"
#include "model/parallelblocks.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

MassItem::MassItem(ModelDocument* document)
    : document(document)
{
}

MassItem* MassItem::cloneDetached()
{
    MassItem* copy = clone();
    // Clearing the pointer is what silences the copy: effectChanged and nameChanged do nothing
    // without a document.
    copy->document = nullptr;
    return copy;
}

bool MassItem::sameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool MassItem::samePoint(const Point& a, const Point& b)
{
    return sameNumber(a.x, b.x) && sameNumber(a.y, b.y) && sameNumber(a.z, b.z);
}

bool MassItem::samePoints(const std::vector<Point>& a, const std::vector<Point>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!samePoint(a[i], b[i]))
            return false;
    return true;
}

// Compares only members held in this base class. Geometry is not among them, so a kind with an
// outline or points has to compare those itself.
bool MassItem::sameState(const MassItem& other) const
{
    return kind() == other.kind() && name == other.name && sameNumber(density, other.density)
        && active == other.active && visible == other.visible && color == other.color
        && sameNumber(magnetization.susceptibility, other.magnetization.susceptibility)
        && sameNumber(magnetization.remanence, other.magnetization.remanence)
        && sameNumber(magnetization.remanentinclination, other.magnetization.remanentinclination)
        && sameNumber(magnetization.remanentdeclination, other.magnetization.remanentdeclination);
}

ReadResult MassItem::setDataFile(QString file)
{
    Q_UNUSED(file)
    return ReadResult::refusal(QStringLiteral("this body reads no data file"), false);
}

qint64 MassItem::getMemoryBytes() const
{
    // A flat allowance plus two bytes for each UTF-16 unit of the name: 10 characters give 532.
    return 512 + 2 * qint64(name.size());
}

void MassItem::setName(QString n)
{
    name = n;
    nameChanged();
}

void MassItem::setDensity(double d)
{
    density = d;
    effectChanged();
}

void MassItem::setMagnetization(const Magnetization& m)
{
    magnetization = m;
    effectChanged();
}

void MassItem::setActive(bool a)
{
    active = a;
    effectChanged();
}

void MassItem::setVisible(bool v)
{
    visible = v;
    effectChanged();
}

void MassItem::setColor(QColor c)
{
    color = c;
    nameChanged();
}

void MassItem::effectChanged()
{
    if (document)
        document->massItemChanged(this);
}

void MassItem::nameChanged()
{
    if (document)
        document->massItemNameChanged(this);
}

void MassItem::computeEffects(const Point* points, std::size_t count, double* effects)
{
    for (std::size_t i = 0; i < count; ++i)
        effects[i] = getGravityEffect(points[i]);
}

double MassItem::getFieldEffect(Field f, Point p, const InducingField& inducing)
{
    Q_UNUSED(inducing)
    if (f == Field::Gz)
        return getGravityEffect(p);
    return std::numeric_limits<double>::quiet_NaN();
}

void MassItem::computeFields(
    Field f, const Point* points, std::size_t count, const InducingField& inducing, double* out)
{
    if (f == Field::Gz) {
        // Through the virtual computeEffects, so that a kind's own array version serves gz too.
        computeEffects(points, count, out);
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        out[i] = getFieldEffect(f, points[i], inducing);
}

// The kernels read an array of Point as packed x, y, z triples.
static_assert(sizeof(Point) == 3 * sizeof(double), "Point must be three packed doubles");

void MassItem::computeInBlocks(const Point* points, std::size_t count, double* effects,
    std::size_t cost, const BlockKernel& kernel)
{
    // Below this many station-edges (or station-point pairs) a call is over before the thread
    // pool would have woken up.
    constexpr double parallelwork = 4096;
    // About this much work per block: enough blocks to share out, each long enough to be worth it.
    constexpr std::size_t blockwork = 16384;
    constexpr std::size_t lanes = effectkernels::maxlanes;
    if (count == 0)
        return;
    // A whole number of lanes, so only the last block can end in a partly filled vector. With a
    // cost of 100 and 8 lanes, 16384 / 100 / 8 gives 20, so a block has 160 points. A very large
    // cost still gets one full set of lanes, and a cost of 0 counts as 1.
    const std::size_t block
        = std::max(blockwork / std::max<std::size_t>(cost, 1) / lanes, std::size_t(1)) * lanes;
    const std::size_t blocks = (count + block - 1) / block;
    // Which blocks hold stations left to getGravityEffect.
    std::vector<unsigned char> flagged(blocks);
    // The product is taken in double, so a large count and cost cannot wrap around to a small
    // number.
    forEachBlock(blocks, double(count) * double(cost) >= parallelwork,
        [&](std::size_t first, std::size_t last) {
            for (std::size_t b = first; b < last; ++b) {
                const std::size_t begin = b * block;
                // Each block writes only its own byte and its own stretch of effects, so the
                // threads need no lock. Packed bits, as in a vector of bool, would share bytes
                // between blocks.
                flagged[b]
                    = kernel(points + begin, std::min(block, count - begin), effects + begin);
            }
        });
    for (std::size_t b = 0; b < blocks; ++b) {
        // A block whose kernel returned false is not searched, so any NaN it left there would stay
        // in the result.
        if (!flagged[b])
            continue;
        for (std::size_t i = b * block; i < std::min(count, (b + 1) * block); ++i) {
            if (std::isnan(effects[i]))
                effects[i] = getGravityEffect(points[i]);
        }
    }
}
