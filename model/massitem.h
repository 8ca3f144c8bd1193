#pragma once

#include "model/bodykind.h"
#include "model/field.h"
#include "model/fittedquantity.h"
#include "model/magnetization.h"
#include "model/point.h"
#include "model/readresult.h"
#include <QColor>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class ModelDocument;

// Base of the buried bodies. Every setter ends in a notification to the document that holds the
// body, which recalculates (geometry, density, switches) or only redraws (name, colour).
class MassItem
{
public:
    explicit MassItem(ModelDocument* document);
    virtual ~MassItem() = default;

    virtual MassItem* clone() = 0;
    // A copy that belongs to no document, so its setters notify nobody; for trial
    // evaluations (the density fit). The caller owns it.
    MassItem* cloneDetached();
    // Vertical attraction at p in m/s^2, positive when the mass lies below p.
    virtual double getGravityEffect(Point p) = 0;
    // effects[i] = getGravityEffect(points[i]) for i < count, up to rounding. This loops over
    // getGravityEffect; the kinds compute whole arrays with vector instructions and threads.
    virtual void computeEffects(const Point* points, std::size_t count, double* effects);
    // Field f at p in SI (see Field), the magnetic ones induced by inducing. For gz this is
    // getGravityEffect(p) itself. NaN where the kind has no formula for f.
    virtual double getFieldEffect(Field f, Point p, const InducingField& inducing);
    // out[i] = getFieldEffect(f, points[i], inducing) for i < count; for gz this is
    // computeEffects, to the bit.
    virtual void computeFields(Field f, const Point* points, std::size_t count,
        const InducingField& inducing, double* out);
    virtual Point getCenter() = 0;
    virtual void setCenter(Point c) = 0;
    // The kind, for the places that draw, edit or store a body differently per kind.
    virtual BodyKind kind() const = 0;

    // By reference, so that a view reading the names of many bodies copies none.
    const QString& getName() const { return name; }
    void setName(QString name);
    double getDensity() const { return density; }
    void setDensity(double density);
    // The density the effect is computed from: the body's density less the density of the rock
    // around it, the project's reference (0 when it names none, the density then being the
    // contrast itself). A cloud holds a point mass, which no reference changes.
    double getDensityContrast() const { return density - referencedensity; }
    // The reference, 0 when there is none.
    double getReferenceDensity() const { return referencedensity; }
    bool hasReferenceDensity() const { return hasreference; }
    // Set by the document for all its bodies at once (none: no reference), which then recomputes
    // them; the body notifies nobody. It belongs to the document, not to the body's state
    // (sameState and copyState leave it out).
    void setReferenceDensity(std::optional<double> reference)
    {
        referencedensity = reference.value_or(0);
        hasreference = reference.has_value();
    }
    std::optional<double> referenceDensity() const
    {
        return hasreference ? std::optional<double>(referencedensity) : std::nullopt;
    }
    // Susceptibility and remanence; the setter notifies the document, as setDensity does.
    const Magnetization& getMagnetization() const { return magnetization; }
    void setMagnetization(const Magnetization& m);
    // The total magnetisation in A/m (x east, y north, z up) under the inducing field.
    Vector3 getMagnetizationVector(const InducingField& inducing) const
    {
        return totalMagnetization(magnetization, inducing);
    }
    bool isActive() const { return active; }
    void setActive(bool active);
    bool isVisible() const { return visible; }
    void setVisible(bool visible);
    QColor getColor() const { return color; }
    void setColor(QColor color);
    // The kind's type name, which is also its keyword in project files.
    QString getType() const { return bodyKindKeyword(kind()); }

    // The value a density fit changes: the density, or a cloud's point mass (SI).
    virtual FittedQuantity getFittedQuantity() const { return FittedQuantity::Density; }
    virtual double getFittedValue() const { return density; }
    // Sets that value through the setter, so the document hears of it.
    virtual void setFittedValue(double value) { setDensity(value); }
    // The largest magnitude of that value a project file may hold.
    double getFittedLimit() const { return fittedQuantityLimit(getFittedQuantity()); }

    // Whether the body reads its data from a file of its own (a cloud its points). The others
    // have none: no path, nothing missing, and a file given to them is refused.
    virtual bool hasDataFile() const { return false; }
    // The path as given, also when the file could not be read.
    virtual QString getDataFile() const { return QString(); }
    // Reads the data from file and refers to it from now on; a file that cannot be read leaves
    // the body missing its data.
    virtual ReadResult setDataFile(QString file);
    // The same data file under another path; nothing is read again.
    virtual void renameDataFile(QString file) { Q_UNUSED(file) }
    // The file could not be read: the body stands for it without its data.
    virtual bool isDataFileMissing() const { return false; }
    // What the last reading of the file gave.
    virtual ReadResult getDataFileRead() const { return ReadResult(); }

    // Whether the body has a radius, which the section canvas drags with a handle. The others
    // give 0 and ignore a new one.
    virtual bool hasRadius() const { return false; }
    virtual double getRadius() const { return 0; }
    virtual void setRadius(double r) { Q_UNUSED(r) }

    // Whether the body lies along a strike, turned by an azimuth (degrees clockwise from north;
    // getAzimuthrad in radians). The others give 0 and ignore a new one.
    virtual bool hasAzimuth() const { return false; }
    virtual double getAzimuth() const { return 0; }
    virtual double getAzimuthrad() const { return 0; }
    virtual void setAzimuth(double a) { Q_UNUSED(a) }

    // The extent along the strike for tool tips ("Strike from -120 to 333 m"); empty when the
    // body has no ends.
    virtual QString strikeText() const { return QString(); }

    // About the memory the body holds, in bytes, for the undo history's budget: its outline or
    // its points dominate.
    virtual qint64 getMemoryBytes() const;

    // Whether other, a body of the same kind, holds the same parameters: identity, switches,
    // colour, every number, and a cloud's points, source and reading.
    virtual bool sameState(const MassItem& other) const;
    // Takes every parameter of other, a body of the same kind; nobody is notified.
    virtual void copyState(const MassItem& other) = 0;

    void effectChanged();

protected:
    void nameChanged();
    // Equal numbers, or both not a number: a NaN read from somewhere is still the same state.
    static bool sameNumber(double a, double b);
    static bool samePoint(const Point& a, const Point& b);
    static bool samePoints(const std::vector<Point>& a, const std::vector<Point>& b);

    // Computes the effects at n stations into out, NaN where getGravityEffect must give the value
    // instead; true when it left any.
    using BlockKernel = std::function<bool(const Point* stations, std::size_t n, double* out)>;
    // The shared frame of the kinds' computeEffects: splits the points into blocks, runs them on
    // this thread or, for large calls, over the thread pool, then recomputes the points left as
    // NaN through getGravityEffect on this thread (it may write to the log). cost is the work per
    // station in edges or point masses.
    void computeInBlocks(const Point* points, std::size_t count, double* effects, std::size_t cost,
        const BlockKernel& kernel);

    ModelDocument* document;
    double gravconstant = 6.67408e-11;
    double pi = 3.141592653589793;
    QString name;
    double density = 0;
    double referencedensity = 0;
    bool hasreference = false;
    Magnetization magnetization;
    bool active = true;
    bool visible = true;
    QColor color = QColor(170, 170, 170, 255);
};
