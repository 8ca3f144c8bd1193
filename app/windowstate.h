#pragma once

#include "project/windowstatefile.h"
#include <QStringList>

class MainWindow;

// The window state kept beside a project: gathered from the main window, its docks, its section
// windows and its data tables, and given back to them.

// The docks whose place is kept, by object name.
QStringList keptDocks();
WindowState savedWindowState(const MainWindow& w);
// Applies what fits: the main window within the screens, each dock in an area it allows and
// within the main window, the section windows from `firstsection` on and the tables within the
// work area, splitter sizes only for as many panes as there are. What does not fit is shrunk to
// fit or left out, with a log line.
void restoreWindowState(MainWindow& w, const WindowState& state, int firstsection);
