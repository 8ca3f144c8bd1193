#include "tests/fuzz/fuzzsupport.h"
#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace fuzzsupport {

void initialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static LogView log;
    LogConsole::setConsole(&log);
}

QString writeInput(const uint8_t* data, std::size_t size)
{
    static const QString path = QDir::temp().filePath(
        QStringLiteral("tolvane-fuzz-%1.txt").arg(QCoreApplication::applicationPid()));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

void trimLog()
{
    // After every input: lines kept from one input to the next, and the view's updates queued for
    // an event loop that never runs here, look like leaks to libFuzzer, which then stops to run
    // the leak checker over the whole heap, input after input.
    if (LogConsole::globalconsole)
        LogConsole::globalconsole->logModel()->clear();
    QCoreApplication::processEvents();
}

}
