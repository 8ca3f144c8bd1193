#pragma once

#include <QUndoCommand>

class MainWindow;

// Moves a body one place in the body list: the bodies at index and index + 1 change places, which
// the undo reverses.
class MoveBodyCommand : public QUndoCommand
{
public:
    MoveBodyCommand(MainWindow* window, int index, const QString& text);

    void undo() override;
    void redo() override;

private:
    MainWindow* window;
    int index;
};
