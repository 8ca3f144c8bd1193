#pragma once

#include <QString>
#include <memory>

class QLockFile;
class QWidget;

// The lock file beside an open project, which tells other instances of the program that the
// project is open here; it goes when the project is closed and when the program ends. A lock is
// stale, and taken over, only once the program that holds it has gone, however old it is.
class ProjectLock
{
public:
    ProjectLock();
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    // Beside file: ".~lock.<name>#".
    static QString lockFilePath(const QString& file);

    // Locks file in place of what was locked. When another running instance holds it, asks over
    // parent whether to open the project all the same, and false means the user declined; then,
    // as when it is opened all the same, nothing is locked here. A folder where no lock can be
    // written (read-only media) is no reason to refuse.
    bool claim(const QString& file, QWidget* parent);
    // Locks file in place of what was locked when no one holds it, without a question; otherwise
    // keeps what it holds. For a project saved under another name.
    bool claimIfFree(const QString& file);
    void release();
    bool isHeld() const { return bool(lock); }

private:
    std::unique_ptr<QLockFile> lock;
};
