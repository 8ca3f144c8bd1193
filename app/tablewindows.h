#pragma once

#include <QList>
#include <QPointer>

class ObservationSet;
class ObservationSetTable;
class Project;
class QMdiArea;
class QMdiSubWindow;

// The data table windows of the project's sets in the work area: at most one per set. A set that
// leaves the model takes its window with it, and gets it back when undoing brings the set back.
class TableWindows
{
public:
    TableWindows(Project* project, QMdiArea* workspace);

    // Opens the table window of set, unless it is open.
    void open(ObservationSet* set);
    // The open table of set and its window, or null.
    ObservationSetTable* tableOf(const ObservationSet* set) const;
    QMdiSubWindow* windowOf(const ObservationSet* set) const;
    // Closes every table window and forgets the sets that left the model.
    void closeAll();

private:
    Project* project;
    QMdiArea* workspace;
    // A window closed by the user leaves a null entry behind.
    QList<QPointer<QMdiSubWindow>> windows;
    // The sets that left the model with their table open.
    QList<QPointer<ObservationSet>> taken;
};
