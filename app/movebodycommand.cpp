/*
 * Swaps two neighbouring bodies in the window; a swap is its own inverse, so undo() just repeats
 * redo().
 */
#include "app/movebodycommand.h"
#include "app/mainwindow.h"

MoveBodyCommand::MoveBodyCommand(MainWindow* window, int index, const QString& text)
    : QUndoCommand(text)
    , window(window)
    , index(index)
{
}

void MoveBodyCommand::undo()
{
    redo();
}

void MoveBodyCommand::redo()
{
    MainWindow::CommandScope scope(window);
    window->swapMassItems(index);
}
