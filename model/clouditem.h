#pragma once

#include "model/massitem.h"
#include "model/readresult.h"
#include <vector>

// A cloud of equal point masses read from a tab-separated file, placed relative to center.
class CloudItem : public MassItem
{
public:
    explicit CloudItem(ModelDocument* document);

    // Beyond this distance from the centre (in SI) a point is a mistake in the file.
    static constexpr double maxcoordinate = 1e8;

    MassItem* clone() override;
    double getGravityEffect(Point p) override;
    void computeEffects(const Point* stations, std::size_t count, double* effects) override;
    // gzz: the sum of the point masses'. Magnetic fields: each point is a dipole of moment the
    // body's magnetisation times the point volume.
    double getFieldEffect(Field f, Point p, const InducingField& inducing) override;
    // Shares the stations out over the thread pool for the fields other than gz.
    void computeFields(Field f, const Point* stations, std::size_t count,
        const InducingField& inducing, double* out) override;
    Point getCenter() override { return center; }
    BodyKind kind() const override { return BodyKind::Cloud; }

    void setCenter(Point c) override;
    bool sameState(const MassItem& other) const override;
    void copyState(const MassItem& other) override;
    double getPointmass() const { return pointmass; }
    void setPointmass(double m);
    // The volume in m^3 each point stands for in the magnetic fields (its dipole moment is the
    // magnetisation times it); 0 gives no magnetic effect.
    double getPointVolume() const { return pointvolume; }
    void setPointVolume(double v);
    FittedQuantity getFittedQuantity() const override { return FittedQuantity::PointMass; }
    double getFittedValue() const override { return pointmass; }
    void setFittedValue(double value) override { setPointmass(value); }
    std::vector<Point> getPoints() const { return points; }
    const std::vector<Point>& pointList() const { return points; }
    void setPoints(std::vector<Point> p);
    int getDistanceUnit() const { return distanceunit; }
    void setDistanceUnit(int unit) { distanceunit = unit; }
    // The path as given, also when the file could not be read.
    QString getSource() const { return source; }
    // Reads the points from file and refers to it from now on. A file that cannot be read leaves
    // the cloud missing: every parameter kept, no point, no effect, until a source is read.
    ReadResult setSource(QString file);
    // The same file under another path; nothing is read again.
    void renameSource(QString file) { source = file; }
    // The reader: replaces the points unless the file is refused, which changes nothing.
    ReadResult setPointsFromFile(QString file);
    // The source could not be read: the cloud stands for its file without its points.
    bool isMissing() const { return missing; }
    const ReadResult& lastRead() const { return lastread; }

    // The point file is the cloud's data file.
    bool hasDataFile() const override { return true; }
    QString getDataFile() const override { return source; }
    ReadResult setDataFile(QString file) override { return setSource(file); }
    void renameDataFile(QString file) override { renameSource(file); }
    bool isDataFileMissing() const override { return missing; }
    ReadResult getDataFileRead() const override { return lastread; }
    qint64 getMemoryBytes() const override;

private:
    Point center;
    double pointmass = 0;
    double pointvolume = 0;
    std::vector<Point> points;
    QString source;
    int distanceunit = 0;
    bool missing = false;
    ReadResult lastread;
};
