#include "crosssection/crosssection.h"
#include "canvas/picturewriter.h"
#include "crosssection/panemargins.h"
#include "crosssection/pictureexportui.h"
#include "crosssection/profilegraph.h"
#include "crosssection/sectionview.h"
#include "crosssection/yaxisui.h"
#include "editors/editpolygonprismitemui.h"
#include "model/bodypalette.h"
#include "model/logsink.h"
#include "model/massitem.h"
#include "model/point.h"
#include "model/polygonprismitem.h"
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
#include <QToolBar>
#include <QVector2D>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

using profilerange::usableRange;
using profilerange::xhalfwidth;

std::shared_ptr<const SectionDefinition> definitionFor(Project* project, SectionDefinition* section)
{
    if (project && section)
        if (auto shared = project->sectionShared(section))
            return shared;
    if (project)
        return project->detachedSection();
    return std::make_shared<SectionDefinition>();
}

// The set's regional at each of its first n stations; empty for a set without one.
std::vector<double> regionalValues(const ObservationSet& set, int n)
{
    std::vector<double> values;
    if (!set.hasRegional())
        return values;
    values.resize(size_t(std::max(0, n)));
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = set.getRegionalEffect(i);
    return values;
}

}

CrossSection::CrossSection(Project* project, SectionDefinition* section, QWidget* parent)
    : QWidget(parent)
    , project(project)
    , sectiondefinition(definitionFor(project, section))
    , scene(this, sectiondefinition.get(), project)
{
    ui.setupUi(this);
    scene.setMinimumHeight(150);
    savecrosssectionaction = new QAction(QStringLiteral("Save Picture..."), this);
    anchorprofileaction = new QAction(QStringLiteral("Anchor profile here"), this);
    saveprofileaction = new QAction(QStringLiteral("Save..."), this);
    drawprismaction = new QAction(QStringLiteral("Draw Prism"), this);
    drawprismaction->setObjectName(QStringLiteral("drawprism"));
    drawprismaction->setCheckable(true);
    drawprismaction->setToolTip(
        QStringLiteral("Draw Prism: click the vertices; Backspace takes the last back, Enter or a "
                       "double click closes the outline, Escape gives up"));
    connect(drawprismaction, &QAction::toggled, this, &CrossSection::setDrawPrismTool);
    // The window's tools, beside its buttons, so that the panes keep their height.
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("sectiontools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(drawprismaction);
    ui.buttonlayout->addWidget(tools);

    updateObservationSetCombo();
    connect(ui.obscombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CrossSection::setObservationSet);
    for (int coordinate = 0; coordinate < 4; ++coordinate) {
        NumberSpinBox* box = endBox(coordinate);
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this, coordinate](double v) { typedEnd(coordinate, v); });
        connect(box, &NumberSpinBox::refused, this, &CrossSection::giveUpTypedEnd);
        connect(box, &QAbstractSpinBox::editingFinished, this, [this, box]() {
            if (!box->refusal().isEmpty())
                giveUpTypedEnd();
            typingends = false;
        });
    }
    connect(ui.automaticcrossbounds, &QCheckBox::clicked, this, &CrossSection::automaticCheck);
    connect(ui.yaxisoptions, &QPushButton::clicked, this, &CrossSection::openYAxisDialog);
    scene.setContextMenuPolicy(Qt::CustomContextMenu);
    ui.profilegraph->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&scene, &QWidget::customContextMenuRequested, this,
        &CrossSection::customCrossSectionMenuSlot);
    connect(ui.profilegraph, &QWidget::customContextMenuRequested, this,
        &CrossSection::customProfileMenuSlot);
    connect(
        &scene, &CrossSectionScene::pointerTextChanged, this, &CrossSection::pointerTextChanged);
    connect(savecrosssectionaction, &QAction::triggered, this, &CrossSection::savePictureSlot);
    connect(anchorprofileaction, &QAction::triggered, this, &CrossSection::anchorProfileHere);
    connect(saveprofileaction, &QAction::triggered, this, &CrossSection::saveProfileImage);
    ui.splitter->addWidget(&scene);
    // The canvas labels its distances at the profile's spacing, which follows the profile's
    // width.
    ui.profilegraph->installEventFilter(this);

    connectProject();
    syncUI();
    updateCrossSection();
}

CrossSection::~CrossSection()
{
    // The panes resize as the canvas leaves the splitter, after this window is half gone.
    if (ui.profilegraph)
        ui.profilegraph->removeEventFilter(this);
    // An end box that has the focus loses it as it goes, and says its editing is finished to a
    // window that is already half gone.
    for (int coordinate = 0; coordinate < 4; ++coordinate)
        endBox(coordinate)->disconnect(this);
    window = nullptr;
    scene.setTool(nullptr);
    scene.endCanvasEdit();
    if (Project* p = project) {
        disconnectProject();
        project = nullptr;
        p->removeSection(sectiondefinition.get());
    }
}

void CrossSection::connectProject()
{
    if (!project)
        return;
    // Kept to be let go of one by one: letting go of all of a receiver's connections searches
    // every connection of the project, which has those of every other window too.
    projectconnections.push_back(
        connect(project, &Project::effectsChanged, this, &CrossSection::updateCrossSection));
    projectconnections.push_back(
        connect(project, &Project::previewChanged, this, &CrossSection::updateCrossSection));
    projectconnections.push_back(
        connect(project, &Project::appearanceChanged, this, &CrossSection::updateCrossSection));
    projectconnections.push_back(connect(project, &Project::viewsChanged, this, [this]() {
        updateCrossSection();
        syncUI();
    }));
    projectconnections.push_back(
        connect(project, &Project::sectionChanged, this, [this](SectionDefinition* section) {
            if (section != sectiondefinition.get())
                return;
            syncUI();
            updateCrossSection();
        }));
    projectconnections.push_back(connect(project, &Project::observationSetInserted, this,
        [this](ObservationSet*, int) { updateObservationSetCombo(); }));
    projectconnections.push_back(
        connect(project, &Project::observationSetTaken, this, [this](ObservationSet*) {
            // The project has let go of the set in every section already.
            updateObservationSetCombo();
            updateCrossSection();
        }));
    projectconnections.push_back(
        connect(project, &Project::sectionSetRestored, this, &CrossSection::sectionSetRestored));
    projectconnections.push_back(connect(
        project, &Project::sectionAboutToBeRemoved, this, &CrossSection::sectionAboutToBeRemoved));
}

void CrossSection::disconnectProject()
{
    for (const QMetaObject::Connection& c : projectconnections)
        QObject::disconnect(c);
    projectconnections.clear();
}

void CrossSection::sectionSetRestored(SectionDefinition* section)
{
    if (section != sectiondefinition.get())
        return;
    updateObservationSetCombo();
    syncUI();
    updateCrossSection();
}

void CrossSection::sectionAboutToBeRemoved(SectionDefinition* section)
{
    if (section != sectiondefinition.get() || !project)
        return;
    // The project lets go of this section: the window closes and hears nothing more.
    disconnectProject();
    project = nullptr;
    scene.setProject(nullptr);
    closeWindow();
}

void CrossSection::setDrawPrismTool(bool on)
{
    if (on)
        scene.cancelPress();
    scene.setTool(on ? &drawprism : nullptr);
    if (drawprismaction->isChecked() != on)
        drawprismaction->setChecked(on);
    if (on)
        scene.setCursor(Qt::CrossCursor);
    else
        scene.unsetCursor();
}

PolygonPrismItem* CrossSection::addDrawnPrism(
    const std::vector<QPointF>& outline, const std::vector<CrossSectionScene::SnapTarget>& snaps)
{
    if (!project || int(outline.size()) < DrawPrismTool::minimumvertices)
        return nullptr;
    const DrawnPrism shape = DrawnPrism::of(mapping(), outline);
    auto* prism = new PolygonPrismItem(project);
    std::vector<QColor> used;
    for (const MassItem* body : project->bodies())
        used.push_back(body->getColor());
    const QColor color = bodypalette::next(used);
    Project* p = project;
    const bool linking = std::any_of(snaps.begin(), snaps.end(),
        [](const CrossSectionScene::SnapTarget& t) { return t.prism != nullptr; });
    // The prism and its links to those it was drawn along are one step.
    if (linking)
        p->undoStack()->beginMacro(QString());
    const bool made = p->createBody(prism, [this, prism, p, color, &shape]() {
        // Given inside the creation: a change of a body outside a step would leave no step
        // that is the saved state.
        prism->setCenter(shape.axis);
        prism->setAzimuth(shape.azimuth);
        prism->setVertices(shape.vertices);
        prism->setColor(color);
        EditPolygonPrismItemUI editor(this, prism, p);
        editor.setModal(true);
        editor.exec();
        // The user drew the prism: a cancelled editor leaves it as drawn, and undo takes it.
        return true;
    });
    if (linking) {
        if (made) {
            Project::BodyEdit step(p, prism, QString());
            for (size_t k = 0; k < snaps.size() && k < outline.size(); ++k)
                if (snaps[k].prism && p->indexOfBody(snaps[k].prism) >= 0)
                    scene.linkToTarget(prism, int(k), snaps[k]);
        }
        p->undoStack()->endMacro();
        // Named as the addition it holds.
        const int last = p->undoStack()->count() - 1;
        if (made && last >= 0 && p->undoStack()->command(last)->childCount() > 0)
            const_cast<QUndoCommand*>(p->undoStack()->command(last))
                ->setText(p->undoStack()->command(last)->child(0)->text());
    }
    return prism;
}

void CrossSection::closeWindow()
{
    // The window may be destroyed after the main window; a drag on it ends now.
    scene.endCanvasEdit();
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
    if (!p->isSaved() && Project::isSetUpByHand(*sectiondefinition) && !confirmClose()) {
        event->ignore();
        return;
    }
    scene.endCanvasEdit();
    // This window goes with the close; the step keeps the definition, and its undo opens a new
    // window for it.
    disconnectProject();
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

SectionMapping CrossSection::mapping() const
{
    return SectionMapping::of(*sectiondefinition, canvasWidth());
}

// Observation set.

void CrossSection::updateObservationSetCombo()
{
    if (!project)
        return;
    QSignalBlocker blocker(ui.obscombo);
    ui.obscombo->clear();
    ui.obscombo->addItem(QStringLiteral("[Select Observation Set]"));
    const std::vector<ObservationSet*> sets = project->observationSets();
    for (size_t i = 0; i < sets.size(); ++i) {
        ui.obscombo->addItem(sets[i]->getName());
        if (sets[i] == getObservationSet())
            ui.obscombo->setCurrentIndex(int(i) + 1);
    }
}

void CrossSection::setObservationSet(int index)
{
    if (!project)
        return;
    const std::vector<ObservationSet*>& sets = project->observationSets();
    if (index == 0)
        project->setSectionObservationSet(sectiondefinition.get(), nullptr);
    else if (index > 0 && index - 1 < int(sets.size()))
        project->setSectionObservationSet(sectiondefinition.get(), sets[size_t(index - 1)]);
    // The chooser shows the set in use, also when the choice was none to take.
    QSignalBlocker blocker(ui.obscombo);
    ui.obscombo->setCurrentIndex(std::max(0, getObservationSetIndex() + 1));
}

int CrossSection::getObservationSetIndex() const
{
    if (!project || !getObservationSet())
        return -1;
    return project->indexOfObservationSet(getObservationSet());
}

// End points and horizontal range.

void CrossSection::setEnd(int coordinate, double v)
{
    if (!project)
        return;
    const SectionDefinition& s = *sectiondefinition;
    std::array<double, 4> ends { s.x1, s.y1, s.x2, s.y2 };
    ends[size_t(coordinate)] = Units::displayToSiDistance(v);
    project->setSectionLine(sectiondefinition.get(), ends[0], ends[1], ends[2], ends[3]);
}

NumberSpinBox* CrossSection::endBox(int coordinate) const
{
    const std::array<NumberSpinBox*, 4> boxes { ui.x1, ui.y1, ui.x2, ui.y2 };
    return boxes[size_t(coordinate)];
}

void CrossSection::typedEnd(int coordinate, double v)
{
    const SectionDefinition& s = *sectiondefinition;
    std::array<double, 4> ends { s.x1, s.y1, s.x2, s.y2 };
    if (!typingends) {
        typedfrom = ends;
        typingends = true;
    }
    ends[size_t(coordinate)] = Units::displayToSiDistance(v);
    // A section whose ends meet has no direction to look along.
    if (ends[0] == ends[2] && ends[1] == ends[3]) {
        endBox(coordinate)
            ->setRefusal(QStringLiteral(
                "The two ends of a section must differ: this end stands on the other one."));
        return;
    }
    setEnd(coordinate, v);
}

void CrossSection::giveUpTypedEnd()
{
    // The line goes back to where it was before the typing began, which leaves no step.
    if (typingends && project)
        project->setSectionLine(
            sectiondefinition.get(), typedfrom[0], typedfrom[1], typedfrom[2], typedfrom[3]);
    typingends = false;
    for (int coordinate = 0; coordinate < 4; ++coordinate)
        endBox(coordinate)->setRefusal(QString());
    syncUI();
}

void CrossSection::setX1(double v)
{
    setEnd(0, v);
}

void CrossSection::setY1(double v)
{
    setEnd(1, v);
}

void CrossSection::setX2(double v)
{
    setEnd(2, v);
}

void CrossSection::setY2(double v)
{
    setEnd(3, v);
}

void CrossSection::automaticCheck()
{
    setAutomaticCrossBounds(ui.automaticcrossbounds->isChecked());
}

void CrossSection::setAutomaticCrossBounds(bool automatic)
{
    if (project)
        project->setSectionRange(sectiondefinition.get(), automatic);
    syncUI();
}

void CrossSection::syncUI()
{
    const SectionDefinition& s = *sectiondefinition;
    {
        QSignalBlocker blocker(ui.automaticcrossbounds);
        ui.automaticcrossbounds->setChecked(s.automaticcrossbounds);
    }
    // The boxes show two decimals; their rounding must not flow back into the stored end points,
    // or every project opening or change of units would move the section a little.
    const std::array<std::pair<NumberSpinBox*, double>, 4> boxes
        = { { { ui.x1, s.x1 }, { ui.y1, s.y1 }, { ui.x2, s.x2 }, { ui.y2, s.y2 } } };
    for (const auto& b : boxes) {
        QSignalBlocker blocker(b.first);
        b.first->setEnabled(!s.automaticcrossbounds);
        // The number the user is typing stays as typed (its cursor, its exponent); a new value
        // shows its start.
        const double shown = Units::siToDisplayDistance(b.second);
        if (b.first->textFromValue(shown) == b.first->textFromValue(b.first->value()))
            continue;
        b.first->setValue(shown);
        b.first->showStart();
    }
    QSignalBlocker blocker(ui.obscombo);
    ui.obscombo->setCurrentIndex(std::max(0, getObservationSetIndex() + 1));
}

void CrossSection::setView(const SectionView& view)
{
    if (project)
        project->setSectionView(sectiondefinition.get(), view);
}

void CrossSection::setRealZOffset(double v)
{
    SectionView view = sectiondefinition->view();
    view.zoffset = v;
    setView(view);
}

void CrossSection::scrollRealZOffset(int pixels)
{
    setView(sectionview::scrolledView(*sectiondefinition, canvasWidth(), pixels));
}

void CrossSection::zoomAt(QPointF p, double factor)
{
    setView(sectionview::zoomedView(*sectiondefinition, canvasWidth(), p, factor));
}

void CrossSection::panBy(QPointF pixels)
{
    setView(sectionview::pannedView(*sectiondefinition, canvasWidth(), pixels));
}

void CrossSection::fitAll()
{
    setView(
        sectionview::fitAllView(*sectiondefinition, canvasWidth(), getObservationSet(), fitmargin));
}

void CrossSection::setExaggeration(double e)
{
    setView(sectionview::exaggeratedView(*sectiondefinition, canvasWidth(), scene.height(), e));
}

void CrossSection::setColouring(BodyColouring colouring)
{
    if (project)
        project->setSectionColouring(sectiondefinition.get(), colouring);
}

void CrossSection::setLabels(BodyLabels labels)
{
    if (project)
        project->setSectionLabels(sectiondefinition.get(), labels);
}

const std::vector<double>& CrossSection::exaggerationChoices()
{
    static const std::vector<double> choices = { 1, 2, 5, 10, 20, 50 };
    return choices;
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

ProfileYAxis CrossSection::getYAxis() const
{
    const SectionDefinition& s = *sectiondefinition;
    return { s.yaxisautomatic, s.ylow, s.yhigh, s.ytick0, s.ytickinterval };
}

void CrossSection::setYValue(double ProfileYAxis::*value, double v)
{
    ProfileYAxis axis = getYAxis();
    axis.*value = v;
    if (project)
        project->setSectionYAxis(sectiondefinition.get(), axis);
}

void CrossSection::setYLow(double v)
{
    setYValue(&ProfileYAxis::low, v);
}

void CrossSection::setYHigh(double v)
{
    setYValue(&ProfileYAxis::high, v);
}

void CrossSection::setYTick0(double v)
{
    setYValue(&ProfileYAxis::tick0, v);
}

void CrossSection::setYTickInterval(double v)
{
    setYValue(&ProfileYAxis::tickinterval, v);
}

void CrossSection::setYAxisAutomatic(bool automatic)
{
    ProfileYAxis axis = getYAxis();
    axis.automatic = automatic;
    if (project)
        project->setSectionYAxis(sectiondefinition.get(), axis);
}

const std::vector<double>& CrossSection::projectObservationSet() const
{
    static const std::vector<double> none;
    return project ? project->sectionDistances(sectiondefinition.get()) : none;
}

void CrossSection::updateCrossSection()
{
    ProfileGraph* graph = ui.profilegraph;
    // The canvas is built before the form and may ask for an update before there is one.
    if (!graph)
        return;
    ObservationSet* set = getObservationSet();
    const SectionDefinition& s = *sectiondefinition;
    // While a drag has changed bodies, the stored columns are those of its start.
    const bool preview = set && set->isValid() && project && !project->previewedBodies().empty();
    graph->setPreview(preview);
    // The info box reads the set's rows by the graph's indices, which a preview does not keep.
    graph->setObservationSet(preview ? nullptr : set);
    if (preview) {
        updatePreview();
        scene.update();
        return;
    }
    previewkey.clear();
    previewrows = {};
    misfitsample = {};
    if (set && set->isValid()) {
        const int n = set->getSize();
        // One per point: the set keeps a row of effects for each. Into a list kept between
        // updates: a long line's fresh lists cost more in mapping memory than in copying.
        std::vector<double>& ymod = modelledscratch;
        set->offsetGravityEffects(ymod);
        ymod.resize(size_t(n));
        const std::vector<double>& xmod = projectObservationSet();
        if (xmod.size() != ymod.size())
            logline(QStringLiteral(
                "CrossSection::updateCrossSection(): xmod and ymod are different sizes."));
        graph->setUncertainties(set->uncertaintyList());
        graph->setModeledPoints(xmod, ymod);
        graph->setEmpiricalPoints(set->empGravityList());
        graph->setRegionalPoints(regionalValues(*set, n));
    } else {
        graph->setUncertainties({});
        graph->setModeledPoints({}, {});
        graph->setEmpiricalPoints({});
        graph->setRegionalPoints({});
    }
    graph->setXMinMax(shownMin(), shownMax());
    scene.setDistanceTickInterval(getZTickInterval());
    // Without data the automatic axis is the small one around zero, not the range the graph
    // last showed or started with (100 m/s^2); a manual axis, and one the data set, is stored.
    const ProfileYAxis axis = s.yaxisautomatic && !(set && set->isValid())
        ? profilerange::automaticYAxis({}, {})
        : getYAxis();
    graph->setAutomaticYTicks(s.yaxisautomatic);
    graph->setYMinMax(axis.low, axis.high);
    graph->setYTick0(axis.tick0);
    graph->setYTickInterval(axis.tickinterval);
    scene.update();
}

void CrossSection::updatePreview()
{
    ProfileGraph* graph = ui.profilegraph;
    const ObservationSet* set = getObservationSet();
    const SectionDefinition& s = *sectiondefinition;
    const std::vector<double>& distances = projectObservationSet();
    const std::vector<double> key = { double(quintptr(set)), double(set->getSize()), s.x1, s.y1,
        s.x2, s.y2, double(graph->width()), shownMin(), shownMax() };
    if (key != previewkey) {
        const int columns = graph->width() - panemargins::left - panemargins::right;
        previewrows = sectiongeometry::previewRows(distances, columns, shownMin(), shownMax());
        // Enough runs that a smooth line's misfit is estimated to well under a percent, few
        // enough that a large cloud's preview stays quick.
        constexpr int misfitstrata = 2048;
        misfitsample
            = stratifiedMisfitSample(previewrows.byposition, set->empGravityList(), misfitstrata);
        previewkey = key;
    }
    // Where a body changes the profile fastest, the measured points themselves: those nearest
    // each changed body along the section.
    constexpr int nearrows = 16;
    std::vector<int> rows = previewrows.rows;
    const std::vector<MassItem*>& items = project->bodies();
    const SectionMapping m = mapping();
    for (MassItem* item : project->previewedBodies()) {
        if (std::find(items.begin(), items.end(), item) == items.end())
            continue;
        const Point c = item->getCenter();
        sectiongeometry::appendRowsNear(
            distances, previewrows.byposition, m.along(c.x, c.y), nearrows, rows);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    // One computation for the rows drawn and the rows the misfit is estimated from.
    std::vector<int> computed;
    computed.reserve(rows.size() + misfitsample.rows.size());
    std::vector<int> sampled = misfitsample.rows;
    std::sort(sampled.begin(), sampled.end());
    std::set_union(
        rows.begin(), rows.end(), sampled.begin(), sampled.end(), std::back_inserter(computed));
    const std::vector<double> sums = set->previewSums(computed, project->previewedBodies());
    const double offset = project->getPreviewOffset();
    // A set with a regional sits on it, which no drag moves, instead of the offset.
    auto modelledAt = [&](int r) {
        const auto it = std::lower_bound(computed.begin(), computed.end(), r);
        return sums[size_t(it - computed.begin())]
            + (set->hasRegional() ? set->getRegionalEffect(r) : offset);
    };
    const std::vector<double>& measured = set->empGravityList();
    std::vector<double> x(rows.size());
    std::vector<double> ymod(rows.size());
    std::vector<double> emp(rows.size());
    std::vector<double> sigmas(set->hasUncertainties() ? rows.size() : 0);
    for (size_t k = 0; k < rows.size(); ++k) {
        const size_t r = size_t(rows[k]);
        x[k] = distances[r];
        ymod[k] = modelledAt(rows[k]);
        emp[k] = measured[r];
        if (!sigmas.empty())
            sigmas[k] = set->uncertainty(rows[k]);
    }
    // The rows drawn crowd around the changed bodies; the misfit comes from a sample that stands
    // for the whole line instead.
    std::vector<double> samplemeasured(misfitsample.rows.size());
    std::vector<double> samplemodelled(misfitsample.rows.size());
    for (size_t k = 0; k < misfitsample.rows.size(); ++k) {
        samplemeasured[k] = measured[size_t(misfitsample.rows[k])];
        samplemodelled[k] = modelledAt(misfitsample.rows[k]);
    }
    // The automatic axis follows the preview on screen; the document's follows at the release.
    std::vector<double> regional;
    if (set->hasRegional()) {
        regional.resize(rows.size());
        for (size_t k = 0; k < rows.size(); ++k)
            regional[k] = set->getRegionalEffect(rows[k]);
    }
    // The regional's dashed line is on the plot too.
    std::vector<double> shown = ymod;
    shown.insert(shown.end(), regional.begin(), regional.end());
    const ProfileYAxis axis = s.yaxisautomatic
        ? profilerange::automaticYAxis(measured, shown, set->uncertaintyList())
        : getYAxis();
    graph->setYMinMax(axis.low, axis.high);
    graph->setYTick0(axis.tick0);
    graph->setYTickInterval(axis.tickinterval);
    graph->setUncertainties(sigmas);
    graph->setModeledPoints(std::move(x), std::move(ymod));
    graph->setEmpiricalPoints(std::move(emp));
    graph->setRegionalPoints(regional);
    graph->setMisfit(weightedMisfitOf(samplemeasured, samplemodelled, misfitsample.weights));
}

bool CrossSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui.profilegraph && event->type() == QEvent::Resize)
        scene.setDistanceTickInterval(getZTickInterval());
    return QWidget::eventFilter(watched, event);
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

int CrossSection::canvasWidth() const
{
    // Read from the canvas at each call, so the mappings follow at once when paintPicture gives
    // the canvas another size.
    return scene.geometry().width();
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

// Y-axis options, pictures and the profile menu.

void CrossSection::openYAxisDialog()
{
    YAxisUI dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ProfileYAxis chosen = dialog.getYAxis();
    ProfileYAxis axis = getYAxis();
    if (chosen.automatic)
        axis.automatic = true;
    else
        axis = profilerange::manualYAxis(
            axis, chosen.low, chosen.high, chosen.tick0, chosen.tickinterval);
    if (project)
        project->setSectionYAxis(sectiondefinition.get(), axis);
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
    const int graphheight
        = bothpanes ? int(std::lround(double(panes) * graph->height() / std::max(1, shown))) : 0;
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    const QString title
        = getObservationSet() ? getObservationSet()->getName() : QStringLiteral("Section");
    painter.drawText(QRect(panemargins::left, 0, w - panemargins::left, picturetitle),
        Qt::AlignLeft | Qt::AlignVCenter, title);

    // The panes are drawn at the picture's size: both are given it for the moment, so that
    // their mappings and tick spacings follow it, and are put back at once.
    const QRect graphgeometry = graph->geometry();
    const QRect scenegeometry = scene.geometry();
    graph->resize(w, std::max(1, graphheight));
    scene.resize(w, panes - graphheight);
    painter.setFont(graph->font());
    if (bothpanes) {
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
    const QString title
        = getObservationSet() ? getObservationSet()->getName() : QStringLiteral("Section");
    return picturewriter::write(
        file, size, title, [&](QPainter& painter) { paintPicture(painter, bothpanes, size); });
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
    ObservationSet* set = getObservationSet();
    if (!project || !set || anchorindex < 0 || anchorindex >= set->getSize())
        return;
    project->setOffsetType(Project::ANCHOR);
    project->setOffsetAnchor(set, anchorindex);
}
