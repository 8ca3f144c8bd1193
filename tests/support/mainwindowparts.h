#pragma once

class CrossSection;
class MainWindow;
class MassIndexModel;
class QAction;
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

// The entry of the menu bar's menu (both by their texts, "&Add" and "&Mass Item"), or null.
QAction* menuAction(const MainWindow& mw, const QString& menu, const QString& entry);
// The tool bar's button with this text ("Add Sphere"), or null.
QAction* toolBarAction(const MainWindow& mw, const QString& text);
// The Mass Index's context-menu entry with this text ("Edit..."), or null.
QAction* massIndexAction(const MainWindow& mw, const QString& text);
// Double-clicks the name of the body in this row of the Mass Index, as a user opens its
// editor; the window must be shown. False when the row is not on screen.
bool doubleClickBody(const MainWindow& mw, int row);

// A new section window of the work area, set up as sectionparts::setUpEast does: due east from
// (x1, 0) to (x2, 0) with fixed bounds, its canvas 620 x 400 pixels, its sub-window 700 x 800.
CrossSection* openEastSection(MainWindow& mw, double x1 = 0, double x2 = 1000);

}
