/*
 * Keeps one entry per observation set in step with the project through its signals: an insertion,
 * a coming removal or a change is announced, and the handlers add, take out or redraw the matching
 * entry. A removal notes the entry's row in takenrows, and a later insertion of the same set uses
 * up that note. The two menu actions work on the current entry's set.
 */
#include "app/observationsetlist.h"
#include "app/observationlistitem.h"
#include "app/regionalui.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <QAction>
#include <algorithm>

ObservationSetList::ObservationSetList(Project* project, QWidget* parent)
    : QListWidget(parent)
    , project(project)
{
    setObjectName(QStringLiteral("obsindexlist"));
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Whether the current set counts in the best fit; the check follows the current set.
    bestfitaction = new QAction(QStringLiteral("Use in best fit"), this);
    bestfitaction->setObjectName(QStringLiteral("usebestfitaction"));
    bestfitaction->setCheckable(true);
    bestfitaction->setChecked(true);
    // Connected to triggered, which setChecked() does not emit, so syncBestFitAction() can move
    // the check without writing to the project.
    connect(bestfitaction, &QAction::triggered, this,
        [this](bool use) { this->project->setUsedInBestFit(currentObservationSet(), use); });
    regionalaction = new QAction(QStringLiteral("Regional..."), this);
    regionalaction->setObjectName(QStringLiteral("regionalaction"));
    connect(regionalaction, &QAction::triggered, this,
        [this]() { RegionalUI::edit(window(), this->project, currentObservationSet()); });
    connect(this, &QListWidget::currentItemChanged, this, &ObservationSetList::syncBestFitAction);
    syncBestFitAction();

    connect(project, &Project::observationSetInserted, this,
        [this](ObservationSet* set, int) { inserted(set); });
    connect(project, &Project::observationSetAboutToBeRemoved, this,
        &ObservationSetList::aboutToBeRemoved);
    connect(project, &Project::observationSetChanged, this, &ObservationSetList::changed);
}

ObservationSet* ObservationSetList::currentObservationSet() const
{
    const auto* entry = dynamic_cast<const ObservationListItem*>(currentItem());
    return entry ? entry->observationSet() : nullptr;
}

QListWidgetItem* ObservationSetList::entryOf(const ObservationSet* set) const
{
    // Rows are searched afresh because dragging changes them.
    for (int row = 0; row < count(); ++row) {
        auto* entry = dynamic_cast<ObservationListItem*>(item(row));
        if (entry && set && entry->observationSet() == set)
            return entry;
    }
    return nullptr;
}

void ObservationSetList::inserted(ObservationSet* set)
{
    int row = count();
    for (int i = 0; i < takenrows.size(); ++i) {
        if (takenrows[i].first == set) {
            // The list may have shrunk since: a set that left row 5 comes back at row 3 when only
            // three entries remain.
            row = std::min(takenrows[i].second, row);
            takenrows.removeAt(i);
            break;
        }
    }
    // An item built with a parent list is appended to it at once; null leaves the choice of row to
    // insertItem().
    insertItem(row, new ObservationListItem(set, nullptr));
}

void ObservationSetList::aboutToBeRemoved(ObservationSet* set)
{
    // Sets deleted meanwhile (their step left the undo stack) are forgotten.
    takenrows.erase(std::remove_if(takenrows.begin(), takenrows.end(),
                        [](const QPair<QPointer<ObservationSet>, int>& t) { return !t.first; }),
        takenrows.end());
    QListWidgetItem* entry = entryOf(set);
    if (!entry)
        return;
    const int row = this->row(entry);
    // The row is noted before the entry goes, for inserted() to find.
    takenrows.append({ set, row });
    // takeItem() hands ownership to the caller, hence the delete.
    delete takeItem(row);
}

void ObservationSetList::changed(ObservationSet* set)
{
    if (auto* entry = dynamic_cast<ObservationListItem*>(entryOf(set))) {
        entry->showSet();
        entry->refresh();
    }
    syncBestFitAction();
}

void ObservationSetList::syncBestFitAction()
{
    const ObservationSet* set = currentObservationSet();
    bestfitaction->setEnabled(set != nullptr);
    regionalaction->setEnabled(set != nullptr);
    bestfitaction->setChecked(!set || set->isUsedInBestFit());
}
