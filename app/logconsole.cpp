#include "app/logconsole.h"
#include <QTextEdit>

QTextEdit* LogConsole::globalconsole = nullptr;

void LogConsole::logline(QString text)
{
    // Before the main window exists (and in tests without one) there is nowhere to write.
    if (globalconsole)
        globalconsole->append(text);
}

void logline(QString text)
{
    LogConsole::logline(text);
}
