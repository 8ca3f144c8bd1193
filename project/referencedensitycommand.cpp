/*
 * Undo and redo pass the stored density, or none, to the same project call, so both directions
 * take one path.
 */
#include "project/referencedensitycommand.h"
#include "project/project.h"

ReferenceDensityCommand::ReferenceDensityCommand(Project* project, std::optional<double> before,
    std::optional<double> after, const QString& text)
    : QUndoCommand(text)
    , project(project)
    , before(before)
    , after(after)
{
}

void ReferenceDensityCommand::undo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    // The scope is a named local, so it lasts until the apply call has returned.
    Project::CommandScope scope(project);
    project->applyReferenceDensity(before);
}

void ReferenceDensityCommand::redo()
{
    if (isObsolete())
        return;
    Project::CommandScope scope(project);
    project->applyReferenceDensity(after);
}
