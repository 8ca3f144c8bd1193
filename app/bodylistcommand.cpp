/*
 * Undoable insertion or removal of one body at a list index: undo() and redo() both go through
 * put(), and the command owns the body while it is out of the model.
 */
#include "app/bodylistcommand.h"
#include "app/mainwindow.h"
#include "model/massitem.h"

BodyListCommand::BodyListCommand(
    MainWindow* window, MassItem* body, int index, Change change, const QString& text, bool done)
    : QUndoCommand(text)
    , window(window)
    , body(body)
    , index(index)
    , change(change)
    , inmodel(change == Remove || done)
    , done(done)
{
}

BodyListCommand::~BodyListCommand()
{
    if (!inmodel)
        delete body;
}

void BodyListCommand::undo()
{
    put(change == Remove);
}

void BodyListCommand::redo()
{
    // QUndoStack::push() calls redo() at once, so a change already made skips just that first
    // call.
    if (done) {
        done = false;
        return;
    }
    put(change == Insert);
}

void BodyListCommand::put(bool in)
{
    if (in == inmodel)
        return;
    MainWindow::CommandScope scope(window);
    if (in)
        window->insertMassItem(index, body);
    else
        window->takeMassItem(index);
    inmodel = in;
}
