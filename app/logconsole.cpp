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
    if (batchdepth > 0)
        pending.append(text);
    else
        globalconsole->append(text);
}

LogConsole::Batch::Batch() { ++batchdepth; }

LogConsole::Batch::~Batch()
{
    if (--batchdepth == 0)
        flush();
}

void LogConsole::flush()
{
    if (pending.isEmpty())
        return;
    // One append of the joined lines makes the same paragraphs as one append per line.
    if (globalconsole)
        globalconsole->append(pending.join(QLatin1Char('\n')));
    pending.clear();
}

void logline(QString text)
{
    LogConsole::logline(text);
}
