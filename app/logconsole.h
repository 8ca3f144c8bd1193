#pragma once

#include <QString>
#include <QStringList>

class LogView;

// The program's one log channel: the view in the "Log" dock.
class LogConsole
{
public:
    static LogView* globalconsole;
    static void logline(QString text);
    // The whole kept log as plain text, one logged text per line.
    static QString text();

    // Collects the lines logged during a reading and appends them in one step when the outermost
    // batch ends, so a long reading costs one insertion, not one per line.
    static void flush();
    // Forgets lines not yet appended; used when the console goes away.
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
    static int batchdepth;
    static QStringList pending;
};

void logline(QString text);
