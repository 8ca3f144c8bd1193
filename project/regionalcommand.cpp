/*
 * Swaps a set's whole regional between two stored values, either of which may be none, through one
 * project call.
 */
#include "project/regionalcommand.h"
#include "project/project.h"

// Both optionals arrive by value and are moved into the members, which saves a second copy.
RegionalCommand::RegionalCommand(Project* project, ObservationSet* set,
    std::optional<Regional> before, std::optional<Regional> after, const QString& text)
    : QUndoCommand(text)
    , project(project)
    , set(set)
    , before(std::move(before))
    , after(std::move(after))
{
}

void RegionalCommand::undo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    Project::CommandScope scope(project);
    project->applyRegional(set, before);
}

void RegionalCommand::redo()
{
    if (isObsolete())
        return;
    Project::CommandScope scope(project);
    project->applyRegional(set, after);
}
