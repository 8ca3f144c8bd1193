#include "model/clouditem.h"
#include "app/logconsole.h"
#include "model/effectkernels.h"
#include "model/units.h"
#include <QFile>
#include <QTextStream>
#include <cmath>
#include <limits>

CloudItem::CloudItem(MainWindow* mainwindow)
    : MassItem(mainwindow)
{
    type = QStringLiteral("CloudItem");
}

MassItem* CloudItem::clone()
{
    return new CloudItem(*this);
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

void CloudItem::setPoints(std::vector<Point> p)
{
    points = std::move(p);
    effectChanged();
}

void CloudItem::setSource(QString file)
{
    if (setPointsFromFile(file)) {
        source = file;
        return;
    }
    source = QStringLiteral("[invalid source]");
    points.clear();
    effectChanged();
}

bool CloudItem::setPointsFromFile(QString file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const int previousunit = Units::displaydistanceunit;
    // The file is written in the cloud's own distance unit, whatever the display shows.
    Units::displaydistanceunit = distanceunit;
    std::vector<Point> read;
    bool failed = false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char('\t'));
        if (fields.size() != 3) {
            failed = true;
            continue;
        }
        bool okx = false, oky = false, okz = false;
        const double x = fields[0].toDouble(&okx);
        const double y = fields[1].toDouble(&oky);
        const double z = fields[2].toDouble(&okz);
        // "nan" and "inf" parse as numbers but would poison every sum this cloud enters.
        if (!okx || !oky || !okz || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
            failed = true;
            continue;
        }
        read.emplace_back(Units::displayToSiDistance(x), Units::displayToSiDistance(y),
            Units::displayToSiDistance(z));
    }
    if (failed)
        logline(QStringLiteral("CloudItem file parse: at lease one line could not be parsed. Some "
                               "points may not have been added."));
    points = std::move(read);
    // Restore the display unit before notifying: the recalculation redraws tables and sections.
    Units::displaydistanceunit = previousunit;
    effectChanged();
    return true;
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
    for (const Point& q : points) {
        xs.push_back(q.x);
        ys.push_back(q.y);
        zs.push_back(q.z);
    }
    const effectkernels::CloudArgs args { xs.data(), ys.data(), zs.data(), points.size(),
        gravconstant, pointmass };
    const effectkernels::KernelSet& kernels = effectkernels::active();
    computeInBlocks(
        stations, count, effects, points.size(), [&](const Point* p, std::size_t n, double* out) {
            return kernels.cloud(args, { p, n, center.x, center.y, center.z }, out);
        });
}
