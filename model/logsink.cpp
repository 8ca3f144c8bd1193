#include "model/logsink.h"

LogSink* LogSink::current = nullptr;
int LogSink::batchdepth = 0;
QStringList LogSink::pending;

void LogSink::reportProblem(const QString&) { }

void LogSink::install(LogSink* sink)
{
    if (current && current != sink)
        flush();
    current = sink;
}

void LogSink::logline(QString text)
{
    if (!current)
        return;
    pending.append(text);
    if (batchdepth == 0)
        flush();
}

void LogSink::flush()
{
    if (pending.isEmpty() || !current)
        return;
    // The sink may log itself while appending; it gets a list of its own.
    QStringList lines;
    lines.swap(pending);
    current->appendLines(lines);
}

LogSink::Batch::Batch()
{
    ++batchdepth;
}

LogSink::Batch::~Batch()
{
    if (--batchdepth == 0)
        flush();
}

void logline(QString text)
{
    LogSink::logline(text);
}

void reportProblem(const QString& summary)
{
    if (LogSink* sink = LogSink::installed())
        sink->reportProblem(summary);
}
