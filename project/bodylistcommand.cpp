#include "project/bodylistcommand.h"
#include "model/massitem.h"
#include "project/project.h"

BodyListCommand::BodyListCommand(
    Project* project, MassItem* body, int index, Change change, const QString& text, bool done)
    : QUndoCommand(text)
    , project(project)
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
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
    put(change == Remove);
}

void BodyListCommand::redo()
{
    // A step dropped from the history does nothing when it is reached.
    if (isObsolete())
        return;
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
    Project::CommandScope scope(project);
    if (in)
        project->insertMassItem(index, body);
    else
        project->takeMassItem(index);
    inmodel = in;
}

const MassItem* BodyListCommand::heldBody() const
{
    return inmodel ? nullptr : body;
}

void BodyListCommand::drop()
{
    if (!inmodel)
        delete body;
    body = nullptr;
    inmodel = true;
    setObsolete(true);
}
