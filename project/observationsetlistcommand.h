#pragma once

#include "project/offsetsettings.h"
#include <QList>
#include <QUndoCommand>
#include <memory>
#include <vector>

struct SectionDefinition;
class Project;
class ObservationSet;

// An observation set entering the model (added) or leaving it (removed). Leaving, it takes the
// offset's anchor with it (the offset falls back to the best fit) and leaves the sections that
// showed it; undoing gives both back, and the window reopens its table. While the set is out of the
// model the command owns it.
class ObservationSetListCommand : public QUndoCommand
{
public:
    enum Change { Insert, Remove };

    // For Insert the set is already in the model (it was read and added when the user chose its
    // file), so the first redo does nothing; for Remove it is in the model and redo takes it out.
    ObservationSetListCommand(
        Project* project, ObservationSet* set, Change change, const QString& text);
    ~ObservationSetListCommand() override;

    void undo() override;
    void redo() override;
    // The set this command owns (out of the model), or null.
    const ObservationSet* heldSet() const;
    // Leaves the history: lets go of the set it owns; undo and redo do nothing from now.
    void drop();

private:
    void put(bool in);

    Project* project;
    ObservationSet* set;
    Change change;
    int index = 0;
    // The settings with the set in the model, and without it.
    OffsetSettings with;
    OffsetSettings without;
    std::vector<std::weak_ptr<SectionDefinition>> sections;
    bool inmodel = true;
    bool done;
};
