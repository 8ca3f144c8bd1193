#pragma once

class MainWindow;
class MassIndexModel;
class QListView;
class QListWidget;
class QMdiArea;

namespace testsupport {

// The main window's lists and work area, found by their object names.
QListView* massIndexView(const MainWindow& mw);
MassIndexModel* massIndexModel(const MainWindow& mw);
QListWidget* obsIndexList(const MainWindow& mw);
QMdiArea* workspace(const MainWindow& mw);

}
