#pragma once

#include "model/massitem.h"
#include <vector>

// A cloud of equal point masses read from a tab-separated file, placed relative to center.
class CloudItem : public MassItem
{
public:
    explicit CloudItem(MainWindow* mainwindow);

    MassItem* clone() override;
    double getGravityEffect(Point p) override;
    void computeEffects(const Point* stations, std::size_t count, double* effects) override;
    Point getCenter() override { return center; }
    BodyKind kind() const override { return BodyKind::Cloud; }

    void setCenter(Point c);
    double getPointmass() const { return pointmass; }
    void setPointmass(double m);
    std::vector<Point> getPoints() const { return points; }
    const std::vector<Point>& pointList() const { return points; }
    void setPoints(std::vector<Point> p);
    int getDistanceUnit() const { return distanceunit; }
    void setDistanceUnit(int unit) { distanceunit = unit; }
    QString getSource() const { return source; }
    void setSource(QString file);
    // The same file under another path; nothing is read again.
    void renameSource(QString file) { source = file; }
    bool setPointsFromFile(QString file);

private:
    Point center;
    double pointmass = 0;
    std::vector<Point> points;
    QString source;
    int distanceunit = 0;
};
