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
    put(change == Remove);
}

void BodyListCommand::redo()
{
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
