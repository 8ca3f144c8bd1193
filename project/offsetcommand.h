#pragma once

#include "project/offsetsettings.h"
#include <QUndoCommand>

class Project;
class ObservationSet;

// A change of the offset settings: the mode, the anchor point, the manual value.
class OffsetCommand : public QUndoCommand
{
public:
    // anchor: the change only moves the anchor point. It joins an immediately preceding change
    // into the anchor mode, so that choosing "anchor here" is one step.
    OffsetCommand(Project* project, const OffsetSettings& before, const OffsetSettings& after,
        bool anchor, const QString& text);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    static bool same(const OffsetSettings& a, const OffsetSettings& b);

private:
    Project* project;
    OffsetSettings before;
    OffsetSettings after;
    bool anchor;
};

// A set switched into or out of the best-fit offset. The set outlives the command's place in the
// stack: a removed set is kept by the command that removed it until that is undone or dropped.
class BestFitSwitchCommand : public QUndoCommand
{
public:
    BestFitSwitchCommand(Project* project, ObservationSet* set, bool use, const QString& text);

    void undo() override;
    void redo() override;

private:
    Project* project;
    ObservationSet* set;
    bool use;
};
