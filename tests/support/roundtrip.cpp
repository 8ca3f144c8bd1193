/*
 * Saves a window's project, reads it into a second window and picks out what was logged meanwhile.
 */
#include "tests/support/roundtrip.h"
#include "app/logconsole.h"
#include "app/mainwindow.h"
#include "tests/support/projectdescription.h"

namespace testsupport {

QStringList describeProject(const MainWindow& w)
{
    return describeProject(*w.project());
}

std::unique_ptr<MainWindow> saveAndReopen(MainWindow& w, const QString& file, QStringList* log)
{
    if (!w.saveToFile(file))
        return nullptr;
    auto reopened = std::make_unique<MainWindow>();
    // Made after the new window and before the open, so only lines from the reading are captured.
    LogCapture capture;
    reopened->openFromFile(file);
    if (log)
        *log = capture.lines();
    return reopened;
}

LogCapture::LogCapture()
    : start(LogConsole::globalconsole ? int(LogConsole::text().split('\n').size()) : 0)
{
}

QStringList LogCapture::lines() const
{
    if (!LogConsole::globalconsole)
        return QStringList();
    // With start 3 and five lines now, this returns the last two.
    return LogConsole::text().split('\n').mid(start);
}
}
