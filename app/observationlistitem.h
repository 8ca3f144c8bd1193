#pragma once

#include <QListWidgetItem>
#include <QPointer>

class ObservationSet;

// The entry of an observation set in the main window's list. Its tool tip ends with the set's
// misfit, worked out when the tip is asked for, so it is always that of the model as it is now
// without any work on the many changes nobody hovers over. A set left out of the best fit is
// shown in italics and says so in its tip.
class ObservationListItem : public QListWidgetItem
{
public:
    ObservationListItem(ObservationSet* set, QListWidget* list);

    QVariant data(int role) const override;
    ObservationSet* observationSet() const { return set; }
    // Tells the view that the look of the entry changed (the best-fit switch).
    void refresh();
    // Puts the name (cut for display), the tool tip and the missing look into the entry.
    void showSet();

private:
    QPointer<ObservationSet> set;
};
