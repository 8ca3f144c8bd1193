#pragma once

#include <QRect>
#include <QSize>

class Project;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QWidget;

// The main window's work area and the windows in it: their opening size and the Window menu.
namespace workspacewindows {

// The size of a window that wants `wanted` in a work area of `area`: no larger than the area,
// where it would run out of it, and no smaller than `minimum` (the work area scrolls then).
QSize fit(QSize wanted, QSize minimum, QSize area);

// Sizes a new window to show its content within the area (fit above, the content's minimum
// size hint as the minimum) and moves it back inside where it would run out.
void place(QMdiSubWindow* window, QSize wanted, QMdiArea* area);

// Gives the window this geometry; a maximised one keeps filling the area and takes it when it
// is restored.
void setGeometry(QMdiSubWindow* window, const QRect& geometry);

// The "Window" menu of the area: tile, cascade, next, previous, then one checkable entry per
// window, the active one checked, rebuilt each time the menu opens.
QMenu* windowMenu(QMdiArea* area, QWidget* parent);

// Adds to the Window menu, each time it opens, a "Reopen" submenu with the sections of the
// project closed since it was opened, the last closed first; an entry reopens its section as a
// step of the project. No submenu while there is none.
void addReopenMenu(QMenu* windowmenu, Project* project);

}
