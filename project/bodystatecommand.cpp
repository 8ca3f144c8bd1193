#include "project/bodystatecommand.h"
#include "model/massitem.h"
#include "project/project.h"

BodyStateCommand::BodyStateCommand(Project* project, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent)
    , project(project)
{
}

BodyStateCommand::BodyStateCommand(
    Project* project, const QList<MassItem*>& bodies, const QString& text, QUndoCommand* parent)
    : BodyStateCommand(project, text, parent)
{
    for (MassItem* body : bodies)
        addBody(body);
}

BodyStateCommand::~BodyStateCommand() = default;

void BodyStateCommand::addBody(MassItem* body)
{
    if (!body)
        return;
    for (const Entry& e : entries)
        if (e.body == body)
            return;
    // A copy that still names the document: assigning it back must not detach the body.
    entries.push_back({ body, std::unique_ptr<MassItem>(body->clone()), nullptr });
}

bool BodyStateCommand::takeAfter()
{
    bool changed = false;
    for (Entry& e : entries) {
        e.after.reset(e.body->clone());
        changed = changed || !sameState(e.before.get(), e.after.get());
    }
    done = true;
    return changed;
}

void BodyStateCommand::undo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    apply(false);
}

void BodyStateCommand::redo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    if (done) {
        done = false;
        return;
    }
    apply(true);
}

void BodyStateCommand::apply(bool after)
{
    Project::CommandScope scope(project);
    for (Entry& e : entries) {
        const MassItem* state = after ? e.after.get() : e.before.get();
        if (!state || sameState(e.body, const_cast<MassItem*>(state)))
            continue;
        copyState(e.body, state);
        // One notification recomputes the body's columns, the offset and every view.
        e.body->effectChanged();
    }
}

bool BodyStateCommand::sameState(MassItem* a, MassItem* b)
{
    return a->sameState(*b);
}

void BodyStateCommand::copyState(MassItem* body, const MassItem* state)
{
    // The reference belongs to the document: a state kept from before a change of it must not
    // bring the old one back.
    const std::optional<double> reference = body->referenceDensity();
    body->copyState(*state);
    body->setReferenceDensity(reference);
}

std::vector<const MassItem*> BodyStateCommand::heldStates() const
{
    std::vector<const MassItem*> states;
    for (const Entry& e : entries) {
        if (e.before)
            states.push_back(e.before.get());
        if (e.after)
            states.push_back(e.after.get());
    }
    return states;
}

void BodyStateCommand::drop()
{
    entries.clear();
    setObsolete(true);
}
