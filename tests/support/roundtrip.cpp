#include "tests/support/roundtrip.h"
#include "app/logconsole.h"
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include <QTextEdit>
#include <algorithm>

namespace testsupport {

namespace {

    QString num(double v)
    {
        return QString::number(v, 'g', 17);
    }

    QString point(const Point& p)
    {
        return QStringLiteral("(%1 %2 %3)").arg(num(p.x), num(p.y), num(p.z));
    }

    QString body(MassItem* item)
    {
        QString s = QStringLiteral("%1 name=[%2] active=%3 visible=%4 color=%5 center=%6")
                        .arg(item->getType(), item->getName())
                        .arg(item->isActive())
                        .arg(item->isVisible())
                        .arg(item->getColor().name(QColor::HexArgb), point(item->getCenter()));
        switch (item->kind()) {
        case BodyKind::Sphere: {
            auto* sphere = static_cast<SphereItem*>(item);
            s += QStringLiteral(" density=%1 radius=%2")
                     .arg(num(sphere->getDensity()), num(sphere->getRadius()));
            break;
        }
        case BodyKind::Cylinder: {
            auto* cylinder = static_cast<CylinderItem*>(item);
            s += QStringLiteral(" density=%1 azimuth=%2 radius=%3")
                     .arg(num(cylinder->getDensity()), num(cylinder->getAzimuth()),
                         num(cylinder->getRadius()));
            break;
        }
        case BodyKind::PolygonPrism: {
            auto* prism = static_cast<PolygonPrismItem*>(item);
            s += QStringLiteral(" density=%1 azimuth=%2 vertices=")
                     .arg(num(prism->getDensity()), num(prism->getAzimuth()));
            for (const Point& v : prism->vertexList())
                s += point(v);
            break;
        }
        case BodyKind::Cloud: {
            auto* cloud = static_cast<CloudItem*>(item);
            s += QStringLiteral(" source=[%1] unit=%2 pointmass=%3 points=")
                     .arg(cloud->getSource())
                     .arg(cloud->getDistanceUnit())
                     .arg(num(cloud->getPointmass()));
            for (const Point& p : cloud->pointList())
                s += point(p);
            break;
        }
        }
        return s;
    }

}

QStringList describeProject(const MainWindow& w)
{
    QStringList lines;
    lines << QStringLiteral("units %1 %2 %3 %4")
                 .arg(Units::displaygravunit)
                 .arg(Units::displaydistanceunit)
                 .arg(Units::displaydensityunit)
                 .arg(Units::displaymassunit);
    const std::vector<ObservationSet*> sets = w.observationSets();
    const auto anchor = std::find(sets.begin(), sets.end(), w.project()->getOffsetAnchorSet());
    lines << QStringLiteral("offset type=%1 anchorset=%2 anchorindex=%3 manual=%4")
                 .arg(int(w.project()->getOffsetType()))
                 .arg(anchor == sets.end() ? -1 : int(anchor - sets.begin()))
                 .arg(w.project()->getOffsetAnchorIndex())
                 .arg(num(w.project()->getManualOffset()));
    for (MassItem* item : w.massItems())
        lines << body(item);
    for (ObservationSet* set : sets) {
        QString s = QStringLiteral("ObservationSet name=[%1] source=[%2] units=%3 %4 points=")
                        .arg(set->getName(), set->getSourceFile())
                        .arg(int(set->getGravityUnit()))
                        .arg(int(set->getDistanceUnit()));
        for (int i = 0; i < set->getSize(); ++i)
            s += point(set->pointList()[i]) + QLatin1Char('=') + num(set->empGravityList()[i]);
        if (!set->isUsedInBestFit())
            s += QStringLiteral(" bestfit=off");
        lines << s;
    }
    for (CrossSection* cs : w.crossSections()) {
        lines << QStringLiteral(
            "CrossSection set=%1 auto=%2 x1=%3 x2=%4 y1=%5 y2=%6 yauto=%7 ylow=%8 "
            "yhigh=%9 ytick0=%10 ytickinterval=%11 xmin=%12 xmax=%13 realzoffset=%14")
                     .arg(cs->getObservationSetIndex())
                     .arg(cs->getAutomaticCrossBounds())
                     .arg(num(cs->getX1()), num(cs->getX2()), num(cs->getY1()), num(cs->getY2()))
                     .arg(cs->isYAxisAutomatic())
                     .arg(num(cs->getYLow()), num(cs->getYHigh()), num(cs->getYTick0()),
                         num(cs->getYTickInterval()), num(cs->getXMin()), num(cs->getXMax()),
                         num(cs->getRealZOffset()));
    }
    return lines;
}

std::unique_ptr<MainWindow> saveAndReopen(MainWindow& w, const QString& file, QStringList* log)
{
    if (!w.saveToFile(file))
        return nullptr;
    auto reopened = std::make_unique<MainWindow>();
    LogCapture capture;
    reopened->openFromFile(file);
    if (log)
        *log = capture.lines();
    return reopened;
}

LogCapture::LogCapture()
    : start(LogConsole::globalconsole ? int(LogConsole::text().split('\n').size()) : 0)
{
}

QStringList LogCapture::lines() const
{
    if (!LogConsole::globalconsole)
        return QStringList();
    return LogConsole::text().split('\n').mid(start);
}
}
