#pragma once

#include <QString>
#include <QStringList>

class QTextEdit;

// The program's one log channel: the text edit in the "Log" dock.
class LogConsole
{
public:
    static QTextEdit* globalconsole;
    static void logline(QString text);

    // Collects the lines logged during a long reading and appends them in one edit when the
    // outermost batch ends: appending paragraph by paragraph costs more than the reading itself.
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

private:
    static void flush();
    static int batchdepth;
    static QStringList pending;
};

void logline(QString text);
