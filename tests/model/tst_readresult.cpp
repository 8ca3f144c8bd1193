/*
 * Checks which paths are accepted for reading and for writing, how the outcome of a reading is put
 * into one line, and how long names are shortened. Each test runs once per row of its _data
 * function and fetches the row's columns by name. The rows for the two file tests create real
 * files, pipes and links in one shared temporary folder, under names that differ between the
 * tests. An empty reason or refusal stands for success, and the expected flags are worked out from
 * it.
 */
#include "model/displayname.h"
#include "model/filewriting.h"
#include "model/readresult.h"
#include "tests/support/fixtures.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The tally of a reading, the checks that only regular files are opened and written, and the
// cutting of names for display.
class TestReadResult : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void checkFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason"); // empty: the file may be read
        QTest::newRow("regular file")
            << testsupport::writeBytes(dir.path(), "plain.txt", "x\n") << "";
        // Having no content is no ground for refusal at this stage; only the kind of file counts.
        QTest::newRow("empty regular file")
            << testsupport::writeBytes(dir.path(), "empty.txt", "") << "";
        QTest::newRow("no path") << ""
                                 << "no file was given";
        QTest::newRow("missing") << dir.filePath("nothing.txt") << "the file does not exist";
        QTest::newRow("folder") << dir.path() << "it is a folder, not a file";
        // A plain open of a pipe for reading waits for a writer, so a check that opened it first
        // could hang here.
        QTest::newRow("named pipe") << testsupport::makeNamedPipe(dir.path(), "pipe")
                                    << "it is a named pipe, not a regular file";
        QTest::newRow("device") << "/dev/null"
                                << "it is a device, not a regular file";
    }

    void checkFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const ReadResult r = ReadResult::checkFile(file);
        // The reason column drives both flags: with a text both must be set, with none neither.
        QCOMPARE(r.refused, !reason.isEmpty());
        QCOMPARE(r.notreadable, !reason.isEmpty());
        QCOMPARE(r.reason, reason);
        QCOMPARE(r.linesread, 0);
        QCOMPARE(r.linesskipped, 0);
    }

    // Saving goes to a regular file or a new one; anything else keeps what it is.
    void saveTarget_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason"); // empty: it may be written
        const QString regular = testsupport::writeBytes(dir.path(), "old.txt", "old\n");
        QTest::newRow("regular file") << regular << "";
        QTest::newRow("new name") << dir.filePath("new.txt") << "";
        // QFile::link takes the target first and the new link's name second. A failed QVERIFY
        // returns at once, so the rows below would not be added.
        QVERIFY(QFile::link(regular, dir.filePath("link.txt")));
        QTest::newRow("link to a regular file") << dir.filePath("link.txt") << "";
        QTest::newRow("no path") << ""
                                 << "no file was given";
        QTest::newRow("folder") << dir.path() << "it is a folder, not a file";
        QVERIFY(QFile::link(dir.path(), dir.filePath("folderlink")));
        QTest::newRow("link to a folder")
            << dir.filePath("folderlink") << "it is a folder, not a file";
        QTest::newRow("named pipe") << testsupport::makeNamedPipe(dir.path(), "savepipe")
                                    << "it is a named pipe, not a regular file";
        QTest::newRow("device") << "/dev/null"
                                << "it is a device, not a regular file";
    }

    void saveTarget()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QCOMPARE(saveTargetProblem(file), reason);
        // Taken before the write, so that the same questions asked afterwards show whether the
        // path changed its kind.
        const bool pipe = testsupport::isNamedPipe(file);
        const bool link = QFileInfo(file).isSymLink();
        QString error;
        // The write must refuse with the very text saveTargetProblem gave, and leave the error
        // empty when it succeeds.
        QCOMPARE(writeWholeFile(file, "new\n", &error), reason.isEmpty());
        QCOMPARE(error, reason);
        // Refused targets are left as they were: a pipe stays a pipe, /dev/null a device.
        QCOMPARE(testsupport::isNamedPipe(file), pipe);
        // Replacing the path by a fresh file would turn the link into a regular file; the write
        // has to go through to the target.
        QCOMPARE(QFileInfo(file).isSymLink(), link);
        if (reason.isEmpty())
            QCOMPARE(testsupport::readAll(file), QByteArray("new\n"));
        if (file == QLatin1String("/dev/null"))
            QVERIFY(!QFileInfo(file).isFile());
    }

    void summary_data()
    {
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("problem");
        QTest::addColumn<QString>("text");
        QTest::newRow("clean") << 0 << "" << false << "";
        QTest::newRow("one line") << 1 << "" << true << "Line A: 1 line skipped, see Log";
        QTest::newRow("three lines") << 3 << "" << true << "Line A: 3 lines skipped, see Log";
        // A refusal takes precedence: the 2 skipped lines do not appear in the text.
        QTest::newRow("refused") << 2 << "the file is empty" << true
                                 << "Line A: not read, the file is empty, see Log";
    }

    void summary()
    {
        QFETCH(int, skipped);
        QFETCH(QString, refusal);
        QFETCH(bool, problem);
        QFETCH(QString, text);
        ReadResult r = refusal.isEmpty() ? ReadResult() : ReadResult::refusal(refusal, false);
        r.linesskipped = skipped;
        QCOMPARE(r.hasProblem(), problem);
        if (problem)
            QCOMPARE(r.summary(QStringLiteral("Line A")), text);
    }

    void cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("shorter") << "abc" << 5 << "abc";
        QTest::newRow("exactly the limit") << "abcde" << 5 << "abcde";
        // The ellipsis counts towards the limit: 4 letters and 1 ellipsis make 5.
        QTest::newRow("one over") << "abcdef" << 5 << "abcd" + ellipsis;
        // U+1D11E (musical G clef) is two UTF-16 units; its first half must not be kept alone.
        const QString clef = QString::fromUtf8("\xf0\x9d\x84\x9e");
        // Of 7 units 4 may stay beside the ellipsis, but the fourth is the clef's first half, so
        // it goes too and the result has 4 units, not 5.
        QTest::newRow("surrogate pair at the cut") << "abc" + clef + "de" << 5 << "abc" + ellipsis;
        QTest::newRow("surrogate pair before the cut")
            << "ab" + clef + "def" << 5 << "ab" + clef + ellipsis;
        QTest::newRow("no room") << "abc" << 0 << "";
    }

    void cut()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        // QTEST fetches the expected column itself, so it needs no QFETCH above.
        QTEST(DisplayName::cut(text, limit), "expected");
        QVERIFY(DisplayName::cut(text, limit).size() <= limit);
    }
};

QTEST_GUILESS_MAIN(TestReadResult)
#include "tst_readresult.moc"
