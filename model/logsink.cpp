/*
 * Queues log lines as text and kind in two parallel lists and hands both to the installed sink in
 * one call. With no batch open that happens on each line, otherwise when the outermost batch ends.
 * Lines logged while no sink is installed are dropped, not queued.
 */
#include "model/logsink.h"

LogSink* LogSink::current = nullptr;
int LogSink::batchdepth = 0;
bool LogSink::echolines = false;
QStringList LogSink::pending;
QVector<LogSink::Kind> LogSink::pendingkinds;

void LogSink::appendEntries(const QStringList& lines, const QVector<Kind>&)
{
    appendLines(lines);
}

void LogSink::reportProblem(const QString&) { }

void LogSink::install(LogSink* sink)
{
    // Lines held by an open batch go to the outgoing sink, also when the new one is null.
    if (current && current != sink)
        flush();
    current = sink;
}

void LogSink::logline(QString text, Kind kind)
{
    if (!current)
        return;
    pending.append(text);
    pendingkinds.append(kind);
    if (batchdepth == 0)
        flush();
}

void LogSink::echo(QString line)
{
    if (echolines)
        logline(std::move(line), Echo);
}

void LogSink::flush()
{
    if (pending.isEmpty() || !current)
        return;
    // The sink may log itself while appending; it gets lists of its own.
    QStringList lines;
    QVector<Kind> kinds;
    lines.swap(pending);
    kinds.swap(pendingkinds);
    current->appendEntries(lines, kinds);
}

LogSink::Batch::Batch()
{
    ++batchdepth;
}

LogSink::Batch::~Batch()
{
    // An inner batch only lowers the depth, say from 2 to 1, and sends nothing.
    if (--batchdepth == 0)
        flush();
}

void logline(QString text)
{
    LogSink::logline(std::move(text));
}

void lognote(QString text)
{
    LogSink::logline(std::move(text), LogSink::Note);
}

void reportProblem(const QString& summary)
{
    if (LogSink* sink = LogSink::installed())
        sink->reportProblem(summary);
}
