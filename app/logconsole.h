#pragma once

#include "model/logsink.h"
#include <QString>
#include <functional>

class LogView;

// The program's log as the window shows it: the view in the "Log" dock, installed as the log
// sink while it exists.
class LogConsole : public LogSink
{
public:
    static LogView* globalconsole;
    // Shows the log in view from now on (null: nowhere).
    static void setConsole(LogView* view);
    // Where problem summaries go (the main window's status bar and Log dock).
    static void setProblemHandler(std::function<void(const QString&)> handler);
    // The whole kept log as plain text, one logged text per line.
    static QString text();
    static void flush() { LogSink::flush(); }
    static void dropPending() { LogSink::dropPending(); }
    using Batch = LogSink::Batch;

    void appendLines(const QStringList& lines) override;
    void appendEntries(const QStringList& lines, const QVector<Kind>& kinds) override;
    void reportProblem(const QString& summary) override;

private:
    static std::function<void(const QString&)> problemhandler;
};
