#pragma once

#include <QList>
#include <QUndoCommand>
#include <memory>
#include <vector>

class Project;
class MassItem;

// A change of some bodies' parameters (made in an editor, with the list's switches, on the
// canvas, or by a fit), undone and redone by giving each body back its whole state from before or
// after the change. Each body is in the model whenever this command runs: a command that takes a
// body out of the model lies above this one on the stack and has been undone first.
class BodyStateCommand : public QUndoCommand
{
public:
    BodyStateCommand(Project* project, const QString& text, QUndoCommand* parent = nullptr);
    // Keeps the state of every body in bodies now, as before the change.
    BodyStateCommand(Project* project, const QList<MassItem*>& bodies, const QString& text,
        QUndoCommand* parent = nullptr);
    ~BodyStateCommand() override;

    // Keeps body's state from now as its state before the change; a body kept already stays as
    // it was kept.
    void addBody(MassItem* body);
    // Keeps every body's state from now as its state after the change, which is already made:
    // the first redo does nothing. False when no body changed.
    bool takeAfter();

    void undo() override;
    void redo() override;
    // The copies of the bodies this command keeps.
    std::vector<const MassItem*> heldStates() const;
    // Leaves the history: lets go of the copies; undo and redo do nothing from now.
    void drop();

    // Whether two bodies of one kind hold the same parameters: identity, switches, colour, every
    // number, and a cloud's points, source and reading.
    static bool sameState(MassItem* a, MassItem* b);
    // Gives body every parameter of state, a body of the same kind; nobody is notified.
    static void copyState(MassItem* body, const MassItem* state);

private:
    void apply(bool after);

    struct Entry
    {
        MassItem* body;
        std::unique_ptr<MassItem> before;
        std::unique_ptr<MassItem> after;
    };
    Project* project;
    std::vector<Entry> entries;
    bool done = false;
};
