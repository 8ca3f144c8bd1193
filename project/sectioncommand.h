#pragma once

#include "project/sectiondefinition.h"
#include <QUndoCommand>
#include <memory>

class Project;

// A change of a section's settings: its line, its bounds, its view, its y axis, the set it
// shows, or how its canvas colours and labels the bodies. The command keeps every setting before
// and after; the values that follow the data are worked out again whenever it applies them.
// Consecutive changes of one kind to one section (a typed number digit by digit, turns of the
// wheel) join into one step.
class SectionCommand : public QUndoCommand
{
public:
    enum Kind { Line, Range, View, YAxis, Set, Colouring, Labels };

    // The change is made already; the first redo does nothing. A step that does not join (a
    // whole drag) stays apart from the steps before and after it.
    SectionCommand(Project* project, std::shared_ptr<SectionDefinition> section,
        const SectionDefinition& before, const SectionDefinition& after, Kind kind,
        const QString& text, bool joins = true);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    Project* project;
    std::shared_ptr<SectionDefinition> section;
    SectionDefinition before;
    SectionDefinition after;
    Kind kind;
    bool joins;
    bool done = true;
};
