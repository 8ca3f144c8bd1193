#pragma once

#include <QUndoCommand>
#include <memory>

struct SectionDefinition;
class Project;

// A cross section leaving the model (its window closed) or coming back into it (reopened). The
// command holds the definition, so that every setting of the section, its bounds and y axis
// among them, comes back with it; the views open a window for a section that enters.
class SectionListCommand : public QUndoCommand
{
public:
    enum Change { Insert, Remove };

    // For Remove the section is in the model and redo takes it out; for Insert it is out of the
    // model and redo appends it.
    SectionListCommand(Project* project, std::shared_ptr<SectionDefinition> section, Change change,
        const QString& text);

    void undo() override;
    void redo() override;

private:
    void put(bool in);

    Project* project;
    std::shared_ptr<SectionDefinition> section;
    Change change;
    // Where the section stood in the list while it was in the model.
    int index = -1;
    bool inmodel;
};
