/*
 * Guards a project against being opened unnoticed in two running instances, through a QLockFile
 * beside it. Both claiming methods try a candidate first, and only one that was obtained moves
 * into the member. That member's lifetime is the lock's: resetting, replacing or destroying it
 * unlocks the project.
 */
#include "app/projectlock.h"
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>

namespace {

std::unique_ptr<QLockFile> lockFor(const QString& file)
{
    auto lock = std::make_unique<QLockFile>(ProjectLock::lockFilePath(file));
    // A lock is stale only once its program has gone, however old it is.
    lock->setStaleLockTime(0);
    return lock;
}

}

ProjectLock::ProjectLock() = default;

// Defined here, where QLockFile is complete: the header only declares it, and unique_ptr needs the
// full type to delete it.
ProjectLock::~ProjectLock() = default;

QString ProjectLock::lockFilePath(const QString& file)
{
    const QFileInfo info(file);
    return info.absoluteDir().filePath(QStringLiteral(".~lock.%1#").arg(info.fileName()));
}

bool ProjectLock::claim(const QString& file, QWidget* parent)
{
    // Must come first: a lock still held here on the same file would make the attempt below fail.
    release();
    std::unique_ptr<QLockFile> candidate = lockFor(file);
    if (candidate->tryLock(0)) {
        lock = std::move(candidate);
        return true;
    }
    // Any other error, such as a folder without write permission, lets the project open with
    // nothing held, so true does not imply isHeld().
    if (candidate->error() != QLockFile::LockFailedError)
        return true;
    qint64 pid = 0;
    QString host, application;
    candidate->getLockInfo(&pid, &host, &application);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Project already open"),
        QStringLiteral("%1 is open in another Tolvane (process %2 on %3). Saving it in both would "
                       "lose the changes of one of them.")
            .arg(file)
            .arg(pid)
            .arg(host.isEmpty() ? QStringLiteral("this computer") : host),
        QMessageBox::Open | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("projectlockbox"));
    box.setInformativeText(QStringLiteral("Open it here as well?"));
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Open;
}

bool ProjectLock::claimIfFree(const QString& file)
{
    std::unique_ptr<QLockFile> candidate = lockFor(file);
    if (!candidate->tryLock(0))
        return false;
    // The old lock goes only now that the new one is obtained, so a failed attempt leaves it in
    // place.
    lock = std::move(candidate);
    return true;
}

void ProjectLock::release()
{
    lock.reset();
}
