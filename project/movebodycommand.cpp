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
    redo();
}

void MoveBodyCommand::redo()
{
    Project::CommandScope scope(project);
    project->swapMassItems(index);
}
