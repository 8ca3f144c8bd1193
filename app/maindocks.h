#pragma once

class QMainWindow;
class QUndoStack;

// The main window's docks that show the program rather than the model: added to the window
// hidden, named for the window state.
namespace maindocks {

// "Log", at the bottom: the console every log line goes to, from now on.
void addLog(QMainWindow* window);
// "Undo History", at the right: the steps of the stack.
void addUndoHistory(QMainWindow* window, QUndoStack* stack);

}
