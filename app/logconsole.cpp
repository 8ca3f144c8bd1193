#include "app/logconsole.h"
#include <QTextEdit>

QTextEdit* LogConsole::globalconsole = nullptr;
int LogConsole::batchdepth = 0;
QStringList LogConsole::pending;

void LogConsole::logline(QString text)
{
    // Before the main window exists (and in tests without one) there is nowhere to write.
    if (!globalconsole)
        return;
    pending.append(text);
    flushIfCheap();
}

LogConsole::Batch::Batch()
{
    ++batchdepth;
}

LogConsole::Batch::~Batch()
{
    --batchdepth;
    flushIfCheap();
}

void LogConsole::flushIfCheap()
{
    if (batchdepth == 0 && globalconsole
        && (globalconsole->isVisible() || pending.size() < deferredlines))
        flush();
}

void LogConsole::flush()
{
    if (pending.isEmpty() || !globalconsole)
        return;
    // One append of the joined lines makes the same paragraphs as one append per line.
    globalconsole->append(pending.join(QLatin1Char('\n')));
    pending.clear();
}

void logline(QString text)
{
    LogConsole::logline(text);
}
