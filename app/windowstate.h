#pragma once

#include "project/windowstatefile.h"
#include <QStringList>

class MainWindow;
class QWidget;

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

// The window state beside the project file: written after the project is saved (a state that
// cannot be written is only a log line), and read after it is opened. The state is only a
// convenience: one that cannot be read leaves the windows where they are, and the user is told
// why over parent.
void saveWindowStateBeside(const MainWindow& w, const QString& projectfile);
WindowState readWindowStateBeside(QWidget* parent, const QString& projectfile, int sections);
