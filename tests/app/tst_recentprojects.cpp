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
            RecentProjects::remember(project(i));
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
        RecentProjects::remember(project(3));
        RecentProjects::fillMenu(&menu, open);
        QCOMPARE(menu.actions().size(), 4);
        QCOMPARE(menu.actions()[0]->text(), QStringLiteral("&1 survey3.gravproj"));
        menu.actions()[3]->trigger();
        QCOMPARE(opened, (QStringList { project(1), project(0) }));
    }
};

QTEST_MAIN(TestRecentProjects)
#include "tst_recentprojects.moc"
