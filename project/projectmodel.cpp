/*
 * Turns the open project into file records for saving, and file records back into bodies, links
 * and sections when a project is opened. Saving goes through projectRecords, which merges the live
 * objects with the records kept unread, so that each record keeps the place by which others refer
 * to it. Opening takes separate calls: makeBody for each body record, then applyVertexLinks once
 * the bodies exist, because a link may name a prism further down the list, and applyCrossSection
 * with the sets already in file order. Bodies, sets and sections refer to one another in the
 * records only by position from 0. The display units are read from the global Units settings, not
 * from the project.
 */
#include "project/projectmodel.h"
#include "model/bodykind.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/displayname.h"
#include "model/logsink.h"
#include "model/massitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <QColor>
#include <QDir>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// A relative source path, resolved where the program stands now, as seen from the folder the
// project is written to: saving under another folder must not break the links to the data.
QString rebasePath(const QString& path, const QDir& target)
{
    // Empty paths, absolute paths and the marker text pass through unchanged, as none of them is
    // relative to a folder. Otherwise, with the program standing in /data/a and the target
    // /data/b, "obs/p.txt" becomes /data/a/obs/p.txt and then "../a/obs/p.txt".
    if (path.isEmpty() || path == QStringLiteral("[invalid source]") || QDir::isAbsolutePath(path))
        return path;
    return target.relativeFilePath(QDir::current().absoluteFilePath(path));
}

// Sets the common fields and those of the item's own kind; the other members keep the record's
// defaults. The links and the kept lines are not set here: projectRecords adds them, since they
// need the whole list and the KeptLines.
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
    record.magnetization = item->getMagnetization();
    // The static casts below are unchecked and rest on kind() naming the item's actual class; a
    // new kind needs its own case here and in makeBody, or its own fields would be lost on saving.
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
        record.strikefrom = prism->getStrikeFrom();
        record.striketo = prism->getStrikeTo();
        break;
    }
    case BodyKind::Cloud: {
        auto* cloud = static_cast<CloudItem*>(item);
        record.source = rebasePath(cloud->getSource(), target);
        record.distanceunit = cloud->getDistanceUnit();
        record.pointmass = cloud->getPointmass();
        record.pointvolume = cloud->getPointVolume();
        break;
    }
    }
    return record;
}

// The setindex is the set's position in the set list, or -1 for a section without one. The
// optional numbers all receive a value here; they can be empty only in a record that was read,
// where applyCrossSection then keeps the section's own value.
CrossSectionRecord crossSectionRecord(const SectionDefinition& cs, int setindex)
{
    CrossSectionRecord record;
    record.observationset = setindex;
    record.automaticcrossbounds = cs.automaticcrossbounds;
    record.x1 = cs.x1;
    record.x2 = cs.x2;
    record.y1 = cs.y1;
    record.y2 = cs.y2;
    record.yaxisautomatic = cs.yaxisautomatic;
    record.ylow = cs.ylow;
    record.yhigh = cs.yhigh;
    record.ytick0 = cs.ytick0;
    record.ytickinterval = cs.ytickinterval;
    record.xmin = cs.xmin;
    record.xmax = cs.xmax;
    record.realzoffset = cs.realzoffset;
    record.zoomed = cs.viewset;
    record.viewmin = cs.viewmin;
    record.viewmax = cs.viewmax;
    record.exaggeration = cs.exaggeration;
    // These words are the ones applyCrossSection compares with, so a change of spelling has to be
    // made in both places.
    record.colouring = cs.colouring == BodyColouring::Density ? QStringLiteral("density")
                                                              : QStringLiteral("body");
    switch (cs.labels) {
    case BodyLabels::Name:
        record.labels = QStringLiteral("name");
        break;
    case BodyLabels::Density:
        record.labels = QStringLiteral("density");
        break;
    case BodyLabels::NameAndDensity:
        record.labels = QStringLiteral("both");
        break;
    }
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
    item->setMagnetization(record.magnetization);
}

// A sphere, cylinder or prism with its common fields, its density and its centre.
template <typename Item> Item* makeSolid(const BodyRecord& record, ModelDocument* w)
{
    // Serves the kinds whose density is set from the record; a cloud is made without it and gets
    // its point mass instead.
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
ProjectFile projectRecords(const Project& p, const QDir& target)
{
    ProjectFile project;
    project.header.displayunits = { Units::displaygravunit, Units::displaydistanceunit,
        Units::displaydensityunit, Units::displaymassunit };
    const std::vector<ObservationSet*>& sets = p.observationSets();
    // An anchor outside the set list is stored as the position after the last set.
    const auto anchor = std::find(sets.begin(), sets.end(), p.getOffsetAnchorSet());
    // With three sets and no anchor among them, find gives the end and the position stored is 3,
    // which names no set.
    project.header.offset = { int(p.getOffsetType()), int(anchor - sets.begin()),
        p.getOffsetAnchorIndex(), p.getManualOffset() };
    const KeptLines& kept = p.keptLines();
    kept.putFileLines(project);
    // The current units are handed over so that a line with an unreadable value is written back as
    // it was only while the settings it gave are unchanged; an empty text leaves the record above
    // to be written.
    project.header.unitsline = kept.unitsLine({ Units::displaygravunit, Units::displaydistanceunit,
        Units::displaydensityunit, Units::displaymassunit });
    project.header.offsetline = kept.offsetLine(p.offsetSettings());
    project.header.referencedensity = p.getReferenceDensity();
    // Left unset otherwise, so that a project without a field is written without the "EarthField"
    // line.
    if (p.hasEarthField())
        project.header.earthfield = p.getEarthField();
    project.header.displaysusceptibility
        = Units::displaysusceptibilityunit == Units::SUSCEPTIBILITY_CGS ? 1 : 0;
    // Records kept unread are written back in their places.
    const KeptLines::Order<MassItem> bodies = kept.bodyOrder(p.bodies());
    // Index of the next unread text; it advances only at a null entry, while read advances only at
    // a body.
    size_t unread = 0;
    // A null entry in items stands for a record kept unread. With the items A, null, B, the
    // records become A, the unread lines, B, while read goes 0, 1 through the project's bodies.
    // This holds only as long as bodyOrder lists every body once, in the order of p.bodies().
    for (size_t i = 0, read = 0; i < bodies.items.size(); ++i) {
        if (!bodies.items[i]) {
            BodyRecord record;
            record.unread = bodies.unread[unread++];
            project.bodies.push_back(record);
            continue;
        }
        MassItem* item = p.bodies()[read++];
        project.bodies.push_back(bodyRecord(item, target));
        project.bodies.back().kept = kept.lines(item);
    }
    // Shared vertices name the other prism by its place among the records written.
    std::unordered_map<const MassItem*, int> places;
    // A second walk over the same order, needed because a link may point to a prism that comes
    // later. Places count the unread records too: with A, an unread record and B, the place of B
    // is 2, though it is the project's second body.
    for (size_t i = 0, read = 0; i < bodies.items.size(); ++i)
        if (bodies.items[i])
            places[p.bodies()[read++]] = int(i);
    // The map's order is arbitrary, but each prism's links go into its own record in the order of
    // vertexLinks(), so the file does not depend on it.
    for (const auto& [item, place] : places) {
        if (item->kind() != BodyKind::PolygonPrism)
            continue;
        for (const PolygonPrismItem::VertexLink& link :
            static_cast<const PolygonPrismItem*>(item)->vertexLinks()) {
            // A link to a prism that is not among the bodies written has no place to name and is
            // left out.
            const auto other = places.find(link.other);
            if (other != places.end())
                project.bodies[size_t(place)].links.push_back(
                    { link.vertex, other->second, link.othervertex });
        }
    }
    // Every set gives exactly one record, unread or not, so a record's position equals the set's
    // index in the project. The offset anchor and the sections' set positions count on this.
    for (ObservationSet* set : sets) {
        // Until it is located or read again, a set kept unread is its lines.
        if (const QString* lines = kept.unreadRecord(set); lines && set->isMissing()) {
            ObservationSetRecord record;
            record.unread = *lines;
            project.observationsets.push_back(record);
            continue;
        }
        ObservationSetRecord record;
        record.name = set->getName();
        record.source = rebasePath(set->getSourceFile(), target);
        record.gravityunit = int(set->getGravityUnit());
        record.distanceunit = int(set->getDistanceUnit());
        record.useinbestfit = set->isUsedInBestFit();
        record.regional = set->getRegional();
        if (const ImportRecipe* recipe = set->importRecipe())
            record.recipe = *recipe;
        record.kept = kept.lines(set);
        project.observationsets.push_back(record);
    }
    // sectionOrder takes plain pointers, so the sections are listed without giving up their
    // ownership; the list is in the project's order.
    std::vector<const SectionDefinition*> list;
    for (const auto& cs : p.sections())
        list.push_back(cs.get());
    const KeptLines::Order<SectionDefinition> sections = kept.sectionOrder(list);
    // The counter is used again for the sections' own unread texts and must start from 0.
    unread = 0;
    for (const SectionDefinition* cs : sections.items) {
        if (!cs) {
            CrossSectionRecord record;
            record.unread = sections.unread[unread++];
            project.crosssections.push_back(record);
            continue;
        }
        // Looks up the set's index in the project, which is also its place among the set records
        // gathered above.
        project.crosssections.push_back(crossSectionRecord(
            *cs, cs->observationset ? p.indexOfObservationSet(cs->observationset) : -1));
        project.crosssections.back().kept = kept.lines(cs);
    }
    return project;
}

// A new body from its record, after the record's log lines; a cloud reads its point file here,
// and that file's messages come before those about the cloud's later fields.
MassItem* makeBody(const BodyRecord& record, ModelDocument* w)
{
    // Logged before the body is made, so that whatever making it logs follows the record's own
    // lines. The record must be one that was read: isUnread() is not checked here, and the members
    // of an unread one mean nothing.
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
    // The prism's links are not made here, because the other prism may not exist yet;
    // applyVertexLinks does it afterwards.
    case BodyKind::PolygonPrism: {
        auto* prism = makeSolid<PolygonPrismItem>(record, w);
        prism->setAzimuth(record.azimuth);
        prism->setVertices(record.vertices);
        prism->setStrikeLimits(record.strikefrom, record.striketo);
        return prism;
    }
    case BodyKind::Cloud: {
        auto* cloud = new CloudItem(w);
        applyBodyStart(cloud, record);
        // The point file is read in the cloud's unit.
        cloud->setDistanceUnit(record.distanceunit);
        cloud->setSource(record.source);
        // These messages concern the fields after the source, so they wait until setSource has
        // read the point file and logged its own.
        logLines(record.laterlog);
        cloud->setPointmass(record.pointmass);
        cloud->setCenter(record.center);
        cloud->setPointVolume(record.pointvolume);
        return cloud;
    }
    }
    // Reached only for a kind without a case above; the caller then gets null.
    return nullptr;
}

// The two vectors run in parallel, made[i] being the body of records[i], with null holding the
// place of an unread record. Dropping those nulls would shift the positions and make links name
// the wrong prism.
void applyVertexLinks(const std::vector<BodyRecord>& records, const std::vector<MassItem*>& made)
{
    // Gives the prism at a position of the file, or null when the position is outside the list,
    // its record was kept unread or the body is of another kind. The null test has to come before
    // kind() is asked.
    auto prismAt = [&](int i) -> PolygonPrismItem* {
        if (i < 0 || i >= int(made.size()) || !made[size_t(i)]
            || made[size_t(i)]->kind() != BodyKind::PolygonPrism)
            return nullptr;
        return static_cast<PolygonPrismItem*>(made[size_t(i)]);
    };
    for (size_t i = 0; i < records.size() && i < made.size(); ++i) {
        PolygonPrismItem* prism = prismAt(int(i));
        if (!prism)
            continue;
        for (const BodyRecord::VertexLink& link : records[i].links) {
            // Built before the checks because all three messages below start with it. The vertex
            // and body numbers are those of the file, counted from 0.
            const QString subject = QStringLiteral("\tPolygonPrismLinks %1: vertex %2 and body %3 "
                                                   "vertex %4")
                                        .arg(DisplayName::inLog(prism->getName()))
                                        .arg(link.vertex)
                                        .arg(link.body)
                                        .arg(link.othervertex);
            PolygonPrismItem* other = prismAt(link.body);
            // The order matters: other must be known not to be null before its vertex count is
            // asked. A prism linked to itself is dropped with the same message.
            if (!other || other == prism || link.vertex >= prism->vertexCount()
                || link.othervertex >= other->vertexCount()) {
                logline(subject + QStringLiteral(": no such prism vertex; the link is dropped."));
                continue;
            }
            // A shared vertex is written with both prisms, so after the first end has made the
            // link the second one finds it here and is passed over without a message. The same
            // holds for a link line that occurs twice.
            const auto partners = prism->linkedWith(link.vertex);
            if (std::find(partners.begin(), partners.end(), std::make_pair(other, link.othervertex))
                != partners.end())
                continue;
            // The file holds both ends; an end edited by hand no longer meets the other.
            const Point here = PolygonPrismItem::linkedPosition(
                *prism, prism->vertexList()[size_t(link.vertex)], *other);
            // Compared with the position that linkedPosition gives for the first prism's vertex in
            // relation to the other prism, not with the raw coordinates of that vertex.
            const Point there = other->vertexList()[size_t(link.othervertex)];
            // A vertex at infinity across is the same point only as the same infinity (at the
            // same depth): inf - inf is no number, and a finite one is never near it.
            const auto near = [](double a, double b) {
                // Equal infinities have the same sign: inf and inf meet, -inf and inf do not, nor
                // do inf and 5.
                if (std::isinf(a) || std::isinf(b))
                    return a == b;
                // The fixed part rules near zero and the relative part at large coordinates:
                // around 5000000 the two may differ by 1e-6 + 5e-6 = 6e-6, around 1000 by hardly
                // more than 1e-6.
                return std::abs(a - b) <= 1e-6 + 1e-12 * std::max(std::abs(a), std::abs(b));
            };
            // Checked before linking, so that a failed comparison leaves both prisms as they were
            // read.
            if (!PolygonPrismItem::canLink(*prism, *other) || !near(here.x, there.x)
                || !near(here.y, there.y)) {
                logline(subject + QStringLiteral(": not the same point; the link is dropped."));
                continue;
            }
            if (!prism->linkVertex(link.vertex, other, link.othervertex, false))
                logline(subject + QStringLiteral(": the link could not be made; it is dropped."));
        }
    }
}

// Fills a new section; a value that was not read keeps the section's own. A set outside the
// list is none.
void applyCrossSection(const CrossSectionRecord& record, const std::vector<ObservationSet*>& sets,
    SectionDefinition& cs)
{
    // The sets must stand in the order of the file's set records, with the unread ones in their
    // places, or a section would get another's set. A missing position, -1 or one past the end
    // leaves the pointer as the new section has it.
    if (record.observationset && *record.observationset >= 0
        && *record.observationset < int(sets.size()))
        cs.observationset = sets[size_t(*record.observationset)];
    // The plain members always hold a value, the record's default if nothing else, and are copied
    // as they are; only the optional ones fall back on the section's own.
    cs.automaticcrossbounds = record.automaticcrossbounds;
    cs.x1 = record.x1.value_or(cs.x1);
    cs.x2 = record.x2.value_or(cs.x2);
    cs.y1 = record.y1.value_or(cs.y1);
    cs.y2 = record.y2.value_or(cs.y2);
    cs.yaxisautomatic = record.yaxisautomatic;
    cs.ylow = record.ylow.value_or(cs.ylow);
    cs.yhigh = record.yhigh.value_or(cs.yhigh);
    cs.ytick0 = record.ytick0.value_or(cs.ytick0);
    cs.ytickinterval = record.ytickinterval.value_or(cs.ytickinterval);
    cs.xmin = record.xmin.value_or(cs.xmin);
    cs.xmax = record.xmax.value_or(cs.xmax);
    cs.realzoffset = record.realzoffset.value_or(cs.realzoffset);
    // The view limits are copied even when the section is not zoomed; the record's defaults are
    // then 0 and 1.
    cs.viewset = record.zoomed;
    cs.viewmin = record.viewmin;
    cs.viewmax = record.viewmax;
    cs.exaggeration = record.exaggeration;
    // The reverse of the words chosen in crossSectionRecord. A word that is not recognised gives
    // body colours here and names for the labels below, the same as the record's defaults.
    cs.colouring = record.colouring == QLatin1String("density") ? BodyColouring::Density
                                                                : BodyColouring::BodyColour;
    cs.labels = record.labels == QLatin1String("density") ? BodyLabels::Density
        : record.labels == QLatin1String("both")          ? BodyLabels::NameAndDensity
                                                          : BodyLabels::Name;
}
