#pragma once

#include "project/earthfield.h"
#include <QUndoCommand>
#include <optional>

class Project;

// A change of the project's Earth's field; undone, a project that had none has none again, and
// is saved without it.
class EarthFieldCommand : public QUndoCommand
{
public:
    EarthFieldCommand(Project* project, const std::optional<EarthField>& before,
        const std::optional<EarthField>& after);

    void undo() override;
    void redo() override;

private:
    Project* project;
    std::optional<EarthField> before;
    std::optional<EarthField> after;
};
