#include "app/projectlock.h"
#include "tests/support/testsupport.h"
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// A lock file as a program that holds the project leaves it: its process, its name, its host.
void writeLock(const QString& project, qint64 pid, const QString& program)
{
    QFile f(ProjectLock::lockFilePath(project));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::number(pid) + '\n' + program.toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n');
}

// Claims file where no question may come: one that does is declined, and its title noted in
// asked, so that the claim returns and the test can fail.
bool claimUnasked(ProjectLock& lock, const QString& file, QString* asked)
{
    testsupport::answerModal(
        [asked](QWidget* w) {
            *asked = w->windowTitle();
            static_cast<QDialog*>(w)->reject();
        },
        0);
    const bool claimed = lock.claim(file, nullptr);
    // The answer runs now if no question has run it.
    QCoreApplication::processEvents();
    return claimed;
}

qint64 lockingProcess(const QString& project)
{
    QLockFile lock(ProjectLock::lockFilePath(project));
    qint64 pid = 0;
    QString host, application;
    return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}

}

// The lock beside an open project: claimed when the project opens, a question when another
// running program holds it, taken over from a program that has gone, removed when released.
class TestProjectLock : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Another program that runs for the length of the test.
    QProcess other;

    QString project(const char* name) const { return dir.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        other.start(QStringLiteral("sleep"), { QStringLiteral("300") });
        QVERIFY(other.waitForStarted());
    }
    void cleanupTestCase()
    {
        other.kill();
        other.waitForFinished();
    }

    // Beside the project, named after it.
    void lockFilePath()
    {
        QCOMPARE(ProjectLock::lockFilePath(QStringLiteral("/data/surveys/channel.gravproj")),
            QStringLiteral("/data/surveys/.~lock.channel.gravproj#"));
        const QString relative = ProjectLock::lockFilePath(QStringLiteral("channel.gravproj"));
        QCOMPARE(QFileInfo(relative).absolutePath(), QDir::current().absolutePath());
        QCOMPARE(QFileInfo(relative).fileName(), QStringLiteral(".~lock.channel.gravproj#"));
    }

    // A free project is locked in this process's name until released, or until the lock goes.
    void freeProjectIsLocked()
    {
        const QString file = project("free.gravproj");
        const QString lockfile = ProjectLock::lockFilePath(file);
        QString asked;
        {
            ProjectLock lock;
            QVERIFY(!lock.isHeld());
            QVERIFY(claimUnasked(lock, file, &asked));
            QVERIFY(lock.isHeld());
            QVERIFY(QFileInfo::exists(lockfile));
            QCOMPARE(lockingProcess(file), QCoreApplication::applicationPid());
            lock.release();
            QVERIFY(!lock.isHeld());
            QVERIFY(!QFileInfo::exists(lockfile));
            QVERIFY(claimUnasked(lock, file, &asked));
        }
        QVERIFY(!QFileInfo::exists(lockfile));
        QCOMPARE(asked, QString());
    }

    // Claiming another project gives up the one held.
    void claimMovesTheLock()
    {
        const QString first = project("first.gravproj");
        const QString second = project("second.gravproj");
        ProjectLock lock;
        QString asked;
        QVERIFY(claimUnasked(lock, first, &asked));
        QVERIFY(claimUnasked(lock, second, &asked));
        QCOMPARE(asked, QString());
        QVERIFY(!QFileInfo::exists(ProjectLock::lockFilePath(first)));
        QVERIFY(QFileInfo::exists(ProjectLock::lockFilePath(second)));
    }

    // Held by a program that still runs, however long ago it locked: the user is warned, names
    // the process, and decides. Either way this one holds no lock, and the other's stays.
    void heldElsewhereWarns_data()
    {
        QTest::addColumn<bool>("sameprocess");
        QTest::addColumn<bool>("old");
        QTest::addColumn<bool>("open");
        QTest::newRow("another program, declined") << false << false << false;
        QTest::newRow("another program, opened all the same") << false << false << true;
        QTest::newRow("another program, a day ago") << false << true << false;
        QTest::newRow("another window of this program") << true << false << false;
    }
    void heldElsewhereWarns()
    {
        QFETCH(bool, sameprocess);
        QFETCH(bool, old);
        QFETCH(bool, open);
        const QString file = project("shared.gravproj");
        const QString lockfile = ProjectLock::lockFilePath(file);
        ProjectLock holder;
        if (sameprocess) {
            QString asked;
            QVERIFY(claimUnasked(holder, file, &asked));
        } else {
            writeLock(file, other.processId(), QStringLiteral("sleep"));
            if (old) {
                QFile f(lockfile);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(
                    QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
            }
        }
        const qint64 pid = sameprocess ? QCoreApplication::applicationPid() : other.processId();

        ProjectLock lock;
        QString title, text, informative;
        testsupport::answerModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QCOMPARE(box->objectName(), QStringLiteral("projectlockbox"));
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
            title = box->windowTitle();
            text = box->text();
            informative = box->informativeText();
            box->button(open ? QMessageBox::Open : QMessageBox::Cancel)->click();
        });
        QCOMPARE(lock.claim(file, nullptr), open);
        QCOMPARE(title, QStringLiteral("Project already open"));
        QCOMPARE(text,
            QStringLiteral("%1 is open in another Tolvane (process %2 on %3). Saving it in both "
                           "would lose the changes of one of them.")
                .arg(file)
                .arg(pid)
                .arg(QSysInfo::machineHostName()));
        QCOMPARE(informative, QStringLiteral("Open it here as well?"));
        QVERIFY(!lock.isHeld());
        QCOMPARE(lockingProcess(file), pid);
        if (!sameprocess)
            QVERIFY(QFile::remove(lockfile));
    }

    // A lock whose program has gone, or whose process is now another program, is stale: taken
    // over without a question.
    void staleLockIsTakenOver_data()
    {
        QTest::addColumn<bool>("ended");
        QTest::newRow("its program has ended") << true;
        QTest::newRow("its process is another program now") << false;
    }
    void staleLockIsTakenOver()
    {
        QFETCH(bool, ended);
        const QString file = project("stale.gravproj");
        qint64 pid = other.processId();
        if (ended) {
            QProcess gone;
            gone.start(QStringLiteral("true"), QStringList());
            QVERIFY(gone.waitForStarted());
            pid = gone.processId();
            QVERIFY(gone.waitForFinished());
        }
        writeLock(file, pid, ended ? QStringLiteral("true") : QStringLiteral("tolvane"));
        ProjectLock lock;
        QString asked;
        QVERIFY(claimUnasked(lock, file, &asked));
        QCOMPARE(asked, QString());
        QVERIFY(lock.isHeld());
        QCOMPARE(lockingProcess(file), QCoreApplication::applicationPid());
        lock.release();
        QVERIFY(!QFileInfo::exists(ProjectLock::lockFilePath(file)));
    }

    // Where no lock can be written, the project opens without one.
    void unwritableFolderOpens()
    {
        const QString file = project("nofolder/model.gravproj");
        ProjectLock lock;
        QString asked;
        QVERIFY(claimUnasked(lock, file, &asked));
        QCOMPARE(asked, QString());
        QVERIFY(!lock.isHeld());
    }

    // Saved under another name, the project is locked there if that is free; otherwise it keeps
    // the lock it had, and nobody is asked.
    void saveAsTakesAFreeLock()
    {
        const QString first = project("before.gravproj");
        const QString renamed = project("after.gravproj");
        const QString taken = project("taken.gravproj");
        ProjectLock lock;
        QString asked;
        QVERIFY(claimUnasked(lock, first, &asked));
        writeLock(taken, other.processId(), QStringLiteral("sleep"));
        QVERIFY(!lock.claimIfFree(taken));
        QCoreApplication::processEvents();
        QCOMPARE(asked, QString());
        QVERIFY(lock.isHeld());
        QCOMPARE(lockingProcess(first), QCoreApplication::applicationPid());
        QCOMPARE(lockingProcess(taken), other.processId());

        QVERIFY(lock.claimIfFree(renamed));
        QVERIFY(!QFileInfo::exists(ProjectLock::lockFilePath(first)));
        QCOMPARE(lockingProcess(renamed), QCoreApplication::applicationPid());
        QVERIFY(QFile::remove(ProjectLock::lockFilePath(taken)));
    }
};

QTEST_MAIN(TestProjectLock)
#include "tst_projectlock.moc"
