#include "project/offsetcommand.h"
#include "project/project.h"
#include <cmath>

OffsetCommand::OffsetCommand(Project* project, const OffsetSettings& before,
    const OffsetSettings& after, bool anchor, const QString& text)
    : QUndoCommand(text)
    , project(project)
    , before(before)
    , after(after)
    , anchor(anchor)
{
}

void OffsetCommand::undo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    Project::CommandScope scope(project);
    project->applyOffsetSettings(before);
}

void OffsetCommand::redo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    Project::CommandScope scope(project);
    project->applyOffsetSettings(after);
}

int OffsetCommand::id() const
{
    return 1;
}

bool OffsetCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const OffsetCommand*>(other);
    // Only a change into the anchor mode that kept the point takes the point chosen next.
    const bool modeonly = !anchor && after.type == Project::ANCHOR && before.type != Project::ANCHOR
        && before.anchorset == after.anchorset && before.anchorindex == after.anchorindex;
    if (!modeonly || !next->anchor || !same(after, next->before))
        return false;
    after = next->after;
    anchor = true;
    setText(next->text());
    return true;
}

bool OffsetCommand::same(const OffsetSettings& a, const OffsetSettings& b)
{
    const bool manual = a.manualoffset == b.manualoffset
        || (std::isnan(a.manualoffset) && std::isnan(b.manualoffset));
    return a.type == b.type && a.anchorset == b.anchorset && a.anchorindex == b.anchorindex
        && manual;
}

BestFitSwitchCommand::BestFitSwitchCommand(
    Project* project, ObservationSet* set, bool use, const QString& text)
    : QUndoCommand(text)
    , project(project)
    , set(set)
    , use(use)
{
}

void BestFitSwitchCommand::undo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    Project::CommandScope scope(project);
    project->applyUsedInBestFit(set, !use);
}

void BestFitSwitchCommand::redo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    Project::CommandScope scope(project);
    project->applyUsedInBestFit(set, use);
}
