/*
 * Builds the docks for the log and the undo history and adds them to the main window hidden, each
 * with an object name by which it can be found later.
 */
#include "app/maindocks.h"
#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"
#include "model/logsink.h"
#include <QDockWidget>
#include <QMainWindow>
#include <QUndoView>

namespace maindocks {

void addLog(QMainWindow* window)
{
    LogView* console = new LogView();
    console->setObjectName(QStringLiteral("console"));
    // This line goes straight into the model, so it does not depend on the console being set,
    // which happens at the end, once the view sits in its dock.
    console->logModel()->append({ QStringLiteral("Tolvane. Beginning log.\n") }, { LogSink::Note });
    QDockWidget* dock = new QDockWidget(QStringLiteral("Log"), window);
    dock->setObjectName(QStringLiteral("consoledockwidget"));
    dock->setWidget(console);
    window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->hide();
    LogConsole::setConsole(console);
}

void addUndoHistory(QMainWindow* window, QUndoStack* stack)
{
    auto* view = new QUndoView(stack);
    view->setObjectName(QStringLiteral("undoview"));
    view->setEmptyLabel(QStringLiteral("<no edit>"));
    QDockWidget* dock = new QDockWidget(QStringLiteral("Undo History"), window);
    dock->setObjectName(QStringLiteral("undodockwidget"));
    dock->setWidget(view);
    window->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->hide();
}

}
