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

    // Collects the lines logged during a reading and appends them in one edit when the outermost
    // batch ends. A long batch logged while the log is hidden waits until the log is shown:
    // laying out 100000 paragraphs costs several times the reading itself.
    static const int deferredlines = 1000;
    static void flush();
    // Forgets lines not yet shown; used when the console goes away.
    static void dropPending() { pending.clear(); }
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

private:
    static void flushIfCheap();
    static int batchdepth;
    static QStringList pending;
};

void logline(QString text);
