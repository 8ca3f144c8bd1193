#include "tests/support/mainwindowparts.h"
#include "app/mainwindow.h"
#include "app/massindexmodel.h"
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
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
    for (QAction* a : toolbar->actions())
        if (!a->isSeparator() && a->text() == text)
            return qobject_cast<QToolButton*>(toolbar->widgetForAction(a));
    return nullptr;
}

void clickToolBarButton(const MainWindow& mw, const QString& text)
{
    QToolButton* button = toolBarButton(mw, text);
    QVERIFY2(button, qPrintable(QStringLiteral("no tool bar button \"%1\"").arg(text)));
    QTest::mouseClick(button, Qt::LeftButton);
}

}
