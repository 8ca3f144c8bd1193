#pragma once

#include "model/progresssink.h"
#include <QStringList>
#include <QVector>

namespace testsupport {

// The progress sink for tests: records the operations and their steps, and answers the first
// `allowed` steps "go on" and those after them "stop"; every step "go on" while allowed is
// negative. It is the installed sink while it exists.
class RecordingProgress : public ProgressSink
{
public:
    RecordingProgress()
        : previous(ProgressSink::installed())
    {
        ProgressSink::install(this);
    }
    ~RecordingProgress() override { ProgressSink::install(previous); }
    RecordingProgress(const RecordingProgress&) = delete;
    RecordingProgress& operator=(const RecordingProgress&) = delete;

    void begin(const QString& what, bool cancel) override
    {
        begun << what;
        cancellable << cancel;
    }
    bool step(qint64 d, qint64 total) override
    {
        done << d;
        totals << total;
        return allowed < 0 || done.size() <= allowed;
    }
    void end() override { ++ended; }

    int allowed = -1;
    QStringList begun;
    QVector<bool> cancellable;
    QVector<qint64> done;
    QVector<qint64> totals;
    int ended = 0;

private:
    ProgressSink* previous;
};

}
