#include "project/movebodycommand.h"
#include "project/project.h"

MoveBodyCommand::MoveBodyCommand(Project* project, int index, const QString& text)
    : QUndoCommand(text)
    , project(project)
    , index(index)
{
}

void MoveBodyCommand::undo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    redo();
}

void MoveBodyCommand::redo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    Project::CommandScope scope(project);
    project->swapMassItems(index);
}
