#include "app/recentprojects.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The recent projects: newest first, each once, eight at most, kept in the user's settings.
class TestRecentProjects : public QObject
{
    Q_OBJECT

    // The user's settings go to a folder of the test's own.
    QTemporaryDir settings;
    QTemporaryDir dir;

    QString project(int i) const
    {
        return dir.filePath(QStringLiteral("survey%1.gravproj").arg(i));
    }

    // project(i), written as an empty file.
    QString existing(int i) const
    {
        QFile file(project(i));
        return file.open(QIODevice::WriteOnly) ? project(i) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settings.isValid() && dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    }
    void init() { QSettings(QStringLiteral("Tolvane"), QStringLiteral("Tolvane")).clear(); }

    // Remembered in turn, by index into project(); the list that follows, likewise.
    void order_data()
    {
        QTest::addColumn<QVector<int>>("remembered");
        QTest::addColumn<QVector<int>>("expected");
        QTest::newRow("none") << QVector<int>() << QVector<int>();
        QTest::newRow("newest first") << QVector<int> { 1, 2, 3 } << QVector<int> { 3, 2, 1 };
        QTest::newRow("again: to the top, once")
            << QVector<int> { 1, 2, 3, 1 } << QVector<int> { 1, 3, 2 };
        QTest::newRow("the top again changes nothing")
            << QVector<int> { 1, 2, 2 } << QVector<int> { 2, 1 };
        QTest::newRow("eight at most") << QVector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }
                                       << QVector<int> { 9, 8, 7, 6, 5, 4, 3, 2 };
        QTest::newRow("one that fell off comes back on top") << QVector<int> { 0, 1, 2, 3, 4, 5, 6,
            7, 8, 0 } << QVector<int> { 0, 8, 7, 6, 5, 4, 3, 2 };
    }
    void order()
    {
        QFETCH(QVector<int>, remembered);
        QFETCH(QVector<int>, expected);
        for (const int i : remembered)
            RecentProjects::remember(project(i));
        QStringList files;
        for (const int i : expected)
            files << project(i);
        QCOMPARE(RecentProjects::list(), files);
        // Kept in the settings, not in this process.
        QSettings(QStringLiteral("Tolvane"), QStringLiteral("Tolvane")).sync();
        QCOMPARE(QSettings(QStringLiteral("Tolvane"), QStringLiteral("Tolvane"))
                     .value(QStringLiteral("recentprojects"))
                     .toStringList(),
            files);
    }

    // A project that has gone is not dropped from the list; opening it tells why it cannot be.
    void missingProjectStays()
    {
        const QString kept = project(1);
        const QString gone = project(2);
        for (const QString& f : { kept, gone }) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        RecentProjects::remember(kept);
        RecentProjects::remember(gone);
        QVERIFY(QFile::remove(gone));
        QCOMPARE(RecentProjects::list(), (QStringList { gone, kept }));
        QVERIFY(QFile::remove(kept));
    }

    // What another version, or a hand, left in the settings: empty entries are skipped, and no
    // more than eight are listed.
    void settingsAsFound()
    {
        QStringList stored { QString(), project(0) };
        for (int i = 1; i <= 10; ++i)
            stored << project(i);
        QSettings(QStringLiteral("Tolvane"), QStringLiteral("Tolvane"))
            .setValue(QStringLiteral("recentprojects"), stored);
        QCOMPARE(RecentProjects::list(), stored.mid(1, RecentProjects::maxrecent));
        RecentProjects::remember(project(5));
        QCOMPARE(RecentProjects::list(),
            (QStringList { project(5), project(0), project(1), project(2), project(3), project(4),
                project(6), project(7) }));
    }

    // "File > Open Recent": an entry for each, numbered, named by the file, with its path as the
    // tip; choosing one opens that path. Without any, the menu is disabled.
    void menu()
    {
        QMenu menu;
        QStringList opened;
        auto open = [&opened](const QString& file) { opened << file; };
        RecentProjects::fillMenu(&menu, open);
        QVERIFY(menu.actions().isEmpty());
        QVERIFY(!menu.isEnabled());

        for (int i = 0; i < 3; ++i)
            RecentProjects::remember(existing(i));
        RecentProjects::fillMenu(&menu, open);
        QVERIFY(menu.isEnabled());
        QStringList texts, tips, data;
        for (QAction* a : menu.actions()) {
            texts << a->text();
            tips << a->toolTip() + QLatin1Char('|') + a->statusTip();
            data << a->data().toString();
        }
        QCOMPARE(texts,
            (QStringList { "&1 survey2.gravproj", "&2 survey1.gravproj", "&3 survey0.gravproj" }));
        QCOMPARE(tips,
            (QStringList { project(2) + '|' + project(2), project(1) + '|' + project(1),
                project(0) + '|' + project(0) }));
        QCOMPARE(data, (QStringList { project(2), project(1), project(0) }));
        menu.actions()[1]->trigger();
        QCOMPARE(opened, QStringList { project(1) });

        // Filled afresh each time: one more project, one more entry, none twice.
        RecentProjects::remember(existing(3));
        RecentProjects::fillMenu(&menu, open);
        QCOMPARE(menu.actions().size(), 4);
        QCOMPARE(menu.actions()[0]->text(), QStringLiteral("&1 survey3.gravproj"));
        menu.actions()[3]->trigger();
        QCOMPARE(opened, (QStringList { project(1), project(0) }));
    }

    // Projects of the same name are told apart by as much of their folders as differs; a name
    // listed once is shown alone.
    void labels_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("different names")
            << QStringList { "/data/north/survey.gravproj", "/data/south/model.gravproj" }
            << QStringList { "survey.gravproj", "model.gravproj" };
        QTest::newRow("same name, sibling folders") << QStringList {
            "/data/north/survey.gravproj", "/data/south/survey.gravproj",
            "/data/south/model.gravproj"
        } << QStringList { "survey.gravproj (north)", "survey.gravproj (south)", "model.gravproj" };
        QTest::newRow("same last folder") << QStringList {
            "/jobs/2023/final/survey.gravproj", "/jobs/2024/final/survey.gravproj"
        } << QStringList { "survey.gravproj (2023/final)", "survey.gravproj (2024/final)" };
        QTest::newRow("one folder inside the other")
            << QStringList { "/final/survey.gravproj", "/jobs/final/survey.gravproj" }
            << QStringList { "survey.gravproj (/final)", "survey.gravproj (jobs/final)" };
        QTest::newRow("three of a name") << QStringList { "/a/x/survey.gravproj",
            "/b/x/survey.gravproj", "/b/y/survey.gravproj" }
                                         << QStringList { "survey.gravproj (a/x)",
                                                "survey.gravproj (b/x)", "survey.gravproj (y)" };
    }

    void labels()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, labels);
        QCOMPARE(RecentProjects::labels(files), labels);
    }

    // "File > Open Recent" offers only the projects that can be opened now, and two of the same
    // name in different folders as two entries that tell them apart.
    void menuSkipsWhatCannotOpen()
    {
        QTemporaryDir north, south;
        QVERIFY(QDir(north.path()).mkdir(QStringLiteral("2024")));
        QVERIFY(QDir(south.path()).mkdir(QStringLiteral("2024")));
        const QString a = north.filePath(QStringLiteral("2024/channel.gravproj"));
        const QString b = south.filePath(QStringLiteral("2024/channel.gravproj"));
        const QString gone = existing(7);
        for (const QString& f : { a, b }) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        RecentProjects::remember(gone);
        RecentProjects::remember(a);
        RecentProjects::remember(b);
        QVERIFY(QFile::remove(gone));
        // A folder where the project was.
        const QString folder = existing(5);
        RecentProjects::remember(folder);
        QVERIFY(QFile::remove(folder) && QDir().mkdir(folder));

        QCOMPARE(RecentProjects::available(), (QStringList { b, a }));
        QMenu menu;
        QStringList opened;
        RecentProjects::fillMenu(&menu, [&opened](const QString& file) { opened << file; });
        QStringList texts;
        for (QAction* act : menu.actions())
            texts << act->text();
        const QString southname = QFileInfo(south.path()).fileName();
        const QString northname = QFileInfo(north.path()).fileName();
        QCOMPARE(texts,
            (QStringList { "&1 channel.gravproj (" + southname + "/2024)",
                "&2 channel.gravproj (" + northname + "/2024)" }));
        menu.actions()[1]->trigger();
        QCOMPARE(opened, QStringList { a });
        // Still remembered, for when it comes back.
        QVERIFY(RecentProjects::list().contains(gone));
        QVERIFY(QDir().rmdir(folder));
    }
};

QTEST_MAIN(TestRecentProjects)
#include "tst_recentprojects.moc"
