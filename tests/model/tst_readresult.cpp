/*
 * Runs three table-driven checks, in which Qt Test calls each function ending in _data first and
 * then runs the function of the same base name once per row. The file rows put real entries into
 * one temporary directory that lives as long as the test object, so the paths stay valid while the
 * rows run. The other two tables need no files: they set counts by hand or pass plain strings.
 */
#include "model/displayname.h"
#include "model/readresult.h"
#include "tests/support/fixtures.h"
#include <QTemporaryDir>
#include <QTest>

// The tally of a reading, the check that only regular files are opened, and the cutting of
// names for display.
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
        QTest::newRow("empty regular file")
            << testsupport::writeBytes(dir.path(), "empty.txt", "") << "";
        QTest::newRow("no path") << ""
                                 << "no file was given";
        // filePath only builds the name and creates nothing, so this path leads nowhere.
        QTest::newRow("missing") << dir.filePath("nothing.txt") << "the file does not exist";
        QTest::newRow("folder") << dir.path() << "it is a folder, not a file";
        // An ordinary open of a pipe for reading blocks until a writer appears, so the kind has to
        // be known before opening.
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
        QCOMPARE(r.refused, !reason.isEmpty());
        // An expected reason stands for both flags: they are set together with it or not at all.
        QCOMPARE(r.notreadable, !reason.isEmpty());
        QCOMPARE(r.reason, reason);
        QCOMPARE(r.linesread, 0);
        QCOMPARE(r.linesskipped, 0);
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
        // Two skipped lines are set here as well, yet the text gives only the refusal: it takes
        // precedence over the count.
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
        // Set after construction, so that a refused result can carry a count too.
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
        QTest::newRow("one over") << "abcdef" << 5 << "abcd" + ellipsis;
        // U+1D11E (musical G clef) is two UTF-16 units; its first half must not be kept alone.
        const QString clef = QString::fromUtf8("\xf0\x9d\x84\x9e");
        // Of 5 units the ellipsis takes one, leaving 4; the fourth would be the clef's first half,
        // so only "abc" stays and the result is 4 units long.
        QTest::newRow("surrogate pair at the cut") << "abc" + clef + "de" << 5 << "abc" + ellipsis;
        // Here the clef fills units 3 and 4, so it fits whole before the ellipsis.
        QTest::newRow("surrogate pair before the cut")
            << "ab" + clef + "def" << 5 << "ab" + clef + ellipsis;
        // With a limit of 0 even the ellipsis is dropped.
        QTest::newRow("no room") << "abc" << 0 << "";
    }

    void cut()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QTEST(DisplayName::cut(text, limit), "expected");
        // size() counts UTF-16 units, the same measure as the limit, and the ellipsis is included.
        QVERIFY(DisplayName::cut(text, limit).size() <= limit);
    }
};

QTEST_GUILESS_MAIN(TestReadResult)
#include "tst_readresult.moc"
