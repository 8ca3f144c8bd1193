#pragma once

#include <QUndoCommand>

class Project;
class MassItem;

// A body entering the model at an index (added, duplicated) or leaving it (removed). While the
// body is out of the model the command owns it, and deletes it if it is deleted itself then.
class BodyListCommand : public QUndoCommand
{
public:
    enum Change { Insert, Remove };

    // For Insert the body is not in the model yet, unless done says the insertion is already
    // made (the first redo then does nothing). For Remove the body is at index in the model.
    BodyListCommand(Project* project, MassItem* body, int index, Change change, const QString& text,
        bool done = false);
    ~BodyListCommand() override;

    void undo() override;
    void redo() override;
    // The body this command owns (out of the model), or null.
    const MassItem* heldBody() const;
    // Leaves the history: lets go of the body it owns; undo and redo do nothing from now.
    void drop();

private:
    void put(bool in);

    Project* project;
    MassItem* body;
    int index;
    Change change;
    bool inmodel;
    bool done;
};
