/*
 * Shows one section as a profile graph and a canvas that share a horizontal range. Most setters
 * store a value and call updateCrossSection, which projects the stations onto the line, works out
 * the ranges, hands them to the graph and asks the canvas to repaint. While bodies are being
 * dragged, the same call goes through updatePreview, which computes a chosen part of the stations.
 * Zoom and pan keep a view range beside the whole range, and the canvas mappings follow the one
 * shown. The project pointer becomes null when the project lets the section go or the window
 * closes, so methods test it before use.
 */
#include "crosssection/crosssection.h"
#include "crosssection/panemargins.h"
#include "crosssection/pictureexportui.h"
#include "crosssection/profilegraph.h"
#include "crosssection/sectionview.h"
#include "crosssection/yaxisui.h"
#include "model/logsink.h"
#include "model/massitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "project/sectiondefinition.h"
#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSvgGenerator>
#include <QVector2D>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

using profilerange::usableRange;
using profilerange::xhalfwidth;

// The projection works in single precision; a coordinate beyond float's range would be
// undefined to convert, so it is held at the largest float instead.
float toFloat(double v)
{
    // NaN is caught first, because the comparisons below would turn it into the largest float.
    if (std::isnan(v))
        return 0;
    return float(std::max(-double(FLT_MAX), std::min(double(FLT_MAX), v)));
}

}

namespace {

// Shares ownership with the project, so the definition outlives its removal there for as long as
// this window needs it. Without a project, or for a section the project does not hold, a new
// default definition is made, so the constructor can read its fields without a test.
std::shared_ptr<SectionDefinition> definitionFor(Project* project, SectionDefinition* section)
{
    if (project && section)
        if (auto shared = project->sectionShared(section))
            return shared;
    return std::make_shared<SectionDefinition>();
}

}

// The other members are initialised from sectiondefinition, and members are initialised in the
// order of their declaration, so it has to stay declared ahead of them in the class.
CrossSection::CrossSection(Project* project, SectionDefinition* section, QWidget* parent)
    : QWidget(parent)
    , project(project)
    , sectiondefinition(definitionFor(project, section))
    , observationset(sectiondefinition->observationset)
    , automaticcrossbounds(sectiondefinition->automaticcrossbounds)
    , x1(sectiondefinition->x1)
    , y1(sectiondefinition->y1)
    , x2(sectiondefinition->x2)
    , y2(sectiondefinition->y2)
    , ylow(sectiondefinition->ylow)
    , yhigh(sectiondefinition->yhigh)
    , ytick0(sectiondefinition->ytick0)
    , ytickinterval(sectiondefinition->ytickinterval)
    , yaxisautomatic(sectiondefinition->yaxisautomatic)
    , xmin(sectiondefinition->xmin)
    , xmax(sectiondefinition->xmax)
    , realzoffset(sectiondefinition->realzoffset)
    , scene(this, this, project)
{
    ui.setupUi(this);
    // The check box starts from the definition, which a project file may have filled in.
    ui.automaticcrossbounds->setChecked(automaticcrossbounds);
    scene.setMinimumHeight(150);
    savecrosssectionaction = new QAction(QStringLiteral("Save Picture..."), this);
    anchorprofileaction = new QAction(QStringLiteral("Anchor profile here"), this);
    saveprofileaction = new QAction(QStringLiteral("Save..."), this);

    updateObservationSetCombo();
    connect(ui.obscombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CrossSection::setObservationSet);
    connect(
        ui.x1, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &CrossSection::setX1);
    connect(
        ui.y1, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &CrossSection::setY1);
    connect(
        ui.x2, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &CrossSection::setX2);
    connect(
        ui.y2, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &CrossSection::setY2);
    // clicked, unlike toggled, is not sent by setChecked, so code can set the box without starting
    // automaticCheck.
    connect(ui.automaticcrossbounds, &QCheckBox::clicked, this, &CrossSection::automaticCheck);
    connect(ui.yaxisoptions, &QPushButton::clicked, this, &CrossSection::openYAxisDialog);
    scene.setContextMenuPolicy(Qt::CustomContextMenu);
    ui.profilegraph->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&scene, &QWidget::customContextMenuRequested, this,
        &CrossSection::customCrossSectionMenuSlot);
    connect(ui.profilegraph, &QWidget::customContextMenuRequested, this,
        &CrossSection::customProfileMenuSlot);
    connect(savecrosssectionaction, &QAction::triggered, this, &CrossSection::savePictureSlot);
    connect(anchorprofileaction, &QAction::triggered, this, &CrossSection::anchorProfileHere);
    connect(saveprofileaction, &QAction::triggered, this, &CrossSection::saveProfileImage);
    // The splitter becomes the canvas's parent although the canvas is a member. Members are
    // destroyed before the base class deletes the child widgets, and the canvas then leaves its
    // parent, so it is not deleted twice.
    ui.splitter->addWidget(&scene);

    connectProject();
    updateCrossSection();
    automaticCheck();
}

CrossSection::~CrossSection()
{
    window = nullptr;
    endCanvasEdit();
    if (Project* p = project) {
        // The connections are cut and the pointer cleared before removeSection, so that signals
        // sent by the removal do not reach a window that is being destroyed.
        p->disconnect(this);
        project = nullptr;
        p->removeSection(sectiondefinition.get());
    }
}

void CrossSection::connectProject()
{
    if (!project)
        return;
    connect(project, &Project::effectsChanged, this, &CrossSection::updateCrossSection);
    connect(project, &Project::previewChanged, this, &CrossSection::updateCrossSection);
    connect(project, &Project::appearanceChanged, this, &CrossSection::updateCrossSection);
    // The check box and the end point boxes do not follow the stored values by themselves, so
    // syncUI writes them again after the redraw.
    connect(project, &Project::viewsChanged, this, [this]() {
        updateCrossSection();
        syncUI();
    });
    connect(project, &Project::observationSetInserted, this,
        [this](ObservationSet*, int) { updateObservationSetCombo(); });
    connect(project, &Project::observationSetTaken, this, &CrossSection::clearObservationSet);
    connect(project, &Project::sectionSetRestored, this, &CrossSection::sectionSetRestored);
    connect(
        project, &Project::sectionAboutToBeRemoved, this, &CrossSection::sectionAboutToBeRemoved);
}

void CrossSection::sectionSetRestored(SectionDefinition* section)
{
    // Entry 0 of the chooser is the prompt, so the set with index 2 is entry 3. Going through
    // setObservationSet also brings the graph and the end points up to date.
    if (section == sectiondefinition.get() && project)
        setObservationSet(project->indexOfObservationSet(observationset) + 1);
}

void CrossSection::sectionAboutToBeRemoved(SectionDefinition* section)
{
    if (section != sectiondefinition.get() || !project)
        return;
    // The project lets go of this section: the window closes and hears nothing more.
    project->disconnect(this);
    // With project null, the close event that closeWindow brings about takes its first branch: no
    // question is asked, and the project is not told to close a section it is already removing.
    project = nullptr;
    scene.setProject(nullptr);
    closeWindow();
}

void CrossSection::closeWindow()
{
    // The window may be destroyed after the main window; a drag on it ends now.
    endCanvasEdit();
    // The member is cleared before close(), so that a call to closeWindow during the close finds
    // nothing left to do.
    if (window) {
        QMdiSubWindow* w = window;
        window = nullptr;
        w->close();
    }
}

void CrossSection::closeEvent(QCloseEvent* event)
{
    Project* p = project;
    // A window that the project let go of (it was emptied, or the close is undone) just goes.
    if (!p || !p->sectionShared(sectiondefinition.get())) {
        QWidget::closeEvent(event);
        return;
    }
    // The question comes up only for a hand-made section in an unsaved project. It stands before
    // anything is changed, so a refusal leaves the window connected and working.
    if (!p->isSaved() && Project::isSetUpByHand(*sectiondefinition) && !confirmClose()) {
        event->ignore();
        return;
    }
    endCanvasEdit();
    // This window goes with the close; the step keeps the definition, and its undo opens a new
    // window for it.
    p->disconnect(this);
    // Clearing the pointer here also makes the destructor skip removeSection, so the section is
    // not taken out of the project a second time.
    project = nullptr;
    scene.setProject(nullptr);
    p->closeSection(sectiondefinition.get());
    QWidget::closeEvent(event);
}

bool CrossSection::confirmClose()
{
    const QString label = Project::sectionLabel(*sectiondefinition);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Close Section"),
        QStringLiteral("The section %1 was set up by hand. Close it?").arg(label),
        QMessageBox::Close | QMessageBox::Cancel, this);
    box.setInformativeText(
        QStringLiteral("Edit > Undo or Window > Reopen brings it back with its settings."));
    box.setDefaultButton(QMessageBox::Cancel);
    // Escape gives Cancel too, so only a deliberate choice of Close returns true.
    return box.exec() == QMessageBox::Close;
}

QByteArray CrossSection::saveSplitter() const
{
    return ui.splitter->saveState();
}

void CrossSection::restoreSplitter(QByteArray state)
{
    ui.splitter->restoreState(state);
}

// Observation set.

void CrossSection::updateObservationSetCombo()
{
    if (!project)
        return;
    // Without the blocker, clear() and the first addItem() would signal a new index, and
    // setObservationSet(0) would drop the chosen set while the list is being rebuilt.
    QSignalBlocker blocker(ui.obscombo);
    ui.obscombo->clear();
    ui.obscombo->addItem(QStringLiteral("[Select Observation Set]"));
    const std::vector<ObservationSet*> sets = project->observationSets();
    for (size_t i = 0; i < sets.size(); ++i) {
        ui.obscombo->addItem(sets[i]->getName());
        // A chosen set that is no longer in the project matches nothing here, and the chooser
        // stays on the prompt.
        if (sets[i] == observationset)
            ui.obscombo->setCurrentIndex(int(i) + 1);
    }
}

// Takes an index of the chooser, not of the project: 0 clears the choice, i picks set i - 1, and
// an index out of range leaves the choice as it was. It serves both the user's choice and calls
// from code, which is why it sets the chooser as well.
void CrossSection::setObservationSet(int index)
{
    if (index != 0) {
        std::vector<ObservationSet*> sets;
        if (project)
            sets = project->observationSets();
        if (index > 0 && index - 1 < int(sets.size())) {
            observationset = sets[index - 1];
            ui.profilegraph->setObservationSet(observationset);
        } else {
            // The chosen set stays; the chooser goes back to its entry rather than to a blank.
            index = std::max(0, getObservationSetIndex() + 1);
        }
    } else {
        observationset = nullptr;
        ui.profilegraph->setObservationSet(nullptr);
        ui.profilegraph->setModeledPoints({}, {});
        ui.profilegraph->setEmpiricalPoints({});
    }
    {
        // Blocked, or setting the index would call this method again from within itself.
        QSignalBlocker blocker(ui.obscombo);
        ui.obscombo->setCurrentIndex(index);
    }
    // Comes before the redraw because in automatic mode the new set also brings new end points.
    automaticCheck();
    updateCrossSection();
}

void CrossSection::clearObservationSet(ObservationSet* set)
{
    updateObservationSetCombo();
    // The graph holds the set as well, so both pointers are dropped together when the set leaves
    // the project. Removing another set only rebuilds the chooser, whose entries have moved.
    if (set && set == observationset) {
        observationset = nullptr;
        ui.profilegraph->setObservationSet(nullptr);
        {
            QSignalBlocker blocker(ui.obscombo);
            ui.obscombo->setCurrentIndex(0);
        }
        ui.profilegraph->setModeledPoints({}, {});
        ui.profilegraph->setEmpiricalPoints({});
    }
    updateObservationSetCombo();
}

int CrossSection::getObservationSetIndex() const
{
    if (!project || !observationset)
        return -1;
    return project->indexOfObservationSet(observationset);
}

// End points and horizontal range.

void CrossSection::setX1(double v)
{
    // The boxes hold display units and the stored end points metres, so values are converted on
    // the way in, here and in the three setters below, and converted back in pushUnitUpdate.
    store(x1, Units::displayToSiDistance(v));
}

void CrossSection::setY1(double v)
{
    store(y1, Units::displayToSiDistance(v));
}

void CrossSection::setX2(double v)
{
    store(x2, Units::displayToSiDistance(v));
}

void CrossSection::setY2(double v)
{
    store(y2, Units::displayToSiDistance(v));
}

// The check box leads here: the stored flag is overwritten from it, which is why syncUI first sets
// the box from the flag. The end point boxes are locked in automatic mode, since the next call
// would replace what was typed.
void CrossSection::automaticCheck()
{
    automaticcrossbounds = ui.automaticcrossbounds->isChecked();
    for (QDoubleSpinBox* box : { ui.x1, ui.y1, ui.x2, ui.y2 })
        box->setEnabled(!automaticcrossbounds);
    if (automaticcrossbounds && observationset)
        automaticCrossBoundaries();
    updateCrossSection();
}

void CrossSection::automaticCrossBoundaries()
{
    if (!observationset)
        return;
    const std::vector<Point>& points = observationset->pointList();
    if (observationset->isValid() && !points.empty()) {
        // The end points are the first and last station in the order of the list, not the two
        // farthest apart. A line that returns to its start therefore gives a section without
        // length, which projectPoint and updateCrossSection handle.
        x1 = points.front().x;
        y1 = points.front().y;
        x2 = points.back().x;
        y2 = points.back().y;
    }
    pushUnitUpdate();
}

void CrossSection::setAutomaticCrossBounds(bool automatic)
{
    automaticcrossbounds = automatic;
    updateCrossSection();
}

void CrossSection::pushUnitUpdate()
{
    const QList<std::pair<QDoubleSpinBox*, double>> boxes
        = { { ui.x1, x1 }, { ui.y1, y1 }, { ui.x2, x2 }, { ui.y2, y2 } };
    for (const auto& b : boxes) {
        // updateCrossSection calls this method too; an unblocked box would call its setter, and
        // that would call updateCrossSection again.
        QSignalBlocker blocker(b.first);
        b.first->setValue(Units::siToDisplayDistance(b.second));
    }
}

void CrossSection::syncUI()
{
    ui.automaticcrossbounds->setChecked(automaticcrossbounds);
    // The boxes show two decimals; their rounding must not flow back into the stored end points,
    // or every project opening or change of units would move the section a little.
    pushUnitUpdate();
    automaticCheck();
}

void CrossSection::setXMin(double v)
{
    store(xmin, v);
}

void CrossSection::setXMax(double v)
{
    store(xmax, v);
}

void CrossSection::setRealZOffset(double v)
{
    store(realzoffset, v);
}

void CrossSection::scrollRealZOffset(int pixels)
{
    // realzoffset is the elevation at the plot's top edge, so positive pixels raise it and move
    // the ground down on the canvas.
    store(realzoffset, realzoffset + pixelToVertical(pixels));
}

double CrossSection::shownMin() const
{
    // The view is kept apart from xmin and xmax because each full update computes those again from
    // the stations; a zoom stored in them would be lost with the next change.
    return sectiondefinition->viewset ? sectiondefinition->viewmin : xmin;
}

double CrossSection::shownMax() const
{
    return sectiondefinition->viewset ? sectiondefinition->viewmax : xmax;
}

void CrossSection::zoomAt(QPointF p, double factor)
{
    // The old scale and the distance under the pointer are read before the view fields change,
    // because shownMin, shownMax and the mapping follow those fields.
    const double before = pixelsPerMetre(shownMin(), shownMax(), canvasWidth());
    const QPointF at = getRealXZfromCrossSectionPoint(p);
    const std::pair<double, double> r
        = sectionview::zoomAbout(shownMin(), shownMax(), at.x(), factor);
    const double after = pixelsPerMetre(r.first, r.second, canvasWidth());
    const double e = getExaggeration();
    // The offset is vertical, so both scales are multiplied by the exaggeration, and the pointer's
    // height is counted from the plot's top edge, where realzoffset lies.
    realzoffset
        = sectionview::zoomOffset(realzoffset, p.y() - panemargins::top, before * e, after * e);
    sectiondefinition->viewset = true;
    sectiondefinition->viewmin = r.first;
    sectiondefinition->viewmax = r.second;
    updateCrossSection();
}

void CrossSection::panBy(QPointF pixels)
{
    const std::pair<double, double> r = sectionview::panned(
        shownMin(), shownMax(), pixels.x(), pixelsPerMetre(shownMin(), shownMax(), canvasWidth()));
    sectiondefinition->viewset = true;
    sectiondefinition->viewmin = r.first;
    sectiondefinition->viewmax = r.second;
    // At 2 pixels per metre and an exaggeration of 5, moving 20 pixels down adds 20 / 2 / 5 = 2
    // metres to the elevation at the top edge.
    realzoffset += pixelToVertical(pixels.y());
    updateCrossSection();
}

void CrossSection::fitAll()
{
    sectiondefinition->viewset = false;
    // The highest station, or the ground without stations, a little below the top edge at the
    // scale of the whole range.
    double top = 0;
    if (observationset && observationset->isValid() && !observationset->pointList().empty()) {
        // Starting from minus infinity lets a line that lies wholly below zero give a negative
        // top. Stations whose z is NaN lose the comparison; if no station has a finite z, top
        // stays infinite and the offset is left alone.
        top = -std::numeric_limits<double>::infinity();
        for (const Point& p : observationset->pointList())
            top = std::max(top, p.z);
    }
    // fitmargin is in pixels; divided by the vertical pixels per metre it becomes metres above the
    // highest point.
    if (std::isfinite(top))
        realzoffset
            = top + fitmargin / (pixelsPerMetre(xmin, xmax, canvasWidth()) * getExaggeration());
    updateCrossSection();
}

void CrossSection::setExaggeration(double e)
{
    // An unchanged value returns early and does not mark the project as changed; the form of the
    // first test also refuses NaN.
    if (!(e > 0) || !std::isfinite(e) || e == getExaggeration())
        return;
    // The elevation at the middle of the canvas stays there.
    const QPointF middle(0, scene.height() / 2.0);
    // With an offset of 100, 1 pixel per metre and the middle 200 pixels below the plot's top
    // edge, z is -100. Going from 1 to 2 makes the middle read 0, so the offset drops by 100 to 0,
    // and the middle reads 0 - 200 / 2 = -100 again.
    const double z = getRealXZfromCrossSectionPoint(middle).y();
    sectiondefinition->exaggeration = e;
    realzoffset += z - getRealXZfromCrossSectionPoint(middle).y();
    if (project)
        project->setSaved(false);
    updateCrossSection();
}

const std::vector<double>& CrossSection::exaggerationChoices()
{
    static const std::vector<double> choices = { 1, 2, 5, 10, 20, 50 };
    return choices;
}

void CrossSection::store(double& setting, double v)
{
    setting = v;
    updateCrossSection();
}

double CrossSection::getZTickInterval() const
{
    // The graph's own x tick spacing is preferred, so that both panes are ruled at the same
    // distances. The fallback works out a spacing from the shown range.
    double t = ui.profilegraph ? ui.profilegraph->getXTickInterval() : 0;
    if (t > 0 && std::isfinite(t))
        return t;
    // The canvas divides by the spacing; always give it one.
    std::pair<double, double> r = usableRange(shownMin(), shownMax(), xhalfwidth);
    t = ProfileGraph::xTickIntervalFor(r.first, r.second);
    return t > 0 ? t : 1;
}

// Profile y axis.

void CrossSection::setYLow(double v)
{
    store(ylow, v);
}

void CrossSection::setYHigh(double v)
{
    store(yhigh, v);
}

void CrossSection::setYTick0(double v)
{
    store(ytick0, v);
}

void CrossSection::setYTickInterval(double v)
{
    store(ytickinterval, v);
}

void CrossSection::setYAxisAutomatic(bool automatic)
{
    yaxisautomatic = automatic;
    updateCrossSection();
}

void CrossSection::automaticYBoundaries()
{
    // Nothing is computed here, since updateCrossSection works out the automatic axis itself
    // whenever yaxisautomatic is set.
    updateCrossSection();
}

// Writes the five fields without a redraw, because updateCrossSection and updatePreview call it in
// the middle of their work; going through store would start another update for each field.
void CrossSection::assignYAxis(const ProfileYAxis& axis)
{
    yaxisautomatic = axis.automatic;
    ylow = axis.low;
    yhigh = axis.high;
    ytick0 = axis.tick0;
    ytickinterval = axis.tickinterval;
}

// Brings both panes in line with the current settings. It takes one of three paths: a preview
// during a drag, a full update with a valid set, or an empty graph without one. With a project,
// each path also marks it as unsaved.
void CrossSection::updateCrossSection()
{
    ProfileGraph* graph = ui.profilegraph;
    // The canvas is built before the form and may ask for an update before there is one.
    if (!graph)
        return;
    emit updated();
    // While a drag has changed bodies, the stored columns are those of its start.
    const bool preview = observationset && observationset->isValid() && project
        && !project->previewedBodies().empty();
    graph->setPreview(preview);
    // The info box reads the set's rows by the graph's indices, which a preview does not keep.
    graph->setObservationSet(preview ? nullptr : observationset);
    // preview implies a valid set and a project, so updatePreview uses both without testing them.
    if (preview) {
        updatePreview();
        project->setSaved(false);
        scene.update();
        return;
    }
    // The key holds the set's address and size but not its coordinates. Clearing it outside a
    // preview makes the next drag choose its rows afresh, even if stations were edited in between.
    previewkey.clear();
    previewrows.clear();
    previewbyposition.clear();
    previewdistances.clear();
    misfitsample = {};
    const bool box = ui.automaticcrossbounds->isChecked();
    if (observationset && observationset->isValid()) {
        const int n = observationset->getSize();
        // One per point: the set keeps a row of effects for each. Into a list kept between
        // updates: a long line's fresh lists cost more in mapping memory than in copying.
        std::vector<double>& ymod = modelledscratch;
        observationset->offsetGravityEffects(ymod);
        // Holds the list at one value per station, with 0 for any that are missing, so that it can
        // be paired with the projected distances.
        ymod.resize(size_t(n));
        const std::vector<double>& xmod = projectObservationSet();
        if (xmod.size() != ymod.size())
            logline(QStringLiteral(
                "CrossSection::updateCrossSection(): xmod and ymod are different sizes."));
        graph->setModeledPoints(xmod, ymod);
        const std::vector<double>& emp = observationset->empGravityList();
        graph->setEmpiricalPoints(emp);

        // Distances count from the first end point. In automatic mode the range ends at the
        // farthest projected station, which need not be the last in the list; otherwise it ends at
        // the section's length. Stations that project before the start have negative distances and
        // lie left of the whole range.
        xmin = 0;
        if (box)
            xmax = xmod.empty() ? 0 : *std::max_element(xmod.begin(), xmod.end());
        else
            xmax = getSectionLength();
        // All points at the start (or a section without length): show a metre rather than
        // dividing by an empty range.
        if (!(xmax > xmin) || !std::isfinite(xmax))
            xmax = xmin + 2 * xhalfwidth;
        // xmin and xmax have to be final by now, because shownMin and shownMax return them when no
        // view is set.
        graph->setXMinMax(shownMin(), shownMax());

        if (yaxisautomatic)
            assignYAxis(profilerange::automaticYAxis(emp, ymod));
        graph->setAutomaticYTicks(yaxisautomatic);
        graph->setYMinMax(ylow, yhigh);
        graph->setYTick0(ytick0);
        graph->setYTickInterval(ytickinterval);
    } else {
        xmin = 0;
        xmax = box ? 1 : getSectionLength();
        if (!(xmax > xmin) || !std::isfinite(xmax))
            xmax = xmin + 2 * xhalfwidth;
        graph->setModeledPoints({}, {});
        graph->setEmpiricalPoints({});
        graph->setXMinMax(shownMin(), shownMax());
        // Without data the automatic axis is the small one around zero, not the range the graph
        // last showed or started with (100 m/s^2); a manual axis is the user's.
        const ProfileYAxis axis
            = yaxisautomatic ? profilerange::automaticYAxis({}, {}) : getYAxis();
        // The axis stays local in this branch, so the stored limits and ticks are not overwritten
        // for want of data.
        graph->setYMinMax(axis.low, axis.high);
        graph->setYTick0(axis.tick0);
        graph->setYTickInterval(axis.tickinterval);
        graph->setAutomaticYTicks(yaxisautomatic);
        pushUnitUpdate();
    }
    if (project)
        project->setSaved(false);
    scene.update();
}

// Chooses one station for each pixel column of the plot, so the cost of a drag follows the
// window's width more than the number of stations. It also sorts the rows by distance and draws
// the sample for the misfit; updatePreview uses all three results until its key changes.
void CrossSection::choosePreviewRows()
{
    previewdistances = projectObservationSet();
    const size_t n = previewdistances.size();
    const int columns
        = std::max(1, ui.profilegraph->width() - panemargins::left - panemargins::right);
    const std::pair<double, double> r = usableRange(shownMin(), shownMax(), xhalfwidth);
    std::vector<int> best(size_t(columns), -1);
    std::vector<double> gap(size_t(columns), 0.0);
    for (size_t k = 0; k < n; ++k) {
        // With 0 to 1000 metres over 500 columns, a station at 401 gives t = 200.5: it falls in
        // column 200, at its centre, with a gap of 0.
        const double t = (previewdistances[k] - r.first) / (r.second - r.first) * columns;
        if (!std::isfinite(t))
            continue;
        // Stations outside the shown range are put into the edge columns. Their gap is over half a
        // column, so they lose to any station inside, but in an empty column they carry the curve
        // towards the edge. The limits are applied before the conversion, as a negative number
        // does not fit size_t.
        const size_t c = size_t(std::max(0.0, std::min(double(columns - 1), std::floor(t))));
        const double g = std::abs(t - (double(c) + 0.5));
        if (best[c] < 0 || g < gap[c]) {
            best[c] = int(k);
            gap[c] = g;
        }
    }
    previewrows.clear();
    // The ends of the line keep the curve's extent.
    if (n > 0)
        previewrows = { 0, int(n) - 1 };
    for (const int k : best) {
        if (k >= 0)
            previewrows.push_back(k);
    }
    // The order is that of the rows, not of the distances, and a station that is both an end and a
    // column's best is kept once. A line of one station starts as 0, 0 and becomes a single 0.
    std::sort(previewrows.begin(), previewrows.end());
    previewrows.erase(std::unique(previewrows.begin(), previewrows.end()), previewrows.end());
    previewbyposition.resize(n);
    for (size_t k = 0; k < n; ++k)
        previewbyposition[k] = int(k);
    // projectPoint returns 0 in place of a distance that is not finite, so this comparison gives a
    // proper order. Stations at equal distance keep their order in the list.
    std::stable_sort(previewbyposition.begin(), previewbyposition.end(),
        [this](int a, int b) { return previewdistances[size_t(a)] < previewdistances[size_t(b)]; });
    // Enough runs that a smooth line's misfit is estimated to well under a percent, few enough
    // that a large cloud's preview stays quick.
    constexpr int misfitstrata = 2048;
    misfitsample
        = stratifiedMisfitSample(previewbyposition, observationset->empGravityList(), misfitstrata);
}

// Draws the profile during a drag from a part of the stations. The base rows depend on the line,
// the window and the view, so they are reused from one mouse move to the next; the rows near the
// changed bodies are found anew each time, because the bodies move.
void CrossSection::updatePreview()
{
    ProfileGraph* graph = ui.profilegraph;
    const std::vector<double> key
        = { double(quintptr(observationset)), double(observationset->getSize()), x1, y1, x2, y2,
              double(graph->width()), shownMin(), shownMax() };
    // The changed bodies are left out of the key on purpose: with them the rows would be chosen
    // and sorted again at each step of the drag.
    if (key != previewkey) {
        choosePreviewRows();
        previewkey = key;
    }
    // Where a body changes the profile fastest, the measured points themselves: those nearest
    // each changed body along the section.
    constexpr int nearrows = 16;
    std::vector<int> rows = previewrows;
    const std::vector<MassItem*>& items = project->bodies();
    for (MassItem* item : project->previewedBodies()) {
        // Until it is found among the project's bodies the pointer is only compared, so a body
        // that has left the project adds no rows and is not asked for its centre here.
        if (std::find(items.begin(), items.end(), item) == items.end())
            continue;
        const Point c = item->getCenter();
        const double d = projectOntoCrossSection(c.x, c.y);
        const auto at = std::lower_bound(previewbyposition.begin(), previewbyposition.end(), d,
            [this](int k, double v) { return previewdistances[size_t(k)] < v; });
        // Up to 16 stations on each side, fewer near the ends of the line. For a body that falls
        // at position 5 of 100, these are positions 0 to 20.
        const auto first = at - std::min<std::ptrdiff_t>(nearrows, at - previewbyposition.begin());
        const auto last = at + std::min<std::ptrdiff_t>(nearrows, previewbyposition.end() - at);
        rows.insert(rows.end(), first, last);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    // One computation for the rows drawn and the rows the misfit is estimated from.
    std::vector<int> computed;
    computed.reserve(rows.size() + misfitsample.rows.size());
    // A copy is sorted for the union, because misfitsample.rows has to keep the order that its
    // weights follow.
    std::vector<int> sampled = misfitsample.rows;
    std::sort(sampled.begin(), sampled.end());
    std::set_union(
        rows.begin(), rows.end(), sampled.begin(), sampled.end(), std::back_inserter(computed));
    const std::vector<double> sums
        = observationset->previewSums(computed, project->previewedBodies());
    const double offset = project->getPreviewOffset();
    // Finds a row's sum by its place in computed. It holds for rows of the two merged lists only;
    // for another row the search would stop at a neighbour or at the end.
    auto modelledAt = [&](int r) {
        const auto it = std::lower_bound(computed.begin(), computed.end(), r);
        return sums[size_t(it - computed.begin())] + offset;
    };
    const std::vector<double>& measured = observationset->empGravityList();
    std::vector<double> x(rows.size());
    std::vector<double> ymod(rows.size());
    std::vector<double> emp(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        const size_t r = size_t(rows[k]);
        x[k] = previewdistances[r];
        ymod[k] = modelledAt(rows[k]);
        emp[k] = measured[r];
    }
    // The rows drawn crowd around the changed bodies; the misfit comes from a sample that stands
    // for the whole line instead.
    std::vector<double> samplemeasured(misfitsample.rows.size());
    std::vector<double> samplemodelled(misfitsample.rows.size());
    for (size_t k = 0; k < misfitsample.rows.size(); ++k) {
        samplemeasured[k] = measured[size_t(misfitsample.rows[k])];
        samplemodelled[k] = modelledAt(misfitsample.rows[k]);
    }
    // The measured values of the whole line set the axis, not just the drawn ones, so the choice
    // of rows does not affect their part of the range. This has to come before ymod is moved into
    // the graph.
    if (yaxisautomatic)
        assignYAxis(profilerange::automaticYAxis(measured, ymod));
    graph->setYMinMax(ylow, yhigh);
    graph->setYTick0(ytick0);
    graph->setYTickInterval(ytickinterval);
    graph->setModeledPoints(std::move(x), std::move(ymod));
    graph->setEmpiricalPoints(std::move(emp));
    graph->setMisfit(weightedMisfitOf(samplemeasured, samplemodelled, misfitsample.weights));
}

void CrossSection::resizeEvent(QResizeEvent* event)
{
    // A narrow window, tiled beside others, puts the end points under the set's chooser, and a
    // narrower one the check box under the y-axis button, rather than cutting their texts. The
    // widths compared are those of the rows side by side, whatever direction is in use.
    const QMargins m = layout()->contentsMargins();
    const int room = event->size().width() - m.left() - m.right();
    const int buttons = ui.yaxisoptions->minimumSizeHint().width()
        + ui.automaticcrossbounds->sizeHint().width() + std::max(0, ui.buttonlayout->spacing());
    const int chooser = std::max(ui.obscombo->minimumSizeHint().width(), buttons);
    const int sidebyside
        = chooser + ui.gridLayout->minimumSize().width() + std::max(0, ui.toplayout->spacing());
    // With a chooser of 150, end points of 300 and a spacing of 6, the row needs 456 pixels; at
    // 455 the parts are stacked.
    ui.toplayout->setDirection(
        room < sidebyside ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    ui.buttonlayout->setDirection(
        room < buttons ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    QWidget::resizeEvent(event);
}

// Projection and mapping.

double CrossSection::projectPoint(double x1, double y1, double x2, double y2, double x, double y)
{
    // The differences are formed in double and narrowed afterwards. Floats near 4,500,000 are half
    // a metre apart, so narrowing large map coordinates first would shift the stations.
    QVector2D v(toFloat(x2 - x1), toFloat(y2 - y1));
    QVector2D w(toFloat(x - x1), toFloat(y - y1));
    float length = v.length();
    // End points that coincide have no direction, so all points project to 0.
    if (!(length > 0) || !std::isfinite(length))
        return 0;
    double d = double(QVector2D::dotProduct(v, w)) / double(length);
    // A product beyond single precision is formed again in double, so that a point far along
    // the line stays far along it rather than falling back to the start.
    if (!std::isfinite(d))
        d = (double(v.x()) * double(w.x()) + double(v.y()) * double(w.y())) / double(length);
    return std::isfinite(d) ? d : 0;
}

double CrossSection::projectOntoCrossSection(double x, double y) const
{
    return projectPoint(x1, y1, x2, y2, x, y);
}

double CrossSection::getSectionLength() const
{
    // Uses the same projection as the stations, so a station at the second end point lies at
    // exactly this length.
    return projectPoint(x1, y1, x2, y2, x2, y2);
}

// Keeps the distances until the set, the version of its points or the line changes, so that
// repaints and zooming do not project again. The reference points to the kept list, which a later
// call may rewrite; choosePreviewRows therefore takes a copy.
const std::vector<double>& CrossSection::projectObservationSet() const
{
    if (!observationset) {
        projected.clear();
        projectedset = nullptr;
        return projected;
    }
    const std::array<double, 4> line { x1, y1, x2, y2 };
    if (observationset != projectedset || observationset->pointsVersion() != projectedversion
        || line != projectedline) {
        const std::vector<Point>& points = observationset->pointList();
        projected.clear();
        projected.reserve(points.size());
        for (const Point& p : points)
            projected.push_back(projectOntoCrossSection(p.x, p.y));
        projectedset = observationset;
        projectedversion = observationset->pointsVersion();
        projectedline = line;
    }
    return projected;
}

double CrossSection::pixelsPerMetre(double xmin, double xmax, int width)
{
    std::pair<double, double> r = usableRange(xmin, xmax, xhalfwidth);
    // A window narrower than its margins still gets a plot one pixel wide, so the scale stays
    // above zero and pixelToReal can divide by it.
    double plotwidth = std::max(1, width - panemargins::left - panemargins::right);
    return plotwidth / (r.second - r.first);
}

QPointF CrossSection::sectionToPixel(
    double x, double z, double xmin, double xmax, double realzoffset, int width, double e)
{
    std::pair<double, double> r = usableRange(xmin, xmax, xhalfwidth);
    double plotwidth = std::max(1, width - panemargins::left - panemargins::right);
    double s = plotwidth / (r.second - r.first) * e;
    // Elevation grows upwards and pixels downwards, hence the minus. With 0 to 1000 metres over
    // 500 pixels, an exaggeration of 2 and an offset of 100, the point (200, -50) lies 100 pixels
    // right of the left margin and 150 below the top one.
    return QPointF((x - r.first) / (r.second - r.first) * plotwidth + panemargins::left,
        panemargins::top - (z - realzoffset) * s);
}

QPointF CrossSection::pixelToSection(
    QPointF p, double xmin, double xmax, double realzoffset, int width, double e)
{
    std::pair<double, double> r = usableRange(xmin, xmax, xhalfwidth);
    double plotwidth = std::max(1, width - panemargins::left - panemargins::right);
    double range = r.second - r.first;
    // The exact reverse of sectionToPixel, so a change to one needs the same change in the other.
    // In that example 150 pixels below the top margin give 100 - 150 * 1000 / 500 / 2 = -50.
    return QPointF((p.x() - panemargins::left) / plotwidth * range + r.first,
        realzoffset - (p.y() - panemargins::top) * range / plotwidth / e);
}

int CrossSection::canvasWidth() const
{
    // Read from the canvas at each call, so the mappings follow at once when paintPicture gives
    // the canvas another size.
    return scene.geometry().width();
}

QPointF CrossSection::getCrossSectionPoint(double x, double z) const
{
    return sectionToPixel(
        x, z, shownMin(), shownMax(), realzoffset, canvasWidth(), getExaggeration());
}

QPointF CrossSection::getRealXZfromCrossSectionPoint(QPointF p) const
{
    return pixelToSection(p, shownMin(), shownMax(), realzoffset, canvasWidth(), getExaggeration());
}

double CrossSection::realToPixel(double metres) const
{
    return metres * pixelsPerMetre(shownMin(), shownMax(), canvasWidth());
}

double CrossSection::pixelToReal(double pixels) const
{
    return pixels / pixelsPerMetre(shownMin(), shownMax(), canvasWidth());
}

double CrossSection::verticalToPixel(double metres) const
{
    return realToPixel(metres) * getExaggeration();
}

double CrossSection::pixelToVertical(double pixels) const
{
    return pixelToReal(pixels) / getExaggeration();
}

QList<double> CrossSection::getMargins() const
{
    // The order is left, right, bottom, top, which differs from the order of QMargins.
    return { double(panemargins::left), double(panemargins::right), double(panemargins::bottom),
        double(panemargins::top) };
}

QVector<QLineF> CrossSection::linesFromPoints(std::vector<double> xs, std::vector<double> zs) const
{
    QVector<QLineF> lines;
    size_t n = std::min(xs.size(), zs.size());
    // Starting at 1 avoids n - 1, which would wrap round for empty lists. Fewer than two points
    // give no line, and the surplus of the longer list is ignored.
    for (size_t k = 1; k < n; ++k)
        lines.append(
            QLineF(getCrossSectionPoint(xs[k - 1], zs[k - 1]), getCrossSectionPoint(xs[k], zs[k])));
    return lines;
}

// Pointer read-out.

QString CrossSection::pointerText(double distance, double elevation, double x, double y)
{
    const QString unit = Units::distanceSuffix();
    auto number
        = [](double metres) { return QString::number(Units::siToDisplayDistance(metres), 'f', 1); };
    // The call with several arguments replaces all the places in one pass, so the unit can stand
    // in four of them and a replaced text is not searched again.
    return QStringLiteral("Distance %1 %5, elevation %2 %5, map x %3 %5, y %4 %5")
        .arg(number(distance), number(elevation), number(x), number(y), unit);
}

QPointF CrossSection::mapPointAt(double distance) const
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (!(length > 0) || !std::isfinite(length))
        return QPointF(x1, y1);
    // The reverse of projectPoint for points on the line: from (0, 0) to (30, 40), a distance of
    // 25 gives (15, 20). Distances beyond the ends continue along the same direction.
    return QPointF(x1 + distance * (x2 - x1) / length, y1 + distance * (y2 - y1) / length);
}

void CrossSection::showPointer(QPoint p)
{
    if (!scene.rect().contains(p)) {
        // An empty text takes the last reading away once the pointer has left the canvas.
        emit pointerTextChanged(QString());
        return;
    }
    const QPointF s = getRealXZfromCrossSectionPoint(QPointF(p));
    const QPointF m = mapPointAt(s.x());
    emit pointerTextChanged(pointerText(s.x(), s.y(), m.x(), m.y()));
}

// Y-axis options, pictures and the profile menu.

void CrossSection::openYAxisDialog()
{
    YAxisUI dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ProfileYAxis chosen = dialog.getYAxis();
    // Starts from the current axis, so a choice of automatic changes the flag alone; the limits
    // are then replaced in updateCrossSection if there are data.
    ProfileYAxis axis = getYAxis();
    if (chosen.automatic)
        axis.automatic = true;
    else
        axis = profilerange::manualYAxis(
            axis, chosen.low, chosen.high, chosen.tick0, chosen.tickinterval);
    assignYAxis(axis);
    updateCrossSection();
}

void CrossSection::saveImage(QWidget* pane, const QString& caption, const QString& failure)
{
    QFileDialog dialog(this, caption, QString(), QString());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
    dialog.setNameFilters(
        { QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.tif") });
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return;
    QString name = files.first();
    const QString filter = dialog.selectedNameFilter();
    for (const QString& suffix :
        { QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".tif") }) {
        // The chosen filter decides the format, because save() takes it from the name's ending. A
        // name a.png under the filter *.jpg becomes a.png.jpg.
        if (filter == QLatin1Char('*') + suffix && !name.endsWith(suffix))
            name += suffix;
    }
    if (name.isEmpty())
        return;
    QPixmap pixmap(pane->size());
    pane->render(
        &pixmap, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    if (!pixmap.toImage().save(name, nullptr, 100))
        logline(failure + name);
}

QSize CrossSection::shownPictureSize(bool bothpanes) const
{
    const int w = scene.width();
    const int h = scene.height() + (bothpanes ? ui.profilegraph->height() : 0);
    return QSize(w, h + picturetitle);
}

void CrossSection::paintPicture(QPainter& painter, bool bothpanes, QSize size)
{
    ProfileGraph* graph = ui.profilegraph;
    const int w = size.width();
    const int panes = std::max(2, size.height() - picturetitle);
    const int shown = graph->height() + scene.height();
    // The picture is divided as the panes are on screen: with heights of 200 and 300 there, 1000
    // pixels are split into 400 and 600. Without the graph its share is 0 and the canvas takes it
    // all.
    const int graphheight
        = bothpanes ? int(std::lround(double(panes) * graph->height() / std::max(1, shown))) : 0;
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    const QString title = observationset ? observationset->getName() : QStringLiteral("Section");
    painter.drawText(QRect(panemargins::left, 0, w - panemargins::left, picturetitle),
        Qt::AlignLeft | Qt::AlignVCenter, title);

    // The panes are drawn at the picture's size: both are given it for the moment, so that
    // their mappings and tick spacings follow it, and are put back at once.
    const QRect graphgeometry = graph->geometry();
    const QRect scenegeometry = scene.geometry();
    // The graph is resized even when it is not drawn, because the canvas takes its tick spacing
    // from it through getZTickInterval.
    graph->resize(w, std::max(1, graphheight));
    scene.resize(w, panes - graphheight);
    painter.setFont(graph->font());
    if (bothpanes) {
        // The shift is undone before the canvas is drawn, since render() is given its own position
        // below the title and the graph.
        painter.save();
        painter.translate(0, picturetitle);
        graph->paintPlot(painter, graph->size());
        painter.restore();
    }
    scene.setPictureMode(true);
    scene.render(&painter, QPoint(0, picturetitle + graphheight), QRegion(),
        QWidget::DrawWindowBackground | QWidget::DrawChildren);
    scene.setPictureMode(false);
    graph->setGeometry(graphgeometry);
    scene.setGeometry(scenegeometry);
}

bool CrossSection::writePicture(const QString& file, bool bothpanes, QSize size)
{
    const QString format = PictureExportUI::formatFor(file);
    if (format == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(observationset ? observationset->getName() : QStringLiteral("Section"));
        QPainter painter;
        // Opening the file happens in begin(), so a path that cannot be written is reported here,
        // before anything is painted.
        if (!painter.begin(&svg))
            return false;
        paintPicture(painter, bothpanes, size);
        return painter.end();
    }
    QImage image(size, QImage::Format_RGB32);
    {
        // The block ends the painter before the image is saved, so that no painter is active on it
        // any more.
        QPainter painter(&image);
        paintPicture(painter, bothpanes, size);
    }
    return image.save(file, nullptr, PictureExportUI::qualityFor(format));
}

void CrossSection::savePictureSlot()
{
    scene.cancelPress();
    PictureExportUI dialog(shownPictureSize(true), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A size left as suggested means the size on screen. If one pane was chosen, the height is
    // therefore worked out again without the graph; a size the user changed is taken as it is.
    const QSize size = dialog.pictureSize() == shownPictureSize(true)
        ? shownPictureSize(dialog.bothPanes())
        : dialog.pictureSize();
    if (!writePicture(dialog.fileName(), dialog.bothPanes(), size))
        logline(QStringLiteral("Unable to save the picture to ") + dialog.fileName());
}

void CrossSection::saveCrossSectionImage()
{
    // Names and handles do not belong in the picture; the next mouse move brings them back.
    scene.setUiFlag(false);
    saveImage(&scene, QStringLiteral("Save Cross Section"),
        QStringLiteral("Unable to save Cross Section to "));
}

void CrossSection::saveProfileImage()
{
    saveImage(ui.profilegraph, QStringLiteral("Save Profile"),
        QStringLiteral("Unable to save Profile to "));
}

void CrossSection::customProfileMenuSlot(QPoint p)
{
    menuposition = p;
    QMenu menu(QStringLiteral("Menu"), ui.profilegraph);
    int index = -1;
    double d = ui.profilegraph->closestEmpiricalPoint(p, index);
    // Anchoring is offered only near a measured point, and the index is stored before the menu
    // runs, because exec() triggers the action before it returns.
    if (d < ProfileGraph::nearpoint) {
        menu.addAction(anchorprofileaction);
        anchorindex = index;
    }
    menu.addSeparator();
    menu.addAction(saveprofileaction);
    menu.exec(QCursor::pos());
}

void CrossSection::anchorProfileHere()
{
    // The index was stored when the menu opened, so it is checked against the present set before
    // use.
    if (!project || !observationset || anchorindex < 0 || anchorindex >= observationset->getSize())
        return;
    project->setOffsetType(Project::ANCHOR);
    project->setOffsetAnchor(observationset, anchorindex);
}
