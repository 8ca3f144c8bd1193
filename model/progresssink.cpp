/*
 * Relays progress to one shared static sink, with a nesting depth that lets only the outermost
 * operation begin, end and set cancellability.
 */
#include "model/progresssink.h"

ProgressSink* ProgressSink::current = nullptr;
int ProgressSink::depth = 0;
bool ProgressSink::cancellable = false;

bool ProgressSink::report(qint64 done, qint64 total)
{
    if (!current || depth == 0)
        return true;
    // step runs first, so the sink sees progress even where its false is overridden.
    return current->step(done, total) || !cancellable;
}

ProgressSink::Operation::Operation(const QString& what, bool cancel)
{
    if (depth++ == 0) {
        cancellable = cancel;
        if (current)
            current->begin(what, cancel);
    }
}

ProgressSink::Operation::~Operation()
{
    if (--depth == 0) {
        if (current)
            current->end();
        cancellable = false;
    }
}
