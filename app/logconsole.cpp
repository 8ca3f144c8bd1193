#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"

LogView* LogConsole::globalconsole = nullptr;
int LogConsole::batchdepth = 0;
QStringList LogConsole::pending;

void LogConsole::logline(QString text)
{
    // Before the main window exists (and in tests without one) there is nowhere to write.
    if (!globalconsole)
        return;
    pending.append(text);
    if (batchdepth == 0)
        flush();
}

QString LogConsole::text()
{
    flush();
    return globalconsole ? globalconsole->logModel()->text() : QString();
}

LogConsole::Batch::Batch()
{
    ++batchdepth;
}

LogConsole::Batch::~Batch()
{
    if (--batchdepth == 0)
        flush();
}

void LogConsole::flush()
{
    if (pending.isEmpty() || !globalconsole)
        return;
    globalconsole->logModel()->append(pending);
    pending.clear();
}

void logline(QString text)
{
    LogConsole::logline(text);
}
