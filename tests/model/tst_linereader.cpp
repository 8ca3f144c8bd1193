#include "model/linereader.h"
#include <QBuffer>
#include <QTest>

// Lines read one at a time within a limit, and fields counted no further than needed. The limit
// is small here; the readers use a megabyte.
namespace {

// Each line read, "!" for one that was too long.
QStringList readAll(QByteArray text, int limit, bool anyend)
{
    QBuffer buffer(&text);
    if (!buffer.open(QIODevice::ReadOnly | (anyend ? QIODevice::Text : QIODevice::NotOpen)))
        return { "not opened" };
    LineReader reader(buffer, limit);
    reader.setAnyLineEnd(anyend);
    QStringList read;
    QByteArray line;
    while (reader.next(line)) {
        if (reader.lineNumber() != read.size() + 1)
            return { "wrong line number" };
        if (reader.isTooLong())
            read << (line.isEmpty() ? QStringLiteral("!") : QStringLiteral("! with text"));
        else
            read << QString::fromUtf8(line);
    }
    if (!reader.atEnd())
        read << QStringLiteral("not at the end");
    return read;
}

}

class TestLineReader : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("limit");
        // Each line read, "!" for one that was too long.
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("plain lines")
            << QByteArray("a\nbc\n\nd\n") << 8 << QStringList { "a", "bc", "", "d" };
        QTest::newRow("no line break at the end")
            << QByteArray("a\nbc") << 8 << QStringList { "a", "bc" };
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << 8 << QStringList { "a", "b" };
        QTest::newRow("byte order mark on the first line only")
            << QByteArray("\xEF\xBB\xBF"
                          "a\n\xEF\xBB\xBF"
                          "b\n")
            << 8
            << QStringList { "a",
                   QString::fromUtf8("\xEF\xBB\xBF"
                                     "b") };
        QTest::newRow("exactly the limit")
            << QByteArray("12345678\nx\n") << 8 << QStringList { "12345678", "x" };
        QTest::newRow("one byte over the limit")
            << QByteArray("123456789\nx\n") << 8 << QStringList { "!", "x" };
        QTest::newRow("over the limit at the end, no line break")
            << QByteArray("x\n123456789") << 8 << QStringList { "x", "!" };
        // The rest of a long line is read in pieces larger than the limit; the next line is
        // still found.
        QTest::newRow("far over the limit") << QByteArray(200000, 'z') + "\nnext\n"
                                            << 8 << QStringList { "!", "next" };
        QTest::newRow("two long lines in a row")
            << QByteArray(70000, 'a') + "\n" + QByteArray(70000, 'b') + "\nend" << 16
            << QStringList { "!", "!", "end" };
        QTest::newRow("empty device") << QByteArray() << 8 << QStringList();
    }

    // Without a lone CR the lines are the same whichever line ends the reader takes.
    void lines()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        QCOMPARE(readAll(text, limit, false), expected);
        QCOMPARE(readAll(text, limit, true), expected);
    }

    // Any line end: LF, CR LF and a lone CR, mixed in one file, also where a block of the
    // device ends between the CR and the LF; on a device in text mode, which would drop the CR.
    void anyLineEnd_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("lone CR") << QByteArray("a\rbc\r\rd\r") << 8
                                 << QStringList { "a", "bc", "", "d" };
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << 8
                               << QStringList { "a", "b", "c", "d" };
        QTest::newRow("CR LF across a block") << QByteArray(65535, 'x') + "\r\ny\r" << 70000
                                              << QStringList { QString(65535, 'x'), "y" };
        QTest::newRow("CR at the end of a block, then a line") << QByteArray(65535, 'x')
                + "\ry\n" << 70000 << QStringList { QString(65535, 'x'), "y" };
        QTest::newRow("too long, then CR lines")
            << QByteArray(200000, 'z') + "\rnext\rlast" << 8 << QStringList { "!", "next", "last" };
        QTest::newRow("byte order mark, CR") << QByteArray("\xEF\xBB\xBF"
                                                           "a\rb")
                                             << 8 << QStringList { "a", "b" };
    }
    void anyLineEnd()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        QCOMPARE(readAll(text, limit, true), expected);
    }

    // A long line may give its start instead, cut at a character, with the whole line's length.
    void keepHead_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("head");
        QTest::addColumn<qint64>("length");
        QTest::newRow("short line, whole") << QByteArray("abc\nx") << "abc" << qint64(3);
        QTest::newRow("long ASCII line")
            << QByteArray(100000, 'a') + "\nx" << QString(8, 'a') << qint64(100000);
        // Two-byte characters: the ninth byte would split one.
        QTest::newRow("not into a character")
            << QByteArray("a") + QByteArray("\xc3\xb8").repeated(50000) + "\nx"
            << "a" + QString::fromUtf8("\xc3\xb8").repeated(3) << qint64(50001);
        // Outside the basic plane: two UTF-16 units each.
        QTest::newRow("four-byte characters")
            << QByteArray("\xf0\x9f\x98\x80").repeated(30000)
            << QString::fromUtf8("\xf0\x9f\x98\x80").repeated(2) << qint64(60000);
    }

    void keepHead()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, head);
        QFETCH(qint64, length);
        QBuffer buffer(&text);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        LineReader reader(buffer, 8);
        reader.setKeepHead(true);
        QByteArray line;
        QVERIFY(reader.next(line));
        QCOMPARE(QString::fromUtf8(line), head);
        QCOMPARE(reader.utf16Length(), length);
        QCOMPARE(reader.isTooLong(), length > 8);
        // The next line is found as without the head.
        if (text.contains('\n')) {
            QVERIFY(reader.next(line));
            QCOMPARE(line, QByteArray("x"));
        }
    }

    void fields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("fewer") << "a\tb" << 4 << QStringList { "a", "b" };
        QTest::newRow("exactly") << "a\tb\tc" << 3 << QStringList { "a", "b", "c" };
        QTest::newRow("one too many") << "a\tb\tc\td" << 3 << QStringList { "a", "b", "c", "d" };
        // Scanning stops after the first field too many.
        QTest::newRow("many too many")
            << "a\tb\tc\td\te\tf" << 3 << QStringList { "a", "b", "c", "d" };
        QTest::newRow("empty fields") << "\t\t" << 5 << QStringList { "", "", "" };
        QTest::newRow("empty line") << "" << 3 << QStringList { "" };
        QTest::newRow("a million tabs")
            << QString(1000000, QLatin1Char('\t')) << 4 << QStringList { "", "", "", "", "" };
    }

    void fields()
    {
        QFETCH(QString, line);
        QFETCH(int, maximum);
        QFETCH(QStringList, expected);
        QCOMPARE(LineReader::fieldList(line, QLatin1Char('\t'), maximum), expected);
        QCOMPARE(LineReader::fields(line, QLatin1Char('\t'), maximum).size(), expected.size());
    }
};

QTEST_GUILESS_MAIN(TestLineReader)
#include "tst_linereader.moc"
