#pragma once

#include <QUndoCommand>
#include <optional>

class Project;

// A change of the project's reference density (kg/m^3), or its clearing (none): every body's
// effect is recomputed from its new contrast.
class ReferenceDensityCommand : public QUndoCommand
{
public:
    ReferenceDensityCommand(Project* project, std::optional<double> before,
        std::optional<double> after, const QString& text);

    void undo() override;
    void redo() override;

private:
    Project* project;
    std::optional<double> before;
    std::optional<double> after;
};
