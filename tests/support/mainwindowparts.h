#pragma once

class MainWindow;
class MassIndexModel;
class QListView;
class QListWidget;
class QMdiArea;
class QString;
class QToolButton;

namespace testsupport {

// The main window's lists and work area, found by their object names.
QListView* massIndexView(const MainWindow& mw);
MassIndexModel* massIndexModel(const MainWindow& mw);
QListWidget* obsIndexList(const MainWindow& mw);
QMdiArea* workspace(const MainWindow& mw);
// The button of the tool bar whose action reads text ("Add Sphere"), or null.
QToolButton* toolBarButton(const MainWindow& mw, const QString& text);
// Clicks that button with the mouse; fails the test when there is none.
void clickToolBarButton(const MainWindow& mw, const QString& text);

}
