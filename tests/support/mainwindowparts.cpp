/*
 * Finds the main window's widgets and actions by object name or displayed text, and drives some of
 * them with synthetic mouse events. Lookups that build on others pass a null result on, so a
 * missing view or tool bar ends in null or false rather than a crash. Texts are compared as they
 * stand, including the ampersand that marks a shortcut key.
 */
#include "tests/support/mainwindowparts.h"
#include "app/mainwindow.h"
#include "app/massindexitemdelegate.h"
#include "app/massindexmodel.h"
#include "crosssection/crosssection.h"
#include "tests/crosssection/sectionparts.h"
#include <QAction>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace testsupport {

QListView* massIndexView(const MainWindow& mw)
{
    return mw.findChild<QListView*>(QStringLiteral("massindexview"));
}

MassIndexModel* massIndexModel(const MainWindow& mw)
{
    QListView* view = massIndexView(mw);
    // The cast also gives null when the view shows a model of another class.
    return view ? qobject_cast<MassIndexModel*>(view->model()) : nullptr;
}

QListWidget* obsIndexList(const MainWindow& mw)
{
    return mw.findChild<QListWidget*>(QStringLiteral("obsindexlist"));
}

QMdiArea* workspace(const MainWindow& mw)
{
    return mw.findChild<QMdiArea*>(QStringLiteral("workspace"));
}

QToolButton* toolBarButton(const MainWindow& mw, const QString& text)
{
    auto* toolbar = mw.findChild<QToolBar*>(QStringLiteral("toolbar"));
    if (!toolbar)
        return nullptr;
    // The tool bar creates the button for an action itself, so it is reached through
    // widgetForAction. The cast gives null when the action brought a widget of another kind.
    for (QAction* a : toolbar->actions())
        if (!a->isSeparator() && a->text() == text)
            return qobject_cast<QToolButton*>(toolbar->widgetForAction(a));
    return nullptr;
}

void clickToolBarButton(const MainWindow& mw, const QString& text)
{
    QToolButton* button = toolBarButton(mw, text);
    // Returns before the click when there is no button, so mouseClick is not given null. The
    // calling test still runs on after the failure.
    QVERIFY2(button, qPrintable(QStringLiteral("no tool bar button \"%1\"").arg(text)));
    QTest::mouseClick(button, Qt::LeftButton);
}

QAction* menuAction(const MainWindow& mw, const QString& menu, const QString& entry)
{
    for (QAction* m : mw.menuBar()->actions()) {
        // Entries of the menu bar that open no menu are skipped. The search goes on after a menu
        // without the entry, so a second menu with the same text is looked through too.
        if (m->text() != menu || !m->menu())
            continue;
        for (QAction* a : m->menu()->actions())
            if (a->text() == entry)
                return a;
    }
    return nullptr;
}

QAction* toolBarAction(const MainWindow& mw, const QString& text)
{
    if (auto* toolbar = mw.findChild<QToolBar*>(QStringLiteral("toolbar")))
        for (QAction* a : toolbar->actions())
            if (a->text() == text)
                return a;
    return nullptr;
}

QAction* massIndexAction(const MainWindow& mw, const QString& text)
{
    if (QListView* view = massIndexView(mw))
        for (QAction* a : view->actions())
            if (a->text() == text)
                return a;
    return nullptr;
}

bool doubleClickBody(const MainWindow& mw, int row)
{
    QListView* view = massIndexView(mw);
    MassIndexModel* model = massIndexModel(mw);
    if (!view || !model)
        return false;
    // On the name, away from the switches and the swatch, which take a click of their own.
    const QRect name = MassIndexItemDelegate::nameRect(view->visualRect(model->index(row)));
    // Four pixels in from the left edge, at half height: a name rectangle with left 40, top 20 and
    // height 20 gives (44, 29).
    const QPoint p(name.left() + 4, name.center().y());
    // A row that is scrolled away has its rectangle outside the viewport. Asking the view which
    // row lies under the point makes sure that the events reach this body and no other; nothing
    // has been sent yet when this returns false.
    if (!view->viewport()->rect().contains(p) || view->indexAt(p).row() != row)
        return false;
    // Press, release, double click and release, as the system delivers a double click: QTest's
    // double click on a widget is the third event alone.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    return true;
}

CrossSection* openEastSection(MainWindow& mw, double x1, double x2)
{
    CrossSection* cs = mw.addCrossSectionSlot();
    sectionparts::setUpEast(cs, cs->getWindow(), x1, x2);
    return cs;
}

}
