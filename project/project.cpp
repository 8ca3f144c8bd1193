#include "project/project.h"
#include "model/displayname.h"
#include "model/filewriting.h"
#include "model/logsink.h"
#include "model/massitem.h"
#include "model/memorybudget.h"
#include "model/polygonprismitem.h"
#include "model/progresssink.h"
#include "model/readresult.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/bodylistcommand.h"
#include "project/bodystatecommand.h"
#include "project/densityfit.h"
#include "project/earthfieldcommand.h"
#include "project/gravityoffset.h"
#include "project/movebodycommand.h"
#include "project/observationsetlistcommand.h"
#include "project/offsetcommand.h"
#include "project/projectfile.h"
#include "project/projectmodel.h"
#include "project/referencedensitycommand.h"
#include "project/regionalcommand.h"
#include "project/sectioncommand.h"
#include "project/sectiongeometry.h"
#include "project/sectionlistcommand.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// The sets a project keeps of the lines of one survey file, read from one reading of the file
// when it opens: a file of 100 000 lines is read once, not once for each of its sets.
class LineSetReadings
{
public:
    explicit LineSetReadings(const std::vector<ObservationSetRecord>& records)
    {
        for (const ObservationSetRecord& record : records) {
            const QString k = key(record);
            if (!k.isEmpty())
                ++counts[k];
        }
    }
    LineSetReadings(const LineSetReadings&) = delete;
    LineSetReadings& operator=(const LineSetReadings&) = delete;
    ~LineSetReadings()
    {
        for (const QHash<QString, ObservationSet*>& sets : qAsConst(readings))
            qDeleteAll(sets);
    }

    // The set of the record's line from the reading of its file, or null for a record read on
    // its own (the only one of its file, or a line the file no longer holds).
    ObservationSet* take(const ObservationSetRecord& record, ModelDocument* document)
    {
        const QString k = key(record);
        if (k.isEmpty() || counts.value(k) < 2)
            return nullptr;
        auto it = readings.find(k);
        if (it == readings.end()) {
            ImportRecipe all = *record.recipe;
            all.lineValue.clear();
            QHash<QString, ObservationSet*> sets;
            for (ObservationSet* set :
                ObservationSet::importEachLine(record.source, nullptr, all, document)) {
                if (set->lastRead().refused || sets.contains(set->importRecipe()->lineValue))
                    delete set;
                else
                    sets.insert(set->importRecipe()->lineValue, set);
            }
            it = readings.insert(k, sets);
        }
        return it->take(record.recipe->lineValue);
    }

private:
    // The file and the recipe but its line; empty for a record that is not one line of a file.
    static QString key(const ObservationSetRecord& record)
    {
        const std::optional<ImportRecipe>& r = record.recipe;
        if (record.isUnread() || !r || r->lineColumn < 0 || r->lineValue.isEmpty())
            return QString();
        return QStringList { record.source, QString::number(r->delimiter),
            QString::number(r->headerLines), QString::number(r->decimalComma),
            r->commentPrefixes.join(QLatin1Char('\n')), QString::number(r->xColumn),
            QString::number(r->yColumn), QString::number(r->zColumn),
            QString::number(r->valueColumn), QString::number(r->lineColumn),
            r->noDataMarkers.join(QLatin1Char('\n')), QString::number(r->gravityUnit),
            QString::number(r->distanceUnit), QString::number(r->stationColumn),
            QString::number(r->zUnit()), QString::number(r->uncertaintyColumn),
            QString::number(r->uncertainty, 'g', 17) }
            .join(QLatin1Char('\t'));
    }

    QHash<QString, int> counts;
    QHash<QString, QHash<QString, ObservationSet*>> readings;
};

// A set's points, values and rows of effects.
qint64 setBytes(const ObservationSet* set)
{
    qint64 bytes = 512 + qint64(set->getSize()) * qint64(sizeof(Point) + sizeof(double))
        + qint64(set->uncertaintyList().size() * sizeof(double));
    for (const std::vector<double>& row : set->gravityEffects())
        bytes += qint64(sizeof(row) + row.capacity() * sizeof(double));
    return bytes;
}

// What a step of the history keeps in memory: the bodies and sets it owns while they are out of
// the model, the copies of bodies it gives back; a little for the rest.
qint64 stepBytes(const QUndoCommand* step)
{
    qint64 bytes = 256;
    if (const auto* list = dynamic_cast<const BodyListCommand*>(step)) {
        if (const MassItem* body = list->heldBody())
            bytes += body->getMemoryBytes();
    } else if (const auto* sets = dynamic_cast<const ObservationSetListCommand*>(step)) {
        if (const ObservationSet* set = sets->heldSet())
            bytes += setBytes(set);
    } else if (const auto* states = dynamic_cast<const BodyStateCommand*>(step)) {
        for (const MassItem* state : states->heldStates())
            bytes += state->getMemoryBytes();
    }
    for (int i = 0; i < step->childCount(); ++i)
        bytes += stepBytes(step->child(i));
    return bytes;
}

// Lets go of what the step keeps; reached by an undo, it then does nothing and leaves the stack.
void dropStep(QUndoCommand* step)
{
    if (auto* list = dynamic_cast<BodyListCommand*>(step))
        list->drop();
    else if (auto* sets = dynamic_cast<ObservationSetListCommand*>(step))
        sets->drop();
    else if (auto* states = dynamic_cast<BodyStateCommand*>(step))
        states->drop();
    for (int i = 0; i < step->childCount(); ++i)
        dropStep(const_cast<QUndoCommand*>(step->child(i)));
    step->setObsolete(true);
}

// Index of an element by pointer identity, or -1.
template <class T> int indexIn(const std::vector<T*>& list, const T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : int(it - list.begin());
}

}

Project::Project(QObject* parent)
    : QObject(parent)
{
    // Undoing back to the saved project clears the mark of unsaved work.
    connect(&undostack, &QUndoStack::cleanChanged, this, &Project::showSaved);
    connect(&undostack, &QUndoStack::indexChanged, this, [this]() { boundHistory(); });
    calculateGravityOffset();
}

Project::~Project()
{
    clear();
}

int Project::indexOfBody(const MassItem* body) const
{
    // Every setter of a body asks for its row; a search of the list would make opening a project
    // of n bodies take n^2 steps. The map is rebuilt after an insertion or removal in the middle.
    if (bodyindex.size() != massitems.size()) {
        bodyindex.clear();
        bodyindex.reserve(massitems.size());
        for (size_t i = 0; i < massitems.size(); ++i)
            bodyindex.emplace(massitems[i], int(i));
    }
    const auto it = bodyindex.find(body);
    return it == bodyindex.end() ? -1 : it->second;
}

int Project::indexOfObservationSet(const ObservationSet* set) const
{
    return indexIn(observationsets, set);
}

ObservationSet* Project::observationSetForFile(const QString& file) const
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    if (canonical.isEmpty())
        return nullptr;
    for (ObservationSet* set : observationsets) {
        if (QFileInfo(set->getSourceFile()).canonicalFilePath() == canonical)
            return set;
    }
    return nullptr;
}

// The history.

void Project::setHistoryBudget(qint64 bytes)
{
    historybudget = bytes;
    boundHistory();
}

void Project::boundHistory()
{
    const int count = undostack.count();
    const int index = undostack.index();
    // The newest steps that fit in the budget are kept, and always the last step done; every
    // step done below them is dropped. A step undone is never dropped: it is a redo.
    qint64 total = 0;
    int keep = count;
    for (int i = count - 1; i >= 0; --i) {
        const QUndoCommand* step = undostack.command(i);
        if (step->isObsolete())
            break;
        total += stepBytes(step);
        if (total > historybudget && i < index - 1)
            break;
        keep = i;
    }
    int dropped = 0;
    for (int i = 0; i < keep && i < index; ++i) {
        auto* step = const_cast<QUndoCommand*>(undostack.command(i));
        if (step->isObsolete())
            continue;
        dropStep(step);
        step->setText(QStringLiteral("(dropped) ") + step->text());
        ++dropped;
    }
    if (dropped == 0)
        return;
    // The saved state among the dropped steps can no longer be reached by undoing.
    if (undostack.cleanIndex() >= 0 && undostack.cleanIndex() < keep)
        undostack.resetClean();
    constexpr qint64 mb = 1024 * 1024;
    logline(QStringLiteral("Oldest undo steps dropped to stay within %1")
                .arg(historybudget >= mb ? QStringLiteral("%1 MB").arg(historybudget / mb)
                                         : QStringLiteral("%1 bytes").arg(historybudget)));
}

// Saved state.

void Project::setSaved(bool s)
{
    // A change outside the stack (units, section settings, a reload) leaves no state on the
    // stack that equals the saved file. Inside a command or a recorded edit, what the views
    // report is part of that step.
    if (s)
        undostack.setClean();
    else if (commanddepth == 0 && !pendingedit)
        undostack.resetClean();
    showSaved(s);
}

void Project::showSaved(bool s)
{
    const bool changed = saved != s;
    saved = s;
    if (changed)
        emit savedChanged(saved);
}

void Project::setPath(const QString& file)
{
    currentprojectfile = file;
    if (!file.isEmpty()) {
        // Relative paths of observation and point files are resolved in the project's folder.
        if (!QDir::setCurrent(QFileInfo(file).absoluteDir().absolutePath()))
            logline(QStringLiteral("QDir failed to change the current directory."));
    }
    emit pathChanged(file);
}

Project::CommandScope::CommandScope(Project* project)
    : project(project)
{
    ++project->commanddepth;
}

Project::CommandScope::~CommandScope()
{
    --project->commanddepth;
}

// Body edits.

Project::BodyEdit::BodyEdit(Project* project, MassItem* body, const QString& text)
    : project(project)
{
    if (project)
        project->beginBodyEdit(body, text);
}

Project::BodyEdit::~BodyEdit()
{
    if (project)
        project->endBodyEdit();
}

QString Project::bodyLabel(const MassItem* body)
{
    if (!body->getName().isEmpty())
        return DisplayName::cut(body->getName(), DisplayName::listlimit);
    return bodyKindLabel(body->kind());
}

void Project::beginBodyEdit(MassItem* body, const QString& text)
{
    if (bodyeditdepth++ == 0 && commanddepth == 0) {
        pendingedit = new BodyStateCommand(this, QString());
        // An undo in the middle of a drag would change what the step records.
        emit bodyEditRecording(true);
    }
    if (!pendingedit)
        return;
    pendingedit->addBody(body);
    // A text that names its body waits for the body.
    const bool named = text.contains(QLatin1String("%1"));
    if (pendingedit->text().isEmpty() && !text.isEmpty() && (body || !named))
        pendingedit->setText(named ? text.arg(bodyLabel(body)) : text);
}

void Project::endBodyEdit()
{
    if (bodyeditdepth == 0 || --bodyeditdepth > 0 || !pendingedit)
        return;
    BodyStateCommand* edit = pendingedit;
    pendingedit = nullptr;
    emit bodyEditRecording(false);
    if (edit->takeAfter()) {
        undostack.push(edit);
        return;
    }
    delete edit;
    // The setters ran but left everything as it was.
    showSaved(undostack.isClean());
}

void Project::editBodies(
    const QList<MassItem*>& bodies, const QString& text, const std::function<void()>& change)
{
    beginBodyEdit(nullptr, text);
    for (MassItem* body : bodies)
        beginBodyEdit(body, QString());
    change();
    for (int i = 0; i <= bodies.size(); ++i)
        endBodyEdit();
}

// Recalculation.

void Project::recalculate()
{
    calculateGravityOffset();
    updateSections();
    emit effectsChanged();
}

void Project::refreshViews()
{
    updateSections();
    emit viewsChanged();
}

void Project::displayUnitsChanged()
{
    updateSections();
    emit viewsChanged();
    // The units are part of the project file, so even an unchanged choice is a change to save.
    markUnsaved();
}

void Project::massItemAboutToChange(MassItem* item)
{
    if (pendingedit && commanddepth == 0)
        pendingedit->addBody(item);
}

void Project::massItemChanged(MassItem* item)
{
    if (holdrecalculation) {
        heldchanges.push_back(item);
        return;
    }
    if (interactiveedits > 0) {
        previewMassItemChange(item);
        return;
    }
    const int i = indexOfBody(item);
    if (i >= 0) {
        for (ObservationSet* set : observationsets)
            set->calculateGravityEffect(i);
        recalculate();
        emit bodyChanged(i);
    }
    markUnsaved();
}

void Project::massItemNameChanged(MassItem* item)
{
    const int i = indexOfBody(item);
    if (i >= 0) {
        emit appearanceChanged();
        emit bodyChanged(i);
    }
    markUnsaved();
}

void Project::beginInteractiveEdit()
{
    if (interactiveedits++ == 0) {
        previewoffset = gravityoffset;
        // Everything from the press to the release is one step, however many moves it had.
        beginBodyEdit(nullptr, QString());
    }
}

void Project::endInteractiveEdit()
{
    if (interactiveedits == 0 || --interactiveedits > 0)
        return;
    std::vector<MassItem*> changed;
    changed.swap(previewedbodies);
    // The same steps as a change made at once, so that the numbers are the same to the bit. A
    // body removed during the edit is no longer in the list and needs nothing.
    for (MassItem* item : changed) {
        const int i = indexOfBody(item);
        if (i >= 0) {
            for (ObservationSet* set : observationsets)
                set->calculateGravityEffect(i);
        }
    }
    if (!changed.empty())
        recalculate();
    // Closed after the exact numbers are in, so that they belong to the step.
    endBodyEdit();
    pushPendingSections();
}

void Project::previewMassItemChange(MassItem* item)
{
    const int i = indexOfBody(item);
    if (i >= 0) {
        if (std::find(previewedbodies.begin(), previewedbodies.end(), item)
            == previewedbodies.end())
            previewedbodies.push_back(item);
        previewoffset = estimatePreviewOffset();
        // Stored columns, tables and the offset keep the exact state of the edit's start.
        emit previewChanged();
        emit bodyChanged(i);
    }
    markUnsaved();
}

double Project::estimatePreviewOffset() const
{
    switch (offsettype) {
    case BESTFIT: {
        // The best fit moves against the mean change of the modelled values over the measured
        // points; a sample of each set, weighted by the set's measured points, estimates it.
        constexpr int samples = 256;
        double shift = 0;
        double weight = 0;
        for (ObservationSet* set : observationsets) {
            if (!set->isUsedInBestFit() || set->hasRegional())
                continue;
            int measured = 0;
            const double change = set->previewMeanChange(previewedbodies, samples, measured);
            shift += change * measured;
            weight += measured;
        }
        return weight > 0 ? gravityoffset - shift / weight : gravityoffset;
    }
    case ANCHOR: {
        if (!offsetanchorset || offsetanchorindex < 0
            || offsetanchorindex >= offsetanchorset->getSize())
            return gravityoffset;
        const std::vector<double> sum
            = offsetanchorset->previewSums({ offsetanchorindex }, previewedbodies);
        return anchorOffset(offsetanchorset->empGravityList()[size_t(offsetanchorindex)], sum[0])
            .value_or(0);
    }
    case MANUAL:
        return manualoffset;
    }
    return gravityoffset;
}

QString Project::unreadSetReason()
{
    return QStringLiteral(
        "its record in the project file could not be read, and is kept as it was");
}

// Bodies.

void Project::addMassItem(MassItem* item)
{
    keptlines.forget(item);
    item->setReferenceDensity(referencedensity);
    const int n = int(massitems.size());
    emit bodyAboutToBeInserted(n);
    massitems.push_back(item);
    if (bodyindex.size() + 1 == massitems.size())
        bodyindex.emplace(item, n);
    emit bodyInserted(n);
    for (ObservationSet* set : observationsets)
        set->addMassItemGravityEffect(n);
    emit columnsChanged();
    markUnsaved();
}

void Project::insertMassItem(int index, MassItem* item)
{
    // A body given back by a step takes the reference in force now.
    item->setReferenceDensity(referencedensity);
    emit bodyAboutToBeInserted(index);
    massitems.insert(massitems.begin() + index, item);
    bodyindex.clear();
    emit bodyInserted(index);
    // One new column is enough to keep every row aligned with the body list.
    for (ObservationSet* set : observationsets)
        set->addMassItemGravityEffect(index);
    recalculate();
    markUnsaved();
}

MassItem* Project::takeMassItem(int index)
{
    MassItem* item = massitems[size_t(index)];
    emit bodyAboutToBeRemoved(index);
    massitems.erase(massitems.begin() + index);
    bodyindex.clear();
    emit bodyRemoved(index);
    for (ObservationSet* set : observationsets)
        set->removeMassItemGravityEffect(index);
    // Every view now draws from the updated list, so nothing points to the body any more.
    recalculate();
    markUnsaved();
    return item;
}

void Project::swapMassItems(int index)
{
    std::swap(massitems[size_t(index)], massitems[size_t(index) + 1]);
    bodyindex.clear();
    for (ObservationSet* set : observationsets)
        set->calculateGravityEffects();
    recalculate();
    emit bodyChanged(index);
    emit bodyChanged(index + 1);
    markUnsaved();
}

bool Project::createBody(MassItem* body, const std::function<bool()>& edit)
{
    const bool wassaved = saved;
    bool kept = true;
    {
        // What the editor sets is part of the new body, not a step of its own.
        CommandScope scope(this);
        addMassItem(body);
        if (edit)
            kept = edit();
        if (!kept)
            delete takeMassItem(int(massitems.size()) - 1);
    }
    if (!kept) {
        // The body was never there as far as the file is concerned.
        showSaved(wassaved);
        return false;
    }
    undostack.push(new BodyListCommand(this, body, int(massitems.size()) - 1,
        BodyListCommand::Insert, QStringLiteral("Add %1").arg(bodyLabel(body)), true));
    return true;
}

void Project::removeBody(int i)
{
    if (i < 0 || i >= int(massitems.size()))
        return;
    MassItem* body = massitems[size_t(i)];
    const QString text = QStringLiteral("Remove %1").arg(bodyLabel(body));
    // A prism that shares vertices leaves its neighbours first, in the same step, so that no
    // prism in the model links to one outside it.
    auto* prism
        = body->kind() == BodyKind::PolygonPrism ? static_cast<PolygonPrismItem*>(body) : nullptr;
    const bool linked = prism && !prism->vertexLinks().empty();
    if (linked) {
        undostack.beginMacro(text);
        BodyEdit step(this, prism, text);
        prism->unlinkAll();
    }
    // The command keeps the body, so that undoing brings it back.
    undostack.push(new BodyListCommand(this, body, i, BodyListCommand::Remove, text));
    if (linked)
        undostack.endMacro();
}

void Project::moveBodyUp(int i)
{
    if (i <= 0 || i >= int(massitems.size()))
        return;
    undostack.push(new MoveBodyCommand(
        this, i - 1, QStringLiteral("Move %1 Up").arg(bodyLabel(massitems[size_t(i)]))));
}

void Project::moveBodyDown(int i)
{
    if (i < 0 || i >= int(massitems.size()) - 1)
        return;
    undostack.push(new MoveBodyCommand(
        this, i, QStringLiteral("Move %1 Down").arg(bodyLabel(massitems[size_t(i)]))));
}

void Project::duplicateBody(int i)
{
    if (i < 0 || i >= int(massitems.size()))
        return;
    MassItem* original = massitems[size_t(i)];
    MassItem* copy = original->clone();
    keptlines.forget(copy);
    // No prism links to the copy.
    if (copy->kind() == BodyKind::PolygonPrism)
        static_cast<PolygonPrismItem*>(copy)->forgetLinks();
    // Told apart from the original in every list; an unnamed body stays unnamed. Named inside a
    // scope of the step, which the history records, not as a change of its own.
    if (!copy->getName().isEmpty()) {
        CommandScope scope(this);
        copy->setName(copy->getName() + QStringLiteral(" copy"));
    }
    undostack.push(new BodyListCommand(this, copy, i + 1, BodyListCommand::Insert,
        QStringLiteral("Duplicate %1").arg(bodyLabel(original))));
}

void Project::setBodyActive(MassItem* body, bool active)
{
    BodyEdit step(
        this, body, active ? QStringLiteral("Activate %1") : QStringLiteral("Deactivate %1"));
    body->setActive(active);
}

void Project::setBodyVisible(MassItem* body, bool visible)
{
    BodyEdit step(this, body, visible ? QStringLiteral("Show %1") : QStringLiteral("Hide %1"));
    body->setVisible(visible);
}

void Project::setBodyColor(MassItem* body, const QColor& color)
{
    BodyEdit step(this, body, QStringLiteral("Change Color of %1"));
    body->setColor(color);
}

void Project::applyFittedValues(
    const QList<MassItem*>& bodies, const std::vector<double>& values, std::optional<double> offset)
{
    // One step: the bodies' new values, and the offset when the fit gives one.
    const QString text = QStringLiteral("Fit Densities");
    undostack.beginMacro(text);
    editBodies(bodies, text, [&]() { setFittedValues(bodies, values); });
    if (offset) {
        OffsetSettings after = offsetSettings();
        after.type = MANUAL;
        after.manualoffset = *offset;
        changeOffsetSettings(after, false);
    }
    undostack.endMacro();
}

void Project::applyFittedValues(const QList<MassItem*>& bodies, const std::vector<double>& values,
    std::optional<double> offset, const std::vector<FittedRegional>& regionals)
{
    if (regionals.empty()) {
        applyFittedValues(bodies, values, offset);
        return;
    }
    const QString text = QStringLiteral("Fit Densities");
    undostack.beginMacro(text);
    // The regionals first: the offset a best fit then computes leaves their sets out.
    for (const FittedRegional& fitted : regionals) {
        if (!fitted.set || !fitted.set->hasRegional())
            continue;
        Regional after = *fitted.set->getRegional();
        after.coefficients = fitted.coefficients;
        after.order = int(after.coefficients.size()) - 1;
        setRegional(fitted.set, after);
    }
    applyFittedValues(bodies, values, offset);
    undostack.endMacro();
}

void Project::setFittedValues(const QList<MassItem*>& bodies, const std::vector<double>& values)
{
    // Each setter reports its body; the columns, the offset and the views are redone once, after
    // every body has its value.
    holdrecalculation = true;
    for (int j = 0; j < bodies.size() && j < int(values.size()); ++j) {
        if (indexOfBody(bodies[j]) >= 0)
            bodies[j]->setFittedValue(values[size_t(j)]);
    }
    holdrecalculation = false;
    std::vector<MassItem*> changed;
    changed.swap(heldchanges);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (MassItem* item : changed) {
        const int i = indexOfBody(item);
        if (i < 0)
            continue;
        for (ObservationSet* set : observationsets)
            set->calculateGravityEffect(i);
        emit bodyChanged(i);
    }
    calculateGravityOffset();
    updateSections();
    emit viewsChanged();
    markUnsaved();
}

// Observation sets.

void Project::addObservationSet(ObservationSet* set)
{
    keptlines.forget(set);
    observationsets.push_back(set);
    emit observationSetInserted(set, int(observationsets.size()) - 1);
    if (addingsets)
        return;
    // The new measurements enter the best fit; every view shows the new offset at once.
    calculateGravityOffset();
    updateSections();
    emit viewsChanged();
    markUnsaved();
}

void Project::addObservationSetStep(ObservationSet* set)
{
    {
        CommandScope scope(this);
        addObservationSet(set);
    }
    undostack.push(new ObservationSetListCommand(this, set, ObservationSetListCommand::Insert,
        QStringLiteral("Add Observation Set %1")
            .arg(DisplayName::cut(set->label(), DisplayName::listlimit))));
}

void Project::addObservationSetsStep(const std::vector<ObservationSet*>& sets, const QString& text)
{
    undostack.beginMacro(text);
    for (ObservationSet* set : sets) {
        {
            CommandScope scope(this);
            addingsets = set != sets.back();
            addObservationSet(set);
        }
        undostack.push(new ObservationSetListCommand(this, set, ObservationSetListCommand::Insert,
            QStringLiteral("Add Observation Set %1")
                .arg(DisplayName::cut(set->label(), DisplayName::listlimit))));
    }
    addingsets = false;
    undostack.endMacro();
}

void Project::removeObservationSet(ObservationSet* set)
{
    if (indexOfObservationSet(set) < 0)
        return;
    // The command keeps the set, and the anchor, so that undoing brings both back.
    undostack.push(new ObservationSetListCommand(this, set, ObservationSetListCommand::Remove,
        QStringLiteral("Remove Observation Set %1")
            .arg(DisplayName::cut(set->label(), DisplayName::listlimit))));
}

void Project::insertObservationSet(int index, ObservationSet* set)
{
    observationsets.insert(observationsets.begin() + index, set);
    // The body list may have changed since the set left; its columns follow it.
    set->calculateGravityEffects();
    emit observationSetInserted(set, index);
    calculateGravityOffset();
    updateSections();
    emit viewsChanged();
    markUnsaved();
}

void Project::takeObservationSet(ObservationSet* set)
{
    emit observationSetAboutToBeRemoved(set);
    observationsets.erase(std::find(observationsets.begin(), observationsets.end(), set));
    if (set == offsetanchorset)
        offsetanchorset = nullptr;
    releaseSet(set);
    emit observationSetTaken(set);
    // Without the set's measurements the best fit changes; nothing may show the old one.
    calculateGravityOffset();
    updateSections();
    emit viewsChanged();
    markUnsaved();
}

void Project::releaseSet(const ObservationSet* set)
{
    // Every section lets go of the set: those of the list, the closed ones and the windows' own.
    auto release = [set](SectionDefinition& s) {
        if (s.observationset == set)
            s.observationset = nullptr;
    };
    for (const auto& section : sectionlist)
        release(*section);
    for (const auto& section : closedsections)
        release(*section);
    for (const auto& w : detachedsections)
        if (auto section = w.lock())
            release(*section);
}

void Project::reloadObservationSet(ObservationSet* set)
{
    if (!set)
        return;
    // Its record is not known (its units, say): a reading would give it units it did not have.
    if (isUnread(set)) {
        logline(QStringLiteral("%1: %2.").arg(set->label(), unreadSetReason()));
        return;
    }
    // A reading the user stopped leaves the set and the project as they were.
    if (set->initializeFromFile(set->getSourceFile()).cancelled)
        return;
    set->calculateGravityEffects();
    emit observationSetChanged(set);
    recalculate();
    markUnsaved();
}

ReadResult Project::locateObservationSet(ObservationSet* set, const QString& file)
{
    if (isUnread(set))
        return ReadResult::refusal(unreadSetReason(), false);
    const ReadResult result = set->locate(file);
    emit observationSetChanged(set);
    if (!result.refused) {
        calculateGravityOffset();
        updateSections();
        emit viewsChanged();
        markUnsaved();
    }
    return result;
}

ReadResult Project::locateDataFile(MassItem* body, const QString& file)
{
    const QString old = body->getDataFile();
    const ReadResult result = body->setDataFile(file);
    if (result.refused) {
        body->renameDataFile(old);
        return result;
    }
    massItemChanged(body);
    markUnsaved();
    return result;
}

void Project::calculateObservationSetGravityEffects(ObservationSet* set)
{
    if (set) {
        set->calculateGravityEffects();
        emit columnsChanged();
    }
}

void Project::setUsedInBestFit(ObservationSet* set, bool use)
{
    if (!set || set->isUsedInBestFit() == use)
        return;
    const QString name = DisplayName::cut(set->label(), DisplayName::listlimit);
    undostack.push(new BestFitSwitchCommand(this, set, use,
        use ? QStringLiteral("Use %1 in Best Fit").arg(name)
            : QStringLiteral("Leave %1 out of Best Fit").arg(name)));
}

void Project::setRegional(ObservationSet* set, const std::optional<Regional>& regional)
{
    if (!set || set->getRegional() == regional)
        return;
    const QString name = DisplayName::cut(set->label(), DisplayName::listlimit);
    undostack.push(new RegionalCommand(this, set, set->getRegional(), regional,
        regional ? QStringLiteral("Change Regional of %1").arg(name)
                 : QStringLiteral("Remove Regional of %1").arg(name)));
}

void Project::applyRegional(ObservationSet* set, const std::optional<Regional>& regional)
{
    if (!set)
        return;
    set->setRegional(regional);
    emit observationSetChanged(set);
    calculateGravityOffset();
    updateSections();
    emit viewsChanged();
    markUnsaved();
}

void Project::applyUsedInBestFit(ObservationSet* set, bool use)
{
    if (!set)
        return;
    set->setUsedInBestFit(use);
    emit observationSetChanged(set);
    calculateGravityOffset();
    updateSections();
    emit viewsChanged();
    markUnsaved();
}

// Sections.

SectionDefinition* Project::addSection(const SectionDefinition& settings)
{
    sectionlist.push_back(std::make_shared<SectionDefinition>(settings));
    SectionDefinition* section = sectionlist.back().get();
    if (section->observationset && indexOfObservationSet(section->observationset) < 0)
        section->observationset = nullptr;
    updateSection(*section);
    keptlines.forget(section);
    emit sectionInserted(section);
    return section;
}

std::shared_ptr<const SectionDefinition> Project::detachedSection()
{
    detachedsections.erase(
        std::remove_if(detachedsections.begin(), detachedsections.end(),
            [](const std::weak_ptr<SectionDefinition>& s) { return s.expired(); }),
        detachedsections.end());
    auto section = std::make_shared<SectionDefinition>();
    detachedsections.push_back(section);
    updateSection(*section);
    return section;
}

std::shared_ptr<SectionDefinition> Project::editableSection(const SectionDefinition* section) const
{
    if (!section)
        return nullptr;
    if (auto shared = sectionShared(section))
        return shared;
    for (const auto& s : closedsections)
        if (s.get() == section)
            return s;
    for (const auto& w : detachedsections)
        if (auto s = w.lock(); s.get() == section)
            return s;
    return nullptr;
}

void Project::changeSection(const SectionDefinition* section, int kind, const QString& text,
    const std::function<void(SectionDefinition&)>& change)
{
    const std::shared_ptr<SectionDefinition> s = editableSection(section);
    if (!s)
        return;
    const SectionDefinition before = *s;
    change(*s);
    // The automatic axis follows the set's values alone: a new line, bounds or view leave it,
    // and a section end dragged over a long survey need not sum its values at every move.
    updateSection(*s, kind == SectionCommand::Set || kind == SectionCommand::YAxis);
    if (*s == before)
        return;
    // Only a section of the file is part of the history and of the saved state.
    if (indexOfSection(s.get()) >= 0 && commanddepth == 0) {
        if (interactiveedits > 0) {
            // One step for each section, named after its last change (a drag's move, not the
            // bounds it switched off on the way).
            auto pending = std::find_if(pendingsections.begin(), pendingsections.end(),
                [&s](const PendingSection& p) { return p.section == s; });
            if (pending == pendingsections.end())
                pendingsections.push_back({ s, before, kind, text.arg(sectionLabel(before)) });
            else {
                pending->kind = kind;
                pending->text = text.arg(sectionLabel(pending->before));
            }
            showSaved(false);
        } else {
            undostack.push(new SectionCommand(
                this, s, before, *s, SectionCommand::Kind(kind), text.arg(sectionLabel(before))));
        }
    }
    emit sectionChanged(s.get());
}

void Project::pushPendingSections()
{
    if (pendingsections.empty())
        return;
    std::vector<PendingSection> pending;
    pending.swap(pendingsections);
    for (PendingSection& p : pending) {
        if (indexOfSection(p.section.get()) < 0 || *p.section == p.before)
            continue;
        undostack.push(new SectionCommand(
            this, p.section, p.before, *p.section, SectionCommand::Kind(p.kind), p.text, false));
    }
    showSaved(undostack.isClean());
}

void Project::setSectionLine(
    const SectionDefinition* section, double x1, double y1, double x2, double y2)
{
    changeSection(section, SectionCommand::Line, QStringLiteral("Move Section %1"),
        [&](SectionDefinition& s) {
            s.x1 = x1;
            s.y1 = y1;
            s.x2 = x2;
            s.y2 = y2;
        });
}

void Project::setSectionRange(const SectionDefinition* section, bool automatic)
{
    changeSection(section, SectionCommand::Range,
        automatic ? QStringLiteral("Automatic Bounds of Section %1")
                  : QStringLiteral("Bounds by Hand of Section %1"),
        [&](SectionDefinition& s) { s.automaticcrossbounds = automatic; });
}

void Project::setSectionView(const SectionDefinition* section, const SectionView& view)
{
    changeSection(section, SectionCommand::View, QStringLiteral("View Section %1"),
        [&](SectionDefinition& s) { s.setView(view); });
}

void Project::setSectionYAxis(const SectionDefinition* section, const ProfileYAxis& axis)
{
    changeSection(section, SectionCommand::YAxis, QStringLiteral("Y Axis of Section %1"),
        [&](SectionDefinition& s) {
            // An automatic axis takes the data's values at once where there are data.
            s.yaxisautomatic = axis.automatic;
            s.ylow = axis.low;
            s.yhigh = axis.high;
            s.ytick0 = axis.tick0;
            s.ytickinterval = axis.tickinterval;
        });
}

void Project::setSectionColouring(const SectionDefinition* section, BodyColouring colouring)
{
    changeSection(section, SectionCommand::Colouring,
        colouring == BodyColouring::Density ? QStringLiteral("Colour Section %1 by Density")
                                            : QStringLiteral("Colour Section %1 by Body Colour"),
        [&](SectionDefinition& s) { s.colouring = colouring; });
}

void Project::setSectionLabels(const SectionDefinition* section, BodyLabels labels)
{
    changeSection(section, SectionCommand::Labels, QStringLiteral("Labels of Section %1"),
        [&](SectionDefinition& s) { s.labels = labels; });
}

void Project::setSectionObservationSet(const SectionDefinition* section, ObservationSet* set)
{
    if (set && indexOfObservationSet(set) < 0)
        return;
    changeSection(section, SectionCommand::Set, QStringLiteral("Choose Set of Section %1"),
        [&](SectionDefinition& s) { s.observationset = set; });
}

void Project::applySection(SectionDefinition* section, const SectionDefinition& settings)
{
    const std::shared_ptr<SectionDefinition> s = editableSection(section);
    if (!s)
        return;
    *s = settings;
    // A set that left the model since is not shown again.
    if (s->observationset && indexOfObservationSet(s->observationset) < 0)
        s->observationset = nullptr;
    updateSection(*s);
    markUnsaved();
    emit sectionChanged(s.get());
}

const std::vector<double>& Project::sectionDistances(const SectionDefinition* section) const
{
    static const std::vector<double> none;
    if (!section || !section->observationset)
        return none;
    SectionDistances& d = sectiondistances[section];
    const ObservationSet* set = section->observationset;
    const std::array<double, 4> line { section->x1, section->y1, section->x2, section->y2 };
    if (d.set != set || d.version != set->pointsVersion() || d.line != line) {
        d.distances = sectiongeometry::distances(*section, set->pointList());
        d.set = set;
        d.version = set->pointsVersion();
        d.line = line;
    }
    return d.distances;
}

void Project::updateSection(SectionDefinition& s, bool yaxis) const
{
    const ObservationSet* set = s.observationset;
    if (s.automaticcrossbounds) {
        if (const auto ends = sectiongeometry::automaticEnds(set)) {
            s.x1 = (*ends)[0];
            s.y1 = (*ends)[1];
            s.x2 = (*ends)[2];
            s.y2 = (*ends)[3];
        }
    }
    const bool data = set && set->isValid();
    const std::vector<double>* distances = data ? &sectionDistances(&s) : nullptr;
    const std::pair<double, double> range = sectiongeometry::distanceRange(
        distances, s.automaticcrossbounds, sectiongeometry::length(s));
    s.xmin = range.first;
    s.xmax = range.second;
    if (yaxis && data && s.yaxisautomatic) {
        // Into a list kept between updates: a long line's fresh list costs more in mapping
        // memory than in filling it.
        std::vector<double>& modelled = modelledscratch;
        set->offsetGravityEffects(modelled);
        modelled.resize(size_t(set->getSize()));
        // The regional's dashed line is on the plot too.
        if (set->hasRegional())
            for (int i = 0; i < set->getSize(); ++i)
                modelled.push_back(set->getRegionalEffect(i));
        const ProfileYAxis axis
            = profilerange::automaticYAxis(set->empGravityList(), modelled, set->uncertaintyList());
        s.ylow = axis.low;
        s.yhigh = axis.high;
        s.ytick0 = axis.tick0;
        s.ytickinterval = axis.tickinterval;
    }
}

void Project::updateSections()
{
    for (const auto& s : sectionlist)
        updateSection(*s);
    for (const auto& w : detachedsections)
        if (auto s = w.lock())
            updateSection(*s);
}

void Project::removeSection(const SectionDefinition* section)
{
    auto it = std::find_if(sectionlist.begin(), sectionlist.end(),
        [section](const std::shared_ptr<SectionDefinition>& s) { return s.get() == section; });
    if (it == sectionlist.end())
        return;
    // Kept alive until the views have let go of it.
    const std::shared_ptr<SectionDefinition> keep = *it;
    emit sectionAboutToBeRemoved(keep.get());
    sectionlist.erase(std::find(sectionlist.begin(), sectionlist.end(), keep));
    sectiondistances.erase(keep.get());
    markUnsaved();
}

std::shared_ptr<SectionDefinition> Project::sectionShared(const SectionDefinition* section) const
{
    for (const auto& s : sectionlist)
        if (s.get() == section)
            return s;
    return nullptr;
}

int Project::indexOfSection(const SectionDefinition* section) const
{
    for (size_t i = 0; i < sectionlist.size(); ++i)
        if (sectionlist[i].get() == section)
            return int(i);
    return -1;
}

void Project::closeSection(const SectionDefinition* section)
{
    std::shared_ptr<SectionDefinition> shared = sectionShared(section);
    if (!shared)
        return;
    const QString text = QStringLiteral("Close Section %1").arg(sectionLabel(*shared));
    undostack.push(
        new SectionListCommand(this, std::move(shared), SectionListCommand::Remove, text));
}

void Project::reopenSection(const SectionDefinition* section)
{
    if (sectionShared(section))
        return;
    auto it = std::find_if(closedsections.begin(), closedsections.end(),
        [section](const std::shared_ptr<SectionDefinition>& s) { return s.get() == section; });
    if (it == closedsections.end())
        return;
    const QString text = QStringLiteral("Reopen Section %1").arg(sectionLabel(**it));
    undostack.push(new SectionListCommand(this, *it, SectionListCommand::Insert, text));
}

std::vector<std::shared_ptr<SectionDefinition>> Project::closedSections() const
{
    std::vector<std::shared_ptr<SectionDefinition>> closed;
    for (auto it = closedsections.rbegin(); it != closedsections.rend(); ++it)
        if (indexOfSection(it->get()) < 0)
            closed.push_back(*it);
    return closed;
}

QString Project::sectionLabel(const SectionDefinition& section)
{
    if (!section.observationset)
        return QStringLiteral("(no set)");
    return DisplayName::cut(section.observationset->label(), DisplayName::listlimit);
}

bool Project::isSetUpByHand(const SectionDefinition& section)
{
    return !section.automaticcrossbounds || !section.yaxisautomatic;
}

void Project::insertSection(int index, const std::shared_ptr<SectionDefinition>& section)
{
    if (!section || sectionShared(section.get()))
        return;
    // A set that left the model while the section was out of it is not shown again.
    if (section->observationset && indexOfObservationSet(section->observationset) < 0)
        section->observationset = nullptr;
    if (index < 0 || index > int(sectionlist.size()))
        index = int(sectionlist.size());
    sectionlist.insert(sectionlist.begin() + index, section);
    updateSection(*section);
    emit sectionInserted(section.get());
    markUnsaved();
}

void Project::takeSection(const SectionDefinition* section)
{
    const std::shared_ptr<SectionDefinition> shared = sectionShared(section);
    if (!shared)
        return;
    closedsections.erase(
        std::remove(closedsections.begin(), closedsections.end(), shared), closedsections.end());
    closedsections.push_back(shared);
    removeSection(section);
}

void Project::restoreSectionSet(SectionDefinition* section, ObservationSet* set)
{
    if (!sectionShared(section) || indexOfObservationSet(set) < 0)
        return;
    section->observationset = set;
    updateSection(*section);
    emit sectionSetRestored(section);
}

// The offset.

void Project::calculateGravityOffset()
{
    switch (offsettype) {
    case BESTFIT: {
        BestFitOffset bestfit;
        int notfinite = 0;
        // Where stations have uncertainties the offset weighs them as the density fit does, so
        // that a fitted offset is the best-fit one: 1/sigma^2, and a station without one the
        // mean of those weights.
        double meanweight = 0;
        int weighted = 0;
        for (ObservationSet* set : observationsets) {
            if (!set->isUsedInBestFit() || !set->hasUncertainties())
                continue;
            const std::vector<double>& values = set->empGravityList();
            for (size_t i = 0; i < values.size(); ++i) {
                const double sigma = set->uncertainty(int(i));
                if (values[i] != ObservationSet::nodata && sigma > 0) {
                    meanweight += 1 / (sigma * sigma);
                    ++weighted;
                }
            }
        }
        if (weighted > 0)
            meanweight /= weighted;
        for (ObservationSet* set : observationsets) {
            // A set with a regional sits on it, not on the offset.
            if (!set->isUsedInBestFit() || set->hasRegional())
                continue;
            const std::vector<double>& values = set->empGravityList();
            std::vector<double> sums;
            set->sumGravityEffects(sums);
            for (size_t i = 0; i < values.size(); ++i) {
                const double modelled
                    = i < sums.size() ? sums[i] : set->getSumGravityEffect(int(i));
                notfinite += std::isfinite(modelled) ? 0 : 1;
                const double sigma = weighted > 0 ? set->uncertainty(int(i)) : 0;
                bestfit.add(values[i], modelled,
                    weighted == 0   ? 1.0
                        : sigma > 0 ? 1 / (sigma * sigma)
                                    : meanweight);
            }
        }
        reportNotFinite(notfinite);
        gravityoffset = bestfit.value();
        break;
    }
    case ANCHOR: {
        if (!offsetanchorset || offsetanchorindex < 0
            || offsetanchorindex >= offsetanchorset->getSize())
            break;
        const double modelled = offsetanchorset->getSumGravityEffect(offsetanchorindex);
        reportNotFinite(std::isfinite(modelled) ? 0 : 1);
        std::optional<double> offset
            = anchorOffset(offsetanchorset->empGravityList()[size_t(offsetanchorindex)], modelled);
        if (offset && !std::isfinite(*offset)) {
            offset.reset();
        } else if (!offset) {
            logline(QStringLiteral(
                "Cannot set anchor point to Observation Set \"%1\" point %2 because there is no "
                "empirical data at this point.\n  Gravity offset set to 0.0.")
                        .arg(DisplayName::inLog(offsetanchorset->getName()))
                        .arg(offsetanchorindex));
        }
        gravityoffset = offset.value_or(0);
        break;
    }
    case MANUAL:
        gravityoffset = manualoffset;
        break;
    }
    emit offsetChanged(gravityoffset);
}

void Project::reportNotFinite(int points)
{
    // Said once for each new count, not at every recalculation.
    if (points > 0 && points != notfinitereported)
        logline(QStringLiteral("The modelled gravity at %1 point%2 is not a finite number (the "
                               "bodies' effects there are too large to add up); %3 left out of "
                               "the offset.")
                    .arg(points)
                    .arg(points == 1 ? QString() : QStringLiteral("s"))
                    .arg(points == 1 ? QStringLiteral("it is") : QStringLiteral("they are")));
    notfinitereported = points;
}

OffsetSettings Project::offsetSettings() const
{
    return { offsettype, offsetanchorset, offsetanchorindex, manualoffset };
}

void Project::applyOffsetSettings(const OffsetSettings& settings)
{
    offsettype = settings.type;
    offsetanchorset = settings.anchorset;
    offsetanchorindex = settings.anchorindex;
    manualoffset = settings.manualoffset;
    calculateGravityOffset();
    updateSections();
    emit viewsChanged();
    markUnsaved();
}

void Project::changeOffsetSettings(const OffsetSettings& after, bool anchor)
{
    const OffsetSettings before = offsetSettings();
    if (OffsetCommand::same(before, after)) {
        refreshOffset();
        return;
    }
    const QString text = anchor || (after.type == ANCHOR && before.type != ANCHOR)
        ? QStringLiteral("Anchor Offset")
        : QStringLiteral("Change Offset Options");
    undostack.push(new OffsetCommand(this, before, after, anchor, text));
}

void Project::setOffsetType(Offsettype type)
{
    OffsetSettings after = offsetSettings();
    after.type = type;
    changeOffsetSettings(after, false);
}

void Project::setOffsetAnchor(ObservationSet* set, int index)
{
    OffsetSettings after = offsetSettings();
    after.anchorset = set;
    after.anchorindex = index;
    changeOffsetSettings(after, true);
}

void Project::refreshOffset()
{
    {
        // The views redraw what they showed; nothing changed that the file holds.
        CommandScope scope(this);
        calculateGravityOffset();
        updateSections();
        emit viewsChanged();
    }
    showSaved(undostack.isClean());
}

double Project::densityContrast(const MassItem& body)
{
    return body.getDensityContrast();
}

void Project::setReferenceDensity(std::optional<double> reference)
{
    if (reference == referencedensity)
        return;
    const QString text = reference ? QStringLiteral("Set Reference Density")
                                   : QStringLiteral("Clear Reference Density");
    undostack.push(new ReferenceDensityCommand(this, referencedensity, reference, text));
}

void Project::setEarthField(const EarthField& field)
{
    if (earthfield && *earthfield == field)
        return;
    undostack.push(new EarthFieldCommand(this, earthfield, field));
}

void Project::applyEarthField(const std::optional<EarthField>& field)
{
    earthfield = field;
    emit earthFieldChanged();
    markUnsaved();
}

void Project::applyReferenceDensity(std::optional<double> reference)
{
    referencedensity = reference;
    for (MassItem* body : massitems)
        body->setReferenceDensity(reference);
    // Every body's contrast changed: every column is recomputed, as after a swap of bodies.
    for (ObservationSet* set : observationsets)
        set->calculateGravityEffects();
    calculateGravityOffset();
    updateSections();
    for (int i = 0; i < int(massitems.size()); ++i)
        emit bodyChanged(i);
    emit viewsChanged();
    markUnsaved();
}

// The type and the manual value as read; the anchor only when its set and point exist, otherwise
// it stays as it was.
void Project::applyOffsetRecord(const OffsetRecord& offset)
{
    offsettype = Offsettype(offset.type);
    manualoffset = offset.manual;
    if (offset.anchorset >= 0 && offset.anchorset < int(observationsets.size())
        && offset.anchorindex >= 0
        && offset.anchorindex < observationsets[size_t(offset.anchorset)]->getSize()) {
        offsetanchorset = observationsets[size_t(offset.anchorset)];
        offsetanchorindex = offset.anchorindex;
    }
}

// The file.

void Project::clear()
{
    // A new model has no history; the commands give back the bodies and sets they hold.
    undostack.clear();
    pendingsections.clear();
    closedsections.clear();
    while (!sectionlist.empty())
        removeSection(sectionlist.back().get());
    while (!observationsets.empty()) {
        ObservationSet* set = observationsets.back();
        emit observationSetAboutToBeRemoved(set);
        observationsets.pop_back();
        releaseSet(set);
        emit observationSetTaken(set);
        delete set;
    }
    offsetanchorset = nullptr;
    referencedensity.reset();
    earthfield.reset();
    while (!massitems.empty()) {
        const int i = int(massitems.size()) - 1;
        emit bodyAboutToBeRemoved(i);
        MassItem* item = massitems.back();
        massitems.pop_back();
        bodyindex.erase(item);
        emit bodyRemoved(i);
        delete item;
    }
    keptlines.clear();
    showSaved(true);
    setPath(QString());
}

ProjectFile Project::records(const QDir& target) const
{
    return projectRecords(*this, target);
}

bool Project::save(const QString& file, QString* error)
{
    const QDir target = QFileInfo(file).absoluteDir();
    // The values that follow the data are written as the model gives them now.
    updateSections();
    const ProjectFile project = records(target);
    const QByteArray text = writeProject(project);
    QString reason;
    if (!writeWholeFile(file, text, &reason)) {
        logline(QStringLiteral("Could not save project file to %1").arg(file));
        if (error)
            *error = reason;
        return false;
    }

    // The current directory is about to follow the project; keep every relative path pointing
    // at the same file, as the records just written give them.
    for (size_t k = 0; k < observationsets.size(); ++k) {
        if (!project.observationsets[k].isUnread())
            observationsets[k]->setSourceFile(project.observationsets[k].source);
    }
    size_t i = 0;
    for (const BodyRecord& record : project.bodies) {
        if (!record.isUnread())
            massitems[i++]->renameDataFile(record.source);
    }
    setSaved(true);
    setPath(file);
    return true;
}

bool Project::readFile(const QString& file, ProjectFile& records, QString* error)
{
    // A named pipe would block in open() for ever, and a device such as /dev/zero would read as
    // an empty project and move the current folder to /dev.
    ReadResult check = ReadResult::checkFile(file);
    QFile in(file);
    // A project is held as text several times over while it is read (its lines, their log, the
    // records): a file of gigabytes, or a sparse one, is refused by its size at once.
    if (!check.refused)
        check = MemoryBudget::check(MemoryBudget::estimate(in.size(), 16 * 8));
    QString reason;
    if (check.refused)
        reason = check.reason;
    else if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        reason = in.errorString();
    else {
        // A large file takes a while; within an opening this is its first part.
        ProgressSink::Operation progress(
            QStringLiteral("Reading ") + QFileInfo(file).fileName(), false);
        // The lines of the file are the user's own; the log repeats them only when asked to.
        records = readProject(in, LogSink::echoLines());
    }
    if (reason.isEmpty())
        reason = records.refusal;
    if (reason.isEmpty())
        return true;
    logline(QStringLiteral("Could not open project file %1: %2").arg(file, reason));
    if (error)
        *error = reason;
    return false;
}

bool Project::open(const QString& file, QString* error)
{
    // An opening is not cancelled half way: the readings within it report, but go to their end.
    // It begins with the reading of the file, which a large project makes long too.
    ProgressSink::Operation progress(
        QStringLiteral("Opening ") + QFileInfo(file).fileName(), false);
    // Reading the text changes nothing yet; the records are applied below, in file order. A
    // file that is not a project leaves the document as it was.
    ProjectFile project;
    if (!readFile(file, project, error))
        return false;
    return open(file, std::move(project));
}

bool Project::open(const QString& file, ProjectFile project)
{
    ProgressSink::Operation progress(
        QStringLiteral("Opening ") + QFileInfo(file).fileName(), false);
    // The opened project starts a new history.
    undostack.clear();

    // Relative source paths in the file resolve in the project's folder.
    setPath(file);

    lognote(QStringLiteral("Reading project from %1 ...").arg(file));
    logLines(project.header.log);
    const DisplayUnitsRecord& units = project.header.displayunits;
    Units::displaygravunit = units.gravity.value_or(Units::displaygravunit);
    Units::displaydistanceunit = units.distance.value_or(Units::displaydistanceunit);
    Units::displaydensityunit = units.density.value_or(Units::displaydensityunit);
    Units::displaymassunit = units.mass.value_or(Units::displaymassunit);
    // A project without the line shows them in SI, as every project did before the choice.
    Units::displaysusceptibilityunit = project.header.displaysusceptibility;
    // Before the bodies, which take it as they come in.
    referencedensity = project.header.referencedensity;
    earthfield = project.header.earthfield;

    // Each section opens a window, which takes its time in a project of many.
    const qint64 records = qint64(
        project.bodies.size() + project.observationsets.size() + project.crosssections.size());
    qint64 done = 0;
    keptlines.setFileLines(project);
    std::vector<MassItem*> made;
    for (const BodyRecord& record : project.bodies) {
        if (record.isUnread()) {
            logLines(record.log);
            keptlines.addUnreadBody(record.unread);
            made.push_back(nullptr);
            continue;
        }
        addMassItem(makeBody(record, this));
        made.push_back(massitems.back());
        keptlines.setLines(massitems.back(), record.kept);
        keptlines.placeAfterUnread(massitems.back());
        ProgressSink::report(++done, records);
    }
    applyVertexLinks(project.bodies, made);
    LineSetReadings lines(project.observationsets);
    // The offset and the views follow once the model is whole.
    addingsets = true;
    for (const ObservationSetRecord& record : project.observationsets) {
        ProgressSink::report(done++, records);
        logLines(record.log);
        if (record.isUnread()) {
            // A placeholder holds its place, so that the positions sections and the anchor
            // give still name the sets they named.
            ObservationSet* placeholder = ObservationSet::placeholder(
                record.name, record.source, Units::MPS2, Units::METER, this);
            addObservationSet(placeholder);
            keptlines.setUnreadRecord(placeholder, record.unread);
            continue;
        }
        // Read from its file and computed against every body already loaded.
        ObservationSet* set = lines.take(record, this);
        if (!set)
            set = record.recipe
                ? new ObservationSet(record.source, *record.recipe, this)
                : new ObservationSet(record.source, Units::GravityUnit(record.gravityunit),
                    Units::DistanceUnit(record.distanceunit), this);
        if (set->isValid()) {
            set->setUsedInBestFit(record.useinbestfit);
            set->setRegional(record.regional);
            addObservationSet(set);
            keptlines.setLines(set, record.kept);
        } else {
            logline(QStringLiteral("\tObservation set could not be loaded from ") + record.source);
            // Kept as a placeholder, so that saving writes the record back and the set can be
            // located later; it says why, as the log did.
            ObservationSet* placeholder = ObservationSet::placeholder(record.name, record.source,
                Units::GravityUnit(record.gravityunit), Units::DistanceUnit(record.distanceunit),
                this, set->lastRead());
            delete set;
            placeholder->setUsedInBestFit(record.useinbestfit);
            placeholder->setRegional(record.regional);
            if (record.recipe)
                placeholder->setImportRecipe(*record.recipe);
            addObservationSet(placeholder);
            keptlines.setLines(placeholder, record.kept);
        }
    }
    addingsets = false;
    // The anchor can only be placed once its set exists.
    if (!project.empty)
        applyOffsetRecord(project.header.offset);
    // A record that could not be taken whole (an anchor on a set kept unread, or missing) is
    // written back as it was while its settings stay.
    const OffsetRecord& offset = project.header.offset;
    const bool anchored = offset.anchorset >= 0 && offset.anchorset < int(observationsets.size())
        && offsetanchorset != observationsets[size_t(offset.anchorset)];
    KeptLines::HeaderLine unitsline { project.header.unitsline,
        { Units::displaygravunit, Units::displaydistanceunit, Units::displaydensityunit,
            Units::displaymassunit },
        {} };
    KeptLines::HeaderLine offsetline { project.header.offsetline, {}, offsetSettings() };
    if (offsetline.line.isEmpty() && anchored)
        offsetline.line = offsetLine(offset);
    keptlines.setHeaderLines(unitsline, offsetline);
    for (const CrossSectionRecord& record : project.crosssections) {
        ProgressSink::report(done++, records);
        logLines(record.log);
        if (record.isUnread()) {
            keptlines.addUnreadSection(record.unread);
            continue;
        }
        auto section = std::make_shared<SectionDefinition>();
        applyCrossSection(record, observationsets, *section);
        keptlines.setLines(section.get(), record.kept);
        keptlines.placeAfterUnread(section.get());
        sectionlist.push_back(section);
        updateSection(*section);
        emit sectionInserted(section.get());
    }
    logLines(project.endlog);
    if (const int unread = project.unreadCount())
        logline(QStringLiteral("%1 record%2 kept unread; saving writes %3 back unchanged.")
                    .arg(unread)
                    .arg(unread == 1 ? QString() : QStringLiteral("s"))
                    .arg(unread == 1 ? QStringLiteral("it") : QStringLiteral("them")));

    calculateGravityOffset();
    updateSections();
    emit viewsChanged();
    setSaved(true);
    setPath(file);
    return true;
}
