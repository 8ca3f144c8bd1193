/*
 * Flattens a project into text lines so that two models can be compared without comparing objects.
 * The order is fixed: display units, offset settings, bodies, observation sets, cross sections.
 * References between items are written as list positions, since pointers differ from one loaded
 * model to the next. Optional settings add text only when they depart from the usual case.
 */
#include "tests/support/projectdescription.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <algorithm>

namespace testsupport {

namespace {

    // 17 significant digits tell any two different finite doubles apart, so a change in the last
    // bit shows up as a different line.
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
        // Each arg call fills the lowest-numbered markers left, so the calls must follow the
        // marker order. Flags come out as 1 or 0, and HexArgb keeps the alpha: opaque red is
        // #ffff0000.
        QString s = QStringLiteral("%1 name=[%2] active=%3 visible=%4 color=%5 center=%6")
                        .arg(item->getType(), item->getName())
                        .arg(item->isActive())
                        .arg(item->isVisible())
                        .arg(item->getColor().name(QColor::HexArgb), point(item->getCenter()));
        // The static casts rely on kind() matching the item's class. A new kind needs its own
        // case, or only the common part above is described.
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
            // Without limits nothing is added, so a prism with limits differs from one without,
            // whatever numbers the getters return.
            if (prism->hasStrikeLimits())
                s += QStringLiteral(" strike=%1..%2")
                         .arg(num(prism->getStrikeFrom()), num(prism->getStrikeTo()));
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

QStringList describeProject(const Project& p)
{
    QStringList lines;
    // These come from Units, not from p: they are the values in force at the time of the call.
    // Describe one model before loading another that may change them.
    lines << QStringLiteral("units %1 %2 %3 %4")
                 .arg(Units::displaygravunit)
                 .arg(Units::displaydistanceunit)
                 .arg(Units::displaydensityunit)
                 .arg(Units::displaymassunit);
    const std::vector<ObservationSet*>& sets = p.observationSets();
    // The anchor becomes its position in the list: the third set gives 2, and no anchor, or one
    // not in the list, gives -1.
    const auto anchor = std::find(sets.begin(), sets.end(), p.getOffsetAnchorSet());
    lines << QStringLiteral("offset type=%1 anchorset=%2 anchorindex=%3 manual=%4")
                 .arg(int(p.getOffsetType()))
                 .arg(anchor == sets.end() ? -1 : int(anchor - sets.begin()))
                 .arg(p.getOffsetAnchorIndex())
                 .arg(num(p.getManualOffset()));
    for (MassItem* item : p.bodies())
        lines << body(item);
    for (ObservationSet* set : sets) {
        QString s = QStringLiteral("ObservationSet name=[%1] source=[%2] units=%3 %4 points=")
                        .arg(set->getName(), set->getSourceFile())
                        .arg(int(set->getGravityUnit()))
                        .arg(int(set->getDistanceUnit()));
        // Position and measured value share an index, giving for example (1 2 3)=0.5 for one
        // point.
        for (int i = 0; i < set->getSize(); ++i)
            s += point(set->pointList()[i]) + QLatin1Char('=') + num(set->empGravityList()[i]);
        if (!set->isUsedInBestFit())
            s += QStringLiteral(" bestfit=off");
        lines << s;
    }
    for (const auto& cs : p.sections()) {
        // The markers run to %14, and the grouped arg calls fill them in order: flag, four bounds,
        // flag, then seven axis values. A section without a set is written as set=-1.
        lines << QStringLiteral(
            "CrossSection set=%1 auto=%2 x1=%3 x2=%4 y1=%5 y2=%6 yauto=%7 ylow=%8 "
            "yhigh=%9 ytick0=%10 ytickinterval=%11 xmin=%12 xmax=%13 realzoffset=%14")
                     .arg(cs->observationset ? p.indexOfObservationSet(cs->observationset) : -1)
                     .arg(cs->automaticcrossbounds)
                     .arg(num(cs->x1), num(cs->x2), num(cs->y1), num(cs->y2))
                     .arg(cs->yaxisautomatic)
                     .arg(num(cs->ylow), num(cs->yhigh), num(cs->ytick0), num(cs->ytickinterval),
                         num(cs->xmin), num(cs->xmax), num(cs->realzoffset));
    }
    return lines;
}

}
