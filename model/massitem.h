#pragma once

#include "model/bodykind.h"
#include "model/point.h"
#include <QColor>
#include <QString>
#include <cstddef>
#include <functional>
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
    virtual Point getCenter() = 0;
    virtual void setCenter(Point c) = 0;
    // The kind, for the places that draw, edit or store a body differently per kind.
    virtual BodyKind kind() const = 0;

    QString getName() const { return name; }
    void setName(QString name);
    double getDensity() const { return density; }
    void setDensity(double density);
    bool isActive() const { return active; }
    void setActive(bool active);
    bool isVisible() const { return visible; }
    void setVisible(bool visible);
    QColor getColor() const { return color; }
    void setColor(QColor color);
    // The kind's type name, which is also its keyword in project files.
    QString getType() const { return bodyKindKeyword(kind()); }

    // The value a density fit changes: the density, or a cloud's point mass.
    virtual double fittedValue() const { return density; }
    // Sets that value through the setter, so the document hears of it.
    virtual void setFittedValue(double value) { setDensity(value); }
    // Whether other, a body of the same kind, holds the same parameters: identity, switches,
    // colour, every number, and a cloud's points, source and reading.
    virtual bool sameState(const MassItem& other) const;
    // Takes every parameter of other, a body of the same kind; nobody is notified.
    virtual void copyState(const MassItem& other) = 0;
    // The same data file under another path (a cloud's points); other kinds have none.
    virtual void renameSource(QString file) { Q_UNUSED(file) }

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
    bool active = true;
    bool visible = true;
    QColor color = QColor(170, 170, 170, 255);
};
