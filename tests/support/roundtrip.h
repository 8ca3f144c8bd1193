#pragma once

#include "tests/support/projectdescription.h"
#include <QString>
#include <QStringList>
#include <memory>

class MainWindow;

namespace testsupport {

// describeProject of the window's project.
QStringList describeProject(const MainWindow& w);

// Saves w to file and reads the file into a new main window, as opening it from the menu would.
// The lines the reading logged go to log when it is given.
std::unique_ptr<MainWindow> saveAndReopen(
    MainWindow& w, const QString& file, QStringList* log = nullptr);

// The lines appended to the log console from construction on (one per logline call).
class LogCapture
{
public:
    LogCapture();
    QStringList lines() const;
    bool contains(const QString& line) const { return lines().contains(line); }

private:
    int start;
};

}
