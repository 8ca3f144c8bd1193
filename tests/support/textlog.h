#pragma once

#include "model/logsink.h"
#include <QStringList>

namespace testsupport {

// The log for tests without a window: every line and every problem summary kept as text. It is
// the installed sink while it exists.
class TextLog : public LogSink
{
public:
    TextLog();
    ~TextLog() override;
    TextLog(const TextLog&) = delete;
    TextLog& operator=(const TextLog&) = delete;

    void appendLines(const QStringList& lines) override;
    void reportProblem(const QString& summary) override;

    // Every logged text, one per line.
    QString text() const;
    int count(const QString& text) const;
    void clear();
    QStringList lines;
    QStringList problems;

private:
    LogSink* previous;
};

}
