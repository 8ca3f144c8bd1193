/*
 * Reaches into a main window by searching its child widgets at any depth for a type and an object
 * name. Both must match, so renaming a widget there makes these return null.
 */
#include "tests/support/mainwindowparts.h"
#include "app/mainwindow.h"
#include "app/massindexmodel.h"
#include <QListView>
#include <QListWidget>
#include <QMdiArea>

namespace testsupport {

QListView* massIndexView(const MainWindow& mw)
{
    return mw.findChild<QListView*>(QStringLiteral("massindexview"));
}

MassIndexModel* massIndexModel(const MainWindow& mw)
{
    QListView* view = massIndexView(mw);
    // Null as well when the view holds another model class.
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

}
