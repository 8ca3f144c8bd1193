#pragma once

#include <QUndoCommand>

class Project;

// Moves a body one place in the body list: the bodies at index and index + 1 change places, which
// the undo reverses.
class MoveBodyCommand : public QUndoCommand
{
public:
    MoveBodyCommand(Project* project, int index, const QString& text);

    void undo() override;
    void redo() override;

private:
    Project* project;
    int index;
};
