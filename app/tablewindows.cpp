/*
 * Keeps table windows in step with the sets of a project. open adds a window to the list, and
 * lookups search that list through windowOf. When a set is about to be removed, its open window is
 * closed and the set is remembered in taken; when the same set is inserted again, it is struck
 * from taken and its table reopens.
 */
#include "app/tablewindows.h"
#include "app/observationsettable.h"
#include "app/workspacewindows.h"
#include "project/project.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>

// Both handlers capture this but are tied to the workspace, so this object must live for as long
// as the project and the workspace can still deliver signals.
TableWindows::TableWindows(Project* project, QMdiArea* workspace)
    : project(project)
    , workspace(workspace)
{
    QObject::connect(
        project, &Project::observationSetInserted, workspace, [this](ObservationSet* set, int) {
            if (taken.removeAll(set) > 0)
                open(set);
        });
    QObject::connect(
        project, &Project::observationSetAboutToBeRemoved, workspace, [this](ObservationSet* set) {
            if (QMdiSubWindow* window = windowOf(set)) {
                taken.append(set);
                window->close();
            }
        });
}

void TableWindows::open(ObservationSet* set)
{
    if (!set || tableOf(set))
        return;
    auto* table = new ObservationSetTable(project, set, workspace);
    QMdiSubWindow* window = workspace->addSubWindow(table);
    // Drops the entries whose windows have been deleted, so the list does not grow with each
    // reopening.
    windows.removeAll(nullptr);
    windows.append(window);
    // Once, at opening: the columns fit their headers and the first rows instead of eliding them.
    table->tableWidget()->resizeColumnsToContents();
    window->show();
    workspacewindows::place(window, table->fullSize(), workspace);
}

ObservationSetTable* TableWindows::tableOf(const ObservationSet* set) const
{
    QMdiSubWindow* window = windowOf(set);
    return window ? qobject_cast<ObservationSetTable*>(window->widget()) : nullptr;
}

QMdiSubWindow* TableWindows::windowOf(const ObservationSet* set) const
{
    for (const QPointer<QMdiSubWindow>& window : windows) {
        // A closed window waits for the event loop to delete it; it shows nothing any more.
        const auto* table = window && !window->isHidden()
            ? qobject_cast<ObservationSetTable*>(window->widget())
            : nullptr;
        if (set && table && table->observationSet() == set)
            return window;
    }
    return nullptr;
}

void TableWindows::closeAll()
{
    for (const QPointer<QMdiSubWindow>& window : windows)
        if (window)
            window->close();
    windows.clear();
    taken.clear();
}
