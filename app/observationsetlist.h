#pragma once

#include <QList>
#include <QListWidget>
#include <QPair>
#include <QPointer>

class ObservationSet;
class Project;
class QAction;

// The "Observation Set Index": one entry per set of the project, in an order the user may change
// by dragging. It follows the project's signals; a set that leaves the model and comes back (an
// undo) returns to the row it left. Its context menu's "Use in best fit" follows the current set.
class ObservationSetList : public QListWidget
{
    Q_OBJECT
public:
    ObservationSetList(Project* project, QWidget* parent = nullptr);

    // The set of the current entry, or null.
    ObservationSet* currentObservationSet() const;
    // The entry of set, or null.
    QListWidgetItem* entryOf(const ObservationSet* set) const;
    // "Use in best fit", for the context menu after the window's own actions.
    QAction* bestFitAction() const { return bestfitaction; }
    // "Regional...": the current set's regional field, in a dialog.
    QAction* regionalAction() const { return regionalaction; }
    // Forgets where the sets that left the model stood.
    void forgetTakenRows() { takenrows.clear(); }

private:
    void inserted(ObservationSet* set);
    void aboutToBeRemoved(ObservationSet* set);
    void changed(ObservationSet* set);
    void syncBestFitAction();

    Project* project;
    QAction* bestfitaction;
    QAction* regionalaction;
    QList<QPair<QPointer<ObservationSet>, int>> takenrows;
};
