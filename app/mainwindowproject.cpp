#include "app/logconsole.h"
#include "app/mainwindow.h"
#include "app/projectfile.h"
#include "crosssection/crosssection.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSaveFile>
#include <QSplitter>
#include <algorithm>

namespace {

const QString projectfilter = QStringLiteral("Project files (*.gravproj)");

void logLines(const QStringList& lines)
{
    for (const QString& line : lines)
        logline(line);
}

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
        project.observationsets.push_back(record);
    }
    for (const CrossSection* cs : w.crossSections())
        project.crosssections.push_back(crossSectionRecord(cs));
    return project;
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

}
void MainWindow::newSlot()
{
    if (!maybeSave(
            QStringLiteral("Do you want to save your changes before starting a new project?")))
        return;
    clearApplication();
}

void MainWindow::saveSlot()
{
    if (currentprojectfile.isEmpty())
        saveAsSlot();
    else
        saveToFile(currentprojectfile);
}

void MainWindow::saveAsSlot()
{
    QFileDialog dialog(this, QStringLiteral("Save Project As..."));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
    dialog.setNameFilter(projectfilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString file = dialog.selectedFiles().first();
    if (!file.endsWith(QLatin1String(".gravproj")))
        file += QStringLiteral(".gravproj");
    saveToFile(file);
}

void MainWindow::openSlot()
{
    if (!maybeSave(QStringLiteral("Do you want to save your work before opening another project?")))
        return;
    clearApplication();
    QFileDialog dialog(this, QStringLiteral("Open Project"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(projectfilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openFromFile(dialog.selectedFiles().first());
}

bool MainWindow::saveToFile(QString file)
{
    const QDir target = QFileInfo(file).absoluteDir();
    const ProjectFile project = projectRecords(*this, target);
    const QByteArray text = writeProject(project);
    // Written beside the old file and renamed over it only when complete, so a failed save
    // leaves the previous version intact. The explicit flush reports what the device buffered
    // and could not write; commit alone would not.
    QSaveFile out(file);
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::Text)
        && out.write(text) == text.size() && out.flush() && out.commit();
    if (!written) {
        logline(QStringLiteral("Could not save project file to %1").arg(file));
        QMessageBox::warning(this, QStringLiteral("Save Project"),
            QStringLiteral("The project could not be saved to %1.\n%2")
                .arg(file, out.errorString()));
        return false;
    }

    // The current directory is about to follow the project; keep every relative path pointing
    // at the same file, as the records just written give them.
    for (size_t i = 0; i < observationsets.size(); ++i)
        observationsets[i]->setSourceFile(project.observationsets[i].source);
    for (size_t i = 0; i < massitems.size(); ++i) {
        switch (massitems[i]->kind()) {
        case BodyKind::Cloud:
            static_cast<CloudItem*>(massitems[i])->renameSource(project.bodies[i].source);
            break;
        case BodyKind::Sphere:
        case BodyKind::Cylinder:
        case BodyKind::PolygonPrism:
            break;
        }
    }
    setSaved(true);
    setCurrentProjectFile(file);

    const QString ini = windowStatePath(file);
    if (!writeWindowState(ini, savedWindowState(*this)))
        logline(QStringLiteral("Could not save the window state to %1").arg(ini));
    return true;
}

void MainWindow::openFromFile(QString file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        logline(QStringLiteral("Could not open project file ") + file);
        return;
    }
    // Reading the text changes nothing yet; the records are applied below, in file order.
    const ProjectFile project = readProject(in);
    in.close();

    // Relative source paths in the file resolve in the project's folder.
    setCurrentProjectFile(file);
    const WindowState state = readWindowState(
        windowStatePath(file), int(crosssections.size() + project.crosssections.size()));
    if (state.size)
        resize(*state.size);
    if (state.pos)
        move(*state.pos);
    if (state.state)
        restoreState(*state.state, 0);

    logline(QStringLiteral("Reading project from %1 ...").arg(file));
    logLines(project.header.log);
    const DisplayUnitsRecord& units = project.header.displayunits;
    Units::displaygravunit = units.gravity.value_or(Units::displaygravunit);
    Units::displaydistanceunit = units.distance.value_or(Units::displaydistanceunit);
    Units::displaydensityunit = units.density.value_or(Units::displaydensityunit);
    Units::displaymassunit = units.mass.value_or(Units::displaymassunit);

    for (const BodyRecord& record : project.bodies)
        addMassItem(makeBody(record, this));
    for (const ObservationSetRecord& record : project.observationsets) {
        logLines(record.log);
        // Read from its file and computed against every body already loaded.
        auto* set = new ObservationSet(record.source, Units::GravityUnit(record.gravityunit),
            Units::DistanceUnit(record.distanceunit), this);
        if (set->isValid()) {
            addObservationSet(set);
        } else {
            logline(QStringLiteral("\tObservation set could not be loaded from ") + record.source);
            delete set;
        }
    }
    // The anchor can only be placed once its set exists.
    if (!project.empty)
        applyOffsetRecord(project.header.offset);
    for (const CrossSectionRecord& record : project.crosssections) {
        logLines(record.log);
        CrossSection* cs = addCrossSectionSlot();
        applyCrossSection(record, cs);
        cs->syncUI();
        cs->updateCrossSection();
    }
    logLines(project.endlog);

    calculateGravityOffset();
    for (CrossSection* cs : crosssections) {
        cs->syncUI();
        cs->updateCrossSection();
    }
    setSaved(true);
    setCurrentProjectFile(file);

    logLines(state.log);
    for (size_t i = 0; i < crosssections.size() && i < state.sections.size(); ++i) {
        CrossSection* cs = crosssections[i];
        const SectionWindowState& section = state.sections[i];
        if (section.geometry && cs->getWindow())
            cs->getWindow()->restoreGeometry(*section.geometry);
        if (section.splitterstate)
            restoreSplitterChecked(cs, *section.splitterstate, int(i));
    }
}

// The type and the manual value as read; the anchor only when its set and point exist, otherwise
// it stays as it was.
void MainWindow::applyOffsetRecord(const OffsetRecord& offset)
{
    offsettype = Offsettype(offset.type);
    manualoffset = offset.manual;
    if (offset.anchorset >= 0 && offset.anchorset < int(observationsets.size())
        && offset.anchorindex >= 0
        && offset.anchorindex < observationsets[offset.anchorset]->getSize()) {
        offsetanchorset = observationsets[offset.anchorset];
        offsetanchorindex = offset.anchorindex;
    }
}

void MainWindow::setCurrentProjectFile(QString file)
{
    currentprojectfile = file;
    if (!file.isEmpty()) {
        // Relative paths of observation and point files are resolved in the project's folder.
        if (!QDir::setCurrent(QFileInfo(file).absoluteDir().absolutePath()))
            logline(QStringLiteral("QDir failed to change the current directory."));
    }
    updateMainWindowTitle();
}
