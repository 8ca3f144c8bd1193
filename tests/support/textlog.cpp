/*
 * Collects log output by standing in as the installed sink; the destructor puts the previous one
 * back, so nested logs must end in reverse order.
 */
#include "tests/support/textlog.h"

namespace testsupport {

TextLog::TextLog()
    : previous(LogSink::installed())
{
    LogSink::install(this);
}

TextLog::~TextLog()
{
    LogSink::install(previous);
}

void TextLog::appendLines(const QStringList& added)
{
    lines += added;
}

void TextLog::reportProblem(const QString& summary)
{
    problems << summary;
}

QString TextLog::text() const
{
    LogSink::flush();
    return lines.join(QLatin1Char('\n'));
}

int TextLog::count(const QString& line) const
{
    // Counts occurrences within lines, not whole lines.
    return text().count(line);
}

void TextLog::clear()
{
    LogSink::flush();
    lines.clear();
    problems.clear();
}

}
