#pragma once

#include "project/projectfile.h"
#include <QByteArray>

class CrossSection;
class MainWindow;

// The window state kept beside a project: gathered from the main window and its section windows,
// and given back to them.

WindowState savedWindowState(const MainWindow& w);
// Restores a splitter state only when it decodes as one this program wrote; logs otherwise.
void restoreSplitterChecked(CrossSection* cs, const QByteArray& state, int i);
