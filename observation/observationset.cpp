#include "observation/observationset.h"
#include "app/logconsole.h"
#include "app/mainwindow.h"
#include "model/massitem.h"
#include <cmath>

ObservationSet::ObservationSet(QString file, MainWindow* mainwindow)
    : mainwindow(mainwindow)
{
    // TODO(observation files): ask for the path type and the units, then read.
    sourcefile = file;
}

ObservationSet::ObservationSet(QString file, Units::GravityUnit gravityunit, Units::DistanceUnit distanceunit,
    MainWindow* mainwindow)
    : mainwindow(mainwindow)
{
    sourcefile = file;
    hasunits = true;
    valid = true;
    initialize(file, gravityunit, distanceunit, mainwindow);
}

ObservationSet::~ObservationSet() { closeTable(); }

void ObservationSet::initialize(QString file, Units::GravityUnit g, Units::DistanceUnit d, MainWindow* mw)
{
    mainwindow = mw;
    hasunits = true;
    gravityunit = g;
    distanceunit = d;
    initializeFromFile(file);
    calculateGravityEffects();
}

void ObservationSet::initializeFromFile(QString) { }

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
    gravityeffects.clear();
    gravityeffects.resize(points.size());
    if (mainwindow) {
        const std::vector<MassItem*>& items = mainwindow->massItemList();
        for (size_t r = 0; r < points.size(); ++r) {
            gravityeffects[r].resize(items.size());
            for (size_t i = 0; i < items.size(); ++i)
                gravityeffects[r][i] = items[i]->getGravityEffect(points[r]);
        }
    }
    updateTable();
}

void ObservationSet::calculateGravityEffect(int i)
{
    if (!mainwindow)
        return;
    const std::vector<MassItem*>& items = mainwindow->massItemList();
    if (i < 0 || i >= int(items.size()))
        return;
    MassItem* item = items[i];
    for (size_t r = 0; r < points.size() && r < gravityeffects.size(); ++r) {
        if (i < int(gravityeffects[r].size()))
            gravityeffects[r][i] = item->getGravityEffect(points[r]);
    }
    updateTable();
}

void ObservationSet::addMassItemGravityEffect(int i)
{
    for (auto& row : gravityeffects) {
        if (i >= 0 && i <= int(row.size()))
            row.insert(row.begin() + i, 0.0);
        else
            logline(QStringLiteral("ObservationSet::addMassItemGravityEffect( ) ") + name + QStringLiteral(" bad add index."));
    }
    calculateGravityEffect(i);
}

void ObservationSet::removeMassItemGravityEffect(int i)
{
    for (auto& row : gravityeffects) {
        if (i >= 0 && i < int(row.size()))
            row.erase(row.begin() + i);
        else
            logline(QStringLiteral("ObservationSet::removeMassItemGravityEffect( ) ") + name + QStringLiteral(" bad remove index."));
    }
    updateTable();
}

double ObservationSet::getSumGravityEffect(int r) const
{
    if (unsigned(r) >= gravityeffects.size()) {
        logline(QStringLiteral("ObservationSet::getSumGravityEffect( ) ") + name + QStringLiteral(" has bad index."));
        return 0;
    }
    if (!mainwindow)
        return 0;
    const std::vector<MassItem*>& items = mainwindow->massItemList();
    const std::vector<double>& row = gravityeffects[r];
    double sum = 0.0;
    for (size_t i = 0; i < items.size() && i < row.size(); ++i) {
        if (items[i]->isActive())
            sum += row[i];
    }
    return sum;
}

double ObservationSet::getOffsetGravityEffect(int r) const
{
    const double sum = getSumGravityEffect(r);
    return mainwindow ? sum + mainwindow->getGravityOffset() : sum;
}

void ObservationSet::setTable(ObservationSetTable* t, QMdiSubWindow* w)
{
    table = t;
    tablewindow = w;
    updateTable();
}

void ObservationSet::updateTable() { }

void ObservationSet::closeTable()
{
    table = nullptr;
    tablewindow = nullptr;
}
