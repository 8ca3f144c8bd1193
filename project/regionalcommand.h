#pragma once

#include "observation/regional.h"
#include <QUndoCommand>
#include <optional>

class Project;
class ObservationSet;

// A set's regional field set, changed or taken away. Like the best-fit switch, the set outlives
// the command's place in the stack.
class RegionalCommand : public QUndoCommand
{
public:
    RegionalCommand(Project* project, ObservationSet* set, std::optional<Regional> before,
        std::optional<Regional> after, const QString& text);

    void undo() override;
    void redo() override;

private:
    Project* project;
    ObservationSet* set;
    std::optional<Regional> before;
    std::optional<Regional> after;
};
