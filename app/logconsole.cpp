/*
 * Forwards logged lines to the model of one current view and problem summaries to one handler.
 * With no view or no handler set, they go nowhere.
 */
#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"

LogView* LogConsole::globalconsole = nullptr;
std::function<void(const QString&)> LogConsole::problemhandler;

namespace {

LogConsole& sink()
{
    static LogConsole console;
    return console;
}

}

void LogConsole::setConsole(LogView* view)
{
    // Uninstalls the sink only while it is this one, so a sink installed by others stays.
    if (!view && LogSink::installed() == &sink())
        LogSink::install(nullptr);
    globalconsole = view;
    if (view)
        LogSink::install(&sink());
}

void LogConsole::setProblemHandler(std::function<void(const QString&)> handler)
{
    problemhandler = std::move(handler);
}

QString LogConsole::text()
{
    // Lines still pending must reach the model before its text is taken.
    flush();
    return globalconsole ? globalconsole->logModel()->text() : QString();
}

void LogConsole::appendLines(const QStringList& lines)
{
    if (globalconsole)
        globalconsole->logModel()->append(lines);
}

void LogConsole::appendEntries(const QStringList& lines, const QVector<Kind>& kinds)
{
    if (globalconsole)
        globalconsole->logModel()->append(lines, kinds);
}

void LogConsole::reportProblem(const QString& summary)
{
    if (problemhandler)
        problemhandler(summary);
}
