#pragma once

#include <QString>

class QTextEdit;

// The program's one log channel: the text edit in the "Log" dock.
class LogConsole
{
public:
    static QTextEdit* globalconsole;
    static void logline(QString text);
};

void logline(QString text);
