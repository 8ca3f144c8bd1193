#include "app/projectmodel.h"
#include "app/gravityoffset.h"
#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"
#include "app/mainwindow.h"
#include "app/massindexitemdelegate.h"
#include "app/offsetui.h"
#include "app/projectfile.h"
#include "crosssection/crosssection.h"
#include "editors/editclouditemui.h"
#include "editors/editcylinderitemui.h"
#include "editors/editorsupport.h"
#include "editors/editpolygonprismitemui.h"
#include "editors/numberfield.h"
#include "model/bodykind.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/displayname.h"
#include "model/massitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "observation/observationsettable.h"
#include "observation/pathtypequestion.h"
#include "observation/saveresultsui.h"
#include <QAction>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <algorithm>

namespace {

// A relative source path, resolved where the program stands now, as seen from the folder the
// project is written to: saving under another folder must not break the links to the data.
QString rebasePath(const QString& path, const QDir& target)
{
    if (path.isEmpty() || path == QStringLiteral("[invalid source]") || QDir::isAbsolutePath(path))
        return path;
    return target.relativeFilePath(QDir::current().absoluteFilePath(path));
}

BodyRecord bodyRecord(MassItem* item, const QDir& target)
{
    BodyRecord record;
    record.kind = item->kind();
    record.name = item->getName();
    record.active = item->isActive();
    record.visible = item->isVisible();
    record.color = item->getColor().name();
    record.density = item->getDensity();
    record.center = item->getCenter();
    switch (item->kind()) {
    case BodyKind::Sphere:
        record.radius = static_cast<SphereItem*>(item)->getRadius();
        break;
    case BodyKind::Cylinder: {
        auto* cylinder = static_cast<CylinderItem*>(item);
        record.azimuth = cylinder->getAzimuth();
        record.radius = cylinder->getRadius();
        break;
    }
    case BodyKind::PolygonPrism: {
        auto* prism = static_cast<PolygonPrismItem*>(item);
        record.azimuth = prism->getAzimuth();
        record.vertices = prism->vertexList();
        break;
    }
    case BodyKind::Cloud: {
        auto* cloud = static_cast<CloudItem*>(item);
        record.source = rebasePath(cloud->getSource(), target);
        record.distanceunit = cloud->getDistanceUnit();
        record.pointmass = cloud->getPointmass();
        break;
    }
    }
    return record;
}

CrossSectionRecord crossSectionRecord(const CrossSection* cs)
{
    CrossSectionRecord record;
    record.observationset = cs->getObservationSetIndex();
    record.automaticcrossbounds = cs->getAutomaticCrossBounds();
    record.x1 = cs->getX1();
    record.x2 = cs->getX2();
    record.y1 = cs->getY1();
    record.y2 = cs->getY2();
    record.yaxisautomatic = cs->isYAxisAutomatic();
    record.ylow = cs->getYLow();
    record.yhigh = cs->getYHigh();
    record.ytick0 = cs->getYTick0();
    record.ytickinterval = cs->getYTickInterval();
    record.xmin = cs->getXMin();
    record.xmax = cs->getXMax();
    record.realzoffset = cs->getRealZOffset();
    return record;
}

// The common fields, in the order the format lists them.
void applyBodyStart(MassItem* item, const BodyRecord& record)
{
    item->setName(record.name);
    item->setActive(record.active);
    item->setVisible(record.visible);
    QColor color;
    color.setNamedColor(record.color);
    item->setColor(color);
}

// A sphere, cylinder or prism with its common fields, its density and its centre.
template <typename Item> Item* makeSolid(const BodyRecord& record, MainWindow* w)
{
    auto* item = new Item(w);
    applyBodyStart(item, record);
    item->setDensity(record.density);
    item->setCenter(record.center);
    return item;
}

}

void logLines(const QStringList& lines)
{
    for (const QString& line : lines)
        logline(line);
}

// The model as records, its relative source paths as seen from the folder it is written to.
ProjectFile projectRecords(const MainWindow& w, const QDir& target)
{
    ProjectFile project;
    project.header.displayunits = { Units::displaygravunit, Units::displaydistanceunit,
        Units::displaydensityunit, Units::displaymassunit };
    const std::vector<ObservationSet*> sets = w.observationSets();
    // An anchor outside the set list is stored as the position after the last set.
    const auto anchor = std::find(sets.begin(), sets.end(), w.getOffsetAnchorSet());
    project.header.offset = { int(w.getOffsetType()), int(anchor - sets.begin()),
        w.getOffsetAnchorIndex(), w.getManualOffset() };
    for (MassItem* item : w.massItemList())
        project.bodies.push_back(bodyRecord(item, target));
    for (ObservationSet* set : sets) {
        ObservationSetRecord record;
        record.name = set->getName();
        record.source = rebasePath(set->getSourceFile(), target);
        record.gravityunit = int(set->getGravityUnit());
        record.distanceunit = int(set->getDistanceUnit());
        record.useinbestfit = set->isUsedInBestFit();
        project.observationsets.push_back(record);
    }
    for (const CrossSection* cs : w.crossSections())
        project.crosssections.push_back(crossSectionRecord(cs));
    return project;
}

// A new body from its record, after the record's log lines; a cloud reads its point file here,
// and that file's messages come before those about the cloud's later fields.
MassItem* makeBody(const BodyRecord& record, MainWindow* w)
{
    logLines(record.log);
    switch (record.kind) {
    case BodyKind::Sphere: {
        auto* sphere = makeSolid<SphereItem>(record, w);
        sphere->setRadius(record.radius);
        return sphere;
    }
    case BodyKind::Cylinder: {
        auto* cylinder = makeSolid<CylinderItem>(record, w);
        cylinder->setAzimuth(record.azimuth);
        cylinder->setRadius(record.radius);
        return cylinder;
    }
    case BodyKind::PolygonPrism: {
        auto* prism = makeSolid<PolygonPrismItem>(record, w);
        prism->setAzimuth(record.azimuth);
        prism->setVertices(record.vertices);
        return prism;
    }
    case BodyKind::Cloud: {
        auto* cloud = new CloudItem(w);
        applyBodyStart(cloud, record);
        // The point file is read in the cloud's unit.
        cloud->setDistanceUnit(record.distanceunit);
        cloud->setSource(record.source);
        logLines(record.laterlog);
        cloud->setPointmass(record.pointmass);
        cloud->setCenter(record.center);
        return cloud;
    }
    }
    return nullptr;
}

// Fills a new cross section; a value that was not read keeps the section's own.
void applyCrossSection(const CrossSectionRecord& record, CrossSection* cs)
{
    if (record.observationset)
        cs->setObservationSet(*record.observationset + 1);
    cs->setAutomaticCrossBounds(record.automaticcrossbounds);
    // The end-point setters are the spin boxes' slots and take display units.
    if (record.x1)
        cs->setX1(Units::siToDisplayDistance(*record.x1));
    if (record.x2)
        cs->setX2(Units::siToDisplayDistance(*record.x2));
    if (record.y1)
        cs->setY1(Units::siToDisplayDistance(*record.y1));
    if (record.y2)
        cs->setY2(Units::siToDisplayDistance(*record.y2));
    cs->setYAxisAutomatic(record.yaxisautomatic);
    if (record.ylow)
        cs->setYLow(*record.ylow);
    if (record.yhigh)
        cs->setYHigh(*record.yhigh);
    if (record.ytick0)
        cs->setYTick0(*record.ytick0);
    if (record.ytickinterval)
        cs->setYTickInterval(*record.ytickinterval);
    if (record.xmin)
        cs->setXMin(*record.xmin);
    if (record.xmax)
        cs->setXMax(*record.xmax);
    if (record.realzoffset)
        cs->setRealZOffset(*record.realzoffset);
}

// Qt would believe whatever counts and sizes the state holds; it only gets one that fits.
void restoreSplitterChecked(CrossSection* cs, const QByteArray& state, int i)
{
    const auto* splitter = cs->findChild<QSplitter*>(QStringLiteral("splitter"));
    const QString problem = splitter ? splitterStateProblem(state, splitter->count())
                                     : QStringLiteral("the window has no splitter");
    if (problem.isEmpty())
        cs->restoreSplitter(state);
    else
        logline(QStringLiteral("Window state: the splitter state of cross section %1 is not "
                               "restored: %2.")
                    .arg(i)
                    .arg(problem));
}

WindowState savedWindowState(const MainWindow& w)
{
    WindowState state;
    state.size = w.size();
    state.pos = w.pos();
    state.state = w.saveState(0);
    for (const CrossSection* cs : w.crossSections()) {
        SectionWindowState section;
        if (cs->getWindow())
            section.geometry = cs->getWindow()->saveGeometry();
        section.splitterstate = cs->saveSplitter();
        state.sections.push_back(section);
    }
    return state;
}
