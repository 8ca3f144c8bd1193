/*
 * Checks a save target, then writes through a temporary file that replaces the target only on
 * commit, so a failed write leaves the earlier contents in place.
 */
#include "model/filewriting.h"
#include "model/readresult.h"
#include <QFileInfo>
#include <QSaveFile>

QString saveTargetProblem(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("no file was given");
    const QFileInfo info(path);
    // A new file passes here; a missing parent folder shows up only when opening fails.
    if (!info.exists())
        return QString();
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    if (!info.isFile())
        return ReadResult::checkFile(path).reason;
    return QString();
}

bool writeWholeFile(const QString& path, const QByteArray& text, QString* error)
{
    const QString problem = saveTargetProblem(path);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // The explicit flush reports what the device buffered and could not write; commit alone
    // would not.
    QSaveFile out(path);
    // The chain stops at the first failure, so a short write never reaches commit.
    const bool written = out.open(QIODevice::WriteOnly) && out.write(text) == text.size()
        && out.flush() && out.commit();
    if (!written && error)
        *error = out.errorString();
    return written;
}
