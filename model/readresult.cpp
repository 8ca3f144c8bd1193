/*
 * Builds the outcome of a reading and the wording shown for it. checkFile turns down unsuitable
 * paths from their metadata, before a reader opens them. Its refusals and cancellation both go
 * through refusal, which sets the flag and the reason that summary later prints. A result that is
 * not refused starts with zero counts.
 */
#include "model/readresult.h"
#include <QFile>
#include <QFileInfo>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

QString ReadResult::summary(const QString& what) const
{
    // A refusal wins over the counts; without one, zero skipped lines would still read "0 lines
    // skipped".
    if (refused)
        return QStringLiteral("%1: not read, %2, see Log").arg(what, reason);
    if (linesskipped == 1)
        return QStringLiteral("%1: 1 line skipped, see Log").arg(what);
    return QStringLiteral("%1: %2 lines skipped, see Log").arg(what).arg(linesskipped);
}

QString ReadResult::note(const QString& file) const
{
    return QStringLiteral("%1: %2 point%3 read, %4 line%5 skipped")
        .arg(file)
        .arg(linesread)
        .arg(linesread == 1 ? QString() : QStringLiteral("s"))
        .arg(linesskipped)
        .arg(linesskipped == 1 ? QString() : QStringLiteral("s"));
}

ReadResult ReadResult::refusal(const QString& reason, bool notreadable)
{
    ReadResult r;
    r.refused = true;
    r.notreadable = notreadable;
    r.reason = reason;
    return r;
}

namespace {

// What kind of file system entry path is when it is not a regular file or a folder.
QString specialFileReason(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat s;
    // stat follows symbolic links, so a link to a pipe is named as a pipe; if stat fails, the
    // general reason below serves.
    if (::stat(QFile::encodeName(path).constData(), &s) == 0) {
        if (S_ISFIFO(s.st_mode))
            return QStringLiteral("it is a named pipe, not a regular file");
        if (S_ISCHR(s.st_mode) || S_ISBLK(s.st_mode))
            return QStringLiteral("it is a device, not a regular file");
        if (S_ISSOCK(s.st_mode))
            return QStringLiteral("it is a socket, not a regular file");
    }
#else
    Q_UNUSED(path)
#endif
    return QStringLiteral("it is not a regular file");
}

}

ReadResult ReadResult::checkFile(const QString& file)
{
    if (file.isEmpty())
        return refusal(QStringLiteral("no file was given"), true);
    const QFileInfo info(file);
    // exists follows links too, so a link whose target is gone counts as missing.
    if (!info.exists())
        return refusal(QStringLiteral("the file does not exist"), true);
    if (info.isDir())
        return refusal(QStringLiteral("it is a folder, not a file"), true);
    if (!info.isFile())
        return refusal(specialFileReason(info.absoluteFilePath()), true);
    if (!info.isReadable())
        return refusal(QStringLiteral("the file may not be read (permission denied)"), true);
    return ReadResult();
}

ReadResult ReadResult::cancellation()
{
    // Stopping says nothing about the file itself, so notreadable stays false.
    ReadResult result = refusal(QStringLiteral("the reading was cancelled"), false);
    result.cancelled = true;
    return result;
}
