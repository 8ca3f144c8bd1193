/*
 * Checks how a window state is written to an INI file, read back and parsed, without opening a
 * window. describeWindow turns a parsed state into one line of text, so a single comparison covers
 * its fields; the log is compared separately. Some tests write a state and read it back, while
 * others hand raw text to the parser or put a pipe, a folder or an oversized file at the path.
 * Tests that touch the disk each make their own temporary folder, so they share no state and need
 * no order.
 */
#include "project/windowstatefile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// The window state kept beside a project, on its own: keys in, values and log lines out; values
// in, keys out, beside the keys that were there.

namespace {

// Absent optionals print as "-", so a value that was refused or missing differs visibly from one
// that was read as zero. The state's log is not part of the text and has to be checked on its own.
QString describeWindow(const WindowState& s)
{
    auto rect = [](const std::optional<QRect>& r) {
        return r
            ? QStringLiteral("%1,%2,%3x%4").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height())
            : QStringLiteral("-");
    };
    auto size = [](const std::optional<QSize>& z) {
        return z ? QStringLiteral("%1x%2").arg(z->width()).arg(z->height()) : QStringLiteral("-");
    };
    QString d = QStringLiteral("size=%1 pos=%2")
                    .arg(size(s.size),
                        s.pos ? QStringLiteral("%1,%2").arg(s.pos->x()).arg(s.pos->y())
                              : QStringLiteral("-"));
    // Docks print as name{area visible size}, with visibility as 0 or 1: area 2, hidden, 150 by
    // 300 gives "dockA{2 0 150x300}".
    for (const DockWindowState& dock : s.docks)
        d += QStringLiteral(" %1{%2 %3 %4}")
                 .arg(dock.name, dock.area ? QString::number(*dock.area) : QStringLiteral("-"),
                     dock.visible ? QString::number(*dock.visible) : QStringLiteral("-"),
                     size(dock.size));
    // A section prints even when it holds nothing, as "[- -]", so the text also shows how many
    // sections the reader returned.
    for (const SectionWindowState& section : s.sections) {
        QStringList sizes;
        if (section.splitter) {
            for (int v : *section.splitter)
                sizes << QString::number(v);
        }
        d += QStringLiteral(" [%1 %2]")
                 .arg(rect(section.geometry),
                     section.splitter ? sizes.join(QLatin1Char('/')) : QStringLiteral("-"));
    }
    // An unset table list prints nothing, while a list that is set but empty prints " tables". The
    // tests rely on this to tell "no count in the file" from "a count of zero".
    if (s.tables) {
        d += QStringLiteral(" tables");
        for (const TableWindowState& t : *s.tables)
            d += QStringLiteral(" %1:%2").arg(t.set).arg(rect(t.geometry));
    }
    return d;
}

}

class TestWindowStateFile : public QObject
{
    Q_OBJECT

private slots:
    // The companion file's name: the project's folder, its name up to the first dot, ".ini".
    void windowStatePath_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("settings");
        QTest::newRow("no extension") << "/p/q/model"
                                      << "/p/q/model.ini";
        QTest::newRow("two dots") << "/p/q/a.b.gravproj"
                                  << "/p/q/a.ini";
        QTest::newRow("extension in capitals") << "/p/q/M.GRAVPROJ.gravproj"
                                               << "/p/q/M.ini";
    }

    void windowStatePath()
    {
        QFETCH(QString, project);
        QFETCH(QString, settings);
        // The leading :: is needed: inside the class the plain name finds this slot, which takes
        // no arguments, and hides the function under test.
        QCOMPARE(::windowStatePath(project), settings);
    }

    void windowState()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        WindowState state;
        state.size = QSize(700, 500);
        state.pos = QPoint(30, -40);
        // The second dock has no size, and the second section below has no geometry, so the round
        // trip also covers partly filled entries: they must come back as "-", not as a default
        // size or rectangle.
        state.docks = { { QStringLiteral("dockA"), 2, false, QSize(150, 300) },
            { QStringLiteral("dockB"), 8, true, std::nullopt } };
        state.sections = { { QRect(0, 0, 400, 300), QList<int> { 120, 300 } },
            { std::nullopt, QList<int> { 1, 2 } } };
        state.tables = std::vector<TableWindowState> { { 1, QRect(5, 6, 300, 200) } };
        QVERIFY(writeWindowState(path, state));
        // The reader is given the dock names to look up. The later calls that pass none expect no
        // dock text, although the keys are in the file.
        const QStringList docks = { QStringLiteral("dockA"), QStringLiteral("dockB") };
        const QString docktext = QStringLiteral(" dockA{2 0 150x300} dockB{8 1 -}");
        QCOMPARE(describeWindow(readWindowState(path, 2, docks)),
            QStringLiteral("size=700x500 pos=30,-40") + docktext
                + " [0,0,400x300 120/300] [- 1/2] tables 1:5,6,300x200");
        // Only the sections asked for; one beyond the file's has no values.
        QCOMPARE(describeWindow(readWindowState(path, 3)),
            QStringLiteral("size=700x500 pos=30,-40 [0,0,400x300 120/300] [- 1/2] [- -] tables "
                           "1:5,6,300x200"));
        // Older versions read the main window's size and position from the same keys.
        {
            // Reading through QSettings itself shows that the written text is in the form Qt
            // parses for a size and a point. The scope ends this object before the same file is
            // written again.
            const QSettings settings(path, QSettings::IniFormat);
            QCOMPARE(settings.value(QStringLiteral("mwsize")).toSize(), QSize(700, 500));
            QCOMPARE(settings.value(QStringLiteral("mwpos")).toPoint(), QPoint(30, -40));
        }

        // A later save with fewer sections leaves the keys of the others in the file; the count
        // of tables says how many are open now.
        WindowState later;
        // No position is set here, so the one from the first save, 30,-40, has to survive in the
        // file.
        later.size = QSize(800, 600);
        later.sections = { { QRect(1, 2, 30, 40), QList<int> { 7, 8 } } };
        // Set but empty, which records a count of zero. Left unset, it would not say that the
        // table of the first save is closed.
        later.tables = std::vector<TableWindowState>();
        QVERIFY(writeWindowState(path, later));
        // Section 0 shows the new values and section 1 still the first save's "1/2". Table 0 is
        // gone because the count is now zero.
        QCOMPARE(describeWindow(readWindowState(path, 2)),
            QStringLiteral("size=800x600 pos=30,-40 [1,2,30x40 7/8] [- 1/2] tables"));
        QVERIFY(readWindowState(path, 2, docks).log.isEmpty());
    }

    // Every value is checked for its form and range before anyone uses it; the binary states
    // of older versions are not read at all, checksum or not.
    void windowStateValues_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("messages");
        // The key name fills %1. The messages are compared whole, so a change of wording in the
        // parser must be made here too.
        const QString bad = QStringLiteral(
            "Window state: \"%1\" is not a value this program writes and is not restored.");
        QTest::newRow("plain") << QByteArray(
            "[General]\nmwsize=@Size(640 480)\nmwpos=@Point(-10 20)\n"
            "crosssection0rect=0 0 300 200\ncrosssection0splitter=1, 2\n")
                               << "size=640x480 pos=-10,20 [0,0,300x200 1/2]" << QStringList();
        // Three leniencies at once: keys before any section header count as general ones, a size
        // may be bare numbers without @Size, and a line may end in CR LF.
        QTest::newRow("no section header")
            << QByteArray("mwsize=640 480\r\n") << "size=640x480 pos=- [- -]" << QStringList();
        QTest::newRow("other section") << QByteArray("[Other]\nmwsize=@Size(640 480)\n")
                                       << "size=- pos=- [- -]" << QStringList();
        QTest::newRow("size beyond any widget")
            << QByteArray("[General]\nmwsize=@Size(16777216 16777216)\n") << "size=- pos=- [- -]"
            << QStringList { bad.arg("mwsize") };
        // 16777215 is 2^24 - 1, Qt's QWIDGETSIZE_MAX. With the row above, one larger and refused,
        // it pins the limit as inclusive.
        QTest::newRow("largest widget")
            << QByteArray("[General]\nmwsize=@Size(16777215 16777215)\n")
            << "size=16777215x16777215 pos=- [- -]" << QStringList();
        QTest::newRow("variant") << QByteArray(
            "[General]\nmwsize=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x2)\n")
                                 << "size=- pos=- [- -]" << QStringList { bad.arg("mwsize") };
        QTest::newRow("zero width rect")
            << QByteArray("[General]\ncrosssection0rect=0 0 0 10\n") << "size=- pos=- [- -]"
            << QStringList { bad.arg("crosssection0rect") };
        QTest::newRow("negative splitter size")
            << QByteArray("[General]\ncrosssection0splitter=-5 10\n") << "size=- pos=- [- -]"
            << QStringList { bad.arg("crosssection0splitter") };
        // 99999999999 is beyond a 32-bit int, whose maximum is 2147483647. The whole list is
        // dropped, including the valid 1 after it.
        QTest::newRow("splitter overflow")
            << QByteArray("[General]\ncrosssection0splitter=99999999999 1\n")
            << "size=- pos=- [- -]" << QStringList { bad.arg("crosssection0splitter") };
        // A refused count leaves the table list unset, so the expected text has no " tables" at
        // all.
        QTest::newRow("table count absurd")
            << QByteArray("[General]\ntablecount=100000000\n") << "size=- pos=- [- -]"
            << QStringList { bad.arg("tablecount") };
        // Table 0 has a set but no rectangle and is skipped without a message; table 1 is still
        // read. The leading 0 in "0:1,2,3x4" is its set, not its index.
        QTest::newRow("table without geometry")
            << QByteArray("[General]\ntablecount=2\ntable0set=3\ntable1set=0\n"
                          "table1rect=1 2 3 4\n")
            << "size=- pos=- [- -] tables 0:1,2,3x4" << QStringList();
        // The size beside the binary states is still restored. The messages come in alphabetical
        // order of the keys, not in file order, and the checksum key gets none.
        QTest::newRow("older binary states, checksums matching")
            << QByteArray("[General]\nmwsize=@Size(640 480)\nmwstate=@ByteArray(\\0\\0\\0\\xff)\n"
                          "mwstatechecksum=59d2b4f0\ncrosssection0geometry=@ByteArray(x)\n"
                          "crosssection0splitterstate=@ByteArray(y)\n")
            << "size=640x480 pos=- [- -]"
            << QStringList {
                   "Window state: \"crosssection0geometry\" is a binary state of an older version "
                   "and is not restored.",
                   "Window state: \"crosssection0splitterstate\" is a binary state of an older "
                   "version and is not restored.",
                   "Window state: \"mwstate\" is a binary state of an older version and is not "
                   "restored."
               };
    }

    void windowStateValues()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QFETCH(QStringList, messages);
        // One section is asked for, which is why the expected texts contain one bracket pair even
        // when the input has no section keys.
        const WindowState state = parseWindowState(text, 1);
        QCOMPARE(describeWindow(state), expected);
        QCOMPARE(state.log, messages);
    }

    // Writing keeps the keys it does not know as they were, and drops the binary states of
    // older versions, which nothing reads any more.
    void windowStateKeepsOtherKeys()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\nmwsize=@Size(1 1)\nmwstate=@ByteArray(abc)\nmwstatechecksum=00\n"
                "someone=else\n\n[Other]\nkey=value\n");
        f.close();
        WindowState state;
        state.size = QSize(300, 200);
        state.tables = std::vector<TableWindowState>();
        QVERIFY(writeWindowState(path, state));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The size is replaced on its own line, the unknown key and the other section stay, and
        // the old state and its checksum go. The new tablecount lands at the end of [General],
        // after the blank line and before [Other]; placed after that header it would belong to the
        // wrong section.
        QCOMPARE(f.readAll(),
            QByteArray("[General]\nmwsize=@Size(300 200)\nsomeone=else\n\ntablecount=0\n"
                       "[Other]\nkey=value\n"));
    }

    // The file comes from outside: a named pipe, a folder or a file far too large for a window
    // state is not read, and reading it neither blocks nor fails.
    void windowStateFileKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "fifo"
                                    << "it is a named pipe, not a regular file";
        QTest::newRow("folder") << "folder"
                                << "it is a folder, not a file";
        QTest::newRow("too large") << "large"
                                   << "at 2097152 bytes it is too large for a window state";
    }

    void windowStateFileKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        if (kind == QLatin1String("fifo")) {
            // Nothing ever opens the pipe for writing, so a reader that simply opened it in
            // blocking mode would hang the test here.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("p.ini")));
        } else {
            // The file starts with a valid size, so reading even its beginning would show up as
            // 640x480 below. Padding brings it to exactly 2 * 1024 * 1024 = 2097152 bytes, the
            // number in the expected reason. Leaving the scope closes the file and flushes it
            // before it is read.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray line("[General]\nmwsize=@Size(640 480)\n");
            f.write(line + QByteArray(2 * 1024 * 1024 - line.size(), '#'));
        }
        const WindowState state = readWindowState(path, 1);
        QCOMPARE(describeWindow(state), QStringLiteral("size=- pos=- [- -]"));
        QCOMPARE(state.log,
            QStringList { QStringLiteral("Window state: %1 is not read: %2.").arg(path, reason) });
    }

    void windowStateWithoutFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("none.ini"));
        // A missing file gives an empty state with the requested section in it, and reading must
        // not create the file.
        QCOMPARE(describeWindow(readWindowState(path, 1)), QStringLiteral("size=- pos=- [- -]"));
        QVERIFY(!QFileInfo::exists(path));
        // A folder in the file's place cannot be written.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
        WindowState state;
        state.size = QSize(1, 1);
        QVERIFY(!writeWindowState(dir.filePath(QStringLiteral("folder.ini")), state));
    }
};

// Runs with a QCoreApplication only, so no display is needed; the states hold plain sizes, points
// and rectangles rather than widgets.
QTEST_GUILESS_MAIN(TestWindowStateFile)
#include "tst_windowstatefile.moc"
