#pragma once

#include "model/modeldocument.h"
#include "model/sphereitem.h"
#include <QString>
#include <QStringList>

namespace testsupport {

// A body whose effect is effect + slope * x, so sums and offsets can be checked by hand. It is
// a sphere of radius 0 at the origin wherever the kind matters (drawing, editing, saving).
class ConstantItem : public SphereItem
{
public:
    ConstantItem(ModelDocument* document, double effect)
        : SphereItem(document)
        , effect(effect)
    {
    }
    MassItem* clone() override { return new ConstantItem(*this); }
    double getGravityEffect(Point p) override
    {
        ++evaluations;
        return effect + slope * p.x;
    }
    // Point by point, so every value comes from the formula above and is counted.
    void computeEffects(const Point* points, std::size_t count, double* effects) override
    {
        MassItem::computeEffects(points, count, effects);
    }
    void setEffect(double e)
    {
        effect = e;
        effectChanged();
    }
    double effect;
    double slope = 0;
    int evaluations = 0;
};

// The path of a fixture file in tests/data.
QString dataPath(const QString& name);
// The bytes of a file; empty when it cannot be read.
QByteArray readAll(const QString& path);
// Replaces the file's content with these bytes; fails the test when it cannot.
void writeAll(const QString& path, const QByteArray& content);
// The text without its empty lines and those that start with one of starts.
QByteArray withoutLines(const QByteArray& text, const QStringList& starts);
// The first line of a tab-separated file (a project file's records) that starts with keyword,
// split into its fields; empty when there is none.
QStringList recordOf(const QString& path, const QString& keyword);
// Sets the four display units at once, by their numbers in Units (gravity, distance, density,
// mass); 0, 0, 0, 0 is SI throughout.
void setDisplayUnits(int gravity, int distance, int density, int mass);

// Writes an observation file (first line the name, then x, y, z, value lines) into dir.
QString writeObservationFile(
    const QString& dir, const QString& filename, const QString& name, const QStringList& lines);
// Writes bytes as they are into dir/filename; returns the path.
QString writeBytes(const QString& dir, const QString& filename, const QByteArray& bytes);
// Makes a named pipe dir/filename (that nobody writes to); returns the path, empty on failure.
QString makeNamedPipe(const QString& dir, const QString& filename);
// Whether path is (still) a named pipe, not a file that replaced it.
bool isNamedPipe(const QString& path);

}
