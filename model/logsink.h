#pragma once

#include <QString>
#include <QStringList>

// Where log lines and problem summaries go. The window's log dock installs one; with none
// installed (the command line, tests without a window) lines go nowhere.
class LogSink
{
public:
    virtual ~LogSink() = default;
    // Appends lines, in order, in one step.
    virtual void appendLines(const QStringList& lines) = 0;
    // A short summary of a problem whose details are already logged ("Line A: 3 lines skipped,
    // see Log"), for a place the user looks at.
    virtual void reportProblem(const QString& summary);

    // The sink in use, or null.
    static LogSink* installed() { return current; }
    static void install(LogSink* sink);
    static void logline(QString text);
    // Appends the lines held back by an open batch.
    static void flush();
    // Forgets lines not yet appended; used when the sink goes away.
    static void dropPending() { pending.clear(); }

    // Collects the lines logged during a reading and appends them in one step when the outermost
    // batch ends, so a long reading costs one insertion, not one per line.
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

private:
    static LogSink* current;
    static int batchdepth;
    static QStringList pending;
};

// The program's one logging function.
void logline(QString text);
// Passes a problem summary to the installed sink.
void reportProblem(const QString& summary);
