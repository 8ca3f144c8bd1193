#include "model/memorybudget.h"
#include <QFile>
#include <atomic>

namespace {

std::atomic<qint64> limit { 0 };

// MemAvailable from /proc/meminfo: what can be allocated without swapping.
qint64 systemAvailable()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return 0;
    // A file of /proc has no size, so it is read up to a bound rather than to its end.
    for (const QByteArray& line : meminfo.read(16384).split('\n')) {
        if (line.startsWith("MemAvailable:")) {
            bool ok = false;
            const qint64 kb = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? kb * 1024 : 0;
        }
    }
    return 0;
}

}

qint64 MemoryBudget::available()
{
    const qint64 fixed = limit.load();
    return fixed > 0 ? fixed : systemAvailable();
}

void MemoryBudget::setLimit(qint64 bytes)
{
    limit.store(bytes > 0 ? bytes : 0);
}

ReadResult MemoryBudget::check(qint64 needed)
{
    const qint64 have = available();
    if (have <= 0 || needed <= have)
        return ReadResult();
    constexpr double mb = 1024.0 * 1024.0;
    return ReadResult::refusal(
        QStringLiteral("reading it would take about %1 MB of memory, and "
                       "only %2 MB are available")
            .arg(QString::number(needed / mb, 'f', 0), QString::number(have / mb, 'f', 0)),
        false);
}

qint64 MemoryBudget::estimate(qint64 filebytes, qint64 bytesperline)
{
    constexpr qint64 linebytes = 16;
    return (filebytes / linebytes + 1) * bytesperline;
}
