#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Where log lines and problem summaries go. The window's log dock installs one; with none
// installed (the command line, tests without a window) lines go nowhere.
class LogSink
{
public:
    // What a logged line is: a message (a problem, or anything said to the user), a note that
    // frames a reading (its start and its summary), or a line of a file repeated as read.
    enum Kind : unsigned char { Message, Note, Echo };

    virtual ~LogSink() = default;
    // Appends lines, in order, in one step.
    virtual void appendLines(const QStringList& lines) = 0;
    // The same with the kind of each line; a sink that does not care gets the text alone.
    virtual void appendEntries(const QStringList& lines, const QVector<Kind>& kinds);
    // A short summary of a problem whose details are already logged ("Line A: 3 lines skipped,
    // see Log"), for a place the user looks at.
    virtual void reportProblem(const QString& summary);

    // The sink in use, or null.
    static LogSink* installed() { return current; }
    static void install(LogSink* sink);
    static void logline(QString text, Kind kind = Message);
    // A line of a file as read, logged only when every line read is to be logged: a large file
    // would otherwise fill the log with data the user already has.
    static void echo(QString line);
    static bool echoLines() { return echolines; }
    static void setEchoLines(bool on) { echolines = on; }
    // Appends the lines held back by an open batch.
    static void flush();
    // Forgets lines not yet appended; used when the sink goes away.
    static void dropPending()
    {
        pending.clear();
        pendingkinds.clear();
    }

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
    static bool echolines;
    static QStringList pending;
    static QVector<Kind> pendingkinds;
};

// The program's one logging function.
void logline(QString text);
// Logs a line that frames a reading rather than reports a problem ("Reading ... from file ...",
// "line_a.txt: 41 points read, 0 lines skipped").
void lognote(QString text);
// Passes a problem summary to the installed sink.
void reportProblem(const QString& summary);
