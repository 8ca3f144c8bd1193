/*
 * Swaps the project's whole Earth's field between two optional values copied at construction, each
 * applied inside a command scope.
 */
#include "project/earthfieldcommand.h"
#include "project/project.h"

EarthFieldCommand::EarthFieldCommand(Project* project, const std::optional<EarthField>& before,
    const std::optional<EarthField>& after)
    : QUndoCommand(QStringLiteral("Set Earth's Field"))
    , project(project)
    , before(before)
    , after(after)
{
}

void EarthFieldCommand::undo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    Project::CommandScope scope(project);
    project->applyEarthField(before);
}

// Pushing the command onto a QUndoStack calls this, so the new field is first applied here.
void EarthFieldCommand::redo()
{
    if (isObsolete())
        return;
    Project::CommandScope scope(project);
    project->applyEarthField(after);
}
